// Split by file size: every listed file in consecutive parts whose written
// size is within the limit; a page over the limit alone is a part of its
// own. A candidate part is measured in memory, and the longest run of
// pages that fits is found by galloping from a guess and bisecting, so the
// split takes time in proportion to the pages (growing a part page by page
// and rewriting it each time would not); only the chosen part is written
// to its path.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIProgress.h"
#include "engine/core/fx_file_replace.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/split/CPDE_POSplitDlg.h"
#include "organizer/split/split_run.h"
#include "platform/win_window_types.h"

namespace {

// "Analyze %s (%d of %d)", "Arrange %s (%d of %d)", "Spliting %s (%d of %d)"
constexpr UINT kAnalyze = 6020;
constexpr UINT kArrange = 6023;
constexpr UINT kSplitting = 6564;
// "contains attachments. Attachments will not be copied into the newly
// created files."
constexpr UINT kAttachments = 5487;
// "is not found or could not be opened."
constexpr UINT kNotOpened = 6423;
// "has been split into\nfiles successfully."
constexpr UINT kSplitDone = 6573;
// "can't be split, because it is smaller than\nMB." (one file), "can't be
// split, because they are smaller than\nMB." (several)
constexpr UINT kTooSmall = 6589;
constexpr UINT kTooSmallSeveral = 6583;
// "%d of %d files have been split successfully.\n"
constexpr UINT kSummary = 6575;
constexpr UINT kCancelledText = 6448;
constexpr UINT kWriteFailedText = 6571;
constexpr UINT kFileExistsText = 6572;

int ProgressAt(int nCursor, int nTotal) {
  return nTotal > 0 ? std::min(static_cast<int>(static_cast<long long>(nCursor) * 98 / nTotal) + 2, 100) : 100;
}

}  // namespace

void CPDE_POSplitDlg::SplitByFileSize(double dLimit, const SplitOptionInfo& options) {
  const int nFiles = static_cast<int>(m_Files.size());
  if (nFiles == 0)
    return;
  const unsigned int nLimit = dLimit >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<unsigned int>(dLimit);
  int result = kDone;
  int nDone = 0;
  int nCounter = 1;
  CFX_WideString failurePath;
  std::vector<CFX_WideString> tooSmall, attachments, notOpened;
  {
    split::Progress progress(m_pApp);
    progress.SetRange(0, 100);
    const CFX_WideString analyze = Text(kAnalyze), arrange = Text(kArrange), splitting = Text(kSplitting);
    for (int i = 0; i < nFiles && result == kDone; ++i) {
      const FileInfo& file = *m_Files[i];
      const std::vector<CFX_WideString> which = {DisplayName(file.fileName), split::Number(i + 1),
                                                 split::Number(nFiles)};
      progress.SetText(split::Fill(analyze, which));
      progress.SetPos(2);
      Source source(this, file);
      CPDF_Document* pPDF = source.PDF();
      if (!pPDF) {
        notOpened.push_back(file.fileName);
        continue;
      }
      const int nPages = pPDF->GetPageCount();
      if (HasEmbeddedFiles(pPDF))
        attachments.push_back(file.fileName);
      // A document without a file on disk is measured as it would be
      // written.
      const double dSize = file.nSize > 0 ? static_cast<unsigned int>(file.nSize)
                                          : static_cast<double>(MeasureDocument(pPDF));
      if (dSize < dLimit || nPages < 1) {
        tooSmall.push_back(file.fileName);
        continue;
      }
      CFX_WideString folder = options.bSameFolder ? file.folder : options.outputFolder;
      if (folder.IsEmpty())
        folder = m_FallbackFolder;
      // The work files of this file go with it, whatever happens.
      m_WorkParent = folder;
      struct WorkFiles {
        CPDE_POSplitDlg* pDlg;
        ~WorkFiles() {
          pDlg->EmptyFolder(pDlg->m_WorkFolder, 1);
          pDlg->m_WorkFolder = CFX_WideString();
          pDlg->m_Probes.clear();
        }
      } work{this};

      progress.SetText(split::Fill(arrange, which));
      progress.SetPos(2);
      CFX_ArrayTemplate<int> oversize;
      m_dSumPerByte = 1.0;
      result = WritePageProbeFiles(0, nPages, source.Doc(), progress.Get(), nLimit);
      if (result == kDone)
        result = MarkOversizePages(oversize, nLimit, progress.Get());
      if (result == kDone) {
        const CFX_WideString base = split::BaseName(file.fileName);
        const int nGuess = std::max(1, static_cast<int>(std::min(1e9, dLimit / dSize * nPages)));
        nCounter = 1;
        progress.SetText(split::Fill(splitting, which));
        progress.SetPos(2);
        // The runs between the pages over the limit, each of those pages a
        // part of its own.
        int nNext = 0;
        for (int j = 1; j < oversize.GetSize() && result == kDone; ++j) {
          result = WriteSizedParts(nNext, oversize[j], source.Doc(), options, progress.Get(), nGuess, base, folder,
                                   nLimit, nPages, &nCounter);
          if (result == kDone)
            result = CopyOversizePage(options, base, folder, &nCounter, j - 1);
          nNext = oversize[j] + 1;
        }
        if (result == kDone)
          result = WriteSizedParts(nNext, nPages, source.Doc(), options, progress.Get(), nGuess, base, folder, nLimit,
                                   nPages, &nCounter);
      }
      if (result != kDone) {
        failurePath = m_CurrentPart;
        break;
      }
      ++nDone;
    }
  }

  if (ShowSplitFailure(result, failurePath))
    return;
  if (nFiles == 1) {
    if (!notOpened.empty())
      ShowNames(notOpened, Text(kNotOpened), MB_ICONERROR);
    else if (nDone == 1)
      ShowSizeSplitDone(m_Files[0]->fileName, attachments, nCounter - 1);
    else
      ShowTooSmallFile(m_Files[0]->fileName);
    return;
  }
  ShowNames(notOpened, Text(kNotOpened), MB_ICONINFORMATION);
  ShowSizeSplitSummary(tooSmall, attachments, nDone, nFiles);
}

