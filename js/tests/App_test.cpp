// The app object in the real host: identity values, documents, forms
// switches, opening, mail, addresses and menu commands behind the user's
// consent, alert and response through the scripted modal service.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/IPDE_ConsentService.h"
#include "api/IReader_PrintMgr.h"
#include "app/core/CPE_ConsentService.h"
#include "app/core/url_services.h"
#include "js/app/CJS_App.h"
#include "js/binding/CJS_EngineContext.h"
#include "js/media/CJS_Media.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/tests/app_test_support.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/message_beep.h"
#include "platform/win_window_types.h"

using jstest::AppTest;

namespace {

// Evaluates script expressions on a test document's runtime and compares the resulting text with
// what the test host and the modal service recorded. A test sets up the host's state and queues
// dialog answers first, because the script call uses them while it runs; the call logs are
// examined afterwards. Eval gives strings in quotes and thrown errors as "error" followed by the
// member's name. Host and modal logs grow during a test, so loops clear them or compare with an
// earlier count. The path test at the end needs no host and calls its function directly.
std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

// The programs the host starts are recorded, not started, while it lives.
struct RecordedLauncher {
  // GetProgramLauncher gives a reference to the launcher in use, so it is copied before being
  // replaced. The lambda holds this, which ties the recorder to its address: copying or moving it
  // would leave the launcher writing to the old object.
  RecordedLauncher() : saved(GetProgramLauncher()) {
    GetProgramLauncher() = [this](const std::vector<std::string>& argv) {
      started.push_back(argv);
      // Reports a successful start, so the calling code carries on as if the program were running.
      return TRUE;
    };
  }
  // Without this the launcher would still point at a destroyed recorder, and the next start would
  // write to it.
  ~RecordedLauncher() { GetProgramLauncher() = saved; }
  ProgramLauncher saved;
  // One entry per start, in order; an entry is the whole argument list with the program name
  // first.
  std::vector<std::vector<std::string>> started;
};

// No active document is set here, which is why media, printerNames and beep report errors, while
// the constants can be read without one.
TEST_F(AppTest, IdentityPropertiesAndReadOnlyWrites) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // The rows run in order on one runtime. Both kinds of write refusal appear: app.plugIns = 5 is
  // dropped silently and the next read still gives [], while writing viewerType or platform
  // throws. The calls that return null do so without an error.
  const struct {
    const char* expr;
    std::string expected;
  } rows[] = {
      {"app.viewerType", Quoted("Reader")},
      {"app.viewerVariation", Quoted("Full")},
      {"app.viewerVersion", "11.007"},
      {"app.formsVersion", "11"},
      {"app.appVersion", Quoted("Folivane")},
      {"app.platform", Quoted("WIN")},
      {"app.plugIns", "[]"},
      {"(app.plugIns = 5, app.plugIns)", "[]"},
      {"app.calculate", "true"},
      {"app.fullscreen", "false"},
      {"app.execDialog()", "null"},
      {"[app.goBack(), app.goForward(), app.findComponent(), app.newFDF(), app.openFDF()]",
       "[null,null,null,null,null]"},
      {"app.viewerType = 'x'", "error app.viewerType: "},
      {"app.platform = 'x'", "error app.platform: "},
      // No document is active.
      {"app.media", "error app.media: "},
      {"app.media = 1", "error app.media: "},
      {"app.printerNames", "error app.printerNames: "},
      {"app.beep()", "error app.beep: Error"},
      {"app.beep(1, 2)", "error app.beep: Error"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Eval(pRuntime, row.expr), row.expected) << row.expr;

  // The id comes from the host and the script sees a three-letter code. Id 0 gives ENU, the same
  // as 1033.
  const struct {
    int nId;
    const char* code;
  } languages[] = {{49016, "DEU"}, {49033, "JPN"}, {49003, "PTB"}, {49030, "SVE"}, {1033, "ENU"}, {0, "ENU"}};
  for (const auto& row : languages) {
    // Changed between reads on the same runtime, so a value remembered from the first read would
    // fail from the second row on.
    Host()->m_nLanguage = row.nId;
    EXPECT_EQ(Eval(pRuntime, "app.language"), Quoted(row.code)) << row.nId;
  }
}

TEST_F(AppTest, BeepPlaysTheSoundOfItsKind) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  std::vector<UINT> sounds;
  // The handler writes to a local vector by reference, so it has to be removed before this test
  // returns. The checks in between are EXPECTs, which do not leave the function early.
  platform::SetMessageBeepHandler([&sounds](UINT type) { sounds.push_back(type); });
  for (const char* kind : {"0", "1", "2", "3", "4", "5", "-1", "'2'"})
    EXPECT_EQ(Eval(pRuntime, std::string("app.beep(") + kind + ")"), "undefined") << kind;
  platform::SetMessageBeepHandler(nullptr);
  // One entry per call, in call order. Kinds 0 to 3 select the icon sounds and 4 the plain one; 5
  // and -1 both end as 0xFFFFFFFF. The string '2' is converted to a number and sounds like 2.
  EXPECT_EQ(sounds, (std::vector<UINT>{MB_ICONEXCLAMATION, MB_ICONHAND, MB_ICONQUESTION, MB_ICONASTERISK, MB_OK,
                                       0xFFFFFFFFu, 0xFFFFFFFFu, MB_ICONQUESTION}));
  EXPECT_STREQ(platform::MessageBeepSoundName(MB_ICONHAND), "dialog-error");
  // A null pointer means the type has no named sound; it is compared as a pointer, not as text.
  EXPECT_EQ(platform::MessageBeepSoundName(0xFFFFFFFFu), nullptr);
}

