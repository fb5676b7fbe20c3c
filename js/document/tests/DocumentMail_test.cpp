// The Document members that mail, save, close and calculate, run in
// documents opened in the editor: what reaches the desktop's mail
// composer, the user's word before mail, a script's save path and closing
// without saving, and what each answers the script.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/url_services.h"
#include "app/shell/CPE_Document.h"
#include "js/document/tests/doc_scripts_support.h"
#include "platform/ui/win_ui_types.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

class DocumentMail : public jsdoctest::DocScriptsTest {
 protected:
  void SetUp() override {
    jsdoctest::DocScriptsTest::SetUp();
    saved_ = GetProgramLauncher();
    GetProgramLauncher() = [this](const std::vector<std::string>& argv) {
      launched_.push_back(argv);
      return TRUE;
    };
  }
  void TearDown() override {
    GetProgramLauncher() = saved_;
    jsdoctest::DocScriptsTest::TearDown();
  }
  // The value after `option` in the last composer command, "" without one.
  std::string Option(const std::string& option) const {
    if (launched_.empty()) return "";
    const std::vector<std::string>& argv = launched_.back();
    auto it = std::find(argv.begin(), argv.end(), option);
    return it != argv.end() && it + 1 != argv.end() ? *(it + 1) : "";
  }

  ProgramLauncher saved_;
  std::vector<std::vector<std::string>> launched_;
};

std::string OnePage() {
  return jsdoctest::AnnotPdf({{}});
}

}  // namespace

TEST_F(DocumentMail, MailDocArgumentFormsAfterTheUsersWord) {
  IPDE_PEDocument* pDoc = Open(OnePage(), "mailed.pdf");
  ASSERT_NE(pDoc, nullptr);
  // Refused: nothing reaches the composer, and the script goes on.
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Eval(pDoc, "mailDoc({cTo:'no@example.org'})"), "undefined");
  EXPECT_TRUE(launched_.empty());

  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Eval(pDoc, "mailDoc({cTo:'a@example.org', bUI:false, cSubject:7, cMsg:'Hello'})"),
            "undefined");
  ASSERT_EQ(launched_.size(), 1u);
  EXPECT_EQ(Option("--to"), "a@example.org");
  EXPECT_EQ(Option("--subject"), "");
  EXPECT_EQ(Option("--body"), "Hello");
  EXPECT_NE(Option("--attach").find("mailed.pdf"), std::string::npos);

  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Eval(pDoc, "mailDoc(true, 'b@example.org', 'c@example.org', '', 'Report')"),
            "undefined");
  ASSERT_EQ(launched_.size(), 2u);
  EXPECT_EQ(Option("--to"), "b@example.org");
  EXPECT_EQ(Option("--cc"), "c@example.org");
  EXPECT_EQ(Option("--subject"), "Report");
  // Seven arguments: all defaults.
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Eval(pDoc, "mailDoc(false, 'x@example.org', '', '', 's', 'm', 7)"), "undefined");
  ASSERT_EQ(launched_.size(), 3u);
  EXPECT_EQ(Option("--to"), "");
}

TEST_F(DocumentMail, MailDocOfAChangedDocumentCarriesWhatItShows) {
  IPDE_PEDocument* pDoc = Open(OnePage(), "changed.pdf");
  ASSERT_NE(pDoc, nullptr);
  CFX_WideString own;
  pDoc->GetFilePath(own, 1, 1);
  const std::string file = own.UTF8Encode().c_str();
  pDoc->SetModified();
  // A private copy under the document's name goes, without a question to
  // save; the file itself stays as it was.
  modal_.QueueMessageBoxAnswer(IDYES);  // the script's mail
  EXPECT_EQ(Eval(pDoc, "mailDoc(false, 'a@example.org')"), "undefined");
  ASSERT_EQ(launched_.size(), 1u);
  const std::string copy = Option("--attach");
  EXPECT_NE(copy, file);
  EXPECT_EQ(copy.substr(copy.rfind('/') + 1), "changed.pdf");
  struct stat info {};
  ASSERT_EQ(::stat(copy.c_str(), &info), 0);  // still there for the composer
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  if (fvtest::NeedTool("qpdf")) {
    EXPECT_EQ(fvtest::QpdfCheck(copy).status, 0);
  }
  EXPECT_TRUE(pDoc->IsModified());
  // Without unsaved changes the file itself goes.
  pDoc->ClearModified();
  modal_.QueueMessageBoxAnswer(IDYES);  // the script's mail
  EXPECT_EQ(Eval(pDoc, "mailDoc(false, 'a@example.org')"), "undefined");
  ASSERT_EQ(launched_.size(), 2u);
  EXPECT_EQ(Option("--attach"), file);
}

