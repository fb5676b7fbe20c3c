#pragma once

// Bates numbers: a header/footer whose position objects with a Bates-number
// macro are marked "BatesN", so that Bates numbers and ordinary headers and
// footers live on the same pages and are updated and removed apart. The
// batch run carries one number sequence from file to file with it.

#include <cstdint>

#include "pagedesign/elements/CPDE_PDHeaderFooterElement.h"

class CPDE_PDBatesNumberingElement : public CPDE_PDHeaderFooterElement {
 public:
  using CPDE_PDHeaderFooterElement::CPDE_PDHeaderFooterElement;

  // A Bates element never takes an annotation as its own.
  BOOL IsOwnAnnot(CReader_Annot* pAnnot) override { (void)pAnnot; return FALSE; }
  int GetKind() const override { return 4; }
  // Its own page objects only; annotations stay.
  int RemoveFromPage(IPDE_PEPage* pPage) override { return CPDE_PDArtElement::RemoveFromPage(pPage); }
  int AddPositionPageObject(const CFX_WideString& text, int position, CPDF_Page* pPage, int pageIndex,
                            CPDF_FormObject** ppObj, std::unique_ptr<CPDF_FormObject>& slot) override;

  // The other element's Bates state (it must be a Bates element): its
  // sequence goes on here. 1 when copied.
  int CopyBatesSettingsFrom(CPDE_PDArtElement* pOther);
  // The first and the last number recorded, padded to the digit count and
  // joined by the separator; empty before any number was recorded.
  CFX_WideString BatesRangeText(const CFX_WideString& separator) const;
  // The largest number of n digits (9 for n <= 1).
  static uint64_t MaxForDigits(int n);
  // A Bates-number macro between "<<" and ">>".
  static BOOL HasBatesMacro(const CFX_WideString& text);

 protected:
  const char* OwnWord() const override { return "BatesN"; }
};