// The script runs in one document while another is active, so the check of GetDocument can tell
// the two apart.
TEST_F(AppTest, MediaIsANewObjectForTheActiveDocument) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  fvtest::CTestJSDocument active(host_.get(), u"/docs/b.pdf");
  Host()->m_pActive = &active;
  IJS_Runtime* pRuntime = doc.GetJSContext();
  EXPECT_EQ(Eval(pRuntime, "app.media === app.media"), "false");
  EXPECT_EQ(Eval(pRuntime, "app.media.windowType.fullScreen"), "4");
  // An assignment gives a new object as a read does; the value is dropped.
  EXPECT_EQ(Eval(pRuntime, "typeof (app.media = 1)"), Quoted("number"));
  // The global variable keeps the object reachable. Without it the wrapper looked up below could
  // already have been collected.
  ASSERT_EQ(Run(pRuntime, "var kept = app.media;"), 1);
  CJS_Runtime* pJS = pRuntime->GetCJSRuntime();
  v8::Isolate* isolate = pJS->GetIsolate();
  // The handle scope must exist before the first local handle, and the context must be entered
  // before properties are read from its global object.
  v8::HandleScope scope(isolate);
  CJS_EngineContext* pEngine = pJS->GetEngine();
  v8::Local<v8::Context> context = pEngine->Get();
  v8::Context::Scope contextScope(context);
  v8::Local<v8::Value> kept =
      pEngine->GetGlobalObject()->Get(context, jsbinding::NewString(isolate, "kept")).ToLocalChecked();
  // GetWrapper is given the expected class, and the result is cast down to the embedded app_media
  // to reach its document.
  auto* pWrapper = static_cast<CJS_Object*>(jsbinding::GetWrapper(isolate, kept, &CJS_app_media::GetClass()));
  // Has to be an ASSERT, since the next check dereferences the pointer.
  ASSERT_NE(pWrapper, nullptr);
  EXPECT_EQ(static_cast<app_media*>(pWrapper->GetEmbedObject())->GetDocument(), &active);
  // The runtime's own app_media instance is another object, without one.
  CJS_ValueHolder own(isolate);
  ASSERT_TRUE(pJS->GetNamedObject("app_media", own));
  EXPECT_NE(jsbinding::GetWrapper(isolate, own.Get(), &CJS_app_media::GetClass()), pWrapper);
}

namespace {
// A printer manager that lists two printers and counts its releases.
class CListingPrintMgr : public IReader_PrintMgr {
 public:
  void GetPrinterNames(std::vector<CFX_WideString>& names) override {
    names.push_back(u"Office Laser");
    names.push_back(u"Folivane_File");
  }
  // Counts and does not delete: the manager is a member of the document, which owns its memory.
  void Release() override { ++m_nReleases; }
  int m_nReleases = 0;
};

class CPrintingDocument : public fvtest::CTestJSDocument {
 public:
  using fvtest::CTestJSDocument::CTestJSDocument;
  // Hands out the same manager on every call, so releases add up in one counter.
  IReader_PrintMgr* GetPrinterMgr() override { return &m_PrintMgr; }
  CListingPrintMgr m_PrintMgr;
};
}  // namespace

TEST_F(AppTest, PrinterNamesListTheActiveDocumentsPrinters) {
  CPrintingDocument active(host_.get(), u"/docs/a.pdf");
  // The names are taken from the active document's printer manager; with no active document the
  // same property is an error.
  Host()->m_pActive = &active;
  IJS_Runtime* pRuntime = active.GetJSContext();
  EXPECT_EQ(Eval(pRuntime, "app.printerNames"), R"(["Office Laser","Folivane_File"])");
  // One read of the property gives the manager back once. A missing release would leave 0 here, a
  // double one 2.
  EXPECT_EQ(active.m_PrintMgr.m_nReleases, 1);
}

