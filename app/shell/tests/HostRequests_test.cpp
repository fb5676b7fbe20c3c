// Requests the host and the outside make of the shell: the last session,
// documents by path, and the host's document and recent-file roads.

#include <cmath>
#include <gtest/gtest.h>

#include <filesystem>

#include "api/IInner_ContentProvider.h"
#include "api/IOwnerFileTypeHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_RecentFileList.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/core/CFX_WideStringArray.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

using fvtest::U8;
using fvtest::W;

namespace {

// Exercises the shell as a host program, a module or a later start of the program meets it, and
// reads the outcome from tab titles, the active path and the message boxes shown. Host calls go
// through app_->GetHost() and end in the same frame, views and recent-file list that the tests
// then query directly. The session tests run the program twice: settings and documents are put in
// place, the frame is closed, app_ is destroyed, and a second Start() has to bring the documents
// back. Calls that work through posted messages need RunEvents or WaitFor before their effect can
// be checked.
class HostRequests : public fvtest::ShellTest {};

// Gives an empty string when there is no child frame or it has no document, so a comparison with
// an expected path fails as a normal test failure instead of dereferencing null.
std::string ActivePath(CMainFrame* pFrame) {
  CPE_ChildFrame* pChild = pFrame->GetActiveChildFrame();
  CPE_Document* pDoc = pChild ? pChild->GetActiveDocument() : nullptr;
  return pDoc ? U8(pDoc->GetOwnPath()) : std::string();
}

}  // namespace

TEST_F(HostRequests, LastSessionReopensInAFreshProgramAndSkipsAMissingFile) {
  Start();
  // Set once, before the frame closes. The test does not set it again after the second Start(), so
  // the restored tabs also depend on the setting carrying over.
  CPE_Preferences::Get().m_bLastSession = 1;
  const std::string a = CopySample("a.pdf");
  const std::string b = CopySample("b.pdf");
  const std::string c = CopySample("c.pdf");
  app_->OpenDocumentFile(W(a));
  app_->OpenDocumentFile(W(b));
  CPE_Document* pC = app_->OpenDocumentFile(W(c));
  ASSERT_NE(pC, nullptr);
  Frame()->GetActiveView()->GotoPage(2);
  fvtest::RunEvents(20);
  const int page = Frame()->GetActiveView()->GetCurrentPage();
  ASSERT_EQ(page, 2);
  // The close has to succeed before app_ is destroyed. Pointers taken from the first program, such
  // as pC, must not be used after the reset.
  ASSERT_TRUE(Frame()->OnClose());
  app_.reset();
  fvtest::RunEvents(1);

  // The active one (c.pdf) is gone now: the last reopened file takes its place.
  std::filesystem::remove(c);
  // Path a now holds a copy of b's file, and b and c are deleted. Of the three remembered paths
  // just a.pdf can be opened, so one tab is expected and it has to be the active one.
  std::filesystem::remove(a);
  std::filesystem::copy_file(b, a);
  std::filesystem::remove(b);
  Start();
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"a.pdf"}));
  EXPECT_EQ(ActivePath(Frame()), a);
  EXPECT_TRUE(Messages().empty());  // a missing file is skipped quietly
}

