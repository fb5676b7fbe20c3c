// Protecting a document as a user does: the Protection page's buttons, the
// dialog, File > Save, and what outside readers make of the file; removing
// security; keeping the settings as a policy.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/IPDE_App.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "platform/win_window_types.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/protect/CPDE_ProtectorPasswordEncryptDlg.h"
#include "security/tests/security_test_env.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using fvtest::W;

// One run of the password dialog and what qpdf should say of the saved file. An empty open or
// permission text means that this password is not set; printing is then ignored when the
// permission password is the empty one.
struct Choice {
  const char* name;
  UINT algorithm;  // 2804, 2805, 2806
  const char* open;
  const char* permission;
  int printing;    // index in list 1064
  bool noMetadata;
  bool saveAsPolicy;
  const char* revision;
  const char* p;
};

class EndToEnd : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    Start();
    Module()->GetApp()->GetRegistryManager()->WriteInt(u"Security", u"NoSaveWarning", 1);
  }
  // Encrypt with Password, filled as the row says.
  void Protect(const Choice& c) {
    // Called for each modal window while the command runs. Anything other than the password dialog
    // is rejected, so an unexpected window cannot hold up the test.
    fvtest::ModalAnswers answers([&](QWidget* w, int) {
      auto* d = dynamic_cast<CPDE_ProtectorPasswordEncryptDlg*>(w);
      if (!d) {
        static_cast<QDialog*>(w)->reject();
        return;
      }
      fvtest::ClickItem(d, c.algorithm);
      // The box is ticked before its password is typed, and the same text goes into the
      // confirmation field.
      if (*c.open) {
        fvtest::ClickItem(d, 1042);
        fvtest::TypeInto(d, 1044, c.open);
        fvtest::TypeInto(d, 1046, c.open);
      }
      if (*c.permission) {
        fvtest::ClickItem(d, 2783);
        fvtest::TypeInto(d, 1048, c.permission);
        fvtest::TypeInto(d, 1050, c.permission);
        qobject_cast<QComboBox*>(d->GetDlgItem(1064))->setCurrentIndex(c.printing);
      }
      if (c.noMetadata) fvtest::ClickItem(d, 1033);
      if (c.saveAsPolicy) fvtest::ClickItem(d, 1034);
      fvtest::ClickItem(d, IDOK);
    });
    Module()->RunCommand(kProtectorEncryptPassword);
  }
  // qpdf answers 0 here when the file cannot be opened without a password. A file with just a
  // permission password opens freely, so the second test looks at the encryption report instead.
  bool Encrypted(const std::string& path) {
    return fvtest::RunTool({"qpdf", "--requires-password", path}).status == 0 ||
           fvtest::ShowEncryption(path, "").find("File is not encrypted") == std::string::npos;
  }
};

TEST_F(EndToEnd, EachAlgorithmThroughTheDialogOpensWithItsPasswords) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  const std::string library = dir_.Child("library");
  std::filesystem::create_directories(library);
  Module()->GetApp()->GetRegistryManager()->WriteString(u"Security", u"PolicyFilePath", W(library).c_str());
  // Starting from -3904, which grants nothing, printing choice 1 adds the print bit 4 and gives
  // -3900; choice 2 adds 4 and the high-quality bit 2048 and gives -1852. Without a permission
  // password everything is allowed, which is -4.
  const Choice rows[] = {
      {"rc4", 2804, "open", "perm", 1, false, false, "R = 3", "P = -3900"},
      {"aes128", 2805, "", "perm", 2, true, true, "R = 4", "P = -1852"},
      {"aes256", 2806, "open", "", 0, false, false, "R = 6", "P = -4"},
  };
  for (const Choice& c : rows) {
    SCOPED_TRACE(c.name);
    const std::string path = CopySample(std::string(c.name) + ".pdf");
    CPE_Document* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    // The name is queued first because the question for it comes up while Protect is still
    // running.
    if (c.saveAsPolicy) modal_.QueueText(u"Office AES");
    Protect(c);
    ASSERT_TRUE(pDoc->GetDocumentImpl()->IsModified());
    ASSERT_TRUE(Save());
    // The last row sets no permission password, so its open password has to work as the owner's as
    // well.
    const std::string owner = *c.permission ? c.permission : c.open;
    int status = -1;
    const std::string shown = fvtest::ShowEncryption(path, owner, &status);
    EXPECT_EQ(status, 0) << shown;
    EXPECT_NE(shown.find(c.revision), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.p), std::string::npos) << shown;
    EXPECT_EQ(fvtest::PdfInfoWith(path, "-opw", owner), 0);
    // For the row without an open password this passes an empty one, which must open the file. The
    // wrong-password check below makes sense only where an open password is set.
    EXPECT_EQ(fvtest::PdfInfoWith(path, "-upw", c.open), 0);
    if (*c.open) { EXPECT_NE(fvtest::PdfInfoWith(path, "-upw", "nothing"), 0); }
  }
  // "Save the settings as a new policy" kept the AES-128 settings under the
  // name typed.
  std::ifstream in(library + "/MarlowenPDE_Policies.xml");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("<PolicyName>Office AES</PolicyName>"), std::string::npos) << text.str();
  // The policy may keep the settings but not the permission password that was typed with them.
  EXPECT_EQ(text.str().find("perm"), std::string::npos);
}

TEST_F(EndToEnd, RemoveSecurityAndTheSavesThatFollow) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string path = fvtest::WriteSecuredSample(dir_.Child("locked.pdf"), 2, 16, "open", "perm", -3904);
  // The permission password is given rather than the open one, since the file grants no
  // permissions to someone who opens it with the latter.
  modal_.QueuePassword(u"perm");
  CPE_Document* pDoc = Open(path);
  ASSERT_NE(pDoc, nullptr);
  IPDE_PEDocument* doc = pDoc->GetDocumentImpl();
  EXPECT_EQ(doc->IsSecured(), 1);
  // Cancelling the question keeps the security.
  modal_.QueueMessageBoxAnswer(IDCANCEL);
  Module()->RunCommand(kProtectorRemoveSecurity);
  EXPECT_EQ(doc->IsSecured(), 1);
  modal_.QueueMessageBoxAnswer(IDOK);
  Module()->RunCommand(kProtectorRemoveSecurity);
  EXPECT_EQ(Messages().back(), "Are you sure to remove security of this document?");
  // The document in memory is no longer secured, but the file on disk changes with the Save below.
  EXPECT_EQ(doc->IsSecured(), 0);
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(Save());
  EXPECT_FALSE(Encrypted(path));
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", path}).status, 0);

  // Protected again; a cancelled save, then Save: encrypted.
  Protect({"again", 2805, "two", "", 0, false, false, "", ""});
  CPE_Document::SaveTestHooks hooks;
  // A step that returns false cancels the save, and the clock moves on by 100 at each reading, so
  // progress does not depend on real time.
  hooks.step = [](int) { return false; };
  hooks.clock = [t = uint64_t(0)]() mutable { return t += 100; };
  CPE_Document::SetSaveTestHooks(hooks);
  Save();
  // The hooks are static and must be cleared before the real save. That save must still encrypt:
  // the cancelled one may not use up the pending protection.
  CPE_Document::SetSaveTestHooks({});
  ASSERT_TRUE(Save());
  EXPECT_TRUE(Encrypted(path));
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", "--password=two", path}).status, 0);
}

}  // namespace
