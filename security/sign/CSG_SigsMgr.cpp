#include "security/sign/CSG_SigsMgr.h"

#include "api/IPDE_PEDocument.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Reference.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/signature_verify.h"

CSG_SigsMgr::~CSG_SigsMgr() { DeleteAll(); }

void CSG_SigsMgr::DeleteAll() {
  FX_POSITION pos = GetStartPosition();
  while (pos) {
    CPDF_Document* doc = nullptr;
    CSG_Signatures* list = nullptr;
    GetNextAssoc(pos, doc, list);
    delete list;
  }
  RemoveAll();
}

CSG_Signatures* CSG_SigsMgr::FindByPDFDocument(CPDF_Document* pDoc) const {
  CSG_Signatures* list = nullptr;
  return pDoc && Lookup(pDoc, list) ? list : nullptr;
}

CSG_Signatures* CSG_SigsMgr::Find(IPDE_PEDocument* pDoc) const {
  return pDoc ? FindByPDFDocument(pDoc->GetPDFDocument()) : nullptr;
}

void CSG_SigsMgr::Set(IPDE_PEDocument* pDoc, CSG_Signatures* pList) {
  CPDF_Document* doc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  if (!doc) {
    delete pList;
    return;
  }
  CSG_Signatures* old = FindByPDFDocument(doc);
  if (old == pList) return;
  SetAt(doc, pList);
  delete old;
}

void CSG_SigsMgr::Remove(IPDE_PEDocument* pDoc) {
  if (CPDF_Document* doc = pDoc ? pDoc->GetPDFDocument() : nullptr) RemoveKey(doc);
}

void MarkLevel2Certification(IPDE_PEDocument* pDoc) {
  CPDF_Document* doc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* root = doc ? doc->GetRoot() : nullptr;
  CPDF_Dictionary* form = root ? root->GetDict("AcroForm") : nullptr;
  const CPDF_Array* fields = form ? form->GetArray("Fields") : nullptr;
  if (!fields || fields->GetCount() == 0) return;
  int level2 = 0;
  // Every field is read; those this walk loaded go again, so a long form
  // does not stay in memory for it. Under the document's lock, an object
  // not loaded before is held by nobody else.
  std::lock_guard<CPDF_DocumentMutex> lock(doc->GetMutex());
  for (DWORD i = 0; i < fields->GetCount() && !level2; ++i) {
    const CPDF_Object* element = fields->GetElement(i);
    const DWORD objnum = element && element->IsReference() ? element->AsReference()->GetRefObjNum() : 0;
    CPDF_Document::TransientRead read(doc, objnum);
    CPDF_Dictionary* field = fields->GetDict(i);
    CPDF_Dictionary* value = field && field->GetString("FT") == "Sig" ? field->GetDict("V") : nullptr;
    if (value && GetMDPPermission(*value) == 2) level2 = 1;
    if (value) read.Keep();
  }
  pDoc->SetKeepPages(level2);
}

int TrimSignaturePadding(const BYTE* src, DWORD length, BYTE* buffer, DWORD* pSize) {
  if (!pSize) return 1;
  // Never more than the buffer holds: the size given back is what was
  // copied, so a caller reading that many bytes stays inside the buffer.
  const DWORD copied = src && buffer ? (length < *pSize ? length : *pSize) : 0;
  DWORD zeros = 0;  // the zero bytes at the end of what was copied
  for (DWORD i = 0; i < copied; ++i) {
    buffer[i] = src[i];
    zeros = src[i] == 0 ? zeros + 1 : 0;
  }
  *pSize = zeros ? copied - zeros + 1 : copied;
  return 1;
}
