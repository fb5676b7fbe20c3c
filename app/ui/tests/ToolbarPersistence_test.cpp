/*
 * Checks what toolbars write to the registry store and how they read it back, in two parts: hidden
 * buttons under one section and the window layout under another. Tests change toolbars and save,
 * or write keys by hand and load, then compare the store or the toolbars. Names are listed in the
 * order the store returns them.
 */
#include <QCoreApplication>

#include "api/IReader_RegistryManager.h"
#include "app/ui/tests/toolbar_test_support.h"
#include "app/ui/toolbars/CPE_FullScreenBar.h"

namespace fvtest {
namespace {

// Each toolbar with hidden buttons gets a subkey here, and each hidden button is a value in it.
constexpr const FX_WCHAR* kButtons = u"Windows\\Toolbars\\ToolBarButtons";

class ToolbarPersistenceTest : public ToolbarTestBase {
 protected:
  IReader_RegistryManager* Store() { return host_->GetRegistryManager(); }
  // A section that does not exist must count as zero subkeys here, since the tests compare the
  // result with an empty list.
  std::vector<std::string> SubKeys(const FX_WCHAR* section) {
    std::vector<std::string> names;
    for (int i = 0; i < Store()->CountSubKeys(section); ++i) {
      CFX_WideString name;
      Store()->GetSubKeyName(name, section, i);
      names.push_back(name.UTF8Encode().c_str());
    }
    return names;
  }
  std::vector<std::string> Values(const CFX_WideString& section) {
    std::vector<std::string> names;
    for (int i = 0; i < Store()->CountValues(section.c_str()); ++i) {
      CFX_WideString name;
      Store()->GetValueName(name, section.c_str(), i);
      names.push_back(name.UTF8Encode().c_str());
    }
    return names;
  }
};

TEST_F(ToolbarPersistenceTest, OnlyHiddenNamedButtonsAreSavedAndEachSaveStartsAfresh) {
  CPE_ToolBarImpl* tools = MakePattern("Tools", "A - B C");
  MakePattern("Other", "X");
  PDE_ToolbarButtonInfo unnamed;
  unnamed.pImage24 = image24_.get();
  auto* anonymous = static_cast<CPE_ToolBarBtnImpl*>(tools->AddButton(&unnamed, -1));
  // This button has no name to save it under, so hiding it must leave no value behind. The same
  // holds for the separator at index 1 of "A - B C".
  anonymous->SetShown(false);
  static_cast<CPE_ToolBarBtnImpl*>(tools->GetButton(1))->SetShown(false);  // the separator
  tools->SetButtonHidden("Tools.B", 1);
  Set()->SaveToolbarButtons();
  EXPECT_EQ(SubKeys(kButtons), std::vector<std::string>{"Tools"});
  const CFX_WideString section = CFX_WideString(kButtons) + u"\\Tools";
  EXPECT_EQ(Values(section), std::vector<std::string>{"Tools.B"});
  // Hidden is stored as 0. The default of -1 tells a stored 0 from a value that is absent.
  EXPECT_EQ(Store()->GetInt(section.c_str(), u"Tools.B", -1), 0);

  tools->SetButtonHidden("Tools.B", 0);
  tools->SetButtonHidden("Tools.C", 1);
  Set()->SaveToolbarButtons();
  EXPECT_EQ(Values(section), std::vector<std::string>{"Tools.C"});

  tools->SetButtonHidden("Tools.C", 0);
  Set()->SaveToolbarButtons();
  // With nothing hidden the toolbar's subkey is gone as well, not just emptied.
  EXPECT_TRUE(SubKeys(kButtons).empty());
}

TEST_F(ToolbarPersistenceTest, LoadingHidesTheSavedButtonsAgainAndIgnoresUnknownToolbars) {
  Store()->WriteInt(u"Windows\\Toolbars\\ToolBarButtons\\Gone", u"X", 0);
  Store()->WriteInt(u"Windows\\Toolbars\\ToolBarButtons\\Tools", u"Tools.B", 0);
  // A value naming no button on the toolbar is skipped without disturbing the one for Tools.B.
  Store()->WriteInt(u"Windows\\Toolbars\\ToolBarButtons\\Tools", u"Missing", 0);
  CPE_ToolBarImpl* tools = MakePattern("Tools", "A - B");
  Set()->LoadToolbarButtons(frame_.get());
  // Hiding B leaves the separator at the end, so it is not shown either.
  EXPECT_EQ(ShownButtons(tools), "A");
  EXPECT_EQ(UIMgr()->GetToolbarByName("Gone", nullptr, 0), nullptr);
}

TEST_F(ToolbarPersistenceTest, TheLayoutIsSavedWithTheWindowStateAndAKeyPerToolbar) {
  ASSERT_EQ(Set()->CreateDefaultToolbars(frame_.get()), 1);
  Set()->SetUpDefaultToolbars(frame_.get());
  auto* fullScreen = new CPE_FullScreenBar();
  ASSERT_EQ(fullScreen->Create(frame_.get(), CPE_FullScreenBar::kBarStyle, CPE_FullScreenBar::kStandardToolbarId), 1);
  frame_->show();
  Set()->ResetToolbarLayout(frame_.get(), 1);
  CPE_ToolBarImpl* view = Set()->FindToolbarByName("View");
  view->GetToolBarWnd()->hide();
  Set()->SaveToolbarLayout(frame_.get());
  // The full-screen bar exists in the same frame but gets no key.
  EXPECT_EQ(SubKeys(u"Windows\\Toolbars\\Toolbar"), (std::vector<std::string>{"Basic", "View"}));
  EXPECT_EQ(Store()->GetInt(u"Windows\\Toolbars\\Toolbar\\Basic", u"IsVisible", -1), 1);
  EXPECT_EQ(Store()->GetInt(u"Windows\\Toolbars\\Toolbar\\View", u"IsVisible", -1), 0);

  // The window is shown again first, so that loading has a visible state to turn back to the saved
  // hidden one.
  view->GetToolBarWnd()->show();
  EXPECT_EQ(Set()->LoadToolbarLayout(frame_.get()), 1);
  EXPECT_FALSE(view->IsVisible());

  // A toolbar with a saved key stays where it is on a reset; a new one
  // floats hidden until it is placed.
  CPE_ToolBarImpl* late = MakeToolbar("Late");
  AddNamed(late, "L");
  // Passing 0 respects saved keys. Basic was saved above and stays docked, while Late was made
  // after the save and has none.
  Set()->ResetToolbarLayout(frame_.get(), 0);
  EXPECT_FALSE(Set()->FindToolbarByName("Basic")->IsFloating());
  EXPECT_TRUE(late->IsFloating());
  EXPECT_FALSE(late->IsVisible());
}

}  // namespace
}  // namespace fvtest
