// The document's page operations: the page tree changes through a page
// organizer; page objects, views, selections, the modified state and the
// page-organisation events follow here.

#include <algorithm>
#include <memory>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_SignatureService.h"
#include "api/IReader_TextSelectTool.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_PageImpl.h"
#include "app/core/CPE_PageLabel.h"
#include "app/core/CPE_PageOrganizerMgr.h"
#include "app/core/IPE_ViewWindow.h"
#include "app/core/app_host.h"
#include "engine/pdf/CPDF_Document.h"

namespace {

// Callers here test the result for null before raising events, so page operations also run without
// a host application.
CPE_AppImpl* PageHost() { return GetHostApp(); }

// Event handlers take their own list type, so the indexes are copied one by one in the caller's
// order, with repeats kept and no range check.
IReader_POEventHandler::PageList ToPageList(const PDE_PageIndexList& pages) {
  IReader_POEventHandler::PageList list;
  for (int i = 0; i < pages.GetSize(); ++i)
    list.Add(pages[i]);
  return list;
}

const char kPageOrganizer[] = "PageOrganizer";

}  // namespace

// The result is a fresh list with the active window last, so in a loop over it the active view is
// handled after the others. Views that have no window are left out. Page operations call this anew
// for each pass instead of keeping the list across changes.
std::vector<IPE_ViewWindow*> CPE_DocumentImpl::PageViewWindows() const {
  std::vector<IPE_ViewWindow*> windows;
  for (IPDE_DocView* pDocView : m_DocViews) {
    if (pDocView == m_pActiveDocView)
      continue;
    if (IPE_ViewWindow* pWnd = ViewWindowOf(pDocView))
      windows.push_back(pWnd);
  }
  if (IPE_ViewWindow* pActive = ActiveViewWindow())
    windows.push_back(pActive);
  return windows;
}

// Brings views back inside the page range after a change. The other windows are touched only when
// the active one is split, and each stays on its own current page if that still exists; nPage is
// used for the active window alone, and only when bActiveToo is set. Callers that position the
// active view themselves pass 0.
void CPE_DocumentImpl::ReturnViewsToPage(int nPage, int bActiveToo) {
  IPE_ViewWindow* pActive = ActiveViewWindow();
  const int count = m_nPageCount;
  // Past the end gives the last page, and an empty document gives 0 instead of -1: with 5 pages, 7
  // becomes 4 and -2 becomes 0; with no pages, 0 first becomes -1 and then 0.
  auto clamp = [count](int n) { return std::max(0, n >= count ? count - 1 : n); };
  if (pActive && pActive->IsSplit()) {
    for (IPE_ViewWindow* pWnd : PageViewWindows()) {
      if (pWnd != pActive)
        pWnd->GotoPage(clamp(pWnd->GetCurrentPageIndex()));
    }
  }
  if (pActive && bActiveToo)
    pActive->GotoPage(clamp(nPage));
}

// Run before the page tree or the page objects are touched, because the state dropped here can
// refer to pages that the operation removes, moves or rebuilds.
void CPE_DocumentImpl::PreparePageChange() {
  ClearSelection(1);
  // Annotations and page views of pages about to go must not stay selected,
  // focused or current.
  ClearSelectedAnnots();
  DropFocus(0);
  // Both are plain pointers that are merely forgotten, not deleted. Left set, they could outlive
  // the page objects that DiscardPageObjects or OnPagesDeleted destroys.
  m_pCurrentAnnot = nullptr;
  m_pHoverPageView = nullptr;
  if (m_pTextSelectTool)
    m_pTextSelectTool->ClearSelection();
  ResetViewCarets();
}

void CPE_DocumentImpl::ResetViewCarets() {
  // A caret names a page index and a place on it, which the change moves.
  for (IPDE_DocView* pDocView : m_DocViews) {
    // The list holds interface pointers, so the cast picks out the views of this implementation
    // class; other views are passed over.
    if (auto* pImpl = dynamic_cast<CPE_DocViewImpl*>(pDocView))
      pImpl->ResetCaret();
  }
}

