#include "app/dialogs/controls/CPDE_MergeOutputDlg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>

#include <unistd.h>

#include "app/dialogs/controls/file_list_rules.h"
#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/win_ui_types.h"

namespace {

constexpr UINT kOverwriteText = 4432;
constexpr UINT kForbiddenText = 4433;
constexpr UINT kFolderTitle = 4495;

}  // namespace

CPDE_MergeOutputDlg::CPDE_MergeOutputDlg(IPDE_App* pApp, QWidget* pOwner)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pApp(pApp) {}

CFX_WideString CPDE_MergeOutputDlg::LoadText(UINT id) const {
  CFX_WideString text;
  if (m_pApp) m_pApp->LoadLangString(text, "Quillon", id);
  return text;
}

int CPDE_MergeOutputDlg::ShowMessage(UINT textId, UINT style) {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  return pUIMgr ? pUIMgr->ShowMessageBox(LoadText(textId).c_str(), style, nullptr, nullptr, 0, GetSafeHwnd()) : 0;
}

CPDE_MergeOutputDlg::~CPDE_MergeOutputDlg() {
  for (UINT id : {kPrefix, kSuffix})
    if (QWidget* pEdit = GetDlgItem(id)) pEdit->removeEventFilter(this);
  for (int* pHandle : {&m_TargetHandle, &m_LogHandle})
    if (*pHandle >= 0) ::close(*pHandle);
}

int CPDE_MergeOutputDlg::DoModal(int mode) {
  m_Mode = mode;
  return platform::CDialogEx::DoModal();
}

BOOL CPDE_MergeOutputDlg::Create(int mode) {
  m_Mode = mode;
  return platform::CDialogEx::Create();
}

CFX_WideString CPDE_MergeOutputDlg::DesktopFolder() {
  return platform::FromQString(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

bool CPDE_MergeOutputDlg::Checked(UINT id) const { return IsDlgButtonChecked(id) == platform::BST_CHECKED; }

BOOL CPDE_MergeOutputDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (m_pApp) m_pApp->TranslateDialogItems(GetSafeHwnd(), "Quillon", GetTemplateId());
  if (!m_TargetFolder.IsEmpty()) {
    CheckRadioButton(kSameFolder, kOtherFolder, kOtherFolder);
    SetDlgItemText(kFolderEdit, m_TargetFolder);
    EnableDlgItem(kBrowse, TRUE);
  } else {
    CheckRadioButton(kSameFolder, kOtherFolder, kSameFolder);
    EnableDlgItem(kBrowse, FALSE);
  }
  if (!m_Prefix.IsEmpty() || !m_Suffix.IsEmpty()) {
    CheckRadioButton(kKeepNames, kBatesNames, kAddToNames);
    SetDlgItemText(kPrefix, m_Prefix);
    SetDlgItemText(kSuffix, m_Suffix);
    EnableNameEdits(TRUE);
  } else {
    CheckRadioButton(kKeepNames, kBatesNames, m_bNameByRange ? kBatesNames : kKeepNames);
    EnableNameEdits(FALSE);
  }
  CheckDlgButton(kOverwrite, m_bOverwrite ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  // Characters typed into the name edits are looked at first.
  for (UINT id : {kPrefix, kSuffix})
    if (QWidget* pEdit = GetDlgItem(id)) pEdit->installEventFilter(this);
  ArrangeForMode();
  return TRUE;
}

void CPDE_MergeOutputDlg::ArrangeForMode() {
  if (m_Mode != 0) {
    const int overwriteMove = platform::ScaleFrom96(kOverwriteMove);
    const int buttonMove = platform::ScaleFrom96(kButtonMove);
    if (QWidget* pRange = GetDlgItem(kBatesNames)) pRange->hide();
    QRect box = GetDlgItemRect(kOverwrite);
    MoveDlgItem(kOverwrite, box.translated(0, -overwriteMove));
    QRect group = GetDlgItemRect(kNamingGroup);
    group.setHeight(group.height() - overwriteMove);
    MoveDlgItem(kNamingGroup, group);
    for (UINT id = kLogGroup; id <= kLogText; ++id)
      if (QWidget* pItem = GetDlgItem(id)) pItem->hide();
    for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)})
      MoveDlgItem(id, GetDlgItemRect(id).translated(0, -buttonMove));
    resize(width(), height() - buttonMove);
    return;
  }
  if (!m_LogFolder.IsEmpty()) {
    SetDlgItemText(kLogText, m_LogFolder);
    EnableDlgItem(kChangeLog, TRUE);
    CheckDlgButton(kCreateLog, platform::BST_CHECKED);
  } else {
    SetDlgItemText(kLogText, CFX_WideString());
    EnableDlgItem(kChangeLog, FALSE);
    CheckDlgButton(kCreateLog, platform::BST_UNCHECKED);
  }
}

void CPDE_MergeOutputDlg::EnableNameEdits(BOOL enable) {
  EnableDlgItem(kPrefix, enable);
  EnableDlgItem(kSuffix, enable);
}

