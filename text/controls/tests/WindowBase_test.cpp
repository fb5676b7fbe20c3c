// The window base: creation, routing of mouse and key events, focus and
// capture, geometry, invalidation and destruction.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "text/controls/CPWL_InputRouter.h"
#include "text/controls/CPWL_ScrollBar.h"
#include "text/controls/CPWL_Wnd.h"
#include "text/controls/tests/control_test_support.h"

namespace {

using fvtest::DeviceRect;
using fvtest::FakePlatformHandler;
using fvtest::FixedProvider;
using fvtest::ProbeWnd;

// A root with children created in its own space.
class TreeWnd : public ProbeWnd {
 public:
  using ProbeWnd::ProbeWnd;
  struct ChildSpec {
    std::string name;
    CFX_FloatRect rect;
    uint32_t flags;
  };
  std::vector<ChildSpec> specs;
  std::vector<ProbeWnd*> children;
  std::vector<std::string>* childLog = nullptr;
  CPWL_CreateParam lastChildParam;

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override {
    lastChildParam = cp;
    for (const ChildSpec& spec : specs) {
      CPWL_CreateParam ccp = cp;
      ccp.rect = spec.rect;
      ccp.flags = spec.flags;
      ccp.parent = this;
      auto* child = new ProbeWnd(spec.name, childLog);
      child->Create(ccp);
      children.push_back(child);
    }
  }
};

class WindowBaseTest : public ::testing::Test {
 protected:
  // A root 0..100 x 0..100 with two overlapping visible children a and b.
  TreeWnd* MakeTree(uint32_t rootFlags = PWL_STYLE_VISIBLE) {
    root_ = std::make_unique<TreeWnd>("root", &log_);
    root_->childLog = &log_;
    root_->specs = {{"a", CFX_FloatRect(10, 10, 60, 60), PWL_STYLE_VISIBLE},
                    {"b", CFX_FloatRect(40, 40, 90, 90), PWL_STYLE_VISIBLE}};
    CPWL_CreateParam cp;
    cp.rect = CFX_FloatRect(0, 0, 100, 100);
    cp.flags = rootFlags;
    cp.systemHandler = &handler_;
    root_->Create(cp);
    log_.clear();
    handler_.cursors.clear();
    return root_.get();
  }

  void TearDown() override {
    if (root_) {
      root_->Destroy();
      root_.reset();
    }
  }

  FakePlatformHandler handler_;
  std::vector<std::string> log_;
  std::unique_ptr<TreeWnd> root_;
};

TEST_F(WindowBaseTest, Mouse_FirstChildUnderThePointThenCaptureWinsOverPosition) {
  TreeWnd* root = MakeTree();
  ProbeWnd* a = root->children[0];
  ProbeWnd* b = root->children[1];
  // Both contain (50, 50): the first in the child list gets it.
  root->OnLButtonDown(CFX_PointF(50, 50));
  root->OnLButtonDown(CFX_PointF(80, 80));
  EXPECT_EQ(log_, (std::vector<std::string>{"a:down", "b:down"}));

  // While b captures, an up far outside every rectangle still reaches it.
  log_.clear();
  b->SetCapture();
  EXPECT_TRUE(b->IsCapturing());
  EXPECT_TRUE(root->IsCapturing());
  EXPECT_FALSE(a->IsCapturing());
  root->OnLButtonUp(CFX_PointF(500, -300));
  EXPECT_EQ(log_, (std::vector<std::string>{"b:up"}));

  // Released: a move outside reaches nobody and sets no cursor.
  log_.clear();
  handler_.cursors.clear();
  a->ReleaseCapture();
  EXPECT_FALSE(b->IsCapturing());
  root->OnMouseMove(CFX_PointF(500, -300));
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(handler_.cursors.empty());
  // Inside the root but outside both children: the root's cursor.
  root->OnMouseMove(CFX_PointF(5, 95));
  EXPECT_EQ(handler_.cursors, std::vector<int32_t>{0});
  EXPECT_EQ(log_, std::vector<std::string>{"root:move"});

  // A hidden child is not hit.
  a->SetVisible(false);
  log_.clear();
  root->OnLButtonDown(CFX_PointF(20, 20));
  EXPECT_EQ(log_, std::vector<std::string>{"root:down"});
}

TEST_F(WindowBaseTest, Keys_FollowTheFocusPathAndFocusChangesKillBeforeSet) {
  TreeWnd* root = MakeTree();
  ProbeWnd* a = root->children[0];
  ProbeWnd* b = root->children[1];
  // No focused control in the tree: keys are not handled.
  EXPECT_EQ(root->OnKeyDown(0x41), 0);
  EXPECT_EQ(root->OnChar(u'a'), 0);
  EXPECT_EQ(root->GetFocused(), nullptr);

  a->SetFocus();
  b->SetFocus();
  b->SetFocus();
  EXPECT_EQ(log_,
            (std::vector<std::string>{"a:setfocus", "a:killfocus", "b:setfocus", "b:setfocus"}));
  EXPECT_EQ(root->GetFocused(), b);
  EXPECT_TRUE(root->IsOnFocusPath(root));
  EXPECT_FALSE(root->IsOnFocusPath(a));

  log_.clear();
  EXPECT_EQ(root->OnKeyDown(0x41), 1);
  EXPECT_EQ(root->OnChar(u'a'), 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"b:key", "b:char"}));

  // Killing the focus from an ancestor ends it for the whole tree; from a
  // control off the path nothing happens.
  log_.clear();
  a->KillFocus();
  EXPECT_EQ(root->GetFocused(), b);
  root->KillFocus();
  EXPECT_EQ(log_, std::vector<std::string>{"b:killfocus"});
  EXPECT_EQ(root->GetFocused(), nullptr);
  EXPECT_EQ(root->OnKeyDown(0x41), 0);
}

