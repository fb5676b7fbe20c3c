/*
 * Turns a signature field into a clipboard record and a record back into a field. SerializeField
 * writes the annotation and one entry naming the source document and object number; CanPaste and
 * PasteField search these entries for the target document. If an entry leads to a dictionary that
 * still exists there, that very object is placed again, otherwise a new one is built from the
 * record. A new copy adds its own entry to the record, which is how later pastes of the same
 * record learn of it.
 */
#include "security/sign/CSG_Serializer.h"

#include <cstdio>
#include <random>

#include "api/CReader_InterForm.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/core/CXML_Element.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"

namespace {

constexpr char kInfos[] = "SigDocInfos";
constexpr char kInfo[] = "SigDocInfo";

// A random number drawn once per process.
unsigned long long ProcessId() {
  // The static is initialised on the first call and kept, so the ids made in one run agree. Two
  // draws are joined, the first in the upper 32 bits.
  static const unsigned long long id = [] {
    std::random_device device;
    return (static_cast<unsigned long long>(device()) << 32) ^ device();
  }();
  return id;
}

CFX_WideString FullPath(IPDE_PEDocument* pDoc) {
  CFX_WideString path;
  if (pDoc) pDoc->GetFilePath(path, 0, 0);
  return path;
}

// The record's "Annot" entry of that key is a name with the value.
bool NameEntryIs(CXML_Element* pRecord, const char* key, const char* value) {
  CXML_Element* entry = pRecord->GetElement("", key, 0);
  if (!entry) return false;
  int type = 0;
  return entry->GetAttrInteger("Type", type) && type == 4 && entry->GetAttrValue("Value") == CFX_WideString::FromUTF8(value);
}

bool IsSignatureWidgetDict(const CPDF_Dictionary* pDict) {
  return pDict && pDict->GetString("FT") == "Sig" && pDict->GetString("Subtype") == "Widget";
}

CPDF_InterForm* FormOf(IPDE_PEDocument* pDoc) {
  CReader_InterForm* handler = pDoc ? pDoc->GetFormHandler() : nullptr;
  return handler ? handler->GetInterForm() : nullptr;
}

}  // namespace

CSG_Serializer::CSG_Serializer(CSG_Module* pModule, CPDF_Document* pDoc) : CPDE_AnnotClipboard(pDoc), m_pModule(pModule) {}

// Only "Parent" is decided here; for other keys the base class has the say.
int CSG_Serializer::IsCopiedKey(const CFX_ByteString& key) {
  return key == "Parent" ? 0 : CPDE_AnnotClipboard::IsCopiedKey(key);
}

CFX_WideString CSG_Serializer::MakeDocId(IPDE_PEDocument* pDoc) {
  CPDF_Document* pdf = pDoc ? pDoc->GetPDFDocument() : nullptr;
  // Four values of at most 16 hex digits, "0x" and three letters "d" make 69 characters at most,
  // so the buffer cannot cut an id short.
  char text[128];
  std::snprintf(text, sizeof text, "0x%llxd%llxd%llxd%llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pDoc)),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pdf)),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pdf ? pdf->GetParser() : nullptr)),
                ProcessId());
  return CFX_WideString::FromUTF8(text);
}

CXML_Element* CSG_Serializer::MakeDocInfo(IPDE_PEDocument* pDoc, CPDF_Dictionary* pDict) {
  auto* info = new CXML_Element(kInfo);
  info->SetAttrValue("DocPath", FullPath(pDoc));
  info->SetAttrValue("DocID", MakeDocId(pDoc));
  // A missing dictionary is written as 0, which the readers of "SigNum" treat as no object.
  info->SetAttrValue("SigNum", static_cast<int>(pDict ? pDict->GetObjNum() : 0));
  return info;
}

// On success the caller takes over the new record. The "SigDocInfos" element becomes its child and
// goes with it.
CXML_Element* CSG_Serializer::SerializeField(CSG_SignatureF* pField) {
  CPDF_Dictionary* dict = pField ? pField->GetDict() : nullptr;
  if (!dict) return nullptr;
  auto* record = new CXML_Element;
  // Nothing else holds the record yet, so a failed write has to delete it here.
  if (!WriteAnnot(dict, record)) {
    delete record;
    return nullptr;
  }
  auto* infos = new CXML_Element(kInfos);
  infos->SetAttrValue("CopySrc", 0);
  infos->AddChildElement(MakeDocInfo(pField->GetDocument(), dict));
  record->AddChildElement(infos);
  return record;
}

int CSG_Serializer::IsSignatureRecord(CXML_Element* pRecord) {
  return pRecord && pRecord->GetTagName() == "Annot" && NameEntryIs(pRecord, "Type", "Annot") &&
                 NameEntryIs(pRecord, "Subtype", "Widget") && NameEntryIs(pRecord, "FT", "Sig")
             ? 1
             : 0;
}

int CSG_Serializer::IsSameDocument(CXML_Element* pInfo, IPDE_PEDocument* pDoc) {
  // Both the id and the path must match. A document saved under another path during the run
  // therefore no longer matches its earlier records.
  if (!pInfo || !pDoc || pInfo->GetAttrValue("DocID") != MakeDocId(pDoc)) return 0;
  return pInfo->GetAttrValue("DocPath") == FullPath(pDoc) ? 1 : 0;
}

