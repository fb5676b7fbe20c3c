// Split by number of pages: every listed file in consecutive parts of at
// most N pages, each built in memory from the open document and written
// once to its final path.

#include <algorithm>

#include "api/IPDE_PEDocument.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/split/CPDE_POSplitDlg.h"
#include "organizer/split/split_run.h"
#include "platform/win_window_types.h"

namespace {

// "Spliting %s (%d of %d)"
constexpr UINT kSplitting = 6564;
// "can't be split, because it has less than\npages." (several pages, one)
constexpr UINT kTooFewPages = 6574;
constexpr UINT kTooFewPagesOne = 5485;
// "can't be split."
constexpr UINT kCannotSplit = 6570;

}  // namespace

void CPDE_POSplitDlg::SplitByPageCount(int nMaxPages, const SplitOptionInfo& options) {
  const int nFiles = static_cast<int>(m_Files.size());
  if (nFiles == 0)
    return;
  Outcome outcome;
  std::vector<CFX_WideString> notSplit;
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
      const int nPages = source.PDF()->GetPageCount();
      if (nPages <= nMaxPages) {
        notSplit.push_back(file.fileName);
        continue;
      }
      const CFX_WideString folder = options.bSameFolder ? file.folder : options.outputFolder;
      const CFX_WideString base = split::BaseName(file.fileName);
      int nPart = 1;
      int nCursor = 0;
      bool bGoOn = true;
      while (bGoOn && nCursor < nPages) {
        const int nCount = std::min(nMaxPages, nPages - nCursor);
        const bool bLast = nCursor + nCount >= nPages;
        const CFX_WideString path = BuildSplitFileName(options, folder, base, nPart, CFX_WideString(), 0);
        bGoOn = outcome.Take(WritePages(source.Doc(), nCursor, nCount, path, options), path);
        if (!bGoOn)
          break;
        nCursor += nCount;
        // The last part keeps its number: it is the number of parts.
        if (!bLast) {
          ++nPart;
          progress.SetPos(20 * i + 20 * nCursor / nPages);
        }
        if (progress.PumpAndCancelled())
          bGoOn = outcome.Take(kCancelled, path);
      }
      if (bGoOn) {
        ++outcome.nDone;
        nLastParts = nPart;
      }
    }
  }
  // Files too short to split, with the maximum between the two pieces of
  // the text; a text without a line feed has it after its end.
  auto tooFew = [&](size_t nNames) {
    const CFX_WideString text = Text(nNames > 1 ? kCannotSplit : nMaxPages > 1 ? kTooFewPages : kTooFewPagesOne);
    const auto pieces = split::Pieces(text);
    return split::Fill(u"%s %s %d %s", {split::JoinQuoted(notSplit), pieces.first, split::Number(nMaxPages),
                                        pieces.second});
  };
  ShowOutcome(outcome, nLastParts, tooFew(1), notSplit.empty() ? CFX_WideString() : tooFew(notSplit.size()));
}
