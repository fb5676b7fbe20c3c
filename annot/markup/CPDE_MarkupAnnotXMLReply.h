#pragma once

// The annotation serializer for a comment's replies: records named
// "Reply" without the links to the page, the parent or the replied-to
// comment; a reply read back gets a name of its own.

#include "annot/clipboard/CPDE_AnnotClipboard.h"

class CPDE_MarkupAnnotXMLReply : public CPDE_AnnotClipboard {
 public:
  using CPDE_AnnotClipboard::CPDE_AnnotClipboard;
  int WriteAnnot(CPDF_Dictionary* pAnnotDict, CXML_Element* pElement) override;
  // Reads the child "Reply" of the record.
  int ReadAnnot(CXML_Element* pRecord, CPDF_Dictionary* pAnnotDict) override;
  int IsCopiedKey(const CFX_ByteString& key) override;
  int IsRestoredKey(const CFX_ByteString& key) override;
};
