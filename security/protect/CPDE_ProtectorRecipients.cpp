/*
 * Keeps the recipients of a certificate policy in an in-memory certificate store, with a map from
 * each stored certificate to its permission. The store opens when the first certificate is added,
 * and adding comes before setting a permission. To secure a document, BuildEnvelopes groups the
 * recipients by permission and encrypts one shared seed for each group; ImportFromEnvelope goes
 * the other way and recovers a recipient from an envelope that the user can open. SaveStore and
 * LoadStore carry the certificates, without the permissions, to and from the policy library.
 */
#include "security/protect/CPDE_ProtectorRecipients.h"

#include "security/protect/CPDE_ProtectorCryptLib.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorRecptResultMgr.h"
#include "security/protect/CPSL_Crypt.h"
#include "security/protect/cert_decrypt_callbacks.h"

namespace {

constexpr DWORD kEncoding = platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING;

}  // namespace

// Lays out the 24 bytes that an envelope encrypts: the seed, then the permission in bytes 20 to
// 23, high byte first. The lowest bit is set on the way, so 0xFFFFF0C4 ends as FF FF F0 C5, and -4
// becomes FF FF FF FF.
CFX_ByteString CPDE_ProtectorRecipients::EnvelopeContent(const BYTE seed[kSeedSize], int permission) {
  BYTE content[24];
  std::copy(seed, seed + kSeedSize, content);
  const uint32_t p = static_cast<uint32_t>(permission);
  content[20] = static_cast<BYTE>(p >> 24);
  content[21] = static_cast<BYTE>(p >> 16);
  content[22] = static_cast<BYTE>(p >> 8);
  content[23] = permission == -4 ? 0xFF : static_cast<BYTE>((p & 0xFF) | 1);
  CFX_ByteString out(content, 24);
  // The local array holds the seed in clear, so it is zeroed before the stack space is given up.
  platform::SecureZeroMemory(content, sizeof content);
  return out;
}

CPDE_ProtectorRecipients::CPDE_ProtectorRecipients(IPDE_App* pApp) : m_pApp(pApp) {}

CPDE_ProtectorRecipients::~CPDE_ProtectorRecipients() { CloseStore(); }

CPDE_ProtectorCryptLib* CPDE_ProtectorRecipients::Lib() const {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  return pModule ? pModule->GetCryptLib() : nullptr;
}

