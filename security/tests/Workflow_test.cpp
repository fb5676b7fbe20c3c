// The password road through the security module: Encrypt with Password on
// unsecured and guarded documents, the permission-password prompt, which
// documents a separate permission password guards, the save reminder and
// the module's answers to the host.

#include <gtest/gtest.h>

#include <QDialog>

#include "api/IPDE_App.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_SecurityMethod.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "platform/win_window_types.h"
#include "security/protect/CPDE_ProtectorDocPolicy.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPasswordDlg.h"
#include "security/protect/CPDE_ProtectorPasswordEncryptDlg.h"
#include "security/protect/CPDE_ProtectorPasswordPolicy.h"
#include "security/protect/CPDE_ProtectorSaveHintDlg.h"
#include "security/protect/CPDE_ProtectorSecrityToolHandler.h"
#include "security/tests/security_test_env.h"

namespace {

using fvtest::W;

// Fixture that starts the program in SetUp, so a test body begins with the security module
// running. The base SetUp has to come first because it registers the module's factory, which must
// be set before the start.
class Workflow : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    Start();
  }
  // Writes the same value that the reminder's own check box leaves at 1, so a test about something
  // else runs without that window.
  void NoReminder() { Module()->GetApp()->GetRegistryManager()->WriteInt(u"Security", u"NoSaveWarning", 1); }
  // The password is queued before the open because the prompt for it comes up while the document
  // is being opened. A null password queues nothing, and a failed open gives null, which the
  // callers check with ASSERT_NE.
  IPDE_PEDocument* OpenWith(const std::string& path, const char16_t* password) {
    if (password) modal_.QueuePassword(password);
    CPE_Document* pDoc = Open(path);
    return pDoc ? pDoc->GetDocumentImpl() : nullptr;
  }
  CPDE_ProtectorSecrityToolHandler* Tool() { return Module()->GetSecurityTool(); }
};

// Runs the command twice, once per answering block. Each ModalAnswers lives in its own scope so
// that the first stops polling before the second starts; otherwise both would react to the same
// window.
TEST_F(Workflow, AnUnsecuredDocumentGetsTheDialogAtOnceThenTheReminder) {
  IPDE_PEDocument* doc = OpenWith(CopySample("plain.pdf"), nullptr);
  ASSERT_NE(doc, nullptr);
  std::vector<std::string> seen;
  {
    fvtest::ModalAnswers answers([&](QWidget* w, int) {
      if (auto* d = dynamic_cast<CPDE_ProtectorPasswordEncryptDlg*>(w)) {
        seen.push_back("protect");
        // Item 1042 goes with the open password: the second round finds it checked beside
        // "secret". Items 1044 and 1046 take the same text twice. OK is checked for being enabled
        // before the click, because clicking a disabled button does nothing and the dialog would
        // stay open.
        fvtest::ClickItem(d, 1042);
        fvtest::TypeInto(d, 1044, "secret");
        fvtest::TypeInto(d, 1046, "secret");
        EXPECT_TRUE(d->IsDlgItemEnabled(IDOK));
        fvtest::ClickItem(d, IDOK);
      } else if (auto* h = dynamic_cast<CPDE_ProtectorSaveHintDlg*>(w)) {
        seen.push_back("reminder");
        fvtest::ClickItem(h, 1113);
        fvtest::ClickItem(h, IDOK);
      } else {
        // An unexpected window is noted as well as rejected: rejecting keeps the command from
        // blocking, and the extra entry makes the comparison of seen fail.
        seen.push_back("other");
        static_cast<QDialog*>(w)->reject();
      }
    });
    Module()->RunCommand(kProtectorEncryptPassword);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"protect", "reminder"}));
  auto* policy = dynamic_cast<CPDE_ProtectorPasswordPolicy*>(Module()->GetDocPolicy()->Find(doc));
  ASSERT_NE(policy, nullptr);
  EXPECT_EQ(policy->GetOpenPassword(), CFX_WideString(u"secret"));
  // As a 32-bit pattern -4 is 0xFFFFFFFC, every bit set but the lowest two, so setting only an
  // open password takes no rights away.
  EXPECT_EQ(policy->GetPermissions(), -4);
  EXPECT_EQ(policy->GetOwnerAccess(), 1);
  EXPECT_EQ(doc->IsSecured(), 1);
  EXPECT_TRUE(doc->IsModified());
  // "Do not show this message again" was kept: no reminder the next time,
  // and the dialog opens on the settings given.
  EXPECT_EQ(Module()->GetApp()->GetRegistryManager()->GetInt(u"Security", u"NoSaveWarning", 0), 1);
  seen.clear();
  {
    fvtest::ModalAnswers answers([&](QWidget* w, int) {
      if (auto* d = dynamic_cast<CPDE_ProtectorPasswordEncryptDlg*>(w)) {
        seen.push_back("protect");
        EXPECT_EQ(d->IsDlgButtonChecked(1042), 1u);
        EXPECT_EQ(d->GetOpenPassword(), CFX_WideString(u"secret"));
        fvtest::ClickItem(d, IDOK);
      } else {
        seen.push_back("other");
        static_cast<QDialog*>(w)->reject();
      }
    });
    Module()->RunCommand(kProtectorEncryptPassword);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"protect"}));
}

