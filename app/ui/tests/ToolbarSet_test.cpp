/*
 * Covers the set of toolbars that belong to one frame: unique names, command ids, lookup by
 * command, separators, showing and hiding, locking, the built-in toolbars, docking and the toolbar
 * menus. Most tests make toolbars by name, call the set or the UI manager, and compare which
 * buttons and windows are left showing. Ids and lookups depend on how many toolbars and buttons
 * the frame already has and in what order they were made, so the order of creation inside a test
 * is part of what it checks.
 */
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>

#include "api/CReader_ToolbarHandler.h"
#include "app/ui/tests/toolbar_test_support.h"
#include "app/ui/toolbars/CPE_CaptionBarImpl.h"
#include "app/ui/toolbars/CPE_ResourceModuleSource.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"

namespace fvtest {
namespace {

// Counts creation notices, so that a second request for an existing toolbar can be seen to send
// none.
class CountingHandler : public CReader_ToolbarHandler {
 public:
  int OnToolbarCreated(CReader_Toolbar* toolbar) override {
    ++created;
    return 1;
  }
  int created = 0;
};

class ToolbarSetTest : public ToolbarTestBase {
 protected:
  // ASSERT_EQ leaves only the function it stands in, which must return void. A failure here is
  // recorded, but the calling test carries on.
  void MakeDefaultToolbars() {
    ASSERT_EQ(Set()->CreateDefaultToolbars(frame_.get()), 1);
    Set()->SetUpDefaultToolbars(frame_.get());
  }
  CPE_ToolBarImpl* Basic() { return Set()->FindToolbarByName("Basic"); }
  CPE_ToolBarImpl* View() { return Set()->FindToolbarByName("View"); }
  // Hides the Qt window directly and does not go through the UI manager, so no other toolbar state
  // is set on the way.
  void Hide(CPE_ToolBarImpl* toolbar) { toolbar->GetToolBarWnd()->hide(); }
};

TEST_F(ToolbarSetTest, ButtonNamesAreUniqueInTheFrameExceptOnTheFavoriteToolbar) {
  CPE_ToolBarImpl* comments = MakeToolbar("Comments");
  CPE_ToolBarImpl* drawing = MakeToolbar("Drawing");
  CPE_ToolBarImpl* favorite = MakeToolbar("Favorite");
  ASSERT_NE(AddNamed(comments, "Note"), nullptr);
  // AddNamed returns null for a refused button. The clash is found both across toolbars and within
  // the same one.
  EXPECT_EQ(AddNamed(drawing, "Note"), nullptr);
  EXPECT_EQ(AddNamed(comments, "Note"), nullptr);
  EXPECT_NE(AddNamed(favorite, "Note"), nullptr);
  // Unnamed buttons are legal, but an empty name is no way to look one up.
  EXPECT_EQ(comments->FindButton(""), nullptr);
  // Unnamed separators never collide.
  EXPECT_NE(AddSeparator(comments), nullptr);
  EXPECT_NE(AddSeparator(drawing), nullptr);
}

TEST_F(ToolbarSetTest, CreatingAToolbarTwiceKeepsTheObjectAndTellsTheHandlerOnce) {
  CountingHandler handler;
  CReader_Toolbar* first = UIMgr()->CreateToolbar("Comments", CFX_WideString(u"Comments"), nullptr, &handler, 1);
  // The second call returns the first object and ignores the differing title. Floating toolbars
  // behave otherwise: asking for one that exists, or giving no parent window, returns null.
  CReader_Toolbar* second = UIMgr()->CreateToolbar("Comments", CFX_WideString(u"Other"), nullptr, &handler, 1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(handler.created, 1);
  EXPECT_EQ(UIMgr()->GetToolbarHandler("Comments", nullptr), &handler);
  ASSERT_NE(UIMgr()->CreateFloatingToolbar("Shapes", CFX_WideString(u"Shapes"), frame_->GetSafeHwnd()), nullptr);
  EXPECT_EQ(UIMgr()->CreateFloatingToolbar("Shapes", CFX_WideString(u"Shapes"), frame_->GetSafeHwnd()), nullptr);
  EXPECT_EQ(UIMgr()->CreateFloatingToolbar("Shapes", CFX_WideString(u"Shapes"), nullptr), nullptr);
  // Made on demand: with a visible window and the title " ".
  auto* made = static_cast<CPE_ToolBarImpl*>(UIMgr()->GetToolbarByName("Extra", nullptr, 1));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTitle(), u" ");
  EXPECT_TRUE(made->IsVisible());
  EXPECT_EQ(UIMgr()->GetToolbarByName("Missing", nullptr, 0), nullptr);
}

TEST_F(ToolbarSetTest, CommandIdsFollowTheCountsOfTheFrame) {
  CPE_ToolBarImpl* first = MakeToolbar("First");
  CPE_ToolBarImpl* second = MakeToolbar("Second");
  // Menu commands run on from 45051 in the order of creation, so the second toolbar gets 45052 and
  // can be found by it.
  EXPECT_EQ(first->GetMenuCommandId(), 45051);
  EXPECT_EQ(second->GetMenuCommandId(), 45052);
  EXPECT_EQ(Set()->FindToolbarByCommand(45052), second);
  // The first toolbar window is made after the toolbar is counted: 60696
  // before any caption-bar button was made.
  EXPECT_EQ(first->GetControlId(), 60696 - CPE_CaptionBarImpl::GetButtonCounter());
  for (int i = 0; i < 10; ++i) AddNamed(first, ("B" + std::to_string(i)).c_str());
  EXPECT_EQ(first->GetButton(0)->GetCommandId(), 48001);
  EXPECT_EQ(first->GetButton(9)->GetCommandId(), 48010);
  // Status-bar buttons count towards the ids given to toolbar buttons, even though they bring
  // their own command ids.
  for (int id : {47000, 47001}) {
    PDE_StatusBarBtnInfo info;
    info.nCmdId = id;
    UIMgr()->AddStatusBarButton(frame_->GetSafeHwnd(), &info);
  }
  // Ten toolbar buttons and two status-bar buttons precede this one: 48001 + 12 = 48013. Its being
  // on another toolbar does not matter, because the count spans the frame.
  EXPECT_EQ(AddNamed(second, "Next")->GetCommandId(), 48013);
}

TEST_F(ToolbarSetTest, ButtonsMadeAfterARemovalNeverShareACommandId) {
  CPE_ToolBarImpl* toolbar = MakeToolbar("Tools");
  CPE_ToolBarBtnImpl* a = AddNamed(toolbar, "A");
  AddNamed(toolbar, "B");
  CPE_ToolBarBtnImpl* c = AddNamed(toolbar, "C");
  ASSERT_EQ(c->GetCommandId(), 48003);
  // Two buttons are left, so the count alone would suggest an id still in use. The new button must
  // move on to the next free one, or a command would reach the wrong button.
  toolbar->RemoveButtonObject(a);
  // 48001 + 2 would be C's id again.
  CPE_ToolBarBtnImpl* d = AddNamed(toolbar, "D");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetCommandId(), 48004);
  EXPECT_EQ(Set()->FindButtonByCommand(48003), c);
  EXPECT_EQ(Set()->FindButtonByCommand(48004), d);
}

TEST_F(ToolbarSetTest, ACommandOnSeveralToolbarsIsFoundOnTheLastMadeOne) {
  MakeDefaultToolbars();
  CPE_ToolBarImpl* later = MakeToolbar("Later");
  CPE_ToolBarImpl* favorite = MakeToolbar("Favorite");
  // Both toolbars load the buttons of the built-in View toolbar with their fixed command ids, so
  // 3229 now exists on three toolbars. Favorite is made last.
  for (CPE_ToolBarImpl* toolbar : {later, favorite})
    ASSERT_EQ(toolbar->LoadResourceButtons(CPE_ResourceModuleSource::Program(), CPE_ToolsUIMgr::kViewToolbarId, 1, 0), 1);
  CReader_ToolbarButton* onView = View()->FindButtonByCommandId(3229);
  CReader_ToolbarButton* onLater = later->FindButtonByCommandId(3229);
  ASSERT_NE(onView, nullptr);
  ASSERT_NE(onLater, nullptr);
  // "Favorite" is passed over except by the lookup over all toolbars.
  EXPECT_EQ(Set()->FindButtonByCommand(3229), onLater);
  EXPECT_EQ(Set()->FindButtonForWindow(3229, nullptr), onLater);
  EXPECT_EQ(Set()->FindButtonInAll(3229), favorite->FindButtonByCommandId(3229));
  // Naming a window limits the search to its toolbar, which is how the oldest of the three buttons
  // can still be reached.
  EXPECT_EQ(Set()->FindButtonForWindow(3229, View()->GetToolBarWnd()), onView);
}

TEST_F(ToolbarSetTest, ARuntimeButtonIsRefusedWhenEveryIdOfTheRangeIsInUse) {
  CPE_ToolBarImpl* toolbar = MakeToolbar("Many");
  for (int i = 0; i < 1000; ++i) ASSERT_NE(AddNamed(toolbar, ("B" + std::to_string(i)).c_str()), nullptr) << i;
  // The ids run from 48001 to 49000, which makes 1000 of them. The next request returns null and
  // adds nothing to the toolbar.
  EXPECT_EQ(toolbar->GetButton(999)->GetCommandId(), 49000);
  EXPECT_EQ(AddNamed(toolbar, "OneTooMany"), nullptr);
  EXPECT_EQ(toolbar->GetButtonCount(), 1000);
}

// Separators next to each other and those at the end are hidden, while one at the start stays if a
// button follows it. Hidden buttons do not count: in "A - ~B - C" the two separators become
// neighbours, one is hidden, and "A | C" remains.
TEST_F(ToolbarSetTest, UpdateSeparatorsCollapsesRunsAndEnds) {
  struct Case {
    const char* pattern;  // "~" marks a hidden button
    const char* shown;
  } cases[] = {
      {"A - - B -", "A | B"},
      {"- A", "| A"},
      {"- - A - -", "| A"},
      {"A - ~B", "A"},
      {"A - ~B - C", "A | C"},
      {"-", ""},
  };
  // The number gives each case its own toolbar name. MakePattern builds the button names from it,
  // so the letter A can appear in every pattern without breaking the rule of unique names.
  int n = 0;
  for (const Case& c : cases) {
    CPE_ToolBarImpl* toolbar = MakePattern(("T" + std::to_string(n++)).c_str(), c.pattern);
    for (CPE_ToolBarBtnImpl* button : toolbar->GetButtons()) {
      if (button->GetTitle().GetLength() && button->GetTitle()[0] == u'~') button->SetShown(false);
    }
    // SetShown alone leaves the separators as they are; they are adjusted only by this call, after
    // all the buttons have their final state.
    toolbar->UpdateSeparators();
    EXPECT_EQ(ShownButtons(toolbar), c.shown) << c.pattern;
  }
}

// The index counts separators too, so 2 in "A - B - C" is B. Here the objects are deleted, not
// just hidden. In "A - B -" the two separators left side by side become one, giving "A -"; in "-
// B" and "A B -" the single separator would be last and goes too.
TEST_F(ToolbarSetTest, RemoveButtonDropsSeparatorsThatWouldStandDoubledOrLast) {
  struct Case {
    const char* pattern;
    int index;
    const char* objects;
  } cases[] = {
      {"A - B - C", 2, "A - C"},
      {"A - B -", 2, "A -"},
      {"A B -", 1, "A"},
      {"- B", 1, ""},
      {"A - B C", 2, "A - C"},
      {"A B", 0, "B"},
  };
  int n = 0;
  for (const Case& c : cases) {
    CPE_ToolBarImpl* toolbar = MakePattern(("R" + std::to_string(n++)).c_str(), c.pattern);
    const int routed = Set()->CountRoutedButtons();
    const int before = toolbar->GetButtonCount();
    toolbar->RemoveButton(c.index);
    EXPECT_EQ(ButtonObjects(toolbar), c.objects) << c.pattern;
    // Deleted objects leave the routing list with them.
    EXPECT_EQ(Set()->CountRoutedButtons(), routed - (before - toolbar->GetButtonCount())) << c.pattern;
  }
}

TEST_F(ToolbarSetTest, ShowToolbarsByMaskReusesTheLastMask) {
  MakeDefaultToolbars();
  CPE_ToolBarImpl* commenting = MakeToolbar("Commenting");
  for (CPE_ToolBarImpl* toolbar : {Basic(), View(), commenting}) Hide(toolbar);
  // A mask of 0 stands for the last one used. None has been given yet, so nothing appears.
  Set()->ShowToolbarsByMask(frame_.get(), 0);
  EXPECT_FALSE(Basic()->IsVisible());
  Set()->ShowToolbarsByMask(frame_.get(), 0x12);
  EXPECT_TRUE(Basic()->IsVisible());
  EXPECT_TRUE(View()->IsVisible());
  EXPECT_FALSE(commenting->IsVisible());
  Hide(Basic());
  Hide(View());
  // Both toolbars were hidden by hand after the mask 0x12 was applied. Passing 0 applies it again
  // and brings them back.
  Set()->ShowToolbarsByMask(frame_.get(), 0);
  EXPECT_TRUE(Basic()->IsVisible());
  EXPECT_TRUE(View()->IsVisible());
  Set()->ShowToolbarsByMask(frame_.get(), 0x80);
  EXPECT_TRUE(commenting->IsVisible());
  // A nonzero mask replaces the remembered one, so a later 0 would now use 0x80.
  EXPECT_EQ(Set()->GetShowMask(), 0x80);
}

TEST_F(ToolbarSetTest, ViewCountsOnlyReaderButtonsAndTheFindBarKeepsTheShortList) {
  MakeDefaultToolbars();
  // Every button except two is hidden. Those two do not count as content, so the toolbar is
  // reported empty although they are shown; FitPage does count and changes the answer to 0.
  for (CPE_ToolBarBtnImpl* button : View()->GetButtons()) {
    const CFX_ByteString name = button->GetName();
    button->SetShown(name == "ScaleIn" || name == "RotateCW");
  }
  EXPECT_EQ(Set()->IsToolbarEmpty(View()), 1);
  View()->SetButtonHidden("FitPage", 0);
  EXPECT_EQ(Set()->IsToolbarEmpty(View()), 0);
  EXPECT_EQ(Set()->IsToolbarEmpty(nullptr), 1);

  CPE_ToolBarImpl* find = MakeToolbar("ShowHideToolBarFind");
  AddNamed(find, "Find Edit");
  AddNamed(find, "SaveAs");
  AddNamed(find, "Other");
  // Only "Find Edit" survives on this toolbar. The result is 1 because something is still shown.
  EXPECT_EQ(Set()->RestrictToReaderButtons(find), 1);
  EXPECT_EQ(ShownButtons(find), "Find Edit");
  CPE_ToolBarImpl* save = MakeToolbar("Save");
  AddNamed(save, "SaveAs");
  EXPECT_EQ(Set()->RestrictToReaderButtons(save), 0);
  EXPECT_EQ(ShownButtons(save), "");
  EXPECT_EQ(Set()->RestrictToReaderButtons(nullptr), 1);
}

TEST_F(ToolbarSetTest, HiddenToolbarsComeBackOnlyWhenSomeWereRemembered) {
  CPE_ToolBarImpl* a = MakeToolbar("A");
  CPE_ToolBarImpl* b = MakeToolbar("B");
  Hide(a);
  Hide(b);
  // Nothing is visible at this point, so nothing is remembered, and the call that follows reports
  // 0.
  Set()->RememberVisibleToolbars();
  EXPECT_EQ(Set()->ShowHiddenToolbars(), 0);
  a->GetToolBarWnd()->show();
  // This snapshot has to be taken before everything is hidden. It contains only the toolbar shown
  // just above, so the other one stays hidden when the set is brought back.
  Set()->RememberVisibleToolbars();
  Set()->ShowAllToolbars(0);
  EXPECT_EQ(Set()->AnyToolbarVisible(), 0);
  EXPECT_EQ(Set()->ShowHiddenToolbars(), 1);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_FALSE(b->IsVisible());
  EXPECT_EQ(Set()->ShowHiddenToolbars(), 0);
  // Showing all toolbars does not look at what was remembered, so the one hidden from the start
  // appears as well.
  Set()->ShowAllToolbars(CPE_ToolsUIMgr::SW_SHOW);
  EXPECT_TRUE(b->IsVisible());
}

TEST_F(ToolbarSetTest, LockingTakesAndGivesBackTheGrippers) {
  CPE_ToolBarImpl* tools = MakeToolbar("Tools");
  AddNamed(tools, "A");
  CPE_ToolBarImpl* empty = MakeToolbar("Empty");
  ASSERT_TRUE(tools->GetToolBarWnd()->isMovable());
  UIMgr()->LockToolbars(1, 1);
  EXPECT_EQ(UIMgr()->IsToolbarsLocked(), 1);
  EXPECT_FALSE(tools->GetToolBarWnd()->isMovable());
  // A toolbar without buttons is left out of locking and stays movable.
  EXPECT_TRUE(empty->GetToolBarWnd()->isMovable());
  UIMgr()->LockToolbars(0, 1);
  EXPECT_EQ(UIMgr()->IsToolbarsLocked(), 0);
  EXPECT_TRUE(tools->GetToolBarWnd()->isMovable());
}

TEST_F(ToolbarSetTest, BuiltInToolbarsCarryTheirCommandsNamesTextsAndImages) {
  MakeDefaultToolbars();
  EXPECT_EQ(ShownButtons(Basic()), "Open Save Print Email | Prev Page Next Page GoToPage | Hand");
  EXPECT_EQ(ShownButtons(View()),
            "Previous View Next View | Actual Size Fit Page Fit Width Fit Visible | Zoom Out Zoom In | Rotate Right");
  // Separators have command id 0 and take an index of their own, so the ten entries stand for
  // eight buttons and two separators.
  const int basicIds[] = {57601, 57603, 57607, 3272, 0, 3253, 3254, 3364, 0, 3266};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Basic()->GetButton(i)->GetCommandId(), basicIds[i]) << i;
  EXPECT_EQ(Basic()->GetMenuText(), u"&Basic");
  EXPECT_EQ(View()->GetTitle(), u"View");
  EXPECT_EQ(Basic()->GetMenuCommandId(), 45051);
  // Index 8 also counts the separators at 2 and 7: this is the first button after the second
  // separator.
  EXPECT_EQ(View()->GetButtonIndex("ScaleIn"), 8);
  EXPECT_TRUE(Basic()->IsBuiltIn());

