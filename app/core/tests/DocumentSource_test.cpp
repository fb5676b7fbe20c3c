// The document source: blank documents, opening the corpus, the first view
// (viewer preferences, page mode and layout), document actions and the
// commit of a save that could not reach its file.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "api/CReader_ActionHandler.h"
#include "api/IPDE_DocView.h"
#include "api/IReader_CommandLineMgr.h"
#include "api/PDE_EmbeddedOrigin.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_FileStream.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/IPE_MainFrameWindow.h"
#include "app/core/IPE_ViewWindow.h"
#include "app/core/tests/document_test_env.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "platform/ui/MessageWindow.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace fvtest {
namespace {

// Reads the file as raw bytes. A path that can't be opened yields an empty string rather than an
// error, so a comparison with expected content fails on its own.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DocumentSourceTest : public DocumentTest {};

// ---------------------------------------------------------------------------
// Blank documents

TEST_F(DocumentSourceTest, BlankDocumentsHaveTheirBoxProducerAndAFreeTitle) {
  // The saved files are judged by outside programs, so the engine is not merely reading back its
  // own output.
  ASSERT_TRUE(NeedTool("qpdf"));
  ASSERT_TRUE(NeedTool("pdfinfo"));
  // Two open documents already use the first two names.
  TestDocSource first, second;
  // Both sources must stay alive through the loop below, since an open document keeps its name
  // taken. Each round then expects the title Untitled2: the round's own source is destroyed at its
  // end, which frees that name again.
  ASSERT_EQ(first.OpenNew(0, 0, 0, 0, "Untitled"), 1);
  ASSERT_EQ(second.OpenNew(0, 0, 0, 0, "untitled1"), 1);  // names compare ignoring case

  struct Case {
    float left, right, bottom, top;
    const char* size;
  };
  // Values run left, right, bottom, top. {0, 595, 0, 842} is used as given and becomes 595 x 842,
  // while an all-zero box and one whose right edge (100) lies below its left (300) both come out
  // as 612 x 792.
  const Case cases[] = {
      {0, 0, 0, 0, "612 x 792 pts (letter)"},
      {0, 595, 0, 842, "595 x 842 pts (A4)"},
      {300, 100, 0, 50, "612 x 792 pts (letter)"},  // right below left: the default box
  };
  int n = 0;
  for (const Case& c : cases) {
    TestDocSource source;
    // The argument "new" does not show up as the title; the check below still finds Untitled2.
    ASSERT_EQ(source.OpenNew(c.left, c.right, c.bottom, c.top, "new"), 1);
    EXPECT_EQ(source.GetPageCount(), 1);
    const std::string out = Path("blank" + std::to_string(n++) + ".pdf");
    ASSERT_TRUE(SaveDocument(source.GetEngineDocument(), out));
    const ToolResult check = QpdfCheck(out);
    EXPECT_EQ(check.status, 0) << check.output;
    const std::string info = PdfInfo(out).output;
    // These searches include the padding pdfinfo puts between label and value, so the number of
    // spaces is part of the match.
    EXPECT_NE(info.find("Producer:        Folivane - Corvalis Ltd."), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Untitled2"), std::string::npos) << info;
    EXPECT_NE(info.find(std::string("Page size:       ") + c.size), std::string::npos) << info;
    CPDF_Dictionary* pPage = source.GetEngineDocument()->GetPage(0);
    // Resources has to be present as well as empty: a page without the entry fails here, because
    // the null test comes first.
    EXPECT_TRUE(pPage->GetDict("Resources") && pPage->GetDict("Resources")->GetCount() == 0);
    EXPECT_EQ(pPage->GetRect("CropBox").right, pPage->GetRect("MediaBox").right);
  }
}

// ---------------------------------------------------------------------------
// Opening

TEST_F(DocumentSourceTest, OpeningKeepsTheFileHeldAgainstWritersUntilClose) {
  // The path is needed again after the source is gone, so it lives outside the inner block.
  // Leaving that block destroys the source, and the checks after it see the file released.
  const std::string path = WritePdf(Path("held.pdf"), 3);
  {
    TestDocSource source;
    source.SetPathString(CFX_WideString::FromUTF8(path));
    ASSERT_EQ(source.OpenFile(path), 1);
    EXPECT_EQ(source.GetPageCount(), 3);
    EXPECT_EQ(source.GetDocumentImpl()->GetPageCount(), 3);
    EXPECT_EQ(IsFileWriteDenied(CFX_WideString::FromUTF8(path)), 1);
    // Another component writes the file in between.
    IPDE_PEDocument* pDoc = source.GetDocumentImpl();
    // CloseIfPath drops the hold on the file while the document stays open, and ReopenIfPath takes
    // it again. Another component has to do its writing between these two calls.
    pDoc->CloseIfPath(CFX_WideString::FromUTF8(path));
    EXPECT_EQ(IsFileWriteDenied(CFX_WideString::FromUTF8(path)), 0);
    pDoc->ReopenIfPath(CFX_WideString::FromUTF8(path));
    EXPECT_EQ(IsFileWriteDenied(CFX_WideString::FromUTF8(path)), 1);
    // A different path leaves the lock alone.
    pDoc->CloseIfPath(CFX_WideString(u"/elsewhere.pdf"));
    EXPECT_EQ(IsFileWriteDenied(CFX_WideString::FromUTF8(path)), 1);
    EXPECT_EQ(pDoc->CheckSave(), 1);
  }
  EXPECT_EQ(IsFileWriteDenied(CFX_WideString::FromUTF8(path)), 0);
  EXPECT_EQ(app_->CountDocuments(), 0);
  EXPECT_TRUE(Messages().empty());
}

// A document taken from a file embedded in another one points at its
// origin until the container goes, whichever of the two closes first.
TEST_F(DocumentSourceTest, ADocumentFromAnEmbeddedFileKnowsItsContainerWhileItIsOpen) {
  const std::string path = WritePdf(Path("container.pdf"), 1);
  const std::string innerPath = WritePdf(Path("inner.pdf"), 1);
  // Returns null as long as no origin is set. The cast is unchecked, so it relies on the document
  // object of these documents being a PDE_EmbeddedOrigin. Ask again after each change instead of
  // keeping the pointer, because the origin is dropped when the container goes.
  auto Origin = [](TestDocSource& source) {
    return static_cast<const PDE_EmbeddedOrigin*>(source.GetDocumentImpl()->GetDocumentObject());
  };
  // Setting an origin goes through a separate interface found by dynamic_cast. It gives null for a
  // document that does not implement it, hence the assertion before first use.
  auto Sink = [](TestDocSource& source) { return dynamic_cast<IPDE_EmbeddedOriginSink*>(source.GetDocumentImpl()); };
  for (const bool bContainerFirst : {true, false}) {
    // Held by pointer so that each round can choose which document is destroyed first; plain
    // locals would always go in reverse order of declaration.
    auto pContainer = std::make_unique<TestDocSource>();
    auto pInner = std::make_unique<TestDocSource>();
    ASSERT_EQ(pContainer->OpenFile(path), 1);
    ASSERT_EQ(pInner->OpenFile(innerPath), 1);
    EXPECT_EQ(Origin(*pContainer), nullptr);
    EXPECT_EQ(Origin(*pInner), nullptr);
    ASSERT_TRUE(Sink(*pInner));

    PDE_EmbeddedOrigin origin;
    origin.pContainer = pInner->GetDocumentImpl();  // itself: refused
    // A refusal returns 0 and leaves the document without an origin, as the next line confirms.
    EXPECT_EQ(Sink(*pInner)->SetEmbeddedOrigin(origin), 0);
    EXPECT_EQ(Origin(*pInner), nullptr);
    // The same struct is filled in again after the refusal, this time with a real container. The
    // zeros for name tree and page are compared below together with annotation 2, so a mix-up
    // between the last field and the others would show.
    origin.pContainer = pContainer->GetDocumentImpl();
    origin.fileName = u"inner.pdf";
    origin.bInNameTree = 0;
    origin.nPage = 0;
    origin.nAnnot = 2;
    EXPECT_EQ(Sink(*pInner)->SetEmbeddedOrigin(origin), 1);
    const PDE_EmbeddedOrigin* pKept = Origin(*pInner);
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(pKept->pContainer, pContainer->GetDocumentImpl());
    EXPECT_EQ(pKept->fileName, CFX_WideString(u"inner.pdf"));
    EXPECT_EQ(std::make_tuple(pKept->bInNameTree, pKept->nPage, pKept->nAnnot), std::make_tuple(0, 0, 2));
    // The link runs one way: the container learns nothing of the inner document.
    EXPECT_EQ(Origin(*pContainer), nullptr);

    if (bContainerFirst) {
      pContainer.reset();
      // The inner document is still open here and has to have been told of the closing. pKept from
      // above must not be read any more at this point.
      EXPECT_EQ(Origin(*pInner), nullptr) << "no pointer to a closed container";
      pInner.reset();
    } else {
      pInner.reset();
      pContainer.reset();  // nothing is left pointing at the closed document
    }
    EXPECT_EQ(app_->CountDocuments(), 0);
  }
  // A container whose document object leaves the open documents (a reload)
  // is forgotten as well.
  TestDocSource container, inner;
  ASSERT_EQ(container.OpenFile(path), 1);
  ASSERT_EQ(inner.OpenFile(innerPath), 1);
  PDE_EmbeddedOrigin origin;
  origin.pContainer = container.GetDocumentImpl();
  ASSERT_EQ(Sink(inner)->SetEmbeddedOrigin(origin), 1);
  // Only the document object leaves the host's list; the container source itself lives on to the
  // end of the test. Forgetting the origin therefore hangs on the removal from the list, not on
  // the destruction of the source.
  app_->RemoveDocument(container.GetDocumentImpl());
  EXPECT_EQ(Origin(inner), nullptr);
}

// Builds a document of 1000 pages by having qpdf take page 1 of one corpus file 1000 times, then
// counts page objects to show that they are made on demand and not while opening.
TEST_F(DocumentSourceTest, AThousandPagesOpenWithoutMakingAPageObject) {
  ASSERT_TRUE(NeedTool("qpdf"));
  // The smallest corpus file with pages keeps the concatenation quick.
  std::vector<std::string> files = ListCorpusPdfs();
  std::stable_sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_size < sb.st_size;
  });
  std::string source;
  for (const std::string& file : files) {
    const ToolResult pages = RunTool({"qpdf", "--show-npages", file});
    // The exit status is tested before the output is parsed. qpdf also exits with a non-zero
    // status on warnings, so files it merely complains about are passed over too, and the next
    // larger one is tried.
    if (pages.status == 0 && std::atoi(pages.output.c_str()) >= 1) {
      source = file;
      break;
    }
  }
  // Still empty either when there is no corpus or when qpdf could read no file in it without
  // complaint.
  if (source.empty())
    GTEST_SKIP() << "no corpus";
  // The finished command reads: qpdf --empty --pages FILE 1 FILE 1 ... -- OUT. Each pair adds the
  // first page of the file once more, and the "--" ends the page list so that the last word is
  // taken as the output.
  std::vector<std::string> argv = {"qpdf", "--empty", "--pages"};
  for (int i = 0; i < 1000; ++i) {
    argv.push_back(source);
    argv.push_back("1");
  }
  const std::string big = Path("thousand.pdf");
  argv.insert(argv.end(), {"--", big});
  ASSERT_EQ(RunTool(argv).status, 0);

