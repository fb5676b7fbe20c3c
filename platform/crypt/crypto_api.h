#pragma once

// The CryptoAPI calls the printer's certificate security uses (what crypt32
// and advapi32 offer on Windows), over OpenSSL 3:
//
// - certificate contexts made from DER bytes, reference-counted; in-memory
//   certificate stores that hold their own copies; names of a certificate;
// - the current user's system stores "MY", "Root", "CA" and "AddressBook",
//   each a file below the application-data folder (see "System stores"
//   below), and stores serialized to memory or to a file;
// - key containers that persist: each private key sealed with Protect in a
//   file of its own; a certificate names its container in its key-provider
//   property;
// - CMS (PKCS #7) EnvelopedData messages addressed to certificates, with the
//   content cipher named by its object identifier (RC4 comes from OpenSSL's
//   legacy provider, loaded into a library context of this layer's own), and
//   their decoding with the private key of a store certificate;
// - Base64 text with lines of 64 characters ending in CR LF;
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
using CRYPT_DATA_BLOB = CRYPT_INTEGER_BLOB;
using HCRYPTKEY = uintptr_t;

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

// The key-provider property of a certificate: the container that holds its
// private key. Strings are UTF-16; the provider name is not used here.
struct CRYPT_KEY_PROV_INFO {
  LPWSTR pwszContainerName;
  LPWSTR pwszProvName;
  DWORD dwProvType;
  DWORD dwFlags;
  DWORD cProvParam;
  void* rgProvParam;
  DWORD dwKeySpec;
};

// Decrypting a decoded enveloped message for one of its recipients with the
// key that CryptAcquireCertificatePrivateKey gave.
struct CMSG_CTRL_DECRYPT_PARA {
  DWORD cbSize;
  HCRYPTPROV hCryptProv;
  DWORD dwKeySpec;
  DWORD dwRecipientIndex;
};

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
// pvPara: a CRYPT_DATA_BLOB* with what CertSaveStore wrote.
inline LPCSTR const CERT_STORE_PROV_SERIALIZED = reinterpret_cast<LPCSTR>(6);
// pvPara: a file path (char* UTF-8, or char16_t*): a serialized store file
// that changes are written back to.
inline LPCSTR const CERT_STORE_PROV_FILENAME_A = reinterpret_cast<LPCSTR>(7);
inline LPCSTR const CERT_STORE_PROV_FILENAME_W = reinterpret_cast<LPCSTR>(8);
// pvPara: the store name ("MY", ...), char* or char16_t*.
inline LPCSTR const CERT_STORE_PROV_SYSTEM_A = reinterpret_cast<LPCSTR>(9);
inline LPCSTR const CERT_STORE_PROV_SYSTEM_W = reinterpret_cast<LPCSTR>(10);
constexpr DWORD CERT_SYSTEM_STORE_CURRENT_USER = 0x00010000;
constexpr DWORD CERT_STORE_OPEN_EXISTING_FLAG = 0x00004000;
constexpr DWORD CERT_STORE_READONLY_FLAG = 0x00008000;
constexpr DWORD CERT_STORE_SAVE_AS_STORE = 1;
constexpr DWORD CERT_STORE_SAVE_TO_FILENAME_A = 3;
constexpr DWORD CERT_STORE_SAVE_TO_MEMORY = 2;
constexpr DWORD CERT_KEY_PROV_INFO_PROP_ID = 2;
constexpr DWORD CERT_FRIENDLY_NAME_PROP_ID = 11;
constexpr DWORD AT_KEYEXCHANGE = 1;
constexpr DWORD AT_SIGNATURE = 2;
constexpr DWORD CERT_CLOSE_STORE_FORCE_FLAG = 0x00000001;
constexpr DWORD CERT_STORE_ADD_NEW = 1;
constexpr DWORD CERT_STORE_ADD_USE_EXISTING = 2;
constexpr DWORD CERT_STORE_ADD_REPLACE_EXISTING = 3;
constexpr DWORD CERT_STORE_ADD_ALWAYS = 4;
constexpr DWORD CERT_FIND_ANY = 0;
constexpr DWORD CERT_FIND_EXISTING = 0x000D0000;
// pvFindPara: a CERT_INFO* whose Issuer and SerialNumber name the certificate.
constexpr DWORD CERT_FIND_SUBJECT_CERT = 0x000B0000;
// Name types of CertGetNameStringW.
constexpr DWORD CERT_NAME_EMAIL_TYPE = 1;
constexpr DWORD CERT_NAME_SIMPLE_DISPLAY_TYPE = 4;
constexpr DWORD CERT_NAME_ISSUER_FLAG = 0x1;
// Messages.
constexpr DWORD CMSG_ENVELOPED = 3;
constexpr DWORD CMSG_CONTENT_PARAM = 2;
constexpr DWORD CMSG_RECIPIENT_COUNT_PARAM = 17;
constexpr DWORD CMSG_RECIPIENT_INFO_PARAM = 19;
constexpr DWORD CMSG_CTRL_DECRYPT = 2;
// Base64 forms of CryptBinaryToStringA and CryptStringToBinaryA.
constexpr DWORD CRYPT_STRING_BASE64 = 0x00000001;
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
constexpr DWORD CRYPT_E_NO_KEY_PROPERTY = 0x8009200B;
constexpr DWORD CERT_E_UNTRUSTEDROOT = 0x800B0109;
constexpr DWORD ERROR_INVALID_PASSWORD = 86;
constexpr DWORD CRYPT_E_NO_DECRYPT_CERT = 0x8009200C;
constexpr DWORD CRYPT_E_ALREADY_DECRYPTED = 0x80091009;
constexpr DWORD CRYPT_E_FILE_ERROR = 0x80092003;
constexpr DWORD NTE_NO_KEY = 0x8009000D;
constexpr DWORD NTE_BAD_DATA = 0x80090005;
constexpr DWORD E_INVALIDARG = 0x80070057;