// Empties the slots but keeps them, so the remaining page objects stay at their own indexes. Use
// it when page content changes but the number of pages does not. The views reload afterwards, when
// the old objects are already gone.
void CPE_DocumentImpl::DiscardPageObjects(int nFirst, int nCount) {
  for (int i = nFirst; i < nFirst + nCount; ++i) {
    // m_Pages may be shorter than the page count, and callers may pass a range that runs past it.
    // Indexes without a slot are skipped: with 4 slots, first 3 and count 3 clears slot 3 only.
    if (i >= 0 && static_cast<size_t>(i) < m_Pages.size())
      m_Pages[static_cast<size_t>(i)].reset();
  }
  for (IPE_ViewWindow* pWnd : PageViewWindows())
    pWnd->ReloadViewPages();
}

// ---------------------------------------------------------------------------
// One page in place

int CPE_DocumentImpl::ReloadPage(int nPage, int bKeepView) {
  CPE_AppImpl* pApp = PageHost();
  if (pApp)
    pApp->RaiseWillChangePageBox(this, nPage, nullptr, nullptr);
  if (nPage < 0 || nPage >= m_nPageCount)
    return 0;
  PreparePageChange();
  if (!m_pPDFDoc)
    return 0;
  for (IPE_ViewWindow* pWnd : PageViewWindows()) {
    pWnd->UpdateViewPages(nPage);
    pWnd->UpdatePageDisplay();
  }
  if (m_pTextSelectTool)
    m_pTextSelectTool->OnDocEvent4(nPage, 1);
  // The old object has to go before GetPage is called below; otherwise the event would carry the
  // page object that was loaded before the change.
  DiscardPageObjects(nPage, 1);
  // The page's content is read afresh: its new page object is announced.
  if (pApp)
    pApp->RaisePageContentChanged(GetPage(nPage));
  if (!bKeepView)
    ReturnViewsToPage(nPage, 1);
  SetModified();
  if (pApp)
    pApp->RaiseDidChangePageBox(this, nPage, nullptr, nullptr);
  return 1;
}

// Second half of ModifyPage, run once the organizer has finished with the tree. Unlike ReloadPage
// it raises no events and does not clear selections, so the caller must already have done both.
int CPE_DocumentImpl::ReloadChangedPage(int nPage) {
  // Two flags mark the reload in progress and are dropped at different points: the first before
  // the views reload their pages, the second only after the views have been repositioned. The
  // early return clears both, so neither stays set after a refused index.
  m_bPageReload1 = 1;
  m_bPageReload2 = 1;
  if (nPage < 0 || nPage >= m_nPageCount) {
    m_bPageReload1 = m_bPageReload2 = 0;
    return 0;
  }
  SetModified();
  for (IPE_ViewWindow* pWnd : PageViewWindows()) {
    pWnd->UpdateViewPages(nPage);
    pWnd->UpdatePageDisplay();
  }
  DiscardPageObjects(nPage, 1);
  if (m_pTextSelectTool)
    m_pTextSelectTool->OnDocEvent4(nPage, 1);
  m_bPageReload1 = 0;
  for (IPE_ViewWindow* pWnd : PageViewWindows())
    pWnd->ReloadViewPages();
  ReturnViewsToPage(nPage, 1);
  m_bPageReload2 = 0;
  return 1;
}

