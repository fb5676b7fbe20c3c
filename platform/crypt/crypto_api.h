#pragma once

// The CryptoAPI calls the printer's certificate security uses (what crypt32
// and advapi32 offer on Windows), over OpenSSL 3:
//
// - certificate contexts made from DER bytes, reference-counted; in-memory
//   certificate stores that hold their own copies; names of a certificate;
// - the current user's personal store "MY", which is the file-based store of
//   the document-security layer; until that store exists, opening it answers
//   none;
// - CMS (PKCS #7) EnvelopedData messages addressed to certificates, with the
//   content cipher named by its object identifier (RC4 comes from OpenSSL's
//   legacy provider, loaded into a library context of this layer's own);
// - provider contexts, random bytes (getrandom) and hashes (SHA-1, MD5,
//   SHA-256).
//
// Names, argument orders, flags and results are those callers of CryptoAPI
// expect; the records are declared here from what the callers use of them.
// A failing call sets the calling thread's crypto error (GetCryptoLastError).

#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace platform {

using HCERTSTORE = void*;
using HCRYPTMSG = void*;
using HCRYPTPROV = uintptr_t;
using HCRYPTHASH = uintptr_t;
using ALG_ID = unsigned int;

struct CRYPT_INTEGER_BLOB {
  DWORD cbData;
  BYTE* pbData;
};
using CRYPT_OBJID_BLOB = CRYPT_INTEGER_BLOB;
using CERT_NAME_BLOB = CRYPT_INTEGER_BLOB;
using CRYPT_DER_BLOB = CRYPT_INTEGER_BLOB;

struct CRYPT_ALGORITHM_IDENTIFIER {
  LPSTR pszObjId;
  CRYPT_OBJID_BLOB Parameters;
};

// What a message needs of a recipient. The blobs are DER; the serial number
// is stored most significant byte first. `Encoded` is the whole certificate
// the information was read from (this layer's own field: a message addresses
// its recipients through it).
struct CERT_INFO {
  DWORD dwVersion;
  CRYPT_INTEGER_BLOB SerialNumber;
  CERT_NAME_BLOB Issuer;
  CERT_NAME_BLOB Subject;
  CRYPT_DER_BLOB Encoded;
};
using PCERT_INFO = CERT_INFO*;

struct CERT_CONTEXT {
  DWORD dwCertEncodingType;
  BYTE* pbCertEncoded;
  DWORD cbCertEncoded;
  PCERT_INFO pCertInfo;
  HCERTSTORE hCertStore;  // null for a context of no store
};
using PCCERT_CONTEXT = const CERT_CONTEXT*;

struct CMSG_ENVELOPED_ENCODE_INFO {
  DWORD cbSize;
  HCRYPTPROV hCryptProv;
  CRYPT_ALGORITHM_IDENTIFIER ContentEncryptionAlgorithm;
  void* pvEncryptionAuxInfo;  // not used: the cipher's default key length
  DWORD cRecipients;
  PCERT_INFO* rgpRecipients;
};

// Encodings.
constexpr DWORD X509_ASN_ENCODING = 0x00000001;
constexpr DWORD PKCS_7_ASN_ENCODING = 0x00010000;
// Store providers (passed as LPCSTR, as the numbered providers are).
inline LPCSTR const CERT_STORE_PROV_MEMORY = reinterpret_cast<LPCSTR>(2);
constexpr DWORD CERT_CLOSE_STORE_FORCE_FLAG = 0x00000001;
constexpr DWORD CERT_STORE_ADD_NEW = 1;
constexpr DWORD CERT_STORE_ADD_USE_EXISTING = 2;
constexpr DWORD CERT_STORE_ADD_REPLACE_EXISTING = 3;
constexpr DWORD CERT_STORE_ADD_ALWAYS = 4;
constexpr DWORD CERT_FIND_ANY = 0;
constexpr DWORD CERT_FIND_EXISTING = 0x000D0000;
// Name types of CertGetNameStringW.
constexpr DWORD CERT_NAME_EMAIL_TYPE = 1;
constexpr DWORD CERT_NAME_SIMPLE_DISPLAY_TYPE = 4;
constexpr DWORD CERT_NAME_ISSUER_FLAG = 0x1;
// Messages.
constexpr DWORD CMSG_ENVELOPED = 3;
constexpr DWORD CMSG_CONTENT_PARAM = 2;
// Providers and hashes.
constexpr DWORD PROV_RSA_FULL = 1;
constexpr DWORD PROV_RSA_AES = 24;
constexpr DWORD CRYPT_VERIFYCONTEXT = 0xF0000000;
constexpr DWORD CRYPT_NEWKEYSET = 0x00000008;
constexpr DWORD CRYPT_DELETEKEYSET = 0x00000010;
constexpr ALG_ID CALG_MD5 = 0x00008003;
constexpr ALG_ID CALG_SHA1 = 0x00008004;
constexpr ALG_ID CALG_SHA_256 = 0x0000800C;
constexpr DWORD HP_HASHVAL = 0x0002;
constexpr DWORD HP_HASHSIZE = 0x0004;
// The content cipher of the printer's envelopes.
inline constexpr char szOID_RSA_RC4[] = "1.2.840.113549.3.4";

