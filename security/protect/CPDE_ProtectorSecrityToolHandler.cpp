/*
 * Stages password security on a document by way of the policy that the module keeps for it. A
 * change goes from the permission check to the dialog, from there into the policy, and then to the
 * crypt object that applies it. The check is not part of RunPasswordProtection, so a caller has to
 * make it first, as OnActivate does. Removal drops the staged policy, and the same policy object
 * serves as the source when settings are kept in the library. Password texts are held in
 * short-lived copies that are wiped after use.
 */
#include "security/protect/CPDE_ProtectorSecrityToolHandler.h"

#include <ctime>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_SecurityMethod.h"
#include "api/PDE_DateTime.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_StandardSecurityHandler.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/window_handles.h"
#include "platform/win_window_types.h"
#include "security/protect/CPDE_ProtectorDocPolicy.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPasswordDlg.h"
#include "security/protect/CPDE_ProtectorPasswordEncryptDlg.h"
#include "security/protect/CPDE_ProtectorPasswordPolicy.h"
#include "security/protect/CPDE_ProtectorPolicyArray.h"
#include "security/protect/CPDE_ProtectorPolicyFile.h"
#include "security/protect/CPDE_ProtectorSaveHintDlg.h"
#include "security/protect/CPSL_Crypt.h"
#include "security/protect/password_bytes.h"
#include "security/protect/protect_texts.h"

namespace {

constexpr UINT kChangeQuestion = 6611, kCaption = 6612, kUntitledPolicy = 6613, kWrongPassword = 6621;
// The question and label of the new policy's name.
constexpr UINT kPolicyNameQuestion = 6630, kPolicyNameLabel = 6631;
// As a signed number this is -4, the value given to SetPermissions on a policy: every bit set
// except the lowest two.
constexpr DWORD kAllRights = 0xFFFFFFFC;

CPDF_Dictionary* EncryptDictOf(IPDE_PEDocument* pDoc) {
  CPDF_Parser* pParser = pDoc ? pDoc->GetParser() : nullptr;
  return pParser ? pParser->GetEncryptDict() : nullptr;
}

}  // namespace

// DefEmbeddedFile is looked at only when StdCF is absent. A StdCF with another AuthEvent therefore
// gives 0, whatever DefEmbeddedFile says.
int CPDE_ProtectorSecrityToolHandler::IsAttachmentOnlyEncrypted(IPDE_PEDocument* pDoc) {
  CPDF_Dictionary* pEncrypt = EncryptDictOf(pDoc);
  CPDF_Dictionary* cf = pEncrypt ? pEncrypt->GetDict("CF") : nullptr;
  if (!cf) return 0;
  CPDF_Dictionary* filter = cf->GetDict("StdCF");
  if (!filter) filter = cf->GetDict("DefEmbeddedFile");
  return filter && filter->GetString("AuthEvent") == "EFOpen" ? 1 : 0;
}

int CPDE_ProtectorSecrityToolHandler::IsWebServiceEncrypted(IPDE_PEDocument* pDoc) {
  CPDF_Dictionary* pEncrypt = EncryptDictOf(pDoc);
  return pEncrypt && pEncrypt->GetString("Filter") == "FOPN_foweb" ? 1 : 0;
}

int CPDE_ProtectorSecrityToolHandler::IsEnabled() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  return pDoc && pDoc->GetDocumentKind() != 1 ? 1 : 0;
}

// Works as a one-shot command: the current tool is reset afterwards even when the check fails or
// the dialog is cancelled.
void CPDE_ProtectorSecrityToolHandler::OnActivate(int) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (pDoc && CheckPermissionPassword(pDoc, protect::MainWidget(m_pApp), 1))
    RunPasswordProtection(protect::MainWidget(m_pApp), pDoc);
  if (m_pApp) m_pApp->SetCurrentTool(nullptr, 0, 1);
}