// Shared by SetPageBoxes and RotatePage. A null box or a negative rotation means leave that
// property alone; with nothing to set, the result is 0 and the page is not reloaded.
int CPE_DocumentImpl::ModifyPage(int nPage, const CFX_FloatRect* pMediaBox, const CFX_FloatRect* pCropBox,
                                 int nRotation) {
  if (nPage < 0 || nPage >= m_nPageCount || !m_pPDFDoc)
    return 0;
  PreparePageChange();
  if (CPE_AppImpl* pApp = PageHost())
    pApp->RaiseWillModifyPages(this, nPage, 1);
  CPE_PageOrganizerMgr organizer(m_pPDFDoc, GetInterForm());
  organizer.Begin(nullptr, 0);
  CPDF_Dictionary* pResult = nullptr;
  bool ok = true;
  bool ran = false;
  // Each setter hands back a page dictionary. The change counts as done only if no setter returned
  // null and all of them returned the same dictionary. Once ok is false it stays false, so a null
  // from the media box step still fails the call when the crop box step succeeds.
  auto step = [&](CPDF_Dictionary* pDict) {
    ran = true;
    if (!pDict || (pResult && pResult != pDict))
      ok = false;
    pResult = pDict;
  };
  if (pMediaBox)
    step(organizer.SetMediaBox(nPage, pMediaBox->left, pMediaBox->bottom, pMediaBox->right, pMediaBox->top));
  if (pCropBox)
    step(organizer.SetCropBox(nPage, pCropBox->left, pCropBox->bottom, pCropBox->right, pCropBox->top));
  if (nRotation >= 0)
    step(organizer.SetRotation(nPage, nRotation));
  // The organizer is closed on both outcomes, and before the reload, so the views do not read the
  // page while it is still open.
  organizer.End();
  if (!ran || !ok)
    return 0;
  return ReloadChangedPage(nPage);
}

// The rotation goes in as -1, which makes ModifyPage skip that step. The closing event and the
// modified mark follow whatever the outcome, so callers learn of success from the return value
// alone.
int CPE_DocumentImpl::SetPageBoxes(int nPage, const CFX_FloatRect* pMediaBox, const CFX_FloatRect* pCropBox) {
  CPE_AppImpl* pApp = PageHost();
  if (pApp)
    pApp->RaiseWillChangePageBox(this, nPage, pMediaBox, pCropBox);
  const int result = ModifyPage(nPage, pMediaBox, pCropBox, -1);
  if (pApp)
    pApp->RaiseDidChangePageBox(this, nPage, pMediaBox, pCropBox);
  SetModifiedBy(kPageOrganizer);
  return result;
}

// Null boxes leave both page boxes untouched. As in SetPageBoxes, the closing event is raised on
// failure too.
int CPE_DocumentImpl::RotatePage(int nPage, int nRotation) {
  CPE_AppImpl* pApp = PageHost();
  if (pApp)
    pApp->RaiseWillRotatePage(this, nPage, nRotation);
  PreparePageChange();
  const int result = ModifyPage(nPage, nullptr, nullptr, nRotation);
  if (pApp)
    pApp->RaiseDidRotatePage(this, nPage, nRotation);
  SetModifiedBy(kPageOrganizer);
  return result;
}

// ---------------------------------------------------------------------------
// Pages coming in

int CPE_DocumentImpl::InsertPagesFromFile(const PDE_InsertPagesRequest& request) {
  CPE_AppImpl* pApp = PageHost();
  // The signature service, when one is installed, decides whether the merge
  // handles signatures; a cancelled prompt ends it before any change.
  int bSignatures = 0;
  auto* pSignatures = pApp ? dynamic_cast<IPDE_SignatureService*>(pApp->GetSignatureService()) : nullptr;
  // Consulted only when the service, the source and the service's own query all agree. Without a
  // prompt the signatures are handled by the organizer below; answer 6 has the service prepare the
  // merge instead, which is why the flag is taken back.
  if (pSignatures && request.pSource && pSignatures->QueryMerge(request.pSource, m_pPDFDoc)) {
    bSignatures = 1;
    if (request.bAsk) {
      const int answer = pSignatures->ShowMergePrompt(pApp->GetMainHWnd());
      if (answer == 2)
        return 0;
      if (answer == 6) {
        pSignatures->PrepareMerge(request.pSource, m_pPDFDoc);
        bSignatures = 0;
      }
    }
  }
  // A position equal to the page count is valid and appends. This check comes after the prompt but
  // before the first event and the first change.
  const int nPosition = request.nPosition;
  if (nPosition < 0 || nPosition > m_nPageCount || !m_pPDFDoc)
    return 0;
  const int n = request.pages.GetSize();
  if (pApp)
    pApp->RaiseWillInsertPages(this, nPosition, n);
  PreparePageChange();
  CPE_PageOrganizerMgr organizer(m_pPDFDoc, GetInterForm());
  int count = 0;
  if (organizer.Begin(request.pSource, 0)) {
    if (bSignatures)
      organizer.PrepareSignatures(m_pPDFDoc, request.pSource);
    for (int i = 0; i < n; ++i) {
      // From the document itself, the listed pages at or after the position
      // have moved back by the pages already inserted.
      int source = request.pages[i];
      if (request.pSource == m_pPDFDoc && source >= nPosition)
        source += count;
      // Documents of kind 1 skip the import, yet the pages are still counted. For other kinds the
      // first failure ends the loop, leaving count as the number of pages inserted without a gap
      // from nPosition.
      if (GetDocumentKind() != 1 && !organizer.ImportPage(nPosition + i, source))
        break;
      ++count;
    }
    if (request.bOutlines) {
      // The outline import needs a title, so a fixed name stands in when the request has no file
      // name.
      const CFX_WideString title = request.fileName.IsEmpty() ? CFX_WideString(u"Untitled.pdf") : request.fileName;
      organizer.ImportOutline(m_pPDFDoc, nPosition, request.pSource, request.pages, title);
    }
  }
  organizer.End();
  if (pApp) {
    const IReader_POEventHandler::PageList list = ToPageList(request.pages);
    pApp->RaisePagesImported(m_pPDFDoc, nPosition, request.pSource, &list, request.bOutlines);
  }
  SetModifiedBy(kPageOrganizer);
  // Only the pages that really went in are passed on, which keeps page objects and views in step
  // with the tree after a partial import.
  return count > 0 ? OnPagesInserted(nPosition, count, 0, 0) : 0;
}

