// Submitting form data: to a web address on a loopback server of the test
// (the body the "Flags" choose, an FDF answer imported, its "Before"
// script only with the user's word), to a file through the host, by mail
// through the desktop's mail composer; one question per send, nothing sent
// when it is refused, the temporary files gone afterwards.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/url_services.h"
#include "app/shell/CPE_App.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_String.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Module.h"
#include "forms/form_data_files.h"
#include "forms/tests/forms_test_support.h"
#include "forms/tests/scripted_runtime_support.h"
#include "platform/ui/win_ui_types.h"
#include "testing/CannedHttpServer.h"
#include "testing/ScopedEnv.h"

using fvtest::U8;
using fvtest::W;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// "name" with "Ann & Bob", "qty" required with "3", "note" with "x y".
std::string OrderPdf(const std::string& qty = "3") {
  const std::string da = " /DA (/Helv 10 Tf 0 g) ";
  return fvtest::FormPdf({
      "<< /FT /Tx /T (name) /V (Ann & Bob) /Rect [50 700 250 720]" + da + ">>",
      "<< /FT /Tx /Ff 2 /T (qty) /V (" + qty + ") /Rect [50 670 250 690]" + da + ">>",
      "<< /FT /Tx /T (note) /V (x y) /Rect [50 640 250 660]" + da + ">>",
  });
}

std::string Fdf(const std::string& extra, const std::string& fields) {
  return "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [" + fields + "] " + extra +
         " >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

const char kSubmitQuestion[] =
    "This document is trying to send form data to:\n\n%s\n\nIf you trust the address, click \"Yes\", otherwise "
    "click \"No\".";
const char kDocumentQuestion[] =
    "This document is trying to send the whole document, not only its form data, as a PDF file to:\n\n%s\n\n"
    "If you trust the address, click \"Yes\", otherwise click \"No\".";
const char kSuccess[] = "Your form submission was successful ! ";
const char kFailure[] = "Your form submission was fail ! ";

std::string Replace(std::string text, const std::string& with) {
  text.replace(text.find("%s"), 2, with);
  return text;
}

// A loopback address as the questions show it: the server on a line of its
// own, then the path (none for "/").
std::string Shown(const std::string& url) {
  const size_t path = url.find('/', url.find("://") + 3);
  const std::string rest = url.substr(path);
  return url.substr(0, path) + (rest == "/" ? "" : "\n" + rest);
}

class FormSubmission : public fvtest::FormsTest {
 protected:
  void SetUp() override {
    fvtest::FormsTest::SetUp();
    fs::create_directories(dir_.Child("tmp"));
    m_pTmp = std::make_unique<fvtest::ScopedEnv>("TMPDIR", dir_.Child("tmp"));
    m_SavedLauncher = GetProgramLauncher();
    GetProgramLauncher() = [this](const std::vector<std::string>& argv) {
      m_Started.push_back(argv);
      // What the composer is handed is still there when it starts.
      for (size_t i = 0; i + 1 < argv.size(); ++i) {
        if (argv[i] == "--attach")
          m_Attached = ReadAll(argv[i + 1]);
      }
      return TRUE;
    };
  }
  void TearDown() override {
    fvtest::FormsTest::TearDown();
    GetProgramLauncher() = m_SavedLauncher;
    m_pTmp.reset();
  }
  IPDE_PEDocument* OpenOrder(const std::string& name = "Order.pdf", bool bScripts = false,
                             const std::string& qty = "3") {
    if (bScripts) {
      if (!app_)
        Start();
      app_->GetHost()->SetServiceFactory(&m_Factory);
    }
    return Open(name, OrderPdf(qty));
  }
  // Runs a SubmitForm action to the address with the flags (and the field
  // names when given).
  int Submit(IPDE_PEDocument* pDoc, const std::string& address, int flags,
             const std::vector<std::string>* pFields = nullptr) {
    CPDF_Dictionary dict;
    dict.SetAtName("S", "SubmitForm");
    auto* pSpec = new CPDF_Dictionary;
    pSpec->SetAtName("FS", "URL");
    pSpec->SetAt("F", new CPDF_String(W(address)));
    dict.SetAt("F", pSpec);
    dict.SetAtInteger("Flags", flags);
    if (pFields) {
      auto* pArray = new CPDF_Array;
      for (const std::string& name : *pFields)
        pArray->Add(new CPDF_String(W(name)));
      dict.SetAt("Fields", pArray);
    }
    return Module()->DoActionSubmitForm(CPDF_Action(&dict), pDoc, nullptr);
  }
  // The files left in the temporary folder (in every folder under it).
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.Child("tmp")))
      files.push_back(entry.path().string());
    return files;
  }
  static std::string Value(IPDE_PEDocument* pDoc, const char* name) {
    return U8(Form(pDoc)->GetInterForm()->GetFieldByFullName(W(name))->GetValue());
  }

  std::unique_ptr<fvtest::ScopedEnv> m_pTmp;
  ProgramLauncher m_SavedLauncher;
  std::vector<std::vector<std::string>> m_Started;
  std::string m_Attached;
  fvtest::ScriptedFactory m_Factory;
};

}  // namespace

