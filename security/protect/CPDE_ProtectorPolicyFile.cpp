/*
 * Turns a list of policies into an XML library on disk and back. Save builds the whole tree, then
 * writes it as one text under a file lock; Load reads the file in full, parses it and appends one
 * policy for each element. Both get the path from GetFilePath, which may have the module choose a
 * folder and then remembers it. Passwords and certificate stores are written sealed, and the tags
 * and value mappings of BuildTree and Load must be kept in step.
 */
#include "security/protect/CPDE_ProtectorPolicyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IReader_RegistryManager.h"
#include "api/PDE_DateTime.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "engine/core/CXML_Element.h"
#include "platform/paths/path_names.h"
#include "platform/paths/temp_files.h"
#include "security/protect/CPDE_ProtectorCertPolicy.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPasswordPolicy.h"
#include "security/protect/CPDE_ProtectorPolicyArray.h"
#include "security/protect/CPDE_ProtectorRecipients.h"
#include "security/protect/CPSL_Crypt.h"
#include "security/protect/secure_file_write.h"

namespace {

CFX_WideString Decimal(int value) { return CFX_WideString::FromUTF8(std::to_string(value)); }

CXML_Element* TextElement(const char* tag, const CFX_WideString& text) {
  auto* element = new CXML_Element(tag);
  element->AddChildContent(text);
  return element;
}

// A missing child and an empty one both give empty text; present tells them apart.
CFX_WideString ChildText(const CXML_Element* parent, const char* tag, bool* present = nullptr) {
  const CXML_Element* child = parent->GetElement("", tag);
  if (present) *present = child != nullptr;
  return child ? child->GetTextContent() : CFX_WideString();
}

// def is used only when the element is missing. An element that is there but holds no number gives
// 0, since strtol then converts nothing.
int ChildInt(const CXML_Element* parent, const char* tag, int def, bool* present = nullptr) {
  bool found = false;
  const CFX_WideString text = ChildText(parent, tag, &found);
  if (present) *present = found;
  if (!found) return def;
  return static_cast<int>(std::strtol(text.UTF8Encode().c_str(), nullptr, 10));
}

// The result is UTF-8, so characters beyond ASCII, such as those in a folder path, are kept.
CFX_ByteString Ascii(const CFX_WideString& text) { return text.UTF8Encode(); }

}  // namespace

// The stored setting comes first. Only when it is empty is the module asked, and a folder obtained
// that way is written back, so that the next call finds it in the setting.
CFX_WideString CPDE_ProtectorPolicyFile::GetFilePath() {
  if (!m_pApp) return CFX_WideString();
  CFX_WideString folder;
  if (IReader_RegistryManager* pRegistry = m_pApp->GetRegistryManager())
    pRegistry->GetString(folder, u"Security", u"PolicyFilePath", u"");
  if (folder.IsEmpty()) {
    if (CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp)) {
      folder = pModule->BrowsePolicyFolder(m_hOwner);
      if (!folder.IsEmpty()) {
        if (IReader_RegistryManager* pRegistry = m_pApp->GetRegistryManager())
          pRegistry->WriteString(u"Security", u"PolicyFilePath", folder.c_str());
      }
    }
  }
  if (folder.IsEmpty()) return CFX_WideString();
  const std::string joined = platform::JoinPath(platform::ToPosixPath(Ascii(folder).c_str()), kFileName);
  return CFX_WideString::FromUTF8(joined);
}

