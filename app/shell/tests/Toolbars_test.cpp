// The main frame's toolbars: the built-in Basic and View toolbars, their
// commands, what survives a restart, full screen's exit bar and the caption
// bars of document frames.

#include <gtest/gtest.h>

#include <QPointer>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include "api/CReader_CaptionBar.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/dialogs/controls/CPDE_SliderCtrl.h"
#include "app/dialogs/shell/CPE_BlankPageSettingDlg.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/toolbars/CPE_CaptionBarImpl.h"
#include "app/ui/toolbars/CPE_CaptionBarWnd.h"
#include "app/ui/toolbars/CPE_FullScreenBar.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "app/ui/toolbars/CPE_ToolbarUpdatePass.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/qt_string.h"

using fvtest::U8;
using fvtest::W;

namespace {

// Drives the toolbars of a running main frame and checks what a user would see on them. The
// fixture's helpers go from the frame to its toolbar set, then to a toolbar and a button by name.
// A button's QAction carries the enabled state, while the QToolButton that ButtonOf finds for that
// action takes the clicks. The helpers read the live frame and app_, so a test calls Start()
// before it uses them. Enabled states are set by an update pass, which a test either runs at once
// or waits for.
class MainFrameToolbars : public fvtest::ShellTest {
 protected:
  CPE_ToolsUIMgr* Set() { return Frame()->GetToolsUIMgr(); }
  CPE_ToolBarImpl* Toolbar(const char* name) { return Set()->FindToolbarByName(name); }
  // The toolbar has to exist, as its pointer is used unchecked; a button that isn't found comes
  // back as null, since the cast keeps null.
  CPE_ToolBarBtnImpl* Button(const char* toolbar, const char* name) {
    return static_cast<CPE_ToolBarBtnImpl*>(Toolbar(toolbar)->FindButton(name));
  }
  IReader_UIMgr* UIMgr() { return app_->GetHost()->GetUIMgr(); }
};

TEST_F(MainFrameToolbars, BasicAndViewStandInOneRowAndOpenIsTheFramesCommand) {
  Start();
  ASSERT_NE(Set(), nullptr);
  for (const char* name : {"Basic", "View"}) {
    ASSERT_NE(Toolbar(name), nullptr) << name;
    EXPECT_TRUE(Toolbar(name)->IsVisible()) << name;
    EXPECT_EQ(Frame()->toolBarArea(Toolbar(name)->GetToolBarWnd()), Qt::TopToolBarArea) << name;
  }
  // The first update pass ran: the frame carries out Open, nobody Prev Page.
  EXPECT_TRUE(Button("Basic", "Open")->GetBarButton()->isEnabled());
  EXPECT_FALSE(Button("Basic", "PrevPage")->GetBarButton()->isEnabled());
  // The queued answer names no files, so the test rests on the dialog call alone: exactly one call
  // shows that the click reached the frame's Open command once.
  modal_.QueueOpenFiles({});
  Toolbar("Basic")->GetToolBarWnd()->ButtonOf(Button("Basic", "Open")->GetBarButton())->click();
  EXPECT_EQ(modal_.FileDialogCalls().size(), 1u);
}

// A disabled button gets no mouse events of its own: entering its bar gives
// the bar a relay that shows the button's tip when the mouse is over it.
TEST_F(MainFrameToolbars, ADisabledButtonShowsItsTipThroughItsBarsRelay) {
  Start();
  CPE_ToolBar* bar = Toolbar("Basic")->GetToolBarWnd();
  QToolButton* prev = bar->ButtonOf(Button("Basic", "PrevPage")->GetBarButton());
  QToolButton* open = bar->ButtonOf(Button("Basic", "Open")->GetBarButton());
  ASSERT_TRUE(prev && open);
  ASSERT_FALSE(prev->isEnabled());
  // With an empty tip the comparisons below would hold even if the relay had nothing to show.
  ASSERT_FALSE(prev->toolTip().isEmpty());
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(bar, &enter);
  // sendEvent returns only after the bar has handled the event, so the relay can be looked up at
  // once. Only direct children count, which leaves out tip controls deeper in the bar.
  auto* tips = bar->findChild<CPDE_ToolTipCtrl*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(platform::ToQString(tips->GetToolText(prev)), prev->toolTip());
  EXPECT_TRUE(tips->GetToolText(open).IsEmpty());  // enabled: its own tip serves
  const QPoint at = prev->rect().center();
  // Both positions name the same spot: the centre in the button's own coordinates, and that point
  // mapped to the screen.
  QMouseEvent over(QEvent::MouseMove, QPointF(at), QPointF(prev->mapToGlobal(at)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(prev, &over);
  EXPECT_EQ(tips->GetShownText(), prev->toolTip());
  // Entered again, the bar keeps one relay.
  QApplication::sendEvent(bar, &enter);
  EXPECT_EQ(bar->findChildren<CPDE_ToolTipCtrl*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(MainFrameToolbars, AModuleButtonRunsThroughTheMainFrame) {
  Start();
  // Static, so that the lambda below can count without a capture.
  static int runs = 0;
  auto* toolbar = static_cast<CPE_ToolBarImpl*>(
      UIMgr()->CreateToolbar("Tools", W("Tools"), nullptr, nullptr, 1));
  ASSERT_NE(toolbar, nullptr);
  toolbar->Create(nullptr, 1);
  auto image = std::make_unique<CFX_DIBitmap>();
  image->Create(24, 24, FXDIB_Argb);
  PDE_ToolbarButtonInfo info;
  info.name = "Run";
  // The info holds a plain pointer, so image keeps ownership and stays alive until the test ends.
  info.pImage24 = image.get();
  auto* button = static_cast<CPE_ToolBarBtnImpl*>(toolbar->AddButton(&info, -1));
  ASSERT_NE(button, nullptr);
  button->SetExecuteProc([](PDE_Value) { ++runs; });
  button->SetEnableProc([](PDE_Value) { return 1; });
  // Runs the pass now instead of waiting for it. The order matters: the enable hook must be set
  // before the pass asks it, and click() does nothing on a disabled button.
  Frame()->GetToolbarUpdatePass()->RunNow();
  EXPECT_TRUE(button->GetBarButton()->isEnabled());
  toolbar->GetToolBarWnd()->ButtonOf(button->GetBarButton())->click();
  EXPECT_EQ(runs, 1);
}

// A command without a text of its own is described by its button; a
// module's prompt hook answers before anything else.
TEST_F(MainFrameToolbars, PromptsOfCommandsWithoutTextsComeFromTheirButtons) {
  Start();
  auto* toolbar = static_cast<CPE_ToolBarImpl*>(
      UIMgr()->CreateToolbar("Tools", W("Tools"), nullptr, nullptr, 1));
  ASSERT_NE(toolbar, nullptr);
  toolbar->Create(nullptr, 1);
  auto image = std::make_unique<CFX_DIBitmap>();
  image->Create(24, 24, FXDIB_Argb);
  PDE_ToolbarButtonInfo info;
  info.name = "Run";
  info.pImage24 = image.get();
  auto* button = static_cast<CPE_ToolBarBtnImpl*>(toolbar->AddButton(&info, -1));
  ASSERT_NE(button, nullptr);
  button->SetTooltip(W("Run the tool"));
  const UINT id = static_cast<UINT>(button->GetCommandId());
  ASSERT_NE(id, 0u);
  // Makes sure the command has no text of its own; otherwise the prompts below could come from the
  // language table and not from the button.
  ASSERT_TRUE(LoadLangString("Quillon", id).IsEmpty());
  CFX_WideString text;
  EXPECT_TRUE(Frame()->GetMessageString(id, text));
  EXPECT_EQ(U8(text), "Run the tool");
  EXPECT_TRUE(Frame()->GetToolTipText(id, text));
  EXPECT_EQ(U8(text), "Run the tool");
  // Open is asked for because it does have a text of its own, so the hook's answer shows that the
  // hook goes first. The prompt is the part before the line break: "From the module\ntip" gives
  // "From the module".
  GetHostApp()->SetMessageTextHook([](UINT, CFX_WideString& out) { out = u"From the module\ntip"; });
  EXPECT_TRUE(Frame()->GetMessageString(CMainFrame::ID_FILE_OPEN, text));
  EXPECT_EQ(U8(text), "From the module");
  // With the hook taken out, the command's own text must come back.
  GetHostApp()->SetMessageTextHook(nullptr);
  EXPECT_TRUE(Frame()->GetMessageString(CMainFrame::ID_FILE_OPEN, text));
  EXPECT_EQ(U8(text), "Click to open a PDF file");
}

TEST_F(MainFrameToolbars, HiddenButtonsAndHiddenToolbarsSurviveARestart) {
  Start();
  Toolbar("Basic")->SetButtonHidden("Print", 1);
  Toolbar("View")->GetToolBarWnd()->hide();
  ASSERT_TRUE(Frame()->OnClose());
  // The first program has to be closed and destroyed before the second Start(), so that what is
  // checked afterwards can't come from objects still in memory.
  app_.reset();
  fvtest::RunEvents(1);
  Start();
  EXPECT_FALSE(Button("Basic", "Print")->IsShown());
  // The counter-check: hiding Print must not hide its neighbours.
  EXPECT_TRUE(Button("Basic", "Save")->IsShown());
  EXPECT_FALSE(Toolbar("View")->IsVisible());
  EXPECT_TRUE(Toolbar("Basic")->IsVisible());
}

TEST_F(MainFrameToolbars, FullScreenHidesTheToolbarsAndItsBarLeavesIt) {
  Start();
  EXPECT_EQ(Frame()->EnterFullScreen(), 1);
  EXPECT_EQ(Set()->AnyToolbarVisible(), 0);
  CPE_FullScreenBar* bar = Frame()->ShowFullScreenBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 1);
  bar->actions().front()->trigger();
  EXPECT_EQ(Frame()->IsFullScreen(), 0);
  EXPECT_TRUE(Toolbar("Basic")->IsVisible());
  EXPECT_TRUE(Toolbar("View")->IsVisible());
  // The bar is gone with its window; the next full screen has a new one
  // that works the same.
  QPointer<CPE_FullScreenBar> gone(bar);
  // The bar is still read here, so this has to stand before the deferred deletes are carried out.
  EXPECT_FALSE(bar->isVisibleTo(Frame()));
  // deleteLater() only posts an event, which normally waits for control to return to the event
  // loop. Sending that kind of event by hand destroys the bar now, and the QPointer turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(Frame()->findChild<CPE_FullScreenBar*>(), nullptr);
  EXPECT_EQ(Frame()->EnterFullScreen(), 1);
  CPE_FullScreenBar* again = Frame()->ShowFullScreenBar();
  ASSERT_NE(again, nullptr);
  again->actions().front()->trigger();
  EXPECT_EQ(Frame()->IsFullScreen(), 0);
  fvtest::RunEvents(20);
}

TEST_F(MainFrameToolbars, ADocumentFrameCarriesCaptionBarsAndHidesThemAfterTheirTime) {
  Start();
  app_->OpenDocumentFile(W(CopySample("a.pdf")));
  CPE_ChildFrame* child = Frame()->GetActiveChildFrame();
  ASSERT_NE(child, nullptr);
  static PDE_Value clicked = 0;
  auto* bar = static_cast<CPE_CaptionBarImpl*>(UIMgr()->CreateCaptionBar(child->GetSafeHwnd(), 2, 1));
  bar->SetText(W("This document has fields to fill in."), 0, 0);
  bar->AddButton("Highlight", W("Highlight Fields"), nullptr, 0, 1);
  bar->SetButtonCallback("Highlight", [](PDE_Value data) { clicked = data; });
  // This value is handed to the callback on a click, so clicked goes from 0 to 3.
  bar->SetButtonData("Highlight", 3);
  EXPECT_EQ(bar->GetWindow()->parentWidget(), child->GetCaptionArea());
  bar->GetWindow()->FindButton("Highlight")->click();
  EXPECT_EQ(clicked, 3u);
  bar->Show(1, 0, 1);
  EXPECT_TRUE(bar->IsVisible());
  // Nothing in the test hides the bar; it must go by itself within the wait.
  EXPECT_TRUE(fvtest::WaitFor([bar]() { return !bar->IsVisible(); }, 5000));
  UIMgr()->DestroyCaptionBar(bar);
}

}  // namespace

// What happens without any input (a second start hands over a file, a save
// ends, a script changes the document) shows on the buttons as well: the
// update pass follows the titles that change with it.
TEST_F(MainFrameToolbars, ButtonsFollowDocumentsThatChangeWithoutInput) {
  Start();
  QAction* print = Button("Basic", "Print")->GetBarButton();
  QAction* save = Button("Basic", "Save")->GetBarButton();
  ASSERT_FALSE(print->isEnabled());
  SendSecondStart({CopySample("handed.pdf")});
  ASSERT_TRUE(fvtest::WaitFor([&] { return TabTitles().size() == 1; }));
  EXPECT_TRUE(fvtest::WaitFor([&] { return print->isEnabled(); }, 2000));
  // The file is open but unchanged, so Print is on while Save stays off.
  EXPECT_FALSE(save->isEnabled());
  IPDE_PEDocument* pDoc = app_->GetHost()->GetActiveDocument();
  ASSERT_NE(pDoc, nullptr);
  // The flag is set directly, with no mouse or key event that could bring on an update.
  pDoc->SetModified();
  EXPECT_TRUE(fvtest::WaitFor([&] { return save->isEnabled(); }, 2000));
  pDoc->ClearModified();
  EXPECT_TRUE(fvtest::WaitFor([&] { return !save->isEnabled(); }, 2000));
}

// A new document made through the Blank Page dialog: the toolbar's Save
// follows it without any input after the dialog, as File > Save does, and
// both follow its changes.
TEST_F(MainFrameToolbars, SaveOnTheToolbarAndInTheMenuAgreeForANewDocument) {
  Start();
  Frame()->show();
  QAction* save = Button("Basic", "Save")->GetBarButton();
  // A named std::function, because the lambda has to post itself again. It refers to itself by
  // reference, so this variable must outlive every pending timer.
  std::function<void()> answer = [&answer] {
    auto* dialog = dynamic_cast<CPE_BlankPageSettingDlg*>(QApplication::activeModalWidget());
    // The cast gives null when no modal window is up or another kind is. In that case, or while
    // the dialog isn't visible yet, the check is repeated 5 ms later.
    if (dialog && dialog->isVisible())
      dialog->EndDialog(IDOK);
    else
      QTimer::singleShot(5, answer);
  };
  // Posted before the command, since OnCommand doesn't return until the dialog ends; the timer
  // fires inside the dialog's own event loop. Posted afterwards, it would never be reached.
  QTimer::singleShot(0, answer);
  ASSERT_TRUE(Frame()->OnCommand(CMainFrame::ID_BLANK_DOCUMENT));
  ASSERT_TRUE(fvtest::WaitFor([&] { return TabTitles().size() == 1; }));
  IPDE_PEDocument* pDoc = app_->GetHost()->GetActiveDocument();
  ASSERT_NE(pDoc, nullptr);
  ASSERT_TRUE(pDoc->IsModified());  // nothing of it is saved yet
  EXPECT_TRUE(fvtest::WaitFor([&] { return save->isEnabled(); }, 2000));
  ASSERT_NE(MenuItem(57603), nullptr);
  // Read straight after the wait for the button, with no wait of its own: the menu must already
  // agree.
  EXPECT_TRUE(MenuItem(57603)->isEnabled());
  pDoc->ClearModified();
  EXPECT_TRUE(fvtest::WaitFor([&] { return !save->isEnabled(); }, 2000));
  EXPECT_FALSE(MenuItem(57603)->isEnabled());
  pDoc->SetModified();
  EXPECT_TRUE(fvtest::WaitFor([&] { return save->isEnabled(); }, 2000));
  EXPECT_TRUE(MenuItem(57603)->isEnabled());
}