  TestDocSource doc;
  ASSERT_EQ(doc.OpenFile(big), 1);
  CPE_DocumentImpl* pDoc = doc.GetDocumentImpl();
  EXPECT_EQ(pDoc->GetPageCount(), 1000);
  // The count of 1000 was answered just above without a single page object being made.
  EXPECT_EQ(pDoc->CountPageObjects(), 0);
  // Asking for one page makes that one only.
  ASSERT_NE(pDoc->GetPage(999), nullptr);
  EXPECT_EQ(pDoc->CountPageObjects(), 1);
  // Indexes start at 0, so 999 is the last page and 1000 is one past the end. The request gives
  // null, and the count below stays at 1. Fetching a page does not mark the document as modified
  // either.
  EXPECT_EQ(pDoc->GetPage(1000), nullptr);
  EXPECT_FALSE(pDoc->IsModified());
  EXPECT_EQ(pDoc->CountPageObjects(), 1);
}

// The corpus files that do not open, and why. Every other file must open;
// every file that fails must show exactly one message or the password
// prompt (which the scripted service cancels).
const std::map<std::string, std::string> kCorpusFailures = {
    {"REDHAT-1531897-0.pdf", "damaged beyond repair"},
    {"bug1782186.pdf", "damaged beyond repair"},
    {"issue15893_reduced.pdf", "damaged beyond repair"},
    {"issue19484_1.pdf", "its page tree is empty (the no-page message)"},
};

