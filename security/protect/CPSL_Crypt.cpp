#include "security/protect/CPSL_Crypt.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "engine/core/fx_crypt.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"
#include "engine/pdf/CPDF_StandardSecurityHandler.h"
#include "engine/pdf/CPDF_String.h"
#include "platform/crypt/data_protection.h"
#include "security/protect/CPDE_ProtectorCertPolicy.h"
#include "security/protect/CPDE_ProtectorCryptLib.h"
#include "security/protect/CPDE_ProtectorDocPolicy.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPasswordPolicy.h"
#include "security/protect/CPDE_ProtectorRecipients.h"
#include "security/protect/CPDF_StandardProgressiveEncryptHandlerPSL.h"
#include "security/protect/password_bytes.h"

namespace {

// "An error occurred while encrypting the document: %d. Please try again or
// choose another file."
constexpr UINT kEncryptError = 4236;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The crypt filter that names the document's security: /StdCF, else
// /DefEmbeddedFile.
const CPDF_Dictionary* AttachmentFilter(const CPDF_Dictionary* pEncrypt) {
  const CPDF_Dictionary* cf = pEncrypt ? pEncrypt->GetDict("CF") : nullptr;
  if (!cf) return nullptr;
  const CPDF_Dictionary* filter = cf->GetDict("StdCF");
  return filter ? filter : cf->GetDict("DefEmbeddedFile");
}

bool IsAttachmentOnly(const CPDF_Dictionary* pEncrypt) {
  const CPDF_Dictionary* filter = AttachmentFilter(pEncrypt);
  return filter && filter->GetString("AuthEvent") == "EFOpen";
}

// The crypt filter that strings use (streams' when strings use none).
CFX_ByteString FilterName(const CPDF_Dictionary* pEncrypt) {
  CFX_ByteString name = pEncrypt->GetString("StrF");
  if (name == "Identity") name = pEncrypt->GetString("StmF");
  return name;
}

// The password bytes of the text the parser opened the file with.
CFX_ByteString OpeningPassword(CPDF_Parser* pParser, int cipher, int keyBytes) {
  CFX_ByteString stored = pParser->GetPassword();
  CFX_WideString text = CFX_WideString::FromUTF8(stored.AsStringView());
  CFX_ByteString bytes;
  if (!GetPasswordBytes(text, cipher, keyBytes, &bytes)) bytes = stored;
  WipeSecret(text);
  return bytes;
}

// Password bytes back to text for the policy.
CFX_WideString PasswordText(const CFX_ByteString& bytes, int cipher, int keyBytes) {
  if (cipher == 2 && keyBytes == 32) return CFX_WideString::FromUTF8(bytes.AsStringView());
  CFX_WideString text;
  for (FX_STRSIZE i = 0; i < bytes.GetLength(); ++i)
    text += static_cast<FX_WCHAR>(static_cast<unsigned char>(bytes[i]));
  return text;
}

struct CryptChoice {
  const char* cfm;
  int v;
  int r;
  int length;
};

CryptChoice ChooseCryptFilter(const CPDE_ProtectorPolicy* pPolicy) {
  if (pPolicy->GetCipher() == 2 && pPolicy->GetKeyBytes() == 32) return {"AESV3", 5, 131103, 256};
  if (pPolicy->GetCipher() == 1 && pPolicy->GetKeyBytes() == 16) return {"V2", 4, 131102, 128};
  return {"AESV2", 4, 131102, 128};
}

CPDF_Array* RecipientsArray(const std::vector<CFX_ByteString>& envelopes) {
  auto* recipients = new CPDF_Array;
  for (const CFX_ByteString& envelope : envelopes) recipients->Add(new CPDF_String(envelope, TRUE));
  return recipients;
}

// The dictionary as an indirect object of the document.
CPDF_Dictionary* AddToDocument(CPDF_Document* pDoc, CPDF_Dictionary* pDict) {
  const DWORD num = pDoc->AddIndirectObject(pDict);
  CPDF_Object* added = num ? pDoc->GetIndirectObject(num) : nullptr;
  return added ? added->AsDictionary() : nullptr;
}

}  // namespace

// ---- Encodings ---------------------------------------------------------------

CFX_ByteString CPSL_Crypt::HexEncode(const BYTE* pData, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[pData[i] >> 4]);
    out.push_back(kDigits[pData[i] & 15]);
  }
  return CFX_ByteString(out.data(), static_cast<FX_STRSIZE>(out.size()));
}

