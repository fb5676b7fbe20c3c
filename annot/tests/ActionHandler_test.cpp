// Running actions: chains, consent before anything leaves the document,
// embedded go-to targets and real files of the corpus.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "annot/actions/CPDE_ActionHandler.h"
#include "annot/actions/CPDE_AnnotUndoItemAct.h"
#include "annot/actions/action_chain.h"
#include "annot/actions/action_writers.h"
#include "engine/pdf/CPDF_Creator.h"
#include "testing/outside_tools.h"
#include "api/IJS_Context.h"
#include "api/IPDE_FormActionHandler.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "api/pde_ui_types.h"
#include "app/core/CPE_ConsentService.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_AAction.h"
#include "engine/doc/CPDF_FileSpec.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Page.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/win_window_types.h"
#include "testing/ScopedTempDir.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"
#include "text/controls/FieldActionData.h"

namespace {

std::string PagesPdf(int count) { return fvtest::MakeBlankPagesPdfBytes(count, "[0 0 200 200]"); }

// Answers the consent question as scripted and records it.
class ScriptedUIMgr : public IReader_UIMgr {
 public:
  // Every text is recorded, plain notices included, but only a yes/no question gets the scripted
  // answer; the rest return IDOK. The check box is filled in from allowForDocument whatever the
  // answer is.
  int ShowMessageBox(const FX_WCHAR* text, UINT nStyle, CFX_WideString, void* pCheck, PDE_Value, HWND) override {
    messages.push_back(CFX_WideString(text).UTF8Encode().c_str());
    if (!(nStyle & MB_YESNO))
      return IDOK;
    if (pCheck)
      static_cast<PDE_MsgBoxCheckInfo*>(pCheck)->nCheckState = allowForDocument ? 1 : 0;
    return answer;
  }
  // The program has every command but those listed as absent.
  int IsFrameCommandName(CFX_ByteString name) override { return absent.count(name.c_str()) ? 0 : 1; }
  // Tests change this between runs; it holds for every later question until it is set again.
  int answer = IDYES;
  int allowForDocument = 0;
  std::vector<std::string> messages;
  std::set<std::string> absent;
};

class FakeDocView : public IPDE_DocView {
 public:
  explicit FakeDocView(IPDE_PEDocument* pDoc) : m_pDoc(pDoc) {}
  IPDE_PEDocument* GetDocument() override { return m_pDoc; }
  // Stored with fit 0, so a plain page jump to index 5 appears as {5, 0} in jumps.
  int GotoPage(int nPage) override {
    jumps.push_back({nPage, 0});
    return 1;
  }
  // The numeric arguments are dropped: tests can check the page and the fit code, but not the
  // position or zoom.
  int GotoDest(int nPage, int nFit, const CFX_ArrayTemplate<float>*) override {
    jumps.push_back({nPage, nFit});
    return 1;
  }
  IPDE_PEDocument* m_pDoc;
  std::vector<std::pair<int, int>> jumps;
};

class FakeDoc : public IPDE_PEDocument {
 public:
  // The parser is given the member's buffer, not the argument's, so the bytes last as long as the
  // document. m_Bytes is declared before m_Parser and is therefore destroyed after it.
  FakeDoc(const std::string& bytes, const std::string& path) : m_Bytes(bytes), m_Path(path), m_View(this) {
    EXPECT_EQ(m_Parser.StartParse(reinterpret_cast<const BYTE*>(m_Bytes.data()), m_Bytes.size()), 0u);
  }
  CPDF_Document* GetPDFDocument() override { return m_Parser.GetDocument(); }
  int GetPageCount() override { return GetPDFDocument()->GetPageCount(); }
  // The loaded file may be a private copy elsewhere; every other answer is
  // the user's file.
  CFX_WideString& GetFilePath(CFX_WideString& path, int, int bLoadedFile) override {
    path = CFX_WideString::FromUTF8(bLoadedFile && !m_CopyPath.empty() ? m_CopyPath : m_Path);
    return path;
  }
  IPDE_DocView* GetActiveDocView() override { return &m_View; }
  // Only the document's own view counts as open; another document's view gets 0.
  int HasDocView(IPDE_DocView* p) override { return p == &m_View ? 1 : 0; }
  IJS_Runtime* GetJSContext() override { return m_pRuntime; }

  std::string m_Bytes;
  std::string m_Path;
  std::string m_CopyPath;
  CPDF_Parser m_Parser;
  FakeDocView m_View;
  IJS_Runtime* m_pRuntime = nullptr;
};

// Records what the host is asked to do. Mail requests must carry the
// consent service's token, so that nothing is asked twice; an address that
// comes without a valid token is asked for by the host itself, as its
// OpenURL does.
class RecordingApp : public IPDE_App {
 public:
  RecordingApp() : m_Consent(this) {}
  IPDE_ConsentService* GetConsentService() override { return &m_Consent; }
  IReader_UIMgr* GetUIMgr() override { return &m_UIMgr; }
  int GetCurrentPrintScale() override { return 0; }
  // The second argument is taken as the consent token. With a valid token the address is recorded
  // at once; without one the consent service asks here, and a refusal returns 0 before anything is
  // recorded.
  int OpenURL(const CFX_WideString& url, const CFX_WideString& extra) override {
    const int bToken = m_Consent.Redeem(IPDE_ConsentService::kOpenURL, url, extra.UTF8Encode());
    if (!bToken && !m_Consent.Ask(nullptr, IPDE_ConsentService::kOpenURL, url, nullptr))
      return 0;
    opened.push_back(url.UTF8Encode().c_str());
    tokenValid.push_back(bToken);
    return 1;
  }
  // The token is fetched from the consent service, since no parameter carries it. Unlike OpenURL,
  // the request is recorded and answered 1 even when the token is not valid, so a test has to look
  // at tokenValid to notice.
  int EmailDocument(IPDE_PEDocument*, const CFX_WideString& to, const CFX_WideString&, const CFX_WideString&,
                    const CFX_WideString&, const CFX_WideString&, UINT) override {
    mailed.push_back(to.UTF8Encode().c_str());
    tokenValid.push_back(m_Consent.Redeem(IPDE_ConsentService::kSendMail, to, m_Consent.TakePresentedToken()));
    return 1;
  }
  // The path is recorded even when pOpenResult is null, which is its initial value. A test that
  // needs a document to come back sets pOpenResult first.
  IPDE_PEDocument* OpenFile(const CFX_WideString& path, int, PDE_Value, const CFX_WideString&, PDE_Value) override {
    files.push_back(path.UTF8Encode().c_str());
    return pOpenResult;
  }
  // Tests read launched as the files handed to the desktop rather than opened in the editor.
  int Reserved161(const CFX_WideString& path, const CFX_WideString&, const CFX_WideString&, int) override {
    launched.push_back(path.UTF8Encode().c_str());
    return 1;
  }
  // The name is recorded as a command sent to the program, which is how the tests observe named
  // actions and their order.
  int GetUIMgrObject(const CFX_ByteString& name) override {
    commands.push_back(name.c_str());
    return 1;
  }
  int CountDocuments() override { return static_cast<int>(docs.size()); }
  IPDE_PEDocument* GetDocument(int i) override { return docs[static_cast<size_t>(i)]; }
  int IsDocumentOpen(IPDE_PEDocument* p) override { return std::count(docs.begin(), docs.end(), p) ? 1 : 0; }
  int ActivateDocument(IPDE_PEDocument* p) override {
    activated.push_back(p);
    return 1;
  }