TEST_F(WindowBaseTest, Move_OnlyARealChangeRepositionsAndRepaints) {
  TreeWnd* root = MakeTree();
  ProbeWnd* a = root->children[0];
  HWND hwnd = reinterpret_cast<HWND>(0x1234);
  CPWL_CreateParam cp;
  cp.rect = CFX_FloatRect(0, 0, 10, 10);
  cp.flags = PWL_STYLE_VISIBLE;
  cp.systemHandler = &handler_;
  cp.attachedHWnd = hwnd;
  ProbeWnd probe("p", &log_);
  probe.Create(cp);
  log_.clear();
  handler_.invalidated.clear();
  probe.Move(CFX_FloatRect(0, 0, 10, 10), true, true);
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(handler_.invalidated.empty());
  // Given as right < left and top < bottom: stored normalised.
  probe.Move(CFX_FloatRect(30, 40, 20, 5), true, true);
  EXPECT_EQ(probe.GetWindowRect(), CFX_FloatRect(20, 5, 30, 40));
  EXPECT_EQ(probe.GetCreateParam().rect, CFX_FloatRect(20, 5, 30, 40));
  EXPECT_EQ(log_, std::vector<std::string>{"p:repos"});
  EXPECT_EQ(handler_.invalidated.size(), 1u);
  EXPECT_EQ(handler_.lastWindow, hwnd);
  probe.Destroy();
  // A control that is not created only stores the rectangle.
  log_.clear();
  ProbeWnd loose("loose", &log_);
  loose.Move(CFX_FloatRect(1, 2, 3, 4), true, true);
  EXPECT_EQ(loose.GetWindowRect(), CFX_FloatRect(1, 2, 3, 4));
  EXPECT_TRUE(log_.empty());
  (void)a;
}

