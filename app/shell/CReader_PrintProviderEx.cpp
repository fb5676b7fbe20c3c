/*
 * Answers a print module's questions by walking from the view to its document, viewer or the host
 * application, with a neutral value when a link of that chain is null. Document() is the view's
 * own document, while ActiveWindowDocument() is the application's active one, which can be
 * another; page labels, the active kind and the popup check use the second. The popup records are
 * the one thing kept between calls: CollectPopupRects fills them, GetPopupRect reads them and
 * FreePopupRects gives them back.
 */
#include "app/shell/CReader_PrintProviderEx.h"

#include "api/IPDE_DocView.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PDViewer.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"

CPDF_Document* CReader_DocumentWrapper::GetPDFDocument() {
  return m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
}

IPDE_PEDocument* CReader_PrintProviderEx::Document() const {
  CPE_Document* pDoc = m_pView ? m_pView->GetDocument() : nullptr;
  return pDoc ? pDoc->GetDocumentImpl() : nullptr;
}

IPDE_PEDocument* CReader_PrintProviderEx::ActiveWindowDocument() const {
  CPE_AppImpl* pHost = GetHostApp();
  return pHost ? pHost->GetActiveDocument() : nullptr;
}

// The caller owns the wrapper and ends it with Release, which deletes it. The wrapper does not own
// the document, so it must not be used after the document is gone.
IReader_DocumentWrapper* CReader_PrintProviderEx::CreateDocumentWrapper() {
  IPDE_PEDocument* pDoc = Document();
  return pDoc ? new CReader_DocumentWrapper(pDoc) : nullptr;
}

CFX_WideString& CReader_PrintProviderEx::GetDefaultPrinterName(CFX_WideString& name) {
  // Emptied first, so without an application the caller gets an empty name and not its old text.
  // The reference returned is the argument itself.
  name.Empty();
  // The application's printer selection; the system's default while there is none.
  if (CPE_App* pApp = CPE_App::Get())
    pApp->GetDefaultPrinterName(name);
  return name;
}

HWND CReader_PrintProviderEx::GetPageViewWindow() {
  IPDE_PEDocument* pDoc = Document();
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PageView* pPageView = pDocView ? pDocView->GetCurrentPageView() : nullptr;
  CPE_AppImpl* pHost = GetHostApp();
  // The handle is given out only while the host reports the page view as in use by a document.
  if (!pPageView || !pHost || !pHost->IsAnyDocumentUsing(pPageView))
    return nullptr;
  return pPageView->GetWindowHandle();
}

int CReader_PrintProviderEx::GetCurrentPageIndex() { return m_pView ? m_pView->GetCurrentPage() : 0; }

CFX_FloatRect& CReader_PrintProviderEx::GetVisiblePageRect(CFX_FloatRect& rect, int nPage) {
  rect = CFX_FloatRect();
  // GetActivePageView is a member of the implementation class; the cast holds because Document()
  // takes its pointer from GetDocumentImpl().
  auto* pDoc = static_cast<CPE_DocumentImpl*>(Document());
  IPDE_PageView* pPageView = pDoc ? pDoc->GetActivePageView(nPage) : nullptr;
  if (pPageView)
    pPageView->GetVisiblePageRect(rect);
  return rect;
}

// The answer is 0 without a document too, so 0 alone does not prove that a snapshot exists.
int CReader_PrintProviderEx::GetSnapshotPage() {
  auto* pDoc = static_cast<CPE_DocumentImpl*>(Document());
  if (!pDoc)
    return 0;
  CFX_FloatRect rect;
  int nPage = 0, bActive = 0;
  pDoc->GetSnapshotRegion(rect, nPage, bActive);
  return nPage;
}

CFX_WideString& CReader_PrintProviderEx::GetDocumentTitle(CFX_WideString& title) {
  title.Empty();
  if (CPE_Document* pDoc = m_pView ? m_pView->GetDocument() : nullptr)
    pDoc->QueryPath(title, 1, 1);
  return title;
}

// The layout mode counts only while at least two page views are visible: mode 1 with one visible
// page view gives 0, with two it gives 1.
int CReader_PrintProviderEx::GetViewOption() {
  CPE_Preview* pPreview = m_pView ? m_pView->GetPreview() : nullptr;
  IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
  IPDE_PEDocument* pDoc = Document();
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  if (!pViewer || !pDocView || pDocView->CountVisiblePageViews() <= 1)
    return 0;
  return pViewer->GetPageLayoutMode();
}

int CReader_PrintProviderEx::GetViewOption2() {
  CPE_Preview* pPreview = m_pView ? m_pView->GetPreview() : nullptr;
  IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
  return pViewer ? pViewer->GetRotation() : 0;
}

// nValue receives the same number that GetSnapshotPage returns. The result 1 says only that there
// is a document; bActive is not passed on.
int CReader_PrintProviderEx::GetSnapshotRect(CFX_FloatRect& rect, int& nValue) {
  rect = CFX_FloatRect();
  nValue = 0;
  auto* pDoc = static_cast<CPE_DocumentImpl*>(Document());
  if (!pDoc)
    return 0;
  int bActive = 0;
  pDoc->GetSnapshotRegion(rect, nValue, bActive);
  return 1;
}