size_t CPSL_Crypt::HexDecode(const char* pText, size_t count, std::vector<BYTE>* pOut) {
  size_t written = 0;
  for (size_t i = 0; i + 1 < count + 1 && i < count; i += 2) {
    const int high = HexDigit(pText[i]);
    if (high < 0 || i + 1 >= count) break;
    const int low = HexDigit(pText[i + 1]);
    if (low < 0) break;
    pOut->push_back(static_cast<BYTE>(high * 16 + low));
    ++written;
  }
  return written;
}

CFX_ByteString CPSL_Crypt::ProtectBytes(const CFX_ByteString& bytes) {
  std::string blob;
  if (!platform::Protect(std::string(bytes.c_str(), static_cast<size_t>(bytes.GetLength())), &blob))
    return CFX_ByteString();
  return CFX_ByteString(blob.data(), static_cast<FX_STRSIZE>(blob.size()));
}

CFX_ByteString CPSL_Crypt::UnprotectBytes(const CFX_ByteString& bytes) {
  std::string data;
  if (!platform::Unprotect(std::string(bytes.c_str(), static_cast<size_t>(bytes.GetLength())), &data))
    return CFX_ByteString();
  CFX_ByteString out(data.data(), static_cast<FX_STRSIZE>(data.size()));
  platform::SecureZeroMemory(data.data(), data.size());
  return out;
}

CFX_ByteString CPSL_Crypt::ProtectText(const CFX_ByteString& bytes) {
  const CFX_ByteString sealed = ProtectBytes(bytes);
  return HexEncode(reinterpret_cast<const BYTE*>(sealed.c_str()), static_cast<size_t>(sealed.GetLength()));
}

CFX_ByteString CPSL_Crypt::UnprotectText(const CFX_ByteString& text) {
  if (text.GetLength() % 2) return CFX_ByteString();
  std::vector<BYTE> sealed;
  HexDecode(text.c_str(), static_cast<size_t>(text.GetLength()), &sealed);
  return UnprotectBytes(CFX_ByteString(sealed.data(), static_cast<FX_STRSIZE>(sealed.size())));
}

CFX_ByteString CPSL_Crypt::Base64Encode(const CFX_ByteString& bytes) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  CPDE_ProtectorCryptLib* lib = pModule ? pModule->GetCryptLib() : nullptr;
  if (!lib) return CFX_ByteString();
  const BYTE* data = reinterpret_cast<const BYTE*>(bytes.c_str());
  DWORD size = 0;
  if (!lib->CryptBinaryToStringA(data, static_cast<DWORD>(bytes.GetLength()), platform::CRYPT_STRING_BASE64,
                                 nullptr, &size))
    return CFX_ByteString();
  std::vector<char> text(size);
  if (!lib->CryptBinaryToStringA(data, static_cast<DWORD>(bytes.GetLength()), platform::CRYPT_STRING_BASE64,
                                 text.data(), &size))
    return CFX_ByteString();
  return CFX_ByteString(text.data(), static_cast<FX_STRSIZE>(size));
}

bool CPSL_Crypt::Base64Decode(const CFX_ByteString& text, CFX_ByteString* pBytes) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  CPDE_ProtectorCryptLib* lib = pModule ? pModule->GetCryptLib() : nullptr;
  DWORD size = 0;
  if (!lib || !lib->CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.GetLength()),
                                         platform::CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr))
    return false;
  std::vector<BYTE> bytes(size);
  if (!lib->CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.GetLength()), platform::CRYPT_STRING_BASE64,
                                 bytes.data(), &size, nullptr, nullptr))
    return false;
  *pBytes = CFX_ByteString(bytes.data(), static_cast<FX_STRSIZE>(size));
  return true;
}

CFX_ByteString CPSL_Crypt::IssuerDigestText(const CFX_ByteString& bytes) {
  BYTE digest[16];
  CRYPT_MD5Generate(reinterpret_cast<const BYTE*>(bytes.c_str()), static_cast<size_t>(bytes.GetLength()), digest);
  return DigestText(digest, sizeof digest);
}

CFX_ByteString CPSL_Crypt::DigestText(const BYTE* pDigest, size_t size) {
  std::string text;
  char part[4];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(part, sizeof part, "%x", pDigest[i]);
    text += part;
  }
  return CFX_ByteString(text.data(), static_cast<FX_STRSIZE>(text.size()));
}