// Can be called repeatedly. If the library is missing or the open fails, m_bStoreOpen stays false
// and the other methods treat the set as empty.
void CPDE_ProtectorRecipients::OpenStore() {
  if (m_bStoreOpen) return;
  CPDE_ProtectorCryptLib* lib = Lib();
  if (!lib) return;
  m_hStore = lib->CertOpenStore(platform::CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  m_bStoreOpen = m_hStore != nullptr;
}

void CPDE_ProtectorRecipients::CloseStore() {
  // The map's keys are pointers into the store, so they must not outlive it.
  m_Permissions.clear();
  if (!m_bStoreOpen) return;
  // The module may already be gone when the destructor runs; the direct platform call then still
  // releases the store.
  if (CPDE_ProtectorCryptLib* lib = Lib())
    lib->CertCloseStore(m_hStore, platform::CERT_CLOSE_STORE_FORCE_FLAG);
  else
    platform::CertCloseStore(m_hStore, platform::CERT_CLOSE_STORE_FORCE_FLAG);
  m_hStore = nullptr;
  m_bStoreOpen = false;
}

// Turns any context of a certificate into the store's own one, which is the key of m_Permissions.
// Callers can therefore pass a context from another store; null means the certificate is not in
// this one.
platform::PCCERT_CONTEXT CPDE_ProtectorRecipients::StoreCopy(platform::PCCERT_CONTEXT pCert) {
  CPDE_ProtectorCryptLib* lib = Lib();
  if (!m_bStoreOpen || !lib || !pCert) return nullptr;
  platform::PCCERT_CONTEXT found =
      lib->CertFindCertificateInStore(m_hStore, kEncoding, 0, platform::CERT_FIND_EXISTING, pCert, nullptr);
  // The store keeps its own reference: the pointer stays valid while the
  // certificate is in it.
  if (found) lib->CertFreeCertificateContext(found);
  return found;
}

platform::PCCERT_CONTEXT CPDE_ProtectorRecipients::AddCertificate(platform::PCCERT_CONTEXT pCert) {
  OpenStore();
  CPDE_ProtectorCryptLib* lib = Lib();
  if (!m_bStoreOpen || !lib) return nullptr;
  // Adding fails if the certificate is already there, and the result is not checked because the
  // lookup below finds the old or the new copy alike. In both cases the permission is reset to -4,
  // so SetPermission has to come after this call.
  lib->CertAddCertificateContextToStore(m_hStore, pCert, platform::CERT_STORE_ADD_NEW, nullptr);
  platform::PCCERT_CONTEXT copy = StoreCopy(pCert);
  if (copy) m_Permissions[copy] = -4;
  return copy;
}

int CPDE_ProtectorRecipients::Contains(platform::PCCERT_CONTEXT pCert) { return StoreCopy(pCert) ? 1 : 0; }

int CPDE_ProtectorRecipients::GetPermission(platform::PCCERT_CONTEXT pCert) {
  // A certificate outside the store looks up null, which is never a key, and so reports -4 as
  // well.
  auto at = m_Permissions.find(StoreCopy(pCert));
  return at == m_Permissions.end() ? -4 : at->second;
}

// Has no effect for a certificate that is not in the store.
void CPDE_ProtectorRecipients::SetPermission(platform::PCCERT_CONTEXT pCert, int permission) {
  if (platform::PCCERT_CONTEXT copy = StoreCopy(pCert)) m_Permissions[copy] = permission;
}

std::vector<platform::PCCERT_CONTEXT> CPDE_ProtectorRecipients::ListCertificates() {
  std::vector<platform::PCCERT_CONTEXT> certs;
  CPDE_ProtectorCryptLib* lib = Lib();
  if (!m_bStoreOpen || !lib) return certs;
  // Each enumeration call releases the context passed to it, so the listed pointers are borrowed:
  // they rest on the store's reference, must not be freed by the caller and end with the
  // certificate's removal.
  for (platform::PCCERT_CONTEXT c = lib->CertEnumCertificatesInStore(m_hStore, nullptr); c;
       c = lib->CertEnumCertificatesInStore(m_hStore, c))
    certs.push_back(c);
  return certs;
}

void CPDE_ProtectorRecipients::RemoveAll() {
  m_Permissions.clear();
  CPDE_ProtectorCryptLib* lib = Lib();
  if (!m_bStoreOpen || !lib) return;
  // The loop runs over a finished list, since deleting during the enumeration would disturb it.
  // Deleting also releases the context it is given, hence the duplicate. The store itself stays
  // open for new certificates.
  for (platform::PCCERT_CONTEXT c : ListCertificates())
    lib->CertDeleteCertificateFromStore(lib->CertDuplicateCertificateContext(c));
}

bool CPDE_ProtectorRecipients::SaveStore(CFX_ByteString* pBytes) {
  CPDE_ProtectorCryptLib* lib = Lib();
  if (!m_bStoreOpen || !lib) return false;
  platform::CRYPT_DATA_BLOB blob = {0, nullptr};
  // The first call has no buffer and only reports the size; the second fills a buffer of that
  // size.
  if (!lib->CertSaveStore(m_hStore, kEncoding, platform::CERT_STORE_SAVE_AS_STORE,
                          platform::CERT_STORE_SAVE_TO_MEMORY, &blob, 0))
    return false;
  std::vector<BYTE> bytes(blob.cbData);
  blob.pbData = bytes.data();
  if (!lib->CertSaveStore(m_hStore, kEncoding, platform::CERT_STORE_SAVE_AS_STORE,
                          platform::CERT_STORE_SAVE_TO_MEMORY, &blob, 0))
    return false;
  *pBytes = CFX_ByteString(bytes.data(), static_cast<FX_STRSIZE>(blob.cbData));
  return true;
}

void CPDE_ProtectorRecipients::LoadStore(const BYTE* pData, size_t size) {
  CPDE_ProtectorCryptLib* lib = Lib();
  if (!lib || !pData || !size) return;
  platform::CRYPT_DATA_BLOB blob = {static_cast<DWORD>(size), const_cast<BYTE*>(pData)};
  platform::HCERTSTORE loaded = lib->CertOpenStore(platform::CERT_STORE_PROV_SERIALIZED, kEncoding, 0,
                                                   platform::CERT_STORE_OPEN_EXISTING_FLAG, &blob);
  if (!loaded) return;
  for (platform::PCCERT_CONTEXT c = lib->CertEnumCertificatesInStore(loaded, nullptr); c;
       c = lib->CertEnumCertificatesInStore(loaded, c)) {
    // Certificates already present are skipped, because adding them again would reset their
    // permission to -4.
    if (!Contains(c)) AddCertificate(c);
  }
  // AddCertificate has put copies into the own store, so the loaded one can be closed with all its
  // contexts.
  lib->CertCloseStore(loaded, platform::CERT_CLOSE_STORE_FORCE_FLAG);
}

// Gives the first certificate in store order whose issuer name has this digest, or null. The
// pointer is borrowed from the store.
platform::PCCERT_CONTEXT CPDE_ProtectorRecipients::FindByIssuerDigest(const CFX_ByteString& digest) {
  for (platform::PCCERT_CONTEXT c : ListCertificates()) {
    const platform::CERT_NAME_BLOB& issuer = c->pCertInfo->Issuer;
    if (CPSL_Crypt::IssuerDigestText(CFX_ByteString(issuer.pbData, static_cast<FX_STRSIZE>(issuer.cbData))) ==
        digest)
      return c;
  }
  return nullptr;
}

void CPDE_ProtectorRecipients::GroupByPermission(CPDE_ProtectorRecptResultMgr* pMgr) {
  for (platform::PCCERT_CONTEXT c : ListCertificates()) pMgr->Add(c, GetPermission(c));
}

bool CPDE_ProtectorRecipients::GenerateSeed(BYTE seed[kSeedSize]) {
  CPDE_ProtectorCryptLib* lib = Lib();
  if (!lib) return false;
  platform::HCRYPTPROV prov = 0;
  // If the default key container does not exist, it is created. After any other error a context
  // without stored keys is taken, which is enough for random numbers. prov stays 0 if the second
  // attempt fails too.
  if (!lib->CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL, 0)) {
    const DWORD error = platform::GetCryptoLastError();
    if (error == platform::NTE_BAD_KEYSET)
      lib->CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL, platform::CRYPT_NEWKEYSET);
    else
      lib->CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL, platform::CRYPT_VERIFYCONTEXT);
  }
  if (!prov) return false;
  const bool ok = lib->CryptGenRandom(prov, kSeedSize, seed) != 0;
  lib->CryptReleaseContext(prov, 0);
  return ok;
}