TEST_F(DocumentSourceTest, EveryCorpusFileOpensOrFailsWithItsOneMessage) {
  const std::vector<std::string> files = ListCorpusPdfs();
  if (files.empty())
    GTEST_SKIP() << "no corpus";
  std::vector<std::string> unexpected;
  for (const std::string& file : files) {
    const std::string name = file.substr(file.rfind('/') + 1);
    // The scripted service keeps its calls for the whole test, so each file is judged by the
    // difference between the counts before and after it is opened.
    const size_t messagesBefore = modal_.MessageBoxCalls().size();
    const size_t promptsBefore = modal_.PasswordCalls().size();
    TestDocSource source;
    const int opened = source.OpenFile(file);
    const size_t messages = modal_.MessageBoxCalls().size() - messagesBefore;
    const size_t prompts = modal_.PasswordCalls().size() - promptsBefore;
    if (opened) {
      EXPECT_GT(source.GetDocumentImpl()->GetPageCount(), 0) << name;
      EXPECT_EQ(messages + prompts, 0u) << name;
      // A listed file that opens is a failure as well, which keeps the list exact in both
      // directions.
      EXPECT_FALSE(kCorpusFailures.count(name)) << name << " opens now: update the list";
      continue;
    }
    EXPECT_EQ(messages + prompts, 1u) << name << ": failed without exactly one message";
    // A file that brought up the password prompt needs no entry in the list. The others are
    // collected and reported together after the loop, so one run names all of them.
    if (prompts == 0 && !kCorpusFailures.count(name))
      unexpected.push_back(name);
  }
  EXPECT_TRUE(unexpected.empty()) << "failed to open: " << ::testing::PrintToString(unexpected);
}

