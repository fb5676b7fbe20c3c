/*
 * Answers questions about the signer from the certificates a verification collected in `certs`.
 * Most answers walk that store and stop at the first match, while IsSignerKnown needs the whole
 * list because it passes the signer and the other certificates separately. Contexts handed out or
 * kept past the walk have to be freed.
 */
#include "security/sign/CSG_PKIVerifyResult.h"

#include <vector>

CSG_PKIVerifyResult::CSG_PKIVerifyResult() { certs.OpenMemoryStore(); }

platform::PCCERT_CONTEXT CSG_PKIVerifyResult::GetSignerCertificate() { return certs.FirstCertificate(); }

int CSG_PKIVerifyResult::IsSignerKnown(IPDE_App* pApp) {
  if (!signerFound)
    return 0;
  std::vector<platform::PCCERT_CONTEXT> all;
  // Each context is duplicated so that it stays valid after the walk has moved on; the loop below
  // releases the duplicates.
  for (platform::PCCERT_CONTEXT c = certs.FirstCertificate(); c; c = certs.NextCertificate(c))
    all.push_back(platform::CertDuplicateCertificateContext(c));
  int known = all.empty() ? 1 : 0;
  if (!all.empty())
    known = IsCertificateKnown(pApp, all[0], all.size() > 1 ? &all[1] : nullptr, static_cast<DWORD>(all.size() - 1));
  for (platform::PCCERT_CONTEXT c : all) platform::CertFreeCertificateContext(c);
  return known;
}

int CSG_PKIVerifyResult::IsSignerExpired() {
  for (platform::PCCERT_CONTEXT c = certs.FirstCertificate(); c; c = certs.NextCertificate(c)) {
    if (IsOutsideValidity(c)) {
      // Leaving the walk early means the current context must be freed here.
      platform::CertFreeCertificateContext(c);
      return 1;
    }
  }
  return 0;
}

int CSG_PKIVerifyResult::GetSignerName(CFX_WideString& name, int withEmail) {
  platform::PCCERT_CONTEXT first = certs.FirstCertificate();
  if (!first) return 0;
  name = GetCertDisplayName(first, withEmail);
  platform::CertFreeCertificateContext(first);
  return 1;
}

int CSG_PKIVerifyResult::IsOwnSigner(IPDE_App* pApp) {
  CSG_CertStore own(pApp);
  own.OpenMemoryStore();
  // Without any signing certificate of the user there is nothing to compare, so the walk is
  // skipped.
  if (own.CollectSigningCertificates(1) <= 0) return 0;
  for (platform::PCCERT_CONTEXT c = certs.FirstCertificate(); c; c = certs.NextCertificate(c)) {
    if (platform::PCCERT_CONTEXT found = own.FindCertificate(c)) {
      platform::CertFreeCertificateContext(found);
      platform::CertFreeCertificateContext(c);
      return 1;
    }
  }
  return 0;
}