  // Images: the toolbar's first image and one index per button after it.
  const int first = Basic()->GetToolBarWnd()->GetFirstImage();
  auto* open = static_cast<CPE_ToolBarBtnImpl*>(Basic()->FindButton("Open"));
  auto* hand = static_cast<CPE_ToolBarBtnImpl*>(Basic()->FindButton("Hand"));
  EXPECT_EQ(open->GetImageIndex(), first);
  EXPECT_EQ(hand->GetImageIndex(), first + 7);
  EXPECT_EQ(static_cast<CPE_ToolBarBtnImpl*>(View()->FindButton("GoBack"))->GetImageIndex(), first + 8);
  EXPECT_FALSE(open->GetBarButton()->icon().isNull());
  // The icon carries at least two sizes, so it can be drawn small or large without making a new
  // one.
  EXPECT_EQ(open->GetBarButton()->icon().availableSizes().size() >= 2, true);

  // Tips: the string's tip line in bold, its prompt line below.
  EXPECT_EQ(open->GetBarButton()->toolTip(), QStringLiteral("<b>Open</b><br/>Click to open a PDF file"));
  EXPECT_EQ(open->GetBarButton()->statusTip(), QStringLiteral("Click to open a PDF file"));

  // The page box is an edit 88 pixels wide; embedded sessions drop Open and Save.
  QWidget* box = Basic()->FindButton("GoToPage")->GetControlWnd();
  ASSERT_NE(qobject_cast<QLineEdit*>(box), nullptr);
  EXPECT_EQ(box->width(), 88);
  // The flag is set on Open and not on Hand, so dropping a button is decided per button, not for
  // the whole toolbar.
  EXPECT_EQ(open->GetEmbeddedDrop(), 1);
  EXPECT_EQ(hand->GetEmbeddedDrop(), 0);
}

