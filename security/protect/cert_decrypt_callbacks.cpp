/*
 * Opens the public-key envelopes of certificate-secured documents for the engine.
 * InitCertDecryptModule registers CertDecryptDispatch, which goes through a constant callback
 * table to DecryptRecipientEnvelope. That function tries the plug-in pair and, only when the pair
 * does not load, searches the personal store and then the digital-ID store with
 * OpenEnvelopeWithStore. The PFX variant runs the same store routine on a store imported from
 * memory. The holder is shared state, read and replaced under g_HolderLock.
 */
#include "security/protect/cert_decrypt_callbacks.h"

#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/pdf/CPDF_PubKeySecurityHandler.h"
#include "platform/crypt/crypto_libraries.h"
#include "security/ids/CSG_CertStore.h"
#include "security/ids/digital_id_store.h"
#include "security/protect/CPDE_ProtectorCryptLib.h"

namespace {

constexpr DWORD kEncoding = platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING;
constexpr char kCryptoLibrary[] = "jrsysCryptoDll.dll";
constexpr char kMSCryptoLibrary[] = "jrsysMSCryptoDll.dll";

using DecodeEnvelopeProc = int (*)(const BYTE* envelope, DWORD length, BYTE** ppOut, DWORD* pOutLen);
using CryptoFreeProc = void (*)(void* p);

// The holder: the plug-ins' folder (absolute, or empty when the program's
// folder is unknown, so that nothing is loaded from a relative place).
struct CertDecryptHolder {
  CFX_WideString folder;
};
std::mutex g_HolderLock;
std::unique_ptr<CertDecryptHolder> g_pHolder;

using EnvelopeProc = int (*)(const BYTE*, DWORD, BYTE*, DWORD*);
using PfxEnvelopeProc = int (*)(IFX_FileRead*, const char*, const BYTE*, DWORD, BYTE*, DWORD*);
struct CallbackTable {
  EnvelopeProc decrypt;
  PfxEnvelopeProc decryptWithPfx;  // offered; the engine never calls it
};
const CallbackTable g_Callbacks = {DecryptRecipientEnvelope, DecryptRecipientEnvelopeWithPfx};

CFX_WideString PluginFile(const char* name) {
  std::lock_guard<std::mutex> lock(g_HolderLock);
  if (!g_pHolder || g_pHolder->folder.IsEmpty()) return CSG_CertStore::PluginPath(name);
  // No separator is put between folder and name, so a non-empty folder has to end in one.
  CFX_WideString path = g_pHolder->folder;
  path += CFX_WideString::FromUTF8(name);
  return path;
}

// 1/0 from the plug-ins when both load; -1 when they are not both there.
int DecryptWithPlugins(const BYTE* envelope, DWORD envelopeLen, BYTE* out, DWORD* pOutLen) {
  const CFX_WideString cryptoPath = PluginFile(kCryptoLibrary);
  const CFX_WideString msPath = PluginFile(kMSCryptoLibrary);
  // Both libraries have to load, although functions are looked up only in the second. If just one
  // loads, it is unloaded again and -1 sends the caller on to CryptoAPI.
  platform::HCRYPTLIB crypto = cryptoPath.IsEmpty() ? nullptr : platform::LoadCryptoLibraryW(cryptoPath.c_str());
  platform::HCRYPTLIB ms = msPath.IsEmpty() ? nullptr : platform::LoadCryptoLibraryW(msPath.c_str());
  if (!crypto || !ms) {
    if (crypto) platform::FreeCryptoLibrary(crypto);
    if (ms) platform::FreeCryptoLibrary(ms);
    return -1;
  }
  int result = 0;
  auto decode = reinterpret_cast<DecodeEnvelopeProc>(platform::GetCryptoProcAddress(ms, "DecodeRSAP7EnvelopedData"));
  auto release = reinterpret_cast<CryptoFreeProc>(platform::GetCryptoProcAddress(ms, "CryptoFree"));
  BYTE* content = nullptr;
  DWORD contentLen = 0;
  // The plug-in reports success as 0, the reverse of the functions here.
  if (decode && decode(envelope, envelopeLen, &content, &contentLen) == 0 && content && contentLen) {
    // A content longer than the caller's buffer is a failure.
    if (contentLen <= *pOutLen) {
      // With a 32-byte buffer, 24 bytes of content set *pOutLen to 24 and give 1; 40 bytes copy
      // nothing, leave *pOutLen at 32 and give 0.
      std::copy(content, content + contentLen, out);
      *pOutLen = contentLen;
      result = 1;
    }
    platform::SecureZeroMemory(content, contentLen);
  }
  // CryptoFree lives in a library about to be unloaded, so the content is released first, even
  // when decoding failed but left a buffer.
  if (content && release) release(content);
  platform::FreeCryptoLibrary(crypto);
  platform::FreeCryptoLibrary(ms);
  return result;
}

}  // namespace

