/*
 * Exercises the menu model, in which menus, items and the menu bar are created through the UI
 * manager and mirrored by Qt actions and menus. It follows an item through its life: creation,
 * insertion into a menu, where it takes a command id from the pool, use through lookups, shortcuts
 * and popups, and release, which frees the id. Much of it concerns ownership, which is decided by
 * flags given at creation and insertion. The last tests cover the menu bar window: its saved state
 * and how its buttons wrap into rows.
 */
#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <climits>
#include <vector>

#include "app/core/app_host.h"
#include "app/ui/tests/ui_test_support.h"
#include "platform/registry/registry.h"
#include "app/ui/uimgr/CPE_MenuBar.h"
#include "app/ui/uimgr/CPE_MenuBtn.h"
#include "app/ui/uimgr/CPE_MenuBarImpl.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/menu_handles.h"

namespace fvtest {
namespace {

class MenuModelTest : public UITestBase {
 protected:
  // The item belongs to nobody until it is inserted, and then the flag given to InsertItem decides
  // whether the menu deletes it. The flag passed to CreateMenuItem here concerns a submenu and has
  // nothing to act on when pSub is null.
  CReader_MenuItem* NewItem(const char* name, const char16_t* title, CReader_Menu* pSub = nullptr) {
    PDE_MenuItemInfo info;
    info.name = name;
    info.title = CFX_WideString(title);
    return UIMgr()->CreateMenuItem(&info, pSub, 1);
  }
};

TEST_F(MenuModelTest, TheMenuBarIsNamedAfterTheReferenceMenu) {
  CReader_MenuBar* bar = UIMgr()->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetItemCount(), 2);
  EXPECT_EQ(bar->GetItem(0)->GetName(), "File");
  EXPECT_EQ(bar->GetItem(0)->GetTitle(), u"&File");
  // An entry that only opens a submenu has no command of its own and reports -1.
  EXPECT_EQ(bar->GetItem(0)->GetCommandId(), -1);
  CReader_Menu* file = bar->GetItem(0)->GetSubMenu();
  ASSERT_NE(file, nullptr);
  // Separators make no item; positions still count them.
  ASSERT_EQ(file->GetItemCount(), 3);
  EXPECT_EQ(file->GetItem(0)->GetName(), "Open");
  EXPECT_EQ(file->GetItem(0)->GetCommandId(), 57601);
  // An empty name in the reference menu: the entry's own text names it.
  EXPECT_EQ(file->GetItem(2)->GetName(), "E&xit");
  EXPECT_EQ(bar->GetItemIndexByName("View"), 1);
}

TEST_F(MenuModelTest, FindItemByNameSearchesSubmenusOnlyWhenAsked) {
  CReader_MenuBar* bar = UIMgr()->GetMenuBar();
  EXPECT_EQ(bar->FindItemByName("Open", 0), nullptr);
  CReader_MenuItem* open = bar->FindItemByName("Open", 1);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetCommandId(), 57601);
  CReader_MenuItem* fitWidth = bar->FindItemByName("FitWidth", 1);
  ASSERT_NE(fitWidth, nullptr);
  EXPECT_EQ(fitWidth->GetCommandId(), 3231);
  // Names are matched with their case, as in lookups on a plain menu.
  EXPECT_EQ(bar->FindItemByName("fitwidth", 1), nullptr);
}

// The lookup leaves the output string alone when it has no name to give, so the string starts as
// "unchanged" and has to keep that value for 57616, 0, -1 and an unknown id.
TEST_F(MenuModelTest, CommandNamesSkipTheFirstRecentFile) {
  CPE_MenuBarImpl* bar = frame_->GetMenuBarModel();
  struct Case {
    int id;
    const char* name;
  };
  const Case cases[] = {{3230, "FitPage"}, {57601, "Open"}, {57616, "unchanged"}, {0, "unchanged"},
                        {-1, "unchanged"}, {12345, "unchanged"}};
  for (const Case& c : cases) {
    CFX_ByteString name("unchanged");
    bar->GetItemNameByCommand(c.id, name);
    EXPECT_EQ(name, c.name) << c.id;
  }
  EXPECT_EQ(bar->FindCommandIdByName("FullScreen", 1), 3382);
  // The command sits in a submenu, so a search of the bar alone finds nothing and returns 0.
  EXPECT_EQ(bar->FindCommandIdByName("FullScreen", 0), 0);
}