TEST_F(AppTest, ActiveDocsAndCalculateReachEveryOpenDocument) {
  jstest::CFormDocument docA(host_.get(), u"/docs/a.pdf");
  jstest::CFormDocument docB(host_.get(), u"/docs/b.pdf");
  // The order of this list is the order of app.activeDocs. Both documents have to be listed for
  // the calculate switch to reach their forms.
  Host()->m_Docs = {&docA, &docB};
  IJS_Runtime* pRuntime = docA.GetJSContext();
  EXPECT_EQ(Eval(pRuntime, "app.activeDocs.map(function (d) { return d.path; })"),
            R"(["/docs/a.pdf","/docs/b.pdf"])");
  // New objects on every read.
  EXPECT_EQ(Eval(pRuntime, "app.activeDocs[0] === app.activeDocs[0]"), "false");
  // The comma expression writes first and then reads the property back, so the result comes from
  // the getter and not from the assigned value.
  EXPECT_EQ(Eval(pRuntime, "app.calculate = false, app.calculate"), "false");
  // The script runs in the first document, but the switch is passed to the form of the second one
  // too.
  EXPECT_EQ(docA.m_Form.m_nCalculate, 0);
  EXPECT_EQ(docB.m_Form.m_nCalculate, 0);
  // A number is accepted as a boolean: 1 reads back as true and reaches the form as 1.
  EXPECT_EQ(Eval(pRuntime, "app.calculate = 1, app.calculate"), "true");
  EXPECT_EQ(docB.m_Form.m_nCalculate, 1);
}

TEST_F(AppTest, RuntimeHighlightAndItsColourGoToTheFormsModule) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  EXPECT_EQ(Eval(pRuntime, "app.runtimeHighlight"), "false");
  EXPECT_EQ(Eval(pRuntime, "app.runtimeHighlight = true, app.runtimeHighlight"), "true");
  EXPECT_EQ(Host()->m_Form.m_bHighlight, 1);
  Host()->m_Form.m_Color = 0x00FF8000;  // blue 255, green 128, red 0
  // Components come out as fractions of 255, so they are scaled and rounded before the comparison;
  // 128 / 255 would otherwise print as a long decimal.
  EXPECT_EQ(Eval(pRuntime, "app.runtimeHighlightColor.map(function (c) { return typeof c == 'number' ?"
                           " Math.round(c * 255) : c; })"),
            R"(["RGB",0,128,255])");
  // The value of an assignment is its right-hand side, so this shows the script's own array with
  // its 0.5. The colour that was stored is checked on the host below.
  EXPECT_EQ(Eval(pRuntime, "app.runtimeHighlightColor = ['RGB', 1, 0.5, 0]"), R"(["RGB",1,0.5,0])");
  // Red is in the low byte: 1 gives 0xFF. Green 0.5 gives 127.5, cut to 127 or 0x7F, and blue is
  // 0, together 0x00007FFF.
  EXPECT_EQ(Host()->m_Form.m_Color, 0x00007FFFu);
  // Gray is converted to RGB.
  Eval(pRuntime, "app.runtimeHighlightColor = ['G', 1]");
  // Gray 1 becomes full red, green and blue, hence three bytes of 0xFF.
  EXPECT_EQ(Host()->m_Form.m_Color, 0x00FFFFFFu);
  EXPECT_EQ(Eval(pRuntime, "app.runtimeHighlightColor = 'red'"), "error app.runtimeHighlightColor: ");
}