// ---- Reading ------------------------------------------------------------------

CPDE_ProtectorPolicy* CPSL_Crypt::ReadDocumentPolicy(IPDE_PEDocument* pDoc) {
  return pDoc ? ReadPolicyFromParser(pDoc->GetParser(), pDoc) : nullptr;
}

CPDE_ProtectorPolicy* CPSL_Crypt::ReadPolicyFromParser(CPDF_Parser* pParser, IPDE_PEDocument* pDoc) {
  CPDF_Dictionary* pEncrypt = pParser ? pParser->GetEncryptDict() : nullptr;
  if (!pEncrypt) return nullptr;
  const bool attachmentsOnly = IsAttachmentOnly(pEncrypt);
  if (attachmentsOnly && pDoc) pDoc->SetPermissions(0xFFFFFFFC);
  const CFX_ByteString filter = pEncrypt->GetString("Filter");

  if (filter == "Standard") {
    auto policy = std::make_unique<CPDE_ProtectorPasswordPolicy>(m_pApp);
    policy->SetIsNew(0);
    policy->SetAttachmentOnly(attachmentsOnly ? 1 : 0);
    int cipher = 0, keyBytes = 0;
    std::vector<BYTE> key;
    if (attachmentsOnly) {
      CFX_ByteString keyRef;
      GetAttachmentCryptInfo(pEncrypt, &cipher, &keyRef, &keyBytes);
    } else {
      pParser->GetCryptInfo(&cipher, &key, &keyBytes);
    }
    std::fill(key.begin(), key.end(), 0);
    CFX_ByteString opened = OpeningPassword(pParser, cipher, keyBytes);
    if (cipher == 2 && keyBytes == 32) {
      const bool asOwner = pParser->IsOwner() != 0;
      policy->SetOwnerAccess(asOwner || pParser->CheckPassword(CFX_ByteString(), TRUE) ? 1 : 0);
      if (opened.IsEmpty()) {
        policy->SetHasOpenPassword(0);
        policy->SetHasPermissionPassword(1);
      } else {
        policy->SetHasOpenPassword(1);
        if (asOwner && pDoc) pDoc->SetPermissions(0xFFFFFFFC);
        CFX_WideString text = PasswordText(opened, cipher, keyBytes);
        if (pParser->CheckPassword(opened, FALSE)) {
          policy->SetOpenPassword(text);
          policy->SetHasPermissionPassword(pParser->CheckPassword(opened, TRUE) ? 0 : 1);
        } else {
          policy->SetHasPermissionPassword(1);
          policy->SetPermissionPassword(text);
        }
        WipeSecret(text);
      }
    } else if (pParser->IsOwner() && pParser->IsEncrypted()) {
      policy->SetOwnerAccess(1);
      if (opened.GetLength() > 32) opened = opened.Left(32);
      bool permission = false;
      CFX_ByteString fromEmpty = pParser->GetUserPasswordFromOwner(CFX_ByteString());
      if (!opened.IsEmpty() && fromEmpty.GetLength() >= opened.GetLength() &&
          fromEmpty.Left(opened.GetLength()) == opened) {
        CFX_WideString text = PasswordText(opened, cipher, keyBytes);
        policy->SetOpenPassword(text);
        WipeSecret(text);
      } else {
        CFX_ByteString user =
            CPDF_StandardSecurityHandler::StripPasswordPadding(pParser->GetUserPasswordFromOwner(opened));
        CFX_WideString text = PasswordText(user, cipher, keyBytes);
        policy->SetOpenPassword(text);
        WipeSecret(text);
        if (opened != user) {
          CFX_WideString owner = PasswordText(opened, cipher, keyBytes);
          policy->SetPermissionPassword(owner);
          WipeSecret(owner);
          permission = true;
        }
        WipeSecret(user);
      }
      WipeSecret(fromEmpty);
      if (permission && pDoc) pDoc->SetPermissions(0xFFFFFFFC);
    } else {
      policy->SetOwnerAccess(pParser->CheckPassword(CFX_ByteString(), TRUE) ? 1 : 0);
      CFX_WideString text = PasswordText(opened, cipher, keyBytes);
      policy->SetOpenPassword(text);
      WipeSecret(text);
    }
    WipeSecret(opened);
    // The cipher as the dictionary names it.
    const int v = pEncrypt->GetInteger("V");
    if (v == 1 || v == 2) {
      cipher = 1;
    } else if (v == 4) {
      const CFX_ByteString name = FilterName(pEncrypt);
      if (name == "Identity") {
        cipher = 2;
      } else {
        const CPDF_Dictionary* cf = pEncrypt->GetDict("CF");
        const CPDF_Dictionary* entry = cf ? cf->GetDict(name.AsStringView()) : nullptr;
        const CFX_ByteString cfm = entry ? entry->GetString("CFM") : CFX_ByteString();
        if (cfm == "V2") cipher = 1;
        else if (cfm == "AESV2") cipher = 2;
      }
    }
    if (cipher) policy->SetCipher(cipher);
    policy->SetMetadataMode(attachmentsOnly ? 2 : (pEncrypt->GetBoolean("EncryptMetadata", TRUE) ? 0 : 1));
    policy->SetPermissions(pEncrypt->GetInteger("P"));
    if (keyBytes) policy->SetKeyBytes(keyBytes);
    return policy.release();
  }

  if (filter == "Adobe.PubSec") {
    auto policy = std::make_unique<CPDE_ProtectorCertPolicy>(m_pApp);
    policy->SetIsNew(0);
    policy->SetAttachmentOnly(attachmentsOnly ? 1 : 0);
    const CFX_ByteString name = FilterName(pEncrypt);
    const CPDF_Dictionary* source = nullptr;
    if (name.IsEmpty() || name == "Identity") {
      source = pEncrypt;
    } else {
      const CPDF_Dictionary* cf = pEncrypt->GetDict("CF");
      source = cf ? cf->GetDict(name.AsStringView()) : nullptr;
    }
    if (source) {
      policy->SetMetadataMode(attachmentsOnly ? 2 : (source->GetBoolean("EncryptMetadata", TRUE) ? 0 : 1));
      if (CPDF_Array* recipients = source->GetArray("Recipients")) {
        for (DWORD i = 0; i < recipients->GetCount(); ++i)
          policy->GetRecipients()->ImportFromEnvelope(recipients->GetString(i));
      }
    }
    int cipher = 0, keyBytes = 0;
    std::vector<BYTE> key;
    if (attachmentsOnly) {
      CFX_ByteString keyRef;
      GetAttachmentCryptInfo(pEncrypt, &cipher, &keyRef, &keyBytes);
    } else if (pParser->GetCryptInfo(&cipher, &key, &keyBytes)) {
      std::fill(key.begin(), key.end(), 0);
    } else {
      // The file is not opened here: the crypt filter tells the cipher.
      const CPDF_Dictionary* cf = pEncrypt->GetDict("CF");
      const CPDF_Dictionary* entry = cf ? cf->GetDict(name.AsStringView()) : nullptr;
      const CFX_ByteString cfm = entry ? entry->GetString("CFM") : CFX_ByteString();
      cipher = cfm == "V2" ? 1 : (cfm == "AESV2" || cfm == "AESV3") ? 2 : 0;
      keyBytes = cfm == "AESV3" ? 32 : 16;
    }
    if (cipher) policy->SetCipher(cipher);
    if (keyBytes) policy->SetKeyBytes(keyBytes);
    return policy.release();
  }
  return nullptr;
}