// Callers must have matched the entry with IsSameDocument first, since neither pointer is tested
// here. The dictionary may outlive its field, so finding the object is not enough: the form must
// still know it as a control or have a field of its name.
int CSG_Serializer::IsFieldGone(CXML_Element* pInfo, IPDE_PEDocument* pDoc) {
  const int objnum = pInfo->GetAttrInteger("SigNum");
  CPDF_Document* pdf = pDoc->GetPDFDocument();
  CPDF_Object* object = objnum > 0 && pdf ? pdf->GetIndirectObject(static_cast<DWORD>(objnum)) : nullptr;
  CPDF_Dictionary* dict = object ? object->AsDictionary() : nullptr;
  if (!dict) return 1;
  CPDF_InterForm* form = FormOf(pDoc);
  if (!form) return 1;
  if (form->GetControlByDict(dict)) return 0;
  return dict->KeyExist("T") && form->GetFieldByFullName(dict->GetUnicodeText("T")) ? 0 : 1;
}

int CSG_Serializer::HasDocInfo(CXML_Element* pRecord, IPDE_PEDocument* pDoc) {
  CXML_Element* infos = pRecord ? pRecord->GetElement("", kInfos, 0) : nullptr;
  for (DWORD i = 0; infos && i < infos->CountElements("", kInfo); ++i)
    if (IsSameDocument(infos->GetElement("", kInfo, static_cast<int>(i)), pDoc)) return 1;
  return 0;
}

int CSG_Serializer::CanPaste(CXML_Element* pRecord, IPDE_PEDocument* pDoc) {
  if (!IsSignatureRecord(pRecord) || !pDoc) return 0;
  CXML_Element* infos = pRecord->GetElement("", kInfos, 0);
  if (!infos) return 0;
  for (DWORD i = 0; i < infos->CountElements("", kInfo); ++i) {
    CXML_Element* info = infos->GetElement("", kInfo, static_cast<int>(i));
    // One living field is enough to refuse the paste. Entries of other documents are passed over,
    // and so are those whose field has been removed, which lets a cut field return.
    if (IsSameDocument(info, pDoc) && !IsFieldGone(info, pDoc)) return 0;
  }
  return 1;
}

// Takes the first entry of this document that still leads to a signature widget. Both arguments
// must be non-null; PasteField checks them before the call.
CPDF_Dictionary* CSG_Serializer::FindSourceField(CXML_Element* pRecord, IPDE_PEDocument* pDoc) {
  CXML_Element* infos = pRecord->GetElement("", kInfos, 0);
  CPDF_Document* pdf = pDoc->GetPDFDocument();
  for (DWORD i = 0; infos && pdf && i < infos->CountElements("", kInfo); ++i) {
    CXML_Element* info = infos->GetElement("", kInfo, static_cast<int>(i));
    if (!IsSameDocument(info, pDoc)) continue;
    const int objnum = info->GetAttrInteger("SigNum");
    CPDF_Object* object = objnum > 0 ? pdf->GetIndirectObject(static_cast<DWORD>(objnum)) : nullptr;
    // Records are outside input: only a signature widget may be placed again.
    CPDF_Dictionary* dict = object ? object->AsDictionary() : nullptr;
    if (IsSignatureWidgetDict(dict)) return dict;
  }
  return nullptr;
}

CSG_SignatureF* CSG_Serializer::PasteField(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) {
  IPDE_PEDocument* doc = pPage ? pPage->GetDocument() : nullptr;
  CPDF_Document* pdf = doc ? doc->GetPDFDocument() : nullptr;
  CSG_Signatures* list = m_pModule && doc ? m_pModule->GetOrCreateDocSignatures(doc) : nullptr;
  if (!IsSignatureRecord(pRecord) || !list || !pdf) return nullptr;
  if (CPDF_Dictionary* source = FindSourceField(pRecord, doc)) {
    CPDF_InterForm* form = list->GetInterForm();
    // The field is still in the form, so placing it again would give one dictionary two controls.
    if (form && form->GetControlByDict(source)) return nullptr;
    // The existing object is reused with its other entries untouched; only its rectangle changes
    // before it is inserted.
    source->SetAtRect("Rect", rect);
    return list->InsertFieldCopy(source, pPage, nullptr, 0, 0, CFX_WideString());
  }
  auto* dict = new CPDF_Dictionary;
  // The record's tags were checked above, but the dictionary read from it is checked again before
  // it enters the document.
  if (!ReadAnnot(pRecord, dict) || !IsSignatureWidgetDict(dict)) {
    dict->Release();
    return nullptr;
  }
  // The copy starts without a link to another field tree and without the signature value of its
  // source, so it is an unsigned field.
  dict->RemoveAt("Parent");
  dict->RemoveAt("V");
  CPDF_Dictionary* pageDict = pdf->GetPage(pPage->GetPageIndex());
  if (!pageDict) {
    dict->Release();
    return nullptr;
  }
  // Any page reference that came with the record is replaced by the page pasted on.
  dict->SetAtReference("P", pdf, pageDict->GetObjNum());
  dict->SetAtRect("Rect", rect);
  // Added only after the last check that can fail with a Release, because from here on the
  // document holds the dictionary. It also needs its object number before the entry below records
  // it.
  pdf->AddIndirectObject(dict);
  CSG_SignatureF* field = list->InsertFieldCopy(dict, pPage, nullptr, 0, 0, CFX_WideString());
  if (field) {
    // Registers the copy in the record, so that CanPaste refuses this document while the copy
    // exists.
    if (CXML_Element* infos = pRecord->GetElement("", kInfos, 0)) infos->AddChildElement(MakeDocInfo(doc, dict));
  }
  return field;
}