TEST_F(Workflow, AGuardedDocumentAsksForItsPermissionPasswordThreeTimes) {
  NoReminder();
  // -3904 is 0xFFFFF0C0: the bits that PDF standard security reads as rights (3 to 6 and 9 to 12)
  // are all clear, so opening with "user" gives none of them.
  const std::string path = fvtest::WriteSecuredSample(dir_.Child("guarded.pdf"), 1, 16, "user", "owner", -3904);
  IPDE_PEDocument* doc = OpenWith(path, u"user");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(Tool()->CheckPermissionPassword(doc, nullptr, 0), 0);  // no asking: no prompt
  int prompts = 0;
  {
    fvtest::ModalAnswers answers([&](QWidget* w, int) {
      if (auto* p = dynamic_cast<CPDE_ProtectorPasswordDlg*>(w)) {
        // Every prompt gets the wrong text, so the count shows how many tries one command gives:
        // three prompts, then it ends. Each try is also matched by one warning below.
        ++prompts;
        fvtest::TypeInto(p, CPDE_ProtectorPasswordDlg::kEdit, "wrong");
        fvtest::ClickItem(p, IDOK);
      } else {
        static_cast<QDialog*>(w)->reject();
      }
    });
    Module()->RunCommand(kProtectorEncryptPassword);
  }
  EXPECT_EQ(prompts, 3);
  int warnings = 0;
  for (const std::string& m : Messages())
    warnings += m == "Incorrect password! please input the permisson password." ? 1 : 0;
  EXPECT_EQ(warnings, 3);
  // Running out of tries must leave no trace: the policy found for the document isn't a new one
  // and the document isn't marked as modified.
  EXPECT_EQ(Module()->GetDocPolicy()->Find(doc)->IsNew(), 0);
  EXPECT_FALSE(doc->IsModified());

  // The right one grants every right; the dialog follows.
  bool dialogShown = false;
  {
    // The three failures don't carry over: a new command asks again, and one right answer is
    // enough to reach the encryption dialog.
    fvtest::ModalAnswers answers([&](QWidget* w, int) {
      if (auto* p = dynamic_cast<CPDE_ProtectorPasswordDlg*>(w)) {
        fvtest::TypeInto(p, CPDE_ProtectorPasswordDlg::kEdit, "owner");
        fvtest::ClickItem(p, IDOK);
      } else if (auto* d = dynamic_cast<CPDE_ProtectorPasswordEncryptDlg*>(w)) {
        dialogShown = true;
        // Prefilled from the document's RC4 security.
        EXPECT_EQ(d->IsDlgButtonChecked(2804), 1u);
        EXPECT_EQ(d->IsDlgButtonChecked(2783), 1u);
        static_cast<QDialog*>(d)->reject();
      } else {
        static_cast<QDialog*>(w)->reject();
      }
    });
    Module()->RunCommand(kProtectorEncryptPassword);
  }
  EXPECT_TRUE(dialogShown);
  // The encryption dialog was cancelled, yet the rights stay widened from the file's 0xFFFFF0C0 to
  // 0xFFFFFFFC, because the accepted password grants them and not the dialog.
  EXPECT_EQ(doc->GetPermissions(), 0xFFFFFFFCu);
}

TEST_F(Workflow, OpenedWithTheOwnerPasswordNoPromptIsShown) {
  const std::string path = fvtest::WriteSecuredSample(dir_.Child("owned.pdf"), 1, 16, "user", "owner", -3904);
  IPDE_PEDocument* doc = OpenWith(path, u"owner");
  ASSERT_NE(doc, nullptr);
  int modals = 0;
  // The last argument 1 below allows a prompt, so the count has to prove that none came. Rejecting
  // lets a stray prompt end as a failed expectation and not as a hang.
  fvtest::ModalAnswers answers([&](QWidget* w, int) {
    ++modals;
    static_cast<QDialog*>(w)->reject();
  });
  EXPECT_EQ(Tool()->CheckPermissionPassword(doc, nullptr, 1), 1);
  EXPECT_EQ(modals, 0);
}