DWORD GetCryptoLastError();
// Clears memory that held a secret in a way the compiler keeps.
void SecureZeroMemory(void* data, size_t size);
void SetCryptoLastError(DWORD error);

// ---- Certificates and stores ("crypt32.dll") --------------------------------
// System stores: the current user's "MY", "Root", "CA" and "AddressBook" are
// files "folivane/certstores/<name>.fvcs" below the application-data folder
// (platform/paths), 0600, in the serialized-store form: "FVCS", version 1,
// then per certificate its DER bytes and its context properties. Every change
// to an opened system or file store is written back at once through a
// temporary file and a rename, under an advisory lock on "<file>.lock", so
// that two processes never lose each other's additions. A file that is not a
// store of this form opens as none (CRYPT_E_FILE_ERROR).
//
// Providers: memory, serialized (a CRYPT_DATA_BLOB), file name and system
// (names above; CERT_STORE_OPEN_EXISTING_FLAG refuses a store that has no file
// yet). Null with the crypto error for anything else.
HCERTSTORE CertOpenStore(LPCSTR lpszStoreProvider, DWORD dwEncodingType, HCRYPTPROV hCryptProv,
                         DWORD dwFlags, const void* pvPara);
// The current user's system store of that name ("MY": personal).
HCERTSTORE CertOpenSystemStoreA(HCRYPTPROV hProv, LPCSTR szSubsystemProtocol);
// Calls `callback` with each system store name of the current user, in the
// order "MY", "Root", "CA", "AddressBook"; stops when it answers FALSE.
using PFN_CERT_ENUM_SYSTEM_STORE = BOOL (*)(const void* pvSystemStore, DWORD dwFlags,
                                           void* pStoreInfo, void* pvReserved, void* pvArg);
BOOL CertEnumSystemStore(DWORD dwFlags, void* pvSystemStoreLocationPara, void* pvArg,
                         PFN_CERT_ENUM_SYSTEM_STORE pfnEnum);
