/*
 * Starts the program with the security module, answers its modal dialogs and makes the encrypted
 * files and certificates the tests work on. A command that opens a dialog blocks in the dialog's
 * own event loop, so a timer polls for the window and hands it to the test's action, which types
 * and clicks by item id. Module factories are set before the start. Written files can be examined
 * with outside tools or reopened with a parser.
 */
#include "security/tests/security_test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <filesystem>

#include "annot/framework/CPDE_AnnotModule.h"
#include "api/IPDE_App.h"
#include "platform/ui/CDialog.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/test_paths.h"
#include "forms/CBF_Module.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/sign/CSG_Module.h"
#include "testing/outside_tools.h"

namespace fvtest {

// Each window is acted on once: one 20 ms tick notes it, the next finds it still there and calls
// the action, and last_ then marks it as done while it stays visible. The timer is a member, so
// polling ends with the object. A QPointer clears itself when its window is destroyed, so a new
// window at the same address isn't taken for the old one.
ModalAnswers::ModalAnswers(std::function<void(QWidget*, int)> action) : action_(std::move(action)) {
  timer_.setInterval(20);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // A window shown again (a dialog object run once more) is new.
    if (last_ && !last_->isVisible()) last_ = nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == last_) return;
    // The window may be shown before it is set up: act once it has been
    // visible for a moment.
    if (modal != pending_) {
      pending_ = modal;
      return;
    }
    last_ = modal;
    action_(modal, count_++);
    if (!modal->isVisible()) last_ = nullptr;  // closed: may be run again
    // A window the action failed to close fails the test instead of hanging
    // it.
    QPointer<QWidget> still = modal;
    // The window is the timer's context, so the check is dropped if the window is deleted within
    // the 3 seconds. The lambda holds only the QPointer and not this, since the ModalAnswers
    // object may be gone by then.
    QTimer::singleShot(3000, modal, [still] {
      if (!still || !still->isVisible()) return;
      ADD_FAILURE() << "a modal window stayed open: " << still->metaObject()->className();
      if (auto* dialog = qobject_cast<QDialog*>(still.data())) dialog->reject();
    });
  });
  timer_.start();
}

void TypeInto(QWidget* dialog, unsigned id, const std::string& utf8) {
  auto* d = dynamic_cast<platform::CDialog*>(dialog);
  auto* edit = d ? qobject_cast<QLineEdit*>(d->GetDlgItem(id)) : nullptr;
  if (!edit) {
    ADD_FAILURE() << "no edit " << id;
    return;
  }
  edit->setFocus();
  edit->clear();
  const QString text = QString::fromUtf8(utf8.c_str());
  bool ascii = true;
  // One character outside ASCII sends the whole text through insert: "né" contains U+00E9, which
  // is 233 and not below 128.
  for (QChar c : text) ascii = ascii && c.unicode() < 128;
  // The test keyboard knows ASCII keys only; other characters come as an
  // input method would put them in.
  if (ascii)
    QTest::keyClicks(edit, text);
  else
    edit->insert(text);
}

void ClickItem(QWidget* dialog, unsigned id) {
  auto* d = dynamic_cast<platform::CDialog*>(dialog);
  auto* button = d ? qobject_cast<QAbstractButton*>(d->GetDlgItem(id)) : nullptr;
  if (!button) {
    ADD_FAILURE() << "no button " << id;
    return;
  }
  button->click();
}

void SecurityTest::SetUp() {
  ShellTest::SetUp();
  SetModuleFactory("Security", &CPDE_ProtectorModule::Create);
}

CPE_Document* SecurityTest::StartWith(const std::string& name) {
  Start();
  return Open(CopySample(name));
}

CPE_Document* SecurityTest::Open(const std::string& path) { return app_->OpenDocumentFile(W(path)); }

CPDE_ProtectorModule* SecurityTest::Module() const {
  return CPDE_ProtectorModule::Get(GetHostApp());
}

bool SecurityTest::Save() { return Frame()->OnCommand(57603) != 0; }

std::string WriteSecuredSample(const std::string& out, int cipher, int keyBytes, const char* user,
                               const char* owner, int p) {
  // The parser is declared before the creator so that it is destroyed after it, as the creator
  // works on the parser's document. Security has to be set before Create writes the file; the cast
  // keeps the bits of p, so -4 goes in as 0xFFFFFFFC.
  CPDF_Parser parser;
  if (parser.StartParse((SourceDir() + "/samples/welcome.pdf").c_str()) != 0) return "";
  CPDF_Creator creator(parser.GetDocument());
  if (!creator.SetStandardSecurity(static_cast<DWORD>(p), user, owner, cipher, keyBytes, TRUE)) return "";
  return creator.Create(out.c_str()) ? out : "";
}

platform::PCCERT_CONTEXT SecurityTest::StartSigning(const TestCertificates& certs, const std::string& prefix) {
  SetModuleFactory("BaseAnnot", &CPDE_AnnotModule::Create);
  SetModuleFactory("BaseForm", &CBF_Module::Create);
  SetModuleFactory("Signature", &CSG_Module::Create);
  Start();
  // The container name is the prefix, a dash and the last part of the certificates' folder: "sig"
  // with a folder ending in "run7" gives "sig-run7". CERT_STORE_ADD_NEW makes the call fail, with
  // null, when the store already has the certificate.
  return AddToPersonalStore(certs[0].der, certs[0].pkcs8,
                            prefix + "-" + std::filesystem::path(certs.folder()).filename().string(),
                            platform::CERT_STORE_ADD_NEW);
}

std::string ShowEncryption(const std::string& path, const std::string& password, int* pStatus) {
  const ToolResult r = RunTool({"qpdf", "--show-encryption", "--password=" + password, path});
  if (pStatus) *pStatus = r.status;
  return r.output;
}

int PdfInfoWith(const std::string& path, const std::string& option, const std::string& password) {
  return RunTool({"pdfinfo", option, password, path}).status;
}

CPDF_Parser* OpenParser(const std::string& path, const std::string& password) {
  auto* parser = new CPDF_Parser;
  // The password has to be in place before StartParse, which needs it to open an encrypted file.
  // The caller owns the parser that is returned.
  parser->SetPassword(password.c_str());
  if (parser->StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) {
    delete parser;
    return nullptr;
  }
  return parser;
}

platform::PCCERT_CONTEXT AddToPersonalStore(const std::string& der, const std::string& pkcs8,
                                            const std::string& container, DWORD disposition) {
  platform::HCERTSTORE my = platform::CertOpenSystemStoreA(0, "MY");
  if (!my) return nullptr;
  platform::PCCERT_CONTEXT cert = platform::CertCreateCertificateContext(
      platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
      static_cast<DWORD>(der.size()));
  platform::PCCERT_CONTEXT kept = nullptr;
  bool done = cert && platform::CertAddCertificateContextToStore(my, cert, disposition, &kept);
  // The key goes with the store's copy while the store is open.
  if (done && !pkcs8.empty())
    done = platform::ImportPrivateKeyForCertificate(kept, container.c_str(), reinterpret_cast<const BYTE*>(pkcs8.data()),
                                                    static_cast<DWORD>(pkcs8.size()));
  if (cert) platform::CertFreeCertificateContext(cert);
  platform::CertCloseStore(my, 0);
  // A failed key import gives up the store's copy too, so a non-null result means that the
  // certificate and any key given are both in place.
  if (!done && kept) {
    platform::CertFreeCertificateContext(kept);
    kept = nullptr;
  }
  return kept;
}

}  // namespace fvtest
