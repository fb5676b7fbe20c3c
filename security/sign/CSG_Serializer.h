#pragma once

// Clipboard records of signature fields: the annotation record of the field
// dictionary (without its "Parent", so a copy carries no link into the
// source's field tree) and, under "SigDocInfos", every document the field is
// known in ("DocPath", "DocID", "SigNum"). Pasting uses them so that a field
// exists at most once per document: a cut field comes back as the same
// object, a copy goes into each other document once.
//
// "DocID" is the document's identity in this run of the program: the
// addresses of its objects and a random number of this process, so a record
// of another run or another process never matches.

#include "annot/clipboard/CPDE_AnnotClipboard.h"
#include "engine/core/CFX_WideString.h"

class CSG_Module;
class CSG_SignatureF;
class IPDE_PEDocument;
class IPDE_PEPage;

class CSG_Serializer : public CPDE_AnnotClipboard {
 public:
  CSG_Serializer(CSG_Module* pModule, CPDF_Document* pDoc);

  int IsCopiedKey(const CFX_ByteString& key) override;

  // The record of the field with its document, or null.
  CXML_Element* SerializeField(CSG_SignatureF* pField);
  static int IsSignatureRecord(CXML_Element* pRecord);
  // The record may be pasted into the document: not while the field it
  // came from, or a copy pasted before, is still there.
  static int CanPaste(CXML_Element* pRecord, IPDE_PEDocument* pDoc);
  // The field the record makes on the page at the rectangle, or null.
  CSG_SignatureF* PasteField(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect);
  static int HasDocInfo(CXML_Element* pRecord, IPDE_PEDocument* pDoc);

  static CFX_WideString MakeDocId(IPDE_PEDocument* pDoc);

 private:
  static int IsSameDocument(CXML_Element* pInfo, IPDE_PEDocument* pDoc);
  static CXML_Element* MakeDocInfo(IPDE_PEDocument* pDoc, CPDF_Dictionary* pDict);
  // The dictionary a "SigNum" of this document names, when it is a
  // signature widget.
  static CPDF_Dictionary* FindSourceField(CXML_Element* pRecord, IPDE_PEDocument* pDoc);
  static int IsFieldGone(CXML_Element* pInfo, IPDE_PEDocument* pDoc);

  CSG_Module* m_pModule;
};