// A new item has the id 1 as a placeholder. Insertion into a menu replaces it with the lowest free
// pool id, 46000 and then 46001, while insertion into the bar leaves it at 1. Code that needs the
// real id has to read it after the insertion.
TEST_F(MenuModelTest, ItemsTakePoolIdsWhenInsertedIntoAMenuNotIntoTheBar) {
  CReader_MenuItem* barItem = NewItem("Tools", u"&Tools");
  EXPECT_EQ(barItem->GetCommandId(), 1);
  UIMgr()->GetMenuBar()->InsertItem(barItem, -1, 1);
  EXPECT_EQ(barItem->GetCommandId(), 1);

  CReader_Menu* menu = UIMgr()->CreateMenu();
  CReader_MenuItem* first = NewItem("A", u"A");
  CReader_MenuItem* second = NewItem("B", u"B");
  EXPECT_EQ(menu->InsertItem(first, 0, 1), 1);
  EXPECT_EQ(menu->InsertItem(second, 99, 1), 1);  // beyond the end appends
  EXPECT_EQ(first->GetCommandId(), 46000);
  EXPECT_EQ(second->GetCommandId(), 46001);
  EXPECT_EQ(menu->GetItem(1), second);
  // The same item again is refused; another item of that name is kept, and
  // lookups find the earlier one.
  EXPECT_EQ(menu->InsertItem(first, 0, 1), 0);
  CReader_MenuItem* twin = NewItem("A", u"A again");
  EXPECT_EQ(menu->InsertItem(twin, -1, 1), 1);
  EXPECT_EQ(menu->FindItemByName("A", 0), first);
  EXPECT_EQ(menu->GetItemCount(), 3);
  UIMgr()->DestroyMenu(menu);
  // Destroying the menu deletes the items it owns, and their ids return to the pool.
  EXPECT_FALSE(IsPoolCommandIdTaken(46000));
  EXPECT_FALSE(IsPoolCommandIdTaken(46001));
}

TEST_F(MenuModelTest, RemovingAnItemInsertedWithFlagZeroLeavesItAlive) {
  CReader_Menu* menu = UIMgr()->CreateMenu();
  // The release callback is a lambda without captures, so it can only reach a counter with static
  // storage.
  static int released = 0;
  CReader_MenuItem* kept = NewItem("Kept", u"Kept");
  kept->SetUserData(5, [](PDE_Value value) { released += static_cast<int>(value); });
  ASSERT_EQ(menu->InsertItem(kept, -1, 0), 1);
  // The id is read now because the item no longer exists when the pool is checked for the last
  // time.
  const int id = kept->GetCommandId();
  menu->RemoveItem(kept);
  EXPECT_EQ(menu->GetItemCount(), 0);
  EXPECT_EQ(released, 0);
  EXPECT_EQ(kept->GetName(), "Kept");
  // Its id stays taken until the item goes, then it is free again.
  EXPECT_TRUE(IsPoolCommandIdTaken(id));
  // Removal gave the item back to the caller, who has to destroy it; only then does the callback
  // add its 5.
  UIMgr()->DestroyMenuItem(kept);
  EXPECT_EQ(released, 5);
  EXPECT_FALSE(IsPoolCommandIdTaken(id));

  CReader_MenuItem* owned = NewItem("Owned", u"Owned");
  owned->SetUserData(7, [](PDE_Value value) { released += static_cast<int>(value); });
  menu->InsertItem(owned, -1, 1);
  menu->RemoveItem(owned);  // insert flag 1: deleted with its removal
  // The 5 from the first item plus 7 from this one. The callback runs during RemoveItem, so the
  // pointer must not be used after that call.
  EXPECT_EQ(released, 12);
  UIMgr()->DestroyMenu(menu);
}