TEST_F(FormSubmission, FlagsChooseTheDataSentAfterOneQuestion) {
  IPDE_PEDocument* pDoc = OpenOrder();
  ASSERT_NE(pDoc, nullptr);
  fvtest::CannedHttpServer server(fvtest::CannedHttpServer::Ok("thanks", "text/plain"));
  const std::string url = server.Url("/order");
  struct Case {
    int flags;
    const char* start;  // how the body begins
    const char* holds;  // what it holds
    const char* type;   // its Content-Type
  };
  const char* const kFormType = "application/x-www-form-urlencoded";
  const Case cases[] = {
      {0, "%FDF-", "/T (name)", kFormType},
      {0x4, "name=Ann+%26+Bob&qty=3&note=x+y", "", kFormType},
      {0x20, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xfdf ", "<value>Ann &amp; Bob</value>", kFormType},
      {0x24, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xfdf ", "<value>Ann &amp; Bob</value>", kFormType},
      // The whole document: asked for and labelled as what it is.
      {0x124, "%PDF-", "%%EOF", "application/pdf"},
  };
  int requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const size_t shown = Messages().size();
    modal_.QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(Submit(pDoc, url, c.flags), 1);
    EXPECT_EQ(server.RequestCount(), ++requests);
    const std::string body = server.LastBody();
    EXPECT_EQ(body.rfind(c.start, 0), 0u) << body.substr(0, 200);
    EXPECT_NE(body.find(c.holds), std::string::npos);
    if (c.flags == 0x4) {
      EXPECT_EQ(body, c.start);
    }
    EXPECT_NE(server.LastHead().find("POST /order HTTP/1.1\r\n"), std::string::npos);
    EXPECT_NE(server.LastHead().find(std::string("\r\nContent-Type: ") + c.type + "\r\n"), std::string::npos)
        << server.LastHead();
    // The question naming the address, then the success: nothing else.
    ASSERT_EQ(Messages().size(), shown + 2);
    EXPECT_EQ(Messages()[shown], Replace(c.flags & 0x100 ? kDocumentQuestion : kSubmitQuestion, Shown(url)));
    EXPECT_EQ(Messages()[shown + 1], kSuccess);
    EXPECT_EQ(modal_.MessageBoxCalls().back().type, 0x40u);
    EXPECT_TRUE(TempFiles().empty());
  }
  // The copy sent leaves the document where it was.
  CFX_WideString own;
  pDoc->GetFilePath(own, 0, 1);
  EXPECT_EQ(U8(own), dir_.Child("Order.pdf"));
  EXPECT_FALSE(pDoc->IsModified());
}

TEST_F(FormSubmission, FieldListsAndTheRequiredFieldCheck) {
  IPDE_PEDocument* pDoc = OpenOrder();
  ASSERT_NE(pDoc, nullptr);
  fvtest::CannedHttpServer server(fvtest::CannedHttpServer::Ok("thanks", "text/plain"));
  struct Case {
    std::vector<std::string> fields;
    int flags;
    const char* body;
  };
  const std::vector<Case> cases = {
      {{"name"}, 0x4, "name=Ann+%26+Bob"},
      {{"name"}, 0x5, "qty=3&note=x+y"},                       // left out
      {{"nobody"}, 0x4, "name=Ann+%26+Bob&qty=3&note=x+y"},    // no field named: every field
  };
  for (const Case& c : cases) {
    modal_.QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(Submit(pDoc, server.Url("/"), c.flags, &c.fields), 1);
    EXPECT_EQ(server.LastBody(), c.body);
  }
  // An empty required field stops the send before anything is asked.
  Form(pDoc)->GetInterForm()->GetFieldByFullName(u"qty")->SetValue(CFX_WideString(), TRUE);
  const size_t shown = Messages().size();
  const int requests = server.RequestCount();
  EXPECT_EQ(Submit(pDoc, server.Url("/"), 0x4), 0);
  ASSERT_EQ(Messages().size(), shown + 1);
  EXPECT_EQ(Messages().back(), "There is no value in form field \"qty\". Please fill in it.");
  EXPECT_EQ(modal_.MessageBoxCalls().back().type, 0x30u);
  // A list without the required field sends.
  const std::vector<std::string> nameOnly = {"name"};
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Submit(pDoc, server.Url("/"), 0x4, &nameOnly), 1);
  EXPECT_EQ(server.RequestCount(), requests + 1);
  // No address: nothing at all.
  EXPECT_EQ(Submit(pDoc, "", 0x4), 0);
  EXPECT_EQ(server.RequestCount(), requests + 1);
}