TEST_F(HostRequests, LastSessionRestoresPageOfEachDocument) {
  Start();
  CPE_Preferences::Get().m_bLastSession = 1;
  const std::string a = CopySample("a.pdf");
  const std::string b = CopySample("b.pdf");
  app_->OpenDocumentFile(W(a));
  fvtest::RunEvents(20);
  Frame()->GetActiveView()->GotoPage(1);
  // Waiting for the page here matters: the session can restore only the page the view has reached
  // by the time the frame closes.
  ASSERT_TRUE(fvtest::WaitFor([&] { return Frame()->GetActiveView()->GetCurrentPage() == 1; }));
  app_->OpenDocumentFile(W(b));
  fvtest::RunEvents(20);
  Frame()->GetActiveView()->GotoPage(2);
  ASSERT_TRUE(fvtest::WaitFor([&] { return Frame()->GetActiveView()->GetCurrentPage() == 2; }));
  // b.pdf is left at fit width: the session keeps its zoom factor, not the mode.
  Frame()->GetActiveView()->SetZoom(4, 1.0);
  fvtest::RunEvents(5);
  // Read after the events have run, so that the fitted factor is the one in effect. It is compared
  // with the restored zoom further down.
  const float fitZoom = Frame()->GetActiveView()->GetZoom();
  ASSERT_EQ(Frame()->GetActiveView()->GetZoomMode(), 4);
  // With 1 as second value the call activates the document of that path, with 0 it closes it. It
  // returns 1 when it closed one and 0 for a path that is not open, as the checks at the end of
  // this test show.
  Frame()->ActivateOrCloseDocumentByPath(W(a), 1, 0);
  ASSERT_EQ(ActivePath(Frame()), a);
  ASSERT_TRUE(Frame()->OnClose());
  app_.reset();
  fvtest::RunEvents(1);

  Start();
  // The tabs return in their old order even though a.pdf, the first one, was active. Stored order
  // and stored active document are thus separate things.
  ASSERT_EQ(TabTitles(), std::vector<std::string>({"a.pdf", "b.pdf"}));
  EXPECT_EQ(ActivePath(Frame()), a);
  EXPECT_TRUE(fvtest::WaitFor([&] { return Frame()->GetActiveView()->GetCurrentPage() == 1; }));
  Frame()->ActivateOrCloseDocumentByPath(W(b), 1, 0);
  EXPECT_TRUE(fvtest::WaitFor([&] { return Frame()->GetActiveView()->GetCurrentPage() == 2; }));
  // Mode 4 went in and mode 1 comes back with the same factor, so after a restart the zoom no
  // longer follows the window's width.
  EXPECT_EQ(Frame()->GetActiveView()->GetZoomMode(), 1);
  EXPECT_NEAR(Frame()->GetActiveView()->GetZoom(), fitZoom, 1e-3);
  // Closing by path.
  EXPECT_EQ(Frame()->ActivateOrCloseDocumentByPath(W(b), 0, 0), 1);
  fvtest::RunEvents(1);
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"a.pdf"}));
  EXPECT_EQ(Frame()->ActivateOrCloseDocumentByPath(u"/nowhere/x.pdf", 1, 0), 0);
}

TEST_F(HostRequests, SessionEndWithoutAskingKeepsTheOpenDocumentsForTheNextStart) {
  Start();
  CPE_Preferences::Get().m_bLastSession = 1;
  const std::string a = CopySample("a.pdf");
  const std::string b = CopySample("b.pdf");
  app_->OpenDocumentFile(W(a));
  app_->OpenDocumentFile(W(b));
  fvtest::RunEvents(20);
  // Activates the first document on purpose. Had b.pdf stayed active, the check after the restart
  // could not tell a remembered active document from the last one reopened.
  Frame()->ActivateOrCloseDocumentByPath(W(a), 1, 0);
  // Nothing modified and no chance to ask: the session may end, the
  // documents close and the list of them is stored.
  EXPECT_TRUE(Frame()->OnEndSession(false));
  EXPECT_TRUE(TabTitles().empty());
  EXPECT_TRUE(Messages().empty());
  app_.reset();
  fvtest::RunEvents(1);

  Start();
  EXPECT_EQ(TabTitles(), std::vector<std::string>({"a.pdf", "b.pdf"}));
  EXPECT_EQ(ActivePath(Frame()), a);
}

TEST_F(HostRequests, Message1070ActivatesByPathOrTheCurrentFile) {
  Start();
  const std::string a = CopySample("a.pdf");
  const std::string b = CopySample("b.pdf");
  app_->OpenDocumentFile(W(a));
  app_->OpenDocumentFile(W(b));
  ASSERT_EQ(ActivePath(Frame()), b);
  // The path travels as a heap-allocated string in the LPARAM. The test never deletes it, so
  // ownership goes to the receiver of the message.
  Frame()->SendMessage(CMainFrame::kActivateByPathMessage, 0,
                       reinterpret_cast<LPARAM>(new CFX_WideString(W(a))));
  EXPECT_EQ(ActivePath(Frame()), a);
  // An empty path in the message means the document named in this preference: a.pdf is active here
  // and the message must switch to b.pdf.
  CPE_Preferences::Get().m_wsActiveDocName = W(b);
  Frame()->SendMessage(CMainFrame::kActivateByPathMessage, 0,
                       reinterpret_cast<LPARAM>(new CFX_WideString()));
  EXPECT_EQ(ActivePath(Frame()), b);
  // The preferences are reached through a static Get(), so the name is cleared rather than left
  // for whatever runs next.
  CPE_Preferences::Get().m_wsActiveDocName.Empty();
}

