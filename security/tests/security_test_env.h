#pragma once

// The program started with the security module, as the editor starts it,
// and helpers to look at what a save wrote with outside tools.

#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>

#include "app/shell/tests/shell_test_env.h"
#include "platform/crypt/crypto_api.h"
#include "testing/test_certificates.h"

class CPDE_ProtectorModule;
class CPE_Document;
class CPDF_Parser;

namespace fvtest {

class SecurityTest : public ShellTest {
 protected:
  void SetUp() override;
  // Starts the program and opens a copy of the sample as `name`.
  CPE_Document* StartWith(const std::string& name);
  CPE_Document* Open(const std::string& path);
  CPDE_ProtectorModule* Module() const;
  // File > Save.
  bool Save();
  // Starts the program with the annotation framework, the forms and the
  // signature module, as the editor installs them (with the factories set
  // before), and puts the first certificate with its key into the personal
  // store, its container named by `prefix` and the certificates' folder.
  // The store's copy (free it with CertFreeCertificateContext), or null.
  platform::PCCERT_CONTEXT StartSigning(const TestCertificates& certs, const std::string& prefix);
};

// Answers each modal window that opens while it lives (the action gets the
// window and how many were answered before); the action must close it.
class ModalAnswers {
 public:
  explicit ModalAnswers(std::function<void(QWidget*, int)> action);
  int Count() const { return count_; }

 private:
  std::function<void(QWidget*, int)> action_;
  QTimer timer_;
  QPointer<QWidget> last_;
  QPointer<QWidget> pending_;
  int count_ = 0;
};

// Types the text into the password edit with that id of the dialog.
void TypeInto(QWidget* dialog, unsigned id, const std::string& utf8);
// Clicks the button (check box, radio button) with that id.
void ClickItem(QWidget* dialog, unsigned id);

// The sample written with standard security by the engine's own writer; the
// path, empty on failure.
std::string WriteSecuredSample(const std::string& out, int cipher, int keyBytes, const char* user,
                               const char* owner, int p = -4);

// "qpdf --show-encryption" with a password: its output, status in *pStatus.
std::string ShowEncryption(const std::string& path, const std::string& password, int* pStatus = nullptr);
// pdfinfo with -upw or -opw: the exit status.
int PdfInfoWith(const std::string& path, const std::string& option, const std::string& password);
// A parser opened on the file with the password (UTF-8); null when it does
// not open.
CPDF_Parser* OpenParser(const std::string& path, const std::string& password);

// Puts the certificate (DER) into the user's "MY" store and, unless pkcs8 is
// empty, its private key under the container name. The store's copy (free
// it with CertFreeCertificateContext), or null when a step fails.
platform::PCCERT_CONTEXT AddToPersonalStore(const std::string& der, const std::string& pkcs8,
                                            const std::string& container,
                                            DWORD disposition = platform::CERT_STORE_ADD_REPLACE_EXISTING);

}  // namespace fvtest
