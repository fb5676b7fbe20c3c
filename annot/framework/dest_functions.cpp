#include "annot/framework/dest_functions.h"

#include "api/IPDE_PEDocument.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

bool GetDestPageIndex(IPDE_PEDocument* pDoc, CPDF_Array* pDest, int& nPage) {
  CPDF_Object* pFirst = pDest && pDest->GetCount() > 0 ? pDest->GetElementValue(0) : nullptr;
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  if (!pFirst || !pPDFDoc)
    return false;
  if (pFirst->IsNumber()) {
    // A page number from the file that names no page of the document gives
    // no page (-1) rather than an index callers would go to unchecked.
    const int index = pFirst->GetInteger();
    nPage = index >= 0 && index < pPDFDoc->GetPageCount() ? index : -1;
    return true;
  }
  CPDF_Dictionary* pPage = pFirst->GetDict();
  nPage = pPage ? pPDFDoc->GetPageIndex(pPage) : -1;
  return true;
}

void GetDestFitType(CPDF_Array* pDest, int& nFitType) {
  static const char* const kNames[] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};
  if (!pDest || pDest->GetCount() < 2)
    return;
  const CFX_ByteString name = pDest->GetString(1);
  for (int i = 0; i < 8; ++i) {
    if (name == kNames[i]) {
      nFitType = i + 1;
      return;
    }
  }
}
