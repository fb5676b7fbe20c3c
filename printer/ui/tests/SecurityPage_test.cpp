// The Security page in the printer's property sheet: the type list and the
// General page's version and PDF/A-1b, the password dialog's checks and what
// it writes, and the certificate dialog's recipients and envelopes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/crypt/crypto_libraries.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/ui/CertificateDetailsDialog.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/certificate_dialogs.h"
#include "platform/ui/qt_string.h"
#include "printer/core/CFXC_CryptLib.h"
#include "printer/core/CFXC_SecurityModule.h"
#include "printer/core/security_settings.h"
#include "printer/ui/CFXC_CertificateDlg.h"
#include "printer/ui/CFXC_PSWDlg.h"
#include "printer/ui/CFXC_SecurityPage.h"
#include "printer/ui/tests/property_sheet_fixture.h"
#include "testing/needs.h"
#include "testing/test_certificates.h"

namespace {

using namespace printer_ui_test;

// Adds access to the Security page on top of the property sheet fixture. The helpers look up the
// page and its dialogs on each call and keep nothing, so they still work after Reopen; an HWND
// that a test has put in a variable belongs to one opening.
class SecurityPageTest : public PropertySheetTest {
 protected:
  CFXC_SecurityPage* SecurityPage() {
    // Showing the page has to come first, because its dialogs are made when the page is first
    // asked for. AesIsChosenAtCreationFromPdf16 relies on that moment.
    Page(kSecurity);
    return static_cast<CFXC_SecurityPage*>(FXC_FindSecurityModule()->GetPage());
  }
  HWND Password() { return SecurityPage()->GetPasswordDialog()->GetSafeHwnd(); }
  HWND Certificate() { return SecurityPage()->GetCertificateDialog()->GetSafeHwnd(); }
  template <typename W>
  W* In(HWND dialog, int id) {
    // qobject_cast gives null for a control of another class. Callers go on to use the result
    // directly, so W must fit the control behind the id.
    return qobject_cast<W*>(platform::WidgetFromWindow(platform::GetDlgItem(dialog, id)));
  }
  QComboBox* TypeList() { return Item<QComboBox>(kSecurity, IDC_SECURITY_TYPE); }
  // The list runs downwards from 1.7: version 17 is index 0, 14 is index 3 and 13 is index 4.
  void SetVersion(int version) { Choose(Item<QComboBox>(kGeneral, 1717), 17 - version); }
  // The list index equals the stored type: 0 for none, 1 for password, 2 for certificates.
  void ChooseType(int type) { Choose(TypeList(), type); }
  // setText also fills a disabled field and sends no key events, so a test can set the fields
  // whatever is ticked.
  void SetText(HWND dialog, int id, const QString& text) { In<QLineEdit>(dialog, id)->setText(text); }
  bool Focused(HWND dialog, int id) {
    QWidget* widget = In<QWidget>(dialog, id);
    // Asks the window which child holds its focus. hasFocus would also need the window to be
    // active, which a test run does not guarantee.
    return widget->window()->focusWidget() == widget;
  }
  int SecurityInt(const FX_WCHAR* key) { return JobInt(FXC_SECURITY_SECTION, key); }
  // The last message box's text, or "" when none was shown.
  CFX_WideString LastMessage() {
    return m_Modal.MessageBoxCalls().empty() ? CFX_WideString()
                                             : m_Modal.MessageBoxCalls().back().text;
  }
  std::string ReadStruct(const FX_WCHAR* key, size_t size) {
    std::string bytes(size, '\0');
    // The fallback text has 12 characters, so it also fails a size check such as the 8 in
    // OkSealsThePermissionsForEachGroup.
    if (!Job()->ReadStruct(FXC_SECURITY_SECTION, key, bytes.data(), static_cast<UINT>(size)))
      return "<unreadable>";
    return bytes;
  }
};

TEST_F(SecurityPageTest, OpensWithNoEncryptionAndTheDialogsInPlace) {
  QComboBox* types = TypeList();
  ASSERT_EQ(types->count(), 3);
  EXPECT_EQ(types->itemText(1), QStringLiteral("Password Encryption"));
  EXPECT_EQ(types->currentIndex(), 0);
  EXPECT_TRUE(types->isEnabled());
  // Type 0 shows the password dialog too, with its controls disabled, so the space below the list
  // is not left empty.
  EXPECT_TRUE(platform::IsWindowVisible(Password()));
  EXPECT_FALSE(platform::IsWindowVisible(Certificate()));
  EXPECT_FALSE(In<QCheckBox>(Password(), IDC_PSW_OPEN_REQUIRED)->isEnabled());
  // Both dialogs sit just below the type list.
  EXPECT_GT(In<QWidget>(Password(), IDC_PSW_OPEN_REQUIRED)->mapTo(types->window(), QPoint()).y(),
            types->mapTo(types->window(), QPoint(0, types->height())).y());

  ChooseType(1);
  EXPECT_TRUE(In<QCheckBox>(Password(), IDC_PSW_OPEN_REQUIRED)->isEnabled());
  EXPECT_FALSE(In<QLineEdit>(Password(), IDC_PSW_OPEN_PASSWORD)->isEnabled());
  ChooseType(2);
  EXPECT_FALSE(platform::IsWindowVisible(Password()));
  EXPECT_TRUE(platform::IsWindowVisible(Certificate()));
  ChooseType(0);
  EXPECT_TRUE(platform::IsWindowVisible(Password()));
  EXPECT_FALSE(In<QCheckBox>(Password(), IDC_PSW_OPEN_REQUIRED)->isEnabled());

  // No encryption: OK writes type 0 and the sheet closes.
  m_pHost->PressOk();
  EXPECT_EQ(m_pHost->GetOutcome(), IDOK);
  EXPECT_EQ(SecurityInt(FXC_KEY_ENCRYPT_TYPE), 0);
}

TEST_F(SecurityPageTest, VersionAndPdfAGateTheChoices) {
  // PDF 1.3: nothing but "No Encryption".
  SetVersion(13);
  EXPECT_FALSE(TypeList()->isEnabled());
  EXPECT_EQ(TypeList()->currentIndex(), 0);
  SetVersion(14);
  EXPECT_TRUE(TypeList()->isEnabled());

  // Password dialog: RC4 only at 1.4 and 1.5; AES from 1.6.
  ChooseType(1);
  // The versions rise, so the step from 15 to 16 has to enable AES in a dialog that already
  // exists. The checked cipher is tested below 1.6, where RC4 is forced.
  for (int version : {14, 15, 16, 17}) {
    SCOPED_TRACE(version);
    SetVersion(version);
    EXPECT_EQ(In<QRadioButton>(Password(), IDC_PSW_AES)->isEnabled(), version >= 16);
    if (version < 16) { EXPECT_TRUE(In<QRadioButton>(Password(), IDC_PSW_RC4)->isChecked()); }
  }
  // 1.4 with certificates chosen falls back to no encryption; the
  // certificate dialog needs 1.5.
  ChooseType(2);
  SetVersion(14);
  EXPECT_EQ(TypeList()->currentIndex(), 0);
  EXPECT_FALSE(In<QPushButton>(Certificate(), IDC_CERT_BROWSE)->isEnabled());
  SetVersion(15);
  // The type list still stands at 0 and the dialog is hidden, yet its button is enabled: the
  // certificate controls follow the version and not the chosen type.
  EXPECT_TRUE(In<QPushButton>(Certificate(), IDC_CERT_BROWSE)->isEnabled());
  EXPECT_FALSE(In<QRadioButton>(Certificate(), IDC_CERT_AES)->isEnabled());
  EXPECT_TRUE(In<QRadioButton>(Certificate(), IDC_CERT_RC4)->isChecked());
  SetVersion(16);
  EXPECT_TRUE(In<QRadioButton>(Certificate(), IDC_CERT_AES)->isEnabled());

  // PDF/A-1b: the list and every password control are off, and OK writes 0.
  ChooseType(1);
  Click(kGeneral, 1712);
  EXPECT_FALSE(TypeList()->isEnabled());
  EXPECT_FALSE(In<QCheckBox>(Password(), IDC_PSW_PERMISSION_REQUIRED)->isEnabled());
  // Type 1 was chosen and no password entered, but OK goes through: with encryption switched off
  // the password checks do not apply.
  m_pHost->PressOk();
  EXPECT_EQ(m_pHost->GetOutcome(), IDOK);
  EXPECT_EQ(SecurityInt(FXC_KEY_ENCRYPT_TYPE), 0);
}

TEST_F(SecurityPageTest, AesIsChosenAtCreationFromPdf16) {
  for (int version : {17, 16, 15, 14}) {
    SCOPED_TRACE(version);
    Reopen();
    // Must come before Password(), which makes the dialog, because the cipher is preset at that
    // moment: 17 and 16 give AES, 15 and 14 give RC4. The Reopen above discards the dialog of the
    // previous version.
    SetVersion(version);
    HWND dialog = Password();  // made now, with the version already set
    EXPECT_EQ(In<QRadioButton>(dialog, IDC_PSW_AES)->isChecked(), version >= 16);
    EXPECT_EQ(In<QRadioButton>(dialog, IDC_PSW_RC4)->isChecked(), version < 16);
  }
}

TEST_F(SecurityPageTest, PasswordChecksKeepTheSheetOpen) {
  // One row per refused input. emptied lists the fields that must be cleared, and focus names the
  // field that must hold the focus, with 0 for no check. Of the ids, 1204 and 1206 are the open
  // password and its repeat, 1210 and 1212 the permission password and its repeat.
  const struct {
    const char* what;
    bool open, permission;
    QString openText, openRepeat, ownerText, ownerRepeat;
    const char16_t* message;
    std::vector<int> emptied;
    int focus;
  } cases[] = {
      {"nothing ticked", false, false, "", "", "", "",
       u"Please complete the settings before encrypting files.", {}, 0},
      {"greek letter", true, false, QString::fromUtf16(u"\u03B1bc"), QString::fromUtf16(u"\u03B1bc"),
       "", "", u"Invalid password.", {1204, 1206}, 1204},
      {"no open password", true, false, "", "", "", "",
       u"Please enter document password to open document.", {}, 1204},
      {"repeat differs", true, false, "secret", "secreT", "", "",
       u"Passwords entered does not match.", {1206}, 1206},
      {"no permission password", false, true, "", "", "", "",
       u"Please enter permission password.", {}, 1210},
      {"permission repeat differs", false, true, "", "", "owner", "owners",
       u"Passwords entered does not match.", {1212}, 1212},
      {"identical", true, true, "same", "same", "same", "same",
       u"The open document password and permisson password can not be identical.", {}, 0},
  };
  // In the greek letter row both entries are equal, so the refusal comes from the character alone.
  // In the last row each password matches its repeat, and the refusal comes from comparing the two
  // passwords with each other.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen();
    ChooseType(1);
    HWND dialog = Password();
    // click() acts like a user's press and emits clicked, which setChecked() does not.
    if (c.open) In<QCheckBox>(dialog, IDC_PSW_OPEN_REQUIRED)->click();
    if (c.permission) In<QCheckBox>(dialog, IDC_PSW_PERMISSION_REQUIRED)->click();
    SetText(dialog, IDC_PSW_OPEN_PASSWORD, c.openText);
    SetText(dialog, IDC_PSW_OPEN_REPEAT, c.openRepeat);
    SetText(dialog, IDC_PSW_OWNER_PASSWORD, c.ownerText);
    SetText(dialog, IDC_PSW_OWNER_REPEAT, c.ownerRepeat);
    // The scripted service keeps the boxes of earlier rows, so the count is taken here and must
    // grow by exactly one.
    const size_t boxes = m_Modal.MessageBoxCalls().size();
    m_pHost->PressOk();
    EXPECT_EQ(m_pHost->GetOutcome(), 0);  // still open
    ASSERT_EQ(m_Modal.MessageBoxCalls().size(), boxes + 1);
    EXPECT_EQ(LastMessage(), CFX_WideString(c.message));
    EXPECT_EQ(m_Modal.MessageBoxCalls().back().caption, CFX_WideString(u"Quillon Creator"));
    EXPECT_EQ(m_Modal.MessageBoxCalls().back().type, MB_ICONWARNING);
    for (int id : {1204, 1206, 1210, 1212}) {
      const bool emptied = std::find(c.emptied.begin(), c.emptied.end(), id) != c.emptied.end();
      if (emptied) { EXPECT_TRUE(In<QLineEdit>(dialog, id)->text().isEmpty()) << id; }
    }
    if (c.focus) { EXPECT_TRUE(Focused(dialog, c.focus)) << c.focus; }
    // A refused OK leaves no type behind.
    EXPECT_EQ(SecurityInt(FXC_KEY_ENCRYPT_TYPE), -1);
  }
}