// ---------------------------------------------------------------------------
// First view

// A main frame and a view window that record what they were asked.
class RecordingFrame : public platform::MessageWindow, public IPE_MainFrameWindow {
 public:
  // Each override appends a short text to the log instead of acting, and the tests compare the
  // whole log, so order counts as well as content.
  void HideToolbarsForViewer() override { calls.push_back("hide toolbars"); }
  int HideMenuBar(int nReason) override {
    calls.push_back("hide menu " + std::to_string(nReason));
    return 1;
  }
  void CenterWindow() override { calls.push_back("center"); }
  // A reference to the test's vector, which the view can share. Calls to frame and view then land
  // in one sequence, and the vector must outlive both.
  std::vector<std::string>& calls;
  explicit RecordingFrame(std::vector<std::string>& log) : calls(log) {}
};

class RecordingView : public platform::MessageWindow, public IPE_ViewWindow {
 public:
  explicit RecordingView(std::vector<std::string>& log) : calls(log) {}
  void ShowNavPanel(const CFX_ByteString& name) override {
    calls.push_back(std::string("panel ") + name.c_str());
  }
  void RestoreNavPanels() override { calls.push_back("restore panels"); }
  void SetPageLayoutMode(int nMode) override { calls.push_back("layout " + std::to_string(nMode)); }
  void SetCoverPage(int bCover) override { calls.push_back("cover " + std::to_string(bCover)); }
  void SetZoomMode(int nMode) override { calls.push_back("zoom mode " + std::to_string(nMode)); }
  // A fixed page, so that a jump back to the current page can be recognised in the log as "go to
  // page 2".
  int GetCurrentPageIndex() override { return 2; }
  void GotoPage(int nPage) override { calls.push_back("go to page " + std::to_string(nPage)); }
  void GotoDestination(CPDF_Array* pDest) override {
    // Only the length of the destination array is logged: [0 /Fit] gives "go to destination of 2".
    calls.push_back("go to destination of " + std::to_string(pDest->GetCount()));
  }
  // Commands arrive as window messages rather than method calls. The low word of wParam is the
  // command number; messages other than WM_COMMAND leave no trace.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_COMMAND)
      calls.push_back("command " + std::to_string(LOWORD(wParam)));
    return 0;
  }
  std::vector<std::string>& calls;
};

// A document view whose window is the recording view.
class ViewOfWindow : public IPDE_DocView {
 public:
  // Holds nothing but the handle, so code that starts from the document view can reach the
  // recording view only through its window.
  explicit ViewOfWindow(HWND hView) : m_hView(hView) {}
  HWND GetViewHWnd() override { return m_hView; }

 private:
  HWND m_hView;
};

class CommandLine : public IReader_CommandLineMgr {
 public:
  // Answers yes only for the exact name "Embedding", and only when the case asks for it. Every
  // other switch is reported as absent.
  int HasSwitch(const CFX_WideString& name) override { return embedded && name == u"Embedding"; }
  int embedded = 0;
};

