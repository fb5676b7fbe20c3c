/*
 * Runs the base annotation module and the markup module as format panels against a fake host, once
 * without a ribbon and once with one. The fixtures build a small tree of named ribbon elements,
 * and the modules reach it through the host's UI manager. What a panel call does ends up either in
 * the fields of a ribbon element or as text in the log of the fake format tools, and the tests
 * compare those. The log grows through a whole test, so steps that compare it in full clear it
 * first. The markup fixture extends the base one and relies on the tree its SetUp has built.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "annot/framework/CPDE_AnnotModule.h"
#include "annot/markup/CPDE_MarkupAnnotDashPattern.h"
#include "annot/markup/CPDE_MarkupAnnotModule.h"
#include "annot/markup/markup_utilities.h"
#include "api/IBaseAnnot_FormatPanel.h"
#include "api/IPDE_AnnotMarkupHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_MarkupFormatPanel.h"
#include "api/IPDE_Toolbar.h"
#include "api/IReader_RibbonElement.h"
#include "api/IReader_UIMgr.h"

namespace {

// A named ribbon element with nested children; galleries remember what was
// selected in them.
class FakeRibbonElement : public IReader_RibbonElement {
 public:
  explicit FakeRibbonElement(std::string name) : m_Name(std::move(name)) {}
  // The parent owns the child. The returned pointer survives later additions, because the vector
  // holds unique_ptrs, but it dangles once m_Children is cleared.
  FakeRibbonElement* Add(const std::string& name) {
    m_Children.push_back(std::make_unique<FakeRibbonElement>(name));
    return m_Children.back().get();
  }
  // Searches depth first through all descendants, not the element itself, so a lookup from the bar
  // reaches "Format_Style_Width" two levels below the category. With duplicate names the first one
  // met wins; no match gives null.
  IReader_RibbonElement* FindElement(const CFX_ByteString& name) override {
    for (auto& child : m_Children) {
      if (child->m_Name == name.c_str())
        return child.get();
      if (IReader_RibbonElement* pFound = child->FindElement(name))
        return pFound;
    }
    return nullptr;
  }
  // There is one slot per element: selecting in a second group of the same element overwrites the
  // first.
  int SelectItemInGroup(const CFX_ByteString& group, int index) override {
    m_Group = group.c_str();
    m_nSelected = index;
    return 1;
  }
  // A read under another group name than the last one selected gives -1, so setter and getter must
  // agree on the name.
  int GetSelectedIndexInGroup(const CFX_ByteString& group) override {
    return m_Group == group.c_str() ? m_nSelected : -1;
  }
  int SelectItemByName(const CFX_ByteString& name) override {
    m_SelectedName = name.c_str();
    return 1;
  }
  int GetSliderValue() override { return m_nSlider; }

  std::string m_Name;
  std::vector<std::unique_ptr<FakeRibbonElement>> m_Children;
  std::string m_Group;
  // Stays -1 until something is selected, which lets tests show that no call reached the gallery.
  int m_nSelected = -1;
  std::string m_SelectedName;
  int m_nSlider = 0;
};

class FakeUIMgr : public IReader_UIMgr {
 public:
  void* GetRibbonBar(PDE_Value) override { return m_pBar; }
  // Held as the interface type because GetRibbonBar passes it on as void*, and a void* may only be
  // cast back to the type it came from.
  IReader_RibbonElement* m_pBar = nullptr;
};

// The format tools log every call the panel makes.
class FakeFormatTools : public IPDE_FormatTools {
 public:
  // Text and flag are joined with a blank: colour 0xFF with flag 0 is logged as "border 255 0".
  void SetBorderColor(COLORREF color, int bPresent) override { Log("border " + std::to_string(color), bPresent); }
  void SetFillColor(COLORREF color, int bPresent) override { Log("fill " + std::to_string(color), bPresent); }
  int GetBorderColor(COLORREF& color) override {
    color = 0x112233;
    return 1;
  }
  int ShowFormatToolbar(int bShow, int nKind) override {
    Log("show " + std::to_string(bShow), nKind);
    return 1;
  }
  // Answers null after logging the request; the "show" entry expected after "module" proves that
  // the panel carries on without a toolbar module.
  IPDE_Module* GetToolbarModule() override {
    m_Log.push_back("module");
    return nullptr;
  }
  void HideTextPanels(int bHide) override { m_Log.push_back("hide " + std::to_string(bHide)); }
  void EnableControl(int nIndex, int bEnable) override { Log("enable " + std::to_string(nIndex), bEnable); }
  void Log(const std::string& what, int value) { m_Log.push_back(what + " " + std::to_string(value)); }
  std::vector<std::string> m_Log;
};

// The host hands this object out as an IPDE_Module, while the format tools belong to the second
// base, so one object has to implement both.
class FakeToolbarModule : public IPDE_Module, public IPDE_ToolbarAccess {
 public:
  IPDE_Toolbar* GetToolbar() override { return nullptr; }
  IPDE_FormatTools* GetFormatTools() override { return &m_Tools; }
  FakeFormatTools m_Tools;
};

class FakeMarkup : public IPDE_AnnotMarkupHandler {
 public:
  // The third argument is typed as a pointer but logged as a number: OnToolChanged(7) is expected
  // to arrive here as 7.
  void SyncFormatPanel(int nModel, int nPreset, CReader_Annot* pAnnot, int bApply) override {
    m_Calls.push_back({nModel, nPreset, static_cast<int>(reinterpret_cast<intptr_t>(pAnnot)), bApply});
  }
  std::vector<std::vector<int>> m_Calls;
};

class RibbonHost : public IPDE_App {
 public:
  int IsRibbonMode() override { return m_bRibbon; }
  IReader_UIMgr* GetUIMgr() override { return &m_UIMgr; }
  // The two annotation modules stay null until a fixture sets them; an unknown name also gives
  // null.
  IPDE_Module* GetModuleByName(CFX_ByteString name) override {
    if (name == "Toolbar")
      return &m_Toolbar;
    if (name == "MarkupAnnot")
      return m_pMarkupAnnot;
    return name == "BaseAnnot" ? m_pBaseAnnot : nullptr;
  }
  int m_bRibbon = 0;
  IPDE_Module* m_pMarkupAnnot = nullptr;
  FakeUIMgr m_UIMgr;
  FakeToolbarModule m_Toolbar;
  IPDE_Module* m_pBaseAnnot = nullptr;
};

class FormatPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pCategory = m_Bar.Add("Ribbon_Category_CommentFormat");
    m_pWidth = m_pCategory->Add("Edit_Panel_Shape")->Add("Format_Style_Width");
    m_Host.m_UIMgr.m_pBar = &m_Bar;
    m_Module.Initialize(nullptr, &m_Host);
    m_Host.m_pBaseAnnot = &m_Module;
    m_Module.SetMarkupHandler(&m_Markup);
  }
  // Takes back the handler given in SetUp before the fixture's members are destroyed.
  void TearDown() override { m_Module.SetMarkupHandler(nullptr); }
  std::vector<std::string>& Log() { return m_Host.m_Toolbar.m_Tools.m_Log; }

  FakeRibbonElement m_Bar{"bar"};
  FakeRibbonElement* m_pCategory = nullptr;
  // Points into the tree owned by m_Bar and must not be used after a test clears the category's
  // children.
  FakeRibbonElement* m_pWidth = nullptr;
  RibbonHost m_Host;
  FakeMarkup m_Markup;
  // Declared last, so it is built after the host it points to and destroyed before the host and
  // the markup fake.
  CPDE_AnnotModule m_Module{nullptr, &m_Host};
};

TEST_F(FormatPanelTest, WithoutARibbonOnlyTheColoursReachTheFormatTools) {
  EXPECT_EQ(GetBaseAnnotFormatPanel(&m_Host), nullptr);
  // The accessor gives null here, so the calls go straight to the module.
  IBaseAnnot_FormatPanel& panel = m_Module;
  panel.ShowTextPanelsAndFormat(1);
  panel.ResetShapeControls();
  panel.SetLineWidthIndex(3);
  panel.OnToolChanged(7);
  EXPECT_EQ(panel.SelectGalleryItem("Cloud"), 0);
  EXPECT_EQ(panel.GetLineWidthIndex(), -1);
  EXPECT_EQ(m_pWidth->m_nSelected, -1);
  EXPECT_TRUE(m_pCategory->m_SelectedName.empty());
  EXPECT_TRUE(m_Markup.m_Calls.empty());
  panel.SetBorderColor(0xFF);
  COLORREF color = 0;
  EXPECT_EQ(panel.GetBorderColor(color), 1);
  EXPECT_EQ(color, 0x112233u);
  // The single entry also proves that showing the text panels and resetting the shape controls did
  // not touch the tools. Reading the colour is not logged.
  EXPECT_EQ(Log(), (std::vector<std::string>{"border 255 0"}));
}

TEST_F(FormatPanelTest, InRibbonModeThePanelDrivesTheCommentFormatCategory) {
  m_Host.m_bRibbon = 1;
  IBaseAnnot_FormatPanel* pPanel = GetBaseAnnotFormatPanel(&m_Host);
  ASSERT_EQ(pPanel, static_cast<IBaseAnnot_FormatPanel*>(&m_Module));

  // Line widths are 1-based on the panel, 0-based in the gallery.
  pPanel->SetLineWidthIndex(3);
  EXPECT_EQ(m_pWidth->m_Group, "Width Group");
  EXPECT_EQ(m_pWidth->m_nSelected, 2);
  EXPECT_EQ(pPanel->GetLineWidthIndex(), 3);
  EXPECT_EQ(pPanel->SelectGalleryItem("Cloud"), 1);
  EXPECT_EQ(m_pCategory->m_SelectedName, "Cloud");

  pPanel->ShowTextPanelsAndFormat(1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"hide 0", "module", "show 1 0"}));
  Log().clear();
  pPanel->ResetShapeControls();
  EXPECT_EQ(Log(), (std::vector<std::string>{"enable 5 0", "enable 4 0", "enable 22 0", "show 0 0"}));
  Log().clear();
  pPanel->SetActive(0);
  pPanel->ResetShapeControls();  // an inactive panel leaves the controls alone
  EXPECT_TRUE(Log().empty());
  pPanel->Activate();
  EXPECT_EQ(pPanel->IsActive(), 1);

  // Saving disables the shape controls; restoring gives them their states.
  pPanel->SaveControlStates();
  pPanel->RestoreControlStates();
  // The fake tools keep no control states, so the restored 1s come from the module itself.
  EXPECT_EQ(Log(), (std::vector<std::string>{"enable 5 0", "enable 4 0", "enable 22 0", "enable 5 1", "enable 4 1",
                                             "enable 22 1"}));

  // A tool change asks the markup service to sync the panel of the current kind.
  pPanel->OnToolChanged(7);
  EXPECT_EQ(m_Markup.m_Calls, (std::vector<std::vector<int>>{{-1, -1, 7, 0}}));
}

TEST_F(FormatPanelTest, ARibbonWithoutTheShapePanelHasNoLineWidth) {
  m_Host.m_bRibbon = 1;
  m_pCategory->m_Children.clear();
  m_Module.SetLineWidthIndex(2);
  // A missing gallery answers -1, not the 0 that adding one to "nothing selected" would give.
  EXPECT_EQ(m_Module.GetLineWidthIndex(), -1);
  m_Host.m_UIMgr.m_pBar = nullptr;
  EXPECT_EQ(m_Module.SelectGalleryItem("Cloud"), 0);
}

// The comment format panel: the border, line-ending and opacity controls of
// the shape panel; the rest goes to the base module's panel.
class MarkupFormatPanelTest : public FormatPanelTest {
 protected:
  void SetUp() override {
    // Must run first: it creates the category and its first child, which the next line takes by
    // position.
    FormatPanelTest::SetUp();
    FakeRibbonElement* pShape = m_pCategory->m_Children[0].get();  // "Edit_Panel_Shape"
    m_pBorder = pShape->Add("Format_Style_Border");
    m_pStart = pShape->Add("Format_Style_Start");
    m_pEnd = pShape->Add("Format_Style_End");
    m_pOpacity = pShape->Add("Style_Transparent_Opacity");
    m_Host.m_pMarkupAnnot = &m_Markups;
  }
  CPDE_MarkupAnnotModule m_Markups{nullptr, &m_Host};
  FakeRibbonElement* m_pBorder = nullptr;
  FakeRibbonElement* m_pStart = nullptr;
  FakeRibbonElement* m_pEnd = nullptr;
  FakeRibbonElement* m_pOpacity = nullptr;
};

TEST_F(MarkupFormatPanelTest, BorderEndingsAndOpacityComeFromTheShapePanel) {
  EXPECT_EQ(GetMarkupFormatPanel(&m_Host), nullptr);  // only with a ribbon
  m_Host.m_bRibbon = 1;
  IPDE_MarkupFormatPanel* pPanel = GetMarkupFormatPanel(&m_Host);
  ASSERT_EQ(pPanel, static_cast<IPDE_MarkupFormatPanel*>(&m_Markups));

  // Border gallery items: 0 solid, 1-6 dashes, 7 and 8 clouds.
  struct Border {
    int item;
    int model;
    int intensity;
  } borders[] = {{0, 1, -1}, {3, 2, -1}, {6, 2, -1}, {7, 6, 1}, {8, 6, 2}, {12, 6, 2}};
  // Item 12 lies past the listed ones and reads like item 8: model 6, intensity 2. Items that are
  // not clouds have intensity -1.
  for (const Border& b : borders) {
    SCOPED_TRACE(b.item);
    pPanel->SetBorderStyleIndex(b.item);
    EXPECT_EQ(m_pBorder->m_Group, "Border Group");
    EXPECT_EQ(pPanel->GetBorderModel(), b.model);
    EXPECT_EQ(pPanel->GetCloudIntensity(), b.intensity);
  }
  // A dash pattern selects its item and is read back from it.
  pPanel->SetBorderStyle(2, MKA_DashPatternFromIndex(4), 0);
  // Starts at a value no item has, so the 4 below must have been written by the call.
  int index = -1;
  pPanel->GetBorderStyleIndex(index);
  EXPECT_EQ(index, 4);
  CPDE_MarkupAnnotDashPattern pattern;
  EXPECT_TRUE(pPanel->GetDashPattern(pattern, -1) == MKA_DashPatternFromIndex(4));
  pPanel->SetBorderStyle(6, pattern, 1);
  // Model 6 with intensity 1 selects item 7, the reverse of the table above; the pattern passed
  // along does not matter.
  EXPECT_EQ(m_pBorder->m_nSelected, 7);

  // Line endings: codes in, gallery items in between, the same codes out.
  for (int code = 0; code <= 9; ++code) {
    SCOPED_TRACE(code);
    pPanel->SetLineStartIndex(code);
    pPanel->SetLineEndIndex(code);
    EXPECT_EQ(pPanel->GetLineStartIndex(), code);
    EXPECT_EQ(pPanel->GetLineEndIndex(), code);
  }
  pPanel->SetLineEndIndex(12);  // no such ending: none
  // The loop left the item of code 9 selected, so 0 shows that the unknown code was written as
  // "none" and not ignored.
  EXPECT_EQ(m_pEnd->m_nSelected, 0);
  EXPECT_EQ(pPanel->GetLineEndIndex(), 0);

  m_pOpacity->m_nSlider = 45;
  EXPECT_EQ(pPanel->GetOpacity(), 45);
  // The base module's controls are reached through the comment panel too.
  pPanel->SetLineWidthIndex(3);
  EXPECT_EQ(m_pWidth->m_nSelected, 2);
  EXPECT_EQ(pPanel->GetLineWidthIndex(), 3);

  // Without the shape panel nothing is read.
  m_pCategory->m_Children.clear();
  // Clearing the category freed the shape panel with its children, so m_pBorder, m_pStart, m_pEnd,
  // m_pOpacity and m_pWidth dangle from here on.
  EXPECT_EQ(pPanel->GetOpacity(), -1);
  // 0 is none of the models 1, 2 and 6 that a present gallery gives.
  EXPECT_EQ(pPanel->GetBorderModel(), 0);
  EXPECT_EQ(pPanel->GetCloudIntensity(), -1);
}

// Without a ribbon the comment panel answers alone: no fill colour (1), no
// line width, and nothing reaches the base module's controls.
TEST_F(MarkupFormatPanelTest, WithoutARibbonThePanelAnswersItsDefaults) {
  m_Host.m_bRibbon = 0;
  COLORREF color = 0x123456;
  EXPECT_EQ(m_Markups.GetFillColor(color), 1);
  EXPECT_EQ(m_Markups.GetBorderColor(color), 0);
  // Differs from the base module, which answers -1 when there is no ribbon.
  EXPECT_EQ(m_Markups.GetLineWidthIndex(), 0);
  EXPECT_EQ(m_Markups.IsActive(), 0);
  m_Markups.SetLineWidthIndex(3);
  m_Markups.SaveControlStates();
  // The gallery still has its initial -1, so the width set above was not passed on.
  EXPECT_EQ(m_pWidth->m_nSelected, -1);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(m_Markups.GetOpacity(), -1);
  EXPECT_EQ(m_Markups.GetBorderModel(), 0);
}

}  // namespace
