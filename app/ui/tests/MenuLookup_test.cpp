/*
 * Checks how a menu looks up an item by name, using one small menu in which the same name occurs
 * both at the top level and in a submenu. The items are built through the UI manager, and a table
 * of lookups is then run against the top menu, with and without descending into submenus.
 */
#include <gtest/gtest.h>

#include "api/CReader_Menu.h"
#include "api/CReader_MenuItem.h"
#include "api/IReader_UIMgr.h"
#include "app/ui/tests/ui_test_support.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"

namespace {

class MenuLookup : public fvtest::UITestBase {
 protected:
  // The last argument of InsertItem hands the item over to the menu, so the tests do not delete
  // it. The default position of -1 appends.
  CReader_MenuItem* Add(CReader_Menu* menu, const char* name, int nPos = -1) {
    PDE_MenuItemInfo info;
    info.name = name;
    info.title = CFX_WideString::FromUTF8(name);
    CReader_MenuItem* item = UIMgr()->CreateMenuItem(&info, nullptr, 0);
    menu->InsertItem(item, nPos, 1);
    return item;
  }
};

}  // namespace

TEST_F(MenuLookup, FindItemByNameCases) {
  CReader_Menu* menu = UIMgr()->CreateMenu();
  // First item: a submenu holding "Target"; second item: "Target" itself.
  CReader_Menu* sub = menu->AddSubMenu("Tools", CFX_WideString(u"Tools"), -1);
  ASSERT_NE(sub, nullptr);
  CReader_MenuItem* inner = Add(sub, "Target");
  Add(sub, "Deep");
  CReader_MenuItem* outer = Add(menu, "Target");
  CReader_MenuItem* empty = Add(menu, "");
  CReader_MenuItem* tools = menu->FindItemByName("Tools", 0);
  ASSERT_NE(tools, nullptr);

  struct Case {
    const char* name;
    int bRecursive;
    CReader_MenuItem* expected;
  } cases[] = {
      {"Target", 1, inner},   // the submenu is searched before the next item
      {"Target", 0, outer},
      {"target", 1, nullptr},  // case matters
      {"Deep", 0, nullptr},    // not without the flag
      {"Deep", 1, nullptr},
      {"Tools", 1, tools},
      {nullptr, 1, empty},     // a null name finds the first empty name
      {"Missing", 1, nullptr},
  };
  // Row 4 is the recursive search for "Deep", and its expected item is filled in from a direct
  // search of the submenu. The index depends on the order of the table, so a row added above it
  // means changing this number.
  cases[4].expected = sub->FindItemByName("Deep", 0);
  ASSERT_NE(cases[4].expected, nullptr);
  for (const Case& c : cases)
    EXPECT_EQ(menu->FindItemByName(c.name, c.bRecursive), c.expected) << (c.name ? c.name : "(null)") << c.bRecursive;
  UIMgr()->DestroyMenu(menu);
}
