#include "app/dialogs/common/CGW_SubmitForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <sys/stat.h>

#include "api/IReader_UIMgr.h"
#include "app/dialogs/common/CPDE_CMDlg_EditCtrl.h"
#include "app/dialogs/common/CPDE_CMDlg_FileDlg.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "app/dialogs/controls/CFX_BitMapButton.h"
#include "app/dialogs/common/email_validation.h"
#include "app/dialogs/common/form_field_list.h"
#include "engine/doc/CPDF_FormField.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_styles.h"

namespace {

constexpr UINT kTemplate = 2219;
constexpr UINT kFDF = 2221;
constexpr UINT kHTML = 2222;
constexpr UINT kXFDF = 2223;
constexpr UINT kPDF = 2224;
constexpr UINT kMethodList = 2227;
constexpr UINT kAddressLabel = 2228;
constexpr UINT kAddress = 2229;
constexpr UINT kBrowse = 2230;
constexpr UINT kAnonymous = 2231;
constexpr UINT kNeedLogin = 2232;
constexpr UINT kUserLabel = 2233;
constexpr UINT kUser = 2234;
constexpr UINT kPasswordLabel = 2235;
constexpr UINT kPassword = 2236;
constexpr UINT kAllFields = 2238;
constexpr UINT kSelectedFields = 2239;
constexpr UINT kTree = 2240;
constexpr UINT kSelectAll = 2241;
constexpr UINT kDeselectAll = 2242;

struct FormatInfo {
  UINT radio;
  int code;
  const FX_WCHAR* extension;
  const FX_WCHAR* defaultName;
  const FX_WCHAR* defaultExt;
  UINT filter;
};
// In the order the radios are read.
constexpr FormatInfo kFormats[] = {
    {kFDF, CGW_SubmitForm::kFormatFDF, u".fdf", u"*.fdf", u"fdf", 6560},
    {kXFDF, CGW_SubmitForm::kFormatXFDF, u".xfdf", u"*.xfdf", u"xfdf", 6556},
    {kHTML, CGW_SubmitForm::kFormatHTML, u".tmp", u"*.tmp", u"tmp", 4473},
    {kPDF, CGW_SubmitForm::kFormatPDF, u".pdf", u"*.pdf", u"pdf", 6559},
};

const FormatInfo& InfoOf(int code) {
  for (const FormatInfo& info : kFormats)
    if (info.code == code) return info;
  return kFormats[0];
}

bool FileExists(const CFX_WideString& path) {
  struct stat info {};
  return !path.IsEmpty() && stat(path.UTF8Encode().c_str(), &info) == 0;
}

}  // namespace

CGW_SubmitForm::CGW_SubmitForm(IPDE_App* pApp, QWidget* parent, IPDE_PEDocument* pDoc, int nFormat,
                               int nMethod, const CFX_WideString& address, int bAllFields,
                               const PDE_FormFieldArray& fields, int bAnonymous,
                               const CFX_WideString& userName, const CFX_WideString& password)
    : platform::CDialogEx(kTemplate, "Quillon", parent),
      m_nFormat(nFormat),
      m_nMethod(nMethod),
      m_Address(address),
      m_bAllFields(bAllFields),
      m_Fields(fields),
      m_bAnonymous(bAnonymous),
      m_UserName(userName),
      m_Password(password),
      m_pApp(pApp),
      m_pDoc(pDoc) {
  for (UINT id : {kAddress, kUser, kPassword}) {
    SetControlFactory(id, [pApp](QWidget* dialog, const platform::DialogItemTemplate& item) -> QWidget* {
      auto* edit = new CPDE_CMDlg_EditCtrl(dialog);
      edit->SetApp(pApp);
      if (item.style & platform::ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
      return edit;
    });
  }
  // The browse button draws its folder image itself, flat until pressed.
  SetControlFactory(kBrowse, CFX_BitMapButton::Factory(&m_pBrowse));
}

QTreeWidget* CGW_SubmitForm::GetTree() const { return qobject_cast<QTreeWidget*>(GetDlgItem(kTree)); }

int CGW_SubmitForm::ReadFormat() const {
  for (const FormatInfo& info : kFormats)
    if (IsDlgButtonChecked(info.radio) == platform::BST_CHECKED) return info.code;
  return kFormatFDF;
}

int CGW_SubmitForm::ReadMethod() const {
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(kMethodList));
  const int index = list ? list->currentIndex() : 0;
  return index < 0 ? 0 : index;
}