// Nothing in the document or the policy map changes until the dialog ends with OK, so a cancel at
// the question or in the dialog leaves both as they were and returns 0.
int CPDE_ProtectorSecrityToolHandler::RunPasswordProtection(QWidget* pParent, IPDE_PEDocument* pDoc) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  if (!pModule || !pModule->GetCrypt() || !pDoc) return 0;
  CPDE_ProtectorDocPolicy* pMap = pModule->GetDocPolicy();
  CPDE_ProtectorPasswordEncryptDlg dialog(m_pApp, pParent);
  CPDE_ProtectorPolicy* pPolicy = pMap->Find(pDoc);
  bool replaceCertificate = false;
  // A policy of another type cannot prefill the password dialog. The user first agrees to replace
  // it, but the old security is removed only after the dialog is confirmed too.
  if (pPolicy && pPolicy->GetType() != 0) {
    if (protect::ShowText(m_pApp, kChangeQuestion, MB_OKCANCEL | MB_ICONQUESTION, kCaption) != IDOK) return 0;
    replaceCertificate = true;
  } else if (pPolicy) {
    auto* password = static_cast<CPDE_ProtectorPasswordPolicy*>(pPolicy);
    dialog.m_nMetadataMode = pPolicy->GetMetadataMode();
    dialog.m_nCipher = pPolicy->GetCipher();
    dialog.m_nKeyBytes = pPolicy->GetKeyBytes();
    CFX_WideString open = password->GetOpenPassword();
    CFX_WideString permission = password->GetPermissionPassword();
    // For AES-256 the policy's own flags tell which passwords exist, so a password can be marked
    // as required even though its text is not known here. For the other ciphers a non-empty text
    // is the only sign, and the permissions are taken over only together with a permission
    // password.
    if (pPolicy->IsAES256()) {
      dialog.m_bOpenRequired = password->GetHasOpenPassword() == 1;
      dialog.m_bPermissionRequired = password->GetHasPermissionPassword() == 1;
      dialog.m_P = static_cast<DWORD>(password->GetPermissions());
      if (dialog.m_bOpenRequired && !open.IsEmpty()) dialog.KeepOpenPassword(open);
      if (dialog.m_bPermissionRequired && !permission.IsEmpty()) dialog.KeepPermissionPassword(permission);
      dialog.HideSaveAsPolicy();
    } else {
      if (!open.IsEmpty()) {
        dialog.m_bOpenRequired = 1;
        dialog.KeepOpenPassword(open);
      }
      if (!permission.IsEmpty()) {
        dialog.m_bPermissionRequired = 1;
        dialog.KeepPermissionPassword(permission);
        dialog.m_P = static_cast<DWORD>(password->GetPermissions());
      }
    }
    WipeSecret(open);
    WipeSecret(permission);
  }
  if (dialog.DoModal() != IDOK) return 0;
  if (replaceCertificate) {
    // The old method has to go before the new policy is staged; done later, its removal could undo
    // the new settings.
    if (IReader_SecurityMethod* pMethod = pDoc->GetSecurityMethod()) pMethod->Remove(pDoc);
    pDoc->SetPermissions(kAllRights);
    pDoc->SetUserValue(0);
    // Looked up again because Remove may have changed what the map holds, which would leave the
    // earlier pointer stale.
    pPolicy = pMap->Find(pDoc);
  }
  // An existing password policy is updated in place. A new one is made only when the map has none
  // or still holds one of another type.
  if (!pPolicy || pPolicy->GetType() != 0) {
    pPolicy = new CPDE_ProtectorPasswordPolicy(m_pApp);
    pMap->Set(pDoc, pPolicy);
  }
  auto* password = static_cast<CPDE_ProtectorPasswordPolicy*>(pPolicy);
  password->SetMetadataMode(dialog.m_nMetadataMode);
  password->SetCipher(dialog.m_nCipher);
  password->SetKeyBytes(dialog.m_nKeyBytes);
  password->SetHasOpenPassword(dialog.m_bOpenRequired);
  password->SetHasPermissionPassword(dialog.m_bPermissionRequired);
  password->SetChangeOpenPassword(dialog.m_bOpenChanged);
  password->SetChangePermissionPassword(dialog.m_bPermissionChanged);
  // Metadata mode 2 alone turns this flag on. The other modes clear it, so a reused policy does
  // not keep an earlier setting.
  password->SetAttachmentOnly(dialog.m_nMetadataMode == 2 ? 1 : 0);
  // An open password that is no longer required is overwritten with an empty text, so that a
  // reused policy does not keep the old one.
  CFX_WideString open = dialog.m_bOpenRequired ? dialog.GetOpenPassword() : CFX_WideString();
  password->SetOpenPassword(open);
  WipeSecret(open);
  if (dialog.m_bPermissionRequired) {
    CFX_WideString permission = dialog.GetPermissionPassword();
    password->SetPermissionPassword(permission);
    WipeSecret(permission);
    password->SetPermissions(static_cast<int>(dialog.m_P));
  } else {
    // Without a permission password there is nothing to restrict: the old text is cleared, every
    // right is granted and the user counts as owner.
    password->SetPermissionPassword(CFX_WideString());
    password->SetPermissions(-4);
    password->SetOwnerAccess(1);
  }
  // Comes after all the setters, since the policy is handed over whole. SaveAsPolicy follows
  // because it also writes a name and a date into this same object.
  pModule->GetCrypt()->ApplyPolicy(pDoc, password);
  if (dialog.m_bSaveAsPolicy) SaveAsPolicy(password, pParent);
  ShowSaveHint(pParent);
  return 1;
}