// Encrypts the seed and one permission for all the given certificates as a single PKCS #7 message.
// An empty result stands for every failure and for an empty list.
CFX_ByteString CPDE_ProtectorRecipients::BuildEnvelope(const std::vector<platform::PCCERT_CONTEXT>& certs,
                                                       int permission, const BYTE seed[kSeedSize]) {
  CPDE_ProtectorCryptLib* lib = Lib();
  if (!lib || certs.empty()) return CFX_ByteString();
  platform::HCRYPTPROV prov = 0;
  if (!lib->CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL, 0) &&
      !lib->CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL, platform::CRYPT_VERIFYCONTEXT))
    return CFX_ByteString();
  std::vector<platform::PCERT_INFO> infos;
  // These are pointers into the certificate contexts, which must stay alive until the message is
  // closed.
  for (platform::PCCERT_CONTEXT c : certs) infos.push_back(c->pCertInfo);
  platform::CMSG_ENVELOPED_ENCODE_INFO info = {};
  info.cbSize = sizeof info;
  info.hCryptProv = prov;
  info.ContentEncryptionAlgorithm.pszObjId = const_cast<LPSTR>(platform::szOID_RSA_RC4);
  info.cRecipients = static_cast<DWORD>(infos.size());
  info.rgpRecipients = infos.data();
  CFX_ByteString content = EnvelopeContent(seed, permission);
  CFX_ByteString result;
  // The length is worked out from the same info and content size as the message itself, so it can
  // size the output buffer; 0 means failure, and no message is opened.
  const DWORD size = lib->CryptMsgCalculateEncodedLength(kEncoding, 0, platform::CMSG_ENVELOPED, &info, nullptr,
                                                         static_cast<DWORD>(content.GetLength()));
  platform::HCRYPTMSG msg =
      size ? lib->CryptMsgOpenToEncode(kEncoding, 0, platform::CMSG_ENVELOPED, &info, nullptr, nullptr) : nullptr;
  if (msg && lib->CryptMsgUpdate(msg, reinterpret_cast<const BYTE*>(content.c_str()),
                                 static_cast<DWORD>(content.GetLength()), TRUE)) {
    std::vector<BYTE> out(size);
    DWORD n = size;
    // n comes back as the number of bytes written, which may be below the size calculated, so the
    // result is cut to it.
    if (lib->CryptMsgGetParam(msg, platform::CMSG_CONTENT_PARAM, 0, out.data(), &n))
      result = CFX_ByteString(out.data(), static_cast<FX_STRSIZE>(n));
  }
  if (msg) lib->CryptMsgClose(msg);
  // The content includes the seed in clear and is wiped whether or not the message was built.
  platform::SecureZeroMemory(const_cast<char*>(content.c_str()), static_cast<size_t>(content.GetLength()));
  lib->CryptReleaseContext(prov, 0);
  return result;
}