TEST_F(SecurityPageTest, PermissionPasswordOnlyIsWrittenWithItsRestrictions) {
  ChooseType(1);
  HWND dialog = Password();
  In<QCheckBox>(dialog, IDC_PSW_PERMISSION_REQUIRED)->click();
  // Ticking the restriction starts from nothing allowed.
  EXPECT_FALSE(In<QCheckBox>(dialog, IDC_PSW_COPY)->isChecked());
  EXPECT_FALSE(In<QCheckBox>(dialog, IDC_PSW_TEXT_ACCESS)->isChecked());
  EXPECT_EQ(In<QComboBox>(dialog, IDC_PSW_PRINT_ALLOW)->currentIndex(), 0);
  EXPECT_EQ(In<QComboBox>(dialog, IDC_PSW_CHANGE_ALLOW)->currentIndex(), 0);
  EXPECT_TRUE(Focused(dialog, IDC_PSW_OWNER_PASSWORD));
  // Clearing it allows everything again.
  In<QCheckBox>(dialog, IDC_PSW_PERMISSION_REQUIRED)->click();
  EXPECT_TRUE(In<QCheckBox>(dialog, IDC_PSW_COPY)->isChecked());
  EXPECT_TRUE(In<QCheckBox>(dialog, IDC_PSW_TEXT_ACCESS)->isChecked());
  EXPECT_EQ(In<QComboBox>(dialog, IDC_PSW_PRINT_ALLOW)->currentIndex(), 2);
  EXPECT_EQ(In<QComboBox>(dialog, IDC_PSW_CHANGE_ALLOW)->currentIndex(), 4);
  EXPECT_FALSE(In<QComboBox>(dialog, IDC_PSW_PRINT_ALLOW)->isEnabled());

  In<QCheckBox>(dialog, IDC_PSW_PERMISSION_REQUIRED)->click();
  Choose(In<QComboBox>(dialog, IDC_PSW_PRINT_ALLOW), 1);
  In<QCheckBox>(dialog, IDC_PSW_TEXT_ACCESS)->click();
  // Copying brings text access along and locks it.
  In<QCheckBox>(dialog, IDC_PSW_COPY)->click();
  EXPECT_TRUE(In<QCheckBox>(dialog, IDC_PSW_TEXT_ACCESS)->isChecked());
  EXPECT_FALSE(In<QCheckBox>(dialog, IDC_PSW_TEXT_ACCESS)->isEnabled());
  // Clearing the copy box unlocks text access but leaves it ticked, which is why its stored value
  // below is 1.
  In<QCheckBox>(dialog, IDC_PSW_COPY)->click();
  EXPECT_TRUE(In<QCheckBox>(dialog, IDC_PSW_TEXT_ACCESS)->isEnabled());
  In<QCheckBox>(dialog, IDC_PSW_METADATA_CLEAR)->click();
  SetText(dialog, IDC_PSW_OWNER_PASSWORD, "owner");
  SetText(dialog, IDC_PSW_OWNER_REPEAT, "owner");
  m_pHost->PressOk();
  ASSERT_EQ(m_pHost->GetOutcome(), IDOK);
  EXPECT_EQ(SecurityInt(FXC_KEY_ENCRYPT_TYPE), 1);
  // No open password was asked for, so this is 0, and the user password further down is stored as
  // an empty text that can still be read.
  EXPECT_EQ(SecurityInt(FXC_KEY_OPEN_PURVIEW), 0);
  EXPECT_EQ(SecurityInt(FXC_KEY_PERMISSION), 1);
  EXPECT_EQ(SecurityInt(FXC_KEY_PRINT_ALLOW), 1);
  EXPECT_EQ(SecurityInt(FXC_KEY_CHANGE_ALLOW), 0);
  EXPECT_EQ(SecurityInt(FXC_KEY_COPY_CONTEXT), 0);
  EXPECT_EQ(SecurityInt(FXC_KEY_TEXT_ACCESS), 1);
  EXPECT_EQ(SecurityInt(FXC_KEY_ENCRYPT_METADATA), 1);
  EXPECT_EQ(SecurityInt(FXC_KEY_CIPHER), 1);  // AES at 1.7
  CFX_WideString user, owner;
  ASSERT_TRUE(Job()->ReadSecret(FXC_SECURITY_SECTION, FXC_KEY_USER_PASSWORD, &user));
  ASSERT_TRUE(Job()->ReadSecret(FXC_SECURITY_SECTION, FXC_KEY_OWNER_PASSWORD, &owner));
  EXPECT_TRUE(user.IsEmpty());
  EXPECT_EQ(owner, CFX_WideString(u"owner"));
  // Stored protected, not as text.
  EXPECT_TRUE(JobText(FXC_SECURITY_SECTION, FXC_KEY_OWNER_PASSWORD).find(u"owner") ==
              std::u16string::npos);
}