int CPSL_Crypt::GetAttachmentCryptInfo(const CPDF_Dictionary* pEncrypt, int* pCipher, CFX_ByteString* pKeyRef,
                                       int* pKeyLen) {
  const CPDF_Dictionary* filter = AttachmentFilter(pEncrypt);
  if (!filter || filter->GetString("AuthEvent") != "EFOpen") return 0;
  const CFX_ByteString cfm = filter->GetString("CFM");
  if (pCipher) *pCipher = cfm == "AESV2" ? 2 : cfm == "V2" ? 1 : 0;
  if (pKeyRef) *pKeyRef = pEncrypt->GetString("O");
  if (pKeyLen) *pKeyLen = filter->KeyExist("Length") ? filter->GetInteger("Length") : 16;
  return 1;
}

int CPSL_Crypt::GetAttachmentCryptInfo(IPDE_PEDocument* pDoc, int* pCipher, CFX_ByteString* pKeyRef,
                                       int* pKeyLen) {
  CPDF_Parser* pParser = pDoc ? pDoc->GetParser() : nullptr;
  return pParser ? GetAttachmentCryptInfo(pParser->GetEncryptDict(), pCipher, pKeyRef, pKeyLen) : 0;
}

int CPSL_Crypt::IsOwnerPassword(IPDE_PEDocument* pDoc, const CFX_ByteString& password) {
  CPDF_Parser* pParser = pDoc ? pDoc->GetParser() : nullptr;
  if (!pParser || pParser->GetSecurityFilter() != "Standard") return 0;
  return pParser->CheckPassword(password, TRUE) ? 1 : 0;
}