// The store as a serialized store (CERT_STORE_SAVE_AS_STORE) to memory
// (pvSaveToPara: a CRYPT_DATA_BLOB*; with no pbData the size is answered; a
// short buffer fails with ERROR_MORE_DATA) or to a file (a char* path).
BOOL CertSaveStore(HCERTSTORE hCertStore, DWORD dwEncodingType, DWORD dwSaveAs, DWORD dwSaveTo,
                   void* pvSaveToPara, DWORD dwFlags);
// A context property: CERT_KEY_PROV_INFO_PROP_ID takes a CRYPT_KEY_PROV_INFO*
// (and answers one laid out in the caller's buffer), other ids a
// CRYPT_DATA_BLOB*. Null data removes the property. Stored with the store's
// copy, so a system store keeps it.
BOOL CertSetCertificateContextProperty(PCCERT_CONTEXT pCertContext, DWORD dwPropId, DWORD dwFlags,
                                       const void* pvData);
BOOL CertGetCertificateContextProperty(PCCERT_CONTEXT pCertContext, DWORD dwPropId, void* pvData,
                                       DWORD* pcbData);
// The store's certificate with the issuer and serial number of pCertId.
PCCERT_CONTEXT CertGetSubjectCertificateFromStore(HCERTSTORE hCertStore, DWORD dwCertEncodingType,
                                                  PCERT_INFO pCertId);
// The private key of a certificate through its key-provider property: a
// provider context holding the container's key, with its key kind.
// *pfCallerFreeProv is TRUE: release the context with CryptReleaseContext.
BOOL CryptAcquireCertificatePrivateKey(PCCERT_CONTEXT pCert, DWORD dwFlags, void* pvParameters,
                                       HCRYPTPROV* phCryptProv, DWORD* pdwKeySpec,
                                       BOOL* pfCallerFreeProv);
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
// A message to decode: CryptMsgUpdate with the DER bytes (final part), then
// CryptMsgGetParam for CMSG_RECIPIENT_COUNT_PARAM (a DWORD) and
// CMSG_RECIPIENT_INFO_PARAM (a CERT_INFO with Issuer and SerialNumber,
// laid out in the caller's buffer), CryptMsgControl with CMSG_CTRL_DECRYPT,
// then CMSG_CONTENT_PARAM for the clear content. dwMsgType 0 takes the type
// from the message; only enveloped messages are read.
HCRYPTMSG CryptMsgOpenToDecode(DWORD dwMsgEncodingType, DWORD dwFlags, DWORD dwMsgType,
                               HCRYPTPROV hCryptProv, PCERT_INFO pRecipientInfo,
                               const void* pStreamInfo);
// CMSG_CTRL_DECRYPT with a CMSG_CTRL_DECRYPT_PARA: decrypts the content with
// the provider's key for the recipient at that index. A message decrypts
// once: later calls fail with CRYPT_E_ALREADY_DECRYPTED.
BOOL CryptMsgControl(HCRYPTMSG hCryptMsg, DWORD dwFlags, DWORD dwCtrlType, const void* pvCtrlPara);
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
// is made twice). Containers are files "folivane/keys/<hex of the name>.key"
// below the application-data folder, created exclusively with mode 0600;
// the private key in them is PKCS #8 sealed with Protect
// (data_protection.h). CRYPT_DELETEKEYSET removes the file.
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

// ---- Base64 ("crypt32.dll") ----------------------------------------------------
// CRYPT_STRING_BASE64: lines of 64 characters, each ending in CR LF (a
// terminating zero follows). With no buffer the size in characters including
// the zero; otherwise *pcchString becomes the count without it.
BOOL CryptBinaryToStringA(const BYTE* pbBinary, DWORD cbBinary, DWORD dwFlags, LPSTR pszString,
                          DWORD* pcchString);
// Line breaks and spaces are skipped. With no buffer the byte count.
BOOL CryptStringToBinaryA(LPCSTR pszString, DWORD cchString, DWORD dwFlags, BYTE* pbBinary,
                          DWORD* pcbBinary, DWORD* pdwSkip, DWORD* pdwFlags);

