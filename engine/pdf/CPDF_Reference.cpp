/*
 * Resolves a reference through its document; object number 0 gives null.
 */
#include "engine/pdf/CPDF_Reference.h"

#include "engine/pdf/CPDF_Document.h"

CPDF_Object* CPDF_Reference::GetTarget() const {
  if (!m_pDoc || m_RefObjNum == 0) return nullptr;
  return m_pDoc->GetIndirectObject(m_RefObjNum);
}