// ---- Applying -----------------------------------------------------------------

CPDF_Creator* CPSL_Crypt::GetWriter(IPDE_PEDocument* pDoc) {
  return pDoc ? static_cast<CPDF_Creator*>(pDoc->GetDocSource()) : nullptr;
}

void CPSL_Crypt::ApplyPolicy(IPDE_PEDocument* pDoc, CPDE_ProtectorPolicy* pPolicy) {
  if (!pDoc || !pPolicy) return;
  if (pPolicy->GetType() == 0) {
    auto* password = static_cast<CPDE_ProtectorPasswordPolicy*>(pPolicy);
    ApplyPasswordPolicy(pDoc, password);
    password->SetOwnerAccess(1);
  } else if (pPolicy->GetType() == 1) {
    ApplyCertificatePolicy(pDoc, static_cast<CPDE_ProtectorCertPolicy*>(pPolicy));
  }
  pDoc->SetUserValue(1);
}

bool CPSL_Crypt::ApplyPasswordPolicy(IPDE_PEDocument* pDoc, CPDE_ProtectorPasswordPolicy* pPolicy) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  CPDF_Creator* pWriter = GetWriter(pDoc);
  if (!pModule || !pModule->GetDocPolicy() || !pWriter || !pPolicy) return false;
  const bool newAES256 = pPolicy->IsAES256();
  bool presentAES256 = false;
  // Only looked at: reading it again must not change the document.
  if (std::unique_ptr<CPDE_ProtectorPolicy> present{ReadPolicyFromParser(pDoc->GetParser(), nullptr)})
    presentAES256 = present->GetType() == 0 && present->IsAES256();

  CFX_WideString openText = pPolicy->GetOpenPassword();
  CFX_WideString permissionText = pPolicy->GetPermissionPassword();
  CFX_ByteString openBytes, permissionBytes;
  const bool encodable =
      GetPasswordBytes(openText, pPolicy->GetCipher(), pPolicy->GetKeyBytes(), &openBytes) &&
      GetPasswordBytes(permissionText, pPolicy->GetCipher(), pPolicy->GetKeyBytes(), &permissionBytes);
  bool staged = false;
  if (encodable) {
    const bool keepKey = presentAES256 && newAES256 &&
                         ((pPolicy->GetHasOpenPassword() != 0 && openText.IsEmpty()) ||
                          (pPolicy->GetHasPermissionPassword() != 0 && permissionText.IsEmpty()));
    const BOOL encryptMetadata = pPolicy->GetMetadataMode() == 0;
    if (keepKey) {
      staged = pWriter->UpdateAES256Security(TRUE, static_cast<DWORD>(pPolicy->GetPermissions()), encryptMetadata,
                                             pPolicy->GetChangeOpenPassword(), openBytes,
                                             pPolicy->GetChangePermissionPassword(), permissionBytes) != 0;
    } else {
      pWriter->RemoveSecurity();
      staged = pWriter->SetStandardSecurity(static_cast<DWORD>(pPolicy->GetPermissions()), openBytes,
                                            permissionBytes, pPolicy->GetCipher(), pPolicy->GetKeyBytes(),
                                            encryptMetadata) != 0;
      if (staged) {
        if (CPDF_Parser* pParser = pDoc->GetParser()) {
          CFX_ByteString remembered = openText.UTF8Encode();
          pParser->SetPassword(remembered.c_str());
          WipeSecret(remembered);
        }
        pDoc->SetPermissions(0xFFFFFFFC);
      }
    }
    if (staged) {
      pDoc->SetModified();
      pDoc->SetModifiedBy("Security");
      ApplyLargeFileStep(pDoc, pWriter);
    }
  }
  WipeSecret(openText);
  WipeSecret(permissionText);
  WipeSecret(openBytes);
  WipeSecret(permissionBytes);
  return staged;
}

