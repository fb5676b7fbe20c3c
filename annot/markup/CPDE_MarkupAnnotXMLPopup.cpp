/*
 * Stores a popup dictionary as an XML record and reads it back. The two free functions take the
 * record name as a parameter and do the work through whichever serializer they are given, whose
 * key filter then applies.
 */
#include "annot/markup/CPDE_MarkupAnnotXMLPopup.h"

#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Dictionary.h"

int MKA_WriteNamedRecord(CPDE_AnnotClipboard* pSerializer, const char* name, CPDF_Dictionary* pDict,
                         CXML_Element* pElement) {
  if (!pSerializer || !pDict || !pElement)
    return 0;
  pElement->SetTag(name);
  // A direct dictionary has object number 0 and gets no "ObjNum" attribute.
  if (pDict->GetObjNum())
    pElement->SetAttrValue("ObjNum", static_cast<int>(pDict->GetObjNum()));
  return pSerializer->WriteDictionary(name, pDict, pElement);
}

int MKA_ReadNamedRecord(CPDE_AnnotClipboard* pSerializer, const char* name, CXML_Element* pRecord,
                        CPDF_Dictionary* pDict) {
  CXML_Element* pChild = pRecord && pDict ? pRecord->GetElement("", name) : nullptr;
  return pChild ? pSerializer->ReadDictionary(name, pChild, pDict) : 0;
}

int CPDE_MarkupAnnotXMLPopup::WriteAnnot(CPDF_Dictionary* pAnnotDict, CXML_Element* pElement) {
  return MKA_WriteNamedRecord(this, "Popup", pAnnotDict, pElement);
}

int CPDE_MarkupAnnotXMLPopup::ReadAnnot(CXML_Element* pRecord, CPDF_Dictionary* pAnnotDict) {
  return MKA_ReadNamedRecord(this, "Popup", pRecord, pAnnotDict);
}

int CPDE_MarkupAnnotXMLPopup::IsCopiedKey(const CFX_ByteString& key) {
  // "Parent" leads back to the comment, which itself refers to the popup; following it while
  // writing would run in a circle.
  return key == "P" || key == "Parent" ? 0 : 1;
}