void InitCertDecryptModule() {
  {
    std::lock_guard<std::mutex> lock(g_HolderLock);
    if (!g_pHolder) g_pHolder = std::make_unique<CertDecryptHolder>();
  }
  // Registered last, so that the holder already exists when the engine makes its first call.
  CPDF_PubKeySecurityHandler::SetDecryptProc(CertDecryptDispatch);
}

void ReleaseCertDecryptModule() {
  // The reverse order of Init: the engine loses the callback before the holder goes.
  CPDF_PubKeySecurityHandler::SetDecryptProc(nullptr);
  std::lock_guard<std::mutex> lock(g_HolderLock);
  g_pHolder.reset();
}

bool IsCertDecryptModuleReady() {
  std::lock_guard<std::mutex> lock(g_HolderLock);
  return g_pHolder != nullptr;
}

int CertDecryptDispatch(const BYTE* envelope, DWORD envelopeLen, BYTE* out, DWORD* pOutLen) {
  return g_Callbacks.decrypt ? g_Callbacks.decrypt(envelope, envelopeLen, out, pOutLen) : 0;
}

// Walks the recipients in message order and stops at the first whose content comes out. One
// without a matching certificate, an available key or a successful decryption is passed over.
// *pOutLen changes only on success, so a caller can try another store with the same capacity.
int OpenEnvelopeWithStore(CPDE_ProtectorCryptLib* pLib, platform::HCERTSTORE hStore, const BYTE* envelope,
                          DWORD envelopeLen, BYTE* out, DWORD* pOutLen, platform::PCCERT_CONTEXT* pCert) {
  if (pCert) *pCert = nullptr;
  if (!pLib || !hStore || !envelope || !envelopeLen || !out || !pOutLen) return 0;
  // Message type 0 makes CryptoAPI take the type from the message itself.
  platform::HCRYPTMSG msg = pLib->CryptMsgOpenToDecode(kEncoding, 0, 0, 0, nullptr, nullptr);
  if (!msg) return 0;
  int result = 0;
  DWORD count = 0, size = sizeof count;
  if (pLib->CryptMsgUpdate(msg, envelope, envelopeLen, TRUE) &&
      pLib->CryptMsgGetParam(msg, platform::CMSG_RECIPIENT_COUNT_PARAM, 0, &count, &size)) {
    for (DWORD i = 0; i < count && !result; ++i) {
      DWORD infoSize = 0;
      // The call with a null buffer only asks for the size to allocate.
      if (!pLib->CryptMsgGetParam(msg, platform::CMSG_RECIPIENT_INFO_PARAM, i, nullptr, &infoSize)) continue;
      std::vector<BYTE> info(infoSize);
      if (!pLib->CryptMsgGetParam(msg, platform::CMSG_RECIPIENT_INFO_PARAM, i, info.data(), &infoSize)) continue;
      // The recipient info is passed as a CERT_INFO, of which the lookup uses issuer and serial
      // number.
      platform::PCCERT_CONTEXT cert = pLib->CertGetSubjectCertificateFromStore(
          hStore, kEncoding, reinterpret_cast<platform::PCERT_INFO>(info.data()));
      if (!cert) continue;
      platform::HCRYPTPROV prov = 0;
      DWORD keySpec = 0;
      BOOL callerFree = FALSE;
      // CNG keys allowed.
      if (pLib->CryptAcquireCertificatePrivateKey(cert, 0x10000, nullptr, &prov, &keySpec, &callerFree)) {
        // The last field, i, selects the recipient entry to decrypt, so it must be the index this
        // certificate was found under.
        platform::CMSG_CTRL_DECRYPT_PARA para = {sizeof(platform::CMSG_CTRL_DECRYPT_PARA), prov, keySpec, i};
        // A fresh copy for each recipient: the call overwrites the size, and a failed try must not
        // alter the capacity the next one sees.
        DWORD contentSize = *pOutLen;
        if (pLib->CryptMsgControl(msg, 0, platform::CMSG_CTRL_DECRYPT, &para) &&
            pLib->CryptMsgGetParam(msg, platform::CMSG_CONTENT_PARAM, 0, out, &contentSize)) {
          *pOutLen = contentSize;
          result = 1;
        }
        if (callerFree) pLib->CryptReleaseContext(prov, 0);
      }
      // On success a caller that passed pCert takes the certificate over; otherwise the context is
      // freed here.
      if (result && pCert)
        *pCert = cert;
      else
        pLib->CertFreeCertificateContext(cert);
    }
  }
  pLib->CryptMsgClose(msg);
  return result;
}