// The caller owns the tree, which Save puts in a unique_ptr. Type decides both the cast and the
// extra elements of each policy, so GetType must match the real class.
CXML_Element* CPDE_ProtectorPolicyFile::BuildTree(const CPDE_ProtectorPolicyArray& array) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  CPSL_Crypt* pCrypt = pModule ? pModule->GetCrypt() : nullptr;
  auto* root = new CXML_Element("PolicyLib");
  for (int i = 0; i < array.GetSize(); ++i) {
    CPDE_ProtectorPolicy* policy = array.GetAt(i);
    auto* element = new CXML_Element("Policy");
    element->AddChildElement(TextElement("PolicyName", policy->GetName()));
    element->AddChildElement(TextElement("PolicyDesc", policy->GetDescription()));
    element->AddChildElement(TextElement("Type", Decimal(policy->GetType())));
    // Either AttachmentOnly or Metadata is written. Metadata means "metadata is encrypted", the
    // reverse of the mode number: mode 0 is written as 1 and mode 1 as 0.
    if (policy->GetMetadataMode() == 2)
      element->AddChildElement(TextElement("AttachmentOnly", u"1"));
    else
      element->AddChildElement(TextElement("Metadata", policy->GetMetadataMode() == 0 ? u"1" : u"0"));
    element->AddChildElement(TextElement("Cipher", Decimal(policy->GetCipher())));
    element->AddChildElement(TextElement("KeyBytes", Decimal(policy->GetKeyBytes())));
    element->AddChildElement(TextElement("ModifyDate", policy->GetModifyDate()));
    if (policy->GetType() == 0) {
      auto* password = static_cast<CPDE_ProtectorPasswordPolicy*>(policy);
      // The sealed texts go out as they are held, so no clear password enters the tree; an absent
      // password gives an empty element.
      element->AddChildElement(TextElement(
          "UserPwd", CFX_WideString::FromUTF8(password->GetProtectedOpenPassword().AsStringView())));
      element->AddChildElement(TextElement(
          "OwnerPwd", CFX_WideString::FromUTF8(password->GetProtectedPermissionPassword().AsStringView())));
      element->AddChildElement(TextElement("Permission", Decimal(password->GetPermissions())));
    } else if (policy->GetType() == 1) {
      auto* cert = static_cast<CPDE_ProtectorCertPolicy*>(policy);
      CPDE_ProtectorRecipients* recipients = cert->GetRecipients();
      CFX_ByteString store;
      // SaveStore fails when no store was ever opened, which is the case for a policy without
      // recipients; CertStore is then left out.
      if (pCrypt && recipients->SaveStore(&store)) {
        // Sealing yields binary data, so Base64 comes second to make it fit for XML text. Load
        // undoes the two steps in reverse order.
        const CFX_ByteString sealed = CPSL_Crypt::ProtectBytes(store);
        const CFX_ByteString text = sealed.IsEmpty() ? CFX_ByteString() : pCrypt->Base64Encode(sealed);
        if (!text.IsEmpty())
          element->AddChildElement(TextElement("CertStore", CFX_WideString::FromUTF8(text.AsStringView())));
      }
      auto* permissions = new CXML_Element("MultPermission");
      // Each entry carries the permission as signed decimal text, "-4" for full access, and the
      // digest of the certificate's issuer name, by which Load finds the recipient again.
      for (platform::PCCERT_CONTEXT c : recipients->ListCertificates()) {
        auto* entry = TextElement("Permission", Decimal(recipients->GetPermission(c)));
        const platform::CERT_NAME_BLOB& issuer = c->pCertInfo->Issuer;
        const CFX_ByteString digest =
            CPSL_Crypt::IssuerDigestText(CFX_ByteString(issuer.pbData, static_cast<FX_STRSIZE>(issuer.cbData)));
        entry->SetAttrValue("issuer", CFX_WideString::FromUTF8(digest.AsStringView()));
        permissions->AddChildElement(entry);
      }
      element->AddChildElement(permissions);
    }
    root->AddChildElement(element);
  }
  return root;
}

bool CPDE_ProtectorPolicyFile::Save(const CPDE_ProtectorPolicyArray& array) {
  // Without the module BuildTree has no crypt object and would leave out the certificate stores,
  // so nothing is written over the existing library.
  if (!CPDE_ProtectorModule::Get(m_pApp)) return false;
  const CFX_WideString path = GetFilePath();
  if (path.IsEmpty()) return false;
  std::unique_ptr<CXML_Element> root(BuildTree(array));
  CFX_ByteString text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  text += root->OutputStream();
  const std::string file = Ascii(path).c_str();
  // The lock lives until the function returns and so covers the whole write.
  protect::FileLock lock(file);
  return protect::WriteFileAtomically(file, std::string(text.c_str(), static_cast<size_t>(text.GetLength())));
}