// The owner of the sheet (a printing application's window) cancelling resets
// the type.
TEST_F(SecurityPageTest, OwnerCancelResetsTheType) {
  platform::MessageWindow owner;
  Reopen();
  m_pHost->SetParentWindow(owner.GetSafeHwnd());
  ChooseType(1);
  // Written by hand, since no OK has run; a 0 afterwards can then come from the reset alone.
  Job()->WriteInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_TYPE, 1);
  owner.SendMessage(WM_CLOSE);
  EXPECT_EQ(SecurityInt(FXC_KEY_ENCRYPT_TYPE), 0);
  // The second way out, the owner's Cancel command, starts from 2 so that the 0 left by the first
  // cannot make it pass.
  Job()->WriteInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_TYPE, 2);
  owner.SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_EQ(SecurityInt(FXC_KEY_ENCRYPT_TYPE), 0);
}

// ---- Certificates --------------------------------------------------------------

// Certificate dialogs of the test's own, put in place of the platform's
// before the library is attached; the marker is the test's "cryptui.dll".
int g_Personal = 0;
// Holds the contexts passed to View without owning or duplicating them, so they are good for as
// long as the caller keeps them. TearDown empties the list.
std::vector<platform::PCCERT_CONTEXT> g_Viewed;
// Names for which FindProc reports no function, whatever the library. TearDown empties the list so
// that the next test finds them again.
std::vector<std::string> g_MissingFunctions;

