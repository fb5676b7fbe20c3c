/*
 * Reuses the header/footer code for Bates numbers by retagging its results. The inherited method
 * builds and places a position object, and if its text holds a Bates macro, the object is then
 * marked "BatesN", the word OwnWord() gives for recognising it later. The remaining helpers carry
 * a number sequence over from another element and format the recorded range.
 */
#include "pagedesign/elements/CPDE_PDBatesNumberingElement.h"

#include "engine/pdf/CPDF_ContentMark.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/source/page_content_writer.h"

int CPDE_PDBatesNumberingElement::AddPositionPageObject(const CFX_WideString& text, int position, CPDF_Page* pPage,
                                                        int pageIndex, CPDF_FormObject** ppObj,
                                                        std::unique_ptr<CPDF_FormObject>& slot) {
  CPDF_FormObject* pObj = nullptr;
  if (!CPDE_PDHeaderFooterElement::AddPositionPageObject(text, position, pPage, pageIndex, &pObj, slot)) return 0;
  if (ppObj) *ppObj = pObj;
  if (!HasBatesMacro(text) || !pObj) return 1;  // an ordinary header or footer
  // The form's private data and the artifact mark on the page both started out as a header's, so
  // both are changed and agree.
  CPDF_Dictionary* pCompound = pObj->m_pForm->GetFormDict()->GetDict("PieceInfo")->GetDict("ADBE_CompoundType");
  if (pCompound) pCompound->SetAtName("Private", "BatesN");
  const CPDF_ContentMark& mark = pObj->m_ContentMark;
  for (int i = 0; i < mark.CountItems(); ++i) {
    const CPDF_ContentMarkItem& item = mark.GetItem(i);
    if (item.GetName() == "Artifact" && item.GetParam()) item.GetParam()->SetAtName("Subtype", "BatesN");
  }
  WritePageDesignContent(pPage);
  return 1;
}

int CPDE_PDBatesNumberingElement::CopyBatesSettingsFrom(CPDE_PDArtElement* pOther) {
  auto* pBates = dynamic_cast<CPDE_PDBatesNumberingElement*>(pOther);
  // A null pointer and an element of another kind both end here, with this element's settings
  // untouched.
  if (!pBates || pBates->GetKind() != 4) return 0;
  m_Settings.CopyBatesState(pBates->m_Settings);
  return 1;
}

CFX_WideString CPDE_PDBatesNumberingElement::BatesRangeText(const CFX_WideString& separator) const {
  const int64_t first = m_Settings.GetBatesFirstNumber(), last = m_Settings.GetBatesLastNumber();
  if (first < 0 || last < 0) return CFX_WideString();
  const int digits = m_Settings.GetKeptBatesNumber().digits;
  return FormatPaddedNumber(first, digits) + separator + FormatPaddedNumber(last, digits);
}

uint64_t CPDE_PDBatesNumberingElement::MaxForDigits(int n) {
  if (n <= 1) return 9;
  uint64_t max = 9;
  // Each round appends a nine: n = 3 runs twice and gives 9, 99, 999. Twenty nines would not fit
  // in 64 bits, hence the cap from n = 20.
  for (int i = 1; i < n && i < 19; ++i) max = max * 10 + 9;
  return n >= 20 ? UINT64_MAX : max;
}

BOOL CPDE_PDBatesNumberingElement::HasBatesMacro(const CFX_WideString& text) {
  for (int s = text.Find(u"<<"); s >= 0; s = text.Find(u"<<", s + 2)) {
    const int e = text.Find(u">>", s + 2);
    if (e < 0) break;
    _tagPDE_PD_BATESNUMBER record;
    if (PageDesignFormats::ParseBatesMacro(text.Mid(s + 2, e - s - 2), &record)) return TRUE;
  }
  return FALSE;
}
