// The certificate dialogs: the chooser lists a store and hands back the
// chosen certificate; the details view shows what identifies one.

#include "platform/ui/certificate_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/CertificateChooserDialog.h"
#include "platform/crypt/crypto_libraries.h"
#include "platform/ui/CertificateDetailsDialog.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/test_certificates.h"

namespace platform {
namespace {

// Gives each test a memory store with two certificates made by the openssl tool, the first for
// Alice and the second for Bob. The tests depend on that order: row 0 and the first enumerated
// certificate are Alice's, row 1 is Bob's.
class CertificateDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Alice Example", "alice@example.org"}, {"Bob Example", ""}}, &error))
        << error;
    store_ = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    for (const fvtest::TestRecipient& r : certs_.recipients()) {
      // The store keeps its own reference or copy of what is added, so the context made here is
      // released straight after the call.
      PCCERT_CONTEXT cert = CertCreateCertificateContext(
          X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(r.der.data()),
          static_cast<DWORD>(r.der.size()));
      ASSERT_TRUE(CertAddCertificateContextToStore(store_, cert, CERT_STORE_ADD_NEW, nullptr));
      CertFreeCertificateContext(cert);
    }
  }
  void TearDown() override { CertCloseStore(store_, 0); }

  fvtest::TestCertificates certs_;
  HCERTSTORE store_ = nullptr;
};

TEST_F(CertificateDialogs, ChooserListsTheStoreAndGivesTheChoice) {
  CertificateChooserDialog dialog(store_, QString(), QString(), CRYPTUI_SELECT_LOCATION_COLUMN);
  ASSERT_EQ(dialog.GetCount(), 2);
  EXPECT_EQ(dialog.GetColumns(),
            (QStringList{"Issued to", "Issued by", "Expiration date"}));
  // GetText takes the row first and the column second, so (1, 1) is the issuer of Bob's
  // certificate and (1, 2) its expiration date.
  EXPECT_EQ(dialog.GetText(0, 0), QStringLiteral("Alice Example"));
  EXPECT_EQ(dialog.GetText(1, 1), QStringLiteral("Test CA"));
  EXPECT_EQ(dialog.GetText(1, 2).size(), 10);  // YYYY-MM-DD
  // OK does nothing until a row is chosen.
  dialog.accept();
  EXPECT_EQ(dialog.TakeChosen(), nullptr);
  dialog.Select(1);
  dialog.accept();
  // The chosen context passes to the caller, who has to free it. The encoded bytes are compared
  // because they identify the certificate exactly, where a name could occur twice.
  PCCERT_CONTEXT chosen = dialog.TakeChosen();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(chosen->pbCertEncoded),
                        chosen->cbCertEncoded),
            certs_[1].der);
  CertFreeCertificateContext(chosen);
}

TEST_F(CertificateDialogs, SelectCallWaitsForTheUser) {
  // The user picks the first row and presses OK; then Cancel the second time.
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<CertificateChooserDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->Select(0);
    dialog->accept();
  });
  PCCERT_CONTEXT chosen = CryptUIDlgSelectCertificateFromStore(store_, nullptr, nullptr, nullptr,
                                                               0, 0, nullptr);
  ASSERT_NE(chosen, nullptr);
  // The buffer is filled with zeros and longer than the name, so the comparison goes through
  // c_str() and stops at the terminator instead of comparing all 64 units.
  std::u16string name(64, u'\0');
  CertGetNameStringW(chosen, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), 64);
  EXPECT_EQ(name.c_str(), std::u16string(u"Alice Example"));
  CertFreeCertificateContext(chosen);

  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_EQ(CryptUIDlgSelectCertificateFromStore(store_, nullptr, nullptr, nullptr, 0, 0, nullptr),
            nullptr);
  // No timer is pending for this call: a null store has to be refused before a dialog opens, or
  // the test would wait for good.
  EXPECT_EQ(CryptUIDlgSelectCertificateFromStore(nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr),
            nullptr);
}

TEST_F(CertificateDialogs, DetailsShowWhoValidityAndFingerprint) {
  // A null previous context asks for the first certificate. The result is owned by the test and
  // freed at its end; passing it back to the enumeration would release it as well.
  PCCERT_CONTEXT alice = CertEnumCertificatesInStore(store_, nullptr);
  CertificateDescription d;
  ASSERT_TRUE(DescribeCertificate(alice, &d));
  CertificateDetailsDialog dialog(alice, QString());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Certificate"));
  EXPECT_EQ(dialog.Value("Issued to"), QStringLiteral("Alice Example"));
  EXPECT_EQ(dialog.Value("Issued by"), QStringLiteral("Test CA"));
  EXPECT_EQ(dialog.Value("Valid to"), QString::fromStdString(d.notAfter));
  EXPECT_EQ(dialog.Value("SHA-256 fingerprint"), QString::fromStdString(d.sha256));
  // A SHA-256 digest has 32 bytes, written as pairs of hex digits with a colon between neighbours,
  // hence 31 colons.
  EXPECT_EQ(dialog.Value("SHA-256 fingerprint").count(':'), 31);

  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_TRUE(CryptUIDlgViewContext(CERT_STORE_CERTIFICATE_CONTEXT, alice, nullptr, u"Recipient",
                                    0, nullptr));
  // The context type is checked first: anything but a certificate context gives FALSE, and again
  // no dialog may open, since nothing would close it.
  EXPECT_FALSE(CryptUIDlgViewContext(2, alice, nullptr, nullptr, 0, nullptr));
  CertFreeCertificateContext(alice);
}