  CPE_ConsentService m_Consent;
  ScriptedUIMgr m_UIMgr;
  IPDE_PEDocument* pOpenResult = nullptr;
  std::vector<IPDE_PEDocument*> docs;
  std::vector<std::string> opened, mailed, files, launched, commands;
  // One entry for each recorded address or mail, in the order they went out; a request refused in
  // OpenURL adds none.
  std::vector<int> tokenValid;
  std::vector<IPDE_PEDocument*> activated;
};

// Fixture with a six-page document, a recording host and the action handler under test. The
// helpers build action dictionaries inside that document, and Run executes them with its view.
class ActionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pHandler = new CPDE_ActionHandler(&m_App);
    // Copies of embedded files are written under this prefix, inside the temporary folder, so they
    // go away with it.
    m_pHandler->SetTempBase(m_Temp.path() + "/$frd_");
    m_pDoc = std::make_unique<FakeDoc>(PagesPdf(6), m_Temp.path() + "/doc.pdf");
    // Read from a private copy elsewhere, as a document opened without a
    // lock is: the files it names lie beside the user's file all the same.
    m_pDoc->m_CopyPath = m_Temp.path() + "/copies/fvt0001.tmp";
    // The host lists the document as open, which is what CountDocuments, GetDocument and
    // IsDocumentOpen report to the handler.
    m_App.docs.push_back(m_pDoc.get());
  }
  // The handler is freed through Release, and this happens before the fixture's members, among
  // them the host it points to, are destroyed.
  void TearDown() override { m_pHandler->Release(); }

  CPDF_Document* PDF() { return m_pDoc->GetPDFDocument(); }
  // A new indirect action dictionary of the type.
  CPDF_Dictionary* NewAction(const char* type) {
    auto* pDict = new CPDF_Dictionary;
    pDict->SetAtName("Type", "Action");
    pDict->SetAtName("S", type);
    // Adding the dictionary as an indirect object gives it the object number that Link and the
    // "Next" arrays refer to.
    PDF()->AddIndirectObject(pDict);
    return pDict;
  }
  CPDF_Dictionary* Named(const char* name) {
    CPDF_Dictionary* p = NewAction("Named");
    p->SetAtName("N", name);
    return p;
  }
  CPDF_Dictionary* Uri(const char* uri) {
    CPDF_Dictionary* p = NewAction("URI");
    p->SetAtString("URI", CFX_ByteString(uri));
    return p;
  }
  // Sets a single successor and replaces an earlier "Next". An action with several successors
  // needs an array, as the first chain test builds it.
  void Link(CPDF_Dictionary* pFrom, CPDF_Dictionary* pTo) { pFrom->SetAtReference("Next", PDF(), pTo->GetObjNum()); }
  // The result is the handler's own: the tests expect 1 where the chain may go on and 0 where it
  // failed or stopped.
  int Run(CPDF_Dictionary* pAction, int bSuppressGoTo = 0) {
    return m_pHandler->DoActionEx(CPDF_Action(pAction), m_pDoc.get(), &m_pDoc->m_View, bSuppressGoTo);
  }

  // Declared first, so the folder is removed only after the document and the host are gone.
  fvtest::ScopedTempDir m_Temp;
  RecordingApp m_App;
  CPDE_ActionHandler* m_pHandler = nullptr;
  std::unique_ptr<FakeDoc> m_pDoc;
};

// Checks two things for each chain: the order in which commands reach the host, and the value the
// run returns.
TEST_F(ActionRun, ChainsRunDepthFirstOnceAndStopWhereTheyMust) {
  // A -> [B -> D, C]: depth first gives A B D C.
  CPDF_Dictionary* a = Named("FitPage");
  CPDF_Dictionary* b = Named("FitWidth");
  CPDF_Dictionary* c = Named("ActualSize");
  CPDF_Dictionary* d = Named("ZoomViewIn");
  // The array holds only B and C. D hangs on B's own "Next", so seeing it before C shows that B's
  // branch is finished before the next array entry starts.
  auto* pNext = new CPDF_Array;
  pNext->AddReference(PDF(), b->GetObjNum());
  pNext->AddReference(PDF(), c->GetObjNum());
  a->SetAt("Next", pNext);
  Link(b, d);
  EXPECT_EQ(Run(a), 1);
  EXPECT_EQ(m_App.commands, (std::vector<std::string>{"FitPage", "FitWidth", "ZoomViewIn", "ActualSize"}));

  // An action naming itself as its next runs once; the run answers 0.
  m_App.commands.clear();
  CPDF_Dictionary* self = Named("FitVisible");
  Link(self, self);
  // The command itself was sent, yet the result is 0 because the chain came back to an action
  // already run.
  EXPECT_EQ(Run(self), 0);
  EXPECT_EQ(m_App.commands, std::vector<std::string>{"FitVisible"});

  // "Close" ends the chain: nothing runs on a closing document.
  m_App.commands.clear();
  CPDF_Dictionary* close = Named("Close");
  // The linked FitPage must not show up in commands, although it is a valid command on its own.
  Link(close, Named("FitPage"));
  EXPECT_EQ(Run(close), 0);
  EXPECT_EQ(m_App.commands, std::vector<std::string>{"Close"});

  // Unknown and unlisted names send nothing and stop.
  m_App.commands.clear();
  // The scripted program claims to have all of these commands, since absent is empty, so the
  // refusal comes from the handler's own list and not from the host.
  for (const char* name : {"NoSuchCommand", "Open", "SaveAs2"})
    EXPECT_EQ(Run(Named(name)), 0) << name;
  EXPECT_TRUE(m_App.commands.empty());
}

TEST_F(ActionRun, GoToMovesTheViewUnlessSuppressedOrOutOfRange) {
  CPDF_Dictionary* pGoTo = NewAction("GoTo");
  auto* pDest = new CPDF_Array;
  // The destination names the page by reference to its object, index 4 of the pages 0 to 5.
  pDest->AddReference(PDF(), PDF()->GetPage(4)->GetObjNum());
  pDest->AddName("FitH");
  pDest->AddNumber(300);
  pGoTo->SetAt("D", pDest);
  // A suppressed go-to still answers 1, so a chain would continue, but the view is left alone.
  EXPECT_EQ(Run(pGoTo, 1), 1);
  EXPECT_TRUE(m_pDoc->m_View.jumps.empty());
  EXPECT_EQ(Run(pGoTo), 1);
  // The 4 is found from the page reference and 3 is the fit code that reaches the view for "FitH";
  // "Fit" arrives as 2 in the tests further down.
  EXPECT_EQ(m_pDoc->m_View.jumps, (std::vector<std::pair<int, int>>{{4, 3}}));

  // A numeric page beyond the document fails and stops the chain.
  CPDF_Dictionary* pFar = NewAction("GoTo");
  auto* pFarDest = new CPDF_Array;
  pFarDest->AddInteger(40);
  pFarDest->AddName("Fit");
  pFar->SetAt("D", pFarDest);
  // The linked command would reveal a chain that runs on after the failed jump.
  Link(pFar, Named("FitPage"));
  EXPECT_EQ(Run(pFar), 0);
  // Still one jump, the one recorded above; the page index 40 added none.
  EXPECT_EQ(m_pDoc->m_View.jumps.size(), 1u);
  EXPECT_TRUE(m_App.commands.empty());

  // The page navigation names move the view themselves.
  EXPECT_EQ(Run(Named("LastPage")), 1);
  // Index 5 is the last of six pages, and the 0 shows it went through GotoPage and not GotoDest.
  EXPECT_EQ(m_pDoc->m_View.jumps.back(), std::make_pair(5, 0));
}

// Runs one URI action per table row and compares the result with the address that went out,
// through either the browser or the mail route.
TEST_F(ActionRun, AddressesOpenOnlyWithConsentAndOnlyWebAndMail) {
  struct Case {
    const char* uri;
    int answer;
    int result;
    const char* opened;  // what OpenURL or the mail program got, "" none
  };
  const Case cases[] = {
      {"https://example.org/a", IDYES, 1, "https://example.org/a"},
      {"http://example.org/b", IDNO, 0, ""},
      {"www.example.org", IDYES, 1, "http://www.example.org"},
      {"mailto:someone@example.org", IDYES, 1, "mailto:someone@example.org"},
      {"mailto:x@example.org", IDNO, 0, ""},
      {"javascript:alert(1)", IDYES, 0, ""},
      {"data:text/html,<b>x</b>.", IDYES, 0, ""},
      {"smb://server.example/share", IDYES, 0, ""},
      {"about:blank", IDYES, 0, ""},
  };
  for (const Case& c : cases) {
    // Only the addresses are cleared for each row; tokenValid keeps growing, because it is checked
    // once for the whole table.
    m_App.opened.clear();
    m_App.mailed.clear();
    m_App.m_UIMgr.answer = c.answer;
    EXPECT_EQ(Run(Uri(c.uri)), c.result) << c.uri;
    // A mail request takes precedence over an opened address, so one expected string serves both
    // routes.
    std::string got = m_App.opened.empty() ? "" : m_App.opened[0];
    if (!m_App.mailed.empty())
      got = m_App.mailed[0];
    EXPECT_EQ(got, c.opened) << c.uri;
  }
  // Every request that went out carried a valid one-time token: the user
  // was asked once per request, by the action, not again by the host.
  ASSERT_EQ(m_App.tokenValid.size(), 3u);
  for (int valid : m_App.tokenValid)
    EXPECT_EQ(valid, 1);
}