// A module's menu is inserted with flags 0 (its item does not own it) and
// nothing else deletes it; the UI manager does, after the frame, with every
// menu no item owns. Items count their release.
TEST_F(MenuModelTest, MenusNoItemOwnsGoWithTheUIManager) {
  // Each item adds a different power of ten when it is released, so the total shows exactly which
  // items are gone: 1 for "Select", 10 for "Deep", 100 for "Loose" and 1000 for "Gone".
  static int released = 0;
  // A static keeps its value when the test is repeated in one process, so it is set back for each
  // run.
  released = 0;
  auto counted = [this](const char* name, PDE_Value value) {
    CReader_MenuItem* item = NewItem(name, u"Item");
    item->SetUserData(value, [](PDE_Value v) { released += static_cast<int>(v); });
    return item;
  };
  // A module menu on the bar, holding an item and a submenu of its own.
  CReader_Menu* module = UIMgr()->CreateMenu();
  PDE_MenuItemInfo info;
  info.name = "Comment";
  info.title = CFX_WideString(u"&Comment");
  // The flag 0 leaves the module menu without an owner, although the item opens it.
  CReader_MenuItem* top = UIMgr()->CreateMenuItem(&info, module, 0);
  ASSERT_EQ(UIMgr()->GetMenuBar()->InsertItem(top, -1, 1), 1);
  module->InsertItem(counted("Select", 1), -1, 1);
  CReader_Menu* sub = module->AddSubMenu("More", CFX_WideString(u"More"), -1);
  ASSERT_NE(sub, nullptr);
  sub->InsertItem(counted("Deep", 10), -1, 1);
  // A menu never inserted anywhere, and one destroyed by its maker.
  UIMgr()->CreateMenu()->InsertItem(counted("Loose", 100), -1, 1);
  CReader_Menu* gone = UIMgr()->CreateMenu();
  gone->InsertItem(counted("Gone", 1000), -1, 1);
  UIMgr()->DestroyMenu(gone);
  // Only the menu destroyed by hand has released its item so far.
  EXPECT_EQ(released, 1000);

  // The frame has to go before the host here: the test looks at the state in between, where the
  // bar and its item are gone but the module menu still exists.
  frame_.reset();  // the bar deletes its item, not the menu it does not own
  EXPECT_EQ(released, 1000);
  CPE_MenuImpl* const moduleImpl = static_cast<CPE_MenuImpl*>(module);
  // The deleted item has to detach itself from the menu and from its button. Otherwise both would
  // keep a pointer to freed memory until the UI manager goes.
  EXPECT_EQ(moduleImpl->GetOwnerItemImpl(), nullptr);
  ASSERT_NE(moduleImpl->GetMenuBtn(), nullptr);
  EXPECT_EQ(moduleImpl->GetMenuBtn()->GetModelItem(), nullptr);
  host_.reset();
  // The remaining 1, 10 and 100 are added to the 1000. Each item counts once, including "Deep",
  // whose menu hangs below another one. The module pointer must not be used from here on.
  EXPECT_EQ(released, 1111);
}

TEST_F(MenuModelTest, HidingAnItemDropsItsAcceleratorForGood) {
  frame_->m_Accelerators.push_back({FVIRTKEY, 0x77, 3204});  // F8
  CReader_Menu* menu = UIMgr()->CreateMenu();
  CReader_MenuItem* item = NewItem("HideToolbars", u"Hide Toolbars");
  menu->InsertItem(item, -1, 1);
  // The command id is set after the insertion because inserting gives the item a pool id. It has
  // to match the accelerator placed in the frame above for hiding to find it.
  static_cast<CPE_MenuItemImpl*>(item)->SetCommandId(3204);
  item->SetVisible(0, 1);
  EXPECT_EQ(item->IsVisible(), 0);
  EXPECT_FALSE(frame_->FindAccelerator(3204, nullptr));
  // Showing the item again brings back its action but not the accelerator; a caller who wants the
  // key back has to register it again.
  item->SetVisible(1, 0);
  EXPECT_FALSE(frame_->FindAccelerator(3204, nullptr));
  EXPECT_TRUE(static_cast<CPE_MenuItemImpl*>(item)->GetBarButton()->isVisible());
  UIMgr()->DestroyMenu(menu);
}

