/*
 * Shows the pages of the "Add Digital ID" wizard one at a time and moves the user's entries
 * between the controls and a shared DigitalIdWizardData record. RunDigitalIdWizardPage builds the
 * requested page, runs it modally and returns the code that ended it; choosing the next page is
 * left to the caller. A page object lives for one run, so values that a later page needs have to
 * be in the record before EndDialog. The pages create no certificate and write no file themselves:
 * they collect and check the input that CPDE_CertCreator works from.
 */
#include "security/ids/CPDE_DigitalIdWizardPages.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>

#include <cstdio>
#include <string>

#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_Identity.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/dialogs/common/CPDE_CMDlg_EditCtrl.h"
#include "app/dialogs/common/CPDE_CMDlg_FileDlg.h"
#include "app/dialogs/common/CPDE_CMDlg_PasswordEdit.h"
#include "app/dialogs/common/email_validation.h"
#include "platform/crypt/crypto_api.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"
#include "platform/win_window_types.h"
#include "security/ids/CPDE_CertCreator.h"
#include "security/ids/country_list.h"

namespace {

constexpr UINT kUsageTexts = 6503;
constexpr UINT kAlgorithmTexts = 6504;
constexpr UINT kEmailFormatText = 33464;
constexpr UINT kMaxPassword = 100;
// A bar separates the description from its pattern, and two bars end the list.
const char16_t kPfxFilter[] = u"Digital ID Files (*.pfx)|*.pfx||";

CFX_WideString Text(IPDE_App* pApp, UINT id) {
  CFX_WideString text;
  // Without an application object the text stays empty, so callers show a blank text rather than
  // fail.
  if (pApp) pApp->LoadLangString(text, "Quillon", id);
  return text;
}

QStringList Lines(const CFX_WideString& text) { return platform::ToQString(text).split(QLatin1Char('\n')); }

// A copy with a buffer of its own, so wiping the edit's copy spares it.
CFX_WideString Detached(const CFX_WideString& text) {
  return text.IsEmpty() ? CFX_WideString() : CFX_WideString(text.c_str(), text.GetLength());
}

void Wipe(CFX_WideString& secret) { WipeSecret(secret); }

CPDE_CMDlg_PasswordEdit* PasswordEdit(const CPDE_Dialog* page, UINT id) {
  // Null when the control is missing or is of another class; both callers below test for that.
  return dynamic_cast<CPDE_CMDlg_PasswordEdit*>(page->GetDlgItem(id));
}

// The password typed into the edit (a detached copy), the edit emptied.
CFX_WideString TakePassword(const CPDE_Dialog* page, UINT id) {
  CPDE_CMDlg_PasswordEdit* edit = PasswordEdit(page, id);
  // The edit's own copy stays the edit's (it may show a mask for it).
  return edit ? Detached(edit->GetPassword()) : CFX_WideString();
}

void ClearPasswordEdit(const CPDE_Dialog* page, UINT id) {
  if (CPDE_CMDlg_PasswordEdit* edit = PasswordEdit(page, id)) edit->SetPassword(CFX_WideString());
}

CPDE_Dialog::ControlFactory EditFactory() {
  return [](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* { return new CPDE_CMDlg_EditCtrl(parent); };
}

CPDE_Dialog::ControlFactory PasswordFactory(IPDE_App* pApp) {
  // The lambda keeps the bare pApp pointer, so the application object has to be alive when the
  // dialog builds its controls.
  return [pApp](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    auto* edit = new CPDE_CMDlg_PasswordEdit(parent);
    edit->SetApp(pApp);
    edit->setMaxLength(static_cast<int>(kMaxPassword));
    return edit;
  };
}

// "2031-6-1 9:5:0" from "2031-06-01 09:05:00 UTC".
CFX_WideString ExpiryText(const std::string& notAfter) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // All six numbers must be found, otherwise the text is empty and the list shows a blank date.
  // Reading them as integers is what drops the leading zeros; whatever follows the seconds, such
  // as " UTC", is not looked at.
  if (std::sscanf(notAfter.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", y, mo, d, h, mi, s);
  return CFX_WideString::FromUTF8(text);
}

CFX_WideString NameOf(platform::PCCERT_CONTEXT cert, DWORD flags) {
  FX_WCHAR buffer[512] = {};
  // The size counts characters including the terminating null, so a longer name is cut at 511.
  // Flags of 0 ask for the subject's name, CERT_NAME_ISSUER_FLAG for the issuer's.
  platform::CertGetNameStringW(cert, platform::CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, buffer, 512);
  return CFX_WideString(buffer);
}

}  // namespace

// ---- The shared page ------------------------------------------------------------------

CPDE_DigitalIdPage::CPDE_DigitalIdPage(UINT templateId, IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent,
                                       BOOL translate)
    : CPDE_Dialog(templateId, parent, pApp, nullptr, "Quillon", TRUE, FALSE, translate), m_pApp(pApp), m_pData(pData) {}

BOOL CPDE_DigitalIdPage::OnCommand(UINT id, UINT code) {
  // The three buttons the pages share become calls to OnNext, OnBack and OnBrowse, which a page
  // defines as it needs them. Everything else goes on to the dialog base class.
  if (code == BN_CLICKED) {
    if (id == kNext) {
      OnNext();
      return TRUE;
    }
    if (id == kBack) {
      OnBack();
      return TRUE;
    }
    if (id == kBrowse) {
      OnBrowse();
      return TRUE;
    }
  }
  return CPDE_Dialog::OnCommand(id, code);
}

void CPDE_DigitalIdPage::ShowError(const CFX_WideString& text) {
  // Without an application or UI manager the message is dropped, and the caller goes on as if it
  // had been shown.
  IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (pUI) pUI->ShowMessageBox(text.c_str(), MB_ICONERROR, CFX_WideString(), nullptr, 0, nullptr);
}

void CPDE_DigitalIdPage::FocusItem(UINT id) {
  if (QWidget* item = GetDlgItem(id)) item->setFocus();
}

CFX_WideString CPDE_DigitalIdPage::ItemText(UINT id) const { return GetDlgItemText(id); }

// ---- 6717 ------------------------------------------------------------------------------

CPDE_CertCreateModeDlg::CPDE_CertCreateModeDlg(IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent)
    : CPDE_DigitalIdPage(kTemplate, pApp, pData, parent) {}

BOOL CPDE_CertCreateModeDlg::OnInitDialog() {
  CPDE_DigitalIdPage::OnInitDialog();
  // One choice is checked from the start, so OnNext finds an answer even when the user touches
  // nothing.
  CheckRadioButton(kExisting, kCreate, kExisting);
  // The first page has nothing to go back to.
  if (QWidget* pBack = GetDlgItem(kBack))
    pBack->setEnabled(false);
  return TRUE;
}

void CPDE_CertCreateModeDlg::OnNext() {
  m_pData->createNew = IsDlgButtonChecked(kCreate) ? 1 : 0;
  // The page only records the choice; the caller sees kNext and decides from createNew which page
  // follows.
  EndDialog(static_cast<int>(kNext));
}

// ---- 6718 ------------------------------------------------------------------------------

CPDE_CertImportDlg::CPDE_CertImportDlg(IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent)
    : CPDE_DigitalIdPage(kTemplate, pApp, pData, parent) {
  // The factories replace the template's plain controls and so must be registered here, before the
  // dialog builds them. Without the second one PasswordEdit would find no password control, and
  // OnNext would take every password for empty.
  SetControlFactory(kPath, EditFactory());
  SetControlFactory(kPassword, PasswordFactory(pApp));
}

// Covers the ways of closing the page, such as cancelling, that run neither OnBack nor a
// successful OnNext.
CPDE_CertImportDlg::~CPDE_CertImportDlg() { ClearPassword(); }

void CPDE_CertImportDlg::ClearPassword() { ClearPasswordEdit(this, kPassword); }

BOOL CPDE_CertImportDlg::OnInitDialog() {
  CPDE_DigitalIdPage::OnInitDialog();
  // Only the path comes back from the record; the password has to be typed again on each visit.
  SetDlgItemText(kPath, m_pData->importPath);
  FocusItem(kPath);
  return TRUE;
}

void CPDE_CertImportDlg::OnBrowse() {
  // TRUE asks for an open dialog, and OFN_FILEMUSTEXIST limits it to existing files. A path typed
  // straight into the edit skips that check, which is why OnNext tries to read the file itself.
  CPDE_CMDlg_FileDlg dialog(TRUE, u".pfx", CFX_WideString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kPfxFilter, this);
  if (dialog.DoModal() == IDOK) SetDlgItemText(kPath, dialog.GetPathName());
}

void CPDE_CertImportDlg::OnBack() {
  // The path is kept unchecked, so that the page shows it again when the user returns.
  m_pData->importPath = ItemText(kPath);
  ClearPassword();
  EndDialog(static_cast<int>(kBack));
}

void CPDE_CertImportDlg::OnNext() {
  const CFX_WideString path = ItemText(kPath);
  // The checks run from cheap to costly: path, password, reading the file, trying the password.
  // Each refusal returns without EndDialog, which leaves the page open for another try.
  if (path.IsEmpty()) {
    ShowError(u"File or folder does not exist.");
    return;
  }
  CFX_WideString password = TakePassword(this, kPassword);
  if (password.IsEmpty()) {
    ShowError(u"Enter a password to open the digital ID file.");
    return;
  }
  // The old password is wiped first, because assigning a new one would merely let go of the old
  // characters.
  Wipe(m_pData->importPassword);
  m_pData->importPassword = password;
  m_pData->importPath = path;
  std::string bytes;
  if (!ReadDigitalIdFile(path, &bytes)) {
    ShowError(u"File or folder does not exist.");
    FocusItem(kPath);
    return;
  }
  platform::CRYPT_DATA_BLOB blob = {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
  // This tests the password without importing a certificate or key. The store itself is opened
  // later from the path and password in the record.
  if (!platform::PFXVerifyPassword(&blob, m_pData->importPassword.c_str(), 0)) {
    // Only the password is emptied; the path stays, so the user just retypes the password.
    ClearPassword();
    ShowError(u"Enter a password to open the digital ID file.");
    FocusItem(kPassword);
    return;
  }
  ClearPassword();
  EndDialog(static_cast<int>(kNext));
}

// ---- 6719 ------------------------------------------------------------------------------

CPDE_CertDetailDlg::CPDE_CertDetailDlg(IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent)
    : CPDE_DigitalIdPage(kTemplate, pApp, pData, parent, FALSE) {}

BOOL CPDE_CertDetailDlg::OnInitDialog() {
  CPDE_DigitalIdPage::OnInitDialog();
  auto* list = qobject_cast<QTreeWidget*>(GetDlgItem(kList));
  if (list) {
    list->setColumnCount(3);
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Issuer"), QStringLiteral("Expires")});
    list->header()->resizeSection(0, 80);
    list->header()->resizeSection(1, 160);
    list->header()->resizeSection(2, 240);
  }
  std::string bytes;
  // Only the path and password cross from page to page, so the file is read anew. It may have been
  // moved or changed since the import page checked it, hence the full error handling here.
  if (!ReadDigitalIdFile(m_pData->importPath, &bytes)) {
    ShowError(u"File does not exist.");
    OnBack();
    return TRUE;
  }
  platform::CRYPT_DATA_BLOB blob = {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
  platform::HCERTSTORE store = platform::PFXImportCertStore(&blob, m_pData->importPassword.c_str(), 0);
  if (!store) {
    ShowError(u"The file or password is invalid.");
    OnBack();
    return TRUE;
  }
  // CertEnumCertificatesInStore frees the context passed to it as the previous one, so the loop
  // needs no free of its own. Code that left the loop early would have to free cert itself; the
  // continue below is fine, since it still goes through the enumeration call.
  for (platform::PCCERT_CONTEXT cert = platform::CertEnumCertificatesInStore(store, nullptr); cert;
       cert = platform::CertEnumCertificatesInStore(store, cert)) {
    platform::CertificateDescription description;
    platform::DescribeCertificate(cert, &description);
    if (!list) continue;
    auto* row = new QTreeWidgetItem(list);
    row->setText(0, platform::ToQString(NameOf(cert, 0)));
    row->setText(1, platform::ToQString(NameOf(cert, platform::CERT_NAME_ISSUER_FLAG)));
    row->setText(2, platform::ToQString(ExpiryText(description.notAfter)));
  }
  // The loop ends only when the enumeration returns null, so by now every context it handed out
  // has been freed and the store can be closed.
  platform::CertCloseStore(store, 0);
  return TRUE;
}

BOOL CPDE_CertDetailDlg::OnCommand(UINT id, UINT code) {
  // The shared OnCommand does not know this button, so it is handled here first. It only ends the
  // page; the certificates listed were read for display and their store is already closed.
  if (code == BN_CLICKED && id == kFinish) {
    EndDialog(static_cast<int>(kFinish));
    return TRUE;
  }
  return CPDE_DigitalIdPage::OnCommand(id, code);
}

// ---- 6720 ------------------------------------------------------------------------------

CPDE_CertStoreSelDlg::CPDE_CertStoreSelDlg(IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent)
    : CPDE_DigitalIdPage(kTemplate, pApp, pData, parent) {}

BOOL CPDE_CertStoreSelDlg::OnInitDialog() {
  CPDE_DigitalIdPage::OnInitDialog();
  // The system store here is the user's own certificate store of the
  // program (the "MY" store in the application-data folder): the choice
  // names that one, with its folder as the tooltip.
  SetDlgItemText(kSystemStore, CFX_WideString(u"Your certificate store (folivane/certstores)"));
  if (QWidget* pStore = GetDlgItem(kSystemStore))
    pStore->setToolTip(QString::fromStdString(platform::GetCertificateStoreFolder()));
  // The file is the default, so OnNext stores 0 unless the user picks the system store.
  CheckRadioButton(kFile, kSystemStore, kFile);
  return TRUE;
}

void CPDE_CertStoreSelDlg::OnNext() {
  // The value steers two places: CreateSelfSignedId adds the certificate to "MY" for 1 and writes
  // a file otherwise, and the identity page makes itself the last step for 1.
  m_pData->windowsStore = IsDlgButtonChecked(kSystemStore) ? 1 : 0;
  EndDialog(static_cast<int>(kNext));
}

// ---- 6721 ------------------------------------------------------------------------------

CPDE_CertIdentityDlg::CPDE_CertIdentityDlg(IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent)
    : CPDE_DigitalIdPage(kTemplate, pApp, pData, parent) {
  for (UINT id : {kName, kUnit, kOrganization, kEmail}) SetControlFactory(id, EditFactory());
}

CFX_WideString CPDE_CertIdentityDlg::FileSafeName(const CFX_WideString& name) {
  CFX_WideString safe;
  for (FX_STRSIZE i = 0; i < name.GetLength(); ++i) {
    const FX_WCHAR c = name.GetAt(i);
    // These are the characters Windows forbids in file names, plus the dot: "A/B Co." becomes "A_B
    // Co_".
    const bool bad = c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
                     c == u'>' || c == u'|' || c == u'.';
    safe += bad ? FX_WCHAR(u'_') : c;
  }
  return safe;
}

BOOL CPDE_CertIdentityDlg::OnInitDialog() {
  CPDE_DigitalIdPage::OnInitDialog();
  PDE_Identity identity;
  if (m_pApp) m_pApp->GetIdentity(identity);
  // What the user entered earlier wins over the program's identity. A field left empty is offered
  // the identity's value again on each visit.
  auto pick = [](const CFX_WideString& own, const CFX_WideString& fallback) { return own.IsEmpty() ? fallback : own; };
  SetDlgItemText(kName, pick(m_pData->name, identity.name));
  SetDlgItemText(kUnit, pick(m_pData->unit, identity.organizationUnit));
  SetDlgItemText(kOrganization, pick(m_pData->organization, identity.organizationName));
  SetDlgItemText(kEmail, pick(m_pData->email, identity.emailAddress));
  if (auto* algorithm = qobject_cast<QComboBox*>(GetDlgItem(kAlgorithm))) {
    algorithm->addItems(Lines(Text(m_pApp, kAlgorithmTexts)));
    // Entry 0 is the 1024-bit key and entry 1 the 2048-bit key in CreateSelfSignedId, so the order
    // of the loaded text lines must match.
    algorithm->setCurrentIndex(m_pData->keyAlgorithm == 0 ? 0 : 1);
  }
  if (auto* usage = qobject_cast<QComboBox*>(GetDlgItem(kUsage))) {
    usage->addItems(Lines(Text(m_pApp, kUsageTexts)));
    // The index itself is stored as the usage, so the lines have to keep the order KeyUsageBits
    // expects: signatures, encryption, both. A stored value outside the list falls back to 2,
    // both.
    usage->setCurrentIndex(m_pData->usage >= 0 && m_pData->usage < usage->count() ? m_pData->usage : 2);
  }
  if (auto* country = qobject_cast<QComboBox*>(GetDlgItem(kCountry))) {
    const QStringList lines = QString::fromUtf16(CountryListText()).split(QLatin1Char('\n'));
    country->addItems(lines);
    int at = 0;
    const QString code = QString::fromLatin1(m_pData->country.c_str());
    // Entry 0 stands for no country, so the search starts at 1. A line is matched by the text
    // before its first space: "FR France" would match the code "FR". A code that is not in the
    // list leaves entry 0 selected.
    for (int i = 1; !code.isEmpty() && i < lines.size(); ++i) {
      if (lines[i].section(QLatin1Char(' '), 0, 0) == code) {
        at = i;
        break;
      }
    }
    country->setCurrentIndex(at);
  }
  // With the personal store no file name or password is needed, so this is the last page and its
  // button says so. The button still ends the page with kNext.
  if (m_pData->windowsStore == 1) {
    if (auto* next = qobject_cast<QPushButton*>(GetDlgItem(kNext))) next->setText(QStringLiteral("Finish"));
  }
  FocusItem(kName);
  return TRUE;
}

// Called by OnNext with the checked name and by OnBack with the name as typed, which is why the
// name is a parameter while the other fields are read from the controls.
void CPDE_CertIdentityDlg::Store(const CFX_WideString& name) {
  m_pData->name = name;
  m_pData->unit = ItemText(kUnit);
  m_pData->organization = ItemText(kOrganization);
  m_pData->email = ItemText(kEmail);
  auto* algorithm = qobject_cast<QComboBox*>(GetDlgItem(kAlgorithm));
  m_pData->keyAlgorithm = algorithm && algorithm->currentIndex() != 0 ? 1 : 0;
  auto* usage = qobject_cast<QComboBox*>(GetDlgItem(kUsage));
  m_pData->usage = usage ? usage->currentIndex() : 2;
  auto* country = qobject_cast<QComboBox*>(GetDlgItem(kCountry));
  // Entry 0, no selection or a missing control stores an empty code, and SubjectText then leaves
  // out the C part. Otherwise only the code before the first space is kept, the form OnInitDialog
  // searches for.
  m_pData->country = country && country->currentIndex() > 0
                         ? CFX_ByteString(country->currentText().section(QLatin1Char(' '), 0, 0).toLatin1().constData())
                         : CFX_ByteString();
}

void CPDE_CertIdentityDlg::OnNext() {
  if (!ValidateEmailEdit(ItemText(kEmail))) {
    ShowError(Text(m_pApp, kEmailFormatText));
    FocusItem(kEmail);
    return;
  }
  CFX_WideString name = ItemText(kName);
  if (name.IsEmpty()) {
    ShowError(u"A name is required to create a self-signed digital ID.");
    FocusItem(kName);
    return;
  }
  // Only the file branch needs this, because the last page builds its default path from the name.
  // The changed text is what goes into the record, so the certificate carries it too: "A/B" gives
  // "CN=A_B".
  if (m_pData->windowsStore == 0) name = FileSafeName(name);
  Store(name);
  EndDialog(static_cast<int>(kNext));
}

void CPDE_CertIdentityDlg::OnBack() {
  // No checks on the way back: half-finished entries are kept and offered again by OnInitDialog.
  Store(ItemText(kName));
  EndDialog(static_cast<int>(kBack));
}

// ---- 6722 ------------------------------------------------------------------------------

CPDE_FinishCreateCertDlg::CPDE_FinishCreateCertDlg(IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent)
    : CPDE_DigitalIdPage(kTemplate, pApp, pData, parent) {
  SetControlFactory(kFileName, EditFactory());
  SetControlFactory(kPassword, PasswordFactory(pApp));
  SetControlFactory(kConfirm, PasswordFactory(pApp));
}

// The edits are emptied here after OnOK as well, since OnOK itself leaves them filled.
CPDE_FinishCreateCertDlg::~CPDE_FinishCreateCertDlg() { ClearPasswords(); }

void CPDE_FinishCreateCertDlg::ClearPasswords() {
  ClearPasswordEdit(this, kPassword);
  ClearPasswordEdit(this, kConfirm);
}

CFX_WideString CPDE_FinishCreateCertDlg::DefaultPath(const CFX_WideString& name) {
  QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // Falls back to the home folder when the system names no desktop folder or the named one does
  // not exist.
  if (desktop.isEmpty() || !QDir(desktop).exists()) desktop = QDir::homePath();
  // The name is used as it is: "Ann" gives "Ann.pfx" in the chosen folder. It relies on the
  // identity page having replaced slashes, which would otherwise point into another folder.
  return platform::FromQString(desktop + QLatin1Char('/') + platform::ToQString(name) + QStringLiteral(".pfx"));
}

BOOL CPDE_FinishCreateCertDlg::OnInitDialog() {
  CPDE_DigitalIdPage::OnInitDialog();
  SetDlgItemText(kFileName, DefaultPath(m_pData->name));
  FocusItem(kPassword);
  return TRUE;
}

void CPDE_FinishCreateCertDlg::OnBrowse() {
  // FALSE asks for a save dialog, so the file need not exist yet, and OFN_OVERWRITEPROMPT has the
  // dialog confirm an existing one before its path is returned.
  CPDE_CMDlg_FileDlg dialog(FALSE, u".pfx", DefaultPath(m_pData->name), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                            kPfxFilter, this);
  if (dialog.DoModal() == IDOK) SetDlgItemText(kFileName, dialog.GetPathName());
}

void CPDE_FinishCreateCertDlg::OnOK() {
  CFX_WideString password = TakePassword(this, kPassword);
  CFX_WideString confirm = TakePassword(this, kConfirm);
  // A refused page keeps what was typed in its edits.
  auto restore = [&] {
    Wipe(password);
    Wipe(confirm);
  };
  // On each refusal restore() runs before the message box, so the local copies are wiped before
  // the box waits for the user.
  if (!(password == confirm)) {
    restore();
    ShowError(u"Passwords do not match!");
    return;
  }
  // Two empty passwords match each other and are stopped here. Five characters are refused, six
  // pass; the upper limit is set on the edit itself by PasswordFactory.
  if (password.GetLength() < 6) {
    restore();
    ShowError(u"Password must be at least 6 characters long.");
    return;
  }
  const CFX_WideString path = ItemText(kFileName);
  if (path.IsEmpty()) {
    restore();
    ShowError(u"Non-empty file name required");
    FocusItem(kFileName);
    return;
  }
  Wipe(m_pData->newFilePassword);
  m_pData->newFilePassword = password;
  m_pData->newFilePath = path;
  // Only the second copy is wiped, as the first has just been handed to the record, where
  // CreateSelfSignedId needs it for the export.
  Wipe(confirm);
  // This page ends with IDOK instead of kNext, which tells the caller that the input is complete.
  EndDialog(IDOK);
}

void CPDE_FinishCreateCertDlg::OnBack() {
  m_pData->newFilePath = ItemText(kFileName);
  ClearPasswords();
  EndDialog(static_cast<int>(kBack));
}

// ---- Running a page --------------------------------------------------------------------

int RunDigitalIdWizardPage(UINT nPage, IPDE_App* pApp, DigitalIdWizardData* pData, QWidget* parent) {
  // The pages use m_pData without testing it, so a null record has to be turned away before one is
  // built.
  if (!pData) return IDCANCEL;
  std::unique_ptr<CPDE_DigitalIdPage> page;
  switch (nPage) {
    case kCertCreateModePage: page = std::make_unique<CPDE_CertCreateModeDlg>(pApp, pData, parent); break;
    case kCertImportPage: page = std::make_unique<CPDE_CertImportDlg>(pApp, pData, parent); break;
    case kCertDetailPage: page = std::make_unique<CPDE_CertDetailDlg>(pApp, pData, parent); break;
    case kCertStoreSelPage: page = std::make_unique<CPDE_CertStoreSelDlg>(pApp, pData, parent); break;
    case kCertIdentityPage: page = std::make_unique<CPDE_CertIdentityDlg>(pApp, pData, parent); break;
    case kFinishCreateCertPage: page = std::make_unique<CPDE_FinishCreateCertDlg>(pApp, pData, parent); break;
    default: return IDCANCEL;
  }
  const int result = page->DoModal();
  // A negative result is reported as a cancel, so the caller has no separate error code to handle.
  // The page is destroyed on return, and the destructors of the two password pages empty their
  // edits.
  return result < 0 ? IDCANCEL : result;
}
