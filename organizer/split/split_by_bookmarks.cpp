// Split by top-level bookmarks: one part per top-level bookmark, from its
// page to the page before the next one's, after a header part for the
// pages before the first.

#include <algorithm>

#include "api/IPDE_PEDocument.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_Bookmark.h"
#include "engine/doc/CPDF_BookmarkTree.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/split/CPDE_POSplitDlg.h"
#include "organizer/split/split_run.h"
#include "platform/win_window_types.h"

namespace {

// "Spliting %s (%d of %d)"
constexpr UINT kSplitting = 6564;
// "cannot be split because no bookmarks exist in this file." (one file),
// "can't be split, because they have no bookmark." (several)
constexpr UINT kNoBookmarks = 6587;
constexpr UINT kNoBookmarksSeveral = 6588;

// The page a top-level bookmark leads to in the document: its own
// destination, or that of its go-to action; -1 when that is no page of the
// document (no destination, another file, a page outside the tree).
int BookmarkPage(CPDF_Document* pDoc, const CPDF_Bookmark& bookmark) {
  CPDF_Dest dest = bookmark.GetDest(pDoc);
  if (!dest.GetObject()) {
    const CPDF_Action action = bookmark.GetAction();
    if (action.GetType() != CPDF_Action::GoTo)
      return -1;
    dest = action.GetDest(pDoc);
  }
  if (!dest.GetObject() || !dest.GetArray())
    return -1;
  const int page = dest.GetPageIndex(pDoc);
  return page >= 0 && page < pDoc->GetPageCount() ? page : -1;
}

}  // namespace

void CPDE_POSplitDlg::CollectTopLevelBookmarks(CPDF_Document* pDoc, std::vector<BMSplitInfoNode>* pPoints) {
  pPoints->clear();
  if (!pDoc)
    return;
  const CPDF_BookmarkTree tree(pDoc);
  for (const CPDF_Bookmark& bookmark : tree.GetChildren(CPDF_Bookmark())) {
    // A bookmark that leads to no page of the document splits nothing: its
    // pages stay in the part before.
    const int page = BookmarkPage(pDoc, bookmark);
    if (page >= 0)
      pPoints->push_back({bookmark.GetTitle(), page});
  }
  std::stable_sort(pPoints->begin(), pPoints->end(),
                   [](const BMSplitInfoNode& a, const BMSplitInfoNode& b) { return a.nPage < b.nPage; });
  pPoints->push_back({CFX_WideString(), pDoc->GetPageCount()});
}

void CPDE_POSplitDlg::SplitByBookmarks(const SplitOptionInfo& options) {
  const int nFiles = static_cast<int>(m_Files.size());
  if (nFiles == 0)
    return;
  Outcome outcome;
  std::vector<CFX_WideString> noBookmarks;
  int nLastParts = 0;
  {
    split::Progress progress(m_pApp);
    progress.SetRange(0, 20 * nFiles);
    const CFX_WideString pattern = Text(kSplitting);
    for (int i = 0; i < nFiles && !outcome.Stopped(); ++i) {
      const FileInfo& file = *m_Files[i];
      Source source(this, file);
      if (!StartFile(progress, pattern, i, source, &outcome))
        continue;
      std::vector<BMSplitInfoNode> points;
      CollectTopLevelBookmarks(source.PDF(), &points);
      if (points.size() < 2) {
        noBookmarks.push_back(file.fileName);
        continue;
      }
      const CFX_WideString folder = options.bSameFolder ? file.folder : options.outputFolder;
      const CFX_WideString base = split::BaseName(file.fileName);
      int nPart = 1;
      bool bGoOn = true;
      if (points.front().nPage > 0) {
        const CFX_WideString path = BuildSplitFileName(options, folder, base, 1, CFX_WideString(), 1);
        bGoOn = outcome.Take(WritePages(source.Doc(), 0, points.front().nPage, path, options), path);
        nPart = 2;
        if (bGoOn && progress.PumpAndCancelled())
          bGoOn = outcome.Take(kCancelled, path);
      }
      const size_t nPoints = points.size() - 1;
      for (size_t k = 0; bGoOn && k < nPoints; ++k) {
        const int nFirst = points[k].nPage;
        // Two bookmarks on one page: the first gets that page alone.
        const int nCount = std::max(1, points[k + 1].nPage - nFirst);
        const CFX_WideString path = BuildSplitFileName(options, folder, base, nPart, points[k].title, 0);
        bGoOn = outcome.Take(WritePages(source.Doc(), nFirst, nCount, path, options), path);
        if (!bGoOn)
          break;
        ++nPart;
        progress.SetPos(20 * i + static_cast<int>(20 * (k + 1) / nPoints));
        if (progress.PumpAndCancelled())
          bGoOn = outcome.Take(kCancelled, path);
      }
      if (bGoOn) {
        ++outcome.nDone;
        nLastParts = nPart - 1;
      }
    }
  }
  CFX_WideString list;
  if (!noBookmarks.empty())
    list = split::Fill(u"%s %s", {split::JoinQuoted(noBookmarks),
                                  Text(noBookmarks.size() > 1 ? kNoBookmarksSeveral : kNoBookmarks)});
  ShowOutcome(outcome, nLastParts, list, list);
}