platform::PCCERT_CONTEXT ChooseFirst(platform::HCERTSTORE store, HWND, LPCWSTR, LPCWSTR, DWORD,
                                     DWORD, void*) {
  // A null previous context starts the enumeration at the first certificate, and an empty store
  // gives null. The returned context belongs to the caller.
  return platform::CertEnumCertificatesInStore(store, nullptr);
}

BOOL View(DWORD type, const void* context, HWND, LPCWSTR, DWORD, void*) {
  g_Viewed.push_back(static_cast<platform::PCCERT_CONTEXT>(context));
  return type == platform::CERT_STORE_CERTIFICATE_CONTEXT;
}

void* FindProc(void* library, const char* name) {
  // Checked before the library is looked at, so a name can be withheld from the platform's
  // libraries too, as CryptGenRandom is in one test.
  for (const std::string& m : g_MissingFunctions) {
    if (m == name) return nullptr;
  }
  // The address of g_Personal serves as the library handle. Other handles came from
  // LoadCryptoLibraryW and go to the platform's own lookup.
  if (library == &g_Personal) {  // the test's "cryptui.dll"
    if (!std::strcmp(name, "CryptUIDlgSelectCertificateFromStore"))
      return reinterpret_cast<void*>(&ChooseFirst);
    if (!std::strcmp(name, "CryptUIDlgViewContext")) return reinterpret_cast<void*>(&View);
    return nullptr;
  }
  return platform::GetCryptoProcAddress(library, name);
}