// ---- PKCS #12 ("crypt32.dll") ---------------------------------------------------
constexpr DWORD CRYPT_EXPORTABLE = 0x00000001;
constexpr DWORD CRYPT_USER_KEYSET = 0x00001000;
// A memory store with the file's certificates; each certificate that has
// its private key in the file gets a new key container (random name, made
// exclusively, the key sealed) named in its key-provider property. Null
// with the crypto error when the bytes are no PKCS #12 file, the password
// does not open it, or a container cannot be made (none stays then).
HCERTSTORE PFXImportCertStore(CRYPT_DATA_BLOB* pPFX, LPCWSTR szPassword, DWORD dwFlags);
// Whether the password opens the file; nothing is imported.
BOOL PFXVerifyPassword(CRYPT_DATA_BLOB* pPFX, LPCWSTR szPassword, DWORD dwFlags);
BOOL PFXIsPFXBlob(CRYPT_DATA_BLOB* pPFX);

// Writes the store's certificates into a PKCS #12 file under the password,
// with OpenSSL 3's defaults (AES-256-CBC with PBKDF2 for keys and
// certificates, an HMAC-SHA-256 MAC). With EXPORT_PRIVATE_KEYS the first
// certificate whose container holds its key goes with that key; FALSE with
// NTE_NO_KEY when none has one. With no pbData the size is answered; a
// short buffer fails with ERROR_MORE_DATA and the size.
constexpr DWORD EXPORT_PRIVATE_KEYS = 0x0004;
BOOL PFXExportCertStoreEx(HCERTSTORE hStore, CRYPT_DATA_BLOB* pPFX, LPCWSTR szPassword, void* pvReserved,
                          DWORD dwFlags);

// ---- Keys, names and self-signed certificates -------------------------------------
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
struct CRYPT_BIT_BLOB {
  DWORD cbData;
  BYTE* pbData;
  DWORD cUnusedBits;
};
struct CERT_EXTENSION {
  LPSTR pszObjId;
  BOOL fCritical;
  CRYPT_OBJID_BLOB Value;  // the DER value
};
struct CERT_EXTENSIONS {
  DWORD cExtension;
  CERT_EXTENSION* rgExtension;
};
using PCERT_EXTENSIONS = CERT_EXTENSIONS*;

inline constexpr char szOID_KEY_USAGE[] = "2.5.29.15";
inline constexpr char szOID_RSA_SHA1RSA[] = "1.2.840.113549.1.1.5";
inline constexpr char szOID_RSA_SHA256RSA[] = "1.2.840.113549.1.1.11";
// Structure type of CryptEncodeObject (a CRYPT_BIT_BLOB*), also by its
// object identifier szOID_KEY_USAGE.
inline LPCSTR const X509_KEY_USAGE = reinterpret_cast<LPCSTR>(14);
constexpr BYTE CERT_DIGITAL_SIGNATURE_KEY_USAGE = 0x80;
constexpr BYTE CERT_NON_REPUDIATION_KEY_USAGE = 0x40;
constexpr BYTE CERT_KEY_ENCIPHERMENT_KEY_USAGE = 0x20;
constexpr BYTE CERT_DATA_ENCIPHERMENT_KEY_USAGE = 0x10;
// Name string forms.
constexpr DWORD CERT_SIMPLE_NAME_STR = 1;
constexpr DWORD CERT_X500_NAME_STR = 3;
constexpr DWORD CERT_NAME_STR_ENABLE_UTF8_UNICODE_FLAG = 0x00040000;
constexpr DWORD CERT_NAME_STR_CRLF_FLAG = 0x08000000;
constexpr DWORD CERT_NAME_STR_NO_PLUS_FLAG = 0x20000000;
constexpr DWORD KP_CERTIFICATE = 26;
constexpr DWORD CRYPT_E_INVALID_X500_STRING = 0x80092023;
constexpr DWORD NTE_BAD_TYPE = 0x8009000A;
constexpr DWORD NTE_BAD_FLAGS = 0x80090009;
constexpr DWORD NTE_BAD_KEY = 0x80090003;

