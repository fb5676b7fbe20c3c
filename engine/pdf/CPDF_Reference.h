#pragma once

#include "engine/pdf/CPDF_Object.h"

// A reference "n 0 R" to an indirect object of a document.
class CPDF_Reference : public CPDF_Object {
 public:
  CPDF_Reference(CPDF_Document* pDoc, DWORD objnum)
      : CPDF_Object(PDFOBJ_REFERENCE), m_pDoc(pDoc), m_RefObjNum(objnum) {}

  DWORD GetRefObjNum() const { return m_RefObjNum; }
  CPDF_Document* GetObjList() const { return m_pDoc; }
  CPDF_Document* GetReferencedDocument() const { return m_pDoc; }
  void SetRef(CPDF_Document* pDoc, DWORD objnum) {
    m_pDoc = pDoc;
    m_RefObjNum = objnum;
    NoteEdit();
  }
  // The referenced object (not following further references); null when missing.
  CPDF_Object* GetTarget() const;

 private:
  CPDF_Document* m_pDoc;
  DWORD m_RefObjNum;
};