// Load, find and free, in that order. The free function has nothing to release for the marker,
// which is the address of a variable, and just reports success.
const FXC_LIBRARY_LOADER kTestLoader = {
    [](const FX_WCHAR* name) -> void* {
      if (std::u16string(name) == u"cryptui.dll") return &g_Personal;
      return platform::LoadCryptoLibraryW(name);
    },
    &FindProc, [](void*) -> BOOL { return TRUE; }};

class CertificateTest : public SecurityPageTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(m_Certs.Make({{"Alice", "alice@example.org"},
                              {"Bob", "bob@example.org"},
                              {"Carol", ""}},
                             &error))
        << error;
    // One certificate in the user's personal store (the test's own
    // application-data folder).
    platform::HCERTSTORE personal = platform::CertOpenSystemStoreA(0, "MY");
    ASSERT_NE(personal, nullptr);
    platform::PCCERT_CONTEXT alice = platform::CertCreateCertificateContext(
        platform::X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(m_Certs[0].der.data()),
        static_cast<DWORD>(m_Certs[0].der.size()));
    // Replacing keeps a single copy when the store already holds Alice's certificate.
    platform::CertAddCertificateContextToStore(personal, alice,
                                               platform::CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    // The store keeps its own copy, so the context made here is freed.
    platform::CertFreeCertificateContext(alice);
    platform::CertCloseStore(personal, 0);
    // Comes before the base SetUp, which opens the sheet, so that the library is attached through
    // this loader.
    CFXC_CryptLib::SetLoader(&kTestLoader);
    SecurityPageTest::SetUp();
    // The version goes first, since certificates need at least 1.5 and AES needs 1.6.
    SetVersion(16);
    ChooseType(2);
  }
  void TearDown() override {
    // The sheet is taken down while the test loader is still in place; null then brings back the
    // standard one.
    SecurityPageTest::TearDown();
    CFXC_CryptLib::SetLoader(nullptr);
    g_Viewed.clear();
    g_MissingFunctions.clear();
  }
  QTreeWidget* List() { return In<QTreeWidget>(Certificate(), IDC_CERT_LIST); }
  void Browse(const std::string& path) {
    // The answer must be queued before the click, because the dialog asks for its file while
    // click() runs.
    m_Modal.QueueOpenFiles({CFX_WideString(platform::Utf8ToUtf16(path))});
    In<QPushButton>(Certificate(), IDC_CERT_BROWSE)->click();
  }
  void SelectOnly(int row) {
    List()->clearSelection();
    List()->topLevelItem(row)->setSelected(true);
  }
  fvtest::TestCertificates m_Certs;
};

