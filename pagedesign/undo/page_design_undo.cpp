/*
 * Provides the page access and object handling that undo steps build on. Positions are indexes in
 * the page's object list, and objects travel as owned copies: one is cloned and removed on the way
 * out, then handed to the page on the way in. Callers finish by writing the page content from the
 * changed list.
 */
#include "pagedesign/undo/page_design_undo.h"

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/CReader_Annot.h"
#include "api/IReader_TextPage.h"
#include "engine/pdf/CPDF_ContentMark.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/format/page_element_storage.h"
#include "pagedesign/source/page_content_writer.h"

CPDF_Page* GetParsedUndoPage(IPDE_PEDocument* pDoc, int pageIndex) {
  IPDE_PEPage* pPage = pDoc ? pDoc->GetPage(pageIndex) : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pPDFPage) return nullptr;
  // The wrapper's own parse is tried first; the engine page parses its content directly only if
  // that left it unparsed.
  if (!pPDFPage->IsParsed()) pPage->ParsePage();
  if (!pPDFPage->IsParsed()) pPDFPage->ParseContent();
  return pPDFPage;
}

bool IsElementObject(const CPDF_PageObject* pObj) {
  // The type check must come first, as it makes the cast below valid.
  if (!pObj || pObj->GetType() != PDFPAGE_FORM) return false;
  const auto* pForm = static_cast<const CPDF_FormObject*>(pObj);
  return pForm->m_pForm && pForm->m_pForm->GetFormDict() && pForm->m_pForm->GetFormStream();
}

std::unique_ptr<CPDF_PageObject> CloneAsArtifact(const CPDF_PageObject* pObj) {
  if (!pObj) return nullptr;
  std::unique_ptr<CPDF_PageObject> pCopy(pObj->Clone());
  // The mark goes with the copy (a copy without it would lose its
  // pagination-artifact role when the content is written again).
  const CPDF_ContentMark& mark = pObj->m_ContentMark;
  for (int i = 0; i < mark.CountItems(); ++i) {
    const CPDF_ContentMarkItem& item = mark.GetItem(i);
    // Artifact marks without parameters are passed over; the first one with parameters ends the
    // search.
    if (item.GetName() != "Artifact" || !item.GetParam()) continue;
    // The clone may already carry the mark, and it must not be added twice.
    if (!pCopy->m_ContentMark.HasMark("Artifact")) pCopy->m_ContentMark.AddMark(item);
    break;
  }
  return pCopy;
}

void InsertObjectAtPosition(CPDF_Page* pPage, int position, std::unique_ptr<CPDF_PageObject> pObj) {
  if (!pPage || !pObj) return;
  // In a list of five, position 3 goes after index 2, position 9 finds nothing at index 8 and is
  // appended, and 0 or less goes to the head.
  FX_POSITION after = position > 0 ? pPage->GetObjectPosByIndex(position - 1) : nullptr;
  if (after) pPage->InsertObject(after, pObj.release());
  else if (position > 0) pPage->AppendObject(pObj.release());  // past the end: last
  else pPage->InsertObjectAtHead(pObj.release());
}

std::unique_ptr<CPDF_PageObject> TakeElementObjectAt(CPDF_Page* pPage, int position) {
  FX_POSITION pos = pPage && position >= 0 ? pPage->GetObjectPosByIndex(position) : nullptr;
  CPDF_PageObject* pObj = pos ? pPage->GetObjectAt(pos) : nullptr;
  if (!IsElementObject(pObj)) return nullptr;
  // The copy is made before the removal, while the object is still on the page.
  std::unique_ptr<CPDF_PageObject> pSaved = CloneAsArtifact(pObj);
  RemoveFormObject(pos, pPage);
  return pSaved;
}

void ReparseTextPage(IPDE_PEDocument* pDoc, int pageIndex) {
  if (IReader_TextPage* pText = pDoc ? pDoc->GetTextPage(pageIndex) : nullptr) pText->ParseTextPage();
}

void RewritePageContent(CPDF_Page* pPage) { WritePageDesignContent(pPage); }

IPDE_PEPage* GetUndoPageWrapper(IPDE_PEDocument* pDoc, int pageIndex) {
  IPDE_PEPage* pPage = pDoc && pageIndex >= 0 ? pDoc->GetPage(pageIndex) : nullptr;
  // The page's annotation objects come with its engine page.
  if (pPage) pPage->GetPDFPage();
  return pPage;
}

bool DeleteAnnotByDict(IPDE_PEPage* pPage, const CPDF_Dictionary* pDict) {
  CReader_Annot* pAnnot = pPage && pDict ? pPage->GetAnnotByDict(pDict) : nullptr;
  return pAnnot && pPage->DeleteAnnot(pAnnot);
}
