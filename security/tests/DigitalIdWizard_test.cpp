// The "Add Digital ID" wizard as a user runs it in the editor, the IDs it
// creates as the openssl command reads them, the signing certificates
// collected from the personal store and the digital-ID store, which signers
// count as known, and the signing-date texts.

#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "api/IGlobalWnd.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/module_table.h"
#include "app/shell/CPE_App.h"
#include "platform/crypt/crypto_libraries.h"
#include "platform/ui/qt_string.h"
#include "security/ids/CPDE_CertCreator.h"
#include "security/ids/CPDE_DigitalIdProvider.h"
#include "security/ids/CPDE_DigitalIdWizardPages.h"
#include "security/ids/CSG_CertStore.h"
#include "security/ids/digital_id_store.h"
#include "security/tests/security_test_env.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_certificates.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

platform::PCCERT_CONTEXT Context(const std::string& der) {
  return platform::CertCreateCertificateContext(platform::X509_ASN_ENCODING,
                                                reinterpret_cast<const BYTE*>(der.data()),
                                                static_cast<DWORD>(der.size()));
}

// Passing the previous context back to the enumeration releases it, so the loop body must not free
// c. It has to run until null comes back: leaving early would keep one reference open.
int Count(platform::HCERTSTORE store) {
  int n = 0;
  for (platform::PCCERT_CONTEXT c = platform::CertEnumCertificatesInStore(store, nullptr); c;
       c = platform::CertEnumCertificatesInStore(store, c))
    ++n;
  return n;
}

// The first certificate of a store (the caller frees it). The context the
// enumeration returns is already the caller's reference.
platform::PCCERT_CONTEXT First(platform::HCERTSTORE store) {
  // An empty store gives null, so the tests check the result or the store before they read from
  // it.
  return platform::CertEnumCertificatesInStore(store, nullptr);
}

// New certificates take their dates from this clock, which lets a test compare them as fixed text:
// "Not Before" is this moment, and "Not After" is the same day and time five years on, in 2029.
time_t PinnedClock() { return 1718000000; }  // 2024-06-10 06:13:20 UTC

// Runs the application with three process-wide hooks set: the module factory for the dialogs, the
// digital-ID provider and the creator's clock. They outlive a single test, so TearDown has to take
// them back.
class DigitalIdWizard : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    // The factory is registered before Start() and withdrawn after the base class has torn down,
    // so the name can be resolved for as long as the application may ask for it.
    SetModuleFactory("CommnCtrls", &CPDE_CMDlg_Module::Create);
    Start();
    SetDigitalIdProvider(&provider_);
    CPDE_CertCreator::SetClock(&PinnedClock);
  }
  // This also runs when an assertion ends SetUp early, for instance when openssl is missing. It
  // therefore just sets hooks to null, which is right whether or not SetUp had reached them.
  void TearDown() override {
    CPDE_CertCreator::SetClock(nullptr);
    // The registration holds a plain pointer to provider_, a member of this fixture, so it must be
    // gone before the fixture is destroyed.
    SetDigitalIdProvider(nullptr);
    fvtest::SecurityTest::TearDown();
    SetModuleFactory("CommnCtrls", nullptr);
  }
  IPDE_App* App() { return GetHostApp(); }
  // Takes the certificate that belongs to the key (-clcerts) out of the file, then prints it.
  // RFC2253 lists the name parts last to first, so a subject encoded as CN, C, O, e-mail reads
  // "emailAddress=...,O=...,C=...,CN=...". The option -esc_msb leaves UTF-8 letters as they are
  // instead of escaping them.
  std::string X509Text(const std::string& pfx, const std::string& password) {
    const std::string pem = dir_.Child("out.pem");
    fvtest::ToolResult r = fvtest::RunTool({"openssl", "pkcs12", "-in", pfx, "-passin", "pass:" + password,
                                            "-nokeys", "-clcerts", "-out", pem});
    EXPECT_EQ(r.status, 0) << r.output;
    return fvtest::RunTool({"openssl", "x509", "-in", pem, "-noout", "-text", "-nameopt", "RFC2253,-esc_msb"}).output;
  }
  std::string DerText(platform::PCCERT_CONTEXT cert) {
    const std::string der = dir_.Child("cert.der");
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before openssl opens the file.
    std::ofstream(der, std::ios::binary)
        .write(reinterpret_cast<const char*>(cert->pbCertEncoded), cert->cbCertEncoded);
    return fvtest::RunTool({"openssl", "x509", "-inform", "DER", "-in", der, "-noout", "-text", "-nameopt", "RFC2253,-esc_msb"})
        .output;
  }
  CPDE_DigitalIdProvider provider_;
};