TEST_F(CertificateTest, RecipientsComeFromTheStoreAndFilesOnce) {
  EXPECT_FALSE(In<QPushButton>(Certificate(), IDC_CERT_REMOVE)->isEnabled());
  // Import chooses from the personal store.
  In<QPushButton>(Certificate(), IDC_CERT_IMPORT)->click();
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(List()->topLevelItem(0)->text(0), QStringLiteral("Alice"));
  EXPECT_EQ(List()->topLevelItem(0)->text(1), QStringLiteral("alice@example.org"));
  EXPECT_TRUE(List()->topLevelItem(0)->isSelected());
  EXPECT_TRUE(In<QPushButton>(Certificate(), IDC_CERT_REMOVE)->isEnabled());
  // The same certificate again, by Import or from its file.
  In<QPushButton>(Certificate(), IDC_CERT_IMPORT)->click();
  EXPECT_EQ(LastMessage(), CFX_WideString(u"The same certificate already exists."));
  Browse(m_Certs[0].cerPath);
  // Two boxes in all: one for the second Import and one for the file. The same certificate is
  // recognised whichever way it comes in.
  EXPECT_EQ(m_Modal.MessageBoxCalls().size(), 2u);
  EXPECT_EQ(m_Modal.FileDialogCalls().back().filter,
            CFX_WideString(u"PKCS12 Certificate file(*.cer)|*.cer||"));
  // Files that are not a DER certificate.
  fvtest::ScopedTempDir dir;
  const std::string empty = dir.Child("empty.cer");
  std::ofstream(empty).close();
  // Three ways to fail: text instead of DER, a file of zero bytes and a path with no file. None of
  // them may add a row, as the count of 3 below confirms.
  for (const std::string& bad : {m_Certs[1].certPath /* PEM */, empty, dir.Child("missing.cer")}) {
    Browse(bad);
    EXPECT_EQ(LastMessage(), CFX_WideString(u"Error happened when parsed Certification.")) << bad;
  }
  Browse(m_Certs[1].cerPath);
  Browse(m_Certs[2].cerPath);
  ASSERT_EQ(List()->topLevelItemCount(), 3);
  EXPECT_EQ(List()->topLevelItem(2)->text(0), QStringLiteral("Carol"));
  EXPECT_EQ(List()->topLevelItem(2)->text(1), QString());

  // Details of the selected row.
  SelectOnly(1);
  In<QPushButton>(Certificate(), IDC_CERT_DETAILS)->click();
  ASSERT_EQ(g_Viewed.size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_Viewed[0]->pbCertEncoded),
                        g_Viewed[0]->cbCertEncoded),
            m_Certs[1].der);
  // Several rows selected: only Remove applies.
  List()->topLevelItem(0)->setSelected(true);
  EXPECT_FALSE(In<QPushButton>(Certificate(), IDC_CERT_DETAILS)->isEnabled());
  EXPECT_TRUE(In<QPushButton>(Certificate(), IDC_CERT_REMOVE)->isEnabled());
  In<QPushButton>(Certificate(), IDC_CERT_REMOVE)->click();
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(List()->topLevelItem(0)->text(0), QStringLiteral("Carol"));
  EXPECT_TRUE(List()->topLevelItem(0)->isSelected());
  // A removed certificate can be added again.
  Browse(m_Certs[0].cerPath);
  EXPECT_EQ(List()->topLevelItemCount(), 2);
}