class RecordingActions : public CReader_ActionHandler {
 public:
  explicit RecordingActions(std::vector<std::string>& log) : calls(log) {}
  int DoAction(const CPDF_Action& action, IPDE_PEDocument*, IPDE_DocView*) override {
    calls.push_back(std::string("action ") + action.GetTypeName().c_str());
    return 1;
  }
  int DoNamedScriptAction(const CPDF_Action& action, const CFX_WideString& name, IPDE_PEDocument*,
                          IPDE_DocView*) override {
    calls.push_back(std::string("script '") + name.UTF8Encode().c_str() + "' " +
                    action.GetDict()->GetString("JS").c_str());
    // An unusual result on purpose: when RunDocumentAction returns 7, the value must have come
    // from the handler and not from a plain success code.
    return 7;
  }
  std::vector<std::string>& calls;
};

// The new dictionary is put into the parent first and filled by the caller afterwards through the
// returned pointer. The parent holds that same object, so callers must not delete it.
CPDF_Dictionary* AddDict(CPDF_Dictionary* pParent, const char* key) {
  auto* pDict = new CPDF_Dictionary;
  pParent->SetAt(key, pDict);
  return pDict;
}

TEST_F(DocumentSourceTest, ViewerPreferencesPageModeAndLayoutReachFrameAndView) {
  const std::string path = WritePdf(Path("prefs.pdf"), 2);
  // One row sets up the catalog, the first page and the host, then lists the calls it expects in
  // order. restored says whether an earlier view state was brought back, embedded whether the host
  // runs with the Embedding switch.
  struct Case {
    const char* name;
    // A null value stands for the boolean true; any other value is written as a name.
    std::vector<std::pair<const char*, const char*>> prefs;  // boolean (true) or name entries
    const char* pageMode;
    const char* pageLayout;
    bool landscape;
    int restored;
    int embedded;
    std::vector<std::string> expected;
    // Last and with a default, so that only the row about bars that may not be hidden has to give
    // it.
    int allowHideBars = 1;
  };
  const Case cases[] = {
      {"no preferences", {}, nullptr, nullptr, false, 0, 0, {}},
      {"window preferences",
       {{"HideToolbar", nullptr}, {"HideMenubar", nullptr}, {"CenterWindow", nullptr},
        {"FitWindow", nullptr}},
       nullptr, nullptr, false, 0, 0,
       {"hide toolbars", "hide menu 1", "center"}},
      {"embedded: bars stay", {{"HideToolbar", nullptr}, {"HideMenubar", nullptr}}, nullptr,
       nullptr, false, 0, 1, {}},
      {"bars may not be hidden: they stay", {{"HideToolbar", nullptr}, {"HideMenubar", nullptr},
       {"CenterWindow", nullptr}}, nullptr, nullptr, false, 0, 0, {"center"}, 0},
      {"thumbnails, fresh", {}, "UseThumbs", nullptr, false, 0, 0, {"panel ShowHideThumbnails"}},
      {"thumbnails, restored", {}, "UseThumbs", nullptr, false, 1, 0, {}},
      {"outlines", {}, "UseOutlines", nullptr, false, 0, 0, {"panel ShowHideBookmarks"}},
      {"layers and attachments",
       {},
       "UseOC",
       nullptr,
       false,
       0,
       0,
       {"panel ShowHideOptCont"}},
      {"full screen restored, outlines behind",
       {{"NonFullScreenPageMode", "UseOutlines"}},
       "FullScreen", nullptr, false, 1, 0,
       {"panel ShowHideBookmarks", "command 3236"}},
      {"full screen, nothing behind", {{"NonFullScreenPageMode", "UseNone"}}, "FullScreen",
       nullptr, false, 0, 0, {"restore panels", "command 3236"}},
      {"full screen without preferences", {}, "FullScreen", nullptr, false, 0, 0,
       {"command 3236"}},
      {"full screen embedded", {}, "FullScreen", nullptr, false, 0, 1, {}},
      {"two columns right", {}, nullptr, "TwoColumnRight", false, 0, 0, {"cover 1", "layout 3"}},
      {"single page", {}, nullptr, "SinglePage", true, 0, 0, {"layout 0"}},
      {"unknown layout", {}, nullptr, "Spiral", true, 0, 0, {}},
      {"landscape, fresh", {}, nullptr, nullptr, true, 0, 0, {"layout 0", "zoom mode 3"}},
      {"landscape, restored", {}, nullptr, nullptr, true, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the frame and the view because both keep a reference to it; it is therefore
    // destroyed after them.
    std::vector<std::string> calls;
    RecordingFrame frame(calls);
    RecordingView view(calls);
    CommandLine cmdLine;
    cmdLine.embedded = c.embedded;
    // The preferences are shared by the whole process, so every case sets the value anew and the
    // end of the loop puts it back to 1.
    CPE_Preferences::Get().m_bAllowHideBars = c.allowHideBars;
    app_->SetMainHWnd(frame.GetSafeHwnd());
    app_->SetCommandLineMgr(&cmdLine);
    TestDocSource source;
    ASSERT_EQ(source.OpenFile(path), 1);
    ViewOfWindow docView(view.GetSafeHwnd());
    source.GetDocumentImpl()->AddDocView(&docView);
    source.GetDocumentImpl()->SetActiveDocView(&docView);
    // The catalog is changed in memory after opening, so a single two-page file serves every case.
    // This works only while the entries are read when ApplyViewerPreferences runs, not when the
    // file is opened.
    CPDF_Dictionary* pRoot = source.GetEngineDocument()->GetRoot();
    // With no entries the dictionary is left out altogether, which is not the same as an empty
    // one: the expected result below depends on it.
    if (!c.prefs.empty()) {
      CPDF_Dictionary* pPrefs = AddDict(pRoot, "ViewerPreferences");
      for (const auto& [key, value] : c.prefs) {
        if (value)
          pPrefs->SetAtName(key, value);
        else
          pPrefs->SetAtBoolean(key, TRUE);
      }
    }
    if (c.pageMode)
      pRoot->SetAtName("PageMode", c.pageMode);
    if (c.pageLayout)
      pRoot->SetAtName("PageLayout", c.pageLayout);
    // 842 wide by 595 high makes the first page landscape. With no layout named, a fresh view gets
    // "layout 0" and "zoom mode 3"; an explicit SinglePage gives "layout 0" alone, and even the
    // unknown Spiral suppresses the landscape default.
    if (c.landscape)
      source.GetEngineDocument()->GetPage(0)->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 842, 595));
    const int applied = source.ApplyViewerPreferences(&view, c.restored);
    // Messages that were posted rather than sent are delivered only here, so this has to come
    // before the log is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, c.expected);
    // The result tells whether viewer preferences or a page layout were present, not whether
    // anything was called. Spiral gives 1 with an empty log, while UseThumbs on its own gives 0
    // although it opens a panel.
    EXPECT_EQ(applied, (!c.prefs.empty() || c.pageLayout) ? 1 : 0);
    EXPECT_EQ(source.IsDisplayDocTitle(), 0);
    // docView was declared after source and is destroyed before it, so the document has to let go
    // of it first. The host likewise drops its pointers to the local command line and frame.
    source.GetDocumentImpl()->RemoveDocView(&docView);
    app_->SetCommandLineMgr(nullptr);
    app_->SetMainHWnd(nullptr);
    CPE_Preferences::Get().m_bAllowHideBars = 1;
  }
  // Without a view nothing is applied.
  TestDocSource source;
  ASSERT_EQ(source.OpenFile(path), 1);
  EXPECT_EQ(source.ApplyViewerPreferences(nullptr, 0), 0);
}

