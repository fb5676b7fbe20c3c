#include "security/protect/CPDE_ProtectorPasswordEncryptDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QToolTip>

#include "app/core/IReader_ContentProviderEx.h"
#include "app/dialogs/common/CPDE_CMDlg_PasswordEdit.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"
#include "security/protect/password_bytes.h"
#include "security/protect/protect_texts.h"

namespace {

constexpr UINT kOpenRequired = 1042, kOpen = 1044, kOpenConfirm = 1046, kOpenNote = 1061, kNoteIcon = 6725;
constexpr UINT kPermissionRequired = 2783, kPrinting = 1064, kChanges = 1066, kCopy = 1067, kScreenReader = 1068;
constexpr UINT kPermission = 1048, kPermissionConfirm = 1050;
constexpr UINT kRC4 = 2804, kAES128 = 2805, kAES256 = 2806;
constexpr UINT kNoMetadata = 1033, kSaveAsPolicy = 1034;
constexpr UINT kMaxPasswordLength = 32;
constexpr int kTipPopMs = 30000;

constexpr UINT kTipConfirm = 6606, kOpenMismatch = 6607, kPermissionMismatch = 6608, kSamePasswords = 6610;
constexpr UINT kNotLatin1 = 6622;
constexpr UINT kRequiredNote = 19865, kNotRequiredNote = 19866;

struct ListRow {
  UINT textId;
  int data;
};
constexpr ListRow kPrintingRows[] = {{19858, 0}, {19859, 1}, {19860, 2}};
constexpr ListRow kChangesRows[] = {{19858, 0}, {19861, 4}, {19862, 16}, {19863, 32}, {19864, 8}};

}  // namespace

CPDE_ProtectorPasswordEncryptDlg::CPDE_ProtectorPasswordEncryptDlg(IPDE_App* pApp, QWidget* parent)
    : CPDE_Dialog(kTemplate, parent, pApp, nullptr, "Quillon", TRUE, FALSE, TRUE) {
  for (UINT id : {kOpen, kOpenConfirm, kPermission, kPermissionConfirm}) {
    SetControlFactory(id, [pApp](QWidget* p, const platform::DialogItemTemplate&) -> QWidget* {
      auto* edit = new CPDE_CMDlg_PasswordEdit(p);
      edit->SetApp(pApp);
      return edit;
    });
  }
}

CPDE_ProtectorPasswordEncryptDlg::~CPDE_ProtectorPasswordEncryptDlg() {
  WipeSecret(m_KeptOpen);
  WipeSecret(m_KeptPermission);
}

void CPDE_ProtectorPasswordEncryptDlg::KeepOpenPassword(const CFX_WideString& password) {
  WipeSecret(m_KeptOpen);
  m_KeptOpen = protect::DetachedCopy(password);
}

void CPDE_ProtectorPasswordEncryptDlg::KeepPermissionPassword(const CFX_WideString& password) {
  WipeSecret(m_KeptPermission);
  m_KeptPermission = protect::DetachedCopy(password);
}

CFX_WideString CPDE_ProtectorPasswordEncryptDlg::KeepMarker() {
  return CFX_WideString(u"\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF");
}

CPDE_CMDlg_PasswordEdit* CPDE_ProtectorPasswordEncryptDlg::GetPasswordEdit(UINT id) const {
  return dynamic_cast<CPDE_CMDlg_PasswordEdit*>(GetDlgItem(id));
}

DWORD CPDE_ProtectorPasswordEncryptDlg::ComputePermissions(bool bPermissionRequired, int nPrinting, int nChanges,
                                                           bool bCopy, bool bScreenReader) {
  if (!bPermissionRequired) return 0xFFFFFFFC;
  DWORD p = 0xFFFFF0C0;
  const int combined = nPrinting | nChanges;
  if (combined & kPrintLow) p |= 0x4;
  if (combined & kPrintHigh) p |= 0x804;
  if (combined & kChangeAssemble) p |= 0x400;
  if (combined & kChangeFill) p |= 0x100;
  if (combined & kChangeComment) p |= 0x120;
  if (combined & kChangeAny) p |= 0x28;
  if (bCopy) p |= 0x210;
  if (bScreenReader) p |= 0x200;
  return p;
}

int CPDE_ProtectorPasswordEncryptDlg::PrintingChoice(DWORD p) {
  if (p & 0x800) return kPrintHigh;
  if (p & 0x4) return kPrintLow;
  return kPrintNone;
}

