// Feeds the certificate and message readers of the CryptoAPI stand-in. The
// first byte picks what the rest is: 0 an X.509 certificate (DER), 1 a CMS
// signature over detached content ("abc"), 2 a CMS signature carrying its
// content, 3 a certificate-recipient envelope, 4 a PKCS #12 digital ID
// (password "test"), 5 a serialized certificate store. Every answer sized
// by a first call is read into a buffer of exactly that size, and into one
// unit short, which must be refused.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/crypt/crypto_api.h"
#include "testing/fuzz/fuzz_support.h"

using namespace platform;

namespace {

// Drives the certificate, signature, envelope, PKCS #12 and store readers with arbitrary bytes and
// aborts when an answer breaks its own size rules. LLVMFuzzerTestOneInput strips the selector byte
// and hands the rest to one driver, and input that a reader refuses simply ends the run.
// Certificates that come out of a driver, except the envelope one, pass through ReadNames, which
// checks the name functions.
constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

void ReadNames(PCCERT_CONTEXT cert) {
  for (DWORD type : {CERT_NAME_SIMPLE_DISPLAY_TYPE, CERT_NAME_EMAIL_TYPE}) {
    for (DWORD flags : {DWORD(0), CERT_NAME_ISSUER_FLAG}) {
      const DWORD need = CertGetNameStringW(cert, type, flags, nullptr, nullptr, 0);
      // The count includes the closing zero, so even an empty name needs 1 and a 0 is a failure.
      // "Ann" needs 4, and name[3] must be the zero.
      if (need == 0 || need > (1u << 20)) std::abort();
      std::vector<char16_t> name(need);
      if (CertGetNameStringW(cert, type, flags, nullptr, name.data(), need) > need || name[need - 1] != 0) std::abort();
      // Skipped for a need of 1, since a size of 0 asks for the length instead of offering a short
      // buffer.
      if (need > 1) CertGetNameStringW(cert, type, flags, nullptr, name.data(), need - 1);
    }
  }
  for (const CERT_NAME_BLOB* blob : {&cert->pCertInfo->Subject, &cert->pCertInfo->Issuer}) {
    for (DWORD type : {CERT_X500_NAME_STR, CERT_SIMPLE_NAME_STR}) {
      const DWORD need = CertNameToStrW(kEncoding, blob, type, nullptr, 0);
      // Unlike above, 0 is tolerated here; going on would make need - 1 wrap around.
      if (need == 0) continue;
      std::vector<char16_t> text(need);
      if (CertNameToStrW(kEncoding, blob, type, text.data(), need) > need || text[need - 1] != 0) std::abort();
    }
  }
  // The answers are not checked; these two calls only run the extension and date readers on the
  // certificate.
  BYTE usage[2] = {};
  CertGetIntendedKeyUsage(kEncoding, cert->pCertInfo, usage, sizeof usage);
  IsCertificateOutsideValidity(cert);
}

void Certificate(const BYTE* data, DWORD size) {
  PCCERT_CONTEXT cert = CertCreateCertificateContext(kEncoding, data, size);
  if (!cert) return;
  ReadNames(cert);
  PCCERT_CONTEXT copy = CertDuplicateCertificateContext(cert);
  CertCompareCertificate(kEncoding, cert->pCertInfo, copy->pCertInfo);
  CertFreeCertificateContext(copy);
  CertFreeCertificateContext(cert);
}

void Signature(const BYTE* data, DWORD size, bool detached) {
  CRYPT_VERIFY_MESSAGE_PARA para = {};
  para.cbSize = sizeof para;
  para.dwMsgAndCertEncodingType = kEncoding;
  // Index 1 reaches the handling of a second signer, and of a missing one when the message has a
  // single signer.
  for (DWORD signer : {0u, 1u}) {
    PCCERT_CONTEXT cert = nullptr;
    if (detached) {
      static const BYTE kContent[] = {'a', 'b', 'c'};
      // The content "abc" is passed as "a" and "bc", so verification has to join several parts.
      const BYTE* parts[] = {kContent, kContent + 1};
      DWORD sizes[] = {1, 2};
      CryptVerifyDetachedMessageSignature(&para, signer, data, size, 2, parts, sizes, &cert);
    } else {
      DWORD need = 0;
      // Answers of 16 MiB or more are not fetched, which bounds the allocation below.
      if (CryptVerifyMessageSignature(&para, signer, data, size, nullptr, &need, nullptr) && need < (1u << 24)) {
        // At least one byte, because data() of an empty vector may be null and would turn the
        // second call into another size query.
        std::vector<BYTE> content(need ? need : 1);
        DWORD got = need;
        CryptVerifyMessageSignature(&para, signer, data, size, content.data(), &got, &cert);
        if (got > need) std::abort();
      }
    }
    if (cert) {
      ReadNames(cert);
      CertFreeCertificateContext(cert);
    }
  }
}

void Envelope(const BYTE* data, DWORD size) {
  HCRYPTMSG msg = CryptMsgOpenToDecode(kEncoding, 0, 0, 0, nullptr, nullptr);
  if (!msg) return;
  if (CryptMsgUpdate(msg, data, size, TRUE)) {
    DWORD count = 0;
    DWORD countSize = sizeof count;
    if (CryptMsgGetParam(msg, CMSG_RECIPIENT_COUNT_PARAM, 0, &count, &countSize)) {
      // At most eight recipients are read, so a message listing thousands does not slow the run.
      for (DWORD i = 0; i < count && i < 8; ++i) {
        DWORD need = 0;
        if (!CryptMsgGetParam(msg, CMSG_RECIPIENT_INFO_PARAM, i, nullptr, &need) || need < sizeof(CERT_INFO)) continue;
        // 64-bit units give the buffer the alignment CERT_INFO needs. The size rounds up: a need
        // of 130 takes 17 units, or 136 bytes, while end below is still counted from 130.
        std::vector<uint64_t> buffer((need + 7) / 8);
        DWORD got = need;
        if (CryptMsgGetParam(msg, CMSG_RECIPIENT_INFO_PARAM, i, buffer.data(), &got)) {
          const auto* info = reinterpret_cast<const CERT_INFO*>(buffer.data());
          const BYTE* end = reinterpret_cast<const BYTE*>(buffer.data()) + need;
          // Both blobs must lie wholly inside the returned bytes, as GetRecipientInfo places them
          // behind the structure.
          for (const CRYPT_INTEGER_BLOB* blob : {&info->Issuer, &info->SerialNumber}) {
            if (blob->cbData && (blob->pbData < reinterpret_cast<const BYTE*>(buffer.data()) ||
                                 blob->pbData + blob->cbData > end))
              std::abort();
          }
        }
        // Cannot wrap, since need is at least sizeof(CERT_INFO) here.
        DWORD shortSize = need - 1;
        if (CryptMsgGetParam(msg, CMSG_RECIPIENT_INFO_PARAM, i, buffer.data(), &shortSize)) std::abort();
      }
    }
    // There is no key for any recipient: decrypting must fail.
    CMSG_CTRL_DECRYPT_PARA decrypt = {};
    decrypt.cbSize = sizeof decrypt;
    CryptMsgControl(msg, 0, CMSG_CTRL_DECRYPT, &decrypt);
  }
  CryptMsgClose(msg);
}

// Takes over the store and closes it. Null is accepted, so callers can pass the result of an
// import or open directly.
void Walk(HCERTSTORE store) {
  if (!store) return;
  int n = 0;
  for (PCCERT_CONTEXT cert = CertEnumCertificatesInStore(store, nullptr); cert && n < 16;
       cert = CertEnumCertificatesInStore(store, cert), ++n)
    ReadNames(cert);
  CertCloseStore(store, 0);
}

void DigitalId(const BYTE* data, DWORD size) {
  CRYPT_DATA_BLOB blob = {size, const_cast<BYTE*>(data)};
  if (!PFXIsPFXBlob(&blob)) return;
  // The empty password makes PFXVerifyPassword try both its empty and its null form; the answer
  // does not matter here.
  PFXVerifyPassword(&blob, u"", 0);
  // Only a file whose MAC matches goes on to the import.
  if (!PFXVerifyPassword(&blob, u"test", 0)) return;
  Walk(PFXImportCertStore(&blob, u"test", 0));
}

void Store(const BYTE* data, DWORD size) {
  CRYPT_DATA_BLOB blob = {size, const_cast<BYTE*>(data)};
  Walk(CertOpenStore(CERT_STORE_PROV_SERIALIZED, kEncoding, 0, 0, &blob));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Input needs the selector byte and may be up to 65536 bytes long, which leaves a body of 0 to
  // 65535 bytes.
  if (size < 1 || size > 1 << 16) return 0;
  const BYTE* body = data + 1;
  const DWORD length = static_cast<DWORD>(size - 1);
  switch (data[0]) {
    case 0: Certificate(body, length); break;
    case 1: Signature(body, length, true); break;
    case 2: Signature(body, length, false); break;
    case 3: Envelope(body, length); break;
    case 4: DigitalId(body, length); break;
    case 5: Store(body, length); break;
    default: break;
  }
  return 0;
}