TEST_F(ActionRun, ConsentIsRememberedPerDocumentUntilItClosesAndRefusedWhenQuiet) {
  FakeDoc other(PagesPdf(1), m_Temp.path() + "/other.pdf");
  // Ticks the question's check box, so that a yes is kept for the document and the server.
  m_App.m_UIMgr.allowForDocument = 1;
  EXPECT_EQ(Run(Uri("https://a.example/")), 1);
  const size_t asked = m_App.m_UIMgr.messages.size();
  // Path and query differ from the first address but the server is the same, so no new question is
  // expected.
  EXPECT_EQ(Run(Uri("https://a.example/next?x=1")), 1);
  EXPECT_EQ(m_App.m_UIMgr.messages.size(), asked);  // remembered for this document and server
  EXPECT_EQ(Run(Uri("https://b.example/")), 1);
  EXPECT_EQ(m_App.m_UIMgr.messages.size(), asked + 1);  // another server asks

  // From here a question means refusal, so a result of 0 shows that the remembered consent was not
  // used.
  m_App.m_UIMgr.answer = IDNO;
  EXPECT_EQ(m_pHandler->DoActionEx(CPDF_Action(Uri("https://a.example/")), &other, &other.m_View, 0), 0);
  EXPECT_EQ(m_App.m_UIMgr.messages.size(), asked + 2);  // another document asks

  m_App.m_Consent.ForgetDocument(m_pDoc.get());  // the document closed
  EXPECT_EQ(Run(Uri("https://d.example/")), 0);

  m_App.m_UIMgr.answer = IDYES;
  // A quiet service refuses without consulting the user: the scripted answer is yes again, yet the
  // run returns 0 and nothing new is opened.
  m_App.m_Consent.SetInteractive(false);
  const size_t before = m_App.opened.size();
  EXPECT_EQ(Run(Uri("https://e.example/")), 0);
  EXPECT_EQ(m_App.opened.size(), before);
}

TEST_F(ActionRun, LaunchStartsNothingAndOpensPdfsOnlyAfterAsking) {
  // The file name is relative; the handler has to complete it with the folder of the user's
  // document.
  auto launch = [&](const std::string& path) {
    CPDF_Dictionary* p = NewAction("Launch");
    p->SetAtString("F", CFX_ByteString(path.c_str()));
    return p;
  };
  // The file has to exist, because a missing one leads to a message instead, as the PDF case below
  // shows.
  std::ofstream(m_Temp.path() + "/notes.txt") << "x";
  // A file that is not a PDF goes to the host with its full path. The handler asks nothing here,
  // which the empty messages list confirms.
  EXPECT_EQ(Run(launch("notes.txt")), 1);
  EXPECT_EQ(m_App.launched, std::vector<std::string>{m_Temp.path() + "/notes.txt"});
  EXPECT_TRUE(m_App.files.empty());
  EXPECT_TRUE(m_App.m_UIMgr.messages.empty());

  // A missing PDF: the file-not-found message, nothing opened.
  EXPECT_EQ(Run(launch("missing.pdf")), 1);
  ASSERT_EQ(m_App.m_UIMgr.messages.size(), 1u);
  // The run answers 1 although nothing was opened: a missing file is reported to the user but does
  // not count as a failed action.
  EXPECT_NE(m_App.m_UIMgr.messages[0].find("File not found"), std::string::npos);

  std::ofstream(m_Temp.path() + "/next.pdf") << PagesPdf(1);
  // For an existing PDF the answer decides: a no returns 0 and leaves files empty, a yes passes
  // the full path to OpenFile.
  m_App.m_UIMgr.answer = IDNO;
  EXPECT_EQ(Run(launch("next.pdf")), 0);
  EXPECT_TRUE(m_App.files.empty());
  m_App.m_UIMgr.answer = IDYES;
  EXPECT_EQ(Run(launch("next.pdf")), 1);
  EXPECT_EQ(m_App.files, std::vector<std::string>{m_Temp.path() + "/next.pdf"});

  // A Launch of an address goes to the host like a link.
  m_App.launched.clear();
  // With a scheme in front, the same existing file takes the OpenURL route, so launched has to
  // stay empty.
  const std::string notes = "file://" + m_Temp.path() + "/notes.txt";
  EXPECT_EQ(Run(launch(notes)), 1);
  EXPECT_EQ(m_App.opened, std::vector<std::string>{notes});
  EXPECT_TRUE(m_App.launched.empty());
}

// A link naming a file, by address or relative to the document, reaches the
// host's link rule (a PDF in the editor, another file on the desktop, once
// the user saw its path) with the file beside the user's file, never beside
// the private copy the document is read from.
TEST_F(ActionRun, FileLinksGoToTheHostBesideTheUsersFile) {
  // The expected addresses are built on the folder of doc.pdf. The private copy lies in "copies",
  // so a path resolved against the wrong file would differ visibly.
  const std::string folder = "file://" + m_Temp.path();
  struct Case {
    const char* uri;
    int answer;
    int result;
    std::string opened;  // "" nothing
  };
  // None of these files is created: the link is passed on by name, whether or not the file exists.
  // The last row repeats the first with a refusal.
  const Case cases[] = {
      {"notes.txt", IDYES, 1, folder + "/notes.txt"},
      {"sub/other.pdf", IDYES, 1, folder + "/sub/other.pdf"},
      {"notes.txt", IDNO, 0, ""},
  };
  for (const Case& c : cases) {
    m_App.opened.clear();
    m_App.m_UIMgr.answer = c.answer;
    // Counted for each row, because messages is not cleared between them.
    const size_t asked = m_App.m_UIMgr.messages.size();
    EXPECT_EQ(Run(Uri(c.uri)), c.result) << c.uri;
    EXPECT_EQ(m_App.opened.empty() ? "" : m_App.opened[0], c.opened) << c.uri;
    // Asked once, by the host (no token went with the file).
    EXPECT_EQ(m_App.m_UIMgr.messages.size(), asked + 1) << c.uri;
    EXPECT_TRUE(m_App.launched.empty() && m_App.files.empty()) << c.uri;
  }
  // Only the two accepted rows appear, each with 0 for no valid token; the refused row returned
  // before anything was recorded.
  EXPECT_EQ(m_App.tokenValid, (std::vector<int>{0, 0}));
}

// A go-to into another file finds it open under the user's path, although
// that document too is read from a private copy.
TEST_F(ActionRun, RemoteGoToFindsTheOpenDocumentByTheUsersPath) {
  ::mkdir((m_Temp.path() + "/sub").c_str(), 0700);
  // The target exists on disk and is open as well, so a handler that missed the open document
  // could still open the file, and files would show it.
  std::ofstream(m_Temp.path() + "/sub/next.pdf") << PagesPdf(3);
  FakeDoc next(PagesPdf(3), m_Temp.path() + "/sub/next.pdf");
  next.m_CopyPath = m_Temp.path() + "/copies/fvt0002.tmp";
  m_App.docs.push_back(&next);
  CPDF_Dictionary* pGoToR = NewAction("GoToR");
  // The detour through ".." has to be resolved before the path can equal the one of the open
  // document.
  pGoToR->SetAtString("F", CFX_ByteString("sub/../sub/next.pdf"));
  auto* pDest = new CPDF_Array;
  // The target is a page index and not a reference, since the page belongs to another file.
  pDest->AddInteger(2);
  pDest->AddName("Fit");
  pGoToR->SetAt("D", pDest);
  EXPECT_EQ(Run(pGoToR), 1);
  // The open document is brought to the front instead of being opened a second time, and no
  // question is asked for it.
  EXPECT_EQ(m_App.activated, std::vector<IPDE_PEDocument*>{&next});
  EXPECT_TRUE(m_App.files.empty());
  EXPECT_TRUE(m_App.m_UIMgr.messages.empty());
  EXPECT_EQ(next.m_View.jumps, (std::vector<std::pair<int, int>>{{2, 2}}));
}