int CPDE_ProtectorPasswordEncryptDlg::ChangesChoice(DWORD p) {
  if (p & 0x400) return kChangeAssemble;
  if (p & 0x100) return (p & 0x20) ? kChangeComment : kChangeFill;
  if ((p & 0x8) && (p & 0x20)) return kChangeAny;
  return kChangeNone;
}

BOOL CPDE_ProtectorPasswordEncryptDlg::OnInitDialog() {
  m_bBusy = true;
  CPDE_Dialog::OnInitDialog();
  CheckDlgButton(kOpenRequired, m_bOpenRequired ? 1 : 0);
  CheckDlgButton(kPermissionRequired, m_bPermissionRequired ? 1 : 0);
  CheckDlgButton(kSaveAsPolicy, m_bSaveAsPolicy ? 1 : 0);
  CheckDlgButton(kCopy, m_bCopyAllowed ? 1 : 0);
  CheckDlgButton(kScreenReader, m_bScreenReaderAllowed ? 1 : 0);
  if (QWidget* save = GetDlgItem(kSaveAsPolicy)) save->setVisible(m_bShowSaveAsPolicy != 0);
  const bool aes256 = m_nCipher == 2 && m_nKeyBytes == 32;
  const CFX_WideString marker = KeepMarker();
  struct Pair {
    UINT first, second;
    int required;
    CFX_WideString* kept;
  } pairs[] = {{kOpen, kOpenConfirm, m_bOpenRequired, &m_KeptOpen},
               {kPermission, kPermissionConfirm, m_bPermissionRequired, &m_KeptPermission}};
  for (const Pair& pair : pairs) {
    for (UINT id : {pair.first, pair.second}) {
      CPDE_CMDlg_PasswordEdit* edit = GetPasswordEdit(id);
      if (!edit) continue;
      edit->SetMaskText(marker);
      edit->setMaxLength(static_cast<int>(kMaxPasswordLength));
      if (!pair.kept->IsEmpty())
        edit->SetPassword(protect::DetachedCopy(*pair.kept));
      else if (aes256 && pair.required)
        edit->SetPassword(marker);
    }
  }
  CheckRadioButton(kRC4, kAES256, aes256 ? kAES256 : m_nCipher == 1 ? kRC4 : kAES128);
  const CFX_WideString tip = protect::LoadText(GetApp(), kTipConfirm);
  for (UINT id : {kPermissionRequired, kRC4, kAES128, kAES256}) {
    if (QWidget* w = GetDlgItem(id)) {
      w->setToolTip(platform::ToQString(tip));
      w->setToolTipDuration(kTipPopMs);
    }
  }
  CheckDlgButton(kNoMetadata, m_nMetadataMode == 1 ? 1 : 0);
  for (UINT id : {kPrinting, kChanges}) {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id));
    if (!combo) continue;
    combo->clear();
    for (const ListRow& row : id == kPrinting ? std::vector<ListRow>(std::begin(kPrintingRows), std::end(kPrintingRows))
                                              : std::vector<ListRow>(std::begin(kChangesRows), std::end(kChangesRows)))
      combo->addItem(platform::ToQString(protect::LoadText(GetApp(), row.textId)), row.data);
  }
  // Without a permission password P is every right and restricts nothing:
  // the choices start at "None".
  const DWORD shown = m_bPermissionRequired ? m_P : 0;
  SelectData(kPrinting, PrintingChoice(shown));
  SelectData(kChanges, ChangesChoice(shown));
  CheckDlgButton(kCopy, (shown & 0x10) && (shown & 0x200) ? 1 : 0);
  CheckDlgButton(kScreenReader, (shown & 0x200) ? 1 : 0);
  if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(kNoteIcon)))
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
  SetDlgItemText(kOpenNote, protect::LoadText(GetApp(), m_bOpenRequired ? kRequiredNote : kNotRequiredNote));
  EnablePairs();
  m_bBusy = false;
  UpdateOkButton();
  return TRUE;
}

int CPDE_ProtectorPasswordEncryptDlg::ListData(UINT id) const {
  auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id));
  return combo && combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

void CPDE_ProtectorPasswordEncryptDlg::SelectData(UINT id, int data) {
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) combo->setCurrentIndex(combo->findData(data));
}

void CPDE_ProtectorPasswordEncryptDlg::EnablePairs() {
  const BOOL open = IsDlgButtonChecked(kOpenRequired) ? TRUE : FALSE;
  const BOOL permission = IsDlgButtonChecked(kPermissionRequired) ? TRUE : FALSE;
  for (UINT id : {kOpen, kOpenConfirm}) EnableDlgItem(id, open);
  for (UINT id : {kPermission, kPermissionConfirm, kPrinting, kChanges, kCopy, kScreenReader})
    EnableDlgItem(id, permission);
}

