/*
 * Supplies what signature handlers share: trimming a padded value, matching the SubFilter, and
 * preparing a result and the parameters for verifying a message. During verification GetSigner
 * receives the result through pvGetArg and fills its certificate store, so the result must outlive
 * the use of those parameters.
 */
#include "security/sign/CSG_DefaultHandler.h"

#include "engine/pdf/CPDF_Dictionary.h"
#include "security/sign/CSG_PKIVerifyResult.h"

namespace {

// The signer's certificate from the message's own certificates; all of
// them go into the result's store, the signer's first.
platform::PCCERT_CONTEXT GetSigner(void* arg, DWORD, platform::PCERT_INFO signerId, platform::HCERTSTORE messageStore) {
  auto* result = static_cast<CSG_PKIVerifyResult*>(arg);
  platform::PCCERT_CONTEXT signer =
      platform::CertGetSubjectCertificateFromStore(messageStore, platform::X509_ASN_ENCODING, signerId);
  if (result) {
    if (signer) {
      platform::CertFreeCertificateContext(result->certs.AddCertificate(signer));
      result->signerFound = 1;
    }
    // CertEnumCertificatesInStore frees the context passed in as the previous one, so the loop
    // frees just the extra context that AddCertificate returns.
    for (platform::PCCERT_CONTEXT c = platform::CertEnumCertificatesInStore(messageStore, nullptr); c;
         c = platform::CertEnumCertificatesInStore(messageStore, c))
      platform::CertFreeCertificateContext(result->certs.AddCertificate(c));
  }
  return signer;
}

}  // namespace

int CSG_DefaultHandler::IsOwnSigner(CSG_PKIVerifyResult* pResult, IPDE_App* pApp) {
  return pResult ? pResult->IsOwnSigner(pApp) : 0;
}

int CSG_DefaultHandler::TrimSignatureValue(const BYTE* value, DWORD length, BYTE* buffer, DWORD* pInOutLength) {
  if (!pInOutLength) return 1;
  // The count restarts at each nonzero byte, so only the final run matters. One zero of it is
  // kept: 30 05 00 00 00 has three, giving a length of 5 - 3 + 1 = 3. The buffer must hold the
  // full length, since every byte is copied.
  DWORD zeros = 0;  // the zero bytes at the end of the value
  for (DWORD i = 0; value && buffer && i < length; ++i) {
    buffer[i] = value[i];
    zeros = value[i] == 0 ? zeros + 1 : 0;
  }
  if (!value || !buffer) length = 0;
  *pInOutLength = zeros ? length - zeros + 1 : length;
  return 1;
}

int CSG_DefaultHandler::ClaimsSubFilterOf(const CPDF_Dictionary* pSigDict) const {
  return pSigDict && IsSubFilter(pSigDict->GetString("SubFilter")) ? 1 : 0;
}

std::unique_ptr<CSG_PKIVerifyResult> CSG_DefaultHandler::NewResult() const {
  auto result = std::make_unique<CSG_PKIVerifyResult>();
  result->handler = GetSubFilter();
  // Failure is the starting state, so a check that stops early cannot pass for a success.
  result->failed = 1;
  // Until the message is read and its signer found.
  result->signerFound = 0;
  return result;
}

platform::CRYPT_VERIFY_MESSAGE_PARA CSG_DefaultHandler::VerifyParameters(CSG_PKIVerifyResult* pResult) {
  platform::CRYPT_VERIFY_MESSAGE_PARA para = {};
  para.cbSize = sizeof para;
  para.dwMsgAndCertEncodingType = platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING;
  para.pfnGetSignerCertificate = &GetSigner;
  para.pvGetArg = pResult;
  return para;
}