// A new RSA key pair of the key kind (AT_SIGNATURE or
// AT_KEYEXCHANGE); its length is the upper 16 bits of dwFlags (512 to
// 16384, 0 for 2048). A provider acquired on a named container keeps the
// key there (sealed, replacing what it held); without a container it lives
// as long as the provider.
BOOL CryptGenKey(HCRYPTPROV hProv, ALG_ID Algid, DWORD dwFlags, HCRYPTKEY* phKey);
BOOL CryptDestroyKey(HCRYPTKEY hKey);
// Key containers keep no certificates: FALSE with NTE_BAD_TYPE.
BOOL CryptSetKeyParam(HCRYPTKEY hKey, DWORD dwParam, const BYTE* pbData, DWORD dwFlags);
// An X.500 name from "CN=...", "O=...", ... parts in the text's order, each
// its own relative name: separated by line breaks with
// CERT_NAME_STR_CRLF_FLAG, else by "," or ";"; a value may be quoted.
// Keys CN, C, L, S, ST, STREET, O, OU, T, G, I, SN, DC, E (e-mail, as an
// IA5 string), or an object identifier; C is a printable string, other
// values UTF-8. With no pbEncoded the size is answered. FALSE with
// CRYPT_E_INVALID_X500_STRING and *ppszError at the faulty part.
BOOL CertStrToNameW(DWORD dwCertEncodingType, LPCWSTR pszX500, DWORD dwStrType, void* pvReserved,
                    BYTE* pbEncoded, DWORD* pcbEncoded, LPCWSTR* ppszError);
// The name as "CN=Alice, O=Tests" (CERT_X500_NAME_STR: parts in the
// encoded order, values holding ',', '+', '=', '"', line breaks or outer
// blanks quoted) or the values alone (CERT_SIMPLE_NAME_STR). Answers the
// units written including the terminator; with no buffer, the units needed.
DWORD CertNameToStrW(DWORD dwCertEncodingType, const CERT_NAME_BLOB* pName, DWORD dwStrType, LPWSTR psz,
                     DWORD csz);
// X509_KEY_USAGE (or szOID_KEY_USAGE): the DER bit string of a
// CRYPT_BIT_BLOB*. With no pbEncoded the size is answered.
BOOL CryptEncodeObject(DWORD dwCertEncodingType, LPCSTR lpszStructType, const void* pvStructInfo,
                       BYTE* pbEncoded, DWORD* pcbEncoded);
// A version 3 certificate whose subject and issuer are the name, signed with
// the provider's key (or, without one, the key of the container that
// pKeyProvInfo names), with a random serial number, the signature algorithm
// (SHA-1 or SHA-256 with RSA; null: SHA-256), validity from the start time
// (null: now) to the end time (null: a year later), both UTC, and the
// extensions given. pKeyProvInfo becomes the context's key-provider
// property. Null with the crypto error on failure.
PCCERT_CONTEXT CertCreateSelfSignCertificate(HCRYPTPROV hProv, CERT_NAME_BLOB* pSubjectIssuerBlob, DWORD dwFlags,
                                             CRYPT_KEY_PROV_INFO* pKeyProvInfo,
                                             CRYPT_ALGORITHM_IDENTIFIER* pSignatureAlgorithm,
                                             SYSTEMTIME* pStartTime, SYSTEMTIME* pEndTime,
                                             PCERT_EXTENSIONS pExtensions);
// The key-usage bits of the certificate (pCertInfo of a context of this
// layer): TRUE with the first bytes filled when it has the extension;
// FALSE (error 0) when it has none.
BOOL CertGetIntendedKeyUsage(DWORD dwCertEncodingType, PCERT_INFO pCertInfo, BYTE* pbKeyUsage, DWORD cbKeyUsage);
// Same issuer and serial number.
BOOL CertCompareCertificate(DWORD dwCertEncodingType, PCERT_INFO pCertId1, PCERT_INFO pCertId2);
// Whether the current UTC time lies outside the certificate's validity.
BOOL IsCertificateOutsideValidity(PCCERT_CONTEXT pCertContext);

