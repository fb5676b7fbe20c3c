#include "security/ids/CSG_CertStore.h"

#include <cstdio>
#include <string>

#include "api/IGlobalWnd.h"
#include "api/PDE_DateTime.h"
#include "platform/paths/special_folders.h"
#include "platform/sysinfo/local_time.h"
#include "security/ids/CPDE_DigitalIdProvider.h"
#include "security/ids/digital_id_store.h"

namespace {

constexpr char kCryptoLibrary[] = "jrsysCryptoDll.dll";
constexpr char kMSCryptoLibrary[] = "jrsysMSCryptoDll.dll";

using CheckPrivateKey = int (*)(platform::PCCERT_CONTEXT);

platform::HCRYPTLIB LoadPlugin(const char* fileName) {
  const CFX_WideString path = CSG_CertStore::PluginPath(fileName);
  return path.IsEmpty() ? nullptr : platform::LoadCryptoLibraryW(path.c_str());
}

// The store's context of the certificate (the caller frees it), or null.
platform::PCCERT_CONTEXT FindIn(platform::HCERTSTORE store, platform::PCCERT_CONTEXT cert) {
  return store ? platform::CertFindCertificateInStore(store, platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING,
                                                      0, platform::CERT_FIND_EXISTING, cert, nullptr)
               : nullptr;
}

bool HasPrivateKey(platform::PCCERT_CONTEXT cert) {
  platform::HCRYPTPROV prov = 0;
  DWORD spec = 0;
  BOOL callerFree = FALSE;
  if (!platform::CryptAcquireCertificatePrivateKey(cert, 0x2000F, nullptr, &prov, &spec, &callerFree)) return false;
  if (callerFree) platform::CryptReleaseContext(prov, 0);
  return true;
}

CFX_WideString NameString(platform::PCCERT_CONTEXT cert, DWORD type) {
  if (!cert) return {};
  const DWORD size = platform::CertGetNameStringW(cert, type, 0, nullptr, nullptr, 0);
  if (size <= 1) return {};
  std::u16string buffer(size, u'\0');
  platform::CertGetNameStringW(cert, type, 0, nullptr, buffer.data(), size);
  return CFX_WideString(buffer.c_str());
}

}  // namespace

// ---- CSG_CertStore --------------------------------------------------------------------

CFX_WideString CSG_CertStore::PluginPath(const char* fileName) {
  const std::string folder = platform::GetProgramLibraryDir();
  if (folder.empty() || folder[0] != '/') return {};
  std::string path = folder;
  if (path.back() != '/') path += '/';
  path += "plugins/jrsys/x86/";
  path += fileName;
  return CFX_WideString::FromUTF8(path.c_str());
}

CSG_CertStore::CSG_CertStore(IPDE_App* pApp) : m_pApp(pApp) {
  m_hCrypto = LoadPlugin(kCryptoLibrary);
  m_hMSCrypto = LoadPlugin(kMSCryptoLibrary);
}

CSG_CertStore::~CSG_CertStore() {
  if (m_hStore) platform::CertCloseStore(m_hStore, platform::CERT_CLOSE_STORE_FORCE_FLAG);
  if (m_hCrypto) platform::FreeCryptoLibrary(m_hCrypto);
  if (m_hMSCrypto) platform::FreeCryptoLibrary(m_hMSCrypto);
}

