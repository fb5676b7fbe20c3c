#include "security/ids/digital_id_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/core/IReader_ContentProviderEx.h"
#include "engine/core/CFX_MemoryStream.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_String.h"
#include "platform/crypt/base64_text.h"
#include "platform/crypt/data_protection.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/temp_files.h"
#include "security/protect/secure_file_write.h"

namespace {

constexpr char kStoreFile[] = "folvanedata.certdata";
constexpr char kListFile[] = "folvanecertstor.certdata";
constexpr char kEntryKey[] = "FOLIVANE_CertData";

std::string Folder() {
  const std::string base = platform::GetAppDataDir(true);
  if (base.empty()) return {};
  const std::string folder = base + "/Corvalis/Folivane/Certs";
  platform::CreateDirectoryTree(folder, 0700);
  return folder;
}

std::string PathOf(const char* name) {
  const std::string folder = Folder();
  return folder.empty() ? std::string() : folder + "/" + name;
}

CFX_WideString Base64Text(const std::string& bytes) { return CFX_WideString::FromUTF8(EncodeBase64(bytes)); }

std::string FromBase64Text(const CFX_WideString& text) {
  std::string bytes;
  return DecodeBase64(text.UTF8Encode().c_str(), &bytes) ? bytes : std::string();
}

std::string TextBytes(const CFX_WideString& text) {
  const CFX_ByteString encoded = PDF_EncodeText(text);
  return std::string(encoded.c_str(), static_cast<size_t>(encoded.GetLength()));
}

CFX_WideString DecodePath(const CFX_WideString& stored) {
  const std::string bytes = FromBase64Text(stored);
  return PDF_DecodeText(bytes);
}

CFX_WideString DecodePassword(const CFX_WideString& stored) {
  std::string sealed = FromBase64Text(stored), clear;
  // A password sealed for another user reads as empty (the entry stays).
  if (sealed.empty() || !platform::Unprotect(sealed, &clear)) return CFX_WideString();
  CFX_WideString password = PDF_DecodeText(clear);
  platform::SecureZeroMemory(clear.data(), clear.size());
  return password;
}

bool Matches(const DigitalIdEntry& entry, const CFX_WideString& serial, const CFX_WideString& issuer) {
  return entry.SerialNO == serial && entry.Issuer == issuer;
}

// Serial numbers as CryptoAPI keeps them: least significant byte first.
std::string SerialBytes(platform::PCCERT_CONTEXT pCert) {
  const platform::CRYPT_INTEGER_BLOB& serial = pCert->pCertInfo->SerialNumber;
  std::string bytes(reinterpret_cast<const char*>(serial.pbData), serial.cbData);
  return std::string(bytes.rbegin(), bytes.rend());
}

}  // namespace

CFX_WideString DigitalIdSerialText(platform::PCCERT_CONTEXT pCert) {
  return pCert ? Base64Text(SerialBytes(pCert)) : CFX_WideString();
}

CFX_WideString DigitalIdIssuerText(platform::PCCERT_CONTEXT pCert) {
  if (!pCert) return CFX_WideString();
  const platform::CERT_NAME_BLOB& issuer = pCert->pCertInfo->Issuer;
  return Base64Text(std::string(reinterpret_cast<const char*>(issuer.pbData), issuer.cbData));
}

CFX_WideString GetDigitalIdFolder() {
  const std::string folder = Folder();
  return folder.empty() ? CFX_WideString() : CFX_WideString::FromUTF8(folder + "/");
}

platform::HCERTSTORE OpenDigitalIdStore() {
  const std::string path = PathOf(kStoreFile);
  if (path.empty()) return nullptr;
  // A file store: every change goes back to the file at once, through a
  // temporary file and a rename under the store's lock.
  return platform::CertOpenStore(platform::CERT_STORE_PROV_FILENAME_A, platform::X509_ASN_ENCODING, 0, 0,
                                 path.c_str());
}

int SaveDigitalIdStore(platform::HCERTSTORE hStore) {
  const std::string path = PathOf(kStoreFile);
  if (!hStore || path.empty()) return 0;
  protect::FileLock lock(path);
  return platform::CertSaveStore(hStore, platform::X509_ASN_ENCODING, platform::CERT_STORE_SAVE_AS_STORE,
                                 platform::CERT_STORE_SAVE_TO_FILENAME_A, const_cast<char*>(path.c_str()), 0)
             ? 1
             : 0;
}

int LoadDigitalIdList(DigitalIdList* pList) {
  const std::string path = PathOf(kListFile);
  if (!pList || path.empty() || access(path.c_str(), F_OK) != 0) return 0;
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS || !parser.GetDocument()) return 0;
  CPDF_Document* doc = parser.GetDocument();
  for (int i = 0; i < doc->GetPageCount(); ++i) {
    CPDF_Dictionary* page = doc->GetPage(i);
    CPDF_Dictionary* data = page ? page->GetDict(kEntryKey) : nullptr;
    if (!data) continue;
    auto entry = std::make_unique<DigitalIdEntry>();
    entry->FilePath = data->GetUnicodeText("FilePath");
    entry->PassWord = data->GetUnicodeText("PassWord");
    entry->SerialNO = data->GetUnicodeText("SerialNO");
    entry->Issuer = data->GetUnicodeText("Issuer");
    pList->push_back(std::move(entry));
  }
  return 1;
}