// A new ID in a new file: every page with its checks, Back and the names.
TEST_F(DigitalIdWizard, ANewIdFileThroughEveryPage) {
  const std::string pfx = dir_.Child("ids/a_b_c.pfx");
  std::filesystem::create_directories(dir_.Child("ids"));
  std::vector<UINT> pages;
  // These strings also record which visit a page is on. An empty typedName marks the first time on
  // the identity page, and an empty defaultPath the first time on the file page.
  std::string typedName, nameAfterBack, defaultPath;
  fvtest::ModalAnswers answers([&](QWidget* w, int) {
    auto* page = dynamic_cast<platform::CDialog*>(w);
    // A failed assertion leaves just this lambda, not the test. The test body goes on once the
    // wizard has returned.
    ASSERT_NE(page, nullptr);
    pages.push_back(page->GetTemplateId());
    switch (page->GetTemplateId()) {
      case CPDE_CertCreateModeDlg::kTemplate:
        EXPECT_TRUE(page->IsDlgButtonChecked(CPDE_CertCreateModeDlg::kExisting));
        // The first page offers no way back; the later ones do.
        EXPECT_FALSE(page->GetDlgItem(CPDE_DigitalIdPage::kBack)->isEnabled());
        fvtest::ClickItem(w, CPDE_CertCreateModeDlg::kCreate);
        fvtest::ClickItem(w, CPDE_DigitalIdPage::kNext);
        break;
      case CPDE_CertStoreSelDlg::kTemplate:
        EXPECT_TRUE(page->GetDlgItem(CPDE_DigitalIdPage::kBack)->isEnabled());
        // The other choice names the store this system keeps.
        EXPECT_EQ(fvtest::U8(page->GetDlgItemText(CPDE_CertStoreSelDlg::kSystemStore)),
                  "Your certificate store (folivane/certstores)");
        // Next is pressed without touching the choice, so this also checks the preselected one: a
        // new file, which leads to the identity page and then to the file page.
        fvtest::ClickItem(w, CPDE_DigitalIdPage::kNext);
        break;
      case CPDE_CertIdentityDlg::kTemplate: {
        auto* algorithm = qobject_cast<QComboBox*>(page->GetDlgItem(CPDE_CertIdentityDlg::kAlgorithm));
        auto* usage = qobject_cast<QComboBox*>(page->GetDlgItem(CPDE_CertIdentityDlg::kUsage));
        auto* country = qobject_cast<QComboBox*>(page->GetDlgItem(CPDE_CertIdentityDlg::kCountry));
        if (nameAfterBack.empty() && typedName.empty()) {
          // First visit: the lists and their defaults.
          EXPECT_EQ(algorithm->currentText(), QStringLiteral("2048-bit RSA"));
          EXPECT_EQ(usage->currentText(), QStringLiteral("Digital Signatures and Data Encryption"));
          EXPECT_EQ(country->count(), 240);
          EXPECT_EQ(country->itemText(0), QStringLiteral("<none>"));
          EXPECT_EQ(country->itemText(1), QStringLiteral("AD - ANDORRA"));
          EXPECT_EQ(country->itemText(239), QStringLiteral("ZW - ZIMBABWE"));
          fvtest::TypeInto(w, CPDE_CertIdentityDlg::kName, "a.b/c");
          fvtest::TypeInto(w, CPDE_CertIdentityDlg::kEmail, "not an address");
          // A refused click leaves the page open, so the script goes on in the same call. There is
          // one wrong field at a time, first the e-mail beside a good name and then an empty name
          // beside a good e-mail, so the message shows which check answered.
          fvtest::ClickItem(w, CPDE_DigitalIdPage::kNext);  // refused: the e-mail
          fvtest::TypeInto(w, CPDE_CertIdentityDlg::kEmail, "me@example.com");
          fvtest::TypeInto(w, CPDE_CertIdentityDlg::kName, "");
          fvtest::ClickItem(w, CPDE_DigitalIdPage::kNext);  // refused: the name
          fvtest::TypeInto(w, CPDE_CertIdentityDlg::kName, "a.b/c");
          fvtest::TypeInto(w, CPDE_CertIdentityDlg::kOrganization, "Tests");
          // If the text were not in the list, findText would give -1 and clear the choice; the
          // check for "C=DE" in the finished certificate would then fail.
          country->setCurrentIndex(country->findText(QStringLiteral("DE - GERMANY")));
          typedName = "a.b/c";
        } else {
          // Back from the file page: the name as replaced, the rest kept.
          nameAfterBack = fvtest::U8(page->GetDlgItemText(CPDE_CertIdentityDlg::kName));
          EXPECT_EQ(fvtest::U8(page->GetDlgItemText(CPDE_CertIdentityDlg::kEmail)), "me@example.com");
          EXPECT_EQ(country->currentText(), QStringLiteral("DE - GERMANY"));
        }
        fvtest::ClickItem(w, CPDE_DigitalIdPage::kNext);
        break;
      }
      case CPDE_FinishCreateCertDlg::kTemplate:
        // The first visit notes the proposed path and goes back without typing a password. If the
        // proposal were empty, the next visit would count as the first again and the script would
        // keep going back.
        if (defaultPath.empty()) {
          defaultPath = fvtest::U8(page->GetDlgItemText(CPDE_FinishCreateCertDlg::kFileName));
          fvtest::ClickItem(w, CPDE_DigitalIdPage::kBack);
          break;
        }
        // Both texts have six characters, so the length rule is met and the mismatch alone is
        // refused. The next pair matches but has five characters. The third pair is good, which
        // leaves the empty file name as the one thing wrong.
        fvtest::TypeInto(w, CPDE_FinishCreateCertDlg::kPassword, "123456");
        fvtest::TypeInto(w, CPDE_FinishCreateCertDlg::kConfirm, "123457");
        fvtest::ClickItem(w, IDOK);  // refused: no match
        fvtest::TypeInto(w, CPDE_FinishCreateCertDlg::kPassword, "12345");
        fvtest::TypeInto(w, CPDE_FinishCreateCertDlg::kConfirm, "12345");
        fvtest::ClickItem(w, IDOK);  // refused: five characters
        fvtest::TypeInto(w, CPDE_FinishCreateCertDlg::kPassword, "123456");
        fvtest::TypeInto(w, CPDE_FinishCreateCertDlg::kConfirm, "123456");
        page->SetDlgItemText(CPDE_FinishCreateCertDlg::kFileName, CFX_WideString());
        fvtest::ClickItem(w, IDOK);  // refused: no file name
        page->SetDlgItemText(CPDE_FinishCreateCertDlg::kFileName, fvtest::W(pfx));
        fvtest::ClickItem(w, IDOK);
        break;
      default:
        ADD_FAILURE() << "page " << page->GetTemplateId();
        // The page is cancelled so that the modal loop ends and the test reports the failure
        // instead of waiting for a window nobody answers.
        page->EndDialog(IDCANCEL);
    }
  });
  IGlobalWnd* global = GetGlobalWnd(App());
  ASSERT_NE(global, nullptr);
  CFX_WideString path, password;
  // The call runs the whole wizard and returns when its last page closes, so the answers have to
  // be in place before it. The path and password come back through the last two arguments.
  HCERTSTORE store = global->AddDigitalId(nullptr, path, password);
  ASSERT_NE(store, nullptr);
  // One entry is recorded per page shown, not per click: mode, store choice, identity, file page,
  // Back to identity, file page again. The five refused clicks add nothing, because a refusal does
  // not open the page anew.
  EXPECT_EQ(pages, (std::vector<UINT>{6717, 6720, 6721, 6722, 6721, 6722}));
  // One message per refused click, in the order of the clicks. An extra message from an accepted
  // step would break the comparison.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"The email address must be of the format name@example.com",
                                                  "A name is required to create a self-signed digital ID.",
                                                  "Passwords do not match!",
                                                  "Password must be at least 6 characters long.",
                                                  "Non-empty file name required"}));
  // Both the dot and the slash of "a.b/c" became underscores. The proposed file name below was
  // read before Back was pressed, so the replacement is made when the identity page is left, and
  // the name used for the file and the one in the certificate agree.
  EXPECT_EQ(nameAfterBack, "a_b_c");
  EXPECT_NE(defaultPath.find("/a_b_c.pfx"), std::string::npos) << defaultPath;
  EXPECT_EQ(fvtest::U8(path), pfx);
  EXPECT_EQ(fvtest::U8(password), "123456");
  // The file is a sound PKCS #12 file with the key, private to the user.
  EXPECT_EQ(fvtest::RunTool({"openssl", "pkcs12", "-in", pfx, "-passin", "pass:123456", "-info", "-noout"}).status, 0);
  // The mask keeps the nine read, write and execute bits, so the file must have exactly mode 0600:
  // 0400 for reading plus 0200 for writing, and nothing for the group or others.
  EXPECT_EQ(std::filesystem::status(pfx).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Nothing else is left beside it.
  std::vector<std::string> beside;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Child("ids")))
    beside.push_back(entry.path().filename().string());
  // A directory is listed in no particular order; sorting keeps the failure message the same from
  // run to run if more than one file is there.
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, std::vector<std::string>{"a_b_c.pfx"});
  const std::string text = X509Text(pfx, "123456");
  EXPECT_NE(text.find("Subject: emailAddress=me@example.com,O=Tests,C=DE,CN=a_b_c"), std::string::npos) << text;
  // Kept in the digital-ID store and offered for signing.
  platform::PCCERT_CONTEXT made = First(CPDE_DigitalIdProvider::StoreOf(store));
  ASSERT_NE(made, nullptr);
  CFX_WideString foundPath, foundPassword;
  // The cast is needed because the interface declares its own PCCERT_CONTEXT type, distinct from
  // the one in the platform namespace.
  EXPECT_EQ(global->FindDigitalIdFile(reinterpret_cast<PCCERT_CONTEXT>(made), foundPath, foundPassword), 1);
  EXPECT_EQ(fvtest::U8(foundPath), pfx);
  CSG_CertStore signing(App());
  ASSERT_EQ(signing.OpenMemoryStore(), 1);
  // The argument 1 asks for certificates that can be signed with. The new ID is self-signed and
  // brings no chain along, so the count is exactly 1.
  EXPECT_EQ(signing.CollectSigningCertificates(1), 1);
  EXPECT_EQ(IsCertificateKnown(App(), made), 1);  // one of the user's own IDs
  platform::CertFreeCertificateContext(made);
}

