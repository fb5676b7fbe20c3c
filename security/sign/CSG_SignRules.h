#pragma once

// The questions the signing user interface asks about a document and its
// signature list before it offers signing and certifying.

#include <vector>

class CSG_Signatures;
class CSG_SignatureF;
class IPDE_PEDocument;

// 0 without form fill-in and signing (0x100), for a dynamic XFA document
// (kind 1) unless `bIgnoreXFA`, and when the catalog's "Perms" has "DocMDP"
// (a document is certified once); else 1.
int SG_CanCertify(IPDE_PEDocument* pDoc, int bIgnoreXFA);
// 0 for XFA documents (kinds 1 and 2); else whether annotations (0x20) and
// modification (0x8) are allowed.
int SG_CanAddSignature(IPDE_PEDocument* pDoc);
// The unsigned signature fields of the document's form, in the form's
// order, as field objects of the list (one per widget).
std::vector<CSG_SignatureF*> SG_CollectUnsignedFields(CSG_Signatures* pList);
// 1 when the file's security handler is the web service one ("Filter"
// "FOPN_foweb" in the trailer's "Encrypt"): such files are not signed here.
int SG_IsWebProtected(IPDE_PEDocument* pDoc);
// Some unsigned field has a widget on a page whose form field is not
// read-only (and the document allows form fill-in and signing and is not
// web protected).
int SG_HasUnsignedVisibleField(CSG_Signatures* pList);
// The field's form field has the read-only flag (bit 1).
int SG_IsFieldReadOnly(CSG_SignatureF* pField);
// The field carries choices stored earlier: an unsigned value with a
// signer and an appearance style.
int SG_IsReadyToSign(CSG_SignatureF* pField);
