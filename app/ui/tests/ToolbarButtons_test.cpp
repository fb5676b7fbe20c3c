/*
 * Drives toolbar buttons through the Qt widgets they own and checks what comes back: text, images,
 * enabled and checked states, user data and commands. A test builds its toolbars, acts on a widget
 * or on the button object, then compares the button's state, the commands the frame received or a
 * shared event log. The handler and the execute callback write to that one log, so the order in
 * which they ran shows as a plain list. The callbacks capture nothing and therefore leave their
 * results in the log or in static variables.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <string>
#include <vector>

#include "api/CCmdUI.h"
#include "api/CReader_ToolbarHandler.h"
#include "app/ui/tests/toolbar_test_support.h"
#include "app/ui/toolbars/CPE_TBCmbBtn.h"
#include "app/ui/toolbars/CPE_TBMenuBtn.h"
#include "app/ui/toolbars/CPE_ToolbarUpdatePass.h"
#include "app/ui/toolbars/toolbar_images.h"
#include "app/ui/uimgr/CPE_MenuBtn.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"

namespace fvtest {
namespace {

// The list is a function-local static returned by reference, so the handler, the callbacks and the
// tests all work on the same object, and clearing it through this call empties it for everyone.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// Commands and drop-downs go to the log, where their order matters. Update requests only raise a
// counter, so a pass over the buttons adds no log entries. Each method returns 1, which the tests
// rely on to have a command count as handled.
class RecordingHandler : public CReader_ToolbarHandler {
 public:
  int OnCommand(int nCmdId) override {
    Events().push_back("handler " + std::to_string(nCmdId));
    return 1;
  }
  int OnUpdateCommand(int nCmdId, CCmdUI*) override {
    ++updates;
    return 1;
  }
  // The rectangle is reduced to one word, so a test need not know screen positions: a positive
  // width and height give "rect", while a zero or negative extent in either direction gives
  // "empty".
  int OnDropDown(int nCmdId, int left, int top, int right, int bottom) override {
    Events().push_back("dropdown " + std::to_string(nCmdId) + (right > left && bottom > top ? " rect" : " empty"));
    return 1;
  }
  int updates = 0;
};

class ToolbarButtonsTest : public ToolbarTestBase {
 protected:
  // The log outlives each fixture object, so entries left by the test before would otherwise show
  // up in this one's comparisons.
  void SetUp() override {
    ToolbarTestBase::SetUp();
    Events().clear();
  }
  // Returns null when the button's action is not a QWidgetAction. Callers pass the result to
  // qobject_cast, which lets null through, so a missing widget and a widget of another type both
  // end as a null pointer.
  QWidget* WidgetOf(CPE_ToolBarBtnImpl* button) {
    auto* action = qobject_cast<QWidgetAction*>(button->GetBarButton());
    return action ? action->defaultWidget() : nullptr;
  }
  // Toolbars receive this by address. GoogleTest builds a new fixture for every test, so the
  // update counter starts at 0 each time.
  RecordingHandler handler_;
};

TEST_F(ToolbarButtonsTest, ANumberComboClampsWhatIsTypedToItsRange) {
  // Static because the callback captures nothing and can only reach variables of static duration.
  static QString lastText;
  CPE_ToolBarBtnImpl* size = AddNamed(MakeToolbar("Format"), "FontSize");
  // With 2 as the second argument the combo has a line edit that GetControlWnd returns; with 0, as
  // for the font list further down, that call gives null. The first argument is the width.
  size->MakeComboBox(50, 2, [](PDE_Value, const CFX_WideString& text) {
    lastText = QString::fromUtf8(text.UTF8Encode().c_str());
  });
  size->SetNumberRange(0, 300);
  auto* edit = qobject_cast<QLineEdit*>(size->GetControlWnd());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->contextMenuPolicy(), Qt::NoContextMenu);
  // The keys arrive one by one: 5 and 50 lie within 0 to 300, and the last 0 makes 500, which is
  // replaced by 300. The callback must report the clamped text, not what was typed. The letter
  // typed afterwards changes nothing.
  QTest::keyClicks(edit, "500");
  EXPECT_EQ(edit->text(), QStringLiteral("300"));
  EXPECT_EQ(lastText, QStringLiteral("300"));
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(edit->text(), QStringLiteral("300"));
  EXPECT_EQ(size->GetComboWnd()->width(), 50);

  // A drop-down list has no edit.
  CPE_ToolBarBtnImpl* font = AddNamed(MakeToolbar("Fonts"), "FontName");
  font->MakeComboBox(300, 0, nullptr);
  EXPECT_EQ(font->GetControlWnd(), nullptr);
  EXPECT_FALSE(static_cast<QComboBox*>(font->GetComboWnd())->isEditable());
}

TEST_F(ToolbarButtonsTest, ASelectionEndingOnAnEmptyItemSnapsBackAndSendsTheCommand) {
  static QString lastText;
  CPE_ToolBarBtnImpl* font = AddNamed(MakeToolbar("Format"), "FontName");
  font->MakeComboBox(300, 0, [](PDE_Value, const CFX_WideString& text) {
    lastText = QString::fromUtf8(text.UTF8Encode().c_str());
  });
  auto* combo = qobject_cast<QComboBox*>(font->GetComboWnd());
  ASSERT_NE(combo, nullptr);
  combo->addItem(QStringLiteral("Courier"), 1);
  combo->addItem(QStringLiteral("Helvetica"), 2);
  combo->addItem(QString(), -1);
  combo->addItem(QStringLiteral("Times"), 3);
  combo->setCurrentIndex(1);
  // The popup is opened and closed while index 1 is current, before the empty item is picked.
  // Index 1 is the selection that comes back.
  combo->showPopup();
  combo->hidePopup();
  combo->setCurrentIndex(2);
  // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so the
  // test emits the signal itself after moving the index.
  emit combo->activated(2);
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(lastText, QStringLiteral("Helvetica"));
  combo->setCurrentIndex(3);
  emit combo->activated(3);
  EXPECT_EQ(combo->currentIndex(), 3);
  // Two entries: the choice that snapped back to Helvetica sends the command just as the choice of
  // Times does.
  EXPECT_EQ(frame_->ReceivedCommands(), (std::vector<int>{font->GetCommandId(), font->GetCommandId()}));
}

TEST_F(ToolbarButtonsTest, SetImageTakesOnlyTheTwoButtonSizes) {
  CPE_ToolBarBtnImpl* button = AddNamed(MakeToolbar("Tools"), "Tool");
  ToolbarImageList& images = SharedToolbarImages();
  const int index = button->GetImageIndex();
  // The image list is shared between toolbars and may already hold images, so the checks below
  // compare with this starting count instead of fixed numbers.
  const int count = images.GetCount();
  auto big = SolidBitmap(32);
  auto odd = SolidBitmap(20);
  auto small = SolidBitmap(16);
  // A first image of the wrong size is refused before anything is stored: the index and the count
  // both stay as they were.
  EXPECT_EQ(button->SetImage(big.get(), nullptr), 0);
  EXPECT_EQ(button->GetImageIndex(), index);
  EXPECT_EQ(images.GetCount(), count);
  // The 24-pixel image is added before the second one is refused.
  EXPECT_EQ(button->SetImage(image24_.get(), odd.get()), 0);
  EXPECT_EQ(images.GetCount(), count + 1);
  EXPECT_EQ(button->GetImageIndex(), count);
  // A null small image is allowed, and the list still yields a 16-pixel one. From a starting count
  // of n, the half-refused call above used slot n and this one takes slot n + 1.
  EXPECT_EQ(button->SetImage(image24_.get(), nullptr), 1);
  EXPECT_EQ(images.GetSmall(button->GetImageIndex()).size(), QSize(16, 16));
  const int replaced = button->GetImageIndex();
  // Replacing writes into the slot the button already has, so the index stays the same and the
  // count remains n + 2.
  EXPECT_EQ(button->ReplaceImage(image24_.get(), small.get()), 1);
  EXPECT_EQ(button->GetImageIndex(), replaced);
  EXPECT_EQ(images.GetCount(), count + 2);
  EXPECT_EQ(button->ReplaceImage(big.get(), nullptr), 0);
}

TEST_F(ToolbarButtonsTest, CopiesShareTheUserDataUntilTheLastOneGoes) {
  static std::vector<PDE_Value> released;
  // The static vector survives a repeated run of the test in one process, so it is emptied first.
  released.clear();
  CPE_ToolBarImpl* toolbar = MakeToolbar("Tools");
  CPE_ToolBarBtnImpl* button = AddNamed(toolbar, "Tool");
  button->SetUserData(5, [](PDE_Value value) { released.push_back(value); });
  // This copy is never added to a toolbar, so the test owns it and deletes it. The original still
  // holds the data at that point, and no release may run.
  auto* copy = new CPE_ToolBarBtnImpl(*button);
  EXPECT_EQ(copy->GetUserData(), 5u);
  delete copy;
  EXPECT_TRUE(released.empty());
  // A second value keeps the holder and takes the new release callback.
  button->SetUserData(6, [](PDE_Value value) { released.push_back(value + 100); });
  toolbar->RemoveButtonObject(button);
  // Removing the last holder releases the current value through the second callback: 6 + 100 =
  // 106. The single entry also shows that the earlier value 5 was never passed to a release
  // callback.
  EXPECT_EQ(released, (std::vector<PDE_Value>{106}));
}

TEST_F(ToolbarButtonsTest, AClickRunsTheExecuteCallbackThenTheToolbarHandler) {
  // The toolbar is created directly, because the MakeToolbar helper takes only a name and could
  // not pass the handler.
  auto* toolbar = static_cast<CPE_ToolBarImpl*>(
      UIMgr()->CreateToolbar("Tools", CFX_WideString(u"Tools"), nullptr, &handler_, 1));
  toolbar->Create(nullptr, 1);
  CPE_ToolBarBtnImpl* button = AddNamed(toolbar, "Tool");
  button->SetUserData(48, nullptr);
  button->SetExecuteProc([](PDE_Value data) { Events().push_back("execute " + std::to_string(data)); });
  toolbar->GetToolBarWnd()->ButtonOf(button->GetBarButton())->click();
  const std::string id = std::to_string(button->GetCommandId());
  EXPECT_EQ(Events(), (std::vector<std::string>{"execute 48", "handler " + id}));
  // The handler returned 1, so the command must not end up among the frame's unhandled ones.
  EXPECT_EQ(frame_->UnhandledCommands(), std::vector<int>());
  // Execute sends the command to the main window the same way.
  Events().clear();
  button->Execute();
  EXPECT_EQ(Events(), (std::vector<std::string>{"execute 48", "handler " + id}));
}

TEST_F(ToolbarButtonsTest, TheUpdatePassSetsEnabledAndCheckedStates) {
  ASSERT_EQ(Set()->CreateDefaultToolbars(frame_.get()), 1);
  Set()->SetUpDefaultToolbars(frame_.get());
  auto* toolbar = static_cast<CPE_ToolBarImpl*>(
      UIMgr()->CreateToolbar("Tools", CFX_WideString(u"Tools"), nullptr, &handler_, 1));
  toolbar->Create(nullptr, 1);
  CPE_ToolBarBtnImpl* off = AddNamed(toolbar, "Off");
  // The two callbacks disagree on purpose: the button is disabled and checked at once, so neither
  // state can be derived from the other.
  off->SetEnableProc([](PDE_Value) { return 0; });
  off->SetCheckProc([](PDE_Value) { return 1; });
  CPE_ToolBarBtnImpl* plain = AddNamed(toolbar, "Plain");
  auto* prev = static_cast<CPE_ToolBarBtnImpl*>(Set()->FindToolbarByName("Basic")->FindButton("PrevPage"));

  CPE_ToolbarUpdatePass pass(frame_.get(), frame_.get());
  // The result counts buttons without separators: 8 on Basic, 9 on View and the 2 added here.
  EXPECT_EQ(pass.RunNow(), 8 + 9 + 2);
  EXPECT_FALSE(off->GetBarButton()->isEnabled());
  EXPECT_TRUE(off->GetBarButton()->isChecked());
  EXPECT_TRUE(plain->GetBarButton()->isEnabled());
  // One request for each button on this toolbar. The handler is asked about the first button too,
  // although that one has its own callbacks.
  EXPECT_EQ(handler_.updates, 2);
  // Nobody handles Previous Page here: it is disabled, until a module hooks it.
  EXPECT_FALSE(prev->GetBarButton()->isEnabled());
  prev->SetEnableProc([](PDE_Value) { return 1; });
  pass.RunNow();
  EXPECT_TRUE(prev->GetBarButton()->isEnabled());
  // A null callback unhooks the button, and the next pass disables it again. The state follows the
  // callback only when a pass runs.
  prev->SetEnableProc(nullptr);
  pass.RunNow();
  EXPECT_FALSE(prev->GetBarButton()->isEnabled());

  // Requests after input are coalesced into one timer.
  pass.Schedule();
  pass.Schedule();
  EXPECT_TRUE(pass.IsScheduled());
}

TEST_F(ToolbarButtonsTest, MenuButtonsDropDownThroughTheHandlerOrTheCallback) {
  auto* toolbar = static_cast<CPE_ToolBarImpl*>(
      UIMgr()->CreateToolbar("Tools", CFX_WideString(u"Tools"), nullptr, &handler_, 1));
  toolbar->Create(nullptr, 1);
  CPE_ToolBarBtnImpl* shapes = AddNamed(toolbar, "Shapes");
  shapes->SetTitle(CFX_WideString(u"Shapes"));
  shapes->MakeMenuButton(nullptr);
  auto* menuButton = qobject_cast<CPE_TBMenuBtn*>(WidgetOf(shapes));
  ASSERT_NE(menuButton, nullptr);
  EXPECT_EQ(menuButton->text(), QStringLiteral("Shapes"));
  // An explicit size gives the button a rectangle with positive width and height, which the log
  // entry reports as "rect".
  menuButton->resize(40, 30);
  menuButton->OnArrowClick();
  EXPECT_EQ(Events(), (std::vector<std::string>{"dropdown " + std::to_string(shapes->GetCommandId()) + " rect"}));
  // The main part sends the command.
  Events().clear();
  menuButton->click();
  EXPECT_EQ(Events(), (std::vector<std::string>{"handler " + std::to_string(shapes->GetCommandId())}));

  // Without a handler the button's own drop-down callback runs.
  static PDE_Value dropped = 0;
  CPE_ToolBarImpl* other = MakeToolbar("Other");
  CPE_ToolBarBtnImpl* more = AddNamed(other, "More");
  more->SetUserData(9, nullptr);
  more->SetDropDownProc([](PDE_Value data, int, int, int, int) { dropped = data; });
  more->MakeMenuButton(nullptr);
  qobject_cast<CPE_TBMenuBtn*>(WidgetOf(more))->OnArrowClick();
  EXPECT_EQ(dropped, 9u);

  // With a module menu the arrow opens that menu.
  auto* menu = static_cast<CPE_MenuImpl*>(UIMgr()->CreateMenu());
  CPE_ToolBarBtnImpl* listed = AddNamed(other, "Listed");
  listed->MakeMenuButton(menu);
  // The tool button holds the very QMenu that EnsureMenuBtn returns, not a copy of it.
  EXPECT_EQ(qobject_cast<QToolButton*>(WidgetOf(listed))->menu(), static_cast<QMenu*>(menu->EnsureMenuBtn()));
  // The button goes first, because its widget still refers to the menu that is destroyed next.
  other->RemoveButtonObject(listed);
  UIMgr()->DestroyMenu(menu);
}

TEST_F(ToolbarButtonsTest, EditBoxesKeepTheirTextAndSendTheirCommandOnEnter) {
  CPE_ToolBarBtnImpl* box = AddNamed(MakeToolbar("Basic2"), "PageBox");
  EXPECT_EQ(box->GetEditText(), u"");
  box->MakeEditBox(88);
  EXPECT_EQ(box->IsEditBox(), 1);
  box->SetEditText(CFX_WideString(u"3 / 10"));
  EXPECT_EQ(box->GetEditText(), u"3 / 10");
  auto* edit = qobject_cast<QLineEdit*>(box->GetControlWnd());
  ASSERT_NE(edit, nullptr);
  // Return sends the button's command to the frame; setting the text above sent none, so exactly
  // one command is expected.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(frame_->ReceivedCommands(), std::vector<int>{box->GetCommandId()});
  // Other kinds ignore edit-box text.
  CPE_ToolBarBtnImpl* plain = AddNamed(Set()->FindToolbarByName("Basic2"), "Plain");
  plain->SetEditText(CFX_WideString(u"x"));
  EXPECT_EQ(plain->GetEditText(), u"");
  EXPECT_EQ(plain->GetControlWnd(), nullptr);
}

TEST_F(ToolbarButtonsTest, HiddenAndDisabledButtonsAreFoundByNameOrCommand) {
  // MakePattern puts the toolbar's name before each letter, so the button B is called "Tools.B".
  CPE_ToolBarImpl* toolbar = MakePattern("Tools", "A B");
  auto* b = static_cast<CPE_ToolBarBtnImpl*>(toolbar->GetButton(1));
  EXPECT_EQ(toolbar->SetButtonHidden("Tools.B", 1), 1);
  EXPECT_FALSE(b->IsShown());
  EXPECT_EQ(toolbar->SetButtonHidden("Tools.B", 0), 1);
  EXPECT_TRUE(b->IsShown());
  EXPECT_EQ(toolbar->SetButtonHidden("Nope", 1), 0);
  EXPECT_EQ(toolbar->EnableButtonByCommand(b->GetCommandId(), 0), 1);
  // Disabling twice returns 1 both times: the result tells whether a button was found, not whether
  // its state changed.
  EXPECT_EQ(toolbar->EnableButtonByCommand(b->GetCommandId(), 0), 1);
  EXPECT_FALSE(b->GetBarButton()->isEnabled());
  EXPECT_EQ(toolbar->EnableButton("Tools.B", 1), 1);
  EXPECT_TRUE(b->GetBarButton()->isEnabled());
  EXPECT_EQ(toolbar->EnableButton("Nope", 1), 0);
  EXPECT_EQ(toolbar->FindButtonByCommand(b->GetCommandId()), b);
  EXPECT_EQ(toolbar->GetButton(2), nullptr);
  EXPECT_EQ(toolbar->GetButtonIndex("Tools.B"), 1);
}

}  // namespace
}  // namespace fvtest