// The seed is an output that the caller receives along with the envelopes. All groups get the same
// one: with A and B at -4 and C at another value there are two envelopes, which differ in
// permission but not in seed. Without recipients the list is empty and the result is true.
bool CPDE_ProtectorRecipients::BuildEnvelopes(std::vector<CFX_ByteString>* pEnvelopes, BYTE seed[kSeedSize]) {
  pEnvelopes->clear();
  CPDE_ProtectorRecptResultMgr groups;
  GroupByPermission(&groups);
  std::fill(seed, seed + kSeedSize, 0);
  if (!GenerateSeed(seed)) {
    // A failure always leaves a nonzero error code behind, so the caller has something to report.
    if (!platform::GetCryptoLastError()) platform::SetCryptoLastError(platform::NTE_FAIL);
    return false;
  }
  bool complete = true;
  for (int i = 0; i < groups.GetCount(); ++i) {
    const CPDE_ProtectorRecptResultMgr::Group& group = groups.GetAt(i);
    if (group.certificates.empty()) continue;
    pEnvelopes->push_back(BuildEnvelope(group.certificates, group.permission, seed));
    // The loop goes on after a failed group and leaves an empty entry in its place, so the list is
    // usable only when the result is true.
    if (pEnvelopes->back().IsEmpty()) complete = false;
  }
  if (!complete && !platform::GetCryptoLastError()) platform::SetCryptoLastError(platform::CRYPT_E_MSG_ERROR);
  return complete;
}

void CPDE_ProtectorRecipients::ImportFromEnvelope(const CFX_ByteString& entry) {
  CPDE_ProtectorCryptLib* lib = Lib();
  if (!lib || entry.IsEmpty()) return;
  platform::HCERTSTORE personal = lib->CertOpenSystemStoreA(0, "MY");
  if (!personal) return;
  BYTE content[24] = {};
  DWORD contentSize = sizeof content;
  platform::PCCERT_CONTEXT cert = nullptr;
  // Opening needs a certificate from the user's personal store that matches one of the envelope's
  // recipients. Content of any length other than 24 bytes is not taken as seed and permission.
  if (OpenEnvelopeWithStore(lib, personal, reinterpret_cast<const BYTE*>(entry.c_str()),
                            static_cast<DWORD>(entry.GetLength()), content, &contentSize, &cert) &&
      contentSize == sizeof content) {
    AddCertificate(cert);
    // Reverses the byte order of EnvelopeContent: FF FF F0 C5 gives 0xFFFFF0C5, with the low bit
    // still set. The bytes are widened to unsigned first, because shifting a high byte by 24 as
    // int could overflow.
    const int permission = static_cast<int>((static_cast<uint32_t>(content[20]) << 24) |
                                            (static_cast<uint32_t>(content[21]) << 16) |
                                            (static_cast<uint32_t>(content[22]) << 8) | content[23]);
    SetPermission(cert, permission);
  }
  platform::SecureZeroMemory(content, sizeof content);
  // The recipient list has its own copy by now, so this reference is released before the personal
  // store is closed.
  if (cert) lib->CertFreeCertificateContext(cert);
  lib->CertCloseStore(personal, 0);
}