TEST_F(CertificateTest, OkSealsThePermissionsForEachGroup) {
  for (int i : {0, 1, 2}) Browse(m_Certs[i].cerPath);
  // Alice and Carol may do everything; Bob keeps the value of a new
  // recipient (nothing).
  for (int row : {0, 2}) {
    SelectOnly(row);
    Choose(In<QComboBox>(Certificate(), IDC_CERT_PRINT_ALLOW), 2);
    Choose(In<QComboBox>(Certificate(), IDC_CERT_CHANGE_ALLOW), 4);
    // Unticking first puts the box in a known state, so click() ends with it ticked and also emits
    // clicked.
    In<QCheckBox>(Certificate(), IDC_CERT_TEXT_ACCESS)->setChecked(false);
    In<QCheckBox>(Certificate(), IDC_CERT_TEXT_ACCESS)->click();
    In<QCheckBox>(Certificate(), IDC_CERT_COPY)->setChecked(false);
    In<QCheckBox>(Certificate(), IDC_CERT_COPY)->click();
  }
  SelectOnly(1);
  EXPECT_EQ(In<QComboBox>(Certificate(), IDC_CERT_PRINT_ALLOW)->currentIndex(), 0);
  EXPECT_FALSE(In<QCheckBox>(Certificate(), IDC_CERT_COPY)->isChecked());
  In<QRadioButton>(Certificate(), IDC_CERT_AES)->click();
  In<QCheckBox>(Certificate(), IDC_CERT_METADATA_CLEAR)->click();

  m_pHost->PressOk();
  ASSERT_EQ(m_pHost->GetOutcome(), IDOK) << LastMessage().UTF8Encode().c_str();
  EXPECT_EQ(SecurityInt(FXC_KEY_ENCRYPT_TYPE), 2);
  EXPECT_EQ(SecurityInt(FXC_KEY_CIPHER), 1);
  EXPECT_EQ(SecurityInt(FXC_KEY_ENCRYPT_METADATA), 1);
  // Three recipients but two envelopes: Alice and Carol have equal permissions and share one, Bob
  // has his own.
  ASSERT_EQ(SecurityInt(FXC_KEY_ENVELOPE_COUNT), 2);
  const std::string sizes = ReadStruct(FXC_KEY_ENVELOPE_SIZES, 8);
  ASSERT_EQ(sizes.size(), 8u);
  uint32_t n[2];
  std::memcpy(n, sizes.data(), 8);
  // The envelopes lie one behind the other without a gap, so n[0] is both the length of the first
  // and the offset of the second.
  const std::string all = ReadStruct(FXC_KEY_ENVELOPES, n[0] + n[1]);
  std::string alice, bob, error;
  ASSERT_TRUE(m_Certs.Decrypt(all.substr(0, n[0]), m_Certs[0], &alice, &error)) << error;
  ASSERT_TRUE(m_Certs.Decrypt(all.substr(n[0]), m_Certs[1], &bob, &error)) << error;
  // 20 bytes of seed followed by 4 bytes of permissions, highest byte first, as PDF lays down for
  // certificate encryption.
  ASSERT_EQ(alice.size(), 24u);
  // Alice's permissions are 0x0F3D, while Bob's value has just the lowest bit set. The length 4 is
  // passed because the leading zero byte would otherwise end the string at once.
  EXPECT_EQ(alice.substr(20), std::string("\x00\x00\x0F\x3D", 4));
  EXPECT_EQ(bob.substr(20), std::string("\x00\x00\x00\x01", 4));
  std::string key;
  ASSERT_TRUE(Job()->ReadProtectedData(FXC_SECURITY_SECTION, FXC_KEY_PDF_KEY, &key));
  EXPECT_EQ(key.size(), 20u);
}