// The final answer comes from CanChangeSecurity rather than from the loop, so a cancelled prompt,
// three wrong entries and a correct one are all judged by the same rule.
int CPDE_ProtectorSecrityToolHandler::CheckPermissionPassword(IPDE_PEDocument* pDoc, QWidget* pParent, int ask) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  if (!pModule || !pModule->GetCrypt()) return 0;
  // This host has no attachment-security service to ask for attachments-only
  // documents: their permission password is checked as any other.
  CPDE_ProtectorPolicy* pPolicy = pModule->GetDocPolicy()->Find(pDoc);
  // A document with no policy has nothing that guards its security.
  if (!pPolicy) return 1;
  if (pPolicy->CanChangeSecurity(pDoc)) return 1;
  // Only password policies can be unlocked by a prompt. With ask at 0 the current state is
  // reported without any dialog.
  if (pPolicy->GetType() != 0 || !ask) return 0;
  auto* password = static_cast<CPDE_ProtectorPasswordPolicy*>(pPolicy);
  CPDE_ProtectorPasswordDlg prompt(m_pApp, pParent);
  // Each try starts with an empty field. The warning follows every wrong entry, the third
  // included, while Cancel ends the loop without one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    prompt.ClearPassword();
    if (prompt.DoModal() != IDOK) break;
    CFX_WideString entered = protect::DetachedCopy(prompt.GetPassword());
    CFX_ByteString bytes;
    // The entry is turned into bytes by the policy's cipher and key length. One that cannot be
    // encoded is never tested and counts as a wrong try.
    const bool encodable = GetPasswordBytes(entered, pPolicy->GetCipher(), pPolicy->GetKeyBytes(), &bytes);
    const bool correct = encodable && pModule->GetCrypt()->IsOwnerPassword(pDoc, bytes);
    WipeSecret(bytes);
    if (correct) {
      // The policy keeps the proven password and owner access, so that later checks need not ask
      // again, and the document gets every right.
      password->SetPermissionPassword(entered);
      password->SetOwnerAccess(1);
      pDoc->SetPermissions(kAllRights);
      WipeSecret(entered);
      break;
    }
    WipeSecret(entered);
    protect::ShowText(m_pApp, kWrongPassword, MB_ICONWARNING | MB_OK, kCaption);
  }
  prompt.ClearPassword();
  return pPolicy->CanChangeSecurity(pDoc);
}

// Settles the question from the policy where it can. Otherwise it takes the password that opened
// the file and tests whether that one password also serves as the permission password.
int CPDE_ProtectorSecrityToolHandler::HasPermissionPassword(IPDE_PEDocument* pDoc) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  CPDE_ProtectorPolicy* pPolicy = pModule ? pModule->GetDocPolicy()->Find(pDoc) : nullptr;
  if (!pPolicy) return 0;
  if (pPolicy->GetType() == 1) return 1;
  if (pPolicy->GetType() != 0) return 0;
  auto* password = static_cast<CPDE_ProtectorPasswordPolicy*>(pPolicy);
  // These are the same signs RunPasswordProtection goes by: the flag for AES-256, the text for
  // other ciphers.
  if (pPolicy->IsAES256() && password->GetHasPermissionPassword() == 1) return 1;
  if (!pPolicy->IsAES256() && password->HasPermissionPasswordText()) return 1;
  CPDF_Parser* pParser = pDoc->GetParser();
  CPDF_Dictionary* pEncrypt = pParser ? pParser->GetEncryptDict() : nullptr;
  if (!pEncrypt || pEncrypt->GetString("Filter") != "Standard") return 0;
  int cipher = 0, keyBytes = 0;
  if (IsAttachmentOnlyEncrypted(pDoc)) {
    CFX_ByteString keyRef;
    pModule->GetCrypt()->GetAttachmentCryptInfo(pDoc, &cipher, &keyRef, &keyBytes);
  } else {
    std::vector<BYTE> key;
    pParser->GetCryptInfo(&cipher, &key, &keyBytes);
    std::fill(key.begin(), key.end(), 0);
  }
  CFX_WideString text = CFX_WideString::FromUTF8(pParser->GetPassword().AsStringView());
  CFX_ByteString opened;
  GetPasswordBytes(text, cipher, keyBytes, &opened);
  WipeSecret(text);
  // Assumes a separate permission password until one of the tests below shows that the opening
  // password fills both roles.
  int result = 1;
  // AES-256 offers no way to recover the user password from the owner entry, so the opening
  // password must pass both checks to count as the same.
  if (cipher == 2 && keyBytes == 32) {
    if (!opened.IsEmpty() && pParser->CheckPassword(opened, FALSE) && pParser->CheckPassword(opened, TRUE))
      result = 0;
  } else {
    // Older Standard security uses at most 32 password bytes, so a longer text has to be cut
    // before it is compared.
    if (opened.GetLength() > 32) opened = opened.Left(32);
    CFX_ByteString fromEmpty = pParser->GetUserPasswordFromOwner(CFX_ByteString());
    // Tests for an empty owner password. The recovered text can carry padding, so only its first
    // bytes are compared: a 3-byte opening password is matched against the first 3. An empty
    // opening password is kept out because it would match any text.
    if (!opened.IsEmpty() && fromEmpty.GetLength() >= opened.GetLength() &&
        fromEmpty.Left(opened.GetLength()) == opened) {
      result = 0;
    } else {
      // Treats the opening password as the owner password. If "abc" is both, the recovered user
      // password without its padding is "abc" again and the result is 0. If the owner password is
      // "xyz" and opened the file, "abc" comes back, differs from "xyz", and the result stays 1.
      CFX_ByteString user =
          CPDF_StandardSecurityHandler::StripPasswordPadding(pParser->GetUserPasswordFromOwner(opened));
      if (opened == user) result = 0;
      WipeSecret(user);
    }
    WipeSecret(fromEmpty);
  }
  WipeSecret(opened);
  return result;
}