// Error codes (as GetCryptoLastError reports them).
constexpr DWORD NTE_BAD_KEYSET = 0x80090016;
constexpr DWORD NTE_EXISTS = 0x8009000F;
constexpr DWORD NTE_BAD_PROV_TYPE = 0x80090014;
constexpr DWORD NTE_BAD_ALGID = 0x80090008;
constexpr DWORD NTE_BAD_HASH = 0x80090002;
constexpr DWORD NTE_BAD_UID = 0x80090001;
constexpr DWORD NTE_FAIL = 0x80090020;
constexpr DWORD CRYPT_E_EXISTS = 0x80092005;
constexpr DWORD CRYPT_E_NOT_FOUND = 0x80092004;
constexpr DWORD CRYPT_E_ASN1_BADTAG = 0x8009310B;
constexpr DWORD CRYPT_E_UNKNOWN_ALGO = 0x80091002;
constexpr DWORD CRYPT_E_INVALID_MSG_TYPE = 0x80091004;
constexpr DWORD CRYPT_E_MSG_ERROR = 0x80091001;
constexpr DWORD CRYPT_E_STREAM_MSG_NOT_READY = 0x80091010;
constexpr DWORD E_INVALIDARG = 0x80070057;

DWORD GetCryptoLastError();
// Clears memory that held a secret in a way the compiler keeps.
void SecureZeroMemory(void* data, size_t size);
void SetCryptoLastError(DWORD error);

// ---- Certificates and stores ("crypt32.dll") --------------------------------
// Only CERT_STORE_PROV_MEMORY; null for other providers.
HCERTSTORE CertOpenStore(LPCSTR lpszStoreProvider, DWORD dwEncodingType, HCRYPTPROV hCryptProv,
                         DWORD dwFlags, const void* pvPara);
// The current user's system store of that name ("MY": personal). None exists
// yet: null with CRYPT_E_NOT_FOUND.
HCERTSTORE CertOpenSystemStoreA(HCRYPTPROV hProv, LPCSTR szSubsystemProtocol);
// Contexts taken from the store stay valid until freed; they no longer name
// the store.
BOOL CertCloseStore(HCERTSTORE hCertStore, DWORD dwFlags);
// A new context from DER bytes (a whole certificate, nothing after it);
// null for anything else, PEM text included.
PCCERT_CONTEXT CertCreateCertificateContext(DWORD dwCertEncodingType, const BYTE* pbCertEncoded,
                                            DWORD cbCertEncoded);
PCCERT_CONTEXT CertDuplicateCertificateContext(PCCERT_CONTEXT pCertContext);
// Null is accepted; always TRUE.
BOOL CertFreeCertificateContext(PCCERT_CONTEXT pCertContext);
// The store keeps a copy. CERT_STORE_ADD_NEW fails with CRYPT_E_EXISTS when
// the same certificate is there. The store's context, when asked for, is the
// caller's to free.
BOOL CertAddCertificateContextToStore(HCERTSTORE hCertStore, PCCERT_CONTEXT pCertContext,
                                      DWORD dwAddDisposition, PCCERT_CONTEXT* ppStoreContext);
