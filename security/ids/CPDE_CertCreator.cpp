/*
 * Imports PKCS #12 files into certificate stores and makes self-signed certificates on freshly
 * generated RSA keys. Creation first takes a new key container, then generates the key, encodes
 * subject and key usage, signs, and finally puts the certificate into "MY" or into a
 * password-protected file; on success the caller gets a memory store either way. The container
 * outlives the call only if the certificate reached its destination. Input comes from the wizard
 * record, which the object points to but does not own, while the clock is one setting for the
 * whole process.
 */
#include "security/ids/CPDE_CertCreator.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "security/protect/secure_file_write.h"

namespace {

CPDE_CertCreator::Clock g_clock = nullptr;

time_t Now() { return g_clock ? g_clock() : time(nullptr); }

platform::SYSTEMTIME SystemTimeOf(time_t moment) {
  struct tm parts = {};
  gmtime_r(&moment, &parts);
  platform::SYSTEMTIME st = {};
  // struct tm counts years from 1900 and months from 0, SYSTEMTIME wants the full year and months
  // from 1: tm_year 131 and tm_mon 5 become 2031 and 6. Weekdays start with Sunday as 0 in both
  // and need no shift.
  st.wYear = static_cast<WORD>(parts.tm_year + 1900);
  st.wMonth = static_cast<WORD>(parts.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  st.wDay = static_cast<WORD>(parts.tm_mday);
  st.wHour = static_cast<WORD>(parts.tm_hour);
  st.wMinute = static_cast<WORD>(parts.tm_min);
  st.wSecond = static_cast<WORD>(parts.tm_sec);
  return st;
}

// A provider on a new container with a random name; the name goes to *name.
bool NewContainer(platform::HCRYPTPROV* prov, std::string* name) {
  // Only a name clash leads to another draw, up to eight in all; any other failure ends the search
  // at once.
  for (int attempt = 0; attempt < 8; ++attempt) {
    BYTE random[12] = {};
    // CRYPT_VERIFYCONTEXT opens a provider without a key container, which is enough for random
    // bytes. It is released before the result of the draw is tested, so both outcomes free it.
    platform::HCRYPTPROV source = 0;
    if (!platform::CryptAcquireContextA(&source, nullptr, nullptr, platform::PROV_RSA_FULL,
                                        platform::CRYPT_VERIFYCONTEXT))
      return false;
    const BOOL drawn = platform::CryptGenRandom(source, sizeof random, random);
    platform::CryptReleaseContext(source, 0);
    if (!drawn) return false;
    static const char kHex[] = "0123456789abcdef";
    std::string text = "TessalCerts";
    for (BYTE b : random) {
      // Each byte gives two hex digits, high half first: 0xA7 adds "a7", so the twelve bytes add
      // 24 characters to the prefix.
      text += kHex[b >> 4];
      text += kHex[b & 15];
    }
    // CRYPT_NEWKEYSET fails when the name is taken instead of opening the existing container, so
    // another ID's key cannot be picked up by chance.
    if (platform::CryptAcquireContextA(prov, text.c_str(), nullptr, platform::PROV_RSA_FULL,
                                       platform::CRYPT_NEWKEYSET)) {
      *name = text;
      return true;
    }
    if (platform::GetCryptoLastError() != platform::NTE_EXISTS) return false;
  }
  return false;
}

void DeleteContainer(const std::string& name) {
  platform::HCRYPTPROV gone = 0;
  // With CRYPT_DELETEKEYSET the call removes the container and gives back no usable handle, so
  // there is nothing to release afterwards.
  platform::CryptAcquireContextA(&gone, name.c_str(), nullptr, platform::PROV_RSA_FULL, platform::CRYPT_DELETEKEYSET);
}

bool WriteNewPfx(const CFX_WideString& path, const std::vector<BYTE>& bytes) {
  const std::string target = path.UTF8Encode().c_str();
  if (target.empty()) return false;
  // The user's own file: no lock file beside it (nothing else locks it).
  return protect::WriteFileAtomically(target, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

void CPDE_CertCreator::SetClock(Clock clock) { g_clock = clock; }

bool ReadDigitalIdFile(const CFX_WideString& path, std::string* bytes) {
  bytes->clear();
  if (path.IsEmpty()) return false;
  const int fd = open(path.UTF8Encode().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes->append(buffer, static_cast<size_t>(n));
    // The limit is 67,108,864 bytes. A file of exactly that size passes; beyond it the buffer is
    // emptied, which turns the return value into false.
    if (bytes->size() > (64u << 20)) {  // no digital ID is this large
      bytes->clear();
      break;
    }
  }
  close(fd);
  return !bytes->empty();
}

platform::HCERTSTORE CPDE_CertCreator::ImportPfxFile() {
  if (!m_pData) return nullptr;
  std::string bytes;
  if (!ReadDigitalIdFile(m_pData->importPath, &bytes)) return nullptr;
  // The blob borrows the string's memory, so bytes has to stay alive and unchanged until the
  // import returns.
  platform::CRYPT_DATA_BLOB blob = {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
  return platform::PFXImportCertStore(&blob, m_pData->importPassword.c_str(), 0);
}

CFX_WideString CPDE_CertCreator::SubjectText(const DigitalIdWizardData& data) {
  // CN and E are written in every case, the other parts only when filled in: name "Ann" and
  // country "FR" alone give "CN=Ann\nC=FR\nE=". The line break is the separator that
  // CreateSelfSignedId tells the name parser to split on.
  CFX_WideString text = CFX_WideString(u"CN=") + data.name;
  if (!data.country.IsEmpty()) text += CFX_WideString(u"\nC=") + CFX_WideString::FromUTF8(data.country.c_str());
  if (!data.unit.IsEmpty()) text += CFX_WideString(u"\nOU=") + data.unit;
  if (!data.organization.IsEmpty()) text += CFX_WideString(u"\nO=") + data.organization;
  text += CFX_WideString(u"\nE=") + data.email;
  return text;
}

BYTE CPDE_CertCreator::KeyUsageBits(int32_t usage) {
  switch (usage) {
    case 0: return platform::CERT_DIGITAL_SIGNATURE_KEY_USAGE;
    case 1: return platform::CERT_DATA_ENCIPHERMENT_KEY_USAGE;
    // Every value other than 0 and 1 gets both bits, including the -1 that a combo box without a
    // selection reports.
    default: return platform::CERT_DIGITAL_SIGNATURE_KEY_USAGE | platform::CERT_DATA_ENCIPHERMENT_KEY_USAGE;
  }
}

platform::HCERTSTORE CPDE_CertCreator::CreateSelfSignedId() {
  using namespace platform;
  if (!m_pData) return nullptr;
  DigitalIdWizardData& data = *m_pData;
  // An AT_SIGNATURE key can only sign, so any choice that includes encryption needs
  // AT_KEYEXCHANGE. The same value goes into provInfo below, so that a later lookup opens the
  // right key of the container.
  const DWORD keySpec = data.usage == 0 ? AT_SIGNATURE : AT_KEYEXCHANGE;
  HCRYPTPROV prov = 0;
  std::string container;
  if (!NewContainer(&prov, &container)) return nullptr;
  HCRYPTKEY key = 0;
  platform::PCCERT_CONTEXT cert = nullptr;
  platform::HCERTSTORE result = nullptr;
  bool kept = false;  // the certificate reached its store: the key stays
  // The body runs once. A break at a failed step leads to the shared cleanup after the loop, where
  // key and kept tell how far the work got.
  do {
    const DWORD bits = data.keyAlgorithm == 0 ? 1024 : 2048;
    // The upper 16 bits of the flags carry the key length: 2048 << 16 is 0x08000000. Without
    // CRYPT_EXPORTABLE the PKCS #12 export below could not include the private key.
    if (!CryptGenKey(prov, keySpec, (bits << 16) | CRYPT_EXPORTABLE, &key)) break;

    // The subject, one part a line.
    const CFX_WideString subject = SubjectText(data);
    const DWORD nameFlags =
        CERT_X500_NAME_STR | CERT_NAME_STR_CRLF_FLAG | CERT_NAME_STR_NO_PLUS_FLAG | CERT_NAME_STR_ENABLE_UTF8_UNICODE_FLAG;
    DWORD nameSize = 0;
    // With a null buffer the call only reports the size needed; the second call fills the buffer.
    // The key usage and the PKCS #12 export follow the same two-step pattern.
    if (!CertStrToNameW(X509_ASN_ENCODING, subject.c_str(), nameFlags, nullptr, nullptr, &nameSize, nullptr)) break;
    std::vector<BYTE> name(nameSize);
    if (!CertStrToNameW(X509_ASN_ENCODING, subject.c_str(), nameFlags, nullptr, name.data(), &nameSize, nullptr))
      break;
    CERT_NAME_BLOB nameBlob = {nameSize, name.data()};

    // The key usage, the only extension.
    BYTE usageBits = KeyUsageBits(data.usage);
    CRYPT_BIT_BLOB usage = {1, &usageBits, 0};
    DWORD usageSize = 0;
    if (!CryptEncodeObject(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, szOID_KEY_USAGE, &usage, nullptr, &usageSize))
      break;
    std::vector<BYTE> usageDer(usageSize);
    if (!CryptEncodeObject(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, szOID_KEY_USAGE, &usage, usageDer.data(),
                           &usageSize))
      break;
    char usageOid[sizeof szOID_KEY_USAGE];
    std::memcpy(usageOid, szOID_KEY_USAGE, sizeof usageOid);
    CERT_EXTENSION extension = {usageOid, FALSE, {usageSize, usageDer.data()}};
    CERT_EXTENSIONS extensions = {1, &extension};

    // The container name is plain ASCII, so widening it character by character is exact.
    std::u16string containerName(container.begin(), container.end());
    CRYPT_KEY_PROV_INFO provInfo = {containerName.data(), nullptr, PROV_RSA_FULL, 0, 0, nullptr, keySpec};
    char algorithmOid[sizeof szOID_RSA_SHA256RSA];
    std::memcpy(algorithmOid, szOID_RSA_SHA256RSA, sizeof algorithmOid);
    CRYPT_ALGORITHM_IDENTIFIER algorithm = {algorithmOid, {0, nullptr}};

    // Five calendar years from now, in UTC.
    const time_t now = Now();
    SYSTEMTIME start = SystemTimeOf(now);
    SYSTEMTIME end = start;
    end.wYear = static_cast<WORD>(end.wYear + 5);
    // A year five after a leap year is never one itself: 2028-02-29 would become the invalid
    // 2033-02-29, so the end moves to the 28th.
    if (end.wMonth == 2 && end.wDay == 29) end.wDay = 28;
    cert = CertCreateSelfSignCertificate(prov, &nameBlob, 0, &provInfo, &algorithm, &start, &end, &extensions);
    if (!cert) break;
    // Containers keep no certificates here; the property is the link.
    CryptSetKeyParam(key, KP_CERTIFICATE, cert->pbCertEncoded, 0);
    if (!CertSetCertificateContextProperty(cert, CERT_KEY_PROV_INFO_PROP_ID, 0, &provInfo)) break;

    if (data.windowsStore == 1) {
      platform::HCERTSTORE my = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, u"MY");
      if (!my) break;
      platform::PCCERT_CONTEXT inMy = nullptr;
      const BOOL added = CertAddCertificateContextToStore(my, cert, CERT_STORE_ADD_NEW, &inMy);
      CertCloseStore(my, 0);
      if (!added) break;
      // From here on "MY" refers to the key, so the container must stay even if the memory store
      // below cannot be built.
      kept = true;
      platform::HCERTSTORE memory = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
      if (memory && CertAddCertificateContextToStore(memory, inMy, CERT_STORE_ADD_NEW, nullptr)) {
        result = memory;
      } else if (memory) {
        CertCloseStore(memory, 0);
      }
      CertFreeCertificateContext(inMy);
      // Nothing of this ID goes into the digital-ID store.
      data.newFilePath.Empty();
      data.newFilePassword.Empty();
      data.importPath.Empty();
      data.importPassword.Empty();
      break;
    }

    // A new PKCS #12 file with the key.
    platform::HCERTSTORE memory = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    if (!memory) break;
    bool written = false;
    if (CertAddCertificateContextToStore(memory, cert, CERT_STORE_ADD_NEW, nullptr)) {
      CRYPT_DATA_BLOB pfx = {0, nullptr};
      if (PFXExportCertStoreEx(memory, &pfx, data.newFilePassword.c_str(), nullptr, EXPORT_PRIVATE_KEYS)) {
        std::vector<BYTE> bytes(pfx.cbData);
        pfx.pbData = bytes.data();
        // The file is written only after the second export succeeded, so a half-filled buffer
        // never reaches the disk.
        written = PFXExportCertStoreEx(memory, &pfx, data.newFilePassword.c_str(), nullptr, EXPORT_PRIVATE_KEYS) &&
                  WriteNewPfx(data.newFilePath, bytes);
        // The buffer holds the exported private key and is overwritten whether or not the file was
        // written.
        std::fill(bytes.begin(), bytes.end(), 0);
      }
    }
    if (written) {
      result = memory;
      kept = true;
    } else {
      CertCloseStore(memory, 0);
    }
  } while (false);
  CertFreeCertificateContext(cert);
  if (key) CryptDestroyKey(key);
  CryptReleaseContext(prov, 0);
  // Deletion comes last, once the key and provider handles to the container are released.
  if (!kept) DeleteContainer(container);
  return result;
}