// Covers which path reaches the host for a given script path and document path, then the error
// cases.
TEST_F(AppTest, OpenDocResolvesRelativePathsAgainstTheDocument) {
  fvtest::CTestJSDocument opened(host_.get(), u"/docs/opened.pdf");
  // A relative name takes the directory of the running document and keeps its kind of separator,
  // so 'b.pdf' beside c:\docs\a.pdf becomes c:\docs\b.pdf. Blanks around the name are removed,
  // absolute paths of either style pass unchanged, and a document path without a directory adds
  // nothing.
  const struct {
    const char16_t* own;
    const char* script;
    const char16_t* asked;
  } rows[] = {
      {u"/docs/a.pdf", "app.openDoc('/c/docs/a.pdf')", u"/c/docs/a.pdf"},
      {u"/docs/a.pdf", "app.openDoc('b.pdf')", u"/docs/b.pdf"},
      {u"/docs/a.pdf", "app.openDoc('  sub/b.pdf ')", u"/docs/sub/b.pdf"},
      {u"c:\\docs\\a.pdf", "app.openDoc('b.pdf')", u"c:\\docs\\b.pdf"},
      {u"c:\\docs\\a.pdf", "app.openDoc('d:\\\\x.pdf')", u"d:\\x.pdf"},
      {u"a.pdf", "app.openDoc('b.pdf')", u"b.pdf"},
  };
  for (const auto& row : rows) {
    // A new document for every row gives the base path and starts without any permission from the
    // row before.
    fvtest::CTestJSDocument doc(host_.get(), row.own);
    Host()->m_Opened.clear();
    Host()->m_pOpenResult = &opened;
    // Every row opens a file other than the running one, so each needs its own Yes.
    modal_.QueueMessageBoxAnswer(IDYES);
    // Reading .path from the result shows that the script receives the document the host opened.
    EXPECT_EQ(Eval(doc.GetJSContext(), std::string(row.script) + ".path"), Quoted("/docs/opened.pdf"))
        << row.script;
    ASSERT_EQ(Host()->m_Opened.size(), 1u) << row.script;
    EXPECT_EQ(Host()->m_Opened[0], CFX_WideString(row.asked)) << row.script;
  }
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  // A missing or empty path is an error before anything is asked; no answer is queued for these
  // two calls.
  EXPECT_EQ(Eval(doc.GetJSContext(), "app.openDoc()"), "error app.openDoc: ");
  EXPECT_EQ(Eval(doc.GetJSContext(), "app.openDoc('')"), "error app.openDoc: ");
  // The user agrees but the host has no document to give. That is an error, unlike a refusal by
  // the user, which returns null.
  Host()->m_pOpenResult = nullptr;
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Eval(doc.GetJSContext(), "app.openDoc('x.pdf')"), "error app.openDoc: ");
  EXPECT_EQ(Eval(doc.GetJSContext(), "app.newDoc()"), "error app.newDoc: ");
  Host()->m_pOpenResult = &opened;
  // newDoc succeeds although no answer is queued for it.
  EXPECT_EQ(Eval(doc.GetJSContext(), "app.newDoc().path"), Quoted("/docs/opened.pdf"));
}

TEST_F(AppTest, OpenDocOpensAnotherFileOnlyWithTheUsersWord) {
  fvtest::CTestJSDocument opened(host_.get(), u"/docs/opened.pdf");
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  Host()->m_pOpenResult = &opened;
  // Counts every box since the test began, so the expected numbers below are running totals: one
  // refusal, then b.pdf, then c.pdf.
  auto asked = [&] { return modal_.MessageBoxCalls().size(); };

  // Refused: nothing is opened or read, the script gets null and one line.
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Eval(pRuntime, "app.openDoc('/etc/passwd')"), "null");
  ASSERT_EQ(asked(), 1u);
  // The question names the file, so the user can see what the script wants to open.
  EXPECT_NE(modal_.MessageBoxCalls()[0].text.Find(u"/etc/passwd"), -1);
  EXPECT_TRUE(Host()->m_Opened.empty());
  EXPECT_EQ(Module()->GetConsoleText(), u"Security: the script was not allowed to start /etc/passwd");

  // "Allow for this document" is kept for the file shown: that file is not
  // asked for again, another one is.
  modal_.QueueMessageBoxAnswer(IDYES, TRUE);
  // The relative name is resolved before the permission is stored. That is why the absolute
  // spelling on the next line counts as the same file and the total stays at 2.
  EXPECT_EQ(Eval(pRuntime, "app.openDoc('b.pdf').path"), Quoted("/docs/opened.pdf"));
  EXPECT_EQ(Eval(pRuntime, "app.openDoc('/docs/b.pdf').path"), Quoted("/docs/opened.pdf"));
  EXPECT_EQ(asked(), 2u);
  modal_.QueueMessageBoxAnswer(IDYES);
  // This Yes came without the tick for the whole document; the file is asked for because the
  // earlier permission covers b.pdf alone.
  EXPECT_EQ(Eval(pRuntime, "app.openDoc('/docs/c.pdf').path"), Quoted("/docs/opened.pdf"));
  EXPECT_EQ(asked(), 3u);
  // The refused file is missing, and b.pdf appears twice: a remembered permission skips the
  // question, not the opening.
  EXPECT_EQ(Host()->m_Opened, (std::vector<CFX_WideString>{u"/docs/b.pdf", u"/docs/b.pdf", u"/docs/c.pdf"}));

  // Without a screen nothing is asked and nothing opens; the script's own
  // file is no way out and needs no question.
  fvtest::CTestJSDocument other(host_.get(), u"/docs/other.pdf");
  // Emptied so that the last check sees just the calls made without a screen.
  Host()->m_Opened.clear();
  host_->GetConsent()->SetInteractive(false);
  EXPECT_EQ(Eval(other.GetJSContext(), "app.openDoc('/docs/b.pdf')"), "null");
  // The name resolves to /docs/other.pdf, which is the running document's own path, so it opens
  // even though nobody can be asked.
  EXPECT_EQ(Eval(other.GetJSContext(), "app.openDoc('other.pdf').path"), Quoted("/docs/opened.pdf"));
  // Still 3: neither of the two calls above showed a box.
  EXPECT_EQ(asked(), 3u);
  EXPECT_EQ(Host()->m_Opened, std::vector<CFX_WideString>{u"/docs/other.pdf"});
}

