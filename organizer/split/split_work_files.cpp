// The size split's measurements and work files: every page is measured
// alone by writing it to a counting stream; only a page over the limit is
// written, to a work file in a private folder the split makes in the
// output folder, and becomes a part of its own later. The split deletes
// only the files it wrote there.

#include <cstdio>
#include <unistd.h>

#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIProgress.h"
#include "engine/core/IFX_StreamWrite.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/split/CPDE_POSplitDlg.h"
#include "organizer/split/split_run.h"
#include "platform/paths/temp_files.h"

namespace {

// Counts what the writer hands it and keeps nothing.
class CountingStream : public IFX_StreamWrite {
 public:
  BOOL WriteBlock(const void* data, size_t size) override {
    (void)data;
    m_nBytes += size;
    return TRUE;
  }
  size_t m_nBytes = 0;
};

// Lets the progress window handle its messages; true when cancelled.
bool Pump(IReader_UIProgress* pProgress, int nPos) {
  if (!pProgress)
    return false;
  pProgress->PumpMessages();
  pProgress->SetPos(nPos);
  return pProgress->IsCancelled() != 0;
}

}  // namespace

size_t CPDE_POSplitDlg::MeasureDocument(CPDF_Document* pDoc) {
  if (!pDoc)
    return 0;
  CountingStream stream;
  CPDF_Creator creator(pDoc);
  return creator.Create(&stream) ? stream.m_nBytes : 0;
}

CFX_WideString CPDE_POSplitDlg::GetSplitTempFolder(const CFX_WideString& folder) {
  // Never a folder of the user's: a new one only the user can enter.
  const std::string made = platform::CreateTempDir(folder.UTF8Encode().c_str(), ".split-");
  return CFX_WideString::FromUTF8(made);
}

int CPDE_POSplitDlg::WritePageProbeFiles(int nFirst, int nEnd, IPDE_PEDocument* pDoc, IReader_UIProgress* pProgress,
                                         unsigned int nLimit) {
  m_Probes.clear();
  m_PageSizeSums.assign(static_cast<size_t>(std::max(nFirst, 0)) + 1, 0.0);
  unsigned int counter = static_cast<unsigned int>(std::max(nFirst, 0)) * 98;
  for (int p = std::max(nFirst, 0); p < nEnd; ++p) {
    std::unique_ptr<CPDF_Document> pPage = NewPartDocument(pDoc, p, 1);
    const size_t size = MeasureDocument(pPage.get());
    if (!size) {
      m_CurrentPart = m_WorkParent;
      return kWriteFailed;
    }
    m_PageSizeSums.push_back(m_PageSizeSums.back() + static_cast<double>(size));
    auto pProbe = std::make_unique<SplitPageProbe>();
    pProbe->nSize = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(size);
    pProbe->nPage = p;
    if (size > nLimit) {
      // The page alone is over the limit: it is kept as a work file.
      if (m_WorkFolder.IsEmpty())
        m_WorkFolder = GetSplitTempFolder(m_WorkParent);
      if (m_WorkFolder.IsEmpty()) {
        m_CurrentPart = m_WorkParent;
        return kWriteFailed;
      }
      pProbe->path = m_WorkFolder + u"/" + split::Number(p) + u".tmp";
      m_CurrentPart = pProbe->path;
      if (!CPDF_Creator(pPage.get()).Create(pProbe->path.UTF8Encode().c_str()))
        return kWriteFailed;
      m_WorkFiles.push_back(pProbe->path);
    }
    m_Probes.push_back(std::move(pProbe));
    counter += 98;
    if (Pump(pProgress, static_cast<int>(counter / static_cast<unsigned int>(nEnd) + 2)))
      return kCancelled;
  }
  return kDone;
}

int CPDE_POSplitDlg::MarkOversizePages(CFX_ArrayTemplate<int>& oversize, unsigned int nLimit,
                                       IReader_UIProgress* pProgress) {
  oversize.Add(0);
  const size_t total = m_Probes.size();
  unsigned int counter = 0;
  for (size_t i = 0; i < m_Probes.size();) {
    if (m_Probes[i]->nSize > nLimit) {
      oversize.Add(m_Probes[i]->nPage);
      ++i;
    } else {
      m_Probes.erase(m_Probes.begin() + static_cast<long>(i));
    }
    counter += 98;
    if (Pump(pProgress, static_cast<int>(counter / total + 2)))
      return kCancelled;
  }
  return kDone;
}

void CPDE_POSplitDlg::EmptyFolder(const CFX_WideString& folder, int bRemove) {
  for (const CFX_WideString& path : m_WorkFiles)
    std::remove(path.UTF8Encode().c_str());
  m_WorkFiles.clear();
  // Only an empty folder goes: what the split did not write stays.
  if (bRemove && !folder.IsEmpty())
    ::rmdir(folder.UTF8Encode().c_str());
}