// An existing file: a wrong password, then the detail page lists the chain;
// Cancel on the first page gives nothing.
TEST_F(DigitalIdWizard, AnExistingFileAndCancel) {
  fvtest::TestCertificates certs;
  std::string error;
  ASSERT_TRUE(certs.Make({{"Dana", ""}}, &error)) << error;
  // An older program's file: RC2 certificates, 3DES key.
  const std::string pfx = dir_.Child("dana.pfx");
  ASSERT_EQ(fvtest::RunTool({"openssl", "pkcs12", "-export", "-legacy", "-inkey", certs[0].keyPath, "-in",
                             certs[0].certPath, "-certfile", certs.folder() + "/ca.pem", "-passout", "pass:pw", "-out",
                             pfx})
                .status,
            0);
  std::vector<std::string> rows;
  std::optional<fvtest::ModalAnswers> answers;
  answers.emplace([&](QWidget* w, int) {
    auto* page = dynamic_cast<platform::CDialog*>(w);
    switch (page->GetTemplateId()) {
      case CPDE_CertCreateModeDlg::kTemplate:
        fvtest::ClickItem(w, CPDE_DigitalIdPage::kNext);
        break;
      case CPDE_CertImportDlg::kTemplate:
        // Three clicks are refused before the fourth goes through. The page stays open in between,
        // so all of them belong to one call of this lambda.
        fvtest::ClickItem(w, CPDE_DigitalIdPage::kNext);  // no path
        page->SetDlgItemText(CPDE_CertImportDlg::kPath, fvtest::W(pfx));
        fvtest::ClickItem(w, CPDE_DigitalIdPage::kNext);  // no password
        fvtest::TypeInto(w, CPDE_CertImportDlg::kPassword, "wrong");
        fvtest::ClickItem(w, CPDE_DigitalIdPage::kNext);  // refused
        fvtest::TypeInto(w, CPDE_CertImportDlg::kPassword, "pw");
        fvtest::ClickItem(w, CPDE_DigitalIdPage::kNext);
        break;
      case CPDE_CertDetailDlg::kTemplate: {
        auto* list = qobject_cast<QTreeWidget*>(page->GetDlgItem(CPDE_CertDetailDlg::kList));
        // If the list widget is missing, rows stays empty and the size check after the wizard
        // reports it.
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
          rows.push_back(list->topLevelItem(i)->text(0).toStdString() + "|" +
                         list->topLevelItem(i)->text(1).toStdString());
        fvtest::ClickItem(w, CPDE_CertDetailDlg::kFinish);
        break;
      }
      default:
        page->EndDialog(IDCANCEL);
    }
  });
  IGlobalWnd* global = GetGlobalWnd(App());
  CFX_WideString path, password;
  HCERTSTORE store = global->AddDigitalId(nullptr, path, password);
  ASSERT_NE(store, nullptr);
  // The second and third messages are the same text for two causes: the empty password and the
  // wrong one.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"File or folder does not exist.",
                                                  "Enter a password to open the digital ID file.",
                                                  "Enter a password to open the digital ID file."}));
  // This must stop the test when it fails, since the next check reads rows[0] and rows[1] for its
  // message. The two rows are Dana and the CA that -certfile put into the file.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Dana|Test CA"), rows.end()) << rows[0] << " " << rows[1];
  EXPECT_EQ(Count(CPDE_DigitalIdProvider::StoreOf(store)), 2);
  EXPECT_EQ(fvtest::U8(password), "pw");

  // Cancel on the first page. The first answers stop first: two live
  // answerers would race for the same window.
  answers.reset();
  fvtest::ModalAnswers cancel([](QWidget* w, int) { dynamic_cast<platform::CDialog*>(w)->EndDialog(IDCANCEL); });
  // A marker value: a cancelled wizard must leave the caller's path as it was, and an empty string
  // could not show the difference.
  path = u"untouched";
  EXPECT_EQ(global->AddDigitalId(nullptr, path, password), nullptr);
  EXPECT_EQ(fvtest::U8(path), "untouched");
}

