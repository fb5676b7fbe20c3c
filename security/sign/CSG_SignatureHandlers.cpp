/*
 * Checks a signature message through CryptoAPI and collects the certificates it carries. A
 * handler's VerifyDetached makes a result, points a SignerLookup at it and passes both on in the
 * parameters from Para; CryptoAPI then calls GetSigner, which fills the result while the message
 * is being read. The result's methods later answer questions about the signer from that store,
 * relying on the signer being its first certificate. The manager owns the handlers and finds them
 * by SubFilter.
 */
#include "security/sign/CSG_SignatureHandlers.h"

#include <cstring>

namespace {

// Carried through CryptoAPI's untyped callback argument. It borrows the result, so the result must
// outlive the verify call that uses the lookup.
struct SignerLookup {
  CSG_PKIVerifyResult* result;
};

// The signer's certificate from the message's own certificates; all of
// them go into the result's store, the signer's first.
platform::PCCERT_CONTEXT GetSigner(void* arg, DWORD, platform::PCERT_INFO signerId, platform::HCERTSTORE messageStore) {
  auto* lookup = static_cast<SignerLookup*>(arg);
  platform::PCCERT_CONTEXT signer =
      platform::CertGetSubjectCertificateFromStore(messageStore, platform::X509_ASN_ENCODING, signerId);
  if (lookup && lookup->result) {
    // This has to run before the loop below: GetSignerCertificate, GetSignerName and IsSignerKnown
    // all take the store's first certificate as the signer.
    if (signer) {
      platform::CertFreeCertificateContext(lookup->result->certs.AddCertificate(signer));
      lookup->result->signerFound = 1;
    }
    // CertEnumCertificatesInStore frees the context passed in as the previous one, so `c` needs no
    // release here; the loop runs until null and leaves none held.
    for (platform::PCCERT_CONTEXT c = platform::CertEnumCertificatesInStore(messageStore, nullptr); c;
         c = platform::CertEnumCertificatesInStore(messageStore, c))
      platform::CertFreeCertificateContext(lookup->result->certs.AddCertificate(c));
  }
  // Not freed here, because CryptoAPI releases the context its callback returns. Null makes the
  // verification fail.
  return signer;
}

platform::CRYPT_VERIFY_MESSAGE_PARA Para(SignerLookup* lookup) {
  platform::CRYPT_VERIFY_MESSAGE_PARA para = {};
  para.cbSize = sizeof para;
  para.dwMsgAndCertEncodingType = platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING;
  para.pfnGetSignerCertificate = &GetSigner;
  para.pvGetArg = lookup;
  return para;
}

// The result starts with `failed` 1 and `status` 3 from its initializers; a handler sets `failed`
// and leaves `status` as it is.
std::unique_ptr<CSG_PKIVerifyResult> NewResult(const CFX_ByteString& handler) {
  auto result = std::make_unique<CSG_PKIVerifyResult>();
  result->handler = handler;
  // Until the message is read and its signer found.
  result->signerFound = 0;
  return result;
}

}  // namespace

CSG_PKIVerifyResult::CSG_PKIVerifyResult() { certs.OpenMemoryStore(); }

platform::PCCERT_CONTEXT CSG_PKIVerifyResult::GetSignerCertificate() { return certs.FirstCertificate(); }