TEST_F(ActionRun, MenuCommandsThatLeaveTheDocumentAskFirst) {
  // Each name in the list is refused by the user, so the run returns 0 and no command reaches the
  // program.
  m_App.m_UIMgr.answer = IDNO;
  for (const char* name : {"Print", "SaveAs", "Quit", "DeletePages", "AcroSendMail:SendMail"})
    EXPECT_EQ(Run(Named(name)), 0) << name;
  EXPECT_TRUE(m_App.commands.empty());
  m_App.m_UIMgr.answer = IDYES;
  EXPECT_EQ(Run(Named("Print")), 1);
  EXPECT_EQ(m_App.commands, std::vector<std::string>{"Print"});
  const size_t asked = m_App.m_UIMgr.messages.size();
  EXPECT_EQ(Run(Named("FullScreen")), 1);  // harmless: not asked
  EXPECT_EQ(m_App.m_UIMgr.messages.size(), asked);
  // A command the program lacks is not asked about: the action just fails.
  m_App.m_UIMgr.absent = {"Custom Scan"};
  EXPECT_EQ(Run(Named("Custom Scan")), 0);
  EXPECT_EQ(m_App.m_UIMgr.messages.size(), asked);
  // The two are Print and FullScreen.
  EXPECT_EQ(m_App.commands.size(), 2u);
}

// Form actions go to the forms module's handler once it is installed;
// reading form data from a file asks first.
TEST_F(ActionRun, FormActionsGoToTheFormsHandlerAndImportAsks) {
  // Each call notes its name and then returns 1 through the comma operator, so the order of calls
  // can be compared as one list.
  struct Forms : IPDE_FormActionHandler {
    int DoActionHide(const CPDF_Action&, IPDE_PEDocument*) override { return calls.push_back("Hide"), 1; }
    int DoActionSubmitForm(const CPDF_Action&, IPDE_PEDocument*, IPDE_DocView*) override {
      return calls.push_back("Submit"), 1;
    }
    int DoActionResetForm(const CPDF_Action&, IPDE_PEDocument*) override { return calls.push_back("Reset"), 1; }
    int DoActionImportData(const CPDF_Action&, IPDE_PEDocument*, IPDE_DocView*) override {
      return calls.push_back("Import"), 1;
    }
    std::vector<std::string> calls;
  } forms;
  CPDF_Dictionary* pHide = NewAction("Hide");
  CPDF_Dictionary* pImport = NewAction("ImportData");
  pImport->SetAtString("F", CFX_ByteString("data.fdf"));
  // Hide is followed by ResetForm, which shows later that the chain continues after a form action.
  Link(pHide, NewAction("ResetForm"));
  // Without the forms module they do nothing, and the chain goes on.
  EXPECT_EQ(Run(pHide), 1);
  EXPECT_EQ(Run(pImport), 1);
  // No question for ImportData either: without a forms handler there is nothing that would read
  // the file.
  EXPECT_TRUE(m_App.m_UIMgr.messages.empty());

  m_pHandler->SetFormActionHandler(&forms);
  EXPECT_EQ(Run(pHide), 1);
  EXPECT_EQ(Run(NewAction("SubmitForm")), 1);
  m_App.m_UIMgr.answer = IDNO;
  EXPECT_EQ(Run(pImport), 0);
  // Hide and Reset come from the one chain. Import is missing because the user refused it before
  // the handler was called.
  EXPECT_EQ(forms.calls, (std::vector<std::string>{"Hide", "Reset", "Submit"}));
  // One message in all, the one for the import, so SubmitForm went to the forms handler without a
  // question from the action handler.
  ASSERT_EQ(m_App.m_UIMgr.messages.size(), 1u);
  EXPECT_NE(m_App.m_UIMgr.messages[0].find("data.fdf"), std::string::npos);  // the file is shown
  m_App.m_UIMgr.answer = IDYES;
  EXPECT_EQ(Run(pImport), 1);
  EXPECT_EQ(forms.calls.back(), "Import");
  // An address is no file beside the document: neither asked for nor read.
  const size_t imports = forms.calls.size();
  // An address can be written in two ways: as a string with a scheme, or as a file specification
  // whose "FS" is URL while "F" looks like a plain file name. Both have to fail with 0.
  for (bool bUrlSpec : {false, true}) {
    CPDF_Dictionary* pRemote = NewAction("ImportData");
    if (bUrlSpec) {
      auto* pSpec = new CPDF_Dictionary;
      pSpec->SetAtName("FS", "URL");
      pSpec->SetAtString("F", CFX_ByteString("data.fdf"));
      pRemote->SetAt("F", pSpec);
    } else {
      pRemote->SetAtString("F", CFX_ByteString("http://example.org/data.fdf"));
    }
    EXPECT_EQ(Run(pRemote), 0);
  }
  // The two are the refused and the accepted import; the addresses added none.
  EXPECT_EQ(m_App.m_UIMgr.messages.size(), 2u);
  EXPECT_EQ(forms.calls.size(), imports);
}

// Records the events prepared and the scripts run.
class RecordingContext : public IJS_Context {
 public:
  // Writes into a log owned by the runtime, because a context may be released after a single
  // script while the test reads the log at the end.
  explicit RecordingContext(std::vector<std::string>& log) : m_Log(log) {}
  int RunScript(const CFX_WideString& script, CFX_WideString&) override {
    m_Log.push_back("run " + std::string(script.UTF8Encode().c_str()));
    // A keystroke script that refuses, writing through the event's
    // reference as a script does.
    if (script == CFX_WideString(u"reject") && m_pRc)
      *m_pRc = 0;
    return 1;
  }
  void OnFieldKeystroke(int, CFX_WideString&, const CFX_WideString&, int, int, int&, int&, int, CPDF_FormField*,
                        CFX_WideString&, int, int, int& bRc) override {
    // Keeps the address of the caller's result, which RunScript writes to later. It is valid only
    // while the call that prepared the event is still running.
    m_Log.push_back("Keystroke");
    m_pRc = &bRc;
  }
  int* m_pRc = nullptr;
  void OnDocOpen(IPDE_PEDocument*, const CFX_WideString& name) override {
    m_Log.push_back("DocOpen " + std::string(name.UTF8Encode().c_str()));
  }
  void OnPageOpen(IPDE_PEDocument*) override { m_Log.push_back("PageOpen"); }
  void OnDocWillClose(IPDE_PEDocument*) override { m_Log.push_back("DocWillClose"); }
  // Logs a null bookmark differently, so a test can tell whether the bookmark was handed through.
  void OnBookmarkMouseUp(CPDF_Bookmark* p) override { m_Log.push_back(p ? "BookmarkUp" : "BookmarkUp none"); }
  void OnLinkMouseUp(IPDE_PEDocument*) override { m_Log.push_back("LinkUp"); }
  std::vector<std::string>& m_Log;
};

class RecordingRuntime : public IJS_Runtime {
 public:
  // Each context is a new object, but all of them append to the same log, which keeps events and
  // scripts in one sequence.
  IJS_Context* NewContext() override { return new RecordingContext(log); }
  void ReleaseContext(IJS_Context* p) override { delete p; }
  int IsBlocked() override { return blocked; }
  std::vector<std::string> log;
  int blocked = 0;
};