int CSG_CertStore::OpenMemoryStore() {
  if (m_hStore) return 0;
  m_hStore = platform::CertOpenStore(platform::CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  return m_hStore ? 1 : 0;
}

platform::PCCERT_CONTEXT CSG_CertStore::FirstCertificate() {
  return m_hStore ? platform::CertEnumCertificatesInStore(m_hStore, nullptr) : nullptr;
}

platform::PCCERT_CONTEXT CSG_CertStore::NextCertificate(platform::PCCERT_CONTEXT pPrev) {
  return m_hStore && pPrev ? platform::CertEnumCertificatesInStore(m_hStore, pPrev) : nullptr;
}

platform::PCCERT_CONTEXT CSG_CertStore::FindCertificate(platform::PCCERT_CONTEXT pCert) {
  return pCert ? FindIn(m_hStore, pCert) : nullptr;
}

platform::PCCERT_CONTEXT CSG_CertStore::AddCertificate(platform::PCCERT_CONTEXT pCert) {
  if (!m_hStore || !pCert) return nullptr;
  platform::PCCERT_CONTEXT before = FindIn(m_hStore, pCert);
  platform::CertFreeCertificateContext(before);
  platform::PCCERT_CONTEXT added = nullptr;
  if (!platform::CertAddCertificateContextToStore(m_hStore, pCert, platform::CERT_STORE_ADD_REPLACE_EXISTING, &added))
    return nullptr;
  if (!before) ++m_nAdded;
  return added;
}

int CSG_CertStore::IsSigningCertificate(platform::PCCERT_CONTEXT pCert) {
  if (!pCert) return 0;
  BYTE usage[2] = {};
  if (!platform::CertGetIntendedKeyUsage(platform::X509_ASN_ENCODING, pCert->pCertInfo, usage, sizeof usage)) return 1;
  return usage[0] == 0 || (usage[0] & platform::CERT_DIGITAL_SIGNATURE_KEY_USAGE) ? 1 : 0;
}

int CSG_CertStore::HasUsablePrivateKey(platform::PCCERT_CONTEXT pCert) {
  if (!pCert) return 0;
  if (HasPlugins()) {
    auto check = reinterpret_cast<CheckPrivateKey>(
        platform::GetCryptoProcAddress(m_hMSCrypto, "CertContextCheckIsPrivateKeyExisted"));
    if (check) return check(pCert) && IsSigningCertificate(pCert) ? 1 : 0;
  }
  return HasPrivateKey(pCert) && IsSigningCertificate(pCert) ? 1 : 0;
}

int CSG_CertStore::AddFromSystemStores(const char* const* names, int count, int requireKey) {
  int passed = 0;
  for (int i = 0; names && i < count; ++i) {
    platform::HCERTSTORE system = platform::CertOpenSystemStoreA(0, names[i]);
    if (!system) continue;
    for (platform::PCCERT_CONTEXT cert = platform::CertEnumCertificatesInStore(system, nullptr); cert;
         cert = platform::CertEnumCertificatesInStore(system, cert)) {
      if (requireKey && !HasUsablePrivateKey(cert)) continue;
      platform::CertFreeCertificateContext(AddCertificate(cert));
      ++passed;
    }
    platform::CertCloseStore(system, 0);
  }
  return passed;
}

int CSG_CertStore::AddDigitalIdCertificates() {
  // The store stays the shared dialogs' (they keep it open).
  platform::HCERTSTORE ids = CPDE_DigitalIdProvider::StoreOf(OpenSignDigitalIdStore(m_pApp));
  if (!ids) return 0;
  for (platform::PCCERT_CONTEXT cert = platform::CertEnumCertificatesInStore(ids, nullptr); cert;
       cert = platform::CertEnumCertificatesInStore(ids, cert)) {
    if (HasUsablePrivateKey(cert)) platform::CertFreeCertificateContext(AddCertificate(cert));
  }
  return 0;
}

int CSG_CertStore::CollectSigningCertificates(int requireKey) {
  static const char* const kPersonal[] = {"MY"};
  AddFromSystemStores(kPersonal, 1, requireKey);
  AddDigitalIdCertificates();
  return m_nAdded;
}

// ---- Free functions -------------------------------------------------------------------

CFX_WideString GetCertDisplayName(platform::PCCERT_CONTEXT pCert, int withEmail) {
  CFX_WideString name = NameString(pCert, platform::CERT_NAME_SIMPLE_DISPLAY_TYPE);
  if (withEmail) {
    const CFX_WideString email = NameString(pCert, platform::CERT_NAME_EMAIL_TYPE);
    if (!email.IsEmpty()) name += CFX_WideString(u" <") + email + CFX_WideString(u">");
  }
  return name;
}

CFX_WideString GetCertSubjectText(platform::PCCERT_CONTEXT pCert) {
  if (!pCert || !pCert->pCertInfo) return {};
  const DWORD enc = platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING;
  const DWORD size = platform::CertNameToStrW(enc, &pCert->pCertInfo->Subject, platform::CERT_X500_NAME_STR, nullptr, 0);
  if (size <= 1) return {};
  std::u16string buffer(size, u'\0');
  platform::CertNameToStrW(enc, &pCert->pCertInfo->Subject, platform::CERT_X500_NAME_STR, buffer.data(), size);
  return CFX_WideString(buffer.c_str());
}

int IsOutsideValidity(platform::PCCERT_CONTEXT pCert) { return platform::IsCertificateOutsideValidity(pCert) ? 1 : 0; }

int IsCertificateKnown(IPDE_App* pApp, platform::PCCERT_CONTEXT pCert, const platform::PCCERT_CONTEXT* extras,
                       DWORD extraCount) {
  if (!pCert) return 0;
  if (platform::VerifyCertificateChain(pCert, extras, extraCount)) return 1;
  // One of the user's own IDs: in "MY" with its key ...
  if (platform::HCERTSTORE my = platform::CertOpenSystemStoreA(0, "MY")) {
    platform::PCCERT_CONTEXT own = FindIn(my, pCert);
    const bool keyed = own && HasPrivateKey(own);
    platform::CertFreeCertificateContext(own);
    platform::CertCloseStore(my, 0);
    if (keyed) return 1;
  }
  // ... or in the digital-ID store.
  SyncSignDigitalIds(pApp);
  platform::HCERTSTORE ids = CPDE_DigitalIdProvider::StoreOf(OpenSignDigitalIdStore(pApp));
  for (platform::PCCERT_CONTEXT cert = ids ? platform::CertEnumCertificatesInStore(ids, nullptr) : nullptr; cert;
       cert = platform::CertEnumCertificatesInStore(ids, cert)) {
    if (platform::CertCompareCertificate(platform::X509_ASN_ENCODING, cert->pCertInfo, pCert->pCertInfo)) {
      platform::CertFreeCertificateContext(cert);
      return 1;
    }
  }
  return 0;
}

CFX_WideString GetCertSerialText(platform::PCCERT_CONTEXT pCert) {
  // The same text as the digital-ID list's: the bytes least significant
  // first, as CryptoAPI keeps them.
  if (!pCert || !pCert->pCertInfo) return {};
  return DigitalIdSerialText(pCert);
}

CFX_WideString PdfDateText(time_t moment) {
  struct tm local = {};
  localtime_r(&moment, &local);
  // UTC minus local time at this moment, in minutes.
  const long bias = platform::GetTimeZoneBias(moment);
  const char sign = bias == 0 ? 'Z' : (bias > 0 ? '-' : '+');
  const long offset = bias < 0 ? -bias : bias;
  char text[64];
  std::snprintf(text, sizeof text, "D:%4d%02d%02d%02d%02d%02d%c%02ld'%02ld'", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, offset / 60, offset % 60);
  return CFX_WideString::FromUTF8(text);
}

CFX_WideString GetSignDateText(IPDE_App* pApp, int forDisplay) {
  const time_t now = time(nullptr);
  if (!forDisplay) return PdfDateText(now);
  struct tm local = {};
  localtime_r(&now, &local);
  PDE_DateTime moment;
  moment.wYear = static_cast<uint16_t>(local.tm_year + 1900);
  moment.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
  moment.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
  moment.wDay = static_cast<uint16_t>(local.tm_mday);
  moment.wHour = static_cast<uint16_t>(local.tm_hour);
  moment.wMinute = static_cast<uint16_t>(local.tm_min);
  moment.wSecond = static_cast<uint16_t>(local.tm_sec);
  CFX_WideString out;
  if (pApp) pApp->FormatDateTime(out, moment);
  return out;
}

HCERTSTORE OpenSignDigitalIdStore(IPDE_App* pApp) {
  IGlobalWnd* pGlobal = pApp ? GetGlobalWnd(pApp) : nullptr;
  return pGlobal ? pGlobal->OpenDigitalIdStore() : nullptr;
}

int FindSignDigitalIdFile(IPDE_App* pApp, platform::PCCERT_CONTEXT pCert, CFX_WideString& filePath,
                          CFX_WideString& password) {
  IGlobalWnd* pGlobal = pApp ? GetGlobalWnd(pApp) : nullptr;
  return pGlobal ? pGlobal->FindDigitalIdFile(reinterpret_cast<PCCERT_CONTEXT>(pCert), filePath, password) : 0;
}

int SyncSignDigitalIds(IPDE_App* pApp) {
  IGlobalWnd* pGlobal = pApp ? GetGlobalWnd(pApp) : nullptr;
  return pGlobal ? pGlobal->SyncDigitalIds() : 0;
}