int CPDE_POSplitDlg::ChooseRun(IPDE_PEDocument* pDoc, int nCursor, int nRemaining, int nGuess, unsigned int nLimit,
                               IReader_UIProgress* pProgress, int* pCount, std::unique_ptr<CPDF_Document>* pPart) {
  // good: the longest run known to fit; bad: the shortest known not to.
  int good = 0;
  int bad = nRemaining + 1;
  std::unique_ptr<CPDF_Document> pGood, pSingle;
  // The pages' sizes alone, summed: a run's size is close to a line in
  // that sum (what its pages share is written once), so guesses are made
  // in it. Without the sums, in the page count.
  const bool bSums = static_cast<int>(m_PageSizeSums.size()) > nCursor + nRemaining;
  auto sum = [&](int n) { return bSums ? m_PageSizeSums[nCursor + n] - m_PageSizeSums[nCursor] : double(n); };
  // The longest run whose sum is at most x.
  auto runFor = [&](double x) {
    int lo = 0, hi = nRemaining;
    while (lo < hi) {
      const int mid = lo + (hi - lo + 1) / 2;
      if (sum(mid) <= x)
        lo = mid;
      else
        hi = mid - 1;
    }
    return lo;
  };
  // The last two runs measured: their sums and sizes.
  double x1 = 0, s1 = 0, x2 = 0, s2 = 0;
  auto measure = [&](int n) {
    std::unique_ptr<CPDF_Document> pCandidate = NewPartDocument(pDoc, nCursor, n);
    const size_t size = MeasureDocument(pCandidate.get());
    if (!size)
      return static_cast<int>(kWriteFailed);
    x1 = x2;
    s1 = s2;
    x2 = sum(n);
    s2 = static_cast<double>(size);
    if (size <= nLimit) {
      if (n > good) {
        good = n;
        pGood = std::move(pCandidate);
        m_dSumPerByte = x2 / s2;
      }
    } else if (n < bad) {
      bad = n;
      if (n == 1)
        pSingle = std::move(pCandidate);
    }
    if (pProgress) {
      pProgress->PumpMessages();
      if (pProgress->IsCancelled())
        return static_cast<int>(kCancelled);
    }
    return static_cast<int>(kDone);
  };
  // Where the size reaches the limit, from the line through the last two
  // runs measured (or through the origin and the last one).
  auto predict = [&]() {
    double x = x2 * nLimit / s2;
    if (x1 > 0 && x1 != x2 && s1 != s2)
      x = x2 + (nLimit - s2) * (x2 - x1) / (s2 - s1);
    return runFor(std::isfinite(x) ? x : 0.0);
  };
  // The first guess: as the part before went, else the caller's guess.
  int first = bSums && m_dSumPerByte > 0 ? runFor(m_dSumPerByte * nLimit) : nGuess;
  int result = measure(std::max(1, std::min(first, nRemaining)));
  // Every third step halves the range, so the search never takes more than
  // a few times the logarithm of the run.
  for (int step = 1; result == kDone && bad - good > 1; ++step) {
    const int lo = good + 1;
    const int hi = std::min(bad - 1, nRemaining);
    const int n = step % 3 == 0 && bad <= nRemaining ? good + (bad - good) / 2 : std::max(lo, std::min(hi, predict()));
    result = measure(n);
  }
  if (result != kDone)
    return result;
  // A single page over the limit stays a part of its own.
  *pCount = good > 0 ? good : 1;
  *pPart = good > 0 ? std::move(pGood) : std::move(pSingle);
  return kDone;
}

