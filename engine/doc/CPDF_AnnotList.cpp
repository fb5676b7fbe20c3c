#include "engine/doc/CPDF_AnnotList.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Reference.h"

CPDF_AnnotList::CPDF_AnnotList(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict)
    : m_pDocument(pDoc), m_pPageDict(pPageDict) {
  Reload();
}

void CPDF_AnnotList::Reload() {
  m_Annots.clear();
  CPDF_Array* pAnnots = m_pPageDict ? m_pPageDict->GetArray("Annots") : nullptr;
  if (!pAnnots)
    return;
  std::set<CPDF_Dictionary*> seen;
  for (DWORD i = 0; i < pAnnots->GetCount(); ++i) {
    CPDF_Dictionary* pAnnot = pAnnots->GetDict(i);
    if (pAnnot && pAnnot != m_pPageDict && seen.insert(pAnnot).second)
      m_Annots.push_back(pAnnot);
  }
}

CPDF_Dictionary* CPDF_AnnotList::GetAt(int index) const {
  return index >= 0 && index < Count() ? m_Annots[index] : nullptr;
}

int CPDF_AnnotList::GetIndex(const CPDF_Dictionary* pAnnot) const {
  auto it = std::find(m_Annots.begin(), m_Annots.end(), pAnnot);
  return it == m_Annots.end() ? -1 : static_cast<int>(it - m_Annots.begin());
}

namespace {

// Position in Annots of the entry for pAnnot; the array's length when absent.
DWORD ArrayPosition(const CPDF_Array* pAnnots, const CPDF_Dictionary* pAnnot) {
  for (DWORD i = 0; i < pAnnots->GetCount(); ++i) {
    if (pAnnots->GetDict(i) == pAnnot)
      return i;
  }
  return pAnnots->GetCount();
}

}  // namespace

int CPDF_AnnotList::Insert(CPDF_Dictionary* pAnnot, int index) {
  if (!m_pPageDict || !m_pDocument || !pAnnot || GetIndex(pAnnot) >= 0)
    return -1;
  if (!pAnnot->GetObjNum())
    m_pDocument->AddIndirectObject(pAnnot);
  CPDF_Array* pAnnots = m_pPageDict->GetArray("Annots");
  if (!pAnnots) {
    pAnnots = new CPDF_Array;
    m_pPageDict->SetAt("Annots", pAnnots);
  }
  if (m_pPageDict->GetObjNum())
    pAnnot->SetAtReference("P", m_pDocument, m_pPageDict->GetObjNum());
  if (index < 0 || index > Count())
    index = Count();
  // The array may hold entries the list leaves out: insert before the
  // array entry of the annotation that follows.
  DWORD at = index < Count() ? ArrayPosition(pAnnots, m_Annots[index]) : pAnnots->GetCount();
  pAnnots->InsertAt(at, new CPDF_Reference(m_pDocument, pAnnot->GetObjNum()));
  m_Annots.insert(m_Annots.begin() + index, pAnnot);
  return index;
}

BOOL CPDF_AnnotList::RemoveAt(int index) {
  if (index < 0 || index >= Count())
    return FALSE;
  CPDF_Dictionary* pAnnot = m_Annots[index];
  m_Annots.erase(m_Annots.begin() + index);
  if (CPDF_Array* pAnnots = m_pPageDict->GetArray("Annots")) {
    for (DWORD i = pAnnots->GetCount(); i-- > 0;) {
      if (pAnnots->GetDict(i) == pAnnot)
        pAnnots->RemoveAt(i);
    }
  }
  return TRUE;
}

BOOL CPDF_AnnotList::Remove(const CPDF_Dictionary* pAnnot) {
  return RemoveAt(GetIndex(pAnnot));
}

BOOL CPDF_AnnotList::MoveTo(const CPDF_Dictionary* pAnnot, int newIndex) {
  int index = GetIndex(pAnnot);
  CPDF_Array* pAnnots = m_pPageDict ? m_pPageDict->GetArray("Annots") : nullptr;
  // Only an indirect annotation can be taken out of Annots and put back.
  if (index < 0 || newIndex < 0 || newIndex >= Count() || !pAnnots || !pAnnot->GetObjNum())
    return FALSE;
  if (index == newIndex)
    return TRUE;
  CPDF_Dictionary* pDict = m_Annots[index];
  DWORD from = ArrayPosition(pAnnots, pDict);
  if (from < pAnnots->GetCount())
    pAnnots->RemoveAt(from);
  m_Annots.erase(m_Annots.begin() + index);
  DWORD at = newIndex < Count() ? ArrayPosition(pAnnots, m_Annots[newIndex]) : pAnnots->GetCount();
  pAnnots->InsertAt(at, new CPDF_Reference(m_pDocument, pDict->GetObjNum()));
  m_Annots.insert(m_Annots.begin() + newIndex, pDict);
  return TRUE;
}

CFX_Matrix CPDF_AnnotList::GetDisplayMatrix(const CPDF_Dictionary* pAnnot, const CFX_Matrix& mtUser2Device) {
  if (!pAnnot)
    return mtUser2Device;
  int flags = pAnnot->GetInteger("F");
  bool bNoZoom = flags & PDFANNOT_FLAG_NOZOOM;
  bool bNoRotate = flags & PDFANNOT_FLAG_NOROTATE;
  if (!bNoZoom && !bNoRotate)
    return mtUser2Device;
  CFX_FloatRect rect = pAnnot->GetRect("Rect");
  const CFX_Matrix& m = mtUser2Device;
  float sx = std::sqrt(m.a * m.a + m.b * m.b);
  float sy = std::sqrt(m.c * m.c + m.d * m.d);
  if (sx == 0 || sy == 0)
    return mtUser2Device;
  float a = m.a, b = m.b, c = m.c, d = m.d;
  if (bNoRotate) {
    // Upright: keep the scale and the mirroring of the device, drop the turn.
    float det = m.a * m.d - m.b * m.c;
    a = sx;
    b = 0;
    c = 0;
    d = det < 0 ? -sy : sy;
  }
  if (bNoZoom) {
    float ux = std::sqrt(a * a + b * b);
    float uy = std::sqrt(c * c + d * d);
    a /= ux;
    b /= ux;
    c /= uy;
    d /= uy;
  }
  float px = rect.left;
  float py = rect.top;
  m.TransformPoint(px, py);
  float e = px - (a * rect.left + c * rect.top);
  float f = py - (b * rect.left + d * rect.top);
  return CFX_Matrix(a, b, c, d, e, f);
}
