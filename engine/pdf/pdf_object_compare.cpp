/*
 * Sorts the first object by shape and holds the second to the same reading, copying array numbers
 * into stack buffers so that only they get the tolerance.
 */
#include "engine/pdf/pdf_object_compare.h"

#include <cmath>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"

namespace {

// `values` needs room for `count` floats and may be partly filled on failure.
bool AllNumbers(const CPDF_Array* a, DWORD count, float* values) {
  if (!a || a->GetCount() != count) return false;
  for (DWORD i = 0; i < count; ++i) {
    CPDF_Object* v = a->GetElementValue(i);
    if (!v || !v->IsNumber()) return false;
    values[i] = v->GetNumber();
  }
  return true;
}

// Strict compares: an empty or flipped box such as [0 0 0 0] is no rectangle and must match
// exactly.
bool ReadsAsRect(const CPDF_Array* a, float* v) { return AllNumbers(a, 4, v) && v[0] < v[2] && v[1] < v[3]; }

bool ReadsAsMatrix(const CPDF_Array* a, float* v) {
  if (!AllNumbers(a, 6, v)) return false;
  return !(v[0] == 1 && v[1] == 0 && v[2] == 0 && v[3] == 1 && v[4] == 0 && v[5] == 0);
}

bool Close(const float* a, const float* b, int n) {
  // A difference equal to the tolerance passes: 10 against 10.00005 is close, 10 against 10.001 is
  // not.
  for (int i = 0; i < n; ++i)
    if (std::fabs(a[i] - b[i]) > PDF_COMPARE_TOLERANCE) return false;
  return true;
}

}  // namespace

BOOL PDF_IsEquivalentObject(const CPDF_Object* pSigned, const CPDF_Object* pCurrent) {
  // Two nulls are equivalent, one alone is not.
  if (!pSigned || !pCurrent) return pSigned == pCurrent;
  if (pSigned->IsArray()) {
    if (!pCurrent->IsArray()) return FALSE;
    float s[6], c[6];
    if (ReadsAsRect(pSigned->AsArray(), s)) return ReadsAsRect(pCurrent->AsArray(), c) && Close(s, c, 4);
    if (ReadsAsMatrix(pSigned->AsArray(), s)) return ReadsAsMatrix(pCurrent->AsArray(), c) && Close(s, c, 6);
    return pSigned->IsIdentical(pCurrent);
  }
  if (pSigned->IsStream()) {
    if (!pCurrent->IsStream()) return FALSE;
    if (!pSigned->GetDict()->IsIdentical(pCurrent->GetDict())) return FALSE;
    CPDF_StreamAcc a, b;
    // Data that fails to load counts as a difference, even when both sides fail.
    if (!a.LoadAllData(pSigned->AsStream(), FALSE, 0, TRUE) || !b.LoadAllData(pCurrent->AsStream(), FALSE, 0, TRUE))
      return FALSE;
    return a.GetDataVector() == b.GetDataVector();
  }
  return pSigned->IsIdentical(pCurrent);
}