// Copies pages within the document. The sources come from indexes; pageList only supplies the
// count for the announcement.
int CPE_DocumentImpl::DuplicatePages(int nPos, const CFX_ArrayTemplate<int>& pageList,
                                     const CFX_ArrayTemplate<int>& indexes) {
  if (nPos < 0 || nPos > m_nPageCount || !m_pPDFDoc)
    return 0;
  CPE_AppImpl* pApp = PageHost();
  if (pApp)
    pApp->RaiseWillInsertPages(this, nPos, pageList.GetSize());
  PreparePageChange();
  // The pages to copy are taken before the first copy shifts them.
  std::vector<CPDF_Dictionary*> sources;
  // Dictionaries stay valid as sources while indexes do not: copying pages 3 and 4 to position 0
  // puts old page 4 at index 5 after the first copy. An index out of range is kept as a null entry
  // and handed to the organizer in its turn.
  for (int i = 0; i < indexes.GetSize(); ++i)
    sources.push_back(indexes[i] >= 0 && indexes[i] < m_nPageCount ? m_pPDFDoc->GetPage(indexes[i]) : nullptr);
  CPE_PageOrganizerMgr organizer(m_pPDFDoc, GetInterForm());
  organizer.Begin(m_pPDFDoc, 0);
  int count = 0;
  for (CPDF_Dictionary* pSource : sources) {
    // Adding count keeps the copies in list order: at position 2 they land at 2, 3, 4. The first
    // failure ends the copying, and only the copies made so far are reported.
    if (GetDocumentKind() != 1 && !organizer.DuplicatePage(nPos + count, pSource))
      break;
    ++count;
  }
  organizer.End();
  SetModifiedBy(kPageOrganizer);
  return count > 0 ? OnPagesInserted(nPos, count, 0, 0) : 0;
}