TEST_F(MenuModelTest, ShortcutsGoToTheFrameAndShowBesideTheTitle) {
  CReader_Menu* menu = UIMgr()->CreateMenu();
  CReader_MenuItem* item = NewItem("Rotate", u"&Rotate");
  // The flags stand for Ctrl, Shift and Alt in that order, as the checks below show. The shortcut
  // is set before the item has its final id, so the frame's entry has to end up under the id given
  // at insertion.
  item->SetShortcut(1, 1, 0, 'R');
  menu->InsertItem(item, -1, 1);
  PDE_Accel accel;
  ASSERT_TRUE(frame_->FindAccelerator(item->GetCommandId(), &accel));
  EXPECT_EQ(accel.fVirt, FVIRTKEY | FCONTROL | FSHIFT);
  EXPECT_EQ(accel.key, 'R');
  EXPECT_EQ(item->GetTitleWithShortcut(), u"&Rotate\tCtrl+Shift+R");
  CReader_MenuItem* plain = NewItem("Plain", u"Plain");
  menu->InsertItem(plain, -1, 1);
  // Without a shortcut the title stays as it is, with no trailing tab.
  EXPECT_EQ(plain->GetTitleWithShortcut(), u"Plain");
  QAction* action = static_cast<CPE_MenuItemImpl*>(item)->GetBarButton();
  EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  UIMgr()->DestroyMenu(menu);
}

TEST_F(MenuModelTest, OnlySixteenPixelBitmapsAreTaken) {
  CReader_Menu* menu = UIMgr()->CreateMenu();
  CReader_MenuItem* item = NewItem("Icon", u"Icon");
  menu->InsertItem(item, -1, 1);
  // The size 24 by 24 is refused as input even though it is a size the finished icon offers. A
  // refused or null bitmap returns 0 and leaves the item without an icon.
  CFX_DIBitmap big;
  big.Create(24, 24, FXDIB_Argb);
  EXPECT_EQ(item->SetBitmap(&big), 0);
  EXPECT_EQ(item->SetBitmap(nullptr), 0);
  EXPECT_TRUE(static_cast<CPE_MenuItemImpl*>(item)->GetBarButton()->icon().isNull());
  CFX_DIBitmap small;
  small.Create(16, 16, FXDIB_Argb);
  EXPECT_EQ(item->SetBitmap(&small), 1);
  const QIcon icon = static_cast<CPE_MenuItemImpl*>(item)->GetBarButton()->icon();
  EXPECT_FALSE(icon.isNull());
  // The accepted 16-pixel bitmap is also made available at 24 pixels.
  EXPECT_TRUE(icon.availableSizes().contains(QSize(24, 24)));
  UIMgr()->DestroyMenu(menu);
}

