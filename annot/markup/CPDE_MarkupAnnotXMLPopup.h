#pragma once

// The annotation serializer for a comment's "Popup" dictionary: records
// named "Popup", without the links back to the page and the comment.

#include "annot/clipboard/CPDE_AnnotClipboard.h"

class CPDE_MarkupAnnotXMLPopup : public CPDE_AnnotClipboard {
 public:
  using CPDE_AnnotClipboard::CPDE_AnnotClipboard;
  int WriteAnnot(CPDF_Dictionary* pAnnotDict, CXML_Element* pElement) override;
  // Reads the child "Popup" of the record.
  int ReadAnnot(CXML_Element* pRecord, CPDF_Dictionary* pAnnotDict) override;
  int IsCopiedKey(const CFX_ByteString& key) override;
};

// Writes the dictionary as a record of that name; reads the child of that
// name. Shared by the popup and reply serializers.
int MKA_WriteNamedRecord(CPDE_AnnotClipboard* pSerializer, const char* name, CPDF_Dictionary* pDict,
                         CXML_Element* pElement);
int MKA_ReadNamedRecord(CPDE_AnnotClipboard* pSerializer, const char* name, CXML_Element* pRecord,
                        CPDF_Dictionary* pDict);