TEST_F(AppTest, MailMsgArgumentForms) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // The host notes whether this runtime is blocked at the moment it is called; m_bBlockedInHost
  // holds the answer.
  Host()->m_pWatched = pRuntime;
  // Arguments may be given one by one or as an object with named members. A member of the wrong
  // type is dropped, as cMsg: 7 shows with its empty message. With an unsupported form everything
  // falls back to the defaults, including bUI, which becomes 1 although the seven-argument call
  // passes false.
  const struct {
    const char* script;
    int bUI;
    const char16_t *to, *cc, *bcc, *subject, *message;
  } rows[] = {
      {"app.mailMsg(false, 'a@x.org', 'c@x.org', 'b@x.org', 'Hi', 'Body')", 0, u"a@x.org", u"c@x.org", u"b@x.org",
       u"Hi", u"Body"},
      {"app.mailMsg(true, 'a@x.org')", 1, u"a@x.org", u"", u"", u"", u""},
      {"app.mailMsg({bUI: false, cTo: 'o@x.org', cSubject: 'S', cMsg: 7})", 0, u"o@x.org", u"", u"", u"S", u""},
      // Seven arguments and one that is no object: the defaults.
      {"app.mailMsg(false, 'a', 'b', 'c', 'd', 'e', 'f')", 1, u"", u"", u"", u"", u""},
      {"app.mailMsg('a@x.org')", 1, u"", u"", u"", u"", u""},
  };
  for (const auto& row : rows) {
    // Cleared per row so that index 0 is the mail of this row.
    Host()->m_Mails.clear();
    // Allowed for this document: asked once.
    modal_.QueueMessageBoxAnswer(IDYES, TRUE);
    EXPECT_EQ(Eval(pRuntime, row.script), "undefined") << row.script;
    // Must hold before the first mail is taken by reference below.
    ASSERT_EQ(Host()->m_Mails.size(), 1u) << row.script;
    const auto& mail = Host()->m_Mails[0];
    EXPECT_FALSE(mail.bAttachment);
    EXPECT_EQ(mail.bUI, row.bUI) << row.script;
    EXPECT_EQ(mail.to, CFX_WideString(row.to)) << row.script;
    EXPECT_EQ(mail.cc, CFX_WideString(row.cc));
    EXPECT_EQ(mail.bcc, CFX_WideString(row.bcc));
    EXPECT_EQ(mail.subject, CFX_WideString(row.subject));
    EXPECT_EQ(mail.message, CFX_WideString(row.message));
    EXPECT_EQ(mail.options, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_TRUE(Host()->m_bBlockedInHost);
    // The block covers the host call and is lifted again by the time the script has finished.
    EXPECT_FALSE(pRuntime->IsBlocked());
  }
}

TEST_F(AppTest, MailMsgReachesTheMailProgramWithItsTexts) {
  RecordedLauncher launcher;
  const auto& started = launcher.started;
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  // Lets the host go on to the real mail path, which ends in the recorded launcher, in place of
  // just noting the mail.
  Host()->m_bRealMail = true;
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Eval(doc.GetJSContext(), "app.mailMsg(true, 'a@x.org', 'c@x.org', '', 'Hello there', 'Line')"),
            "undefined");
  ASSERT_EQ(started.size(), 1u);
  // The expected command is built by the application's own function, so this compares the texts
  // that were handed over. The empty third address of the script arrives as an empty string.
  EXPECT_EQ(started[0], MailComposerCommand(CFX_WideString(), u"a@x.org", u"c@x.org", CFX_WideString(),
                                            u"Hello there", u"Line"));
  // Checked as a literal because the comparison above would also pass if the builder and the
  // caller changed the program together.
  EXPECT_EQ(started[0][0], "xdg-email");
}