TEST_F(HostRequests, HostOpensClosesAndListsThroughTheShell) {
  Start();
  CPE_AppImpl* pHost = app_->GetHost();
  const std::string a = CopySample("a.pdf");
  IPDE_PEDocument* pDoc = pHost->OpenFile(W(a), 0, 0, CFX_WideString(), 0);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(pHost->IsDocumentOpen(pDoc), 1);
  // A posted close reaches the frame later and reports 0.
  EXPECT_EQ(pHost->CloseDocument(pDoc, 0, 1, 0), 0);
  // The posted close is handled only once events run; until then the tab may still be there.
  // Afterwards pDoc is stale, which is why the file is opened anew below.
  fvtest::RunEvents(20);
  EXPECT_TRUE(TabTitles().empty());
  // A sent one reports 1.
  pDoc = pHost->OpenDocumentFile(W(a), CFX_WideString());
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(pHost->CloseDocument(pDoc, 0, 0, 0), 1);
  fvtest::RunEvents(1);
  EXPECT_TRUE(TabTitles().empty());

  // A blank document of the asked size.
  IPDE_PEDocument* pBlank = pHost->OpenNewDocument(200, 300);
  ASSERT_NE(pBlank, nullptr);
  CPDF_Dictionary* pPage = pBlank->GetPDFDocument()->GetPage(0);
  ASSERT_NE(pPage, nullptr);
  CFX_FloatRect box = pPage->GetRect("MediaBox");
  EXPECT_FLOAT_EQ(box.Width(), 200);
  EXPECT_FLOAT_EQ(box.Height(), 300);
  // The main window's own handle stands for whichever document is active, not for one particular
  // document frame.
  EXPECT_EQ(pHost->GetDocumentByFrame(pHost->GetMainHWnd()), pHost->GetActiveDocument());
  // Without a size, as a script's app.newDoc() asks (0 by 0), the blank
  // routine's own letter-size page.
  IPDE_PEDocument* pUnsized = pHost->OpenNewDocument(0, 0);
  ASSERT_NE(pUnsized, nullptr);
  ASSERT_NE(pUnsized->GetPDFDocument()->GetPage(0), nullptr);
  box = pUnsized->GetPDFDocument()->GetPage(0)->GetRect("MediaBox");
  EXPECT_FLOAT_EQ(box.Width(), 612);
  EXPECT_FLOAT_EQ(box.Height(), 792);
  // NaN compares false with every number, so a plain test for width <= 0 would let it through. One
  // unusable side is enough to get the default width of 612, although the height of 300 is valid.
  IPDE_PEDocument* pNaN = pHost->OpenNewDocument(std::nanf(""), 300);
  ASSERT_NE(pNaN, nullptr);
  box = pNaN->GetPDFDocument()->GetPage(0)->GetRect("MediaBox");
  EXPECT_FLOAT_EQ(box.Width(), 612);

  // Empties the list first so that the counts below are exact: two added gives 2, one removed
  // gives 1, one more added gives 2 again.
  app_->ResetRecentFiles(1);
  app_->AddToRecentFileList(W(a));
  app_->AddToRecentFileList(u"/x/second.pdf");
  EXPECT_EQ(pHost->GetRecentFileCount(), 2);
  CFX_WideStringArray files;
  pHost->GetRecentFiles(files);
  ASSERT_EQ(files.GetSize(), 2);
  EXPECT_EQ(pHost->RemoveRecentFile(u"/x/second.pdf"), 1);
  EXPECT_EQ(pHost->GetRecentFileCount(), 1);
  // An empty path matches no entry: the call reports 0 and the list keeps its length.
  EXPECT_EQ(pHost->RemoveRecentFile(CFX_WideString()), 0);
  pHost->AddRecentFile(u"/x/third.pdf");
  EXPECT_EQ(pHost->GetRecentFileCount(), 2);
  EXPECT_EQ(pHost->GetMainThreadState(), static_cast<PDE_Value>(Frame()->isMaximized() ? 3 : 1));
}