TEST_F(MenuModelTest, TrackPopupReturnsTheChosenItemFromSubmenusToo) {
  CReader_Menu* menu = UIMgr()->CreateMenu();
  CReader_Menu* sub = menu->AddSubMenu("More", CFX_WideString(u"More"), -1);
  ASSERT_NE(sub, nullptr);
  CReader_MenuItem* deep = NewItem("Deep", u"Deep");
  sub->InsertItem(deep, -1, 1);
  CReader_MenuItem* top = NewItem("Top", u"Top");
  menu->InsertItem(top, 0, 1);
  int offered = 0;
  // The hook stands in for the user: it receives the popup and returns the command id of the
  // chosen entry, so no menu has to be operated. TrackPopup then turns that id back into an item,
  // here one that sits a level deeper.
  host_->m_ChoosePopupCommand = [&](QMenu* pMenu) {
    offered = pMenu->actions().size();
    return static_cast<int>(deep->GetCommandId());
  };
  EXPECT_EQ(menu->TrackPopup(nullptr, 10, 10), deep);
  // Only the top level is counted, "Top" and "More"; the item inside the submenu is not among
  // them.
  EXPECT_EQ(offered, 2);
  // An id of 0 means that the popup was closed without a choice, which gives a null item.
  host_->m_ChoosePopupCommand = [](QMenu*) { return 0; };
  EXPECT_EQ(menu->TrackPopup(nullptr, 10, 10), nullptr);
  EXPECT_EQ(host_->m_nPopupCalls, 2);
  // A menu without entries shows nothing.
  CReader_Menu* empty = UIMgr()->CreateMenu();
  EXPECT_EQ(empty->TrackPopup(nullptr, 0, 0), nullptr);
  // The count stays at 2, so the hook was not even called for the empty menu.
  EXPECT_EQ(host_->m_nPopupCalls, 2);
  UIMgr()->DestroyMenu(empty);
  UIMgr()->DestroyMenu(menu);
}

TEST_F(MenuModelTest, MenusLoadFromMenuHandlesWithNames) {
  QMenu source;
  // The action's data carries the command id that the loaded item takes over.
  source.addAction(QStringLiteral("&Copy"))->setData(57634u);
  source.addSeparator();
  QMenu* more = source.addMenu(QStringLiteral("&More"));
  more->addAction(QStringLiteral("&Paste"))->setData(57637u);
  // The second menu supplies the names and has to match the first entry by entry, separators
  // included, because the two are read side by side.
  QMenu names;
  names.addAction(QStringLiteral("Copy"));
  names.addSeparator();
  QMenu* moreNames = names.addMenu(QStringLiteral("More"));
  // An empty name makes the loader fall back on the entry's own text, which keeps its ampersand;
  // the item is therefore found as "&Paste".
  moreNames->addAction(QString());
  CReader_Menu* menu = UIMgr()->CreateMenu();
  menu->LoadFromWindowsMenuWithNames(platform::HMenuFromQMenu(&source), platform::HMenuFromQMenu(&names));
  ASSERT_EQ(menu->GetItemCount(), 2);
  EXPECT_EQ(menu->GetItem(0)->GetName(), "Copy");
  EXPECT_EQ(menu->GetItem(1)->GetName(), "More");
  CReader_MenuItem* paste = menu->FindItemByName("&Paste", 1);
  ASSERT_NE(paste, nullptr);
  EXPECT_EQ(paste->GetCommandId(), 57637);
  EXPECT_EQ(menu->FindItemByCommand(57634), menu->GetItem(0));
  // The built menu mirrors the entries; the caller destroys it.
  HMENU built = menu->BuildWindowsMenu();
  QMenu* copy = platform::QMenuFromHMenu(built);
  ASSERT_NE(copy, nullptr);
  // The separator comes back as an entry of its own, giving three entries for two items.
  EXPECT_EQ(copy->actions().size(), 3);
  EXPECT_TRUE(platform::DestroyMenuHandle(built));
  // A destroyed handle no longer leads to a menu, so a stale handle is noticed instead of giving a
  // dangling pointer.
  EXPECT_EQ(platform::QMenuFromHMenu(built), nullptr);
  UIMgr()->DestroyMenu(menu);
}

TEST_F(MenuModelTest, ChoosingAMenuBarCommandSendsItToTheFrame) {
  // The test goes through the Qt menu bar rather than the model, to cover the path from a
  // triggered action to the frame.
  QMenu* file = frame_->GetMenuBarWindow()->actions().at(0)->menu();
  ASSERT_NE(file, nullptr);
  QAction* open = file->actions().at(0);
  open->trigger();
  ASSERT_EQ(frame_->ReceivedCommands().size(), 1u);
  EXPECT_EQ(frame_->ReceivedCommands()[0], 57601);
}

