#pragma once

// The pages of a bare engine document that a page element works on outside
// an open document (the batch run): each page loaded and parsed on first
// request and kept, and its annotation list built once. The cache does not
// own the document.

#include <memory>
#include <vector>

class CPDF_AnnotDisplayList;
class CPDF_Document;
class CPDF_Page;

class CPDE_PDBatchPageCache {
 public:
  explicit CPDE_PDBatchPageCache(CPDF_Document* pDoc);
  ~CPDE_PDBatchPageCache();
  CPDE_PDBatchPageCache(const CPDE_PDBatchPageCache&) = delete;
  CPDE_PDBatchPageCache& operator=(const CPDE_PDBatchPageCache&) = delete;

  CPDF_Document* GetDocument() const { return m_pDoc; }
  int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
  // The page with its content parsed; null outside the document or when its
  // dictionary cannot be loaded.
  CPDF_Page* GetPage(int index);
  CPDF_AnnotDisplayList* GetAnnotList(int index);

 private:
  CPDF_Document* m_pDoc;
  std::vector<std::unique_ptr<CPDF_Page>> m_Pages;
  std::vector<std::unique_ptr<CPDF_AnnotDisplayList>> m_AnnotLists;
};
