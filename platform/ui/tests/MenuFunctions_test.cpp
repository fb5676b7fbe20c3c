/*
 * Checks the helpers that address menu items in two ways: by position within one QMenu, and by
 * command id throughout a menu tree. The fixture builds a small two-level menu from templates
 * through FillMenu before each test. Both tests then read, rename, enable or check items, and look
 * at the resulting QAction or submenu to confirm that the change reached Qt.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "platform/ui/menu_functions.h"

namespace platform {
namespace {

MenuItemTemplate Command(UINT id, const char16_t* text, bool grayed = false) {
  MenuItemTemplate item;
  item.id = id;
  item.text = CFX_WideString(text);
  item.grayed = grayed;
  return item;
}

// Builds a submenu entry. The children are taken by value and moved in, so nested braces in a call
// build the tree from the inside out.
MenuItemTemplate Popup(const char16_t* text, std::vector<MenuItemTemplate> children) {
  MenuItemTemplate item;
  item.popup = true;
  item.text = CFX_WideString(text);
  item.children = std::move(children);
  return item;
}

MenuItemTemplate Separator() {
  MenuItemTemplate item;
  item.separator = true;
  return item;
}

class MenuFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Top level: position 0 is the File popup, position 1 the command 100. Inside File, positions
    // 0 to 3 are Open, the separator, the Recent popup and the grayed Exit, so a separator takes
    // up a position of its own.
    FillMenu(&menu_, {Popup(u"&File", {Command(57601, u"&Open...\tCtrl+O"), Separator(),
                                        Popup(u"Recent", {Command(57616, u"1 a.pdf")}),
                                        Command(57665, u"E&xit", true)}),
                      Command(100, u"&Help")});
  }
  QMenu menu_;
};

TEST_F(MenuFunctionsTest, ItemsAreReachedByPosition) {
  EXPECT_EQ(GetMenuItemCount(&menu_), 2);
  // A popup has no command id and answers kPopupItemId, while position 2, one past the end,
  // answers 0.
  EXPECT_EQ(GetMenuItemID(&menu_, 0), kPopupItemId);
  EXPECT_EQ(GetMenuItemID(&menu_, 1), 100u);
  EXPECT_EQ(GetMenuItemID(&menu_, 2), 0u);
  QMenu* file = GetSubMenu(&menu_, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetSubMenu(&menu_, 1), nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 0), 57601u);
  EXPECT_EQ(GetMenuItemID(file, 1), 0u);  // separator
  EXPECT_EQ(GetMenuString(file, 0), u"&Open...\tCtrl+O");
  EXPECT_EQ(GetMenuString(&menu_, 0), u"&File");
  // The search starts at the top menu, yet 57665 sits in File. Its template was grayed, so the
  // action is disabled.
  EXPECT_FALSE(FindMenuCommand(&menu_, 57665)->isEnabled());

  EXPECT_TRUE(SetMenuString(&menu_, 0, CFX_WideString(u"&Datei")));
  EXPECT_EQ(GetMenuString(&menu_, 0), u"&Datei");
  // Renaming a popup entry must also change the title of the submenu behind it.
  EXPECT_EQ(GetSubMenu(&menu_, 0)->title(), QStringLiteral("&Datei"));
  // Position 1 is the separator and 9 lies beyond the four items. Neither can take a text, and
  // both calls report FALSE.
  EXPECT_FALSE(SetMenuString(file, 1, CFX_WideString(u"x")));
  EXPECT_FALSE(SetMenuString(file, 9, CFX_WideString(u"x")));
}

TEST_F(MenuFunctionsTest, CommandsAreFoundAtAnyDepth) {
  QAction* recent = FindMenuCommand(&menu_, 57616);
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->text(), QStringLiteral("1 a.pdf"));
  EXPECT_EQ(FindMenuCommand(&menu_, 4242), nullptr);
  EXPECT_EQ(FindMenuCommand(&menu_, 0), nullptr);  // separators are no commands

  // Command 57616 lies two popups down, and the change shows on the action pointer fetched
  // earlier, so the action is altered in place and not replaced.
  EXPECT_TRUE(EnableMenuCommand(&menu_, 57616, FALSE));
  EXPECT_FALSE(recent->isEnabled());
  EXPECT_TRUE(CheckMenuCommand(&menu_, 100, TRUE));
  EXPECT_TRUE(FindMenuCommand(&menu_, 100)->isChecked());
  EXPECT_TRUE(SetMenuCommandText(&menu_, 57601, CFX_WideString(u"&\u00D6ffnen...\tStrg+O")));
  EXPECT_EQ(GetMenuString(GetSubMenu(&menu_, 0), 0), u"&\u00D6ffnen...\tStrg+O");
  EXPECT_FALSE(EnableMenuCommand(&menu_, 4242, TRUE));
}

}  // namespace
}  // namespace platform