TEST_F(HostRequests, TheHostReadsFullScreenReadModeAndTheActiveViewsModeOffTheFrame) {
  Start();
  Frame()->show();
  CPE_AppImpl* pHost = app_->GetHost();
  EXPECT_EQ(pHost->GetActiveViewMode(), 0);  // no document window
  ASSERT_TRUE(app_->OpenDocumentFile(W(CopySample("a.pdf"))));
  CPE_View* pView = Frame()->GetActiveView();
  ASSERT_NE(pView, nullptr);
  // Reads both values together, the frame's state first (1 in full screen, otherwise 0), then the
  // active view's mode (0 normal, 1 full screen, 2 read mode). Read mode gives (0, 2), so the
  // frame's state alone does not reveal it.
  auto state = [&] { return std::make_pair(pHost->GetMainFrameState(), pHost->GetActiveViewMode()); };
  EXPECT_EQ(state(), std::make_pair(PDE_Value(0), 0));
  Frame()->EnterReadMode();
  EXPECT_EQ(state(), std::make_pair(PDE_Value(0), 2));
  EXPECT_EQ(pHost->IsReadMode(), 1);
  Frame()->ExitReadMode();
  pView->EnterFullScreen();
  EXPECT_EQ(state(), std::make_pair(PDE_Value(1), 1));
  // A document window is open: full screen stays.
  pHost->ExitFullScreenIfNoDocuments();
  EXPECT_EQ(pHost->GetMainFrameState(), 1);
  pView->LeaveFullScreen();
  EXPECT_EQ(state(), std::make_pair(PDE_Value(0), 0));

  // Without document windows it goes.
  ASSERT_EQ(Frame()->CloseAllDocumentFrames(), 1);
  fvtest::RunEvents(20);
  // Entered through the frame because no view is left to do it. This sets up the opposite of the
  // earlier case, where an open document kept full screen in place.
  Frame()->EnterFullScreen();
  ASSERT_EQ(pHost->GetMainFrameState(), 1);
  pHost->ExitFullScreenIfNoDocuments();
  EXPECT_EQ(pHost->GetMainFrameState(), 0);
}

TEST_F(HostRequests, RefreshActiveViewAsksForFullScreenAsTheDocumentsOwnRequest) {
  Start();
  Frame()->show();
  CPE_AppImpl* pHost = app_->GetHost();
  // With the prompt switched on, each accepted or refused request leaves a message that can be
  // counted.
  CPE_Preferences::Get().m_bShowFullScreenPrompt = 1;
  pHost->RefreshActiveView();  // no view: nothing, nobody asked
  EXPECT_TRUE(Messages().empty());
  ASSERT_TRUE(app_->OpenDocumentFile(W(CopySample("a.pdf"))));
  // The answer must be queued before the call, since the box is answered while RefreshActiveView
  // runs. No leaves the frame's state at 0, yet the question still counts as one message.
  modal_.QueueMessageBoxAnswer(IDNO);
  pHost->RefreshActiveView();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(pHost->GetMainFrameState(), 0);
  modal_.QueueMessageBoxAnswer(IDYES);
  pHost->RefreshActiveView();
  EXPECT_EQ(pHost->GetMainFrameState(), 1);
  // Already in full screen: the request changes nothing and asks nothing.
  pHost->RefreshActiveView();
  EXPECT_EQ(pHost->GetMainFrameState(), 1);
  // Two in total, one for the No and one for the Yes. The third request came while already in full
  // screen and added none.
  EXPECT_EQ(Messages().size(), 2u);
  Frame()->GetActiveView()->LeaveFullScreen();
}

namespace {

// A content source that only notes what it was offered.
class OfferedPaths : public IInner_ContentProvider {
 public:
  // Returning 0 declines the file, so the shell goes on to open it itself and the test can check
  // both the offer and the resulting document.
  int Claim(IPDE_PEDocument*, const CFX_WideString& path, PDE_Value openOption) override {
    offers.emplace_back(U8(path), openOption);
    return 0;
  }
  std::vector<std::pair<std::string, PDE_Value>> offers;
};

}  // namespace