TEST_F(ToolbarSetTest, ResetLayoutDocksTheDefaultToolbarsInOneRowAndFloatsTheRestLater) {
  MakeDefaultToolbars();
  CPE_ToolBarImpl* comments = MakeToolbar("Comments");
  AddNamed(comments, "Note");
  comments->SetReady();
  CPE_ToolBarImpl* extra = MakeToolbar("Extra");
  AddNamed(extra, "X");
  // Comments got SetReady and Extra gets option 1. After the reset Extra is docked behind the
  // built-in toolbars, while Comments stays hidden and waits for a place.
  extra->SetOption(1);
  frame_->show();
  Set()->ResetToolbarLayout(frame_.get(), 1);
  // Qt applies layout changes when events are handled, so the positions compared below are settled
  // only after this call.
  QCoreApplication::processEvents();
  for (CPE_ToolBarImpl* toolbar : {Basic(), View(), extra}) {
    EXPECT_TRUE(toolbar->IsVisible()) << toolbar->GetName().c_str();
    EXPECT_FALSE(toolbar->IsFloating()) << toolbar->GetName().c_str();
    EXPECT_EQ(frame_->toolBarArea(toolbar->GetToolBarWnd()), Qt::TopToolBarArea);
  }
  CPE_ToolBar* basic = Basic()->GetToolBarWnd();
  CPE_ToolBar* view = View()->GetToolBarWnd();
  CPE_ToolBar* other = extra->GetToolBarWnd();
  // Equal y values mean one row, and rising x values give the order: Basic, View, then Extra.
  EXPECT_EQ(basic->y(), view->y());
  EXPECT_EQ(view->y(), other->y());
  EXPECT_LT(basic->x(), view->x());
  EXPECT_LT(view->x(), other->x());
  EXPECT_FALSE(comments->IsVisible());
  EXPECT_TRUE(comments->GetToolBarWnd()->NeedsPlacement());

  // First shown, it floats at the frame's place for new floating bars.
  UIMgr()->ShowToolbar(comments, 1);
  EXPECT_TRUE(comments->IsFloating());
  EXPECT_TRUE(comments->IsVisible());
  EXPECT_FALSE(comments->GetToolBarWnd()->NeedsPlacement());
  EXPECT_EQ(comments->GetToolBarWnd()->pos(), frame_->centralWidget()->mapToGlobal(QPoint(5, 35)));
  // The search takes a screen position. The window's own top left corner must count as inside it.
  EXPECT_EQ(Set()->FindFloatingToolbarAt(comments->GetToolBarWnd()->x(), comments->GetToolBarWnd()->y()),
            comments);
  EXPECT_EQ(Set()->HasFloatingToolbar(), 1);
  Set()->DockFloatingToolbars(frame_.get());
  EXPECT_FALSE(comments->IsFloating());
}

