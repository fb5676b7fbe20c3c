#include "annot/drawing/drawing_ink_list.h"

#include <algorithm>
#include <vector>

#include "api/CReader_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"

namespace {

// An entry names the comment by its document, page and dictionary; the
// object is looked up on the page each time, so a page that rebuilt its
// annotation objects never leaves the list pointing at freed ones.
struct Entry {
  IPDE_PEDocument* pDoc;
  IPDE_PEPage* pPage;
  const CPDF_Dictionary* pDict;
};

std::vector<Entry>& List() {
  static std::vector<Entry> list;
  return list;
}

const CPDF_Dictionary* DictOf(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  return pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
}

}  // namespace

void DrawingTool_AddCurrentInk(CReader_Annot* pAnnot) {
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  const CPDF_Dictionary* pDict = DictOf(pAnnot);
  if (pPage && pDict) List().push_back(Entry{pPage->GetDocument(), pPage, pDict});
}

void DrawingTool_RemoveCurrentInk(CReader_Annot* pAnnot) {
  const CPDF_Dictionary* pDict = DictOf(pAnnot);
  auto& list = List();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [pDict](const Entry& e) { return pDict && e.pDict == pDict; }),
             list.end());
}

void DrawingTool_RemoveCurrentInkOfDocument(IPDE_PEDocument* pDoc) {
  auto& list = List();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [pDoc](const Entry& e) { return e.pDoc == pDoc; }),
             list.end());
}

void DrawingTool_ClearCurrentInk() {
  List().clear();
}

int DrawingTool_CountCurrentInk() {
  return static_cast<int>(List().size());
}

CReader_Annot* DrawingTool_GetCurrentInk(int nIndex) {
  if (nIndex < 0 || nIndex >= DrawingTool_CountCurrentInk()) return nullptr;
  const Entry& e = List()[static_cast<size_t>(nIndex)];
  // The page must still belong to the document.
  bool bKnown = false;
  for (int i = 0; e.pDoc && i < e.pDoc->GetPageCount() && !bKnown; ++i)
    bKnown = e.pDoc->GetPage(i) == e.pPage;
  return bKnown && e.pPage ? e.pPage->GetAnnotByDict(e.pDict) : nullptr;
}