TEST_F(FormSubmission, RefusedOrFailedSendsLeaveNothingBehind) {
  IPDE_PEDocument* pDoc = OpenOrder();
  ASSERT_NE(pDoc, nullptr);
  fvtest::CannedHttpServer server(fvtest::CannedHttpServer::Ok("thanks", "text/plain"));
  for (int flags : {0, 0x4, 0x20, 0x124}) {
    SCOPED_TRACE(flags);
    modal_.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(Submit(pDoc, server.Url("/"), flags), 0);
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_EQ(Messages().back(), kFailure);
    EXPECT_EQ(modal_.MessageBoxCalls().back().type, 0x30u);
    EXPECT_TRUE(TempFiles().empty());
  }
  // A server that answers with an error: the failure, nothing left.
  fvtest::CannedHttpServer broken("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Submit(pDoc, broken.Url("/"), 0x20), 0);
  EXPECT_EQ(broken.RequestCount(), 1);
  EXPECT_EQ(Messages().back(), kFailure);
  EXPECT_TRUE(TempFiles().empty());
  // "Allow for this document": the next sends ask no more.
  const size_t shown = Messages().size();
  modal_.QueueMessageBoxAnswer(IDYES, TRUE);
  EXPECT_EQ(Submit(pDoc, server.Url("/"), 0x4), 1);
  EXPECT_EQ(Submit(pDoc, server.Url("/"), 0x4), 1);
  EXPECT_EQ(server.RequestCount(), 2);
  EXPECT_EQ(Messages(), [&] {
    std::vector<std::string> expected = Messages();
    expected.resize(shown);
    expected.push_back(Replace(kSubmitQuestion, Shown(server.Url("/"))));
    expected.push_back(kSuccess);
    expected.push_back(kSuccess);
    return expected;
  }());
}

TEST_F(FormSubmission, AnFdfAnswerFillsTheFormItsScriptOnlyWhenAllowed) {
  IPDE_PEDocument* pDoc = OpenOrder("Order.pdf", true);
  ASSERT_NE(pDoc, nullptr);
  auto* pRuntime = static_cast<fvtest::ScriptedRuntime*>(pDoc->GetJSContext());
  ASSERT_NE(pRuntime, nullptr);
  const std::string answer = Fdf("/JavaScript << /Before (event;log before) >>",
                                 "<< /T (name) /V (From server) >> << /T (note) /V (noted) >>");
  fvtest::CannedHttpServer server(fvtest::CannedHttpServer::Ok(answer, "application/vnd.fdf"));
  const std::string url = server.Url("/answer");
  const std::string scriptQuestion =
      "This document is trying to run a script that came from:\n\n" + Shown(url) +
      "\n\nIf you trust it, click \"Yes\", otherwise click \"No\".";

  // Refused: no script runs; the values come in all the same.
  modal_.QueueMessageBoxAnswer(IDYES);
  modal_.QueueMessageBoxAnswer(IDNO);
  const int runs = pRuntime->runs;
  EXPECT_EQ(Submit(pDoc, url, 0x4), 1);
  EXPECT_EQ(pRuntime->runs, runs);
  EXPECT_TRUE(pRuntime->log.empty());
  EXPECT_EQ(Value(pDoc, "name"), "From server");
  EXPECT_EQ(Value(pDoc, "note"), "noted");
  ASSERT_GE(Messages().size(), 3u);
  EXPECT_EQ(Messages()[Messages().size() - 2], scriptQuestion);
  EXPECT_EQ(Messages().back(), kSuccess);

  // Allowed: the script runs as an outside execution before the values.
  Form(pDoc)->GetInterForm()->GetFieldByFullName(u"name")->SetValue(u"Ann", TRUE);
  modal_.QueueMessageBoxAnswer(IDYES);
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Submit(pDoc, url, 0x4), 1);
  EXPECT_EQ(pRuntime->log, std::vector<std::string>({"X:0:0::", "before"}));
  EXPECT_EQ(Value(pDoc, "name"), "From server");
  EXPECT_EQ(Messages()[Messages().size() - 2], scriptQuestion);
  EXPECT_TRUE(TempFiles().empty());

  // An answer that is no FDF changes nothing.
  fvtest::CannedHttpServer odd(fvtest::CannedHttpServer::Ok("no FDF at all", "application/vnd.fdf"));
  Form(pDoc)->GetInterForm()->GetFieldByFullName(u"name")->SetValue(u"Ann", TRUE);
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Submit(pDoc, odd.Url("/"), 0x4), 1);
  EXPECT_EQ(Value(pDoc, "name"), "Ann");
}

