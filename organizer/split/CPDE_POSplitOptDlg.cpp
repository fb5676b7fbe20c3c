/*
 * Loads a split's output settings into the dialog's controls, keeps dependent controls enabled or
 * disabled to match the choices, and writes the controls back on OK. OnInitDialog copies
 * m_pOptions into the controls; from then on the controls hold the state, except the naming mode,
 * which OnCommand tracks in m_nNamingMode. OnOK is the one place that changes the options, and it
 * does so only after the folder has passed its check.
 */
#include "organizer/split/CPDE_POSplitOptDlg.h"

#include <QLineEdit>

#include <filesystem>

#include "api/IPDE_App.h"
#include "platform/ui/IModalService.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1561;
constexpr UINT kSameFolder = 1563;
constexpr UINT kOtherFolder = 1564;
constexpr UINT kFolderEdit = 1565;
constexpr UINT kBrowse = 1566;
// The three naming ids must stay consecutive and in this order: the naming mode is the id's offset
// from kBookmarkNames, so mode 2 is 1570.
constexpr UINT kBookmarkNames = 1568;
constexpr UINT kLabelBefore = 1569;
constexpr UINT kLabelAfter = 1570;
constexpr UINT kUseLabel = 1571;
constexpr UINT kLabelEdit = 1572;
constexpr UINT kUseSeparator = 1573;
constexpr UINT kSeparatorEdit = 1574;
constexpr UINT kNoOverwrite = 1575;
// "Select the folder for output files"
constexpr UINT kBrowseTitle = 6584;
// "Please select the folder for output files."
constexpr UINT kSelectFolder = 6582;

UINT Check(int bOn) { return bOn ? platform::BST_CHECKED : platform::BST_UNCHECKED; }

}  // namespace

CPDE_POSplitOptDlg::CPDE_POSplitOptDlg(IPDE_App* pApp, SplitOptionInfo* pOptions)
    : CPDE_PODlg(kTemplate, pApp), m_pOptions(pOptions) {}

BOOL CPDE_POSplitOptDlg::OnInitDialog() {
  CPDE_PODlg::OnInitDialog();
  if (!m_pOptions)
    return TRUE;
  // The folder may be typed as well as browsed for: a box that looks
  // editable and drops what is typed left users stuck.
  if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kFolderEdit)))
    pEdit->setReadOnly(false);
  CheckRadioButton(kSameFolder, kOtherFolder, m_pOptions->bSameFolder ? kSameFolder : kOtherFolder);
  if (!m_pOptions->bSameFolder)
    SetDlgItemText(kFolderEdit, m_pOptions->outputFolder);
  OnSameFolder(m_pOptions->bSameFolder);
  // Bookmark titles name only the parts of the bookmark split.
  if (m_pOptions->nModeOrPageCount != 2)
    EnableDlgItem(kBookmarkNames, FALSE);
  m_nNamingMode = m_pOptions->nNamingMode;
  // An unknown mode would address a control outside the radio group: 3 would give 1571, the label
  // check box.
  if (m_nNamingMode < 0 || m_nNamingMode > 2)
    m_nNamingMode = 2;
  CheckRadioButton(kBookmarkNames, kLabelAfter, kBookmarkNames + static_cast<UINT>(m_nNamingMode));
  CheckDlgButton(kUseLabel, Check(m_pOptions->bUseLabel));
  SetDlgItemText(kLabelEdit, m_pOptions->label);
  CheckDlgButton(kUseSeparator, Check(m_pOptions->bUseSeparator));
  SetDlgItemText(kSeparatorEdit, m_pOptions->separator);
  CheckDlgButton(kNoOverwrite, Check(m_pOptions->bNoOverwrite));
  // Has to follow the check box setup above, since it reads their state.
  UpdateLabelling();
  return TRUE;
}

void CPDE_POSplitOptDlg::OnSameFolder(BOOL bSame) {
  EnableDlgItem(kFolderEdit, !bSame);
  EnableDlgItem(kBrowse, !bSame);
}