void CPDE_ProtectorPasswordEncryptDlg::UpdateOkButton() {
  auto filled = [this](UINT a, UINT b) {
    CPDE_CMDlg_PasswordEdit* first = GetPasswordEdit(a);
    CPDE_CMDlg_PasswordEdit* second = GetPasswordEdit(b);
    return first && second && !first->text().isEmpty() && !second->text().isEmpty();
  };
  const bool open = IsDlgButtonChecked(kOpenRequired) != 0;
  const bool permission = IsDlgButtonChecked(kPermissionRequired) != 0;
  const bool enable = (open || permission) && (!open || filled(kOpen, kOpenConfirm)) &&
                      (!permission || filled(kPermission, kPermissionConfirm));
  EnableDlgItem(IDOK, enable ? TRUE : FALSE);
}

bool CPDE_ProtectorPasswordEncryptDlg::PairIsKept(UINT first, UINT second) {
  const CFX_WideString marker = KeepMarker();
  CPDE_CMDlg_PasswordEdit* a = GetPasswordEdit(first);
  CPDE_CMDlg_PasswordEdit* b = GetPasswordEdit(second);
  if (!a || !b) return false;
  CFX_WideString pa = protect::DetachedCopy(a->GetPassword()), pb = protect::DetachedCopy(b->GetPassword());
  const bool kept = pa == marker && pb == marker;
  WipeSecret(pa);
  WipeSecret(pb);
  return kept;
}

void CPDE_ProtectorPasswordEncryptDlg::EmptyPair(UINT first, UINT second) {
  for (UINT id : {first, second}) {
    if (CPDE_CMDlg_PasswordEdit* edit = GetPasswordEdit(id)) {
      edit->SetPassword(CFX_WideString());
      edit->clear();
    }
  }
}

void CPDE_ProtectorPasswordEncryptDlg::PopTip(UINT id) {
  QWidget* control = GetDlgItem(id);
  if (!control) return;
  m_nLastTip = id;
  QToolTip::hideText();
  QToolTip::showText(control->mapToGlobal(QPoint(control->width() / 2, control->height())),
                     platform::ToQString(protect::LoadText(GetApp(), kTipConfirm)), control, QRect(), kTipPopMs);
}

void CPDE_ProtectorPasswordEncryptDlg::ChooseAlgorithm(int cipher, int keyBytes, UINT tipControl) {
  m_nCipher = cipher;
  m_nKeyBytes = keyBytes;
  m_bBusy = true;
  if (PairIsKept(kPermission, kPermissionConfirm)) EmptyPair(kPermission, kPermissionConfirm);
  if (PairIsKept(kOpen, kOpenConfirm)) {
    EmptyPair(kOpen, kOpenConfirm);
    if (tipControl) PopTip(tipControl);
  }
  m_bBusy = false;
  UpdateOkButton();
}

BOOL CPDE_ProtectorPasswordEncryptDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case kOpenRequired:
      if (code != BN_CLICKED) break;
      m_bOpenRequired = IsDlgButtonChecked(kOpenRequired) ? 1 : 0;
      if (!m_bOpenRequired) {
        m_bBusy = true;
        EmptyPair(kOpen, kOpenConfirm);
        m_bBusy = false;
        m_bOpenChanged = 1;
      }
      EnablePairs();
      SetDlgItemText(kOpenNote, protect::LoadText(GetApp(), m_bOpenRequired ? kRequiredNote : kNotRequiredNote));
      UpdateOkButton();
      return TRUE;
    case kPermissionRequired:
      if (code != BN_CLICKED) break;
      m_bPermissionRequired = IsDlgButtonChecked(kPermissionRequired) ? 1 : 0;
      if (!m_bPermissionRequired) {
        m_bBusy = true;
        EmptyPair(kPermission, kPermissionConfirm);
        m_bPermissionChanged = 1;
        if (PairIsKept(kOpen, kOpenConfirm)) {
          EmptyPair(kOpen, kOpenConfirm);
          m_bOpenChanged = 1;
          PopTip(kPermissionRequired);
        }
        m_bBusy = false;
      }
      EnablePairs();
      UpdateOkButton();
      return TRUE;
    case kOpen:
    case kOpenConfirm:
    case kPermission:
    case kPermissionConfirm:
      if (code != platform::EN_CHANGE) break;
      if (!m_bBusy) {
        if (id == kOpen || id == kOpenConfirm)
          m_bOpenChanged = 1;
        else
          m_bPermissionChanged = 1;
      }
      UpdateOkButton();
      return TRUE;
    case kAES128:
      if (code == BN_CLICKED) ChooseAlgorithm(2, 16, kRC4);
      return TRUE;
    case kRC4:
      if (code == BN_CLICKED) ChooseAlgorithm(1, 16, kAES128);
      return TRUE;
    case kAES256:
      if (code == BN_CLICKED) ChooseAlgorithm(2, 32, 0);
      return TRUE;
    default:
      break;
  }
  return CPDE_Dialog::OnCommand(id, code);
}

