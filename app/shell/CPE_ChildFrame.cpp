#include "app/shell/CPE_ChildFrame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QVBoxLayout>

#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_View.h"
#include "app/ui/toolbars/CPE_CaptionBarImpl.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "platform/ui/qt_string.h"

CPE_ChildFrame::CPE_ChildFrame(CPE_Document* pDoc) : m_pDocument(pDoc) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The view under the strip of caption bars.
  auto* pClient = new QWidget(this);
  auto* pLayout = new QVBoxLayout(pClient);
  pLayout->setContentsMargins(0, 0, 0, 0);
  pLayout->setSpacing(0);
  m_pCaptionArea = new QWidget(pClient);
  auto* pCaptions = new QVBoxLayout(m_pCaptionArea);
  pCaptions->setContentsMargins(0, 0, 0, 0);
  pCaptions->setSpacing(0);
  pLayout->addWidget(m_pCaptionArea);
  m_pView = new CPE_View(pDoc, pClient);
  pLayout->addWidget(m_pView, 1);
  setWidget(pClient);
  if (m_pDocument)
    m_pDocument->AddFrame(this);
}

CPE_ChildFrame::~CPE_ChildFrame() {
  if (m_pDocument)
    m_pDocument->RemoveFrame(this);
  CPE_AppImpl* pApp = GetHostApp();
  if (CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr)
    pMain->OnChildFrameDestroyed(this);
}

void CPE_ChildFrame::InitialUpdateFrame(CPE_Document* pDoc, BOOL bMakeVisible) {
  m_bShownOnTabs = bMakeVisible ? 1 : 0;
  if (m_pView)
    m_pView->OnInitialUpdate();
  OnUpdateFrameTitle(TRUE);
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr;
  if (!pMain || !bMakeVisible || !pDoc)
    return;
  pMain->AddChildFrame(this);
}

CFX_WideString CPE_ChildFrame::GetFrameText() {
  CPE_AppImpl* pApp = GetHostApp();
  if (!m_pDocument || !pApp || !pApp->GetMainFrame())
    return platform::FromQString(windowTitle());
  CFX_WideString label = m_pDocument->GetTitle();
  if (m_pDocument->IsSecured()) {
    label += u" (";
    label += LoadLangString("Quillon", 6068);
    label += u")";
  }
  if (m_pDocument->GetDocumentImpl() && m_pDocument->GetDocumentImpl()->IsModified())
    label += u" *";
  return label;
}

void CPE_ChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  (void)bAddToTitle;
  setWindowTitle(platform::ToQString(GetFrameText()));
}

int CPE_ChildFrame::CloseFrame() {
  if (m_nCloseCount > 0)
    return 0;
  ++m_nCloseCount;
  CPE_AppImpl* pApp = GetHostApp();
  CPE_DocumentImpl* pDocImpl = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (pDocImpl && m_pDocument->GetFrames().size() <= 1 && m_bAskToSave && m_bShownOnTabs) {
    pDocImpl->ClearSelection(1);
    int bCancel = 0;
    if (pApp && pApp->RaiseDocQueryClose(pDocImpl, &bCancel) && bCancel) {
      --m_nCloseCount;
      return 0;
    }
    pDocImpl->SetClosing(1);
  }
  m_bAskToSave = 1;
  --m_nCloseCount;
  if (m_pDocument && m_pDocument->GetFrames().size() <= 1)
    m_pDocument->OnCloseDocument();  // destroys this frame with the document
  else
    DestroyFrame();
  return 1;
}

void CPE_ChildFrame::DestroyFrame() {
  if (m_bDestroying)
    return;
  m_bDestroying = true;
  if (m_pDocument) {
    m_pDocument->RemoveFrame(this);
    m_pDocument = nullptr;
  }
  if (m_pView)
    m_pView->OnDocumentClosed();
  CPE_AppImpl* pApp = GetHostApp();
  if (CMainFrame* pMain = pApp ? pApp->GetMainFrame() : nullptr)
    pMain->OnChildFrameDestroyed(this);
  hide();
  deleteLater();
}

void CPE_ChildFrame::OnDocumentClosed() {
  m_pDocument = nullptr;
  if (m_pView)
    m_pView->OnDocumentClosed();
}

void CPE_ChildFrame::OnMDIActivate(BOOL bActivate) {
  CPE_AppImpl* pApp = GetHostApp();
  CPE_DocumentImpl* pDocImpl = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (!pApp || !pDocImpl)
    return;
  if (bActivate) {
    pApp->SetActiveDocument(pDocImpl);
    pApp->RaiseDocActivate(pDocImpl);
    if (m_pView)
      m_pView->setFocus();
  } else {
    if (pApp->GetActiveDocument() == pDocImpl)
      pApp->SetActiveDocument(nullptr);
    pApp->RaiseDocDeactivate(pDocImpl);
  }
}

int CPE_ChildFrame::DockCaptionBar(QWidget* pBar) {
  if (!pBar || !m_pCaptionArea)
    return 0;
  pBar->setParent(m_pCaptionArea);
  m_pCaptionArea->layout()->addWidget(pBar);
  pBar->show();
  return 1;
}

LRESULT CPE_ChildFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  CPE_AppImpl* pHost = GetHostApp();
  auto* pUIMgr = pHost ? dynamic_cast<CPE_UIMgrImpl*>(pHost->GetUIMgr()) : nullptr;
  switch (message) {
    case CPE_CaptionBarImpl::kHideBarMessage:
      return pUIMgr ? pUIMgr->OnHideCaptionBarMessage(wParam, lParam) : 0;
    case WM_COMMAND:
      // Caption-bar buttons of the document's bars.
      return pUIMgr && pUIMgr->OnCaptionBarCommand(LOWORD(wParam)) ? 0 : 1;
    case kCloseRequestMessage:
      m_bAskToSave = static_cast<int>(wParam);
      m_bAllowCancel = static_cast<int>(lParam);
      CloseFrame();
      return 1;
    case WM_CLOSE:
      CloseFrame();
      return 0;
    default:
      return 0;
  }
}

void CPE_ChildFrame::closeEvent(QCloseEvent* event) {
  if (m_bDestroying || CloseFrame()) {
    event->accept();
    return;
  }
  event->ignore();
}