TEST_F(HostRequests, OpenDocumentWithOptionsHandsItsValueToTheContentSources) {
  Start();
  CPE_AppImpl* pHost = app_->GetHost();
  OfferedPaths sources;
  // Registered by address while the object lives on this test's stack, so it is removed again at
  // the end, before it goes out of scope.
  pHost->AddExtensionHandler(&sources);
  const std::string a = CopySample("a.pdf");
  // An option of 0 stops the call before anything happens: no tab appears and the content sources
  // are not even asked.
  EXPECT_EQ(pHost->OpenDocumentWithOptions(0, W(a)), nullptr);
  EXPECT_TRUE(TabTitles().empty());
  EXPECT_TRUE(sources.offers.empty());

  IPDE_PEDocument* pDoc = pHost->OpenDocumentWithOptions(7, W(a));
  ASSERT_NE(pDoc, nullptr);
  // The handle is the document's CPDF_Document pointer, which leads back to the same
  // IPDE_PEDocument.
  EXPECT_EQ(pHost->GetDocumentByHandle(pDoc->GetPDFDocument()), pDoc);
  EXPECT_EQ(sources.offers, (std::vector<std::pair<std::string, PDE_Value>>{{a, 7}}));
  EXPECT_EQ(TabTitles(), std::vector<std::string>{"a.pdf"});
  ASSERT_FALSE(app_->GetRecentFileList()->GetNames().empty());
  EXPECT_EQ(U8(app_->GetRecentFileList()->GetNames().front()), a);

  // An empty path is asked for; a cancelled dialog opens nothing.
  modal_.QueueCancel();
  EXPECT_EQ(pHost->OpenDocumentWithOptions(3, CFX_WideString()), nullptr);
  const std::string b = CopySample("b.pdf");
  modal_.QueueOpenFiles({W(b)});
  ASSERT_NE(pHost->OpenDocumentWithOptions(3, CFX_WideString()), nullptr);
  // The path chosen in the dialog is offered with the caller's value of 3, just as a path passed
  // in directly would be.
  EXPECT_EQ(sources.offers.back(), std::make_pair(b, PDE_Value(3)));
  EXPECT_EQ(TabTitles(), (std::vector<std::string>{"a.pdf", "b.pdf"}));
  // A file that is not there is reported and opens nothing.
  EXPECT_EQ(pHost->OpenDocumentWithOptions(1, u"/nowhere/x.pdf"), nullptr);
  ASSERT_FALSE(Messages().empty());
  EXPECT_NE(Messages().back().find("File not found"), std::string::npos) << Messages().back();
  EXPECT_EQ(TabTitles().size(), 2u);
  pHost->RemoveExtensionHandler(&sources);
}

TEST_F(HostRequests, SetAppTitleChangesTheCaptionOnlyWhenAsked) {
  Start();
  CPE_AppImpl* pHost = app_->GetHost();
  const QString before = Frame()->windowTitle();
  // The second value decides about the caption: 0 stores the title and leaves the window as it is,
  // 1 also writes it to the window at once.
  pHost->SetAppTitle(u"Case Files", 0);
  EXPECT_EQ(Frame()->windowTitle(), before);
  EXPECT_EQ(U8(pHost->GetAppTitle()), "Case Files");
  pHost->SetAppTitle(u"Case Files Desk", 1);
  EXPECT_EQ(Frame()->windowTitle(), QString("Case Files Desk"));
  // The frame's own caption follows the title from then on.
  ASSERT_TRUE(app_->OpenDocumentFile(W(CopySample("a.pdf"))));
  fvtest::RunEvents(20);
  // Only the end is compared, because the caption puts the document's name in front of the title.
  EXPECT_TRUE(Frame()->windowTitle().endsWith("Case Files Desk")) << Frame()->windowTitle().toStdString();
  // An empty title does not blank the name but brings the program's default back.
  pHost->SetAppTitle(CFX_WideString(), 0);
  EXPECT_EQ(U8(pHost->GetAppTitle()), "Folivane");
}

namespace {

// A module's file type that opens ".note" files itself.
class NoteTypeHandler : public IOwnerFileTypeHandler {
 public:
  int CountItems() override { return 1; }
  // An item is a label and a file pattern separated by a bar. Only index 0 exists, in step with
  // CountItems(); other indexes give an empty string.
  CFX_ByteString GetItem(int index) override { return index == 0 ? CFX_ByteString("Notes|*.note") : CFX_ByteString(); }
  CFX_WideString GetItemExtension(CFX_ByteString) override { return u".note"; }
  // Compares the last five characters, the length of ".note": "plan.note" matches, "b.pdf" does
  // not and is left to the shell.
  int CanOpenFile(CFX_ByteString, const CFX_WideString& path) override { return path.Right(5) == u".note"; }
  // Returning 1 reports the file as opened. The handler creates no document, so the host's
  // OpenFile returns null for such a file, and that is not an error.
  int OpenFile(CFX_ByteString, const CFX_WideString& path) override {
    opened.push_back(U8(path));
    return 1;
  }
  std::vector<std::string> opened;
};

// Compares whole paths exactly, so the same file written in another way counts as not listed.
bool IsRecent(CPE_App* pApp, const std::string& path) {
  for (const CFX_WideString& name : pApp->GetRecentFileList()->GetNames()) {
    if (U8(name) == path)
      return true;
  }
  return false;
}

}  // namespace