TEST_F(DocumentSourceTest, ScriptsOpenActionAndDocumentActionsGoToTheActionHandler) {
  const std::string path = WritePdf(Path("actions.pdf"), 3);
  std::vector<std::string> calls;
  RecordingActions handler(calls);
  app_->SetActionHandler(&handler);
  RecordingView view(calls);
  ViewOfWindow docView(view.GetSafeHwnd());

  TestDocSource source;
  ASSERT_EQ(source.OpenFile(path), 1);
  CPE_DocumentImpl* pDoc = source.GetDocumentImpl();
  pDoc->AddDocView(&docView);
  pDoc->SetActiveDocView(&docView);
  CPDF_Document* pPDFDoc = source.GetEngineDocument();
  CPDF_Dictionary* pRoot = pPDFDoc->GetRoot();
  // Makes a JavaScript action as the PDF format lays it out: the type under S, the script text
  // under JS. A new one is needed for each place it is put.
  auto makeJS = [](const char* js) {
    auto* pAction = new CPDF_Dictionary;
    pAction->SetAtName("S", "JavaScript");
    pAction->SetAtString("JS", CFX_ByteString(js));
    return pAction;
  };
  // Document scripts in name order.
  CPDF_Dictionary* pJSTree = AddDict(AddDict(pRoot, "Names"), "JavaScript");
  // A name tree leaf is a flat array in which keys and values alternate, with the keys sorted. The
  // handler gets each key as the script's name.
  auto* pNames = new CPDF_Array;
  pNames->AddString("a-first");
  pNames->Add(makeJS("first()"));
  pNames->AddString("b-second");
  pNames->Add(makeJS("second()"));
  pJSTree->SetAt("Names", pNames);
  source.RunDocumentJavaScripts();
  EXPECT_EQ(calls, std::vector<std::string>({"script 'a-first' first()", "script 'b-second' second()"}));

  // Open action: an action keeps the current page, then runs; restored, it
  // only runs. A destination is shown unless restored.
  calls.clear();
  auto* pOpen = new CPDF_Dictionary;
  pOpen->SetAtName("S", "Named");
  pRoot->SetAt("OpenAction", pOpen);
  // The four logged calls below come from the six executions like this: the fresh action gives
  // two, the restored action one, the fresh destination one. The restored destination logs nothing
  // yet still returns 1, and the number 4, being neither action nor destination, returns 0.
  EXPECT_EQ(source.ExecuteOpenAction(0), 1);
  EXPECT_EQ(source.ExecuteOpenAction(1), 1);
  auto* pDest = new CPDF_Array;
  pDest->AddInteger(0);
  pDest->AddName("Fit");
  // Setting the same key again replaces the earlier action, so the next calls see only the
  // destination.
  pRoot->SetAt("OpenAction", pDest);
  EXPECT_EQ(source.ExecuteOpenAction(0), 1);
  EXPECT_EQ(source.ExecuteOpenAction(1), 1);
  pRoot->SetAtInteger("OpenAction", 4);
  EXPECT_EQ(source.ExecuteOpenAction(0), 0);
  EXPECT_EQ(calls, std::vector<std::string>({"go to page 2", "action Named", "action Named",
                                             "go to destination of 2"}));

  // Document actions: will save through the host's event, will close unless
  // the last outside reference went.
  calls.clear();
  CPDF_Dictionary* pAA = AddDict(pRoot, "AA");
  pAA->SetAt("WS", makeJS("willSave()"));
  pAA->SetAt("WC", makeJS("willClose()"));
  pAA->SetAt("DP", makeJS("didPrint()"));
  // Raised at the host and not called on the source, which shows that the source is listening to
  // the host's events for its own document.
  app_->RaiseDocWillSave(pDoc, 0);
  app_->RaiseDocWillClose(pDoc);
  EXPECT_EQ(source.RunDocumentAction(CPE_DocRoot::kActionDidPrint), 7);
  // The AA dictionary has no entry for this event, so nothing runs and the result is 0. The three
  // actions that do run are passed with an empty script name.
  EXPECT_EQ(source.RunDocumentAction(CPE_DocRoot::kActionDidSave), 0);
  EXPECT_EQ(calls, std::vector<std::string>({"script '' willSave()", "script '' willClose()",
                                             "script '' didPrint()"}));
  // The view and the handler are locals of this test. Both are taken out while they are still
  // alive, so neither the document nor the host is left with a pointer to them.
  pDoc->RemoveDocView(&docView);
  app_->SetActionHandler(nullptr);
}