// CERT_FIND_ANY, or CERT_FIND_EXISTING with a context (same encoded bytes).
// Starts after pPrevCertContext, which is freed. Null with CRYPT_E_NOT_FOUND
// at the end.
PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE hCertStore, DWORD dwCertEncodingType,
                                          DWORD dwFindFlags, DWORD dwFindType,
                                          const void* pvFindPara,
                                          PCCERT_CONTEXT pPrevCertContext);
// In store order; frees pPrevCertContext.
PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE hCertStore,
                                           PCCERT_CONTEXT pPrevCertContext);
// Takes the certificate out of its store and frees the context (also when it
// fails).
BOOL CertDeleteCertificateFromStore(PCCERT_CONTEXT pCertContext);
// Simple display name (common name, else organisational unit, else
// organisation, else e-mail, else the first name part) or e-mail (the first
// e-mail of the alternative names, else the e-mail name part) of the subject,
// or of the issuer with CERT_NAME_ISSUER_FLAG. Answers the units written
// including the terminator (1 for an empty name); with no buffer, the units
// needed. Cut to the buffer.
DWORD CertGetNameStringW(PCCERT_CONTEXT pCertContext, DWORD dwType, DWORD dwFlags,
                         void* pvTypePara, LPWSTR pszNameString, DWORD cchNameString);

// ---- Messages ("crypt32.dll") -----------------------------------------------
// The size the DER message of cbData content bytes takes; 0 on failure.
DWORD CryptMsgCalculateEncodedLength(DWORD dwMsgEncodingType, DWORD dwFlags, DWORD dwMsgType,
                                     const void* pvMsgEncodeInfo, LPSTR pszInnerContentObjID,
                                     DWORD cbData);
// Only CMSG_ENVELOPED without streaming; the recipients are copied.
HCRYPTMSG CryptMsgOpenToEncode(DWORD dwMsgEncodingType, DWORD dwFlags, DWORD dwMsgType,
                               const void* pvMsgEncodeInfo, LPSTR pszInnerContentObjID,
                               const void* pStreamInfo);
// Content in parts; the final part encrypts it.
BOOL CryptMsgUpdate(HCRYPTMSG hCryptMsg, const BYTE* pbData, DWORD cbData, BOOL fFinal);
// CMSG_CONTENT_PARAM: the DER message once final. With no buffer, the size;
// a short buffer fails with ERROR_MORE_DATA and the size.
BOOL CryptMsgGetParam(HCRYPTMSG hCryptMsg, DWORD dwParamType, DWORD dwIndex, void* pvData,
                      DWORD* pcbData);
BOOL CryptMsgClose(HCRYPTMSG hCryptMsg);

// ---- Providers, random bytes and hashes ("advapi32.dll") ---------------------
// PROV_RSA_FULL or PROV_RSA_AES. A named key container must have been made
// with CRYPT_NEWKEYSET before (NTE_BAD_KEYSET otherwise; NTE_EXISTS when it
// is made twice); containers live as long as the process.
BOOL CryptAcquireContextA(HCRYPTPROV* phProv, LPCSTR szContainer, LPCSTR szProvider,
                          DWORD dwProvType, DWORD dwFlags);
BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags);
BOOL CryptGenRandom(HCRYPTPROV hProv, DWORD dwLen, BYTE* pbBuffer);
// CALG_SHA1, CALG_MD5 or CALG_SHA_256, no key.
BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTHASH hKey, DWORD dwFlags,
                     HCRYPTHASH* phHash);
BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags);
// HP_HASHVAL (ends the hashing) or HP_HASHSIZE.
BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData, DWORD* pdwDataLen,
                       DWORD dwFlags);
BOOL CryptDestroyHash(HCRYPTHASH hHash);

// ---- What the certificate viewer shows ----------------------------------------
struct CertificateDescription {
  std::string subject;        // one line, "CN=..., O=..." (UTF-8)
  std::string issuer;
  std::string serialNumber;   // hexadecimal, upper case
  std::string notBefore;      // "YYYY-MM-DD HH:MM:SS UTC"
  std::string notAfter;
  std::string sha256;         // hexadecimal byte pairs separated by ':'
};
// False when the context holds no readable certificate.
bool DescribeCertificate(PCCERT_CONTEXT pCertContext, CertificateDescription* description);

}  // namespace platform