TEST_F(CertificateDialogs, DetailsShowKeyUsageDigestAndChainAndTrustGoesToRoot) {
  // The user's stores live in a private folder.
  fvtest::ScopedTempDir appData;
  // Redirected before the first certificate call that uses the Root store, so the certificate
  // trusted below does not end up among the user's own. The folder is declared first and therefore
  // outlives the variable that points to it.
  fvtest::ScopedEnv env("FOLIVANE_APPDATA_DIR", appData.path());
  PCCERT_CONTEXT alice = CertEnumCertificatesInStore(store_, nullptr);
  ASSERT_NE(alice, nullptr);
  {
    CertificateDetailsDialog dialog(alice, QString());
    // The test certificates carry no key-usage extension.
    EXPECT_EQ(dialog.Value("Key usage"), QStringLiteral("Not restricted"));
    const QByteArray der(reinterpret_cast<const char*>(alice->pbCertEncoded),
                         static_cast<int>(alice->cbCertEncoded));
    // The expected digest is computed here from the encoded certificate, in upper case with
    // colons. MD5 has 16 bytes and so 15 colons.
    EXPECT_EQ(dialog.Value("MD5 digest"),
              QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Md5).toHex(':').toUpper()));
    EXPECT_EQ(dialog.Value("MD5 digest").count(':'), 15);
    EXPECT_TRUE(dialog.Value("Certificate chain").startsWith("Alice Example, issued by Test CA: not verified"))
        << dialog.Value("Certificate chain").toStdString();

    // "No" leaves the Root store alone; "Yes" adds the certificate there and
    // the chain verifies from then on.
    QString asked;
    // The question is replaced for the whole class, not for one dialog. This one records the text
    // and answers "No", which also keeps a real message box from blocking the test.
    CertificateDetailsDialog::SetQuestion([&](QWidget*, const QString& text) {
      asked = text;
      return false;
    });
    EXPECT_FALSE(dialog.Trust());
    EXPECT_TRUE(asked.contains("Alice Example"));
    EXPECT_TRUE(asked.contains(dialog.Value("MD5 digest")));
    EXPECT_FALSE(VerifyCertificateChain(alice, nullptr, 0));
    CertificateDetailsDialog::SetQuestion([](QWidget*, const QString&) { return true; });
    dialog.TrustButton()->click();
    // Cleared before the test ends, so that later dialogs do not inherit an answer of "Yes".
    CertificateDetailsDialog::SetQuestion({});
    EXPECT_TRUE(dialog.Value("Certificate chain").endsWith("verified up to a trusted root certificate"));
  }
  // Opened anew to show that the certificate is in the store itself and not only in the dialog's
  // state. Taking the first entry is enough because the private folder held no trusted
  // certificates before.
  HCERTSTORE root = CertOpenSystemStoreA(0, "Root");
  ASSERT_NE(root, nullptr);
  PCCERT_CONTEXT inRoot = CertEnumCertificatesInStore(root, nullptr);
  ASSERT_NE(inRoot, nullptr);
  EXPECT_TRUE(CertCompareCertificate(X509_ASN_ENCODING, inRoot->pCertInfo, alice->pCertInfo));
  CertFreeCertificateContext(inRoot);
  CertCloseStore(root, 0);
  // Checked again after the dialog is gone: the same call returned FALSE after the "No" above, so
  // the entry in the Root store made the difference.
  EXPECT_TRUE(VerifyCertificateChain(alice, nullptr, 0));
  CertFreeCertificateContext(alice);
}

TEST_F(CertificateDialogs, TheDialogsAreFoundByNameOnceRegistered) {
  // Must come before the library is loaded by name. The lookups then have to return the addresses
  // of the very functions the tests above call directly.
  RegisterCertificateDialogsLibrary();
  HCRYPTLIB cryptui = LoadCryptoLibraryW(u"cryptui.dll");
  ASSERT_NE(cryptui, nullptr);
  EXPECT_EQ(GetCryptoProcAddress(cryptui, "CryptUIDlgViewContext"), reinterpret_cast<void*>(&CryptUIDlgViewContext));
  EXPECT_EQ(GetCryptoProcAddress(cryptui, "CryptUIDlgSelectCertificateFromStore"),
            reinterpret_cast<void*>(&CryptUIDlgSelectCertificateFromStore));
  RegisterCryptoLibrary(u"cryptui.dll", nullptr, 0);
}

}  // namespace
}  // namespace platform