// The IDs the record describes, as openssl reads them.
TEST_F(DigitalIdWizard, CreatedIdsUnderOpenssl) {
  // Usage 0 signs, 1 encrypts data and 2 does both; key algorithm 0 gives 1024 bits and 1 gives
  // 2048. The ID is collected for signing when its usage includes a digital signature, so the
  // middle row expects 0.
  struct Row {
    int usage;
    int keyAlgorithm;
    const char* usageText;
    int bits;
    int collected;  // by the signing certificates
  } rows[] = {{0, 1, "Digital Signature", 2048, 1},
              {1, 1, "Data Encipherment", 2048, 0},
              {2, 0, "Digital Signature, Data Encipherment", 1024, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.usage);
    DigitalIdWizardData data;
    data.name = u"Иван 李";
    data.organization = u"Tests";
    data.unit = u"QA";
    data.email = u"ivan@example.com";
    data.usage = row.usage;
    data.keyAlgorithm = row.keyAlgorithm;
    data.windowsStore = 1;
    // A path left from an earlier use of the record. Creating an ID in the personal store must
    // clear it, or the caller could list the new ID under a file that does not hold it.
    data.importPath = u"/left/over";
    // The folder may not exist before the first key is made, and a directory_iterator on a missing
    // folder throws, so that case counts as 0.
    const size_t before = std::filesystem::exists(platform::GetKeyContainerFolder())
                              ? std::distance(std::filesystem::directory_iterator(platform::GetKeyContainerFolder()),
                                              std::filesystem::directory_iterator())
                              : 0;
    platform::HCERTSTORE store = CPDE_CertCreator(&data).CreateSelfSignedId();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(data.importPath.IsEmpty());  // nothing for the ID store
    // Creating an ID adds exactly one key container. The count is compared with the one before,
    // because earlier rows leave their keys in the same folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(platform::GetKeyContainerFolder()),
                            std::filesystem::directory_iterator()),
              static_cast<long>(before + 1));
    platform::PCCERT_CONTEXT cert = First(store);
    const std::string text = DerText(cert);
    EXPECT_NE(text.find("Subject: emailAddress=ivan@example.com,O=Tests,OU=QA,CN=Иван 李"), std::string::npos) << text;
    EXPECT_NE(text.find("Signature Algorithm: sha256WithRSAEncryption"), std::string::npos);
    EXPECT_NE(text.find("Public-Key: (" + std::to_string(row.bits) + " bit)"), std::string::npos);
    EXPECT_NE(text.find("Not Before: Jun 10 06:13:20 2024 GMT"), std::string::npos) << text;
    EXPECT_NE(text.find("Not After : Jun 10 06:13:20 2029 GMT"), std::string::npos);
    // The match starts right after the colon, so the extension must not be marked critical, and it
    // ends with a line break. Without that break, "Digital Signature" would also be found in
    // "Digital Signature, Data Encipherment".
    EXPECT_NE(text.find(std::string("X509v3 Key Usage: \n                ") + row.usageText + "\n"), std::string::npos)
        << text;
    // The key usage is the only extension.
    const size_t extensions = text.find("X509v3 extensions:");
    ASSERT_NE(extensions, std::string::npos);
    // The heading "X509v3 extensions:" has 18 characters, so starting 20 further on skips it, and
    // the next "X509v3" must be the key usage. Starting 10 past that one skips its own prefix, and
    // nothing more may follow.
    EXPECT_EQ(text.find("X509v3", extensions + 20), text.find("X509v3 Key Usage"));
    EXPECT_EQ(text.find("X509v3", text.find("X509v3 Key Usage") + 10), std::string::npos);
    // In "MY" with its key: collected when it may sign; known either way.
    CSG_CertStore signing(App());
    ASSERT_EQ(signing.OpenMemoryStore(), 1);
    // The returned count is not compared, because certificates from earlier rows are still in "MY"
    // and raise it. The lookup of this very certificate gives the answer for the row.
    signing.CollectSigningCertificates(1);
    platform::PCCERT_CONTEXT listed = signing.FindCertificate(cert);
    EXPECT_EQ(listed != nullptr, row.collected == 1);
    platform::CertFreeCertificateContext(listed);
    EXPECT_EQ(IsCertificateKnown(App(), cert), 1);
    platform::CertFreeCertificateContext(cert);
    platform::CertCloseStore(store, 0);
  }
  // A file that cannot be written: no store, and no key left behind.
  DigitalIdWizardData data;
  data.name = u"x";
  data.email = u"x@example.com";
  data.newFilePath = u"/nonexistent/folder/x.pfx";
  data.newFilePassword = u"123456";
  // No check that the folder exists is needed here: the rows above have already made keys in it.
  const auto containers = std::distance(std::filesystem::directory_iterator(platform::GetKeyContainerFolder()),
                                        std::filesystem::directory_iterator());
  EXPECT_EQ(CPDE_CertCreator(&data).CreateSelfSignedId(), nullptr);
  // The key is made for the ID before the outcome of the file is known, so a failed write has to
  // take it away again; the number of containers must be the same as before.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(platform::GetKeyContainerFolder()),
                          std::filesystem::directory_iterator()),
            containers);
}