TEST_F(AppTest, Gate_LaunchURLExecMenuItemAndMailMsgAskFirst) {
  RecordedLauncher launcher;
  const auto& started = launcher.started;
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // Refused: nothing reaches the host, a console line says why.
  modal_.QueueMessageBoxAnswer(IDNO);
  // One No is queued for each of the three commands; the answers are used in the order the script
  // asks.
  modal_.QueueMessageBoxAnswer(IDNO);
  modal_.QueueMessageBoxAnswer(IDNO);
  // Array elements are evaluated from left to right, so all three calls run in one script and a
  // refusal does not stop the next one.
  EXPECT_EQ(Eval(pRuntime, "[app.launchURL('http://example.org/'), app.execMenuItem('Print'),"
                           " app.mailMsg(true, 'x@y.org')]"),
            "[null,null,null]");
  EXPECT_TRUE(Host()->m_URLs.empty());
  EXPECT_TRUE(Host()->m_MenuItems.empty());
  EXPECT_TRUE(Host()->m_Mails.empty());
  EXPECT_EQ(modal_.MessageBoxCalls().size(), 3u);
  EXPECT_NE(Module()->GetConsoleText().Find(u"not allowed to open http://example.org/"), -1);
  EXPECT_NE(Module()->GetConsoleText().Find(u"not allowed to run the menu command Print"), -1);
  EXPECT_NE(Module()->GetConsoleText().Find(u"not allowed to send mail to x@y.org"), -1);

  // A name the menus do not run for documents: nothing, unasked.
  EXPECT_EQ(Eval(pRuntime, "app.execMenuItem('NoSuchCommand')"), "undefined");
  // The total is unchanged from the refusals above, which shows that the unknown name raised no
  // question.
  EXPECT_EQ(modal_.MessageBoxCalls().size(), 3u);
  EXPECT_TRUE(Host()->m_MenuItems.empty());
  EXPECT_EQ(Eval(pRuntime, "app.execMenuItem()"), "error app.execMenuItem: ");

  // Allowed: one question each; the address opens without a second one.
  modal_.QueueMessageBoxAnswer(IDYES);
  modal_.QueueMessageBoxAnswer(IDYES);
  Host()->m_pWatched = pRuntime;
  // The result is that of the last call, execMenuItem; launchURL is judged by the host's log.
  EXPECT_EQ(Eval(pRuntime, "app.launchURL('http://example.org/'), app.execMenuItem('Print')"), "undefined");
  // Three refusals plus two permissions. If the host asked again before opening the address, this
  // would be 6.
  EXPECT_EQ(modal_.MessageBoxCalls().size(), 5u);
  EXPECT_EQ(Host()->m_URLs, std::vector<CFX_WideString>{u"http://example.org/"});
  EXPECT_TRUE(Host()->m_bBlockedInHost);
  EXPECT_EQ(Host()->m_MenuItems, std::vector<std::string>{"Print"});
  // Just the address starts a program; the menu command stays inside the host.
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].back(), "http://example.org/");
}

// Covers the text, caption and box type made from the arguments, then the number the script gets
// for each button, then the blocking of the runtime.
TEST_F(AppTest, Alert_ArgumentFormsButtonsAndResults) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // Unanswered, a box answers Cancel, or No for Yes/No.
  const struct {
    // Icons 0 to 3 are hand, exclamation, question and asterisk, and types 0 to 2 are OK,
    // OK/Cancel and Yes/No; 0 is the default for both. An array is joined with a comma and two
    // blanks, and an object without cMsg is shown as its own text. Any single line break, be it
    // CR, LF, CR-LF or LF-CR, becomes one CR-LF, while LF LF stays two breaks.
    const char* script;
    const char16_t* text;
    const char16_t* caption;
    UINT type;
    // Rows that end with OK leave this out; the OK/Cancel and Yes/No rows give their own number.
    const char* result = "1";
  } forms[] = {
      {"app.alert(true)", u"true", u"", MB_OK | MB_ICONHAND},
      {"app.alert(['a', 'b', 'c'])", u"a,  b,  c", u"", MB_OK | MB_ICONHAND},
      {"app.alert({cMsg: 'M', cTitle: 'T', nIcon: 3, nType: 1})", u"M", u"T", MB_OKCANCEL | MB_ICONASTERISK, "2"},
      {"app.alert({cTitle: 'T'})", u"[object Object]", u"T", MB_OK | MB_ICONHAND},
      {"app.alert(12)", u"12", u"", MB_OK | MB_ICONHAND},
      {"app.alert('m', 1)", u"m", u"", MB_OK | MB_ICONEXCLAMATION},
      {"app.alert(false, 2, 2, 'Cap', 'ignored')", u"false", u"Cap", MB_YESNO | MB_ICONQUESTION, "3"},
      {"app.alert('a\\nb')", u"a\r\nb", u"", MB_OK | MB_ICONHAND},
      {"app.alert('a\\rb\\r\\nc\\n\\rd\\n\\ne')", u"a\r\nb\r\nc\r\nd\r\n\r\ne", u"", MB_OK | MB_ICONHAND},
      // LF CR-LF: the CR-LF goes first and leaves an LF-CR pair, one break.
      {"app.alert('a\\n\\r\\nb')", u"a\r\nb", u"", MB_OK | MB_ICONHAND},
  };
  for (const auto& form : forms) {
    // Taken before the call because the log keeps the boxes of earlier rows.
    const size_t before = modal_.MessageBoxCalls().size();
    EXPECT_EQ(Eval(pRuntime, form.script), form.result) << form.script;
    // Exactly one new box, which makes back() below the box of this row.
    ASSERT_EQ(modal_.MessageBoxCalls().size(), before + 1) << form.script;
    const auto& box = modal_.MessageBoxCalls().back();
    EXPECT_EQ(box.text, CFX_WideString(form.text)) << form.script;
    EXPECT_EQ(box.caption, CFX_WideString(form.caption)) << form.script;
    // Every alert stays up on Enter.
    EXPECT_EQ(box.type, form.type | platform::kMessageBoxKeepOnEnter) << form.script;
  }
  EXPECT_EQ(Eval(pRuntime, "app.alert()"), "error app.alert: ");

  // The script's numbers are 1 for OK, 2 for Cancel, 3 for No and 4 for Yes, whatever the type.
  // Type 3 adds Cancel to Yes/No, so its three answers give 4, 3 and 2.
  const struct {
    int nType;
    int answer;
    int result;
  } results[] = {{0, IDOK, 1}, {1, IDOK, 1}, {1, IDCANCEL, 2}, {2, IDYES, 4}, {2, IDNO, 3},
                 {3, IDYES, 4}, {3, IDNO, 3}, {3, IDCANCEL, 2}};
  for (const auto& row : results) {
    modal_.QueueMessageBoxAnswer(row.answer);
    EXPECT_EQ(Eval(pRuntime, "app.alert('q', 2, " + std::to_string(row.nType) + ")"), std::to_string(row.result))
        << row.nType << " " << row.answer;
  }

  // The runtime is blocked while the box is up, and only then.
  bool bBlocked = false;
  modal_.SetWhileShown([&] { bBlocked = pRuntime->IsBlocked() != 0; });
  Eval(pRuntime, "app.alert('x')");
  // The callback refers to a local variable, so it is removed as soon as the box is done.
  modal_.SetWhileShown(nullptr);
  EXPECT_TRUE(bBlocked);
  EXPECT_FALSE(pRuntime->IsBlocked());
}