// A module's OpenFile takes the main frame's road: file-type handlers and
// FDF files as a drop would, a file already open is that document, and the
// second value says whether the file joins the recent files.
TEST_F(HostRequests, OpenFileTakesTheMainFramesRoadWithItsValues) {
  Start();
  CPE_AppImpl* pHost = app_->GetHost();
  NoteTypeHandler notes;
  ASSERT_EQ(pHost->RegisterFileTypeHandler(&notes), 1);
  const std::string b = CopySample("b.pdf");
  // The FDF holds no fields and names b.pdf without a folder. Opening it must yield the document
  // of b.pdf under its full path, not a document of the FDF itself.
  const std::string fdf = WriteFile("b.fdf", "%FDF-1.2\n1 0 obj\n<< /FDF << /F (b.pdf) /Fields [] >> >>\nendobj\n"
                                             "trailer\n<< /Root 1 0 R >>\n%%EOF\n");
  app_->ResetRecentFiles(0);
  IPDE_PEDocument* pDoc = pHost->OpenFile(W(fdf), 0, 0, CFX_WideString(), 0);
  ASSERT_NE(pDoc, nullptr);
  CFX_WideString path;
  EXPECT_EQ(U8(pDoc->GetFilePath(path, 1, 1)), b);
  EXPECT_FALSE(IsRecent(app_.get(), b));
  // The file is already open through the FDF, so the same pointer comes back and the tab count
  // stays at 1.
  EXPECT_EQ(pHost->OpenFile(W(b), 0, 0, CFX_WideString(), 1), pDoc);
  EXPECT_EQ(TabTitles().size(), 1u);
  const std::string c = CopySample("c.pdf");
  ASSERT_NE(pHost->OpenFile(W(c), 1, 0, CFX_WideString(), 1), nullptr);
  EXPECT_TRUE(IsRecent(app_.get(), c));
  // The handler's file opens in the handler; there is no document.
  const std::string note = WriteFile("plan.note", "x");
  EXPECT_EQ(pHost->OpenFile(W(note), 0, 0, CFX_WideString(), 1), nullptr);
  EXPECT_EQ(notes.opened, std::vector<std::string>{note});
  EXPECT_EQ(TabTitles().size(), 2u);
  EXPECT_TRUE(Messages().empty());
  // The handler is a local object registered by address and has to be taken out before the test
  // returns.
  pHost->UnregisterFileTypeHandler(&notes);
}

// OpenDocumentFile with a name shows the file as a new document of that
// name: not listed, asked for at closing; a file of the user stays.
TEST_F(HostRequests, OpenDocumentFileWithANameOpensANewDocumentOfThatName) {
  Start();
  CPE_AppImpl* pHost = app_->GetHost();
  const std::string a = CopySample("a.pdf");
  app_->ResetRecentFiles(0);
  IPDE_PEDocument* pDoc = pHost->OpenDocumentFile(W(a), u"Report");
  ASSERT_NE(pDoc, nullptr);
  CFX_WideString path;
  // The given name "Report" gets the extension added, and the document reports this name in place
  // of the path it was read from.
  EXPECT_EQ(U8(pDoc->GetFilePath(path, 1, 1)), "Report.pdf");
  EXPECT_EQ(pDoc->IsModified(), 1);
  EXPECT_EQ(pDoc->GetDocumentOption(), 1);
  EXPECT_FALSE(IsRecent(app_.get(), a));
  EXPECT_FALSE(IsRecent(app_.get(), "Report.pdf"));
  ASSERT_EQ(Template()->GetDocuments().size(), 1u);
  EXPECT_EQ(U8(Template()->GetDocuments().front()->GetTitle()), "Report.pdf");
  // The new document counts as modified, so closing its frame asks once. The queued No lets the
  // close go through without a save dialog, and the source file must still exist afterwards.
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Template()->GetDocuments().front()->GetFrames().front()->CloseFrame(), 1);
  fvtest::RunEvents(1);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(a));
  // Without a name it is the file itself.
  pDoc = pHost->OpenDocumentFile(W(a), CFX_WideString());
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(U8(pDoc->GetFilePath(path, 1, 1)), a);
  // Opened without a name, the same file starts unmodified and under its own path, so nothing of
  // the earlier named document has stuck to it.
  EXPECT_EQ(pDoc->IsModified(), 0);
}