TEST_F(DocumentMail, MailFormHandsOverAPrivateDataFileAndSaysWhatHappened) {
  IPDE_PEDocument* pDoc = Open(OnePage(), "form.pdf");
  ASSERT_NE(pDoc, nullptr);
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Eval(pDoc, "mailForm(true, 'f@example.org')"), "undefined");
  ASSERT_EQ(launched_.size(), 1u);
  const std::string attachment = Option("--attach");
  EXPECT_NE(attachment.find("form.FDF"), std::string::npos);
  // The composer reads it after the hand-over: it is still there, private.
  struct stat info {};
  ASSERT_EQ(::stat(attachment.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::ifstream in(attachment);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(data.rfind("%FDF-", 0), 0u);
  // The data names the document by its own path.
  CFX_WideString own;
  pDoc->GetFilePath(own, 1, 1);
  EXPECT_NE(data.find("/F (" + std::string(own.UTF8Encode().c_str()) + ")"), std::string::npos) << data;

  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Eval(pDoc, "mailForm(true, 'f@example.org')"), "ERR Document.mailForm");
  EXPECT_EQ(launched_.size(), 1u);
  pDoc->SetPermissions(0xFFFFFFFF & ~0x200u);
  EXPECT_EQ(Eval(pDoc, "mailForm(true, 'f@example.org')"), "ERR Document.mailForm");
}

TEST_F(DocumentMail, SaveAsAsksForTheScriptsPathAndReportsAFailedSave) {
  IPDE_PEDocument* pDoc = Open(OnePage());
  ASSERT_NE(pDoc, nullptr);
  const std::string copy = dir_.Child("copy.pdf");
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Eval(pDoc, "saveAs('" + copy + "')"), "undefined");
  EXPECT_NE(::access(copy.c_str(), F_OK), 0);
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Eval(pDoc, "saveAs('  " + copy + " ')"), "undefined");
  ASSERT_EQ(::access(copy.c_str(), F_OK), 0);
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  EXPECT_EQ(fvtest::QpdfCheck(copy).status, 0);
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Eval(pDoc, "saveAs('" + dir_.Child("missing/dir/copy.pdf") + "')"),
            "ERR Document.saveAs");
  EXPECT_EQ(Eval(pDoc, "saveAs()"), "ERR Document.saveAs");
  // The two text options after the path are read as texts; the user is
  // asked once for the path alone.
  const size_t asked = modal_.MessageBoxCalls().size();
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Eval(pDoc, "(function() { var read = 0; var t = {toString: function() { ++read; return 'x'; }}; "
                       "saveAs('" + dir_.Child("other.pdf") + "', t, t, t, t); return read; })()"),
            "2");
  EXPECT_EQ(modal_.MessageBoxCalls().size(), asked + 1);
}

// The question names the file the member writes or reads: a script's path
// as the file system reads it, not as the script spelt it.
TEST_F(DocumentMail, FilePathsAreAskedForAsTheFileSystemReadsThem) {
  IPDE_PEDocument* pDoc = Open(OnePage());
  ASSERT_NE(pDoc, nullptr);
  char* real = ::realpath(dir_.path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string folder = real;
  std::free(real);
  const struct {
    std::string script;
    std::string shown;
  } cases[] = {
      {"saveAs('/" + dir_.path() + "/./sub/../copy.pdf')", folder + "/copy.pdf"},
      {"exportAsFDF(true, true, null, false, '//etc//passwd')", "/etc/passwd"},
      {"importAnFDF('/etc/../etc/./passwd')", "/etc/passwd"},
  };
  for (const auto& c : cases) {
    const size_t asked = modal_.MessageBoxCalls().size();
    modal_.QueueMessageBoxAnswer(IDNO);
    Eval(pDoc, c.script);
    ASSERT_EQ(modal_.MessageBoxCalls().size(), asked + 1) << c.script;
    const std::string text = modal_.MessageBoxCalls().back().text.UTF8Encode().c_str();
    EXPECT_NE(text.find(":\n\n" + c.shown + "\n\n"), std::string::npos) << text;
  }
  EXPECT_NE(::access(dir_.Child("copy.pdf").c_str(), F_OK), 0);
}

TEST_F(DocumentMail, CloseWithoutSavingAsksWhenThereAreChanges) {
  IPDE_PEDocument* pDoc = Open(OnePage());
  ASSERT_NE(pDoc, nullptr);
  CPE_AppImpl* pHost = app_->GetHost();
  pDoc->SetModified();
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Eval(pDoc, "closeDoc(true)"), "undefined");
  fvtest::RunEvents(200);
  ASSERT_TRUE(pHost->IsDocumentOpen(pDoc));
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Run(pDoc, "closeDoc(true)"), "");
  EXPECT_TRUE(fvtest::WaitFor([&] { return !pHost->IsDocumentOpen(pDoc); }));
}

TEST_F(DocumentMail, CalculateAndFieldNamesNeedTheirRights) {
  IPDE_PEDocument* pDoc = Open(OnePage());
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(Eval(pDoc, "calculateNow()"), "undefined");
  EXPECT_EQ(Eval(pDoc, "getNthFieldName(-1)"), "ERR Document.getNthFieldName");
  EXPECT_EQ(
      Eval(pDoc,
           "exportAsText() + ' ' + exportAsXFDF() + ' ' + importAnXFDF() + ' ' + importTextData()"),
      "undefined undefined undefined undefined");
  pDoc->SetPermissions(0xFFFFFFFF & ~(0x08u | 0x20u | 0x100u | 0x200u));
  EXPECT_EQ(Eval(pDoc, "calculateNow()"), "ERR Document.calculateNow");
  EXPECT_EQ(Eval(pDoc, "importTextData()"), "ERR Document.importTextData");
  EXPECT_EQ(Eval(pDoc, "exportAsXFDF()"), "ERR Document.exportAsXFDF");
}