TEST_F(DocumentSourceTest, TheHostReleasesTheActionHandlerOnceBeforeTheModulesGo) {
  struct Handler : CReader_ActionHandler {
    // Counts instead of deleting, which lets the handler live on the stack and be handed to two
    // hosts in turn.
    void Release() override { ++released; }
    int released = 0;
  };
  Handler handler;
  {
    CPE_AppImpl app;
    app.LoadModules();
    app.SetActionHandler(&handler);
    // Releasing also clears the host's pointer, and that is what keeps its destructor from
    // releasing the handler a second time.
    app.ReleaseAll();
    EXPECT_EQ(handler.released, 1);
    EXPECT_EQ(app.GetActionHandler(), nullptr);
  }
  EXPECT_EQ(handler.released, 1);  // not again when the host goes
  {
    // ReleaseAll is not called here, so the destructor alone has to release the handler.
    CPE_AppImpl app;
    app.SetActionHandler(&handler);
  }
  EXPECT_EQ(handler.released, 2);  // a host that never loaded modules releases it at the end
}

// ---------------------------------------------------------------------------
// Committing a save that had to go to a temporary file

class CommitTest : public DocumentSourceTest {
 protected:
  // A closed document source with a pending save for the target.
  void CloseWithPendingSave(const std::string& target, const std::string& pending) {
    // No file is opened; the target path and the pending file are all the commit needs. It runs
    // when the source is destroyed on return, so answers for its dialogs must be queued before
    // this method is called.
    TestDocSource source;
    source.SetPathString(CFX_WideString::FromUTF8(target));
    source.SetPendingSave(CFX_WideString::FromUTF8(pending), 1, 0, CFX_WideString());
  }
  std::string Pending() {
    const std::string pending = Path("~$pending.pdf");
    // The stream is a temporary that closes at the end of the statement, so the content is on disk
    // before the path is returned.
    std::ofstream(pending, std::ios::binary) << "NEW CONTENT";
    return pending;
  }
};

