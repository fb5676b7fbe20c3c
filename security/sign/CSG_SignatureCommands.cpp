// The signing entry points the editor's Sign commands call: place a field,
// give its value the signer, texts, style and mode, build its appearance
// and sign it into the target file.

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "security/ids/CSG_CertStore.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"

namespace {

// Recorded before each return of 0 that happens ahead of value->Sign, so the last result belongs
// to this attempt and not to an earlier one.
constexpr DWORD kSignFailed = 0x80090020;  // a step before the patch failed

}  // namespace

// Reports failure by null alone and leaves the last sign result untouched; PlaceAndSignField
// records the code for it.
CSG_SignatureF* CSG_Module::PlaceSignatureField(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect& rect) {
  CSG_Signatures* list = pDoc ? GetOrCreateDocSignatures(pDoc) : nullptr;
  IPDE_PEPage* page = pDoc ? pDoc->GetPage(nPage) : nullptr;
  if (!list || !page) return nullptr;
  auto* field = new CSG_SignatureF();
  field->SetRect(rect);
  // A refused field is still owned here and must be deleted; once inserted, it is reached through
  // the document's list.
  if (!list->InsertField(field, page, 0, 0, CFX_WideString())) {
    delete field;
    return nullptr;
  }
  return field;
}

int CSG_Module::SignField(CSG_SignatureF* pField, platform::PCCERT_CONTEXT pSigner, std::unique_ptr<CSG_CertStore> store,
                          int mode, const CFX_WideString* pReason, const CFX_WideString* pLocation,
                          const SigAppearanceStyle* pStyle, const CFX_WideString& target) {
  // Tested before the value is created or changed. The store was passed by value, so an early
  // return also destroys it.
  if (!pField || !pField->GetDict() || !pSigner || target.IsEmpty()) {
    SetLastSignResult(kSignFailed);
    return 0;
  }
  CSG_SignatureV* value = pField->GetOrCreateValue();
  value->SetSigner(pSigner, std::move(store));
  // Null keeps whatever the value already holds, while an empty string is still passed on.
  if (pReason) value->SetReason(*pReason);
  if (pLocation) value->SetLocation(*pLocation);
  value->SetMode(mode);
  const CFX_FloatRect rect = pField->GetDict()->GetRect("Rect");
  // A rectangle from x 100 to x 100 has width 0, so the signature is invisible: pStyle is ignored
  // and signing goes straight on.
  if (rect.Width() > 0 && rect.Height() > 0) {
    if (pStyle) pField->SetAppearanceStyle(*pStyle);
    // Runs after the style is set and before Sign, so the signed file includes the finished
    // appearance.
    if (!pField->BuildAppearance(this)) {
      SetLastSignResult(kSignFailed);
      return 0;
    }
  }
  return value->Sign(target);
}

int CSG_Module::PlaceAndSignField(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect& rect,
                                  platform::PCCERT_CONTEXT pSigner, std::unique_ptr<CSG_CertStore> store, int mode,
                                  const CFX_WideString* pReason, const CFX_WideString* pLocation,
                                  const SigAppearanceStyle* pStyle, const CFX_WideString& target) {
  CSG_SignatureF* field = PlaceSignatureField(pDoc, nPage, rect);
  if (!field) {
    SetLastSignResult(kSignFailed);
    return 0;
  }
  return SignField(field, pSigner, std::move(store), mode, pReason, pLocation, pStyle, target);
}