TEST_F(MenuModelTest, TheMenuBarsStateComesBackDockedAsTheUserLeftIt) {
  // The names decide where the state is stored, so the test uses its own and puts the earlier ones
  // back at the end for the tests that follow.
  const CFX_WideString company = GetAppRegistryKeyName(), product = GetAppProfileName();
  SetAppRegistryNames(u"Corvalis", u"Folivane");
  QWidget frame;
  auto* bar = new CPE_MenuBar(&frame);
  frame.show();
  bar->hide();
  ASSERT_TRUE(bar->SaveState());
  const CFX_WideString key = CFX_WideString(u"SOFTWARE\\") + GetAppRegistryKeyName() + u"\\" +
                             GetAppProfileName() + u"\\MenuBar\\MenuBar";
  platform::HKEY hKey = nullptr;
  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, key.c_str(), 0, platform::KEY_READ, &hKey),
            ERROR_SUCCESS);
  EXPECT_EQ(platform::RegGetDword(hKey, u"ID", 0), CPE_MenuBar::kDefaultId);
  // The fallback of 9 differs from the expected 0, so a value that was never written cannot pass
  // as a stored one.
  EXPECT_EQ(platform::RegGetDword(hKey, u"IsFloating", 9), 0u);
  EXPECT_EQ(platform::RegGetDword(hKey, u"IsVisible", 9), 0u);
  platform::RegCloseKey(hKey);

  QWidget next;
  auto* again = new CPE_MenuBar(&next);
  // The second bar starts out visible with its parent, so if it is hidden afterwards, that can
  // only come from the loaded state.
  next.show();
  ASSERT_TRUE(again->LoadState());
  EXPECT_FALSE(again->isVisibleTo(&next));
  // A profile path with no saved state: nothing read, the bar as it is.
  EXPECT_FALSE(again->LoadState(u"SOFTWARE\\Nobody\\"));
  SetAppRegistryNames(company, product);
}