BOOL CGW_SubmitForm::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kMethodList))) {
    for (UINT text = 4469; text <= 4472; ++text)
      list->addItem(platform::ToQString(cmdlg::LoadText(m_pApp, text)));
    list->setCurrentIndex(m_nMethod >= 0 && m_nMethod < 4 ? m_nMethod : 0);
  }
  if (m_pBrowse) {
    const QIcon folder = m_pBrowse->style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QImage image = folder.pixmap(16, 16).toImage();
    m_pBrowse->SetImages(image, image, folder.pixmap(16, 16, QIcon::Disabled).toImage());
  }
  CheckRadioButton(kFDF, kPDF, InfoOf(m_nFormat).radio);
  m_nMethod = ReadMethod();
  SetDlgItemText(kAddress, m_Address);
  m_Remembered[m_nMethod] = m_Address;
  SetDlgItemText(kUser, m_UserName);
  SetDlgItemText(kPassword, m_Password);
  CheckRadioButton(kAnonymous, kNeedLogin, m_bAnonymous ? kAnonymous : kNeedLogin);
  m_bInitialised = true;
  LayoutMethod();
  EnableLogin();
  CheckRadioButton(kAllFields, kSelectedFields, m_bAllFields ? kAllFields : kSelectedFields);

  PDE_FormFieldArray all;
  CollectSortedFormFields(m_pDoc, all);
  PDE_FormFieldArray candidates;
  for (int i = 0; i < all.GetSize(); ++i) {
    CPDF_FormField* field = all.GetAt(i);
    if (field->GetFieldType() == FIELDTYPE_PUSHBUTTON || (field->GetFieldFlags() & FORMFIELD_NOEXPORT))
      continue;
    candidates.Add(field);
  }
  QTreeWidget* tree = GetTree();
  form_tree::Fill(tree, candidates, m_bAllFields != 0, m_Fields);
  if (tree) connect(tree, &QTreeWidget::itemChanged, this, [this] { UpdateButtons(); });
  EnableFieldSelection();
  UpdateButtons();
  return TRUE;
}

void CGW_SubmitForm::LayoutMethod() {
  const int method = ReadMethod();
  m_nMethod = method;
  SetDlgItemText(kAddressLabel, cmdlg::LoadText(m_pApp, 4469 + method) + u":");
  SetDlgItemText(kAddress, m_Remembered[method]);
  for (UINT id : {kAnonymous, kNeedLogin, kUserLabel, kUser, kPasswordLabel, kPassword})
    if (QWidget* control = GetDlgItem(id)) control->setVisible(method == kMethodFTP);
  QWidget* browse = GetDlgItem(kBrowse);
  QWidget* address = GetDlgItem(kAddress);
  if (browse && address) {
    browse->setVisible(method == kMethodLocalFile);
    QRect rect = address->geometry();
    const int right = method == kMethodLocalFile ? browse->geometry().left() - 5
                                                 : browse->geometry().right() + 1;
    rect.setRight(right - 1);
    address->setGeometry(rect);
  }
}

void CGW_SubmitForm::EnableLogin() {
  const BOOL enable = IsDlgButtonChecked(kNeedLogin) == platform::BST_CHECKED;
  for (UINT id : {kUserLabel, kPasswordLabel, kUser, kPassword}) EnableDlgItem(id, enable);
}

void CGW_SubmitForm::EnableFieldSelection() {
  const bool pdf = ReadFormat() == kFormatPDF;
  EnableDlgItem(kAllFields, !pdf);
  EnableDlgItem(kSelectedFields, !pdf);
  EnableDlgItem(kTree, !pdf && IsDlgButtonChecked(kSelectedFields) == platform::BST_CHECKED);
}

void CGW_SubmitForm::UpdateButtons() {
  int checked = 0;
  int unchecked = 0;
  QTreeWidget* tree = GetTree();
  form_tree::CountChecks(tree, &checked, &unchecked);
  const bool selectedOn = IsDlgItemEnabled(kSelectedFields) &&
                          IsDlgButtonChecked(kSelectedFields) == platform::BST_CHECKED;
  const bool hasItems = tree && tree->topLevelItemCount() > 0;
  EnableDlgItem(kSelectAll, selectedOn && hasItems && unchecked > 0);
  EnableDlgItem(kDeselectAll, selectedOn && hasItems && checked > 0);
  EnableDlgItem(IDOK, !GetDlgItemText(kAddress).IsEmpty() && checked > 0);
}