// Which signers are known, and what a certificate without its key counts.
TEST_F(DigitalIdWizard, KnownSignersNeedATrustedChainOrAreTheUsersOwn) {
  fvtest::TestCertificates certs;
  std::string error;
  ASSERT_TRUE(certs.Make({{"Alice", ""}, {"Bob", ""}}, &error)) << error;
  // Both variables point to places that do not exist, so the trusted roots installed on the
  // machine cannot change the answers below.
  fvtest::ScopedEnv noBundle("SSL_CERT_FILE", certs.folder() + "/none.pem");
  fvtest::ScopedEnv noDir("SSL_CERT_DIR", certs.folder() + "/none");
  const std::string caDer = dir_.Child("ca.der");
  fvtest::RunTool({"openssl", "x509", "-in", certs.folder() + "/ca.pem", "-outform", "DER", "-out", caDer});
  // Adds the certificate alone, with no link to a private key. Replacing an existing entry means
  // that a repeated call leaves one copy. The store is closed again at once, so the checks find
  // the certificate through the kept store and not through a handle still open here.
  auto put = [](const char* name, const std::string& der) {
    platform::HCERTSTORE store = platform::CertOpenSystemStoreA(0, name);
    platform::PCCERT_CONTEXT c = Context(der);
    platform::CertAddCertificateContextToStore(store, c, platform::CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    platform::CertFreeCertificateContext(c);
    platform::CertCloseStore(store, 0);
  };
  platform::PCCERT_CONTEXT alice = Context(certs[0].der);
  platform::PCCERT_CONTEXT bob = Context(certs[1].der);
  platform::PCCERT_CONTEXT ca = Context(ReadAll(caDer));
  EXPECT_EQ(IsCertificateKnown(App(), alice), 0);
  put("AddressBook", certs[0].der);  // a signer copied into a store
  put("CA", ReadAll(caDer));
  // Alice's issuer can now be found, but a certificate in "CA" helps to build a chain without
  // being an anchor for it, so the answer stays 0. The same CA put into "Root" further down turns
  // it into 1.
  EXPECT_EQ(IsCertificateKnown(App(), alice), 0);
  put("MY", certs[1].der);  // in "MY" without its key
  // Being in "MY" is not enough to count as the user's own: the private key has to be there too.
  EXPECT_EQ(IsCertificateKnown(App(), bob), 0);
  CSG_CertStore signing(App());
  ASSERT_EQ(signing.OpenMemoryStore(), 1);
  // With 1, certificates without a usable key are left out, so Bob is not counted. With 0 the key
  // does not matter, and the same store gives 1.
  EXPECT_EQ(signing.CollectSigningCertificates(1), 0);
  EXPECT_EQ(signing.CollectSigningCertificates(0) , 1);  // "MY" holds Bob
  put("Root", ReadAll(caDer));
  EXPECT_EQ(IsCertificateKnown(App(), alice), 1);
  fvtest::ScopedEnv bundle("SSL_CERT_FILE", certs.folder() + "/ca.pem");
  EXPECT_EQ(IsOutsideValidity(alice), 0);
  EXPECT_EQ(fvtest::U8(GetCertDisplayName(alice, 0)), "Alice");
  EXPECT_EQ(fvtest::U8(GetCertSubjectText(ca)), "O=Folivane Tests, CN=Test CA");
  EXPECT_FALSE(GetCertSerialText(alice).IsEmpty());
  EXPECT_TRUE(GetCertSerialText(nullptr).IsEmpty());
  platform::CertFreeCertificateContext(alice);
  platform::CertFreeCertificateContext(bob);
  platform::CertFreeCertificateContext(ca);
}

// The remembered signer and the digital-ID list name a certificate by the
// same serial text: Base64 of its serial bytes least significant first.
TEST(CertSerialText, LeastSignificantByteFirstAsTheIdListKeepsIt) {
  struct Row {
    const char* serial;    // as openssl takes it, most significant first
    const char* expected;  // Base64 of the bytes reversed
  };
  // The bytes 01 02 03 04 A5 reversed are A5 04 03 02 01, which is "pQQDAgE=" in Base64. 7F 00 80
  // becomes 80 00 7F, or "gAB/", which also shows that a zero byte inside is kept. Both serials
  // start below 0x80, so DER puts no extra zero byte in front.
  const Row rows[] = {{"0x01020304A5", "pQQDAgE="}, {"0x7F0080", "gAB/"}};
  fvtest::ScopedTempDir dir;
  for (const Row& row : rows) {
    const std::string pem = dir.Child("c.pem"), der = dir.Child("c.der");
    // With -nodes the key is written without a password, so openssl does not stop to ask for one.
    // The files are overwritten on each pass.
    const fvtest::ToolResult made =
        fvtest::RunTool({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir.Child("k.pem"),
                         "-out", pem, "-subj", "/CN=Serial", "-days", "30", "-set_serial", row.serial});
    ASSERT_EQ(made.status, 0) << made.output;
    ASSERT_EQ(fvtest::RunTool({"openssl", "x509", "-in", pem, "-outform", "DER", "-out", der}).status, 0);
    platform::PCCERT_CONTEXT cert = Context(ReadAll(der));
    ASSERT_NE(cert, nullptr);
    EXPECT_EQ(fvtest::U8(GetCertSerialText(cert)), row.expected) << row.serial;
    EXPECT_EQ(fvtest::U8(DigitalIdSerialText(cert)), row.expected) << row.serial;
    platform::CertFreeCertificateContext(cert);
  }
}

// Plug-ins registered at their program-folder paths: both present and the
// first refuses the key; one alone changes nothing.
TEST_F(DigitalIdWizard, CryptoPluginsAreLookedForOnlyInTheProgramFolder) {
  DigitalIdWizardData data;
  data.name = u"p";
  data.email = u"p@example.com";
  data.windowsStore = 1;
  platform::HCERTSTORE store = CPDE_CertCreator(&data).CreateSelfSignedId();
  ASSERT_NE(store, nullptr);
  platform::PCCERT_CONTEXT cert = First(store);
  // Static because the lambda below must capture nothing: just such a lambda turns into a plain
  // function pointer, which the unary plus forces before the cast to void*.
  static int asked = 0;
  const platform::CRYPTO_LIBRARY_EXPORT refusing[] = {
      {"CertContextCheckIsPrivateKeyExisted", reinterpret_cast<void*>(+[](platform::PCCERT_CONTEXT) {
         ++asked;
         return 0;
       })}};
  const CFX_WideString ms = CSG_CertStore::PluginPath("jrsysMSCryptoDll.dll");
  const CFX_WideString crypto = CSG_CertStore::PluginPath("jrsysCryptoDll.dll");
  ASSERT_FALSE(ms.IsEmpty());
  EXPECT_EQ(ms.Left(1), CFX_WideString(u"/"));
  platform::RegisterCryptoLibrary(ms.c_str(), refusing, 1);
  {
    // The store object is built after the registration it is meant to see and is gone before the
    // next one changes it. One plug-in out of two counts as none, so the refusing function is not
    // asked.
    CSG_CertStore one(App());
    EXPECT_FALSE(one.HasPlugins());
    EXPECT_EQ(one.HasUsablePrivateKey(cert), 1);  // CryptoAPI answers
  }
  platform::RegisterCryptoLibrary(crypto.c_str(), refusing, 1);
  {
    CSG_CertStore both(App());
    EXPECT_TRUE(both.HasPlugins());
    EXPECT_EQ(both.HasUsablePrivateKey(cert), 0);
    // One call in all. The store with a single plug-in did not ask, and with both present the
    // first refusal settled it, although the second library has the same function.
    EXPECT_EQ(asked, 1);
  }
  // Registering no exports withdraws the library. The registrations are process-wide, so leaving
  // them would change the answers in later tests.
  platform::RegisterCryptoLibrary(ms.c_str(), nullptr, 0);
  platform::RegisterCryptoLibrary(crypto.c_str(), nullptr, 0);
  platform::CertFreeCertificateContext(cert);
  platform::CertCloseStore(store, 0);
}

// Berlin and New York are tried in winter and in summer, so the offset has to come from the moment
// given and not from today's. For example, 12:00 UTC is 13:00+01 in Berlin in January and 14:00+02
// in July.
TEST(SignDateText, TheOffsetOfTheMomentItself) {
  struct Row {
    const char* zone;
    time_t moment;
    const char* text;
  } rows[] = {{"Europe/Berlin", 1704110400, "D:20240101130000+01'00'"},  // 2024-01-01 12:00 UTC
              {"Europe/Berlin", 1719835200, "D:20240701140000+02'00'"},  // 2024-07-01 12:00 UTC
              {"UTC", 1719835200, "D:20240701120000Z00'00'"},
              {"America/New_York", 1704110400, "D:20240101070000-05'00'"},
              {"America/New_York", 1719835200, "D:20240701080000-04'00'"}};
  for (const Row& row : rows) {
    fvtest::ScopedEnv tz("TZ", std::string(row.zone));
    // The C library takes up a changed TZ when tzset runs, so it is called after the variable is
    // set. The call after the loop does the same once the last zone has gone out of scope.
    tzset();
    EXPECT_EQ(fvtest::U8(PdfDateText(row.moment)), row.text) << row.zone;
  }
  tzset();
}

}  // namespace