// Mode 0 disables all four controls but leaves their ticks and text alone, so switching back to a
// numbered mode restores them, and OnOK stores them in either case.
void CPDE_POSplitOptDlg::UpdateLabelling() {
  const BOOL bNumbered = m_nNamingMode != 0;
  EnableDlgItem(kUseLabel, bNumbered);
  EnableDlgItem(kUseSeparator, bNumbered);
  EnableDlgItem(kLabelEdit, bNumbered && IsDlgButtonChecked(kUseLabel) == platform::BST_CHECKED);
  EnableDlgItem(kSeparatorEdit, bNumbered && IsDlgButtonChecked(kUseSeparator) == platform::BST_CHECKED);
}

void CPDE_POSplitOptDlg::OnBrowse() {
  CFX_WideString title, folder;
  if (m_pApp)
    m_pApp->LoadLangString(title, "Quillon", kBrowseTitle);
  // Cancelling, or an empty result, leaves the typed folder as it was.
  if (!platform::GetModalService()->BrowseForFolder(this, title, GetDlgItemText(kFolderEdit), &folder) ||
      folder.IsEmpty())
    return;
  if (folder[folder.GetLength() - 1] != u'/')
    folder += u'/';
  SetDlgItemText(kFolderEdit, folder);
}

BOOL CPDE_POSplitOptDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED)
    return CPDE_PODlg::OnCommand(id, code);
  switch (id) {
    case kSameFolder:
    case kOtherFolder:
      OnSameFolder(id == kSameFolder);
      return TRUE;
    case kBrowse:
      OnBrowse();
      return TRUE;
    case kBookmarkNames:
    case kLabelBefore:
    case kLabelAfter:
      // For example, kLabelBefore gives 1569 - 1568 = 1.
      m_nNamingMode = static_cast<int>(id - kBookmarkNames);
      UpdateLabelling();
      return TRUE;
    case kUseLabel:
    case kUseSeparator: {
      UpdateLabelling();
      // Ticking a box moves the focus to its edit, which UpdateLabelling must have enabled first,
      // as a disabled widget does not take focus.
      const UINT edit = id == kUseLabel ? kLabelEdit : kSeparatorEdit;
      if (IsDlgButtonChecked(id) == platform::BST_CHECKED)
        if (QWidget* pEdit = GetDlgItem(edit))
          pEdit->setFocus();
      return TRUE;
    }
    default:
      return CPDE_PODlg::OnCommand(id, code);
  }
}

void CPDE_POSplitOptDlg::OnOK() {
  if (!IsDocumentActive() || !m_pOptions) {
    EndDialog(IDOK);
    return;
  }
  const BOOL bSame = IsDlgButtonChecked(kSameFolder) == platform::BST_CHECKED;
  CFX_WideString folder = GetDlgItemText(kFolderEdit);
  // Trimming makes a folder of blanks count as empty.
  folder.TrimLeft();
  folder.TrimRight();
  // Another folder must be one that exists; a typed one gets its
  // trailing separator as a browsed one does.
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing. With bSame set
  // the text is not checked at all.
  if (!bSame && (folder.IsEmpty() || !std::filesystem::is_directory(folder.UTF8Encode().c_str(), ec))) {
    ShowText(kSelectFolder, MB_OK);
    // The dialog stays open with the options untouched.
    return;
  }
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/')
    folder += u'/';
  m_pOptions->bSameFolder = bSame;
  // Stored even when bSame is set, so it may then be empty or name no existing folder.
  m_pOptions->outputFolder = folder;
  m_pOptions->nNamingMode = m_nNamingMode;
  m_pOptions->bUseLabel = IsDlgButtonChecked(kUseLabel) == platform::BST_CHECKED;
  m_pOptions->label = GetDlgItemText(kLabelEdit);
  m_pOptions->bUseSeparator = IsDlgButtonChecked(kUseSeparator) == platform::BST_CHECKED;
  m_pOptions->separator = GetDlgItemText(kSeparatorEdit);
  m_pOptions->bNoOverwrite = IsDlgButtonChecked(kNoOverwrite) == platform::BST_CHECKED;
  EndDialog(IDOK);
}