TEST_F(AppTest, Response_ArgumentFormsAndAnswers) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // Up to five positional values or one object are read. Six positional values are treated like
  // none, so the title falls back to Folivane. A question that is not a string becomes empty,
  // whereas an array as the default is joined to "a,b", without the blanks alert adds. The
  // object's member for the password switch is read under the name bPascbord.
  const struct {
    const char* script;
    const char16_t *question, *title, *defaultText, *label;
    BOOL password;
  } forms[] = {
      {"app.response('Q?')", u"Q?", u"Folivane", u"", u"", FALSE},
      {"app.response('Q?', 'T')", u"Q?", u"T", u"", u"", FALSE},
      {"app.response('Q?', 'T', 'D')", u"Q?", u"T", u"D", u"", FALSE},
      {"app.response('Q?', 'T', 'D', true)", u"Q?", u"T", u"D", u"", TRUE},
      {"app.response('Q?', 'T', 'D', true, 'L')", u"Q?", u"T", u"D", u"L", TRUE},
      {"app.response(1, 2, 3, 4, 5, 6)", u"", u"Folivane", u"", u"", FALSE},
      {"app.response()", u"", u"Folivane", u"", u"", FALSE},
      {"app.response({cQuestion: 'Q', cTitle: 'T', cDefault: ['a', 'b'], cLabel: 'L', bPascbord: true})", u"Q",
       u"T", u"a,b", u"L", TRUE},
      {"app.response({cQuestion: 5, cDefault: 'd'})", u"", u"Folivane", u"d", u"", FALSE},
  };
  for (const auto& form : forms) {
    // Each prompt uses up one queued answer, and the same text in every row shows that the
    // arguments do not alter it.
    modal_.QueueText(u"ans");
    EXPECT_EQ(Eval(pRuntime, form.script), Quoted("ans")) << form.script;
    const auto& call = modal_.PromptTextCalls().back();
    EXPECT_EQ(call.question, CFX_WideString(form.question)) << form.script;
    EXPECT_EQ(call.title, CFX_WideString(form.title)) << form.script;
    EXPECT_EQ(call.defaultText, CFX_WideString(form.defaultText)) << form.script;
    EXPECT_EQ(call.label, CFX_WideString(form.label)) << form.script;
    EXPECT_EQ(call.password, form.password) << form.script;
  }
  modal_.QueueTextCancel();
  // Cancel gives null and an empty entry gives an empty string, so a script can tell the two
  // apart.
  EXPECT_EQ(Eval(pRuntime, "app.response('Q')"), "null");
  modal_.QueueText(u"");
  EXPECT_EQ(Eval(pRuntime, "app.response('Q')"), Quoted(""));
  modal_.QueueText(CFX_WideString::FromUTF8(std::string(300, 'x').c_str()));
  // Of the 300 characters typed, 249 reach the script; the rest is cut off without an error.
  EXPECT_EQ(Eval(pRuntime, "app.response('Q').length"), "249");
  // The response dialog does not block the runtime's timers.
  bool bBlocked = true;
  modal_.SetWhileShown([&] { bBlocked = pRuntime->IsBlocked() != 0; });
  Eval(pRuntime, "app.response('Q')");
  modal_.SetWhileShown(nullptr);
  EXPECT_FALSE(bBlocked);
}