CFX_WideString CPDE_ProtectorPasswordEncryptDlg::GetOpenPassword() {
  if (!m_bOpenRequired) return CFX_WideString();
  CPDE_CMDlg_PasswordEdit* edit = GetPasswordEdit(kOpen);
  CFX_WideString password = edit ? protect::DetachedCopy(edit->GetPassword()) : CFX_WideString();
  if (password == KeepMarker()) password.Empty();
  return password;
}

CFX_WideString CPDE_ProtectorPasswordEncryptDlg::GetPermissionPassword() {
  if (!m_bPermissionRequired) return CFX_WideString();
  CPDE_CMDlg_PasswordEdit* edit = GetPasswordEdit(kPermission);
  CFX_WideString password = edit ? protect::DetachedCopy(edit->GetPassword()) : CFX_WideString();
  if (password == KeepMarker()) password.Empty();
  return password;
}

void CPDE_ProtectorPasswordEncryptDlg::Refuse(UINT nTextId, UINT nFocusId) {
  protect::ShowText(GetApp(), nTextId, MB_ICONWARNING | MB_OK);
  if (auto* edit = GetPasswordEdit(nFocusId)) {
    edit->setFocus();
    edit->selectAll();
  }
}

void CPDE_ProtectorPasswordEncryptDlg::OnOK() {
  m_bOpenRequired = IsDlgButtonChecked(kOpenRequired) ? 1 : 0;
  m_bPermissionRequired = IsDlgButtonChecked(kPermissionRequired) ? 1 : 0;
  m_bSaveAsPolicy = IsDlgButtonChecked(kSaveAsPolicy) ? 1 : 0;
  m_bCopyAllowed = IsDlgButtonChecked(kCopy) ? 1 : 0;
  m_bScreenReaderAllowed = IsDlgButtonChecked(kScreenReader) ? 1 : 0;
  m_P = ComputePermissions(m_bPermissionRequired != 0, ListData(kPrinting), ListData(kChanges),
                           m_bCopyAllowed != 0, m_bScreenReaderAllowed != 0);
  // An edit in use commits its text.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  m_nMetadataMode = IsDlgButtonChecked(kNoMetadata) ? 1 : 0;

  auto text = [this](UINT id) {
    CPDE_CMDlg_PasswordEdit* edit = GetPasswordEdit(id);
    return edit ? protect::DetachedCopy(edit->GetPassword()) : CFX_WideString();
  };
  CFX_WideString open = text(kOpen), openConfirm = text(kOpenConfirm);
  CFX_WideString permission = text(kPermission), permissionConfirm = text(kPermissionConfirm);
  const CFX_WideString marker = KeepMarker();
  UINT refusal = 0, focus = 0;
  if (m_bOpenRequired && open != openConfirm) {
    refusal = kOpenMismatch;
    focus = kOpenConfirm;
  } else if (m_bPermissionRequired && permission != permissionConfirm) {
    refusal = kPermissionMismatch;
    focus = kPermissionConfirm;
  } else if (m_bOpenRequired && m_bPermissionRequired && open == permission && open != marker) {
    // Neither edit is wrong on its own: the focus stays where it was.
    refusal = kSamePasswords;
  } else if (m_bOpenRequired && open != marker && !CanEncodePassword(open, m_nCipher, m_nKeyBytes)) {
    refusal = kNotLatin1;
    focus = kOpen;
  } else if (m_bPermissionRequired && permission != marker &&
             !CanEncodePassword(permission, m_nCipher, m_nKeyBytes)) {
    refusal = kNotLatin1;
    focus = kPermission;
  }
  for (CFX_WideString* secret : {&open, &openConfirm, &permission, &permissionConfirm}) WipeSecret(*secret);
  if (refusal) {
    Refuse(refusal, focus);
    return;
  }
  EndDialog(IDOK);
}