BOOL CPDE_MergeOutputDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED) {
    switch (id) {
      case kSameFolder: OnSameFolder(); return TRUE;
      case kOtherFolder: OnOtherFolder(); return TRUE;
      case kBrowse: OnBrowse(); return TRUE;
      case kKeepNames:
      case kAddToNames:
      case kBatesNames: OnNamingChoice(); return TRUE;
      case kOverwrite: OnOverwrite(); return TRUE;
      case kCreateLog: OnCreateLog(); return TRUE;
      case kChangeLog: OnChangeLog(); return TRUE;
      default: break;
    }
  }
  return platform::CDialogEx::OnCommand(id, code);
}

void CPDE_MergeOutputDlg::OnSameFolder() {
  CheckRadioButton(kSameFolder, kOtherFolder, kSameFolder);
  m_TargetFolder.Empty();
  EnableDlgItem(kBrowse, FALSE);
  EnableDlgItem(IDOK, TRUE);
}

void CPDE_MergeOutputDlg::OnOtherFolder() {
  CheckRadioButton(kSameFolder, kOtherFolder, kOtherFolder);
  m_TargetFolder = GetDlgItemText(kFolderEdit);
  SetDlgItemText(kFolderEdit, m_TargetFolder);
  EnableDlgItem(kBrowse, TRUE);
  EnableDlgItem(IDOK, FALSE);  // until a folder is browsed
}

void CPDE_MergeOutputDlg::OnBrowse() {
  CFX_WideString folder;
  const CFX_WideString title = LoadText(kFolderTitle);
  if (!platform::GetModalService()->BrowseForFolder(this, title, m_TargetFolder, &folder)) return;
  m_TargetFolder = folder;
  LockTargetFolder();
  SetDlgItemText(kFolderEdit, m_TargetFolder);
  EnableDlgItem(IDOK, !m_TargetFolder.IsEmpty());
}

void CPDE_MergeOutputDlg::OnNamingChoice() {
  EnableNameEdits(Checked(kAddToNames));
}

void CPDE_MergeOutputDlg::OnOverwrite() {
  if (Checked(kBatesNames) || Checked(kOverwrite)) return;
  if (CPDE_MergeOutputRules::MustOverwrite(false, Checked(kSameFolder), m_TargetFolder, Checked(kAddToNames),
                                           GetDlgItemText(kPrefix), GetDlgItemText(kSuffix))) {
    ShowMessage(kOverwriteText, MB_ICONEXCLAMATION);
    CheckDlgButton(kOverwrite, platform::BST_CHECKED);
  }
}

void CPDE_MergeOutputDlg::OnCreateLog() {
  if (Checked(kCreateLog)) {
    if (m_LogFolder.IsEmpty()) m_LogFolder = DesktopFolder();
    SetDlgItemText(kLogText, m_LogFolder);
    EnableDlgItem(kChangeLog, TRUE);
  } else {
    SetDlgItemText(kLogText, CFX_WideString());
    EnableDlgItem(kChangeLog, FALSE);
  }
}

void CPDE_MergeOutputDlg::OnChangeLog() {
  CFX_WideString folder;
  const CFX_WideString title = LoadText(kFolderTitle);
  if (!platform::GetModalService()->BrowseForFolder(this, title, m_LogFolder, &folder)) return;
  m_LogFolder = folder;
  LockLogFolder();
  SetDlgItemText(kLogText, m_LogFolder);
}

void CPDE_MergeOutputDlg::LockTargetFolder() { CPDE_MergeOutputRules::HoldFolder(m_TargetFolder, &m_TargetHandle); }

void CPDE_MergeOutputDlg::LockLogFolder() { CPDE_MergeOutputRules::HoldFolder(m_LogFolder, &m_LogHandle); }

bool CPDE_MergeOutputDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      (watched == GetDlgItem(kPrefix) || watched == GetDlgItem(kSuffix))) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    if (typed.size() == 1 && CPDE_MergeOutputRules::IsForbiddenNameChar(typed.at(0).unicode())) {
      ShowMessage(kForbiddenText, MB_ICONEXCLAMATION);
      return true;  // not entered
    }
  }
  return platform::CDialogEx::eventFilter(watched, event);
}

void CPDE_MergeOutputDlg::OnOK() {
  if (Checked(kAddToNames)) {
    const CFX_WideString prefix = GetDlgItemText(kPrefix), suffix = GetDlgItemText(kSuffix);
    // Pasted text is not filtered as it goes in: a name part that would
    // reach outside the chosen folder is refused here.
    if (CPDE_MergeOutputRules::HasForbiddenNameChar(prefix) || CPDE_MergeOutputRules::HasForbiddenNameChar(suffix)) {
      ShowMessage(kForbiddenText, MB_ICONEXCLAMATION);
      return;
    }
    m_Prefix = prefix;
    m_Suffix = suffix;
  } else {
    m_Prefix.Empty();
    m_Suffix.Empty();
  }
  m_bOverwrite = Checked(kOverwrite) ? 1 : 0;
  m_bNameByRange = Checked(kBatesNames) ? 1 : 0;
  if (!Checked(kCreateLog)) m_LogFolder.Empty();
  EndDialog(IDOK);
}