// Puts the same question to both ciphers. Two equal passwords leave nothing separate to ask for,
// so "same" with "same" gives 0, while "user" with "owner", opened with "user", gives 1.
TEST_F(Workflow, WhichDocumentsASeparatePermissionPasswordGuards) {
  struct Row {
    const char* name;
    int cipher, keyBytes;
    const char *user, *owner;
    const char16_t* opened;
    int expected;
  } rows[] = {{"rc4-empty-owner", 1, 16, "", "", u"", 0},
              {"rc4-equal", 1, 16, "same", "same", u"same", 0},
              {"rc4-distinct", 1, 16, "user", "owner", u"user", 1},
              {"aes256-same", 2, 32, "same", "same", u"same", 0},
              {"aes256-distinct", 2, 32, "user", "owner", u"user", 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = fvtest::WriteSecuredSample(dir_.Child(std::string(row.name) + ".pdf"), row.cipher,
                                                        row.keyBytes, row.user, row.owner);
    IPDE_PEDocument* doc = OpenWith(path, *row.opened ? row.opened : nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Tool()->HasPermissionPassword(doc), row.expected);
    // The module has to agree with the tool on a secured document; an unsecured one, as the next
    // test shows, counts as protected for the module.
    EXPECT_EQ(Module()->IsPermissionProtected(doc), row.expected);
  }
}

// A security method of a test, named as the caller wants.
class TestMethod : public IReader_SecurityMethod {
 public:
  // The method claims just the one document it is built with, by comparing pointers, and doesn't
  // own it.
  TestMethod(const char16_t* name, IPDE_PEDocument* pDoc) : m_Name(name), m_pDoc(pDoc) {}
  CFX_WideString GetName() override { return m_Name; }
  CFX_WideString GetTitle() override { return m_Name; }
  int CanApply(IPDE_PEDocument*) override { return 1; }
  int IsAppliedTo(IPDE_PEDocument* pDoc) override { return pDoc == m_pDoc; }
  int IsEnabled() override { return 1; }
  // Counts the call and reports success without touching the document, so a test can tell whether
  // the module really got as far as removing.
  int Remove(IPDE_PEDocument*) override {
    ++removed;
    return 1;
  }
  int removed = 0;

 private:
  CFX_WideString m_Name;
  IPDE_PEDocument* m_pDoc;
};

TEST_F(Workflow, TheModuleAnswersTheHostAboutMethods) {
  IPDE_PEDocument* doc = OpenWith(CopySample("rows.pdf"), nullptr);
  ASSERT_NE(doc, nullptr);
  // Password first, then certificate; a second method of a taken name is
  // refused.
  ASSERT_EQ(Module()->GetMethods().size(), 2u);
  EXPECT_EQ(Module()->GetMethods()[0]->GetName(), CFX_WideString(u"Password Encryption"));
  EXPECT_EQ(Module()->GetMethods()[1]->GetName(), CFX_WideString(u"Certificate Encryption"));
  // The twin can live on the stack because its registration is refused, as the unchanged size of 2
  // shows. The RMS method further down is accepted, so it is made with new and outlives this
  // function's locals.
  TestMethod twin(u"Password Encryption", doc);
  EXPECT_EQ(Module()->GetApp()->CallSecurityHandler(reinterpret_cast<PDE_Value>(&twin)), 0);
  EXPECT_EQ(Module()->GetMethods().size(), 2u);
  // No method claims an unsecured document.
  EXPECT_EQ(Module()->IsPermissionProtected(doc), 1);
  EXPECT_EQ(Module()->CanChangeSecurity(doc), 0);
  EXPECT_EQ(Module()->ChangeSecurity(doc), 0);
  const size_t before = Messages().size();
  EXPECT_EQ(Module()->RemoveSecurity(doc), 0);
  EXPECT_EQ(Messages().size(), before);
  EXPECT_EQ(Module()->FindMethodByTitle(u"Password Encryption"), Module()->GetMethods()[0]);

  // Removal asks first and answers 0 also when the security went.
  NoReminder();
  auto* policy = new CPDE_ProtectorPasswordPolicy(Module()->GetApp());
  Module()->GetDocPolicy()->Set(doc, policy);
  EXPECT_EQ(doc->IsSecured(), 1);
  modal_.QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(Module()->RemoveSecurity(doc), 0);
  EXPECT_EQ(Messages().back(), "Are you sure to remove security of this document?");
  EXPECT_EQ(doc->IsSecured(), 0);
  EXPECT_EQ(Module()->GetDocPolicy()->Find(doc), nullptr);

  // A method named "RMS Encryption" is asked about first.
  TestMethod* rms = new TestMethod(u"RMS Encryption", doc);
  // Registered and applied to doc, this method now claims the document, so ChangeSecurity, which
  // answered 0 earlier, gets as far as its question. Cancel gives 0 and leaves the removed count
  // at 0; OK calls Remove once and gives 1.
  ASSERT_EQ(Module()->RegisterMethod(rms), 1);
  modal_.QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(Module()->ChangeSecurity(doc), 0);
  EXPECT_EQ(Messages().back(), "Are you sure to change the security on this document?");
  EXPECT_EQ(rms->removed, 0);
  modal_.QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(Module()->ChangeSecurity(doc), 1);
  EXPECT_EQ(rms->removed, 1);
  EXPECT_EQ(doc->GetPermissions(), 0xFFFFFFFCu);
}

}  // namespace