// The buttons are 40 by 20, so a second row starts at 20 + 5 = 25. With width 100, two buttons end
// at 80 and a third would end at 120, so it wraps. With 30 of 120 reserved, only 90 is usable and
// the same happens. With height 45, two rows use 20 + 5 + 20 and a third would need 70, so the
// last button stays in row two at x 40, past the width of 50.
TEST(MenuBarRowsTest, ButtonsWrapIntoRowsFivePixelsApartWithinTheRoom) {
  using Item = CPE_MenuBar::RowItem;
  const Item b{QSize(40, 20)};
  const Item narrow{QSize(15, 20)};
  // The second field marks a separator. In the separator row it starts at 40 + 15 = 55 and would
  // end at 61, beyond the width of 60, but it does not wrap; the next button does.
  const Item sep{QSize(6, 0), true};
  const struct Case {
    const char* what;
    std::vector<Item> items;
    int width, height;
    bool floating;
    int reserved;
    int rows;
    std::vector<QPoint> at;
  } cases[] = {
      {"all fit", {b, b, b}, 200, INT_MAX, false, 0, 1, {{0, 0}, {40, 0}, {80, 0}}},
      {"third wraps", {b, b, b}, 100, INT_MAX, false, 0, 2, {{0, 0}, {40, 0}, {0, 25}}},
      {"room kept at the end", {b, b, b}, 120, INT_MAX, false, 30, 2, {{0, 0}, {40, 0}, {0, 25}}},
      {"a first button never wraps", {b}, 10, INT_MAX, false, 0, 1, {{0, 0}}},
      {"no third row in the height", {b, b, b}, 50, 45, false, 0, 2, {{0, 0}, {0, 25}, {40, 25}}},
      {"floating takes any height", {b, b, b}, 50, 45, true, 0, 3, {{0, 0}, {0, 25}, {0, 50}}},
      {"a separator stays in its row", {b, narrow, sep, b}, 60, INT_MAX, false, 0, 2,
       {{0, 0}, {40, 0}, {55, 0}, {0, 25}}},
      {"no buttons", {}, 100, INT_MAX, false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<QRect> rects;
    std::vector<bool> ends;
    EXPECT_EQ(CPE_MenuBar::LayoutRows(c.items, c.width, c.height, c.floating, c.reserved, &rects, &ends), c.rows)
        << c.what;
    // The sizes have to agree before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(rects.size(), c.at.size()) << c.what;
    for (size_t i = 0; i < rects.size(); ++i)
      EXPECT_EQ(rects[i].topLeft(), c.at[i]) << c.what << " button " << i;
  }
  // A separator that starts a row takes no room; the button before a wrap
  // ends its row.
  std::vector<QRect> rects;
  std::vector<bool> ends;
  CPE_MenuBar::LayoutRows({sep, b, b}, 60, INT_MAX, false, 0, &rects, &ends);
  EXPECT_EQ(rects[0].size(), QSize(0, 0));
  EXPECT_EQ(rects[1].topLeft(), QPoint(0, 0));
  // Both buttons end a row: the first because the second, ending at 80, does not fit into 60, and
  // the second because it is the last.
  EXPECT_EQ(ends, (std::vector<bool>{false, true, true}));
}

TEST_F(MenuModelTest, ANarrowMenuBarShowsItsButtonsInRowsAndOpensMenusUnderThem) {
  QMainWindow frame;
  auto* bar = new CPE_MenuBar(&frame);
  frame.setMenuBar(bar);
  frame.setCentralWidget(new QWidget(&frame));
  std::vector<QAction*> buttons;
  for (const char* title : {"&File", "&Edit", "&View", "&Document", "&Comments", "&Tools", "&Window", "&Help"}) {
    auto* menu = new QMenu(QString::fromUtf8(title), bar);
    menu->addAction(QStringLiteral("Item"));
    buttons.push_back(bar->addMenu(menu));
  }
  // At this width all eight buttons fit into one row, whose height is kept for comparison with the
  // wrapped bar.
  frame.resize(1200, 400);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  EXPECT_EQ(bar->GetRowCount(), 1);
  const int oneRow = bar->height();

  frame.resize(160, 400);
  // Resizing only schedules the new layout. Sending the posted events and activating the layout
  // applies it now, so the row count and height below are up to date.
  QApplication::sendPostedEvents();
  frame.layout()->activate();
  const int rows = bar->GetRowCount();
  ASSERT_GE(rows, 2);
  // The frame gives the bar the height of its rows.
  EXPECT_GT(bar->height(), oneRow);
  EXPECT_EQ(bar->height(), bar->heightForWidth(bar->width()));
  const QRect first = bar->GetButtonRect(buttons.front());
  QAction* below = nullptr;
  // The buttons are visited in bar order, so the first one lying lower than the first row is the
  // one that starts the second row.
  for (QAction* a : buttons) {
    const QRect r = bar->GetButtonRect(a);
    EXPECT_LE(r.right(), bar->width()) << a->text().toStdString();
    if (!below && r.top() > first.top())
      below = a;
  }
  ASSERT_NE(below, nullptr);
  const QRect r = bar->GetButtonRect(below);
  EXPECT_EQ(r.left(), first.left());
  // QRect::bottom() is the last pixel inside the rectangle, so one is added to reach the edge
  // before the gap between rows.
  EXPECT_EQ(r.top(), first.bottom() + 1 + CPE_MenuBar::kRowGap);

  // A click on a button of the second row opens its menu under it.
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
  QMenu* menu = below->menu();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(bar->activeAction(), below);
  // The menu opens directly below its own button, not below the whole bar, in screen coordinates
  // because a popup is a top-level window.
  EXPECT_EQ(menu->pos(), bar->mapToGlobal(QPoint(r.left(), r.bottom() + 1)));
  // The popup is closed so that it does not stay active when the test ends.
  menu->hide();
}

}  // namespace
}  // namespace fvtest