void CPSL_Crypt::ReportError(DWORD error) {
  IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUI) return;
  CFX_WideString format, caption;
  m_pApp->LoadLangString(format, "Security_DLL", kEncryptError);
  m_pApp->GetAppDisplayName(caption);
  CFX_ByteString pattern = format.UTF8Encode();
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(error));
  std::string text(pattern.c_str());
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, number);
  pUI->ShowMessageBox(CFX_WideString::FromUTF8(text).c_str(), 0, caption, nullptr, 0, nullptr);
}

bool CPSL_Crypt::ApplyCertificatePolicy(IPDE_PEDocument* pDoc, CPDE_ProtectorCertPolicy* pPolicy) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  if (!pModule || !pPolicy || !pPolicy->GetRecipients() || !pDoc || !pDoc->GetPDFDocument()) return false;
  platform::SetCryptoLastError(0);
  std::vector<CFX_ByteString> envelopes;
  BYTE seed[CPDE_ProtectorRecipients::kSeedSize] = {};
  const bool built = pPolicy->GetRecipients()->BuildEnvelopes(&envelopes, seed);
  if (const DWORD error = platform::GetCryptoLastError()) ReportError(error);
  // No envelope: nothing to stage and nothing more to say. Without a seed or
  // with an envelope left empty the file would be open to anyone or closed
  // to a recipient, so that stops here too (its error was reported above).
  if (!built || envelopes.empty()) {
    platform::SecureZeroMemory(seed, sizeof seed);
    return false;
  }
  const bool encryptMetadata = pPolicy->GetMetadataMode() == 0;
  BYTE key[32] = {};
  // The key length the Encrypt dictionary will state.
  const int keyBytes = ChooseCryptFilter(pPolicy).length / 8;
  const bool derived = DeriveRecipientKey(envelopes, seed, encryptMetadata, key, keyBytes);
  platform::SecureZeroMemory(seed, sizeof seed);
  if (!derived) {
    ReportError(platform::GetCryptoLastError() ? platform::GetCryptoLastError() : platform::NTE_FAIL);
    return false;
  }
  CPDF_Dictionary* pDict = pPolicy->GetMetadataMode() == 2
                               ? WritePubSecAttachmentEncryptDict(pDoc->GetPDFDocument(), pPolicy, envelopes)
                               : WritePubSecEncryptDict(pDoc->GetPDFDocument(), pPolicy, envelopes);
  CPDF_StandardCryptoHandler* pHandler = pPolicy->NewCryptoHandler();
  const CryptChoice choice = ChooseCryptFilter(pPolicy);
  const int cipher = std::string(choice.cfm) == "V2" ? FXCIPHER_RC4 : FXCIPHER_AES;
  const bool ready = pDict && pHandler->Init(cipher, key, choice.length / 8);
  platform::SecureZeroMemory(key, sizeof key);
  if (!ready) return false;
  CPDF_Creator* pWriter = GetWriter(pDoc);
  if (!pWriter) return true;
  pWriter->RemoveSecurity();
  if (!pWriter->SetCustomSecurity(pDict, pHandler, encryptMetadata)) return false;
  pDoc->SetModified();
  pDoc->SetModifiedBy("Security");
  ApplyLargeFileStep(pDoc, pWriter);
  return true;
}

CPDF_Dictionary* CPSL_Crypt::WritePubSecEncryptDict(CPDF_Document* pDoc, CPDE_ProtectorPolicy* pPolicy,
                                                    const std::vector<CFX_ByteString>& envelopes) {
  if (!pDoc || !pPolicy) return nullptr;
  const CryptChoice choice = ChooseCryptFilter(pPolicy);
  auto* filter = new CPDF_Dictionary;
  filter->SetAtName("CFM", choice.cfm);
  filter->SetAt("Recipients", RecipientsArray(envelopes));
  filter->SetAtBoolean("EncryptMetadata", pPolicy->GetMetadataMode() == 0);
  filter->SetAtInteger("Length", choice.length);
  auto* cf = new CPDF_Dictionary;
  cf->SetAt("DefaultCryptFilter", filter);
  auto* dict = new CPDF_Dictionary;
  dict->SetAt("CF", cf);
  dict->SetAtName("Filter", "Adobe.PubSec");
  dict->SetAtName("SubFilter", "adbe.pkcs7.s5");
  dict->SetAtInteger("V", choice.v);
  dict->SetAtInteger("R", choice.r);
  dict->SetAtName("StmF", "DefaultCryptFilter");
  dict->SetAtName("StrF", "DefaultCryptFilter");
  return AddToDocument(pDoc, dict);
}

