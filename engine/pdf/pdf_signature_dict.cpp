/*
 * Goes by Type first and by the key pair otherwise; the clear-contents test checks the pair again
 * because a match by Type alone may lack either key.
 */
#include "engine/pdf/pdf_signature_dict.h"

#include "engine/pdf/CPDF_Dictionary.h"

BOOL PDF_IsSignatureDict(const CPDF_Object* pObj) {
  const CPDF_Dictionary* d = pObj ? pObj->AsDictionary() : nullptr;
  if (!d) return FALSE;
  CFX_ByteString type = d->GetString("Type");
  if (type == "Sig" || type == "DocTimeStamp") return TRUE;
  return d->KeyExist("ByteRange") && d->KeyExist("Contents");
}

BOOL PDF_HasClearSignatureContents(const CPDF_Object* pObj) {
  return PDF_IsSignatureDict(pObj) && pObj->AsDictionary()->KeyExist("ByteRange") &&
         pObj->AsDictionary()->KeyExist("Contents");
}