// The order of the tests matters: a message that named no signer answers 0 before the empty store
// is looked at, since an empty store alone answers 1.
int CSG_PKIVerifyResult::IsSignerKnown(IPDE_App* pApp) {
  if (!signerFound)
    return 0;
  // Duplicates are kept because the enumeration moves on from each context, while the check needs
  // all of them at once. With three certificates, all[0] is checked as the signer and the other
  // two are passed as intermediates with a count of 2.
  std::vector<platform::PCCERT_CONTEXT> all;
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
      // Leaving the loop early means the current context was not handed on to NextCertificate, so
      // it is released here.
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
  // Without signing certificates of the user's own there is nothing to match, and the answer is 0.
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

int CSG_PPKLiteHandler::VerifyDetached(const BYTE* contents, DWORD contentsSize, DWORD pieceCount, const BYTE* pieces[],
                                       DWORD pieceSizes[], std::unique_ptr<CSG_PKIVerifyResult>* ppResult) {
  // The result is built even when the contents are null or empty; the caller then gets one with
  // `failed` 1 and `signerFound` 0.
  auto result = NewResult(GetSubFilter());
  SignerLookup lookup{result.get()};
  platform::CRYPT_VERIFY_MESSAGE_PARA para = Para(&lookup);
  // The message is read as one encoded value and what follows it (the zero
  // padding) is ignored; cutting the padding first would also cut the
  // end-of-contents octets of an indefinite-length (BER) message.
  const DWORD size = contentsSize;
  const BOOL ok = contents && size && platform::CryptVerifyDetachedMessageSignature(
                                          &para, 0, contents, size, pieceCount, pieces, pieceSizes, nullptr);
  result->failed = ok ? 0 : 1;
  const int answer = result->failed;
  if (ppResult) *ppResult = std::move(result);
  return answer;
}

// Works in two steps: the message's own signature is verified and its content taken out, then that
// content is compared with a SHA-1 computed over the pieces. Both must hold for the answer 0.
int CSG_SHA1Handler::VerifyDetached(const BYTE* contents, DWORD contentsSize, DWORD pieceCount, const BYTE* pieces[],
                                    DWORD pieceSizes[], std::unique_ptr<CSG_PKIVerifyResult>* ppResult) {
  auto result = NewResult(GetSubFilter());
  SignerLookup lookup{result.get()};
  platform::CRYPT_VERIFY_MESSAGE_PARA para = Para(&lookup);
  const DWORD size = contentsSize;  // padding ignored, as above
  bool ok = false;
  DWORD decoded = 0;
  // The first pass has no output buffer, so it reports the content's size in `decoded`; it also
  // fills the caller's result with the certificates.
  if (contents && size && platform::CryptVerifyMessageSignature(&para, 0, contents, size, nullptr, &decoded, nullptr)) {
    std::vector<BYTE> digest(decoded);
    CSG_PKIVerifyResult scratch;  // the second pass adds nothing new
    SignerLookup again{&scratch};
    platform::CRYPT_VERIFY_MESSAGE_PARA para2 = Para(&again);
    // A SHA-1 digest is 20 bytes. Content of another size is refused before the second pass, and
    // `ok` stays false.
    if (decoded == 20 &&
        platform::CryptVerifyMessageSignature(&para2, 0, contents, size, digest.data(), &decoded, nullptr)) {
      platform::HCRYPTPROV prov = 0;
      platform::HCRYPTHASH hash = 0;
      BYTE computed[20] = {};
      DWORD computedSize = sizeof computed;
      if (platform::CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL,
                                         platform::CRYPT_VERIFYCONTEXT)) {
        if (platform::CryptCreateHash(prov, platform::CALG_SHA1, 0, 0, &hash)) {
          bool hashed = true;
          // The pieces go into one hash in their order, so the digest equals that of their
          // concatenation; the first failing piece stops the loop.
          for (DWORD i = 0; i < pieceCount && hashed; ++i)
            hashed = platform::CryptHashData(hash, pieces[i], pieceSizes[i], 0) != FALSE;
          ok = hashed && platform::CryptGetHashParam(hash, platform::HP_HASHVAL, computed, &computedSize, 0) &&
               computedSize == 20 && std::memcmp(computed, digest.data(), 20) == 0;
          platform::CryptDestroyHash(hash);
        }
        platform::CryptReleaseContext(prov, 0);
      }
    }
  }
  result->failed = ok ? 0 : 1;
  const int answer = result->failed;
  if (ppResult) *ppResult = std::move(result);
  return answer;
}

void CSG_SigHandlersMgr::RegisterBuiltinHandlers() {
  RegisterHandler(std::make_unique<CSG_PPKLiteHandler>());
  RegisterHandler(std::make_unique<CSG_SHA1Handler>());
}

// The replaced handler stays in m_Handlers, so the returned pointer remains valid as long as the
// manager; just the map entry moves to the new one.
CSG_SignatureHandler* CSG_SigHandlersMgr::RegisterHandler(std::unique_ptr<CSG_SignatureHandler> handler) {
  if (!handler) return nullptr;
  const std::string key = handler->GetSubFilter().c_str();
  CSG_SignatureHandler* previous = GetHandler(key.c_str());
  m_BySubFilter[key] = handler.get();
  m_Handlers.push_back(std::move(handler));
  return previous;
}

// Null for a SubFilter nobody registered, so callers must test the answer.
CSG_SignatureHandler* CSG_SigHandlersMgr::GetHandler(const CFX_ByteString& subFilter) const {
  auto at = m_BySubFilter.find(subFilter.c_str());
  return at == m_BySubFilter.end() ? nullptr : at->second;
}