// Brings the rest of the document in step after pages have entered the tree. The tree must already
// hold the new pages, since the page count is read from it. bKeep leaves the active view where it
// is; otherwise bGoTo chooses between the first new page and the position saved at the start.
int CPE_DocumentImpl::OnPagesInserted(int nFirst, int nCount, int bGoTo, int bKeep) {
  if (nCount <= 0 || !m_pPDFDoc)
    return 0;
  IPE_ViewWindow* pActive = ActiveViewWindow();
  int savedPage = 0;
  float x = 0, y = 0;
  if (pActive)
    pActive->GetPagePosition(savedPage, x, y);
  // Count, page objects and label caches follow also without a view. The
  // views' page-label workers are stopped first and rebuild afterwards.
  for (IPE_ViewWindow* pWnd : PageViewWindows())
    pWnd->StopBackgroundWork();
  SetPageCount(GetPDFPageCount());
  if (m_pPageLabel)
    m_pPageLabel->SyncCaches();
  // Existing objects get their new index first, then empty slots open the gap. With 5 slots and 2
  // pages inserted at 3, the objects at 3 and 4 are told 5 and 6, and slots 3 and 4 are left
  // empty. If the vector ends before nFirst there is nothing to shift.
  if (static_cast<size_t>(nFirst) <= m_Pages.size()) {
    for (size_t i = static_cast<size_t>(nFirst); i < m_Pages.size(); ++i) {
      if (m_Pages[i])
        m_Pages[i]->SetPageIndex(static_cast<int>(i) + nCount);
    }
    for (int i = 0; i < nCount; ++i)
      m_Pages.insert(m_Pages.begin() + nFirst, std::unique_ptr<CPE_PageImpl>());
  }
  for (IPE_ViewWindow* pWnd : PageViewWindows()) {
    pWnd->InsertViewPages(nFirst, nCount);
    pWnd->UpdatePageDisplay();
  }
  if (m_pTextSelectTool)
    m_pTextSelectTool->OnDocEvent1(nFirst, nCount);
  if (pActive) {
    // Clamped against the refreshed page count. The saved index itself is not shifted by the
    // insertion.
    savedPage = std::max(0, std::min(savedPage, m_nPageCount - 1));
    ReturnViewsToPage(savedPage, 0);
    if (!bKeep) {
      if (bGoTo)
        pActive->GotoPage(nFirst);
      else
        pActive->GoToPagePoint(savedPage, x, y);
    }
  }
  for (IPE_ViewWindow* pWnd : PageViewWindows())
    pWnd->RestartBackgroundWork();
  if (CPE_AppImpl* pApp = PageHost())
    pApp->RaiseDidInsertPages(this, nFirst, nCount);
  SetModified();
  return 1;
}

// Copies pages out into another document; this document's tree, page objects and views are not
// updated because its pages stay where they are. The result is 1 once both documents exist, and
// does not tell how many pages were copied.
int CPE_DocumentImpl::ExtractPage(const PDE_PageIndexList& pages, CPDF_Document* pTarget) {
  if (!pTarget || !m_pPDFDoc)
    return 0;
  CPE_AppImpl* pApp = PageHost();
  PreparePageChange();
  const IReader_POEventHandler::PageList list = ToPageList(pages);
  if (pApp)
    pApp->RaiseWillExtractPages(this, &list, reinterpret_cast<PDE_Value>(pTarget));
  CPE_PageOrganizerMgr organizer(m_pPDFDoc, GetInterForm());
  // The target is the organizer's partner here, and the second argument is 1, where the operations
  // that bring pages in pass 0.
  if (organizer.Begin(pTarget, 1)) {
    for (int i = 0; i < pages.GetSize(); ++i)
      organizer.CopyPageOut(pages[i]);
  }
  organizer.End();
  if (pApp)
    pApp->RaiseDidExtractPages(this, &list, reinterpret_cast<PDE_Value>(pTarget));
  SetModifiedBy(kPageOrganizer);
  return 1;
}

// ---------------------------------------------------------------------------
// Pages going

int CPE_DocumentImpl::DeletePageRange(int nFirst, int nCount) {
  CPE_AppImpl* pApp = PageHost();
  if (pApp)
    pApp->RaiseWillDeletePages(this, nFirst, nCount);
  PreparePageChange();
  if (!m_pPDFDoc || nFirst < 0 || nCount <= 0)
    return 0;
  CPE_PageOrganizerMgr organizer(m_pPDFDoc, GetInterForm());
  organizer.Begin(nullptr, 0);
  // From the last page of the range down; pages past the end are not there
  // to delete, and a failure stops the walk.
  int deleted = 0;
  int lowest = 0;
  // Going down keeps the indexes still to be deleted valid. With 10 pages, first 8 and count 5,
  // the walk starts at 9 and removes 9 and 8. If 3 to 7 are asked for and page 5 fails, 7 and 6
  // are gone, so lowest is 6 and deleted is 2, still one unbroken range.
  for (int i = std::min(nFirst + nCount, m_pPDFDoc->GetPageCount()) - 1; i >= nFirst; --i) {
    if (!organizer.DeletePage(i))
      break;
    ++deleted;
    lowest = i;
  }
  organizer.End();
  if (deleted == 0)
    return 0;
  SetModifiedBy(kPageOrganizer);
  // The page objects and view pages of the pages that went follow.
  return OnPagesDeleted(lowest, deleted);
}