TEST_F(FormSubmission, MailGoesToTheComposerWithTheQuerysSubject) {
  IPDE_PEDocument* pDoc = OpenOrder();
  ASSERT_NE(pDoc, nullptr);
  const std::string address = "MAILTO:orders@example.com?subject=Order%20form&ui=FALSE";
  const std::string body =
      "The attached file contains data which was filled into a form. It's not the form itself. \n"
      "The recipient of this data file should save it locally with a unique name. ";
  // The mail's parts.
  const FormMail mail = PrepareFormMail(pDoc, W(address));
  EXPECT_EQ(U8(mail.recipient), "orders@example.com");
  EXPECT_EQ(U8(mail.subject), "Order form");
  EXPECT_EQ(U8(mail.body), body);
  EXPECT_EQ(mail.bShowDialog, 0);
  const FormMail plain = PrepareFormMail(pDoc, u"mailto:a@b.c");
  EXPECT_EQ(U8(plain.recipient), "a@b.c");
  EXPECT_EQ(U8(plain.subject), "Data from Order.pdf");
  EXPECT_EQ(plain.bShowDialog, 1);
  // The settings' texts.
  IReader_RegistryManager* pStore = pDoc->GetApp()->GetRegistryManager();
  ASSERT_NE(pStore, nullptr);
  pStore->WriteString(u"GlobalData\\Widget", u"DefaultTitle", u"Our order");
  EXPECT_EQ(U8(PrepareFormMail(pDoc, u"a@b.c").subject), "Our order");
  EXPECT_EQ(U8(PrepareFormMail(pDoc, u"a@b.c?body=Hi%20there&subject=S+T&x=y").body), "Hi there");
  EXPECT_EQ(U8(PrepareFormMail(pDoc, u"a@b.c?body=Hi%20there&subject=S+T&x=y").subject), "S+T");

  // One question naming the recipient, then the composer with the XFDF.
  modal_.QueueMessageBoxAnswer(IDYES);
  const size_t shown = Messages().size();
  EXPECT_EQ(Submit(pDoc, address, 0x20), 1);
  ASSERT_EQ(m_Started.size(), 1u);
  const std::vector<std::string>& argv = m_Started[0];
  ASSERT_GE(argv.size(), 2u);
  EXPECT_EQ(argv[0], "xdg-email");
  auto option = [&](const std::string& name) {
    for (size_t i = 0; i + 1 < argv.size(); ++i)
      if (argv[i] == name)
        return argv[i + 1];
    return std::string("<none>");
  };
  EXPECT_EQ(option("--to"), "orders@example.com");
  EXPECT_EQ(option("--subject"), "Order form");
  EXPECT_EQ(option("--body"), body);
  const std::string attachment = option("--attach");
  EXPECT_EQ(fs::path(attachment).filename(), "Order.xfdf");
  EXPECT_EQ(fs::path(attachment).parent_path().parent_path(), fs::path(dir_.Child("tmp")));
  EXPECT_EQ(m_Attached.rfind("<?xml", 0), 0u);
  EXPECT_NE(m_Attached.find("<value>Ann &amp; Bob</value>"), std::string::npos);
  ASSERT_EQ(Messages().size(), shown + 2);
  EXPECT_EQ(Messages()[shown],
            "This document is trying to send an email to:\n\norders@example.com\n\nIf you trust the email, click "
            "\"Yes\", otherwise click \"No\". \n");
  EXPECT_EQ(Messages()[shown + 1], kSuccess);
  // The composer reads the attachment later: it stays until the program
  // ends.
  EXPECT_TRUE(fs::exists(attachment));
  // Refused: no composer, the failure, no file.
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Submit(pDoc, address, 0x4), 0);
  EXPECT_EQ(m_Started.size(), 1u);
  EXPECT_EQ(Messages().back(), kFailure);
  EXPECT_EQ(TempFiles().size(), 2u);  // the first mail's folder and file
  // The document itself by mail (a PDF copy to an e-mail target).
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Submit(pDoc, "mailto:a@b.c", 0x100), 1);
  ASSERT_EQ(m_Started.size(), 2u);
  const std::vector<std::string>& second = m_Started[1];
  const auto attach = std::find(second.begin(), second.end(), "--attach");
  ASSERT_NE(attach, second.end());
  EXPECT_EQ(*(attach + 1), dir_.Child("Order.pdf"));
  EXPECT_EQ(TempFiles().size(), 2u);
  app_.reset();
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(FormSubmission, FileTargetsGoThroughTheHostsSaveDialog) {
  IPDE_PEDocument* pDoc = OpenOrder();
  ASSERT_NE(pDoc, nullptr);
  const std::string chosen = dir_.Child("saved.xfdf");
  modal_.QueueMessageBoxAnswer(IDYES);
  modal_.QueueSaveFile(W(chosen));
  EXPECT_EQ(Submit(pDoc, "file:///somewhere/else/order.xfdf", 0x20), 1);
  ASSERT_EQ(modal_.FileDialogCalls().size(), 1u);
  EXPECT_EQ(U8(modal_.FileDialogCalls()[0].initialName), "order.xfdf");
  const std::string saved = ReadAll(chosen);
  EXPECT_EQ(saved.rfind("<?xml", 0), 0u);
  EXPECT_NE(saved.find("<value>Ann &amp; Bob</value>"), std::string::npos);
  EXPECT_FALSE(fs::exists("/somewhere/else/order.xfdf"));
  EXPECT_TRUE(TempFiles().empty());
  // The dialog cancelled: the failure.
  modal_.QueueMessageBoxAnswer(IDYES);
  modal_.QueueCancel();
  EXPECT_EQ(Submit(pDoc, "file:///somewhere/else/order.xfdf", 0x20), 0);
  EXPECT_EQ(Messages().back(), kFailure);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(FormSubmission, TemporaryFilesAreNamedAfterTheDocument) {
  struct Case {
    const char* document;
    const char16_t* extension;
    const char* file;
  };
  const Case cases[] = {
      {"Order.pdf", u".xfdf", "Order.xfdf"},
      {"archive.final.pdf", u".xfdf", "archive.final.xfdf"},
      {"noext", u".fdf", "noext.fdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    IPDE_PEDocument* pDoc = OpenOrder(c.document);
    ASSERT_NE(pDoc, nullptr);
    CFX_WideString path;
    ASSERT_EQ(Form(pDoc)->GetTempFilePath(path, c.extension), 1);
    const fs::path file(U8(path));
    EXPECT_EQ(file.filename(), c.file);
    // In a folder of its own under the temporary folder, for the user
    // alone.
    EXPECT_EQ(file.parent_path().parent_path(), fs::path(dir_.Child("tmp")));
    struct stat info {};
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    CFX_WideString name;
    GetDocumentFileName(pDoc, name);
    EXPECT_EQ(U8(name), c.document);
  }
  // A long name gives way from its end to fit 259 characters.
  IPDE_PEDocument* pLong = OpenOrder(std::string(240, 'n') + ".pdf");
  ASSERT_NE(pLong, nullptr);
  CFX_WideString path;
  ASSERT_EQ(Form(pLong)->GetTempFilePath(path, u".xfdf"), 1);
  EXPECT_LE(path.GetLength(), 259);
  EXPECT_EQ(U8(path).substr(U8(path).size() - 6), "n.xfdf");
}

// A target that hides its server behind a user name of line breaks, or
// that breaks the question with its own lines: the question shows the
// server the data would go to; one the transfer cannot read is refused
// unasked.
TEST_F(FormSubmission, TheQuestionShowsTheServerTheDataWouldGoTo) {
  IPDE_PEDocument* pDoc = OpenOrder();
  ASSERT_NE(pDoc, nullptr);
  fvtest::CannedHttpServer server(fvtest::CannedHttpServer::Ok("thanks", "text/plain"));
  const std::string loopback = server.Url("/order");  // http://127.0.0.1:PORT/order
  const std::string hostPort = loopback.substr(7, loopback.find('/', 7) - 7);
  std::string filler;
  for (int i = 0; i < 300; ++i)
    filler += "%0A";
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Submit(pDoc, "http://www.example.org" + filler + "@" + hostPort + "/order", 0x4), 0);
  ASSERT_GE(Messages().size(), 2u);
  EXPECT_EQ(Messages()[Messages().size() - 2],
            Replace(kSubmitQuestion, "http://" + hostPort +
                                         "\n/order\nUser name: www.example.org%0A%0A%0A%0A%0A%0A%0A%0A\xE2\x80\xA6"));
  EXPECT_EQ(server.RequestCount(), 0);

  const size_t asked = modal_.MessageBoxCalls().size();
  EXPECT_EQ(Submit(pDoc, loopback + "\n\nIf you trust the address, click \"Yes\"", 0x4), 0);
  ASSERT_EQ(modal_.MessageBoxCalls().size(), asked + 1);
  EXPECT_EQ(Messages().back(), kFailure);
  EXPECT_EQ(server.RequestCount(), 0);
  EXPECT_TRUE(TempFiles().empty());
}

// "Allow for this document" reaches the server the question showed: a
// submission to another host or port asks again.
TEST_F(FormSubmission, AllowForThisDocumentReachesTheServerShownOnly) {
  IPDE_PEDocument* pDoc = OpenOrder();
  ASSERT_NE(pDoc, nullptr);
  fvtest::CannedHttpServer first(fvtest::CannedHttpServer::Ok("thanks", "text/plain"));
  fvtest::CannedHttpServer second(fvtest::CannedHttpServer::Ok("thanks", "text/plain"));
  const size_t asked = modal_.MessageBoxCalls().size();
  modal_.QueueMessageBoxAnswer(IDYES, TRUE);
  EXPECT_EQ(Submit(pDoc, first.Url("/a"), 0x4), 1);
  EXPECT_EQ(Submit(pDoc, first.Url("/b?again=1"), 0x4), 1);
  EXPECT_EQ(first.RequestCount(), 2);
  EXPECT_EQ(modal_.MessageBoxCalls().size(), asked + 3);  // one question, two successes
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Submit(pDoc, second.Url("/a"), 0x4), 0);
  EXPECT_EQ(second.RequestCount(), 0);
  EXPECT_EQ(Messages()[Messages().size() - 2], Replace(kSubmitQuestion, Shown(second.Url("/a"))));
  // The whole document is another question, even to the same server.
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Submit(pDoc, first.Url("/a"), 0x124), 0);
  EXPECT_EQ(first.RequestCount(), 2);
}
