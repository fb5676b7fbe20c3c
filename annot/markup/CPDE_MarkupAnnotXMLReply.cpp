/*
 * Passes replies to the shared named-record functions under the tag "Reply" and filters their keys
 * separately for copying and for restoring.
 */
#include "annot/markup/CPDE_MarkupAnnotXMLReply.h"

#include "annot/markup/CPDE_MarkupAnnotXMLPopup.h"

int CPDE_MarkupAnnotXMLReply::WriteAnnot(CPDF_Dictionary* pAnnotDict, CXML_Element* pElement) {
  return MKA_WriteNamedRecord(this, "Reply", pAnnotDict, pElement);
}

int CPDE_MarkupAnnotXMLReply::ReadAnnot(CXML_Element* pRecord, CPDF_Dictionary* pAnnotDict) {
  return MKA_ReadNamedRecord(this, "Reply", pRecord, pAnnotDict);
}

int CPDE_MarkupAnnotXMLReply::IsCopiedKey(const CFX_ByteString& key) {
  return key == "P" || key == "Parent" || key == "IRT" ? 0 : 1;
}

int CPDE_MarkupAnnotXMLReply::IsRestoredKey(const CFX_ByteString& key) {
  // "NM" has to be unique among the annotations of a page, so the copied name is not taken over.
  return key == "P" || key == "Parent" || key == "NM" ? 0 : 1;
}