// Counterpart of OnPagesInserted, called when the pages have already left the tree. nFirst and
// nCount describe the removed range in the numbering from before the deletion.
int CPE_DocumentImpl::OnPagesDeleted(int nFirst, int nCount) {
  if (nCount <= 0)
    return 0;
  SetModified();
  IPE_ViewWindow* pActive = ActiveViewWindow();
  int savedPage = 0;
  float x = 0, y = 0;
  if (pActive)
    pActive->GetPagePosition(savedPage, x, y);
  // Background work stops before view pages are removed and page objects destroyed further down,
  // and starts again only when the views, the count and the objects agree once more.
  for (IPE_ViewWindow* pWnd : PageViewWindows()) {
    pWnd->StopBackgroundWork();
    pWnd->RemoveViewPages(nFirst, nCount);
  }
  if (m_pTextSelectTool)
    m_pTextSelectTool->OnDocEvent2(nFirst, nCount);
  if (!m_pPDFDoc)
    return 0;
  SetPageCount(GetPDFPageCount());
  if (m_pPageLabel)
    m_pPageLabel->SyncCaches();
  const size_t first = static_cast<size_t>(std::max(0, nFirst));
  if (first < m_Pages.size()) {
    // The end is cut to the slots that exist. With 6 slots and 2 pages gone from 2, last is 4: the
    // objects at 4 and 5 become 2 and 3, then slots 2 and 3 are emptied and erased.
    const size_t last = std::min(m_Pages.size(), first + static_cast<size_t>(nCount));
    for (size_t i = last; i < m_Pages.size(); ++i) {
      if (m_Pages[i])
        m_Pages[i]->SetPageIndex(static_cast<int>(i) - nCount);
    }
    // Testing before decrementing lets the unsigned index count down to first without wrapping,
    // even when first is 0. The objects are destroyed from the highest page to the lowest.
    for (size_t i = last; i-- > first;)
      m_Pages[i].reset();
    m_Pages.erase(m_Pages.begin() + static_cast<std::ptrdiff_t>(first),
                  m_Pages.begin() + static_cast<std::ptrdiff_t>(last));
  }
  for (IPE_ViewWindow* pWnd : PageViewWindows()) {
    pWnd->UpdatePageDisplay();
    pWnd->ReloadViewPages();
  }
  if (pActive) {
    // The saved page may have been among the last ones deleted; the view then goes to the new last
    // page, or to 0 when none are left.
    savedPage = std::max(0, std::min(savedPage, m_nPageCount - 1));
    ReturnViewsToPage(savedPage, 0);
    pActive->GoToPagePoint(savedPage, x, y);
  }
  for (IPE_ViewWindow* pWnd : PageViewWindows())
    pWnd->RestartBackgroundWork();
  if (CPE_AppImpl* pApp = PageHost())
    pApp->RaiseDidDeletePages(this, nFirst, nCount);
  return 1;
}

// ---------------------------------------------------------------------------
// Pages exchanged