int DecryptRecipientEnvelope(const BYTE* envelope, DWORD envelopeLen, BYTE* out, DWORD* pOutLen) {
  if (!envelope || !envelopeLen || !out || !pOutLen) return 0;
  const int plugins = DecryptWithPlugins(envelope, envelopeLen, out, pOutLen);
  // 0 is final too: when the plug-ins load but cannot open the envelope, the stores are not tried.
  if (plugins >= 0) return plugins;
  CPDE_ProtectorCryptLib lib;
  if (!lib.GetCrypt32()) return 0;
  // The personal store, then the keys of the user's digital IDs.
  int result = 0;
  if (platform::HCERTSTORE my = lib.CertOpenSystemStoreA(0, "MY")) {
    result = OpenEnvelopeWithStore(&lib, my, envelope, envelopeLen, out, pOutLen);
    lib.CertCloseStore(my, 0);
  }
  if (!result) {
    if (platform::HCERTSTORE ids = OpenDigitalIdStore()) {
      result = OpenEnvelopeWithStore(&lib, ids, envelope, envelopeLen, out, pOutLen);
      platform::CertCloseStore(ids, 0);
    }
  }
  return result;
}

int DecryptRecipientEnvelopeWithPfx(IFX_FileRead* pFile, const char* password, const BYTE* envelope,
                                    DWORD envelopeLen, BYTE* out, DWORD* pOutLen) {
  CPDE_ProtectorCryptLib lib;
  if (!pFile || !lib.GetCrypt32()) return 0;
  const FX_FILESIZE size = pFile->GetSize();
  // The whole file is read into memory, so its size is capped at 64 MiB (67108864 bytes).
  if (size <= 0 || size > (64 << 20)) return 0;
  std::vector<BYTE> pfx(static_cast<size_t>(size));
  if (!pFile->ReadBlock(pfx.data(), 0, pfx.size())) return 0;
  CFX_WideString widePassword = CFX_WideString::FromUTF8(password ? password : "");
  platform::CRYPT_DATA_BLOB blob = {static_cast<DWORD>(pfx.size()), pfx.data()};
  platform::HCERTSTORE store = platform::PFXImportCertStore(&blob, widePassword.c_str(), platform::CRYPT_EXPORTABLE);
  if (!widePassword.IsEmpty())
    platform::SecureZeroMemory(const_cast<FX_WCHAR*>(widePassword.c_str()),
                               static_cast<size_t>(widePassword.GetLength()) * sizeof(FX_WCHAR));
  if (!store) return 0;
  const int result = OpenEnvelopeWithStore(&lib, store, envelope, envelopeLen, out, pOutLen);
  // OpenEnvelopeWithStore was given no pCert and has freed the contexts it found, so none is
  // handed out from the store being forced closed.
  platform::CertCloseStore(store, platform::CERT_CLOSE_STORE_FORCE_FLAG);
  return result;
}