TEST_F(ActionRun, ScriptsRunWithTheirEventOnlyWhenTheDocumentHasARuntime) {
  CPDF_Dictionary* pScript = NewAction("JavaScript");
  pScript->SetAtString("JS", CFX_ByteString("x = 1"));
  Link(pScript, Named("FitPage"));
  // Without a runtime the script is skipped and the chain goes on.
  EXPECT_EQ(Run(pScript), 1);
  // FitPage follows the script in the chain, so its arrival shows that skipping a script does not
  // stop the run.
  EXPECT_EQ(m_App.commands, std::vector<std::string>{"FitPage"});

  RecordingRuntime runtime;
  m_pDoc->m_pRuntime = &runtime;
  const CPDF_Action action(pScript);
  // The skipped name is matched with case: this spelling answers 1 without running, while the
  // lower-case one below runs like any other document script.
  EXPECT_EQ(m_pHandler->DoNamedScriptAction(action, u"!ADBE::0100_VersChkVars", m_pDoc.get(), nullptr), 1);
  EXPECT_TRUE(runtime.log.empty());  // a version check is not run
  EXPECT_EQ(m_pHandler->DoNamedScriptAction(action, u"!adbe::0100_verschkvars", m_pDoc.get(), nullptr), 1);
  // An action that is not a script is refused with 0, and FitPage is not logged as a script.
  EXPECT_EQ(m_pHandler->DoNamedScriptAction(CPDF_Action(Named("FitPage")), u"n", m_pDoc.get(), nullptr), 0);
  // Number 10 prepares the page-open event, as the expected log shows.
  EXPECT_EQ(m_pHandler->DoAnnotAAction(action, 10, m_pDoc.get(), &m_pDoc->m_View), 1);
  // Kind 3 is the bookmark event and the first argument carries the bookmark's dictionary. Any
  // dictionary will do here, since the recording context only looks at whether it is null.
  EXPECT_EQ(m_pHandler->DoActionWithTrigger(reinterpret_cast<PDE_Value>(pScript), action, 3, m_pDoc.get()), 1);
  // A page action reaches the handler with its engine trigger and kind 0.
  EXPECT_EQ(m_pHandler->DoActionWithTrigger(CPDF_AAction::CloseDocument, action, 0, m_pDoc.get()), 1);
  EXPECT_EQ(m_pHandler->DoDocAction(action, m_pDoc.get(), &m_pDoc->m_View), 1);
  // The entries come in pairs: the event is prepared first and the script runs after it, in the
  // same context. The five pairs follow the order of the calls above.
  EXPECT_EQ(runtime.log, (std::vector<std::string>{"DocOpen !adbe::0100_verschkvars", "run x = 1", "PageOpen",
                                                   "run x = 1", "BookmarkUp", "run x = 1", "DocWillClose",
                                                   "run x = 1", "LinkUp", "run x = 1"}));

  // A field script's verdict reaches the caller's record.
  CPDF_Dictionary* pReject = NewAction("JavaScript");
  pReject->SetAtString("JS", CFX_ByteString("reject"));
  FieldActionData data;
  // Number 12 prepares a keystroke event. The script then writes 0 through the reference kept by
  // the context, and that value has to arrive in data.rc. No view is passed.
  EXPECT_EQ(m_pHandler->DoJavaScriptAction(CPDF_Action(pReject), 12, m_pDoc.get(), nullptr, &data), 1);
  EXPECT_EQ(data.rc, 0);

  // While the runtime waits in a host call, page and document event scripts
  // wait too; a link's script still runs.
  runtime.log.clear();
  runtime.blocked = 1;
  // The result is 1 although the script was held back, so a blocked runtime does not look like a
  // failure to the caller.
  EXPECT_EQ(m_pHandler->DoAnnotAAction(action, 10, m_pDoc.get(), &m_pDoc->m_View), 1);
  EXPECT_TRUE(runtime.log.empty());
  EXPECT_EQ(m_pHandler->DoDocAction(action, m_pDoc.get(), &m_pDoc->m_View), 1);
  EXPECT_EQ(runtime.log, (std::vector<std::string>{"LinkUp", "run x = 1"}));
}

// Two pages, the first drawing with the group "A"; "B" is used by none.
TEST(ActionOCG, SetOCGStateTogglesGroupsAndRepaintsOnlyPagesThatUseThem) {
  // Objects are numbered by their place in the list, starting at 1: groups A and B are 5 and 6,
  // and the action is 7. Inserting an object means renumbering the references and the
  // GetIndirectObject calls below.
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /ON [5 0 R 6 0 R] >> >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Properties << /oc1 5 0 R >> >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
      "<< /Type /OCG /Name (A) >>",
      "<< /Type /OCG /Name (B) >>",
      "<< /S /SetOCGState /State [/Toggle 5 0 R /OFF 6 0 R] >>",
  });
  // Wraps a parsed page in the interface the view hands out, with nothing more than the engine
  // page behind it.
  struct Page : IPDE_PEPage {
    CPDF_Page* GetPDFPage() override { return &page; }
    CPDF_Page page;
  };
  struct PageView : IPDE_PageView {
    IPDE_PEPage* GetPage() override { return pPage; }
    IPDE_DocView* GetDocView() override { return pView; }
    IPDE_PEPage* pPage = nullptr;
    IPDE_DocView* pView = nullptr;
  };
  // A view that shows both pages at once and counts the layout updates asked of it.
  struct View : FakeDocView {
    using FakeDocView::FakeDocView;
    CPDF_OCContext* GetOCContext() override { return pContext; }
    int CountVisiblePageViews() override { return 2; }
    IPDE_PageView* GetVisiblePageView(int n) override { return &views[n]; }
    void UpdateLayout() override { ++layouts; }
    CPDF_OCContext* pContext = nullptr;
    PageView views[2];
    int layouts = 0;
  };
  // Replaces the view built into FakeDoc with the one above, so HasDocView has to accept that one
  // instead.
  struct Doc : FakeDoc {
    using FakeDoc::FakeDoc;
    CPDF_OCContext* GetOCProperties() override { return pContext; }
    IPDE_DocView* GetActiveDocView() override { return pView; }
    int HasDocView(IPDE_DocView* p) override { return p == pView ? 1 : 0; }
    CPDF_OCContext* pContext = nullptr;
    IPDE_DocView* pView = nullptr;
  };
  RecordingApp app;
  Doc doc(bytes, "/tmp/ocg.pdf");
  CPDF_Document* pPDF = doc.GetPDFDocument();
  CPDF_OCContext context(pPDF);
  View view(&doc);
  Page pages[2];
  // Each page view has to lead back to its page and to the common view, since the handler works
  // from the visible page views.
  for (int i = 0; i < 2; ++i) {
    pages[i].page.Load(pPDF, pPDF->GetPage(i));
    view.views[i].pPage = &pages[i];
    view.views[i].pView = &view;
  }
  view.pContext = &context;
  doc.pContext = &context;
  doc.pView = &view;
  CPDF_Dictionary* pA = pPDF->GetIndirectObject(5)->GetDict();
  CPDF_Dictionary* pB = pPDF->GetIndirectObject(6)->GetDict();
  // Both groups start visible through the "ON" array, so the toggle has to hide A; B is switched
  // off by name.
  ASSERT_TRUE(context.CheckOCGVisible(pA));
  auto* pHandler = new CPDE_ActionHandler(&app);
  EXPECT_EQ(pHandler->DoAction(CPDF_Action(pPDF->GetIndirectObject(7)->GetDict()), &doc, &view), 1);
  EXPECT_FALSE(context.CheckOCGVisible(pA));
  EXPECT_FALSE(context.CheckOCGVisible(pB));
  EXPECT_EQ(view.layouts, 1);  // the first page only: nothing on the second uses either group
  // Released by hand, as this test does not use the fixture, and before the document, view and
  // host on the stack go away.
  pHandler->Release();
}

