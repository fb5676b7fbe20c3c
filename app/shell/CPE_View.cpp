#include "app/shell/CPE_View.h"

#include <QVBoxLayout>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/dialogs/shell/CReader_DlgDocumentProperties.h"
#include "app/dialogs/controls/CPDE_InputMethod.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/ViewerHostWidget.h"

CPE_View::CPE_View(CPE_Document* pDoc, QWidget* pParent) : QWidget(pParent), m_pDocument(pDoc) {
  auto* pLayout = new QVBoxLayout(this);
  pLayout->setContentsMargins(0, 0, 0, 0);
  m_pHost = new ViewerHostWidget(this);
  pLayout->addWidget(m_pHost);
  setFocusProxy(m_pHost);
  if (m_pDocument)
    m_pDocument->AddView(this);
  // Input-method events and queries go to the focused viewer host.
  m_pInputMethod = std::make_unique<CPDE_InputMethod>(m_pHost, nullptr);
}

CPE_View::~CPE_View() {
  if (m_pHost)
    m_pHost->Detach();
  m_pInputMethod.reset();
  if (m_pDocument)
    m_pDocument->RemoveView(this);
}

IPDE_InputMethod* CPE_View::GetInputMethod() const { return m_pInputMethod.get(); }

void CPE_View::ShowDocument(bool bReload) {
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  IPDE_ViewerContentProvider* pProvider = pDoc ? pDoc->GetRenderContentProvider() : nullptr;
  if (!pProvider || !pProvider->GetPDFDocument())
    m_pHost->Detach();
  else if (bReload || m_pHost->GetProvider() != pProvider)
    m_pHost->Attach(pProvider);
}

void CPE_View::OnInitialUpdate() {
  ShowDocument(false);
  if (!m_pDocument || !m_pDocument->GetEngineDocument())
    return;
  m_pDocument->ApplyViewerPreferences(this, 0);
  PostMessage(kPageReadyMessage);
}

LRESULT CPE_View::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The input method sees every message first (input-language changes).
  if (m_pInputMethod && m_pInputMethod->HandleMessage(message, wParam, lParam))
    return 1;
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (message == CPE_DocumentImpl::kFocusAnnotMessage && pDoc)
    return pDoc->OnPostedFocusChange(reinterpret_cast<CReader_Annot*>(wParam));
  if (message == kPageReadyMessage && m_pDocument && m_pDocument->GetDocumentKind() != 1) {
    m_pDocument->RunDocumentJavaScripts();
    m_pDocument->ExecuteOpenAction(0);
  }
  if (message == WM_COMMAND && LOWORD(wParam) == 3185 && m_pDocument) {
    // Document Properties, at the page the UI manager's request names, if any.
    ShowDocumentPropertiesDialog(m_pDocument, GetCurrentPage(), window());
    return 0;
  }
  return 0;
}

void CPE_View::GotoPage(int nPage) {
  IPDE_PDViewer* pViewer = m_pHost->GetViewer();
  // Pages outside the document are ignored.
  if (pViewer && nPage >= 0 && nPage < pViewer->GetPageCount())
    m_pHost->GoToPage(nPage);
}

void CPE_View::OnDocumentLoaded() { ShowDocument(true); }

void CPE_View::OnDocumentClosed() {
  m_pHost->Detach();
  if (m_pDocument)
    m_pDocument->RemoveView(this);
  m_pDocument = nullptr;
}

int CPE_View::GetCurrentPage() const { return m_pHost->GetCurrentPage(); }

void CPE_View::GetVisiblePagePoint(float* x, float* y) const {
  int page = 0;
  m_pHost->GetTopLeftPagePoint(&page, x, y);
}

float CPE_View::GetZoom() const {
  IPDE_PDViewer* pViewer = m_pHost->GetViewer();
  return pViewer ? static_cast<float>(pViewer->GetZoom()) : 1.0f;
}

int CPE_View::GetZoomMode() const {
  IPDE_PDViewer* pViewer = m_pHost->GetViewer();
  return pViewer ? pViewer->GetZoomMode() : 1;
}

int CPE_View::GetPageLayoutMode() const {
  IPDE_PDViewer* pViewer = m_pHost->GetViewer();
  return pViewer ? pViewer->GetPageLayoutMode() : 1;
}

int CPE_View::HasPageView() const { return m_pHost->GetViewer() ? 1 : 0; }

int CPE_View::GetPageCount() const {
  IPDE_PDViewer* pViewer = m_pHost->GetViewer();
  return pViewer ? pViewer->GetPageCount() : 0;
}

QRect CPE_View::GetPageRect(int index) const {
  IPDE_PDViewer* pViewer = m_pHost->GetViewer();
  IPDE_ToRenderPage* pPage = pViewer ? pViewer->GetPage(index) : nullptr;
  if (!pPage)
    return QRect();
  FX_RECT rect;
  pPage->GetPageRect(rect, 1);
  return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

BOOL CPE_View::OnCommand(UINT nID) { return m_pHost->OnCommand(nID); }

int CPE_View::OnUpdateCommandUI(CCmdUI* pCmdUI) { return m_pHost->OnUpdateCommand(pCmdUI); }