int CPDE_POSplitDlg::WriteSizedParts(int nFirst, int nEnd, IPDE_PEDocument* pDoc, const SplitOptionInfo& options,
                                     IReader_UIProgress* pProgress, int nGuess, const CFX_WideString& baseName,
                                     const CFX_WideString& folder, unsigned int nLimit, int nTotal, int* pCounter) {
  int nCursor = std::max(nFirst, 0);
  while (nCursor < nEnd) {
    const CFX_WideString path = BuildSplitFileName(options, folder, baseName, *pCounter, CFX_WideString(), 0);
    ++*pCounter;
    m_CurrentPart = path;
    if (options.bNoOverwrite && split::PathExists(path))
      return kFileExists;
    int nCount = 0;
    std::unique_ptr<CPDF_Document> pPart;
    int result = ChooseRun(pDoc, nCursor, nEnd - nCursor, nGuess, nLimit, pProgress, &nCount, &pPart);
    if (result == kDone)
      result = WritePart(pPart.get(), path, options);
    if (result != kDone)
      return result;
    nCursor += nCount;
    // The next part starts from the length of this one.
    nGuess = nCount;
    if (pProgress) {
      pProgress->PumpMessages();
      pProgress->SetPos(ProgressAt(nCursor, nTotal));
      if (pProgress->IsCancelled())
        return kCancelled;
    }
  }
  return kDone;
}

int CPDE_POSplitDlg::CopyOversizePage(const SplitOptionInfo& options, const CFX_WideString& baseName,
                                      const CFX_WideString& folder, int* pCounter, int nProbe) {
  const CFX_WideString path = BuildSplitFileName(options, folder, baseName, *pCounter, CFX_WideString(), 0);
  ++*pCounter;
  m_CurrentPart = path;
  if (nProbe < 0 || nProbe >= static_cast<int>(m_Probes.size()) || m_Probes[nProbe]->path.IsEmpty())
    return kWriteFailed;
  if (options.bNoOverwrite && split::PathExists(path))
    return kFileExists;
  // The work file, complete since its own write, moves into place (the work
  // folder is in the output folder) as every replacement of a file does:
  // an existing part keeps its mode, a new one gets a new file's.
  const CFX_WideString& work = m_Probes[nProbe]->path;
  if (FX_ReplaceFileWith(work.UTF8Encode().c_str(), path.UTF8Encode().c_str()) != FX_ReplaceResult::kDone)
    return kWriteFailed;
  m_WorkFiles.erase(std::remove(m_WorkFiles.begin(), m_WorkFiles.end(), work), m_WorkFiles.end());
  return kDone;
}

int CPDE_POSplitDlg::ShowSplitFailure(int nCode, const CFX_WideString& path) {
  switch (nCode) {
    case kCancelled:
      Show(Text(kCancelledText), MB_OK);
      return 1;
    case kFileExists:
      Show(split::Fill(u"\"%s\" %s", {path, Text(kFileExistsText)}), MB_ICONERROR);
      return 1;
    case kWriteFailed:
      Show(split::Fill(u"\"%s\" %s", {path, Text(kWriteFailedText)}), MB_ICONERROR);
      return 1;
    default:
      return 0;
  }
}

void CPDE_POSplitDlg::ShowSizeSplitDone(const CFX_WideString& fileName, const std::vector<CFX_WideString>& attachments,
                                        int nParts) {
  if (!attachments.empty())
    Show(split::Fill(u"\"%s\" %s", {fileName, Text(kAttachments)}), MB_ICONINFORMATION);
  const auto pieces = split::Pieces(Text(kSplitDone));
  Show(split::Fill(u"\"%s\" %s %d %s", {fileName, pieces.first, split::Number(nParts), pieces.second}),
       MB_ICONINFORMATION);
}

CFX_WideString CPDE_POSplitDlg::LimitText() const {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", m_Options.dMaxSizeMB);
  std::string number(text);
  while (!number.empty() && number.back() == '0')
    number.pop_back();
  if (!number.empty() && number.back() == '.')
    number.pop_back();
  CFX_WideString shown = CFX_WideString::FromUTF8(number);
  // As the user writes numbers: a decimal comma in French, German or
  // Spanish.
  if (m_pApp)
    m_pApp->ConvertDecimalSeparator(shown, 0);
  return shown;
}

void CPDE_POSplitDlg::ShowTooSmallFile(const CFX_WideString& fileName) {
  const auto pieces = split::Pieces(Text(kTooSmall));
  Show(split::Fill(u"\"%s\" %s %s %s", {fileName, pieces.first, LimitText(), pieces.second}), MB_OK);
}

void CPDE_POSplitDlg::ShowSizeSplitSummary(const std::vector<CFX_WideString>& tooSmall,
                                           const std::vector<CFX_WideString>& attachments, int nDone, int nFiles) {
  if (!tooSmall.empty()) {
    const auto pieces = split::Pieces(Text(tooSmall.size() > 1 ? kTooSmallSeveral : kTooSmall));
    Show(split::Fill(u"%s %s %s %s", {split::JoinQuoted(tooSmall), pieces.first, LimitText(), pieces.second}),
         MB_ICONINFORMATION);
  }
  ShowNames(attachments, Text(kAttachments), MB_ICONINFORMATION);
  Show(split::Fill(Text(kSummary), {split::Number(nDone), split::Number(nFiles)}), MB_ICONINFORMATION);
}