bool CPDE_ProtectorPolicyFile::Load(CPDE_ProtectorPolicyArray* pArray) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  if (!pModule || !pArray) return false;
  const CFX_WideString path = GetFilePath();
  if (path.IsEmpty()) return false;
  const int fd = open(Ascii(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st = {};
  std::vector<char> bytes;
  // Only a regular file within the size limit is read, and this is checked on the open descriptor,
  // so the answer concerns the very file that is read.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileSize;
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // read may return fewer bytes than asked for, so the loop goes on until the size from fstat is
    // reached. An error or an early end leaves done short, and the library is rejected instead of
    // being parsed in part.
    while (done < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ok = done == bytes.size();
  }
  close(fd);
  if (!ok || bytes.empty()) return false;
  std::unique_ptr<CXML_Element> root(CXML_Element::Parse(bytes.data(), bytes.size()));
  if (!root) return false;
  CPSL_Crypt* pCrypt = pModule->GetCrypt();
  for (DWORD i = 0; i < root->CountChildren(); ++i) {
    CXML_Element* element = root->GetElement(i);
    if (!element) continue;
    std::unique_ptr<CPDE_ProtectorPolicy> policy;
    // Only type 1 makes a certificate policy; a missing or other value is read as a password
    // policy.
    if (ChildInt(element, "Type", 0) == 1) {
      auto cert = std::make_unique<CPDE_ProtectorCertPolicy>(m_pApp);
      CPDE_ProtectorRecipients* recipients = cert->GetRecipients();
      CFX_ByteString sealed, store;
      // The store has to be loaded before the permissions below, because they can be set only for
      // certificates already in it. LoadStore ignores empty data, so a store that unseals to
      // nothing leaves the policy without recipients.
      if (pCrypt && pCrypt->Base64Decode(Ascii(ChildText(element, "CertStore")), &sealed)) {
        store = CPSL_Crypt::UnprotectBytes(sealed);
        recipients->LoadStore(reinterpret_cast<const BYTE*>(store.c_str()), static_cast<size_t>(store.GetLength()));
      }
      if (const CXML_Element* multi = element->GetElement("", "MultPermission")) {
        for (DWORD k = 0; k < multi->CountChildren(); ++k) {
          const CXML_Element* entry = multi->GetElement(k);
          if (!entry) continue;
          int value = static_cast<int>(std::strtol(Ascii(entry->GetTextContent()).c_str(), nullptr, 10));
          platform::PCCERT_CONTEXT c = recipients->FindByIssuerDigest(Ascii(entry->GetAttrValue("issuer")));
          // An entry that matches no certificate is dropped. A certificate without an entry keeps
          // the -4 it got when it was added.
          if (!c) continue;
          // A value with all the bits of 0xF3C set is brought to the one form for full access, -4.
          // For example, -1 and -3 both become -4, while 0xFFFFF0C4 lacks bits 0x38 and 0xF00 less
          // 0x000 and stays as it is.
          if ((value & 0xF3C) == 0xF3C) value = -4;
          recipients->SetPermission(c, value);
        }
      }
      policy = std::move(cert);
    } else {
      auto password = std::make_unique<CPDE_ProtectorPasswordPolicy>(m_pApp);
      // Each password is opened to learn whether it holds any text, then sealed again by the
      // setter. An empty result is skipped, so its has-flag stays at -1, not stated. Both clear
      // copies are wiped, the bytes at once and the wide text after use.
      for (int which = 0; which < 2; ++which) {
        const CFX_ByteString text = Ascii(ChildText(element, which == 0 ? "UserPwd" : "OwnerPwd"));
        CFX_ByteString clear = CPSL_Crypt::UnprotectText(text);
        CFX_WideString value = CFX_WideString::FromUTF8(clear.AsStringView());
        WipeSecret(clear);
        if (value.IsEmpty()) continue;
        if (which == 0) {
          password->SetOpenPassword(value);
          password->SetHasOpenPassword(1);
        } else {
          password->SetPermissionPassword(value);
          password->SetHasPermissionPassword(1);
        }
        WipeSecret(value);
      }
      password->SetPermissions(ChildInt(element, "Permission", -4));
      policy = std::move(password);
    }
    policy->SetName(ChildText(element, "PolicyName"));
    policy->SetDescription(ChildText(element, "PolicyDesc"));
    bool hasMetadata = false, hasAttachment = false;
    const int metadata = ChildInt(element, "Metadata", 1, &hasMetadata);
    const int attachment = ChildInt(element, "AttachmentOnly", 0, &hasAttachment);
    // With neither element present the default mode 0 stays. AttachmentOnly is applied last and so
    // wins over Metadata if a file holds both.
    if (hasMetadata) policy->SetMetadataMode(metadata == 0 ? 1 : 0);
    if (hasAttachment && attachment == 1) policy->SetMetadataMode(2);
    // The policy's own defaults serve as fallback, so an element without these tags gives cipher 2
    // with 16 key bytes.
    policy->SetCipher(ChildInt(element, "Cipher", policy->GetCipher()));
    policy->SetKeyBytes(ChildInt(element, "KeyBytes", policy->GetKeyBytes()));
    policy->SetModifyDate(LocalizeDate(m_pApp, ChildText(element, "ModifyDate")));
    pArray->Add(policy.release());
  }
  return true;
}

// Reads year, month, day, hour, minute and second in that order, with '-' or '/' between the date
// parts. "2024-03-05 14:07:09" gives 2024, 3, 5, 14, 7, 9, which the application then formats.
CFX_WideString CPDE_ProtectorPolicyFile::LocalizeDate(IPDE_App* pApp, const CFX_WideString& stored) {
  if (stored.IsEmpty() || !pApp) return CFX_WideString();
  const std::string text = Ascii(stored).c_str();
  size_t yearEnd = text.find('-');
  if (yearEnd == std::string::npos) yearEnd = text.find('/');
  const size_t lastSpace = text.rfind(' ');
  if (lastSpace != std::string::npos) {
    std::string tail = text.substr(lastSpace + 1);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The hour is read as a 24-hour value, so "02:07 PM" would come out as 2; such texts are
    // turned down instead.
    if (tail == "am" || tail == "pm") return CFX_WideString();
  }
  // The first separator must follow four characters: "5/3/2024" has it at index 1 and gives an
  // empty result. This also ensures that index 5, where the month starts, is not past the end.
  if (yearEnd != 4) return CFX_WideString();
  // Converts the text from one position up to the next stop character, or up to the end if there
  // is none, and reports where it stopped.
  auto field = [&](size_t from, const char* stops, size_t* end) {
    size_t at = text.find_first_of(stops, from);
    if (at == std::string::npos) at = text.size();
    *end = at;
    return std::atoi(text.substr(from, at - from).c_str());
  };
  size_t at = 0;
  PDE_DateTime time;
  time.wYear = static_cast<uint16_t>(std::atoi(text.substr(0, 4).c_str()));
  time.wMonth = static_cast<uint16_t>(field(5, "-/", &at));
  // at + 1 steps over the separator. The limit matters when the text has already ended, as substr
  // throws for a start beyond the size; the remaining parts then read as 0, so a date alone gives
  // the time 0:00:00.
  time.wDay = static_cast<uint16_t>(field(std::min(at + 1, text.size()), " ", &at));
  time.wHour = static_cast<uint16_t>(field(std::min(at + 1, text.size()), ":", &at));
  time.wMinute = static_cast<uint16_t>(field(std::min(at + 1, text.size()), ":", &at));
  time.wSecond = static_cast<uint16_t>(std::atoi(text.substr(std::min(at + 1, text.size())).c_str()));
  CFX_WideString out;
  pApp->FormatDateTime(out, time);
  return out;
}