CPDF_Dictionary* CPSL_Crypt::WritePubSecAttachmentEncryptDict(CPDF_Document* pDoc, CPDE_ProtectorPolicy* pPolicy,
                                                              const std::vector<CFX_ByteString>& envelopes) {
  if (!pDoc || !pPolicy) return nullptr;
  const CryptChoice choice = ChooseCryptFilter(pPolicy);
  auto* filter = new CPDF_Dictionary;
  filter->SetAtName("AuthEvent", "EFOpen");
  filter->SetAtName("CFM", choice.cfm);
  filter->SetAtInteger("Length", choice.length);
  filter->SetAt("Recipients", RecipientsArray(envelopes));
  // The key is derived with metadata left clear; readers take that from
  // this entry.
  filter->SetAtBoolean("EncryptMetadata", FALSE);
  auto* cf = new CPDF_Dictionary;
  cf->SetAt("DefEmbeddedFile", filter);
  auto* dict = new CPDF_Dictionary;
  dict->SetAt("CF", cf);
  dict->SetAtName("EFF", "DefEmbeddedFile");
  dict->SetAtName("Filter", "Adobe.PubSec");
  dict->SetAtName("SubFilter", "adbe.pkcs7.s5");
  dict->SetAtInteger("V", choice.v);
  dict->SetAtInteger("R", choice.r);
  dict->SetAtName("StmF", "Identity");
  dict->SetAtName("StrF", "Identity");
  return AddToDocument(pDoc, dict);
}

bool CPSL_Crypt::DeriveRecipientKey(const std::vector<CFX_ByteString>& envelopes, const BYTE seed[20],
                                    bool bEncryptMetadata, BYTE key[32], int keyBytes) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  CPDE_ProtectorCryptLib* lib = pModule ? pModule->GetCryptLib() : nullptr;
  if (!lib) return false;
  const bool sha256 = keyBytes == 32;
  const DWORD provType = sha256 ? platform::PROV_RSA_AES : platform::PROV_RSA_FULL;
  platform::HCRYPTPROV prov = 0;
  if (!lib->CryptAcquireContextA(&prov, "Container", nullptr, provType, 0)) {
    const DWORD error = platform::GetCryptoLastError();
    if (error == platform::NTE_BAD_KEYSET)
      lib->CryptAcquireContextA(&prov, "Container", nullptr, provType, platform::CRYPT_NEWKEYSET);
    if (!prov) lib->CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL, platform::CRYPT_VERIFYCONTEXT);
  }
  if (!prov) return false;
  platform::HCRYPTHASH hash = 0;
  bool ok = lib->CryptCreateHash(prov, sha256 ? platform::CALG_SHA_256 : platform::CALG_SHA1, 0, 0, &hash) &&
            lib->CryptHashData(hash, seed, 20, 0);
  for (const CFX_ByteString& envelope : envelopes) {
    ok = ok && lib->CryptHashData(hash, reinterpret_cast<const BYTE*>(envelope.c_str()),
                                  static_cast<DWORD>(envelope.GetLength()), 0);
  }
  const BYTE marker[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  if (!bEncryptMetadata) ok = ok && lib->CryptHashData(hash, marker, 4, 0);
  BYTE value[32] = {};
  DWORD size = sha256 ? 32 : 20;
  ok = ok && lib->CryptGetHashParam(hash, platform::HP_HASHVAL, value, &size, 0);
  if (ok) std::copy(value, value + (sha256 ? 32 : 20), key);
  platform::SecureZeroMemory(value, sizeof value);
  if (hash) lib->CryptDestroyHash(hash);
  lib->CryptReleaseContext(prov, 0);
  return ok;
}

void CPSL_Crypt::ApplyLargeFileStep(IPDE_PEDocument* pDoc, CPDF_Creator* pWriter) {
  if (!pDoc || !pWriter) return;
  CFX_WideString path;
  pDoc->GetFilePath(path, 1, 1);
  if (path.IsEmpty()) return;
  struct stat st = {};
  const CFX_ByteString file = path.UTF8Encode();
  if (stat(file.c_str(), &st) != 0 || !IsLargeFile(static_cast<int64_t>(st.st_size))) return;
  m_pProgressiveHandler = new CPDF_StandardProgressiveEncryptHandlerPSL(path);
  pWriter->SetProgressiveEncryptHandler(m_pProgressiveHandler);
}