// ---- Signed messages ("crypt32.dll") ------------------------------------------------
// Asked for the signer's certificate: pSignerId carries the issuer and
// serial number the signer names (when it names a key identifier, those of
// the message's certificate with that identifier); hMsgCertStore holds the
// message's own certificates. The context answered (or null: no signer)
// is freed by the verifying call unless it goes to ppSignerCert.
using PFN_CRYPT_GET_SIGNER_CERTIFICATE = PCCERT_CONTEXT (*)(void* pvGetArg, DWORD dwCertEncodingType,
                                                           PCERT_INFO pSignerId, HCERTSTORE hMsgCertStore);
struct CRYPT_VERIFY_MESSAGE_PARA {
  DWORD cbSize;
  DWORD dwMsgAndCertEncodingType;
  HCRYPTPROV hCryptProv;  // not used: OpenSSL computes every digest itself
  PFN_CRYPT_GET_SIGNER_CERTIFICATE pfnGetSignerCertificate;  // null: the message's certificate
  void* pvGetArg;
};
constexpr DWORD NTE_BAD_SIGNATURE = 0x80090006;
constexpr DWORD CRYPT_E_HASH_VALUE = 0x80091007;
constexpr DWORD CRYPT_E_SIGNER_NOT_FOUND = 0x8009100E;
constexpr DWORD CRYPT_E_NO_TRUSTED_SIGNER = 0x8009202B;
// Verifies signer dwSignerIndex of a DER CMS SignedData (bytes after the
// DER value, such as zero padding, are ignored) over detached content given
// in pieces, read as one byte sequence: the digest in its signed attributes
// (or, without any, the signature itself) must match. Only the signature is
// checked, not the signer's chain. FALSE with NTE_BAD_SIGNATURE,
// CRYPT_E_HASH_VALUE, CRYPT_E_SIGNER_NOT_FOUND (no certificate for the
// signer), NTE_BAD_ALGID (a digest OpenSSL does not know) or
// CRYPT_E_ASN1_BADTAG (no signed message).
BOOL CryptVerifyDetachedMessageSignature(CRYPT_VERIFY_MESSAGE_PARA* pVerifyPara, DWORD dwSignerIndex,
                                         const BYTE* pbDetachedSignBlob, DWORD cbDetachedSignBlob,
                                         DWORD cToBeSigned, const BYTE* rgpbToBeSigned[], DWORD rgcbToBeSigned[],
                                         PCCERT_CONTEXT* ppSignerCert);
// The same for a message that carries its content; the content goes to
// pbDecoded (with no buffer its size is answered; a short one fails with
// ERROR_MORE_DATA and the size).
BOOL CryptVerifyMessageSignature(CRYPT_VERIFY_MESSAGE_PARA* pVerifyPara, DWORD dwSignerIndex, const BYTE* pbSignedBlob,
                                 DWORD cbSignedBlob, BYTE* pbDecoded, DWORD* pcbDecoded, PCCERT_CONTEXT* ppSignerCert);

// ---- Trust ------------------------------------------------------------------------
// Whether the certificate's chain verifies: anchors are the current user's
// "Root" store and the system's CA bundle (OpenSSL's default paths, moved
// by SSL_CERT_FILE and SSL_CERT_DIR); intermediates come from `extras` and
// the user's "CA" store; a certificate that is itself an anchor counts as
// verified (partial chains). Validity dates and revocation are not looked
// at, and nothing is fetched from the network.
BOOL VerifyCertificateChain(PCCERT_CONTEXT pCertContext, const PCCERT_CONTEXT* extras, DWORD extraCount);

// ---- This layer's own helpers -----------------------------------------------------
// Puts a PKCS #8 (DER, unencrypted) private key into a new key container
// named `container` (made exclusively; FALSE with NTE_EXISTS when it exists)
// and names that container in the certificate's key-provider property. The
// certificate should be a store's copy (CertAddCertificateContextToStore).
BOOL ImportPrivateKeyForCertificate(PCCERT_CONTEXT pCertContext, LPCSTR container,
                                    const BYTE* pbPkcs8, DWORD cbPkcs8);
// The folder the system stores and key containers live in (may not exist).
std::string GetCertificateStoreFolder();
std::string GetKeyContainerFolder();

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
