#include "annot/drawing/drawing_ink_list.h"

#include <algorithm>
#include <vector>

#include "api/CReader_Annot.h"
#include "api/IPDE_PEPage.h"

namespace {

std::vector<CReader_Annot*>& List() {
  static std::vector<CReader_Annot*> list;
  return list;
}

}  // namespace

void DrawingTool_AddCurrentInk(CReader_Annot* pAnnot) {
  if (pAnnot) List().push_back(pAnnot);
}

void DrawingTool_RemoveCurrentInk(CReader_Annot* pAnnot) {
  auto& list = List();
  list.erase(std::remove(list.begin(), list.end(), pAnnot), list.end());
}

void DrawingTool_RemoveCurrentInkOfDocument(IPDE_PEDocument* pDoc) {
  auto& list = List();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [pDoc](CReader_Annot* p) {
                              IPDE_PEPage* pPage = p ? p->GetPage() : nullptr;
                              return !pPage || pPage->GetDocument() == pDoc;
                            }),
             list.end());
}

void DrawingTool_ClearCurrentInk() {
  List().clear();
}

int DrawingTool_CountCurrentInk() {
  return static_cast<int>(List().size());
}

CReader_Annot* DrawingTool_GetCurrentInk(int nIndex) {
  return nIndex >= 0 && nIndex < DrawingTool_CountCurrentInk() ? List()[static_cast<size_t>(nIndex)]
                                                               : nullptr;
}