void CGW_SubmitForm::OnFormatChanged() {
  EnableFieldSelection();
  UpdateButtons();
  if (ReadMethod() != kMethodLocalFile) return;
  const CFX_WideString address = GetDlgItemText(kAddress);
  if (address.IsEmpty()) return;
  const FX_STRSIZE dot = address.ReverseFind(u'.');
  const CFX_WideString stem = dot < 0 ? address : address.Left(dot);
  SetDlgItemText(kAddress, stem + InfoOf(ReadFormat()).extension);
}

void CGW_SubmitForm::OnBrowse() {
  const CFX_WideString typed = GetDlgItemText(kAddress);
  const bool existing = FileExists(typed);
  const FormatInfo& info = InfoOf(ReadFormat());
  CPDE_CMDlg_FileDlg dialog(FALSE, existing ? CFX_WideString() : CFX_WideString(info.defaultExt),
                            existing ? typed : CFX_WideString(info.defaultName), OFN_HIDEREADONLY,
                            existing ? CFX_WideString() : cmdlg::LoadText(m_pApp, info.filter), this);
  if (dialog.DoModal() == IDOK) SetDlgItemText(kAddress, dialog.GetPathName());
}

BOOL CGW_SubmitForm::OnCommand(UINT id, UINT code) {
  if (id == kAddress && code == platform::EN_CHANGE) {
    if (m_bInitialised) m_Remembered[ReadMethod()] = GetDlgItemText(kAddress);
    UpdateButtons();
    return TRUE;
  }
  if (id == kMethodList && code == platform::CBN_SELCHANGE) {
    LayoutMethod();
    if (QWidget* address = GetDlgItem(kAddress)) address->setFocus();
    UpdateButtons();
    return TRUE;
  }
  if (code != BN_CLICKED) return platform::CDialogEx::OnCommand(id, code);
  switch (id) {
    case kFDF:
    case kHTML:
    case kXFDF:
    case kPDF:
      OnFormatChanged();
      return TRUE;
    case kAnonymous:
    case kNeedLogin:
      EnableLogin();
      return TRUE;
    case kAllFields:
    case kSelectedFields:
      form_tree::CheckAll(GetTree(), id == kAllFields);
      EnableFieldSelection();
      UpdateButtons();
      return TRUE;
    case kSelectAll:
    case kDeselectAll:
      form_tree::CheckAll(GetTree(), id == kSelectAll);
      UpdateButtons();
      return TRUE;
    case kBrowse:
      OnBrowse();
      return TRUE;
    default:
      return platform::CDialogEx::OnCommand(id, code);
  }
}

void CGW_SubmitForm::OnOK() {
  const CFX_WideString address = GetDlgItemText(kAddress);
  if (ReadMethod() == kMethodEmail && !ValidateEmailEdit(address)) {
    if (IReader_UIMgr* uiMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr) {
      const CFX_WideString text = cmdlg::LoadText(m_pApp, 6456);
      uiMgr->ShowMessageBox(text.c_str(), MB_ICONEXCLAMATION, CFX_WideString(), nullptr, 0, nullptr);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kAddress))) {
      edit->selectAll();
      edit->setFocus();
    }
    return;
  }
  m_nFormat = ReadFormat();
  m_nMethod = ReadMethod();
  m_Address = address;
  m_Fields.RemoveAll();
  if (m_nFormat == kFormatPDF) {
    m_bAllFields = 1;
  } else {
    m_bAllFields = IsDlgButtonChecked(kAllFields) == platform::BST_CHECKED ? 1 : 0;
    if (!m_bAllFields) form_tree::CheckedFields(GetTree(), m_Fields);
  }
  m_bAnonymous = IsDlgButtonChecked(kAnonymous) == platform::BST_CHECKED ? 1 : 0;
  m_UserName = m_bAnonymous ? CFX_WideString() : GetDlgItemText(kUser);
  m_Password = m_bAnonymous ? CFX_WideString() : GetDlgItemText(kPassword);
  EndDialog(IDOK);
}
