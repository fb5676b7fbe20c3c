/*
 * Reads explicit destination arrays, turns named destinations into explicit ones, and builds new
 * arrays. The accessors go through GetArray, which follows a reference and gives null for a name,
 * so zoom and parameters of a named destination need Resolve first. GetPageIndex does that step
 * itself.
 */
#include "engine/doc/CPDF_Dest.h"

#include "engine/doc/CPDF_NameTree.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Reference.h"

namespace {

// Indexed by PDFZOOM, so the order must match the enum. Slot 0 stands for the unknown mode, and
// neither lookup uses it.
const char* const kZoomNames[] = {"", "XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};

}  // namespace

CPDF_Array* CPDF_Dest::GetArray() const {
  CPDF_Object* pObj = m_pObj ? m_pObj->GetDirect() : nullptr;
  return pObj ? pObj->AsArray() : nullptr;
}

BOOL CPDF_Dest::IsNamed() const {
  CPDF_Object* pObj = m_pObj ? m_pObj->GetDirect() : nullptr;
  return pObj && (pObj->IsName() || pObj->IsString());
}

CFX_ByteString CPDF_Dest::GetRemoteName() const {
  return IsNamed() ? m_pObj->GetDirect()->GetString() : CFX_ByteString();
}

CPDF_Dest CPDF_Dest::Resolve(CPDF_Document* pDoc) const {
  if (!IsNamed())
    return *this;
  return CPDF_Dest(CPDF_NameTree::LookupNamedDest(pDoc, GetRemoteName()));
}

// A name that does not resolve to an array gives -1, while an explicit destination that is not an
// array gives 0, the first page.
int CPDF_Dest::GetPageIndex(CPDF_Document* pDoc) const {
  if (!m_pObj)
    return 0;
  CPDF_Array* pArray = Resolve(pDoc).GetArray();
  if (!pArray)
    return IsNamed() ? -1 : 0;
  // GetElement keeps the reference itself, whose object number is needed below to find the page.
  CPDF_Object* pPage = pArray->GetElement(0);
  if (!pPage)
    return 0;
  if (pPage->IsNumber())
    return pPage->GetInteger();
  if (pPage->IsReference())
    return pDoc ? pDoc->GetPageIndex(pPage->AsReference()->GetRefObjNum()) : -1;
  if (pPage->IsDictionary())
    return pDoc ? pDoc->GetPageIndex(pPage->AsDictionary()) : -1;
  return -1;
}

// Names are not resolved here, so a named destination gives 0.
DWORD CPDF_Dest::GetPageObjNum() const {
  CPDF_Array* pArray = GetArray();
  CPDF_Object* pPage = pArray ? pArray->GetElement(0) : nullptr;
  if (!pPage)
    return 0;
  if (pPage->IsReference())
    return pPage->AsReference()->GetRefObjNum();
  return pPage->GetObjNum();
}

int CPDF_Dest::GetZoomModeFromName(const CFX_ByteString& name) {
  for (int i = 1; i <= PDFZOOM_FITBVERT; ++i) {
    if (name == kZoomNames[i])
      return i;
  }
  return PDFZOOM_UNKNOWN;
}

CFX_ByteString CPDF_Dest::GetZoomModeName(int zoomMode) {
  if (zoomMode < PDFZOOM_XYZ || zoomMode > PDFZOOM_FITBVERT)
    return CFX_ByteString();
  return kZoomNames[zoomMode];
}

int CPDF_Dest::GetZoomMode() const {
  CPDF_Array* pArray = GetArray();
  CPDF_Object* pFit = pArray ? pArray->GetElementValue(1) : nullptr;
  if (!pFit || !pFit->IsName())
    return PDFZOOM_UNKNOWN;
  return GetZoomModeFromName(pFit->GetString());
}

// For [page /XYZ 0 792 null] the count is 5 - 2 = 3. The test for more than 2 comes first because
// the element count is unsigned.
int CPDF_Dest::GetParamCount() const {
  CPDF_Array* pArray = GetArray();
  return pArray && pArray->GetCount() > 2 ? static_cast<int>(pArray->GetCount()) - 2 : 0;
}

float CPDF_Dest::GetParam(int index) const {
  CPDF_Array* pArray = GetArray();
  if (!pArray || index < 0 || index >= GetParamCount())
    return 0;
  return pArray->GetNumber(static_cast<DWORD>(index) + 2);
}

// A parameter outside the array counts as null, so a short array reads as "keep the current
// value". GetParam gives 0 in that case, so only this method tells a missing value from a real 0.
BOOL CPDF_Dest::IsParamNull(int index) const {
  CPDF_Array* pArray = GetArray();
  if (!pArray || index < 0 || index >= GetParamCount())
    return TRUE;
  CPDF_Object* pParam = pArray->GetElementValue(static_cast<DWORD>(index) + 2);
  return !pParam || pParam->IsNull();
}

// The caller owns the returned array. A remote page index is written unchecked, since the page
// belongs to another document.
CPDF_Array* CPDF_Dest::CreateDestArray(CPDF_Document* pDoc, int pageIndex, int zoomMode,
                                       const std::vector<float>& params, BOOL bRemote) {
  auto* pArray = new CPDF_Array;
  if (bRemote) {
    pArray->AddInteger(pageIndex);
  } else {
    CPDF_Dictionary* pPage = pDoc && pageIndex >= 0 ? pDoc->GetPage(pageIndex) : nullptr;
    // A page without an object number cannot be referred to, so the unfinished array is released
    // and nothing is built.
    if (!pPage || !pPage->GetObjNum()) {
      pArray->Release();
      return nullptr;
    }
    pArray->AddReference(pDoc, pPage->GetObjNum());
  }
  CFX_ByteString fit = GetZoomModeName(zoomMode);
  // An unknown zoom mode falls back to Fit.
  pArray->AddName(fit.IsEmpty() ? CFX_ByteString("Fit") : fit);
  for (float value : params)
    pArray->AddNumber(value);
  return pArray;
}