// Returns the number of records, 0 for a page without open notes, or -1 when refused. The records
// of the previous call are freed first, so pointers from GetPopupRect end here.
int CReader_PrintProviderEx::CollectPopupRects(int nPage) {
  FreePopupRects();
  CPE_AppImpl* pHost = GetHostApp();
  IPDE_CommentsAnnot* pComments = pHost ? pHost->GetCommentsAnnot() : nullptr;
  // Without a comments service there is nobody to draw the notes.
  if (!pComments)
    return -1;
  // The service answers 0 both for a page without open notes and for one it
  // cannot take (no active document of kind 0 or 2, an index outside it);
  // only the second is refused.
  if (!pComments->GetPopupRectsByIndex(nPage, m_PopupRects)) {
    m_PopupRects.RemoveAll();
    IPDE_PEDocument* pDoc = ActiveWindowDocument();
    const int kind = pDoc ? pDoc->GetDocumentKind() : -1;
    // The index is checked against the active window's document, not the view's own. With 10
    // pages, 9 passes and gives 0, while 10 gives -1.
    if (!pDoc || (kind != 0 && kind != 2) || nPage < 0 || nPage >= pDoc->GetPageCount())
      return -1;
  }
  return m_PopupRects.GetSize();
}

// The pointer stays the property of the array's records; the caller must not free it.
void* CReader_PrintProviderEx::GetPopupRect(int nIndex) {
  if (nIndex < 0 || nIndex >= m_PopupRects.GetSize())
    return nullptr;
  return m_PopupRects.GetAt(nIndex);
}

void CReader_PrintProviderEx::FreePopupRects() {
  if (m_PopupRects.IsEmpty())
    return;
  CPE_AppImpl* pHost = GetHostApp();
  // The service needs the pointers to free the records, so this comes before RemoveAll. A second
  // call finds the array empty and returns early.
  if (IPDE_CommentsAnnot* pComments = pHost ? pHost->GetCommentsAnnot() : nullptr)
    pComments->FreePopupRects(m_PopupRects);
  m_PopupRects.RemoveAll();
}

CPDF_OCContext* CReader_PrintProviderEx::GetViewData() {
  // The layer context the viewer draws with: the one a page view set for it,
  // else the document's.
  return m_pView ? m_pView->GetViewerOCContext() : nullptr;
}

int CReader_PrintProviderEx::IsDocumentKind2() {
  IPDE_PEDocument* pDoc = Document();
  return pDoc && pDoc->GetDocumentKind() == 2 ? 1 : 0;
}

int CReader_PrintProviderEx::IsDocumentKind1() {
  IPDE_PEDocument* pDoc = Document();
  return pDoc && pDoc->GetDocumentKind() == 1 ? 1 : 0;
}

// The page is requested only for the effect of GetPage; its result is dropped, and the answer is 0
// in every case.
int CReader_PrintProviderEx::PreparePage(int nPage) {
  if (IPDE_PEDocument* pDoc = Document())
    pDoc->GetPage(nPage);
  return 0;
}

// The host objects are the application's shutdown handlers; this count goes with the index of
// GetHostObject.
int CReader_PrintProviderEx::CountHostObjects() {
  CPE_AppImpl* pHost = GetHostApp();
  return pHost ? pHost->CountShutdownHandlers() : 0;
}

void* CReader_PrintProviderEx::GetHostObject(int nIndex) {
  // A bad index answers null: no exception crosses the interface.
  CPE_AppImpl* pHost = GetHostApp();
  return pHost ? pHost->GetShutdownHandler(nIndex) : nullptr;
}

// No active document gives 0 as well, the same answer as a document of kind 0.
int CReader_PrintProviderEx::GetActiveDocumentKind() {
  IPDE_PEDocument* pDoc = ActiveWindowDocument();
  return pDoc ? pDoc->GetDocumentKind() : 0;
}

CFX_WideString& CReader_PrintProviderEx::GetPageLabel(CFX_WideString& label, int nPage) {
  label.Empty();
  if (IPDE_PEDocument* pDoc = ActiveWindowDocument())
    pDoc->GetPageLabel(label, nPage);
  return label;
}

int CReader_PrintProviderEx::GetPageIndexFromLabel(const CFX_WideString& label) {
  IPDE_PEDocument* pDoc = ActiveWindowDocument();
  // -1 stands for no document, since 0 is a valid page index.
  return pDoc ? pDoc->GetPageIndexFromLabel(label) : -1;
}

int CReader_PrintProviderEx::HasPageLabels() {
  IPDE_PEDocument* pDoc = ActiveWindowDocument();
  return pDoc ? pDoc->HasPageLabels() : 0;
}

HWND CReader_PrintProviderEx::GetParentWindow() {
  CPE_AppImpl* pHost = GetHostApp();
  // No hosting browser window is kept: the main window owns the dialogs.
  return pHost ? pHost->GetMainHWnd() : nullptr;
}

// No document counts as not printable, and a nonzero permission answer becomes exactly 1.
int CReader_PrintProviderEx::CanPrint() {
  IPDE_PEDocument* pDoc = Document();
  return pDoc && pDoc->IsAllowed(4) ? 1 : 0;
}
