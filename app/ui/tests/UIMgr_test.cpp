#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

#include "api/IReader_TaskPaneToolHandler.h"
#include "api/IReader_Theme.h"
#include "app/ui/tests/ui_test_support.h"
#include "app/ui/uimgr/ui_layout_direction.h"

namespace fvtest {
namespace {

class UIMgrTest : public UITestBase {};

class CountingTool : public IReader_TaskPaneToolHandler {
 public:
  CountingTool(const char* name, std::vector<CFX_ByteString>* released) : name_(name), released_(released) {}
  CFX_ByteString GetName() override { return name_; }
  void Release() override {
    released_->push_back(name_);
    delete this;
  }

 private:
  CFX_ByteString name_;
  std::vector<CFX_ByteString>* released_;
};

TEST_F(UIMgrTest, TaskPaneToolsGetSuccessiveIdsAndAreReleasedLastFirst) {
  std::vector<CFX_ByteString> released;
  UIMgr()->RegisterTaskPaneTool(new CountingTool("Comment", &released));
  UIMgr()->RegisterTaskPaneTool(new CountingTool("Sign", &released));
  EXPECT_EQ(UIMgr()->GetTaskPaneToolId(0), 45701);
  EXPECT_EQ(UIMgr()->GetTaskPaneToolId(1), 45702);
  EXPECT_EQ(UIMgr()->GetTaskPaneToolId(2), -1);
  EXPECT_EQ(UIMgr()->FindTaskPaneTool(45702)->GetName(), "Sign");
  EXPECT_EQ(UIMgr()->CountListedTaskPaneTools(), 2);
  UIMgr()->ReleaseTaskPaneTools();
  EXPECT_EQ(released, (std::vector<CFX_ByteString>{"Sign", "Comment"}));
  EXPECT_EQ(UIMgr()->AreTaskPaneToolsReleased(), 1);
}

TEST_F(UIMgrTest, ToolPaneButtonsAreCopiesFoundByExactName) {
  PDE_ToolPaneButtonInfo info;
  info.name = "Select Text";
  info.extraName = "extra";
  info.userData = 1;
  UIMgr()->AddToolPaneButton(&info);
  info.userData = 2;
  UIMgr()->AddToolPaneButton(&info);
  EXPECT_EQ(UIMgr()->GetToolPaneButtonCount(), 2);
  const CFX_ByteString name("Select Text");
  PDE_ToolPaneButtonInfo* found = UIMgr()->FindToolPaneButton(&name);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->userData, 1u);
  EXPECT_TRUE(found->extraName.IsEmpty());
  const CFX_ByteString lower("select text");
  EXPECT_EQ(UIMgr()->FindToolPaneButton(&lower), nullptr);
}

TEST_F(UIMgrTest, GroupButtonsReleaseTheirCopyWithTheManager) {
  static std::vector<PDE_Value> released;
  PDE_ToolPaneButtonInfo info;
  info.userData = 9;
  info.nAttribute3 = 3;
  info.release = [](PDE_Value data) { released.push_back(data); };
  UIMgr()->AddTaskPanelPageGroupButton("Comment", "Annotations", &info);
  UIMgr()->AddToolPaneButton(&info);  // tool-pane copies never call back
  ASSERT_EQ(UIMgr()->GetTaskPanelGroupButtons().size(), 1u);
  EXPECT_EQ(UIMgr()->GetTaskPanelGroupButtons()[0]->pButton->nAttribute3, 0);
  frame_.reset();
  host_.reset();
  EXPECT_EQ(released, std::vector<PDE_Value>{9});
}

TEST_F(UIMgrTest, ContextMenuAdditionsRunPerRegistrationAndRemoveTheNewest) {
  static std::vector<PDE_Value> calls;
  const PDE_ContextMenuProc proc = [](PDE_Value data, CReader_Menu*) { calls.push_back(data); };
  UIMgr()->AddContextMenuAddition("Page", proc, 1);
  UIMgr()->AddContextMenuAddition("Page", proc, 2);
  UIMgr()->AddContextMenuAddition("Annot", proc, 3);
  UIMgr()->InvokeContextMenuAdditions(nullptr, "Page");
  EXPECT_EQ(calls, (std::vector<PDE_Value>{1, 2}));
  EXPECT_EQ(UIMgr()->RemoveContextMenuAddition("Page", proc), 1);
  calls.clear();
  UIMgr()->InvokeContextMenuAdditions(nullptr, "Page");
  EXPECT_EQ(calls, std::vector<PDE_Value>{1});
  EXPECT_EQ(UIMgr()->RemoveContextMenuAddition("None", proc), 1);
}

TEST_F(UIMgrTest, TaskPanePagesShowAndHide) {
  frame_->m_TaskPane.m_hWnd = frame_->GetSafeHwnd();
  frame_->m_TaskPane.m_Pages = {"Comment", "Sign"};
  EXPECT_EQ(UIMgr()->ShowTaskPanePage("Comment", 1), 0);
  EXPECT_EQ(frame_->m_TaskPane.m_ActivePage, "Comment");
  EXPECT_EQ(frame_->m_TaskPane.m_bShown, 1);
  // Hiding a page that is not the active one leaves the pane visible.
  EXPECT_EQ(UIMgr()->ShowTaskPanePage("Sign", 0), 0);
  EXPECT_EQ(frame_->m_TaskPane.m_bShown, 1);
  EXPECT_EQ(UIMgr()->ShowTaskPanePage("Comment", 0), 1);
  EXPECT_EQ(frame_->m_TaskPane.m_bShown, 0);
  // A page the pane refuses is not shown.
  EXPECT_EQ(UIMgr()->ShowTaskPanePage("Unknown", 1), 0);
  EXPECT_EQ(frame_->m_TaskPane.m_bShown, 0);
  EXPECT_EQ(UIMgr()->GetTaskPaneWnd(nullptr), frame_->GetSafeHwnd());
}

TEST_F(UIMgrTest, TheNoticeStripJoinsTheTabAreaOnce) {
  TestTabArea& tabs = *frame_->m_pTabArea;
  QWidget* strip = frame_->m_pNoticeStrip->GetWidget();
  EXPECT_EQ(UIMgr()->ShowAdvWnd(-1), 0);
  EXPECT_EQ(UIMgr()->ShowAdvWnd(1), 1);
  EXPECT_EQ(UIMgr()->ShowAdvWnd(2), 1);
  EXPECT_EQ(tabs.m_Embedded.size(), 1u);
  EXPECT_EQ(tabs.m_nStripMode, 2);
  EXPECT_EQ(tabs.m_bStripShown, 1);
  EXPECT_EQ(strip->geometry(), QRect(tabs.GetWidget()->width() - 160, 0, 160, 25));
  EXPECT_FALSE(strip->isHidden());
  EXPECT_EQ(UIMgr()->ShowAdvWnd(0), 1);
  EXPECT_TRUE(tabs.m_Embedded.empty());
  EXPECT_TRUE(strip->isHidden());
  EXPECT_EQ(tabs.m_nSizePosts, 3);
  // The flag hides the strip from callers that ask.
  frame_->m_pNoticeStrip->m_nFlag = 1;
  EXPECT_EQ(UIMgr()->GetAdvWnd(1), nullptr);
  PDE_Point point{4, 5};
  EXPECT_EQ(UIMgr()->GetStoredPoint(&point), 0);
  EXPECT_EQ(point.x, 0);
  EXPECT_EQ(point.y, 0);
}

TEST_F(UIMgrTest, NavigationPanelsOfTheActiveChildFrame) {
  CTestFrameWnd child(UIMgr(), PDE_FRAME_CHILD);
  frame_->m_hActiveChild = child.GetSafeHwnd();
  child.m_NavPanels.m_Panels = {"Bookmark"};
  UIMgr()->ShowNavPanel("Bookmark", 1);
  EXPECT_EQ(UIMgr()->IsNavPanelHidden("Bookmark"), 0);
  UIMgr()->ShowNavPanelTab("Bookmark", 0);
  EXPECT_EQ(child.m_NavPanels.m_HiddenTabs, std::vector<CFX_ByteString>{"Bookmark"});
  EXPECT_EQ(child.m_NavPanels.m_bChanged, 1);
  UIMgr()->ShowNavPanelTab("Bookmark", 1);
  EXPECT_TRUE(child.m_NavPanels.m_HiddenTabs.empty());
  UIMgr()->SuppressNavPanels(1, child.GetSafeHwnd());
  EXPECT_EQ(UIMgr()->AreNavPanelsSuppressed(child.GetSafeHwnd()), 1);
  EXPECT_EQ(child.m_NavPanels.m_bPanelsShown, 0);
  UIMgr()->ShowNavPanel("Bookmark", 0);  // ignored while suppressed
  EXPECT_EQ(UIMgr()->IsNavPanelHidden("Bookmark"), 0);
  UIMgr()->SuppressNavPanels(0, child.GetSafeHwnd());
  EXPECT_EQ(child.m_NavPanels.m_bPanelsShown, 1);
  // Only child frames take these.
  EXPECT_EQ(UIMgr()->AreNavPanelsSuppressed(frame_->GetSafeHwnd()), 0);
  frame_->m_hActiveChild = nullptr;
  EXPECT_EQ(UIMgr()->IsNavPanelHidden("Bookmark"), 1);
}

TEST_F(UIMgrTest, ThemeAndScrollBarAreMadeOnce) {
  IReader_Theme* theme = UIMgr()->GetTheme();
  EXPECT_EQ(UIMgr()->GetTheme(), theme);
  EXPECT_EQ(UIMgr()->GetDialogScrollBar(), UIMgr()->GetDialogScrollBar());
  EXPECT_EQ(theme->ApplyTheme(nullptr), 0);
  EXPECT_EQ(theme->ApplyTheme(frame_->GetSafeHwnd()), 1);
  EXPECT_EQ(UIMgr()->GetUIStateColor(1, 0), FxRGB(157, 185, 203));
  EXPECT_EQ(UIMgr()->GetUIStateColor(0, 0), UIMgr()->GetUIColor());
}

TEST_F(UIMgrTest, RightToLeftMirrorsTheTreeButNotToolbarsOrViews) {
  auto* toolbar = new QToolBar(frame_.get());
  frame_->addToolBar(toolbar);
  auto* view = new QWidget(frame_->centralWidget());
  MarkLayoutDirectionExempt(view);
  auto* dock = new QDockWidget(frame_.get());
  frame_->addDockWidget(Qt::LeftDockWidgetArea, dock);
  auto* panel = new QWidget(dock);
  dock->setWidget(panel);
  host_->m_bRightToLeft = 1;
  UIMgr()->ApplyLayoutDirection(frame_->GetSafeHwnd(), 0);
  EXPECT_TRUE(IsLayoutMirrored(frame_.get()));
  EXPECT_TRUE(IsLayoutMirrored(panel));
  EXPECT_FALSE(IsLayoutMirrored(toolbar));
  EXPECT_FALSE(IsLayoutMirrored(view));
  EXPECT_EQ(view->layoutDirection(), Qt::LeftToRight);
  // A window already mirrored is left as it is, children included.
  auto* late = new QWidget(frame_->centralWidget());
  late->setLayoutDirection(Qt::LeftToRight);
  UIMgr()->ApplyLayoutDirection(frame_->GetSafeHwnd(), 0);
  EXPECT_FALSE(IsLayoutMirrored(late));
  host_->m_bRightToLeft = 0;
  UIMgr()->ApplyLayoutDirection(frame_->GetSafeHwnd(), 0);
  EXPECT_FALSE(IsLayoutMirrored(frame_.get()));
  EXPECT_FALSE(IsLayoutMirrored(panel));
}

TEST_F(UIMgrTest, StatusBarButtonsNeedAToolbarSet) {
  CTestFrameWnd inPlace(nullptr, PDE_FRAME_INPLACE);
  PDE_StatusBarBtnInfo info;
  info.name = "Status";
  EXPECT_EQ(UIMgr()->AddStatusBarButton(inPlace.GetSafeHwnd(), &info), nullptr);
  CReader_StatusBarBtn* button = UIMgr()->AddStatusBarButton(frame_->GetSafeHwnd(), &info);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetName(), "Status");
}

}  // namespace
}  // namespace fvtest