TEST_F(CertificateTest, OkIsRefusedWithoutRecipientsOrUsableCryptography) {
  m_pHost->PressOk();
  EXPECT_EQ(m_pHost->GetOutcome(), 0);
  EXPECT_EQ(LastMessage(),
            CFX_WideString(u"You can not encrypt successfully without selecting any certificate."));
  EXPECT_EQ(SecurityInt(FXC_KEY_ENCRYPT_TYPE), -1);

  // No random numbers: a warning, nothing written, the sheet stays open.
  Close();
  // Set between Close and Open, so the function is missing for the whole of the new opening.
  g_MissingFunctions = {"CryptGenRandom"};
  Open();
  SetVersion(16);
  ChooseType(2);
  Browse(m_Certs[0].cerPath);
  m_pHost->PressOk();
  EXPECT_EQ(m_pHost->GetOutcome(), 0);
  EXPECT_NE(LastMessage().Find(u"cannot be encrypted"), -1);
  EXPECT_EQ(SecurityInt(FXC_KEY_ENCRYPT_TYPE), -1);
  EXPECT_EQ(SecurityInt(FXC_KEY_ENVELOPE_COUNT), -1);
  // Starts as x, so an empty result shows that the read cleared it and found no key.
  std::string key = "x";
  Job()->ReadProtectedData(FXC_SECURITY_SECTION, FXC_KEY_PDF_KEY, &key);
  EXPECT_EQ(key, "");
}

// With the platform's libraries, Details opens the window layer's certificate
// viewer: the interface library installed it for the print core.
TEST_F(SecurityPageTest, DetailsOpenTheCertificateViewer) {
  // This test needs the standard loader, so it builds on SecurityPageTest and makes its own
  // certificate instead of using CertificateTest.
  ASSERT_TRUE(fvtest::NeedTool("openssl"));
  fvtest::TestCertificates certs;
  std::string error;
  ASSERT_TRUE(certs.Make({{"Alice", "alice@example.org"}}, &error)) << error;
  SetVersion(16);
  ChooseType(2);
  m_Modal.QueueOpenFiles({CFX_WideString(platform::Utf8ToUtf16(certs[0].cerPath))});
  In<QPushButton>(Certificate(), IDC_CERT_BROWSE)->click();
  ASSERT_EQ(In<QTreeWidget>(Certificate(), IDC_CERT_LIST)->topLevelItemCount(), 1);

  std::string shown = "<no viewer>";
  QObject scope;  // no answer left behind when no viewer opens
  // Details blocks in the viewer's own event loop until the window closes. The timer is set
  // beforehand and fires inside that loop, where the viewer is the active modal widget.
  QTimer::singleShot(0, &scope, [&shown] {
    if (auto* viewer =
            dynamic_cast<platform::CertificateDetailsDialog*>(QApplication::activeModalWidget())) {
      shown = viewer->Value("Issued to").toStdString();
      // Without this the click below would not return.
      viewer->close();
    }
  });
  In<QPushButton>(Certificate(), IDC_CERT_DETAILS)->click();
  EXPECT_EQ(shown, "Alice");
}

}  // namespace