// A file with an embedded PDF under the name tree: the GoToE action opens a
// private copy after asking.
class EmbeddedGoTo : public ActionRun {
 protected:
  // Adds a file specification with the data embedded and lists it in the document's
  // "EmbeddedFiles" name tree, where a GoToE target is looked up by name. The specification is
  // returned so a test can also extract it directly.
  CPDF_Dictionary* Embed(const std::string& uf, const std::string& data) {
    auto* pSpec = new CPDF_Dictionary;
    pSpec->SetAtName("Type", "Filespec");
    pSpec->SetAtString("UF", CFX_WideString::FromUTF8(uf));
    PDF()->AddIndirectObject(pSpec);
    CPDF_FileSpec(pSpec).SetEmbeddedFile(PDF(), reinterpret_cast<const BYTE*>(data.data()),
                                         static_cast<DWORD>(data.size()));
    CPDF_Dictionary* pRoot = PDF()->GetRoot();
    CPDF_Dictionary* pNames = pRoot->GetDict("Names");
    // The dictionaries are made on the first call and found again on later ones, so several files
    // share one tree.
    if (!pNames) {
      pNames = new CPDF_Dictionary;
      pRoot->SetAt("Names", pNames);
    }
    CPDF_Dictionary* pFiles = pNames->GetDict("EmbeddedFiles");
    if (!pFiles) {
      pFiles = new CPDF_Dictionary;
      pFiles->SetAt("Names", new CPDF_Array);
      pNames->SetAt("EmbeddedFiles", pFiles);
    }
    // A name tree leaf stores pairs: the key, then the reference to its file specification. Both
    // have to be added together or the later pairs shift.
    pFiles->GetArray("Names")->AddString(CFX_ByteString(uf.c_str()));
    pFiles->GetArray("Names")->AddReference(PDF(), pSpec->GetObjNum());
    return pSpec;
  }
  // "R" with the value C selects a child, a file embedded in the current document, and "N" is its
  // key in the name tree.
  CPDF_Dictionary* GoToE(const char* name) {
    CPDF_Dictionary* p = NewAction("GoToE");
    auto* pTarget = new CPDF_Dictionary;
    pTarget->SetAtName("R", "C");
    pTarget->SetAtString("N", CFX_ByteString(name));
    p->SetAt("T", pTarget);
    return p;
  }
};

TEST_F(EmbeddedGoTo, OpensAPrivateCopyAfterAsking) {
  const std::string inner = PagesPdf(3);
  Embed("inner.pdf", inner);
  // OpenFile returns this document whatever path it is given, so the jump can be checked here and
  // the written copy separately on disk.
  FakeDoc opened(inner, "");
  m_App.pOpenResult = &opened;

  m_App.m_UIMgr.answer = IDNO;
  EXPECT_EQ(Run(GoToE("inner.pdf")), 0);
  EXPECT_TRUE(m_App.files.empty());
  struct stat st;
  // The folder of the copies does not exist yet: stat fails, so the refusal came before any
  // extraction.
  EXPECT_NE(::stat((m_Temp.path() + "/$frd_").c_str(), &st), 0);  // nothing written before consent

  m_App.m_UIMgr.answer = IDYES;
  CPDF_Dictionary* pAction = GoToE("inner.pdf");
  auto* pDest = new CPDF_Array;
  pDest->AddInteger(2);
  pDest->AddName("Fit");
  pAction->SetAt("D", pDest);
  EXPECT_EQ(Run(pAction), 1);
  ASSERT_EQ(m_App.files.size(), 1u);
  const std::string copy = m_App.files[0];
  // The copy lies in a numbered subfolder of the handler's base folder and keeps the name of the
  // embedded file.
  EXPECT_EQ(copy, m_Temp.path() + "/$frd_/00000/inner.pdf");
  ASSERT_EQ(::stat(copy.c_str(), &st), 0);
  // The file may be read and written by its owner only; the folder check below allows its owner
  // alone to enter.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((m_Temp.path() + "/$frd_").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::ifstream in(copy, std::ios::binary);
  // The copy has to equal the embedded data byte for byte.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), inner);
  // The destination is applied in the opened document's view: page index 2 with the code for
  // "Fit".
  EXPECT_EQ(opened.m_View.jumps, (std::vector<std::pair<int, int>>{{2, 2}}));

  // A "D" that is no array opens the target at its first page.
  CPDF_Dictionary* pNamed = GoToE("inner.pdf");
  pNamed->SetAtString("D", CFX_ByteString("chapter"));
  EXPECT_EQ(Run(pNamed), 1);
  EXPECT_EQ(opened.m_View.jumps.back(), std::make_pair(0, 0));

  // The copies go with the handler.
  m_pHandler->Release();
  // A new handler is needed because TearDown releases m_pHandler once more.
  m_pHandler = new CPDE_ActionHandler(&m_App);
  EXPECT_NE(::stat(copy.c_str(), &st), 0);
}

TEST_F(EmbeddedGoTo, NamesAreReducedAndTargetLoopsEnd) {
  struct Case {
    const char* uf;
    const char* file;
  };
  // Only the part after the last slash, backslash or colon is kept: "a/b:c.pdf" gives "c.pdf".
  // Where nothing or just ".." is left, "Untitled" takes its place, so a name cannot lead out of
  // the folder.
  for (const Case& c : {Case{"a/b:c.pdf", "c.pdf"}, Case{"dir\\", "Untitled"}, Case{"..", "Untitled"},
                        Case{"x/..", "Untitled"}}) {
    CPDF_Dictionary* pSpec = Embed(c.uf, "data");
    const std::string path = m_pHandler->ExtractEmbeddedFile(pSpec).UTF8Encode().c_str();
    // Compares the last path component only; the folder in front is the handler's choice.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), c.file) << c.uf;
  }

  // T -> T -> the first again: nothing is opened.
  Embed("inner.pdf", PagesPdf(1));
  CPDF_Dictionary* pAction = GoToE("inner.pdf");
  CPDF_Dictionary* pTarget = pAction->GetDict("T");
  auto* pInner = new CPDF_Dictionary;
  pInner->SetAtName("R", "C");
  pInner->SetAtString("N", CFX_ByteString("inner.pdf"));
  PDF()->AddIndirectObject(pInner);
  PDF()->AddIndirectObject(pTarget->Clone(TRUE));
  auto* pLoop = new CPDF_Dictionary;
  pLoop->SetAtName("R", "C");
  pLoop->SetAtString("N", CFX_ByteString("inner.pdf"));
  const DWORD loopNum = PDF()->AddIndirectObject(pLoop);
  // The target's "T" refers to itself, so following the targets would never reach an end unless
  // the handler notices the repetition.
  pLoop->SetAtReference("T", PDF(), loopNum);
  // Replaces the plain target from GoToE with the looping one.
  pAction->SetAtReference("T", PDF(), loopNum);
  // The run answers 1 even though the loop was given up; the empty files list is what shows that
  // nothing was opened.
  EXPECT_EQ(Run(pAction), 1);
  EXPECT_TRUE(m_App.files.empty());
}

// Real files whose links, names and scripts ask for the outside: without
// the user's consent (a quiet run) nothing opens and no script runs.
TEST(ActionCorpus, NothingOpensWithoutConsent) {
  const std::string dir = fvtest::CorpusDir();
  if (dir.empty())
    GTEST_SKIP() << "no corpus";
  for (const char* name : {"bug1001080.pdf", "issue15367.pdf", "bigboundingbox.pdf", "bug1669099.pdf"}) {
    std::ifstream in(dir + "/pdfjs/" + name, std::ios::binary);
    // A file missing from the corpus is passed over, so an incomplete corpus does not fail the
    // test.
    if (!in)
      continue;
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    RecordingApp app;
    // In a quiet run each question counts as refused, so whatever gets out did so without asking.
    app.m_Consent.SetInteractive(false);
    FakeDoc doc(bytes, dir + "/pdfjs/" + name);
    app.docs.push_back(&doc);
    auto* pHandler = new CPDE_ActionHandler(&app);
    CPDF_Document* pPDF = doc.GetPDFDocument();
    ASSERT_NE(pPDF, nullptr) << name;
    int runs = 0;
    // Ignores a null dictionary, so callers can pass the result of a lookup directly. Only real
    // runs are counted.
    auto run = [&](CPDF_Dictionary* pAction) {
      if (!pAction)
        return;
      ++runs;
      pHandler->DoAction(CPDF_Action(pAction), &doc, &doc.m_View);
    };
    run(pPDF->GetRoot()->GetDict("OpenAction"));
    // Bookmarks, as the bookmark panel runs them.
    CPDF_Dictionary* pOutlines = pPDF->GetRoot()->GetDict("Outlines");
    int guard = 0;
    // Walks the top level of the outline. The limit of 1000 ends the loop when a damaged file
    // links its items in a circle.
    for (CPDF_Dictionary* pItem = pOutlines ? pOutlines->GetDict("First") : nullptr; pItem && guard < 1000;
         pItem = pItem->GetDict("Next"), ++guard) {
      if (CPDF_Dictionary* pAction = pItem->GetDict("A")) {
        ++runs;
        // Run with kind 3 and the bookmark's dictionary, the same form the script test uses for a
        // bookmark event.
        pHandler->DoActionWithTrigger(reinterpret_cast<PDE_Value>(pItem), CPDF_Action(pAction), 3, &doc);
      }
    }
    for (int p = 0; p < pPDF->GetPageCount(); ++p) {
      CPDF_Dictionary* pPage = pPDF->GetPage(p);
      CPDF_Array* pAnnots = pPage ? pPage->GetArray("Annots") : nullptr;
      for (DWORD i = 0; pAnnots && i < pAnnots->GetCount(); ++i) {
        CPDF_Dictionary* pAnnot = pAnnots->GetDict(i);
        if (!pAnnot)
          continue;
        run(pAnnot->GetDict("A"));
        // Every entry of the additional actions is run directly, whatever event it belongs to.
        if (CPDF_Dictionary* pAA = pAnnot->GetDict("AA")) {
          FX_POSITION pos = pAA->GetStartPos();
          while (pos) {
            CFX_ByteString key;
            CPDF_Object* pValue = pAA->GetNextElement(pos, key);
            run(pValue ? pValue->GetDict() : nullptr);
          }
        }
      }
    }
    // Guards against an empty check: if no action was found, the lists below would be empty for
    // the wrong reason.
    EXPECT_GT(runs, 0) << name;
    EXPECT_TRUE(app.opened.empty()) << name;
    EXPECT_TRUE(app.mailed.empty()) << name;
    EXPECT_TRUE(app.files.empty()) << name;
    // Harmless commands may be sent without consent, so the list is searched for these three
    // instead of being expected empty.
    for (const std::string& command : app.commands)
      EXPECT_TRUE(command != "Print" && command != "SaveAs" && command != "Quit") << name << " " << command;
    pHandler->Release();
  }
}