TEST_F(ToolbarSetTest, ToolbarMenusListEachToolbarOnce) {
  MakeDefaultToolbars();
  CPE_ToolBarImpl* comments = MakeToolbar("Comments");
  // The blanks around the title are there to show where it is trimmed: the tooltip has "Comments"
  // without them, while the item's title keeps them.
  comments->SetTitle(CFX_WideString(u" Comments "));
  MakeToolbar("Drawing")->SetDescription(CFX_WideString(u"&Drawing"));

  auto* menu = static_cast<CPE_MenuImpl*>(UIMgr()->CreateMenu());
  Set()->UpdateToolbarMenus(frame_.get(), nullptr, menu, 0, 0);
  // One item each for Basic, View, Comments and Drawing. Built-in toolbars are listed in this
  // menu, unlike in the popup below.
  ASSERT_EQ(menu->GetItemCount(), 4);
  CReader_MenuItem* item = menu->FindItemByCommand(comments->GetMenuCommandId());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetName(), "Comments");
  EXPECT_EQ(item->GetTooltip(), u"Show or hide Comments toolbar");
  EXPECT_EQ(menu->GetItem(3)->GetTitle(), u"&Drawing");
  comments->SetDescription(CFX_WideString(u"&Comments"));
  // Updating again reuses the items, which is why the pointer taken above stays usable. With 0 as
  // the last argument the item keeps its title although the toolbar now has a description; with 1
  // it takes the description.
  Set()->UpdateToolbarMenus(frame_.get(), nullptr, menu, 0, 0);
  EXPECT_EQ(menu->GetItemCount(), 4);
  EXPECT_EQ(item->GetTitle(), u" Comments ");
  Set()->UpdateToolbarMenus(frame_.get(), nullptr, menu, 0, 1);
  EXPECT_EQ(item->GetTitle(), u"&Comments");
  UIMgr()->DestroyMenu(menu);

  // A popup gets the module toolbars (not the built-in ones) after the
  // given command, in creation order.
  QMenu popup;
  popup.addAction(QStringLiteral("Hide all"))->setData(3204);
  popup.addAction(QStringLiteral("Reset"))->setData(3203);
  // The place is found by the command stored in each action's data. The two toolbars go in behind
  // 3204, so Reset moves to the end.
  Set()->UpdateToolbarMenus(frame_.get(), &popup, nullptr, 3204, 0);
  QStringList texts;
  for (QAction* action : popup.actions()) texts << action->text();
  EXPECT_EQ(texts, QStringList({"Hide all", "&Comments", "&Drawing", "Reset"}));
  // A second update adds nothing to the popup: its two own actions and the two toolbars still make
  // four.
  Set()->UpdateToolbarMenus(frame_.get(), &popup, nullptr, 3204, 0);
  EXPECT_EQ(popup.actions().size(), 4);
}

}  // namespace
}  // namespace fvtest