int CPDE_ProtectorSecrityToolHandler::RemovePasswordSecurity(QWidget*, IPDE_PEDocument* pDoc) {
  CPDE_ProtectorModule* pModule = CPDE_ProtectorModule::Get(m_pApp);
  if (!pModule || !pModule->GetDocPolicy() || !pDoc) return 0;
  // The rights are raised only when there is a writer to take the security off. The policy is
  // dropped and the document marked as modified in either case.
  if (CPDF_Creator* pWriter = CPSL_Crypt::GetWriter(pDoc)) {
    pWriter->RemoveSecurity();
    pDoc->SetPermissions(kAllRights);
  }
  pModule->GetDocPolicy()->Set(pDoc, nullptr);
  pDoc->SetModified();
  pDoc->SetUserValue(0);
  return 1;
}

void CPDE_ProtectorSecrityToolHandler::ShowSaveHint(QWidget* pParent) {
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  // Any non-zero stored value silences the reminder. Without a registry it is shown each time and
  // the user's choice is not kept.
  if (pRegistry && pRegistry->GetInt(u"Security", u"NoSaveWarning", 0)) return;
  CPDE_ProtectorSaveHintDlg hint(m_pApp, pParent);
  if (hint.DoModal() == IDOK && hint.IsDontShowChecked() && pRegistry)
    pRegistry->WriteInt(u"Security", u"NoSaveWarning", 1);
}

void CPDE_ProtectorSecrityToolHandler::SaveAsPolicy(CPDE_ProtectorPolicy* pPolicy, QWidget* pParent) {
  if (!pPolicy || !m_pApp) return;
  CPDE_ProtectorPolicyFile library(m_pApp, pParent ? platform::GetWidgetHandle(pParent) : nullptr);
  CPDE_ProtectorPolicyArray policies;
  // The whole library is loaded first because Save at the end writes the complete array back.
  library.Load(&policies);
  // The user names the policy; the free "Untitled Policy" name is offered.
  // Cancelling saves nothing; an empty answer keeps the offered name, and a
  // name the library already has gets a number.
  const CFX_WideString offered =
      CPDE_ProtectorPolicyArray::MakeUniqueName(policies, protect::LoadText(m_pApp, kUntitledPolicy));
  CFX_WideString name;
  if (!platform::GetModalService()->PromptText(pParent, protect::LoadText(m_pApp, kPolicyNameQuestion),
                                               protect::LoadText(m_pApp, kCaption),
                                               protect::LoadText(m_pApp, kPolicyNameLabel), offered, FALSE, &name))
    return;
  // Trimmed before the test, so an answer of blanks alone also falls back to the offered name.
  name.Trim();
  if (name.IsEmpty()) name = offered;
  for (int i = 0; i < policies.GetSize(); ++i) {
    if (policies.GetAt(i)->GetName() == name) {
      name = CPDE_ProtectorPolicyArray::MakeUniqueName(policies, name);
      break;
    }
  }
  pPolicy->SetName(name);
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  PDE_DateTime when;
  // The C library counts years from 1900 and months from 0: March 2021 arrives as 121 and 2 and
  // becomes 2021 and 3.
  when.wYear = static_cast<uint16_t>(local.tm_year + 1900);
  when.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
  when.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
  when.wDay = static_cast<uint16_t>(local.tm_mday);
  when.wHour = static_cast<uint16_t>(local.tm_hour);
  when.wMinute = static_cast<uint16_t>(local.tm_min);
  when.wSecond = static_cast<uint16_t>(local.tm_sec);
  CFX_WideString date;
  m_pApp->FormatDateTime(date, when);
  pPolicy->SetModifyDate(date);
  // The library array gets a copy of its own, so the caller's policy stays in use for the
  // document. That policy keeps the name and date set above.
  policies.Add(pPolicy->Clone());
  library.Save(policies);
}