// Editing the chains of an owner: each change, then its undo, which must
// give back exactly the links there were.
class ActionEditing : public ActionRun {
 protected:
  void SetUp() override {
    // The base set-up comes first, since PDF() needs the document it creates.
    ActionRun::SetUp();
    m_pLink = new CPDF_Dictionary;
    m_pLink->SetAtName("Subtype", "Link");
    PDF()->AddIndirectObject(m_pLink);
  }
  // "A", "AA" and each action's "Next", as object numbers.
  std::string Links() {
    // Gives the whole state as one string that can be compared, for example "A:12 13 | D:15 " for
    // two actions on "A" and one on mouse-down.
    std::string out;
    auto chain = [&](CPDF_Dictionary* p) {
      // The set of visited actions ends the walk when a chain leads back into itself.
      std::set<CPDF_Dictionary*> seen;
      // An action whose "Next" is an array is marked with "[]", so an undo that turned an array
      // into a single reference would be noticed.
      for (; p && seen.insert(p).second; p = actions::NextOf(p))
        out += std::to_string(p->GetObjNum()) + (p->GetElementValue("Next") && p->GetElementValue("Next")->AsArray() ? "[]" : "") + " ";
    };
    out += "A:";
    chain(m_pLink->GetDict("A"));
    if (CPDF_Dictionary* pAA = m_pLink->GetDict("AA")) {
      FX_POSITION pos = pAA->GetStartPos();
      while (pos) {
        CFX_ByteString key;
        CPDF_Object* pValue = pAA->GetNextElement(pos, key);
        out += std::string("| ") + key.c_str() + ":";
        chain(pValue ? pValue->GetDict() : nullptr);
      }
    }
    return out;
  }
  std::string Num(CPDF_Dictionary* p) { return std::to_string(p->GetObjNum()); }
  CPDF_Dictionary* m_pLink = nullptr;
};

TEST_F(ActionEditing, ChainPrimitivesAndTheirUndo) {
  CPDF_Dictionary* a = Named("FitPage");
  CPDF_Dictionary* b = Named("FitWidth");
  CPDF_Dictionary* c = Named("ActualSize");
  // Mouse-up goes to "A" while "AA" has no "U"; appended in order.
  EXPECT_EQ(actions::AddActionToTrigger(PDF(), m_pLink, "U", a, true), nullptr);
  // The return value is the action the new one was placed behind: null for the first, then a, then
  // b.
  EXPECT_EQ(actions::AddActionToTrigger(PDF(), m_pLink, "U", b, true), a);
  EXPECT_EQ(actions::AddActionToTrigger(PDF(), m_pLink, "U", c, true), b);
  EXPECT_EQ(Links(), "A:" + Num(a) + " " + Num(b) + " " + Num(c) + " ");
  // Mouse-down makes "AA", itself an indirect object.
  CPDF_Dictionary* d = Named("FitVisible");
  actions::AddActionToTrigger(PDF(), m_pLink, "D", d, true);
  ASSERT_NE(m_pLink->GetDict("AA"), nullptr);
  // Direct objects have number 0, so this shows that "AA" was stored as an object of its own.
  EXPECT_NE(m_pLink->GetDict("AA")->GetObjNum(), 0u);
  const std::string start = Links();

  // Each change first builds its undo item while the old links are still in place, then alters the
  // chain through the primitive. The item does not make the first change itself.
  struct Step {
    const char* what;
    std::function<IPDE_UndoItem*()> change;
    std::string after;
  };
  const Step steps[] = {
      {"second of three up",
       [&] {
         // The null before a is the parent: a is the first action, so the swap also has to change
         // what "A" points to. The final 1 marks a move up.
         auto* item = new CPDE_AnnotUndoItemAct_UpDown(m_pDoc.get(), nullptr, m_pLink, nullptr, a, b, 1);
         actions::SwapActionWithNext(PDF(), m_pLink, nullptr, a, b);
         return item;
       },
       "A:" + Num(b) + " " + Num(a) + " " + Num(c) + " | D:" + Num(d) + " "},
      {"last two swapped",
       [&] {
         // Here a is the parent, so its "Next" changes and "A" stays as it is.
         auto* item = new CPDE_AnnotUndoItemAct_UpDown(m_pDoc.get(), nullptr, m_pLink, a, b, c, 0);
         actions::SwapActionWithNext(PDF(), m_pLink, a, b, c);
         return item;
       },
       "A:" + Num(a) + " " + Num(c) + " " + Num(b) + " | D:" + Num(d) + " "},
      {"middle deleted",
       [&] {
         // The argument order differs: the undo item takes the deleted action and then its parent,
         // the primitive takes the parent first.
         auto* item = new CPDE_AnnotUndoItemAct_Delete(m_pDoc.get(), nullptr, m_pLink, "U", b, a, 0);
         actions::UnlinkAction(PDF(), m_pLink, a, b, true);
         return item;
       },
       "A:" + Num(a) + " " + Num(c) + " | D:" + Num(d) + " "},
      {"first deleted",
       [&] {
         // With no parent, deleting the first action makes "A" point to the second one.
         auto* item = new CPDE_AnnotUndoItemAct_Delete(m_pDoc.get(), nullptr, m_pLink, "U", a, nullptr, 0);
         actions::UnlinkAction(PDF(), m_pLink, nullptr, a, true);
         return item;
       },
       "A:" + Num(b) + " " + Num(c) + " | D:" + Num(d) + " "},
      {"whole trigger deleted",
       [&] {
         // The 1 in the item and the false in the primitive belong together: the actions behind
         // the deleted one go as well, and the trigger ends up empty.
         auto* item = new CPDE_AnnotUndoItemAct_Delete(m_pDoc.get(), nullptr, m_pLink, "U", a, nullptr, 1);
         actions::UnlinkAction(PDF(), m_pLink, nullptr, a, false);
         return item;
       },
       "A:| D:" + Num(d) + " "},
  };
  // Every round ends with an undo, so each step starts from the same links and the steps do not
  // depend on one another.
  for (const Step& step : steps) {
    IPDE_UndoItem* pItem = step.change();
    EXPECT_EQ(Links(), step.after) << step.what;
    pItem->Undo();
    EXPECT_EQ(Links(), start) << step.what;
    pItem->Redo();
    EXPECT_EQ(Links(), step.after) << step.what;
    pItem->Undo();
    pItem->Release();
  }
  EXPECT_EQ(CPDE_AnnotUndoItemAct_UpDown(m_pDoc.get(), nullptr, m_pLink, nullptr, a, b, 1).GetDescription(),
            CFX_WideString(u"Move Up Action"));

  // Appending behind an action whose "Next" is an array replaces the array.
  auto* pArray = new CPDF_Array;
  // The array makes d a successor of c, but appending does not look for the chain's end behind an
  // array.
  pArray->AddReference(PDF(), d->GetObjNum());
  c->SetAt("Next", pArray);
  CPDF_Dictionary* e = Named("ZoomViewIn");
  // The new action is placed behind c and not behind d, so c is returned; d no longer follows c
  // afterwards.
  EXPECT_EQ(actions::AddActionToTrigger(PDF(), m_pLink, "U", e, true), c);
  EXPECT_EQ(c->GetDict("Next"), e);
}

