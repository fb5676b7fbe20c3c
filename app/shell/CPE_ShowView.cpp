/*
 * Arranges a page window with one ruler above it and one to its left, and relays between them.
 * Zoom, origins and pointer position come in through methods here and go on to the rulers, which
 * call back for their menu and to report their drags. Menu choices and WM_COMMAND messages both
 * end in OnCommand, which gives the two rulers the same unit and switches or clears the guides.
 */
#include "app/shell/CPE_ShowView.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include "api/IPDE_PDViewer.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Document.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_RulerView.h"
#include "app/shell/CPE_Splitter.h"
#include "app/shell/CPE_ViewPage.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/shell/CPE_View.h"
#include "app/shell/ruler_ticks.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/ResourceModule.h"

CPE_ShowView::CPE_ShowView(QWidget* pParent) : CPE_ViewWnd(pParent) {
  setObjectName("DisplayPageView");
  m_pHRuler = new CPE_RulerView(this);
  m_pHRuler->setObjectName("HRView");
  m_pHRuler->SetOrientation(1);
  m_pHRuler->SetUnit(m_pHRuler->GetDefaultUnit());
  m_pVRuler = new CPE_RulerView(this);
  m_pVRuler->setObjectName("VRView");
  m_pVRuler->SetOrientation(2);
  m_pVRuler->SetUnit(m_pVRuler->GetDefaultUnit());
  m_pPreview = new CPE_Preview(this);
  m_pPreview->CreateInputMethod();
  // The rulers are made first and get the page window afterwards; LayOut touches all three, so it
  // comes last.
  m_pHRuler->SetPreview(m_pPreview);
  m_pVRuler->SetPreview(m_pPreview);
  setFocusProxy(m_pPreview);
  // The page view reports the pointer for the cross-hair marks.
  m_pPreview->setMouseTracking(true);
  LayOut();
}

CPE_ShowView::~CPE_ShowView() { ReleaseHandle(); }

void CPE_ShowView::SetOwnerView(CPE_View* pView) {
  m_pView = pView;
  m_pDocument = pView ? pView->GetDocument() : nullptr;
  m_pPreview->SetOwnerFrame(pView ? pView->FindChildFrame() : nullptr);
  m_pPreview->AttachView(pView);
}

int CPE_ShowView::GetBarExtent() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

void CPE_ShowView::LayOut() {
  const QRect client = rect();
  const int b = GetBarExtent();
  // The rulers start where the page window starts, so a pixel position in the window is the same
  // position on the ruler. With a bar extent of 17 and a client area of 800 by 600, the page
  // window sits at (17, 17) and measures 783 by 583; the top ruler is 800 wide from x 17, so its
  // last 17 pixels are clipped.
  if (m_bRulersShown) {
    m_pPreview->setGeometry(client.left() + b, client.top() + b, client.width() - b, client.height() - b);
    m_pHRuler->setGeometry(client.left() + b, client.top(), client.width(), b - client.top());
    m_pVRuler->setGeometry(client.left(), client.top() + b, b - client.left(), client.height());
    m_pHRuler->show();
    m_pVRuler->show();
  } else {
    m_pPreview->setGeometry(client);
    m_pHRuler->hide();
    m_pVRuler->hide();
  }
}

void CPE_ShowView::resizeEvent(QResizeEvent* event) {
  CPE_ViewWnd::resizeEvent(event);
  LayOut();
}

void CPE_ShowView::paintEvent(QPaintEvent* event) {
  (void)event;
  if (!m_bRulersShown)
    return;
  // The corner square where the two rulers meet.
  const int b = GetBarExtent();
  QPainter painter(this);
  const QColor corner = platform::DeviceContext::ColorOf(kCornerColor);
  painter.fillRect(QRect(0, 0, b, b - 1), corner);
}

void CPE_ShowView::focusInEvent(QFocusEvent* event) {
  CPE_ViewWnd::focusInEvent(event);
  m_pPreview->setFocus();
}

void CPE_ShowView::SetZoom(int nZoomMode, double zoom) { m_pPreview->SetZoom(nZoomMode, zoom, 1); }

void CPE_ShowView::GoTo(int nPage, CPDF_Array* pDest) {
  CPDF_Document* pDoc = m_pDocument ? m_pDocument->GetEngineDocument() : nullptr;
  // The page of a destination replaces nPage, and the range check below applies to either: with 10
  // pages, 0 to 9 pass, while -1 and 10 do nothing.
  if (pDest && pDoc)
    nPage = CPDF_Dest(pDest).GetPageIndex(pDoc);
  if (nPage < 0 || !m_pPreview->GetDocument() || nPage >= m_pPreview->GetPageCount())
    return;
  if (pDest)
    m_pPreview->GoToDest(pDest);
  else
    m_pPreview->GoToPage(nPage, 1);
}

void CPE_ShowView::SetRulersShown(int bShown) {
  m_bRulersShown = bShown ? 1 : 0;
  LayOut();
  m_pHRuler->update();
  m_pVRuler->update();
  update();
}

int CPE_ShowView::IsDraggingGuide() const {
  // Either source counts: a drag begun on a ruler or one inside the page window.
  return m_bRulerDragging || (m_pPreview && m_pPreview->IsDraggingGuide());
}

void CPE_ShowView::ShowGuides() {
  m_bGuidesShown = 1;
  m_pPreview->update();
}