int CPE_DocumentImpl::ReplacePages(const PDE_ReplacePagesRequest& request) {
  CPE_AppImpl* pApp = PageHost();
  const IReader_POEventHandler::PageList list = ToPageList(request.pages);
  const int nFirst = request.nFirstTarget;
  const int n = request.pages.GetSize();
  if (pApp)
    pApp->RaiseWillReplacePages(this, nFirst, n, &list);
  if (!request.pSource || !m_pPDFDoc)
    return 0;
  PreparePageChange();
  CPE_PageOrganizerMgr organizer(m_pPDFDoc, GetInterForm());
  int replaced = 0;
  if (organizer.Begin(request.pSource, 0)) {
    for (int i = 0; i < n; ++i) {
      // A page that fails does not stop the others, unlike in insertion, because each replacement
      // has its own fixed target and shifts nothing.
      if (organizer.ReplacePage(nFirst + i, request.pages[i]))
        ++replaced;
    }
  }
  if (replaced)
    SetModified();
  organizer.End();
  // The whole requested range is refreshed, including targets whose replacement failed, since the
  // loop above keeps only a count and not which pages succeeded.
  for (IPE_ViewWindow* pWnd : PageViewWindows()) {
    for (int i = 0; i < n; ++i)
      pWnd->UpdateViewPages(nFirst + i);
  }
  DiscardPageObjects(nFirst, n);
  if (m_pTextSelectTool)
    m_pTextSelectTool->OnDocEvent4(nFirst, n);
  m_bPageReload1 = 0;
  for (IPE_ViewWindow* pWnd : PageViewWindows()) {
    const int page = pWnd->GetCurrentPageIndex();
    pWnd->GotoPage(std::max(0, std::min(page, m_nPageCount - 1)));
  }
  if (pApp)
    pApp->RaiseDidReplacePages(this, nFirst, n, &list);
  SetModifiedBy(kPageOrganizer);
  return 1;
}

// Moves the listed pages as one group in front of nInsertBefore, which is counted in the numbering
// from before the move. An empty list returns 0 before anything is marked or announced.
int CPE_DocumentImpl::MovePages(int nInsertBefore, const PDE_PageIndexList& pages) {
  if (pages.GetSize() == 0)
    return 0;
  SetModified();
  SetModifiedBy(kPageOrganizer);
  ClearSelectedAnnots();
  if (m_pTextSelectTool)
    m_pTextSelectTool->ClearSelection();
  ResetViewCarets();
  IPE_ViewWindow* pActive = ActiveViewWindow();
  int savedPage = 0;
  float x = 0, y = 0;
  if (pActive)
    pActive->GetPagePosition(savedPage, x, y);
  const IReader_POEventHandler::PageList list = ToPageList(pages);
  CPE_AppImpl* pApp = PageHost();
  if (pApp)
    pApp->RaiseWillMovePages(this, nInsertBefore, &list);
  if (!m_pPDFDoc)
    return 0;
  CPE_PageOrganizerMgr organizer(m_pPDFDoc, GetInterForm());
  organizer.Begin(nullptr, 0);
  const int moved = organizer.MovePages(nInsertBefore, pages);
  organizer.End();
  if (!moved) {
    // The exchanges made before the failure stay: page objects and views
    // are brought back in step with the tree from scratch.
    for (IPE_ViewWindow* pWnd : PageViewWindows()) {
      pWnd->RemoveViewPages(0, m_nPageCount);
      pWnd->InsertViewPages(0, m_nPageCount);
    }
    m_Pages.clear();
    // Fresh empty slots, one per page: after a partly finished move the old objects can no longer
    // be matched to their pages.
    m_Pages.resize(static_cast<size_t>(m_nPageCount));
    return 0;
  }
  SetModified();
  // The page objects follow the move: taken out from the last listed index
  // to the first, put back as one group before the position.
  std::vector<std::unique_ptr<CPE_PageImpl>> group;
  std::vector<int> viewList;
  // Position in the list that remains once the moved pages are out, so it drops by one for each
  // moved page that stood before it. With 6 pages, position 4 and list 1, 5, only page 1 counts
  // and at becomes 3; 0, 2, 3, 4 with the group put in at 3 gives 0, 2, 3, 1, 5, 4.
  int at = nInsertBefore;
  std::vector<bool> taken(m_Pages.size(), false);
  for (int i = pages.GetSize() - 1; i >= 0; --i) {
    const int index = pages[i];
    viewList.insert(viewList.begin(), index);
    // A repeated index must count once: a second pass would add an already emptied pointer to the
    // group and lower the position twice. Indexes without a slot have no object to move.
    if (index < 0 || static_cast<size_t>(index) >= m_Pages.size() || taken[static_cast<size_t>(index)])
      continue;
    taken[static_cast<size_t>(index)] = true;
    group.insert(group.begin(), std::move(m_Pages[static_cast<size_t>(index)]));
    if (index < nInsertBefore)
      --at;
  }
  std::vector<std::unique_ptr<CPE_PageImpl>> rest;
  for (size_t i = 0; i < m_Pages.size(); ++i) {
    if (!taken[i])
      rest.push_back(std::move(m_Pages[i]));
  }
  // Keeps the insertion iterator valid when the position lies outside the remaining slots, which
  // happens if m_Pages is shorter than the document.
  at = std::max(0, std::min(at, static_cast<int>(rest.size())));
  rest.insert(rest.begin() + at, std::make_move_iterator(group.begin()), std::make_move_iterator(group.end()));
  m_Pages = std::move(rest);
  // A move can shift pages on both sides of the position, so the whole vector is renumbered.
  for (size_t i = 0; i < m_Pages.size(); ++i) {
    if (m_Pages[i])
      m_Pages[i]->SetPageIndex(static_cast<int>(i));
  }
  for (IPE_ViewWindow* pWnd : PageViewWindows()) {
    // The views receive the original position and the full list, repeats included, not the
    // adjusted position used for the page objects.
    pWnd->MoveViewPages(nInsertBefore, viewList);
    pWnd->UpdatePageDisplay();
  }
  if (m_pTextSelectTool)
    m_pTextSelectTool->OnDocEvent4(0, 0);
  if (pActive) {
    savedPage = std::max(0, std::min(savedPage, m_nPageCount - 1));
    ReturnViewsToPage(savedPage, 0);
    pActive->GoToPagePoint(savedPage, x, y);
  }
  if (pApp)
    pApp->RaiseDidMovePages(this, nInsertBefore, &list);
  return 1;
}