TEST_F(ActionEditing, ListingConvertsALinkDestinationAndEndsNextLoops) {
  auto* pDest = new CPDF_Array;
  pDest->AddInteger(1);
  pDest->AddName("Fit");
  m_pLink->SetAt("Dest", pDest);
  // Listing changes the link: the "Dest" entry is removed and an equivalent GoTo action is stored
  // under "A", so the caller can treat it like any other action.
  std::vector<actions::ListedAction> listed = actions::ListOwnerActions(PDF(), m_pLink, true);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_FALSE(m_pLink->KeyExist("Dest"));
  EXPECT_EQ(m_pLink->GetDict("A"), listed[0].pAction);
  EXPECT_EQ(CPDF_Action(listed[0].pAction).GetType(), CPDF_Action::GoTo);

  CPDF_Dictionary* b = Named("FitWidth");
  Link(listed[0].pAction, b);
  // The chain now leads back to its start; the list has to stop after two entries instead of
  // repeating them.
  Link(b, listed[0].pAction);  // back to the first
  listed = actions::ListOwnerActions(PDF(), m_pLink, true);
  ASSERT_EQ(listed.size(), 2u);
  // Each entry also carries the action in front of it, which is the parent argument that swapping
  // and unlinking take.
  EXPECT_EQ(listed[1].pParent, listed[0].pAction);
  // These keys have to survive the way to a number and back with the flag false; "O" below is read
  // back with the flag true.
  for (const char* key : {"E", "X", "D", "U", "Fo", "Bl", "PV", "PI"})
    EXPECT_EQ(actions::MapTriggerToKey(actions::MapKeyToTrigger(key), false), CFX_ByteString(key));
  EXPECT_EQ(actions::MapKeyToTrigger("O"), 6);
  EXPECT_EQ(actions::MapTriggerToKey(6, true), CFX_ByteString("O"));
  // An unknown key gives -1, which callers have to tell apart from a trigger number.
  EXPECT_EQ(actions::MapKeyToTrigger("K"), -1);
}

TEST_F(ActionEditing, EditsAreWrittenAndUndoneExactly) {
  CPDF_Dictionary* pAfter = nullptr;
  // pAfter receives the action the new one was appended behind. It stays null here because the
  // link has no action yet.
  CPDF_Dictionary* pUri = actions::WriteUriAction(m_pDoc.get(), m_pLink, u"https://example.org/\u00e9", "U", nullptr,
                                                  &pAfter);
  EXPECT_EQ(pAfter, nullptr);
  // The address is stored as UTF-8: U+00E9 becomes the two bytes C3 A9.
  EXPECT_EQ(pUri->GetString("URI"), CFX_ByteString("https://example.org/\xc3\xa9"));
  // The item holds the old and the new address; nothing is written until Redo.
  CPDE_AnnotUndoItemAct_URL edit(m_pDoc.get(), nullptr, m_pLink, "U", pUri, u"https://example.org/\u00e9",
                                 u"https://other.example/");
  edit.Redo();
  EXPECT_EQ(pUri->GetString("URI"), CFX_ByteString("https://other.example/"));
  edit.Undo();
  EXPECT_EQ(pUri->GetString("URI"), CFX_ByteString("https://example.org/\xc3\xa9"));

  CPDF_Dictionary* pJS = actions::WriteJavaScriptAction(m_pDoc.get(), m_pLink, u"app.alert(1)", "U", nullptr, &pAfter);
  EXPECT_EQ(pAfter, pUri);  // the third action of the chain would follow it
  // The item needs pAfter to find the link to cut on undo and to restore on redo.
  CPDE_AnnotUndoItemAct_Add add(m_pDoc.get(), nullptr, m_pLink, "U", pJS, pAfter);
  add.Undo();
  EXPECT_EQ(actions::NextOf(pUri), nullptr);
  add.Redo();
  EXPECT_EQ(actions::NextOf(pUri), pJS);

  // A go-to in this document names the page object; its undo gives back
  // the old view.
  float numbers[1] = {300};
  // Page index 4 with one number, the top edge for "FitH"; the call returns null when the page
  // does not exist.
  CPDF_Array* pDest = actions::BuildPageDest(m_pDoc.get(), 4, "FitH", numbers, 1);
  ASSERT_NE(pDest, nullptr);
  CPDF_Dictionary* pGoTo = actions::WriteGoToAction(m_pDoc.get(), m_pLink, pDest, "U", nullptr, nullptr);
  // The action keeps its own copy of the array, so the one built above is still the caller's to
  // delete.
  delete pDest;
  GoToDestSnapshot before;
  // Reads the written action back into page, fit and numbers, the form in which the undo item
  // takes both the old and the new view.
  FillDestSnapshot(m_pDoc.get(), pGoTo, before);
  EXPECT_EQ(before.nPage, 4);
  EXPECT_EQ(before.fit, CFX_ByteString("FitH"));
  GoToDestSnapshot after = before;
  after.nPage = 1;
  after.fit = "XYZ";
  // For XYZ the three numbers are left, top and zoom.
  after.numbers[0] = 10, after.numbers[1] = 20, after.numbers[2] = 2;
  CPDE_AnnotUndoItemAct_Goto gotoEdit(m_pDoc.get(), nullptr, m_pLink, "U", pGoTo, before, after);
  gotoEdit.Redo();
  // Five entries: the page, the fit name and the three numbers. The undo below has to return to
  // three: page, "FitH" and 300.
  EXPECT_EQ(pGoTo->GetArray("D")->GetCount(), 5u);
  gotoEdit.Undo();
  CPDF_Array* pBack = pGoTo->GetArray("D");
  ASSERT_EQ(pBack->GetCount(), 3u);
  // After the undo the page is again a reference to its object and not a bare index.
  EXPECT_EQ(CPDF_Dest(pBack).GetPageObjNum(), PDF()->GetPage(4)->GetObjNum());
  EXPECT_EQ(pBack->GetNumber(2), 300.0f);
  // Index 6 is one past the last of six pages.
  EXPECT_EQ(actions::BuildPageDest(m_pDoc.get(), 6, "Fit", nullptr, 0), nullptr);

  // Written out, the file is sound and "D" holds the page reference.
  auto* pAnnots = new CPDF_Array;
  // The link is hung on the first page, so the written file reaches it and its action from the
  // page tree.
  pAnnots->AddReference(PDF(), m_pLink->GetObjNum());
  m_pLink->SetAt("Rect", new CPDF_Array);
  PDF()->GetPage(0)->SetAt("Annots", pAnnots);
  const std::string out = m_Temp.path() + "/goto.pdf";
  ASSERT_TRUE(CPDF_Creator(PDF()).Create(out.c_str()));
  // The checks in memory have already run by now; only those on the written file need the tool.
  if (!fvtest::IsToolAvailable("qpdf"))
    GTEST_SKIP() << "no qpdf";
  EXPECT_EQ(fvtest::QpdfCheck(out).status, 0) << fvtest::QpdfCheck(out).output;
  const fvtest::ToolResult json =
      fvtest::RunTool({"qpdf", "--json=2", "--json-key=qpdf", out});
  // Page index 4 as the tool prints a reference: the object number, generation 0 and R.
  const std::string page5 = std::to_string(PDF()->GetPage(4)->GetObjNum()) + " 0 R";
  // Allows for any white space between the entries, as the tool may spread the array over several
  // lines.
  EXPECT_TRUE(std::regex_search(json.output, std::regex("\"/D\": \\[\\s*\"" + page5 + "\",\\s*\"/FitH\",\\s*300")))
      << json.output;
}

}  // namespace
