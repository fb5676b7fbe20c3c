/*
 * Answers the signing interface's questions from permission bits, the document kind and the PDF
 * dictionaries; a null argument gives 0 or an empty list. SG_CollectUnsignedFields does more than
 * ask: it walks the AcroForm tree and adds a field object to the list for a widget that has none.
 * SG_HasUnsignedVisibleField goes through it, so that question can make the list grow too.
 */
#include "security/sign/CSG_SignRules.h"

#include <set>

#include "api/CReader_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/signature_verify.h"

namespace {

// Top-level fields have depth 0, so nodes down to depth 32 are visited and deeper ones are
// ignored, which bounds the recursion.
constexpr int kMaxDepth = 32;

// The widgets of unsigned signature fields below `node`, once each.
void CollectUnsignedWidgets(CPDF_Dictionary* node, bool sig, int depth, std::set<CPDF_Dictionary*>* seen,
                            std::vector<CPDF_Dictionary*>* out) {
  // The insert is also the visit mark: a node reached again, through a duplicate entry or a loop
  // in "Kids", ends here.
  if (!node || depth > kMaxDepth || !seen->insert(node).second) return;
  // "FT" is inherited in a form tree, so a kid without its own type still counts below a signature
  // field.
  sig = sig || node->GetString("FT") == "Sig";
  if (node->GetString("FT") == "Sig") {
    CPDF_Dictionary* value = node->GetDict("V");
    // A signed value ends this branch, so no widget below it is listed.
    if (value && IsSignedValue(*value)) return;
  }
  const CPDF_Array* kids = node->GetArray("Kids");
  if (!kids || kids->GetCount() == 0) {
    // A node without kids counts only if it is itself a widget; a field that has no widget adds
    // nothing.
    if (sig && node->GetString("Subtype") == "Widget") out->push_back(node);
    return;
  }
  for (DWORD i = 0; i < kids->GetCount(); ++i) CollectUnsignedWidgets(kids->GetDict(i), sig, depth + 1, seen, out);
}

}  // namespace

int SG_CanCertify(IPDE_PEDocument* pDoc, int bIgnoreXFA) {
  if (!pDoc || !pDoc->IsAllowed(0x100)) return 0;
  if (!bIgnoreXFA && pDoc->GetDocumentKind() == 1) return 0;
  CPDF_Document* pdf = pDoc->GetPDFDocument();
  CPDF_Dictionary* root = pdf ? pdf->GetRoot() : nullptr;
  CPDF_Dictionary* perms = root ? root->GetDict("Perms") : nullptr;
  // Without a catalog or "Perms" dictionary the answer is 1.
  return perms && perms->KeyExist("DocMDP") ? 0 : 1;
}

int SG_CanAddSignature(IPDE_PEDocument* pDoc) {
  if (!pDoc || pDoc->GetDocumentKind() == 1 || pDoc->GetDocumentKind() == 2) return 0;
  return pDoc->IsAllowed(0x20) && pDoc->IsAllowed(0x8) ? 1 : 0;
}

std::vector<CSG_SignatureF*> SG_CollectUnsignedFields(CSG_Signatures* pList) {
  std::vector<CSG_SignatureF*> fields;
  IPDE_PEDocument* pDoc = pList ? pList->GetDocument() : nullptr;
  CPDF_Document* pdf = pDoc ? pDoc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* root = pdf ? pdf->GetRoot() : nullptr;
  CPDF_Dictionary* acro = root ? root->GetDict("AcroForm") : nullptr;
  const CPDF_Array* top = acro ? acro->GetArray("Fields") : nullptr;
  CPDF_InterForm* form = top ? pList->GetInterForm() : nullptr;
  if (!form) return fields;
  std::set<CPDF_Dictionary*> seen;
  std::vector<CPDF_Dictionary*> widgets;
  for (DWORD i = 0; i < top->GetCount(); ++i) CollectUnsignedWidgets(top->GetDict(i), false, 0, &seen, &widgets);
  for (CPDF_Dictionary* widget : widgets) {
    CSG_SignatureF* field = pList->FindPlaced(widget);
    // A widget already in the list keeps its object; one for which no field can be made is left
    // out.
    if (!field) field = pList->AddFieldFromControl(form->GetControlByDict(widget));
    if (field) fields.push_back(field);
  }
  return fields;
}

int SG_IsFieldReadOnly(CSG_SignatureF* pField) {
  CPDF_FormField* field = pField ? pField->GetFormField() : nullptr;
  if (field) return (field->GetFieldFlags() & 1) ? 1 : 0;
  CPDF_Dictionary* dict = pField ? pField->GetDict() : nullptr;
  // The dictionary is read only when no form field is attached: "Ff" 3 gives 1, "Ff" 2 gives 0.
  return dict && (dict->GetInteger("Ff") & 1) ? 1 : 0;
}

int SG_IsWebProtected(IPDE_PEDocument* pDoc) {
  CPDF_Parser* parser = pDoc ? pDoc->GetParser() : nullptr;
  CPDF_Dictionary* encrypt = parser ? parser->GetEncryptDict() : nullptr;
  return encrypt && encrypt->GetString("Filter") == "FOPN_foweb" ? 1 : 0;
}

int SG_HasUnsignedVisibleField(CSG_Signatures* pList) {
  IPDE_PEDocument* pDoc = pList ? pList->GetDocument() : nullptr;
  if (!pDoc || !pDoc->IsAllowed(0x100) || SG_IsWebProtected(pDoc)) return 0;
  for (CSG_SignatureF* field : SG_CollectUnsignedFields(pList))
    if (!field->IsXFA() && field->GetAnnot() && !SG_IsFieldReadOnly(field)) return 1;
  return 0;
}

int SG_IsReadyToSign(CSG_SignatureF* pField) {
  CSG_SignatureV* value = pField ? pField->GetValue() : nullptr;
  if (!value || !pField->IsUnsigned() || !pField->GetAppearanceStyle()) return 0;
  // On a 1, CSG_SignatureC::SignExistingField signs without showing the dialog.
  return value->GetSignParams()->signer ? 1 : 0;
}