TEST_F(WindowBaseTest, InvalidateRect_BorderTwoIsClippedThenGrownByTwoDevicePixels) {
  // Page space to device pixels: scale 2, y flipped, page top at 200.
  FixedProvider provider(CFX_Matrix(2, 0, 0, -2, 0, 200));
  HWND hwnd = reinterpret_cast<HWND>(0x77);
  struct Case {
    const char* name;
    uint32_t flags;
    DeviceRect expected;
  };
  // Window (10, 10)..(50, 30): grown by 2 x border 2 = (6, 6)..(54, 34);
  // clipped to the window grown by 1 = (9, 9)..(51, 31) unless NOCLIP.
  const Case cases[] = {
      {"clipped", PWL_STYLE_VISIBLE | PWL_STYLE_BORDER, {18 - 2, 138 - 2, 102 + 2, 182 + 2}},
      {"no clip",
       PWL_STYLE_VISIBLE | PWL_STYLE_BORDER | PWL_STYLE_NOCLIP,
       {12 - 2, 132 - 2, 108 + 2, 188 + 2}},
      {"no border", PWL_STYLE_VISIBLE, {20 - 2, 140 - 2, 100 + 2, 180 + 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPWL_CreateParam cp;
    cp.rect = CFX_FloatRect(10, 10, 50, 30);
    cp.flags = c.flags;
    cp.borderWidth = 2;
    cp.systemHandler = &handler_;
    cp.provider = &provider;
    cp.attachedHWnd = hwnd;
    CPWL_Wnd wnd;
    wnd.Create(cp);
    handler_.invalidated.clear();
    wnd.InvalidateRect(nullptr);
    ASSERT_EQ(handler_.invalidated.size(), 1u);
    EXPECT_EQ(handler_.invalidated[0], c.expected);
    // Without a window nothing is repainted.
    wnd.Destroy();
  }
  CPWL_CreateParam cp;
  cp.rect = CFX_FloatRect(10, 10, 50, 30);
  cp.systemHandler = &handler_;
  CPWL_Wnd detached;
  detached.Create(cp);
  handler_.invalidated.clear();
  detached.InvalidateRect(nullptr);
  EXPECT_TRUE(handler_.invalidated.empty());
  detached.Destroy();
}

TEST_F(WindowBaseTest, Create_ChildrenTakeOnlyTheHighStyleBits) {
  TreeWnd* root = MakeTree(PWL_STYLE_VISIBLE | PWL_STYLE_BORDER | 0x00001234);
  EXPECT_EQ(root->lastChildParam.flags, PWL_STYLE_VISIBLE | PWL_STYLE_BORDER);
  EXPECT_TRUE(root->lastChildParam.childMatrix.IsIdentity());
  EXPECT_EQ(root->lastChildParam.inputRouter, root->GetInputRouter());
  EXPECT_EQ(root->children[0]->GetInputRouter(), root->GetInputRouter());
  EXPECT_EQ(root->GetInputRouter()->GetCreator(), root);
  EXPECT_EQ(root->children[0]->GetRoot(), root);
  EXPECT_TRUE(root->IsSelfOrDescendant(root->children[1]));
  EXPECT_FALSE(root->children[0]->IsSelfOrDescendant(root->children[1]));
  EXPECT_EQ(root->GetClassName(), "CPWL_Wnd");
  // The clip rectangle is the window grown by 1.
  EXPECT_EQ(root->GetClipRect(), CFX_FloatRect(-1, -1, 101, 101));
  // Children are listed in creation order.
  ASSERT_EQ(root->CountChildren(), 2);
  EXPECT_EQ(root->GetChild(0), root->children[0]);
}

TEST_F(WindowBaseTest, Destroy_ChildrenLastToFirstEachLeavingTheListFirst) {
  TreeWnd* root = MakeTree();
  ProbeWnd* b = root->children[1];
  // The child that holds the capture and the focus goes with the tree.
  b->SetCapture();
  b->SetFocus();
  CPWL_InputRouter* router = root->GetInputRouter();
  log_.clear();
  root->Destroy();
  EXPECT_EQ(log_, (std::vector<std::string>{"b:killfocus", "root:destroy", "b:destroy", "b:deleted",
                                            "a:destroy", "a:deleted"}));
  EXPECT_FALSE(root->IsCreated());
  EXPECT_EQ(root->CountChildren(), 0);
  EXPECT_EQ(root->GetInputRouter(), nullptr);
  (void)router;
  // It may be created again.
  root->specs.clear();
  CPWL_CreateParam cp;
  cp.rect = CFX_FloatRect(0, 0, 5, 5);
  root->Create(cp);
  EXPECT_TRUE(root->IsCreated());
}

TEST_F(WindowBaseTest, Destroy_ReleasesACaptureHeldInTheDestroyedBranch) {
  // A branch of the tree is destroyed while the control in it holds the
  // mouse: it must leave the router's mouse path.
  TreeWnd* root = MakeTree();
  ProbeWnd* a = root->children[0];
  a->SetCapture();
  a->Destroy();
  delete a;
  root->children.erase(root->children.begin());
  log_.clear();
  EXPECT_FALSE(root->IsCapturing());
  root->OnLButtonDown(CFX_PointF(80, 80));
  EXPECT_EQ(log_, std::vector<std::string>{"b:down"});
}

TEST_F(WindowBaseTest, ClientRect_LosesTheBarOnlyWhileItIsShown) {
  for (const bool bRTL : {false, true}) {
    SCOPED_TRACE(bRTL ? "right to left" : "left to right");
    CPWL_CreateParam cp;
    cp.rect = CFX_FloatRect(0, 0, 100, 60);
    cp.flags =
        PWL_STYLE_VISIBLE | PWL_STYLE_VSCROLL | PWL_STYLE_BORDER | (bRTL ? PWL_STYLE_RTL : 0);
    cp.borderWidth = 2;
    cp.systemHandler = &handler_;
    CPWL_Wnd wnd;
    wnd.Create(cp);
    CPWL_ScrollBar* bar = wnd.GetVScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(wnd.GetClientRect(), CFX_FloatRect(2, 2, 98, 58));
    // The bar sits at the edge, full height, 12 wide.
    EXPECT_EQ(bar->GetWindowRect(),
              bRTL ? CFX_FloatRect(2, 2, 14, 58) : CFX_FloatRect(86, 2, 98, 58));
    bar->SetVisible(true);
    EXPECT_EQ(wnd.GetClientRect(),
              bRTL ? CFX_FloatRect(14, 2, 98, 58) : CFX_FloatRect(2, 2, 86, 58));
    EXPECT_EQ(bar->GetTransparency(), 150);
    EXPECT_EQ(bar->GetClassName(), "CPWL_ScrollBar");
    wnd.Destroy();
  }
  // Without the style there is no bar.
  CPWL_CreateParam cp;
  cp.rect = CFX_FloatRect(0, 0, 100, 60);
  CPWL_Wnd plain;
  plain.Create(cp);
  EXPECT_EQ(plain.GetVScrollBar(), nullptr);
  plain.Destroy();
}

TEST_F(WindowBaseTest, MatricesColoursAndKeyStates) {
  CPWL_CreateParam cp;
  EXPECT_EQ(cp.borderWidth, 1);
  EXPECT_EQ(cp.transparency, 255);
  EXPECT_FLOAT_EQ(cp.fontSize, 9.0f);
  EXPECT_EQ(cp.dash.nDash, 3);
  EXPECT_TRUE(cp.childMatrix.IsIdentity());
  EXPECT_EQ(cp.backgroundColor.nColorType, COLORTYPE_TRANSPARENT);

  // A child matrix counts only with its flag.
  cp.rect = CFX_FloatRect(0, 0, 10, 10);
  cp.childMatrix = CFX_Matrix(1, 0, 0, 1, 100, 0);
  cp.systemHandler = &handler_;
  CPWL_Wnd wnd;
  wnd.Create(cp);
  EXPECT_TRUE(wnd.GetChildMatrix().IsIdentity());
  EXPECT_TRUE(wnd.GetChildToRootMatrix().IsIdentity());
  wnd.AddFlag(PWL_STYLE_CHILDMATRIX);
  EXPECT_EQ(wnd.ParentToChildPoint(CFX_PointF(105, 5)), CFX_PointF(5, 5));
  EXPECT_EQ(wnd.ChildToParentRect(CFX_FloatRect(0, 0, 1, 1)), CFX_FloatRect(100, 0, 101, 1));
  EXPECT_FALSE(wnd.IsCtrlPressed());
  handler_.ctrl = 1;
  handler_.shift = 0x8000;
  EXPECT_TRUE(wnd.IsCtrlPressed());
  EXPECT_TRUE(wnd.IsShiftPressed());
  EXPECT_FALSE(wnd.IsAltPressed());
  // Border colours by style; the border colour needs the border flag.
  wnd.SetBackgroundColor(PWL_Color(COLORTYPE_GRAY, 0.8f));
  EXPECT_FLOAT_EQ(wnd.GetBorderRightBottomColor(PBS_BEVELED).fColor1, 0.4f);
  EXPECT_FLOAT_EQ(wnd.GetBorderLeftTopColor(PBS_INSET).fColor1, 0.5f);
  EXPECT_EQ(wnd.GetBorderLeftTopColor(PBS_SOLID).nColorType, COLORTYPE_TRANSPARENT);
  EXPECT_EQ(wnd.GetFocusRect(), CFX_FloatRect(-1, -1, 11, 11));
  wnd.Destroy();
}

}  // namespace
