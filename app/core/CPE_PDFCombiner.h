#pragma once

// The combiner over the page organizer's page import: every page of each
// appended file is copied (with its resources, once per file) behind the
// pages before, and each file's bookmarks go under a bookmark of its own.

#include <memory>
#include <vector>

#include "api/PDFCombiner.h"

class CPDF_Dictionary;

class CPE_PDFCombiner : public PDFCombiner {
 public:
  CPE_PDFCombiner();
  ~CPE_PDFCombiner() override;

  int AppendFile(const CFX_WideString& path, const CFX_ByteString& password,
                 const CFX_WideString& displayName) override;
  int Finish(const CFX_WideString& outputPath, const std::vector<CFX_WideString>& names,
             const CombineDocInfo& info, int nReserved1, int nReserved2) override;
  CPDF_Document* TakeDocument() override;
  const std::vector<CFX_WideString>& GetLeftOut() const override { return m_LeftOut; }
  void Reset() override;

 private:
  // Makes a file's bookmark go to its first page (index nPage).
  void SetGoToFirstPage(CPDF_Dictionary* pItem, int nPage);

  struct Appended {
    CFX_WideString path;
    int nFirstPage = 0;
  };
  std::unique_ptr<CPDF_Document> m_pDoc;
  std::vector<Appended> m_Appended;
  std::vector<CFX_WideString> m_LeftOut;
};