TEST_F(CommitTest, APendingSaveReplacesItsTargetByRename) {
  const std::string target = Path("target.pdf");
  std::ofstream(target) << "old content";
  ::chmod(target.c_str(), 0640);
  const std::string pending = Pending();
  CloseWithPendingSave(target, pending);
  // The new content at the target and the missing pending file together show a move, not a copy.
  EXPECT_EQ(ReadAll(target), "NEW CONTENT");
  EXPECT_NE(::access(pending.c_str(), F_OK), 0);
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mask strips the file type bits. A bare rename would bring along the mode of the pending
  // file, so the target's 0640 has to be carried over.
  EXPECT_EQ(info.st_mode & 0777, 0640u);  // the target keeps its mode
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CommitTest, ARefusedTargetAsksAgainAndCancelKeepsTheChanges) {
  // A target that cannot be written (its folder is gone).
  const std::string target = Path("gone/target.pdf");
  const std::string pending = Pending();
  // Cancel answers the first message. The second one then tells the user where the changes are,
  // which is why it must contain the pending path.
  modal_.QueueMessageBoxAnswer(IDCANCEL);
  CloseWithPendingSave(target, pending);
  EXPECT_NE(::access(target.c_str(), F_OK), 0);
  // After a cancel the pending file holds the only copy of the changes, so it must survive with
  // its content intact.
  EXPECT_EQ(ReadAll(pending), "NEW CONTENT");
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0],
            "The document could not be saved. \nThe file may be read-only, or opened by another "
            "application. Please save the document with a different name.");
  EXPECT_NE(Messages()[1].find(pending), std::string::npos) << Messages()[1];
}

TEST_F(CommitTest, ATargetHeldOpenIsLeftAloneAndTheUserChoosesAnother) {
  const std::string target = Path("held.pdf");
  std::ofstream(target) << "old content";
  // Opens the target with the flags used for documents and keeps it open to the end of the test,
  // so the commit meets a file that is in use.
  CPE_FileStream holder(0, CFX_WideString::FromUTF8(target), CPE_FileStream::kDocumentOpenFlags);
  ASSERT_TRUE(holder.IsOpened());
  const std::string pending = Pending();
  const std::string chosen = Path("chosen.pdf");
  // The answers follow the order of the dialogs: OK to the refusal message, then a path for the
  // save dialog that it leads to.
  modal_.QueueMessageBoxAnswer(IDOK);
  modal_.QueueSaveFile(CFX_WideString::FromUTF8(chosen));
  CloseWithPendingSave(target, pending);
  EXPECT_EQ(ReadAll(target), "old content");
  EXPECT_EQ(ReadAll(chosen), "NEW CONTENT");
  // Only the refusal itself is shown; a save that succeeds under the chosen name adds no second
  // message.
  EXPECT_EQ(Messages().size(), 1u);
  ASSERT_EQ(modal_.FileDialogCalls().size(), 1u);
  // The dialog proposes the target's file name without its folder.
  EXPECT_EQ(modal_.FileDialogCalls()[0].initialName, CFX_WideString(u"held.pdf"));
  EXPECT_EQ(modal_.FileDialogCalls()[0].filter,
            CFX_WideString(u"PDF Files (*.pdf)|*.PDF|All Files (*.*)|*.*|"));
}

}  // namespace
}  // namespace fvtest