TEST_F(AppTest, BrowseForDocAsksForAPdfFile) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // The queued file stands for the user's choice. It comes back as both cPath and cURL, and cFS is
  // "DOS" when the script names no other.
  modal_.QueueOpenFiles({u"/home/u/b.pdf"});
  EXPECT_EQ(Eval(pRuntime, "app.browseForDoc({cFilenameInit: 'start.pdf'})"),
            R"({"cPath":"/home/u/b.pdf","cURL":"/home/u/b.pdf","cFS":"DOS"})");
  ASSERT_EQ(modal_.FileDialogCalls().size(), 1u);
  EXPECT_EQ(modal_.FileDialogCalls()[0].filter, u"Adobe Pdf Files|*.pdf||");
  EXPECT_EQ(modal_.FileDialogCalls()[0].initialName, u"start.pdf");
  // bSave switches to the save dialog, which has its own queue of answers. The cFSInit given by
  // the script returns as cFS.
  modal_.QueueSaveFile(u"/home/u/c.pdf");
  EXPECT_EQ(Eval(pRuntime, "app.browseForDoc({bSave: true, cFSInit: 'CHTTP'}).cFS"), Quoted("CHTTP"));
  // Cancelled: nothing.
  EXPECT_EQ(Eval(pRuntime, "app.browseForDoc({})"), "undefined");
}

TEST_F(AppTest, RestrictedScriptsReachNoHostOperation) {
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  fvtest::CTestJSDocument other(host_.get(), u"/docs/b.pdf");
  // A listed document and a result for opening are provided, so the nulls below cannot come from a
  // host that has nothing to return.
  Host()->m_Docs = {&doc};
  Host()->m_pOpenResult = &other;
  // Set before the script runs. With this value the calls below return null without reaching the
  // host or the file dialog.
  Host()->m_nScale = 1;
  IJS_Runtime* pRuntime = doc.GetJSContext();
  // Six refusals in one script; each yields null instead of throwing, so the array is completed.
  EXPECT_EQ(Eval(pRuntime, "[app.activeDocs, app.newDoc(), app.launchURL('http://example.org/'),"
                           " app.execMenuItem('Print'), app.mailMsg(true, 'a@x.org'), app.browseForDoc({})]"),
            "[null,null,null,null,null,null]");
  EXPECT_TRUE(Host()->m_URLs.empty());
  EXPECT_TRUE(Host()->m_MenuItems.empty());
  EXPECT_TRUE(Host()->m_Mails.empty());
  EXPECT_TRUE(modal_.FileDialogCalls().empty());
  // The first refusal of the document shows one empty alert.
  ASSERT_EQ(modal_.MessageBoxCalls().size(), 1u);
  // The empty text tells this alert from a consent question, which would name the operation.
  EXPECT_EQ(modal_.MessageBoxCalls()[0].text, u"");
}

// The part of the base up to its last separator, of either kind, is put before a relative path.
// Nothing is simplified: "../b.pdf" against /d/e/a.pdf gives /d/e/../b.pdf. An absolute path
// ignores the base, and a base that is empty or has no directory leaves the path as it was.
TEST(AppPaths, ResolveRelativePath) {
  const struct {
    const char16_t *path, *base, *expected;
  } rows[] = {
      {u"b.pdf", u"/docs/a.pdf", u"/docs/b.pdf"},     {u"b.pdf", u"c:\\docs\\a.pdf", u"c:\\docs\\b.pdf"},
      {u"../b.pdf", u"/d/e/a.pdf", u"/d/e/../b.pdf"}, {u"/x/b.pdf", u"/docs/a.pdf", u"/x/b.pdf"},
      {u"c:\\b.pdf", u"/docs/a.pdf", u"c:\\b.pdf"},   {u"b.pdf", u"a.pdf", u"b.pdf"},
      {u"b.pdf", u"", u"b.pdf"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(ResolveRelativePath(row.path, row.base), CFX_WideString(row.expected)) << CFX_WideString(row.path);
}

}  // namespace
