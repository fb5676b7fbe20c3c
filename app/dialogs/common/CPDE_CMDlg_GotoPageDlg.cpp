#include "app/dialogs/common/CPDE_CMDlg_GotoPageDlg.h"

#include <QApplication>
#include <QWheelEvent>

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "app/dialogs/common/cmdlg_routines.h"

namespace {

constexpr UINT kTemplate = 2177;
constexpr UINT kText = 2180;

}  // namespace

CPDE_CMDlg_GotoPageDlg::CPDE_CMDlg_GotoPageDlg(IPDE_App* pApp, IPDE_PageView* pPageView,
                                               uint32_t callerValue, PDE_GotoPageEndProc endProc,
                                               IGW_GotoPageView_Notify* pNotify)
    : platform::CDialogEx(kTemplate, "Quillon",
                          pApp ? cmdlg::WidgetOf(pApp->GetMainHWnd()) : nullptr),
      m_pApp(pApp),
      m_pNotify(pNotify),
      m_nCallerValue(callerValue),
      m_pEndProc(endProc),
      m_pPageView(pPageView) {
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  if (pPageView) {
    m_pDocView = pPageView->GetDocView();
    IPDE_PEPage* page = pPageView->GetPage();
    m_pDocument = page ? page->GetDocument() : nullptr;
    pPageView->GetCurrentDest(m_SavedView);
  }
}

CPDE_CMDlg_GotoPageDlg::~CPDE_CMDlg_GotoPageDlg() { DestroyWindow(); }

BOOL CPDE_CMDlg_GotoPageDlg::CreateAndShow() {
  if (!Create()) return FALSE;
  m_bAlive = TRUE;
  if (QWidget* owner = parentWidget()) {
    const QRect area = owner->window()->geometry();
    move(area.center() - rect().center());
  }
  show();
  return TRUE;
}

BOOL CPDE_CMDlg_GotoPageDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (m_pApp) m_pApp->TranslateDialog(GetSafeHwnd(), "Quillon", kTemplate);
  SetDlgItemText(kText, cmdlg::LoadText(m_pApp, 6471));
  return TRUE;
}

void CPDE_CMDlg_GotoPageDlg::DestroyWindow() {
  if (!m_bAlive) return;
  m_bAlive = FALSE;
  hide();
  if (m_pEndProc && m_nCallerValue) m_pEndProc(m_nCallerValue);
}

void CPDE_CMDlg_GotoPageDlg::RestoreStartingView() {
  if (!m_pApp || !m_pDocument || !m_pPageView) return;
  if (!m_pApp->IsDocumentOpen(m_pDocument) || !m_pApp->IsAnyDocumentUsing(m_pPageView)) return;
  if (m_pApp->GetActiveDocument() != m_pDocument) m_pApp->ActivateDocument(m_pDocument);
  if (m_pDocument->GetActiveDocView() != m_pDocView || !m_pDocView) return;
  IPDE_PEPage* page = m_pPageView->GetPage();
  m_pDocView->GotoDest(page ? page->GetPageIndex() : 0, m_SavedView.nFitType, &m_SavedView.params);
}

void CPDE_CMDlg_GotoPageDlg::OnOK() {
  IPDE_PEDocument* doc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* view = doc ? doc->GetActiveDocView() : nullptr;
  IPDE_PageView* pageView = view ? view->GetCurrentPageView() : nullptr;
  // Until some document and view are active the dialog waits.
  if (!pageView) return;
  PDE_DestInfo dest;
  pageView->GetCurrentDest(dest);
  RestoreStartingView();
  if (m_pNotify) m_pNotify->OnSetDestination(1, m_nCallerValue, doc, pageView, dest);
  DestroyWindow();
}

void CPDE_CMDlg_GotoPageDlg::OnCancel() {
  hide();
  RestoreStartingView();
  if (m_pNotify) m_pNotify->OnSetDestination(0, m_nCallerValue, nullptr, nullptr, PDE_DestInfo());
  DestroyWindow();
}

void CPDE_CMDlg_GotoPageDlg::wheelEvent(QWheelEvent* event) {
  event->accept();
  IPDE_PEDocument* doc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* view = doc ? doc->GetActiveDocView() : nullptr;
  QWidget* viewer = view ? cmdlg::WidgetOf(view->GetViewerWindow()) : nullptr;
  if (!viewer) return;
  // The viewer scrolls by the delta; the position is its centre.
  const QPointF local(viewer->width() / 2.0, viewer->height() / 2.0);
  QWheelEvent forwarded(local, viewer->mapToGlobal(local), event->pixelDelta(), event->angleDelta(),
                        event->buttons(), event->modifiers(), event->phase(), event->inverted());
  QApplication::sendEvent(viewer, &forwarded);
}