// Both indexes must exist. The tree is changed first, and objects and views follow only if the
// organizer succeeded, so a failed exchange leaves them as they were.
int CPE_DocumentImpl::SwapPages(int nPage, int nOther) {
  CPE_AppImpl* pApp = PageHost();
  if (pApp)
    pApp->RaiseWillSwapPages(this, nPage, nOther);
  if (nPage < 0 || nOther < 0 || nPage >= m_nPageCount || nOther >= m_nPageCount || !m_pPDFDoc)
    return 0;
  PreparePageChange();
  CPE_PageOrganizerMgr organizer(m_pPDFDoc, GetInterForm());
  organizer.Begin(nullptr, 0);
  const int ok = organizer.ExchangePages(nPage, nOther);
  organizer.End();
  if (!ok)
    return 0;
  SetModified();
  SetModifiedBy(kPageOrganizer);
  ClearSelection(1);
  if (m_pTextSelectTool)
    m_pTextSelectTool->ClearSelection();
  // Page objects change places with their pages (a lone one too).
  if (m_Pages.size() < static_cast<size_t>(m_nPageCount))
    m_Pages.resize(static_cast<size_t>(m_nPageCount));
  // Both slots exist by now thanks to the resize above. Swapping moves ownership without
  // destroying either object; each one present is then told its new index.
  std::swap(m_Pages[static_cast<size_t>(nPage)], m_Pages[static_cast<size_t>(nOther)]);
  if (m_Pages[static_cast<size_t>(nPage)])
    m_Pages[static_cast<size_t>(nPage)]->SetPageIndex(nPage);
  if (m_Pages[static_cast<size_t>(nOther)])
    m_Pages[static_cast<size_t>(nOther)]->SetPageIndex(nOther);
  for (IPE_ViewWindow* pWnd : PageViewWindows()) {
    pWnd->SwapViewPages(nPage, nOther);
    pWnd->UpdatePageDisplay();
  }
  if (m_pTextSelectTool)
    m_pTextSelectTool->OnDocEvent3(nPage, nOther);
  // Each view goes to the first of the two pages, whatever it showed before, unlike a move, which
  // restores the active view's position.
  for (IPE_ViewWindow* pWnd : PageViewWindows())
    pWnd->GotoPage(std::max(0, std::min(nPage, m_nPageCount - 1)));
  if (pApp)
    pApp->RaiseDidSwapPages(this, nPage, nOther);
  return 1;
}