int SaveDigitalIdList(const DigitalIdList& list) {
  const std::string path = PathOf(kListFile);
  if (path.empty()) return 0;
  protect::FileLock lock(path);
  if (list.empty()) {
    if (access(path.c_str(), F_OK) == 0) unlink(path.c_str());
    return 0;
  }
  CPDF_Document doc;
  if (!doc.CreateNewDoc()) return 0;
  for (size_t i = 0; i < list.size(); ++i) {
    CPDF_Dictionary* page = doc.CreateNewPage(static_cast<int>(i));
    if (!page) return 0;
    auto* data = new CPDF_Dictionary;
    data->SetAtString("FilePath", list[i]->FilePath);
    data->SetAtString("PassWord", list[i]->PassWord);
    data->SetAtString("SerialNO", list[i]->SerialNO);
    data->SetAtString("Issuer", list[i]->Issuer);
    page->SetAt(kEntryKey, data);
  }
  auto* out = new CFX_MemoryStream();
  std::string bytes;
  {
    CPDF_Creator creator(&doc);
    if (creator.Create(out))
      bytes.assign(reinterpret_cast<const char*>(out->GetBuffer()), static_cast<size_t>(out->GetSize()));
  }
  out->Release();
  return !bytes.empty() && protect::WriteFileAtomically(path, bytes) ? 1 : 0;
}

int FreeDigitalIdList(DigitalIdList* pList) {
  if (!pList) return 0;
  for (auto& entry : *pList) {
    WipeSecret(entry->PassWord);
  }
  pList->clear();
  return 1;
}

int RemoveDigitalIdEntry(const DigitalIdEntry& entry, DigitalIdList* pList) {
  for (auto it = pList->begin(); it != pList->end(); ++it) {
    if (Matches(**it, entry.SerialNO, entry.Issuer)) {
      pList->erase(it);
      return 1;
    }
  }
  return 0;
}

int CheckDigitalIdFile(platform::PCCERT_CONTEXT pCert, DigitalIdList* pList) {
  const CFX_WideString serial = DigitalIdSerialText(pCert), issuer = DigitalIdIssuerText(pCert);
  for (size_t i = pList->size(); i-- > 0;) {
    if (!Matches(*(*pList)[i], serial, issuer)) continue;
    const CFX_ByteString file = DecodePath((*pList)[i]->FilePath).UTF8Encode();
    if (access(file.c_str(), F_OK) != 0) {
      pList->erase(pList->begin() + static_cast<std::ptrdiff_t>(i));
      return 0;
    }
  }
  return 1;
}

int AddDigitalIdsToList(const CFX_WideString& filePath, const CFX_WideString& password,
                        platform::HCERTSTORE hPfxStore) {
  if (!hPfxStore || password.IsEmpty() || filePath.IsEmpty()) return 0;
  platform::HCERTSTORE local = OpenDigitalIdStore();
  if (!local) return 0;
  DigitalIdList list;
  LoadDigitalIdList(&list);
  std::string sealed, passwordBytes = TextBytes(password);
  const bool protectedOk = platform::Protect(passwordBytes, &sealed);
  platform::SecureZeroMemory(passwordBytes.data(), passwordBytes.size());
  int added = 0;
  bool written = protectedOk;
  for (platform::PCCERT_CONTEXT c = platform::CertEnumCertificatesInStore(hPfxStore, nullptr); c && protectedOk;
       c = platform::CertEnumCertificatesInStore(hPfxStore, c)) {
    if (!platform::CertAddCertificateContextToStore(local, c, platform::CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) {
      // The file could not take it: nothing of it is listed.
      if (platform::GetCryptoLastError() == platform::CRYPT_E_FILE_ERROR) written = false;
      continue;
    }
    auto entry = std::make_unique<DigitalIdEntry>();
    entry->SerialNO = DigitalIdSerialText(c);
    entry->Issuer = DigitalIdIssuerText(c);
    entry->FilePath = Base64Text(TextBytes(filePath));
    entry->PassWord = Base64Text(sealed);
    RemoveDigitalIdEntry(*entry, &list);
    list.push_back(std::move(entry));
    ++added;
  }
  if (added) written = SaveDigitalIdStore(local) && SaveDigitalIdList(list) && written;
  platform::SecureZeroMemory(sealed.data(), sealed.size());
  platform::CertCloseStore(local, 0);
  FreeDigitalIdList(&list);
  return written ? 1 : 0;
}

int SyncDigitalIdStore() {
  platform::HCERTSTORE local = OpenDigitalIdStore();
  if (!local) return 0;
  DigitalIdList list;
  LoadDigitalIdList(&list);
  for (platform::PCCERT_CONTEXT c = platform::CertEnumCertificatesInStore(local, nullptr); c;) {
    if (!CheckDigitalIdFile(c, &list)) {
      platform::CertDeleteCertificateFromStore(platform::CertDuplicateCertificateContext(c));
      platform::CertFreeCertificateContext(c);
      c = platform::CertEnumCertificatesInStore(local, nullptr);
      continue;
    }
    c = platform::CertEnumCertificatesInStore(local, c);
  }
  SaveDigitalIdList(list);
  SaveDigitalIdStore(local);
  platform::CertCloseStore(local, 0);
  FreeDigitalIdList(&list);
  return 1;
}

int FindDigitalIdFile(platform::PCCERT_CONTEXT pCert, CFX_WideString* pFilePath, CFX_WideString* pPassword) {
  DigitalIdList list;
  if (!LoadDigitalIdList(&list) || list.empty() || !pCert) {
    FreeDigitalIdList(&list);
    return 0;
  }
  const CFX_WideString serial = DigitalIdSerialText(pCert), issuer = DigitalIdIssuerText(pCert);
  int found = 0;
  for (const auto& entry : list) {
    if (!Matches(*entry, serial, issuer)) continue;
    if (pFilePath) *pFilePath = DecodePath(entry->FilePath);
    if (pPassword) *pPassword = DecodePassword(entry->PassWord);
    found = 1;
    break;
  }
  FreeDigitalIdList(&list);
  return found;
}