void CPE_ShowView::SetRulerOrigins(int x, int y) {
  // Each ruler is repainted only when its own value changed, so repeated calls with the same
  // origin cost no drawing.
  if (m_pHRuler->GetOrigin() != x) {
    m_pHRuler->SetOrigin(x);
    m_pHRuler->update();
  }
  if (m_pVRuler->GetOrigin() != y) {
    m_pVRuler->SetOrigin(y);
    m_pVRuler->update();
  }
}

void CPE_ShowView::SetRulerZoom(double zoom) {
  // SetScale would ignore such a zoom, and the comparisons below would then ask for a repaint on
  // each call for nothing.
  if (zoom <= 0)
    return;
  if (m_pHRuler->GetScale() != zoom) {
    m_pHRuler->SetScale(zoom);
    m_pHRuler->update();
  }
  if (m_pVRuler->GetScale() != zoom) {
    m_pVRuler->SetScale(zoom);
    m_pVRuler->update();
  }
}

void CPE_ShowView::ResetCrossHair() {
  m_nCrossX = m_nCrossY = -1;
}

void CPE_ShowView::TrackCrossHair(UINT nFlags, int x, int y) {
  (void)nFlags;
  if (!m_bRulersShown)
    return;
  m_nCrossX = x;
  m_nCrossY = y;
  m_pHRuler->SetCrossHair(x);
  m_pVRuler->SetCrossHair(y);
}

void CPE_ShowView::EndRulerDrag() {
  if (m_bRulersShown) {
    m_pHRuler->update();
    m_pVRuler->update();
  }
  ResetCrossHair();
}

void CPE_ShowView::ShowRulerMenu(const QPoint& screenPoint) {
  const platform::ResourceModule* pModule = platform::ResourceModule::Find("Quillon");
  const platform::MenuTemplate* pMenu = pModule ? pModule->GetMenu(kRulerMenu) : nullptr;
  // Without the module, the menu or a popup as its first item, the right click shows nothing.
  if (!pMenu || pMenu->items.empty() || !pMenu->items.front().popup)
    return;
  // The first popup, with the current unit and the guides state checked.
  platform::MenuTemplate popup;
  popup.id = kRulerMenu;
  // Works on a copy, so the check marks do not stay in the module's template.
  popup.items = pMenu->items.front().children;
  for (platform::MenuItemTemplate& item : popup.items) {
    // Units are command ids, so the item id compares directly. OnCommand sets both rulers alike,
    // so asking one is enough.
    if (static_cast<int>(item.id) == m_pHRuler->GetUnit())
      item.checked = true;
    if (item.id == ID_RULER_SHOW_GUIDES)
      item.checked = m_bGuidesShown != 0;
  }
  // TPM_RETURNCMD makes the call return the chosen id instead of sending it, 0 when the menu is
  // dismissed, so the command is run here.
  const UINT nID = platform::GetModalService()->TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RETURNCMD, screenPoint.x(),
                                                                 screenPoint.y(), GetSafeHwnd(), this);
  if (nID)
    OnCommand(nID);
}

BOOL CPE_ShowView::OnCommand(UINT nID) {
  switch (nID) {
    case kRulerPoints:
    case kRulerPicas:
    case kRulerMillimeters:
    case kRulerCentimeters:
    case kRulerInches:
      m_pHRuler->SetUnit(static_cast<int>(nID));
      m_pVRuler->SetUnit(static_cast<int>(nID));
      m_pHRuler->update();
      m_pVRuler->update();
      // The other panes of a split window measure in the same unit (not
      // those of an embedded document's container).
      if (CPE_Splitter* pSplitter = m_pView && m_pView->IsEmbeddedDocument() ? nullptr : CPE_Splitter::Of(this))
        pSplitter->SyncRulerUnit(this, static_cast<int>(nID));
      return TRUE;
    case ID_RULER_SHOW_GUIDES:
      m_bGuidesShown = m_bGuidesShown ? 0 : 1;
      m_pPreview->update();
      return TRUE;
    case ID_RULER_CLEAR_PAGE_GUIDES: {
      // The selection survives when it is on another page.
      const int page = m_pPreview->GetCurrentPage();
      CPE_ViewPage* pPage = m_pPreview->GetViewPage(page);
      // A page without a page view has no guides to clear; the command still counts as handled.
      if (!pPage || !pPage->GetPageView())
        return TRUE;
      pPage->GetPageView()->ClearGuides();
      if (page == m_pPreview->GetGuideSelectionPage())
        m_pPreview->ResetGuideSelection();
      m_pPreview->update();
      return TRUE;
    }
    case ID_RULER_CLEAR_ALL_GUIDES:
      // Pages without a view page or a page view are skipped. The selection is reset whatever page
      // it was on.
      for (int i = 0; i < m_pPreview->GetPageCount(); ++i) {
        if (CPE_ViewPage* pPage = m_pPreview->FindViewPage(i); pPage && pPage->GetPageView())
          pPage->GetPageView()->ClearGuides();
      }
      m_pPreview->ResetGuideSelection();
      m_pPreview->update();
      return TRUE;
    case ID_RULER_HIDE:
      // m_bGuidesShown is untouched, so hiding the rulers does not switch the guides off.
      SetRulersShown(0);
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CPE_ShowView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  // The command id is the low word: 0x00010123 gives 0x0123. The result is 0 for a handled command
  // and 1 for an unknown one; other messages get 0 with nothing done.
  if (message == WM_COMMAND)
    return OnCommand(LOWORD(wParam)) ? 0 : 1;
  return 0;
}
