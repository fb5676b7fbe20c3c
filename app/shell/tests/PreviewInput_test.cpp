// Input of the page view window: the order in which hooks and the current
// tool hear the mouse, the window's own keys, the space-bar Hand, the wheel,
// the middle-button marker and auto scrolling.

#include <algorithm>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QScreen>
#include <QTabletEvent>
#include <QWheelEvent>

#include <algorithm>
#include <string>
#include <vector>

#include "api/CCmdUI.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PanelHandler.h"
#include "api/IPDE_PanelWnd.h"
#include "api/IReader_TablateMgr.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_CaptureHandler.h"
#include "api/IReader_MousePtHandler.h"
#include "api/IReader_DocViewEventHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IReader_UIMgr.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_Menu.h"
#include "app/core/url_services.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/ui/panes/CPE_DockControlBar.h"
#include "app/ui/panes/CPE_NavPanelMgr.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_AutoScroll.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_PreViewToolPane.h"
#include "app/shell/CPE_View.h"
#include "app/shell/mail_composer.h"
#include "app/ui/uimgr/CPE_DocMessageCtrl.h"
#include "app/shell/tests/shell_test_env.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/thread_timers.h"
#include "testing/pdf_bytes.h"

using fvtest::W;

namespace {

std::string Pages(int count) { return fvtest::MakeBlankPagesPdfBytes(count); }

class RecordingTool : public IPDE_Tool {
 public:
  explicit RecordingTool(const char* name) : name_(name) {}
  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = name_.c_str();
    return name;
  }
  int IsEnabled() override { return 1; }
  int IsCapturing() override { return capturing; }
  int OnLButtonDown(IPDE_PageView*, UINT, const PDE_Point&) override { return Add("ldown"); }
  int OnLButtonUp(IPDE_PageView*, UINT, const PDE_Point&) override { return Add("lup"); }
  int OnMouseMove(IPDE_PageView*, UINT, const PDE_Point&) override { return Add("move"); }
  int OnRButtonDown(IPDE_PageView*, UINT, const PDE_Point&) override { return Add("rdown"); }
  int OnRButtonUp(IPDE_PageView*, UINT, const PDE_Point&) override { return Add("rup"); }
  int OnKeyDown(UINT nKey, UINT) override { return Add("key " + std::to_string(nKey)); }
  int NeedCaptureMouse() override { return needCapture; }
  int OnMouseHover(IPDE_PageView* pPageView, const PDE_Point&) override {
    Add(pPageView ? "hover" : "hover off page");
    return 1;
  }
  int Add(const std::string& what) {
    seen.push_back(what);
    return handles;
  }
  std::string name_;
  int capturing = 0;
  int needCapture = 0;
  int handles = 0;
  std::vector<std::string> seen;
};

class RecordingHook : public IReader_DocViewEventHandler {
 public:
  int OnLButtonDown(IPDE_PageView*, UINT, const PDE_Point&) override {
    seen.push_back("ldown");
    return handles;
  }
  int OnRButtonUp(IPDE_PageView*, UINT, const PDE_Point&) override {
    seen.push_back("rup");
    return handles;
  }
  int handles = 0;
  std::vector<std::string> seen;
};

class RotationPanel : public IPDE_PanelWnd {
 public:
  void SetRotation(int nQuarterTurns) override { rotations.push_back(nQuarterTurns); }
  int LocatePage(int nPage) override {
    located.push_back(nPage);
    return 1;
  }
  std::vector<int> rotations;
  std::vector<int> located;
};

class RotationPanelHandler : public IPDE_PanelHandler {
 public:
  CFX_ByteString GetName() override { return "RotationProbe"; }
  CFX_WideString GetTitle() override { return u"Probe"; }
  IPDE_PanelWnd* CreatePanelWnd(CPDF_Document*, HWND hParent) override {
    parent = hParent;
    return &panel;
  }
  IPDE_PanelWnd* FindPanelWnd(CPDF_Document*, HWND hParent) override { return hParent == parent ? &panel : nullptr; }
  IPDE_PanelWnd* SetActivePanelWnd(CPDF_Document*, HWND hParent) override {
    activated.push_back(hParent);
    return &panel;
  }
  RotationPanel panel;
  HWND parent = nullptr;
  std::vector<HWND> activated;
};

// A tablet that is there: it records the contexts opened and closed and
// answers packets of serials it was told about.
class PresentTablet : public IReader_TablateMgr {
 public:
  int Initialize() override { return present; }
  void* OpenContext(HWND hWnd, void* pDescription, int bEnable) override {
    windows.push_back(hWnd);
    options = static_cast<const DWORD*>(pDescription)[kTabletContextOptions];
    enabled = bEnable;
    return &contexts[opened++ % 2];
  }
  int CloseContext(void* pContext) override {
    closed.push_back(pContext);
    return 1;
  }
  UINT GetInfo(UINT nCategory, UINT, void* pOutput) override {
    if (nCategory != kTabletInfoDefaultContext) return 0;
    auto* description = static_cast<DWORD*>(pOutput);
    description[kTabletContextInExtX] = description[kTabletContextInExtY] = 1000;
    return 172;
  }
  int GetPacket(void* pContext, UINT nSerial, void* pPacket) override {
    if (nSerial != serial) return 0;
    read.push_back(pContext);
    static_cast<DWORD*>(pPacket)[kTabletPacketPressure] = 300;
    return 1;
  }
  int present = 1;
  int contexts[2] = {};
  int opened = 0;
  DWORD options = 0;
  int enabled = 0;
  UINT serial = 0;
  std::vector<HWND> windows;
  std::vector<void*> closed;
  std::vector<void*> read;
};

class PenTool : public RecordingTool {
 public:
  PenTool() : RecordingTool("Pen") {}
  int OnTabletPacket(IPDE_PageView* pPageView, void* pPacket, void*) override {
    auto* packet = static_cast<const DWORD*>(pPacket);
    pages.push_back(pPageView ? 1 : 0);
    pressures.push_back(static_cast<int>(packet[7]));
    return 1;
  }
  void OnTabletProximity() override { ++proximities; }
  int SetTabletContext(void* pContext) override {
    handed.push_back(pContext);
    return 1;
  }
  void OnTabletContextClosed() override { ++contextsClosed; }
  std::vector<void*> handed;
  int contextsClosed = 0;
  std::vector<int> pages;
  std::vector<int> pressures;
  int proximities = 0;
};

DWORD g_Now = 1000;
DWORD FakeClock() { return g_Now; }

class PreviewInput : public fvtest::ShellTest {
 protected:
  void TearDown() override {
    CPE_Preview::SetContextMenuHookForTesting({});
    platform::SetModifierSource({});
    platform::SetTickCountSource(nullptr);
    if (app_) {
      app_->GetHost()->UnregisterDocViewEventHandler(&hook_);
      if (CPE_AppImpl* pHost = app_->GetHost())
        pHost->SetCurrentTool(pHost->GetToolByName("Hand"), 1, 0);
    }
    fvtest::ShellTest::TearDown();
  }
  CPE_Preview* Open(int pages, bool bProbePanel = false) {
    Start();
    CPE_AppImpl* pHost = app_->GetHost();
    if (bProbePanel)
      pHost->RegisterPanelHandler(&panels_);
    pHost->RegisterTool(&tool_);
    pHost->RegisterTool(&touchUp_);
    pHost->RegisterDocViewEventHandler(&hook_);
    CPE_Preview::SetContextMenuHookForTesting([this](CPE_Preview*, int, int) {
      ++menus_;
      return 1;
    });
    if (!app_->OpenDocumentFile(W(WriteFile("pages.pdf", Pages(pages)))))
      return nullptr;
    CPE_Preview* p = Frame()->GetActiveView()->GetPreview();
    // The page view keeps the size given here, outside the window's
    // layout: its bars stay, so no new layout gives it another size.
    p->SetOwnerFrame(nullptr);
    p->resize(800, 600);
    p->FinishRendering();
    return p;
  }
  void UseTool(IPDE_Tool* pTool) { app_->GetHost()->SetCurrentTool(pTool, 1, 0); }
  std::string CurrentToolName() {
    CFX_ByteString name;
    IPDE_Tool* pTool = app_->GetHost()->GetCurrentTool();
    return pTool ? std::string(pTool->GetName(name).c_str()) : std::string();
  }

  RecordingTool tool_{"Recorder"};
  RecordingTool touchUp_{"TouchUp Objects"};
  RecordingHook hook_;
  RotationPanelHandler panels_;
  PenTool pen_;
  PresentTablet tablet_;
  int menus_ = 0;
};

}  // namespace

TEST_F(PreviewInput, MouseGoesToTheHooksBeforeTheToolAndACapturingToolHearsItAlone) {
  CPE_Preview* p = Open(3);
  ASSERT_NE(p, nullptr);
  const QPoint onPage(400, 300);
  ASSERT_GE(p->PageIndexAtPoint(onPage.x(), onPage.y()), 0);
  struct Case {
    const char* name;
    int hookHandles;
    int capturing;
    std::vector<std::string> hook;
    std::vector<std::string> tool;
  } cases[] = {
      {"a hook that takes the press stops it", 1, 0, {"ldown"}, {"move"}},
      {"an untaken press reaches the tool", 0, 0, {"ldown"}, {"ldown", "move", "lup"}},
      {"a capturing tool hears everything", 1, 1, {}, {"ldown", "move", "lup"}},
  };
  UseTool(&tool_);
  for (const Case& c : cases) {
    hook_.seen.clear();
    tool_.seen.clear();
    hook_.handles = c.hookHandles;
    tool_.capturing = c.capturing;
    QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, onPage);
    QTest::mouseMove(p, onPage + QPoint(5, 5));
    QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, onPage + QPoint(5, 5));
    // The hook-handled case sees the move and nothing of the release.
    std::vector<std::string> tool = tool_.seen;
    if (c.hookHandles && !c.capturing) {
      EXPECT_EQ(std::count(tool.begin(), tool.end(), "ldown"), 0) << c.name;
    } else {
      EXPECT_EQ(tool, c.tool) << c.name;
    }
    EXPECT_EQ(hook_.seen, c.hook) << c.name;
  }
  tool_.capturing = 0;
  hook_.handles = 0;
}

TEST_F(PreviewInput, AnUntakenRightClickShowsThePageMenuExceptForTheObjectEditor) {
  CPE_Preview* p = Open(3);
  ASSERT_NE(p, nullptr);
  const QPoint onPage(400, 300);
  struct Case {
    RecordingTool* tool;
    int capturing;
    int menus;
  } cases[] = {{&tool_, 0, 1}, {&tool_, 1, 1}, {&touchUp_, 1, 0}, {&touchUp_, 0, 1}};
  for (const Case& c : cases) {
    UseTool(c.tool);
    c.tool->capturing = c.capturing;
    c.tool->seen.clear();
    menus_ = 0;
    QTest::mousePress(p, Qt::RightButton, Qt::NoModifier, onPage);
    QTest::mouseRelease(p, Qt::RightButton, Qt::NoModifier, onPage);
    EXPECT_EQ(menus_, c.menus) << c.tool->name_ << " capturing " << c.capturing;
    EXPECT_EQ(c.tool->seen.back(), "rup");
    c.tool->capturing = 0;
  }
  // A hook that takes the right-button release keeps the menu away.
  UseTool(&tool_);
  hook_.handles = 1;
  menus_ = 0;
  QTest::mousePress(p, Qt::RightButton, Qt::NoModifier, onPage);
  QTest::mouseRelease(p, Qt::RightButton, Qt::NoModifier, onPage);
  EXPECT_EQ(menus_, 0);
  hook_.handles = 0;
  // The real menu is the frame's page menu; its chosen command reaches the view.
  CPE_Preview::SetContextMenuHookForTesting({});
  const double zoom = p->GetViewer()->GetZoom();
  modal_.QueueMenuCommand(3237);  // Zoom In
  const int before = modal_.MenuCalls();
  QTest::mousePress(p, Qt::RightButton, Qt::NoModifier, onPage);
  QTest::mouseRelease(p, Qt::RightButton, Qt::NoModifier, onPage);
  ASSERT_EQ(modal_.MenuCalls(), before + 1);
  EXPECT_EQ(modal_.LastMenu().items.front().id, 57637u);  // Paste heads the frame's page menu
  p->FinishRendering();
  EXPECT_GT(p->GetViewer()->GetZoom(), zoom);
}

namespace {
// A document that refuses to close.
class CloseRefuser : public IReader_DocEventHandler {
 public:
  int OnDocQueryClose(IPDE_PEDocument*, int* pCancel) override {
    *pCancel = 1;
    return 1;
  }
};
int g_ModuleItemOn = 1;
}  // namespace

TEST_F(PreviewInput, AutoScrollingGreysModuleCommandsAndStopsWhenTheFrameIsMinimisedOrClosed) {
  CPE_Preview* p = Open(6);
  ASSERT_NE(p, nullptr);
  IReader_UIMgr* pUIMgr = app_->GetHost()->GetUIMgr();
  PDE_MenuItemInfo info;
  info.name = "ModuleItem";
  info.title = CFX_WideString(u"Module item");
  auto* pItem = static_cast<CPE_MenuItemImpl*>(pUIMgr->CreateMenuItem(&info, nullptr, 0));
  ASSERT_NE(pItem, nullptr);
  pItem->SetEnableProc([](PDE_Value) { return g_ModuleItemOn; });
  pItem->SetCheckProc([](PDE_Value) { return g_ModuleItemOn; });
  pUIMgr->GetMenuBar()->GetItem(0)->GetSubMenu()->InsertItem(pItem, -1, 1);
  struct UI : CCmdUI {
    int enabled = -1;
    int checked = -1;
    void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
    void SetCheck(int nCheck) override { checked = nCheck; }
    void SetText(const CFX_WideString&) override {}
  };
  auto state = [this](UINT nID) {
    UI ui;
    ui.m_nID = nID;
    Frame()->OnUpdateCommandUI(&ui);
    return std::make_pair(ui.enabled, ui.checked);
  };
  const UINT nModule = static_cast<UINT>(pItem->GetCommandId());
  ASSERT_GE(nModule, 46000u);
  EXPECT_EQ(state(nModule), std::make_pair(1, 1));
  // Running: module commands are off, the view's own stay as they are.
  ASSERT_EQ(p->StartAutoScroll(), 1);
  EXPECT_EQ(p->IsAutoScrolling(), 1);
  EXPECT_EQ(state(nModule), std::make_pair(0, 0));
  EXPECT_EQ(state(CPE_View::ID_VIEW_AUTO_SCROLL), std::make_pair(1, 1));
  // Paused is not running.
  p->PauseAutoScroll();
  EXPECT_EQ(p->IsAutoScrolling(), 0);
  EXPECT_EQ(state(nModule), std::make_pair(1, 1));
  // Minimising the frame stops it.
  p->ResumeAutoScroll();
  ASSERT_EQ(p->IsAutoScrolling(), 1);
  Frame()->showMinimized();
  fvtest::RunEvents(20);
  EXPECT_EQ(p->GetAutoScroll()->GetState(), CPE_AutoScroll::kStopped);
  Frame()->showNormal();
  fvtest::RunEvents(20);
  // Closing stops it, also when the close is refused.
  ASSERT_EQ(p->StartAutoScroll(), 1);
  CloseRefuser refuser;
  app_->GetHost()->RegisterDocEventHandler(&refuser);
  EXPECT_FALSE(Frame()->close());
  app_->GetHost()->UnregisterDocEventHandler(&refuser);
  EXPECT_EQ(p->GetAutoScroll()->GetState(), CPE_AutoScroll::kStopped);
  EXPECT_EQ(state(nModule), std::make_pair(1, 1));
}

TEST_F(PreviewInput, AClickWhileTheMarkerShowsOnlyRemovesItAndStopsAutoScrolling) {
  CPE_Preview* p = Open(6);
  ASSERT_NE(p, nullptr);
  UseTool(&tool_);
  QTest::mouseClick(p, Qt::MiddleButton, Qt::NoModifier, QPoint(300, 200));
  ASSERT_NE(p->GetScrollMarker(), nullptr);
  EXPECT_TRUE(p->GetScrollMarker()->IsShown());
  EXPECT_TRUE(p->GetScrollMarker()->HitTest(310, 210));
  ASSERT_EQ(p->StartAutoScroll(), 1);
  EXPECT_EQ(CurrentToolName(), "Hand");
  ASSERT_TRUE(p->GetAutoScroll()->IsRunning());
  UseTool(&tool_);
  tool_.seen.clear();
  QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
  EXPECT_FALSE(p->GetScrollMarker()->IsShown());
  EXPECT_FALSE(p->GetScrollMarker()->HitTest(310, 210));
  EXPECT_EQ(p->GetAutoScroll()->GetState(), CPE_AutoScroll::kStopped);
  EXPECT_EQ(std::count(tool_.seen.begin(), tool_.seen.end(), "ldown"), 0);
}

TEST_F(PreviewInput, NavigationKeysAndTheSpaceBar) {
  CPE_Preview* p = Open(10);
  ASSERT_NE(p, nullptr);
  IPDE_PDViewer* pViewer = p->GetViewer();
  p->ChangeLayoutMode(1);
  p->ApplyZoom(1, 1.0);
  p->GoToPage(5);
  p->FinishRendering();
  int modifiers = 0;
  platform::SetModifierSource([&modifiers] { return modifiers; });
  struct Case {
    UINT key;
    int modifiers;
    int handled;
  } cases[] = {
      {platform::VK_PRIOR, Qt::ControlModifier, 0}, {platform::VK_NEXT, Qt::AltModifier, 0},
      {platform::VK_HOME, Qt::ControlModifier, 0},  {platform::VK_HOME, 0, 0},
      {platform::VK_LEFT, 0, 0},                    {platform::VK_RIGHT, Qt::ShiftModifier, 1},
      {platform::VK_DOWN, Qt::ControlModifier, 1},  {platform::VK_NEXT, 0, 1},
      {'A', 0, 0},
  };
  for (const Case& c : cases) {
    modifiers = c.modifiers;
    EXPECT_EQ(p->HandleNavigationKey(c.key), c.handled) << c.key << " " << c.modifiers;
  }
  // Ctrl+Home posted First Page to the view.
  modifiers = 0;
  ASSERT_TRUE(fvtest::WaitFor([p] {
    p->FinishRendering();
    return p->GetCurrentPage() == 0;
  }));

  // A tap of the space bar pages down and leaves the tool current; holding
  // it gives the Hand until it is let go.
  platform::SetTickCountSource(&FakeClock);
  UseTool(&tool_);
  const int top = pViewer->GetScrollY();
  EXPECT_EQ(p->OnKeyDown(platform::VK_SPACE, 1, 0), 1);
  EXPECT_EQ(CurrentToolName(), "Hand");
  EXPECT_EQ(p->OnKeyDown(platform::VK_SPACE, 1, 0x4000), 1);  // a repeat
  g_Now += 599;
  EXPECT_EQ(p->OnKeyUp(platform::VK_SPACE, 0xC000), 1);
  EXPECT_EQ(CurrentToolName(), "Recorder");
  const int paged = pViewer->GetScrollY();
  EXPECT_GT(paged, top);
  p->OnKeyDown(platform::VK_SPACE, 1, 0);
  g_Now += 600;
  p->OnKeyUp(platform::VK_SPACE, 0xC000);
  EXPECT_EQ(CurrentToolName(), "Recorder");
  EXPECT_EQ(pViewer->GetScrollY(), paged);
  // Shift+tap pages back up.
  modifiers = Qt::ShiftModifier;
  p->OnKeyDown(platform::VK_SPACE, 1, 0);
  g_Now += 100;
  p->OnKeyUp(platform::VK_SPACE, 0xC000);
  EXPECT_EQ(pViewer->GetScrollY(), top);
  // A capturing tool takes the keys before the window.
  modifiers = 0;
  tool_.capturing = 1;
  tool_.handles = 1;
  tool_.seen.clear();
  EXPECT_EQ(p->OnKeyDown(platform::VK_NEXT, 1, 0), 1);
  EXPECT_EQ(tool_.seen, std::vector<std::string>{"key 34"});
  EXPECT_EQ(pViewer->GetScrollY(), top);
  tool_.capturing = 0;
  tool_.handles = 0;
}

TEST_F(PreviewInput, ARestingHandHearsThePointerAfterAKeyScrollOnly) {
  CPE_Preview* p = Open(10);
  ASSERT_NE(p, nullptr);
  p->ChangeLayoutMode(1);
  p->ApplyZoom(1, 1.0);
  p->GoToPage(3);
  p->FinishRendering();
  platform::SetModifierSource([] { return 0; });
  RecordingTool hand("hand");
  UseTool(&hand);
  const auto moves = [&hand] { return std::count(hand.seen.begin(), hand.seen.end(), std::string("move")); };
  // Keys scroll and the Hand's cursor follows the content under it.
  EXPECT_EQ(p->HandleNavigationKey(platform::VK_DOWN), 1);
  EXPECT_EQ(moves(), 1);
  EXPECT_EQ(p->HandleNavigationKey(platform::VK_NEXT), 1);
  EXPECT_EQ(moves(), 2);
  // Wheel, bar and programme scrolls are quiet.
  hand.seen.clear();
  p->ScrollByWheel(120);
  p->OnVScroll(SB_LINEDOWN, 0);
  p->SetScrollY(p->GetViewer()->GetScrollY() + 30, 0);
  EXPECT_EQ(moves(), 0);
  // A key that scrolls nothing, a capturing Hand and another tool hear nothing.
  p->SetScrollY(0, 0);
  EXPECT_EQ(p->HandleNavigationKey(platform::VK_UP), 1);
  hand.capturing = 1;
  EXPECT_EQ(p->HandleNavigationKey(platform::VK_DOWN), 1);
  EXPECT_EQ(moves(), 0);
  hand.capturing = 0;
  UseTool(&tool_);
  tool_.seen.clear();
  EXPECT_EQ(p->HandleNavigationKey(platform::VK_DOWN), 1);
  EXPECT_TRUE(tool_.seen.empty());
}

TEST_F(PreviewInput, PageDownInFitPageShowsTheNextSpreadOfATwoPageView) {
  CPE_Preview* p = Open(6);
  ASSERT_NE(p, nullptr);
  IPDE_PDViewer* pViewer = p->GetViewer();
  p->ChangeLayoutMode(2);
  p->ApplyZoom(3, 1.0);
  // A page whose next page is on the same spread: going to that next page
  // leaves the view as it is.
  int first = -1;
  for (int i = 0; i + 1 < 6 && first < 0; ++i) {
    p->GoToPage(i);
    PDE_ViewState* pA = pViewer->SaveViewState();
    p->GoToPage(i + 1);
    PDE_ViewState* pB = pViewer->SaveViewState();
    if (pViewer->IsSameViewState(pA, pB))
      first = i;
    pViewer->FreeViewState(pA);
    pViewer->FreeViewState(pB);
  }
  ASSERT_GE(first, 0);
  p->GoToPage(first);
  p->FinishRendering();
  fvtest::RunEvents(20);
  PDE_ViewState* pBefore = pViewer->SaveViewState();
  EXPECT_EQ(p->HandleNavigationKey(platform::VK_NEXT), 1);
  EXPECT_TRUE(fvtest::WaitFor([&] {
    p->FinishRendering();
    PDE_ViewState* pNow = pViewer->SaveViewState();
    const bool moved = !pViewer->IsSameViewState(pBefore, pNow);
    pViewer->FreeViewState(pNow);
    return moved;
  }));
  EXPECT_GT(p->GetCurrentPage(), first + 1);
  pViewer->FreeViewState(pBefore);
}

TEST_F(PreviewInput, CtrlWheelKeepsThePagePointUnderThePointerAndStopsAtTheLimits) {
  CPE_Preview* p = Open(3);
  ASSERT_NE(p, nullptr);
  IPDE_PDViewer* pViewer = p->GetViewer();
  p->ChangeLayoutMode(1);
  p->ApplyZoom(1, 1.0);
  p->FinishRendering();
  const QPoint at(300, 250);
  const int page = p->PageIndexAtPoint(at.x(), at.y());
  ASSERT_GE(page, 0);
  float px = 0, py = 0;
  p->GetPageView(page)->DevicePointToPage(at.x(), at.y(), px, py);
  auto wheel = [p, at](int delta) {
    QWheelEvent event(at, p->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(p, &event);
    p->FinishRendering();
  };
  for (int delta : {120, 120, -120}) {
    const double before = pViewer->GetZoom();
    wheel(delta);
    EXPECT_NE(pViewer->GetZoom(), before);
    int x = 0, y = 0;
    p->GetPageView(page)->PagePointToDevice(px, py, x, y);
    EXPECT_LE(std::abs(x - at.x()), 1) << delta;
    EXPECT_LE(std::abs(y - at.y()), 1) << delta;
  }
  for (const auto& [zoom, delta] : {std::pair<double, int>{64.0, 120}, {0.0833, -120}}) {
    p->ApplyZoom(1, zoom);
    p->FinishRendering();
    const int x = pViewer->GetScrollX();
    const int y = pViewer->GetScrollY();
    wheel(delta);
    EXPECT_DOUBLE_EQ(pViewer->GetZoom(), zoom);
    EXPECT_EQ(pViewer->GetScrollX(), x);
    EXPECT_EQ(pViewer->GetScrollY(), y);
  }
}

namespace {

class StateRecorder : public CCmdUI {
 public:
  explicit StateRecorder(UINT nID) { m_nID = nID; }
  void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
  void SetCheck(int nCheck) override { checked = nCheck; }
  void SetText(const CFX_WideString&) override {}
  int enabled = -1;
  int checked = -1;
};

}  // namespace

TEST_F(PreviewInput, ViewCommandsAutoScrollGoToPageMailAndTheirStates) {
  CPE_Preview* p = Open(10);
  ASSERT_NE(p, nullptr);
  CPE_View* pView = Frame()->GetActiveView();
  IPDE_PDViewer* pViewer = p->GetViewer();
  p->ChangeLayoutMode(1);
  p->FinishRendering();
  auto state = [this](UINT nID) {
    StateRecorder recorder(nID);
    Frame()->OnUpdateCommandUI(&recorder);
    return std::make_pair(recorder.enabled, recorder.checked);
  };
  // Auto scroll from the View menu: the Hand tool, the view moving on its
  // timer, the item checked; the second time it stops.
  UseTool(&tool_);
  ASSERT_TRUE(Frame()->OnCommand(CPE_View::ID_VIEW_AUTO_SCROLL));
  EXPECT_EQ(CurrentToolName(), "Hand");
  EXPECT_EQ(state(CPE_View::ID_VIEW_AUTO_SCROLL), std::make_pair(1, 1));
  const int top = pViewer->GetScrollY();
  EXPECT_TRUE(fvtest::WaitFor([&] { return pViewer->GetScrollY() >= top + 4; }));
  // Up and Down change the speed, "-" turns it round, while it runs.
  CPE_AutoScroll* pScroll = p->GetAutoScroll();
  EXPECT_EQ(p->OnKeyDown(platform::VK_DOWN, 1, 0), 1);
  EXPECT_EQ(pScroll->GetVerticalStep(), 3);
  EXPECT_EQ(p->OnKeyDown(platform::VK_OEM_MINUS, 1, 0), 1);
  EXPECT_EQ(pScroll->GetVerticalDirection(), CPE_AutoScroll::kUp);
  EXPECT_EQ(pScroll->GetVerticalStep(), -3);
  ASSERT_TRUE(Frame()->OnCommand(CPE_View::ID_VIEW_AUTO_SCROLL));
  EXPECT_EQ(state(CPE_View::ID_VIEW_AUTO_SCROLL), std::make_pair(1, 0));
  const int stopped = pViewer->GetScrollY();
  fvtest::RunEvents(120);
  EXPECT_EQ(pViewer->GetScrollY(), stopped);

  // Go To > Page... with 7 typed goes to the seventh page.
  QTimer answer;
  answer.setInterval(5);
  QObject::connect(&answer, &QTimer::timeout, [&answer] {
    QWidget* pModal = QApplication::activeModalWidget();
    if (!pModal || !pModal->isVisible())
      return;
    answer.stop();
    if (auto* pEdit = pModal->findChild<QLineEdit*>())
      pEdit->setText(QStringLiteral("7"));
    for (QPushButton* pButton : pModal->findChildren<QPushButton*>()) {
      if (pButton->isDefault() || pButton->text().contains(QStringLiteral("OK"))) {
        pButton->click();
        return;
      }
    }
  });
  answer.start();
  ASSERT_TRUE(Frame()->OnCommand(CPE_View::ID_GOTO_PAGE_DIALOG));
  p->FinishRendering();
  EXPECT_EQ(p->GetCurrentPage(), 6);

  // States: Save needs a change; Save As and Email follow the document's
  // named switches; the three reserved ids do nothing but are taken.
  EXPECT_EQ(state(CPE_View::ID_FILE_SAVE).first, 0);
  EXPECT_EQ(state(CPE_View::ID_FILE_SAVE_AS).first, 1);
  EXPECT_EQ(state(CPE_View::ID_FILE_EMAIL).first, 1);
  EXPECT_EQ(state(CPE_View::ID_FILE_CLOSE).first, 1);
  for (UINT nID : {33358u, 33359u, 33360u})
    EXPECT_TRUE(pView->OnCommand(nID));

  // A document marked to be saved under a new name asks for one, and is
  // written there; its own file stays as it was.
  CPE_DocumentImpl* pImpl = Frame()->GetActiveView()->GetDocument()->GetDocumentImpl();
  pImpl->SetStateValue2(4);
  const std::string target = dir_.path() + "/saved elsewhere.pdf";
  const size_t dialogs = modal_.FileDialogCalls().size();
  modal_.QueueSaveFile(W(target));
  ASSERT_TRUE(Frame()->OnCommand(CPE_View::ID_FILE_SAVE));
  EXPECT_EQ(modal_.FileDialogCalls().size(), dialogs + 1);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(target)));
  pImpl->SetStateValue2(0);

  // Email hands the file to the mail program as an attachment.
  std::vector<std::vector<std::string>> started;
  const WatchedProgramStarter savedStarter = GetWatchedProgramStarter();
  GetWatchedProgramStarter() = [&started](const std::vector<std::string>& argv, int,
                                          std::function<void(int)> done) {
    started.push_back(argv);
    done(0);
  };
  ASSERT_TRUE(Frame()->OnCommand(CPE_View::ID_FILE_EMAIL));
  GetWatchedProgramStarter() = savedStarter;
  ASSERT_EQ(started.size(), 1u);
  ASSERT_EQ(started[0].size(), 3u);
  EXPECT_EQ(started[0][0], "xdg-email");
  EXPECT_EQ(started[0][1], "--attach");
  // The document now lives at the path it was saved to.
  EXPECT_EQ(started[0][2], target);

  // Close Window closes the document's window after the current message.
  ASSERT_TRUE(Frame()->OnCommand(CPE_View::ID_CLOSE_WINDOW));
  EXPECT_TRUE(fvtest::WaitFor([this] { return Frame()->GetActiveView() == nullptr; }));
}

TEST_F(PreviewInput, RotationsAndHistoryStepsReachThePanels) {
  CPE_Preview* p = Open(3, true);
  RotationPanelHandler& handler = panels_;
  ASSERT_NE(p, nullptr);
  ASSERT_NE(handler.parent, nullptr);
  ASSERT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_ROTATE_RIGHT));
  ASSERT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_ROTATE_RIGHT));
  ASSERT_TRUE(Frame()->OnCommand(CPE_Preview::ID_VIEW_ROTATE_LEFT));
  EXPECT_EQ(handler.panel.rotations, (std::vector<int>{1, 2, 1}));
  // A history step that leaves the rotation as it is tells nobody.
  p->FinishRendering();
  const size_t told = handler.panel.rotations.size();
  Frame()->OnCommand(CPE_Preview::ID_VIEW_NEXT);
  EXPECT_EQ(handler.panel.rotations.size(), told);
}

TEST_F(PreviewInput, AFinishedRenderMarksThePageInEveryShownPanel) {
  CPE_Preview* p = Open(3, true);
  ASSERT_NE(p, nullptr);
  CPE_DockControlBar* pBar = Frame()->GetActiveChildFrame()->GetNavPanelMgrImpl()->FindPanel("RotationProbe");
  ASSERT_NE(pBar, nullptr);
  CPE_NavPanelMgr* pPanels = Frame()->GetActiveChildFrame()->GetNavPanelMgrImpl();
  Frame()->show();
  // Every finished render tells a shown panel, always of the current page
  // (-1); a hidden one hears nothing.
  for (const bool shown : {true, false}) {
    pPanels->ShowPanel("RotationProbe", shown ? 1 : 0);
    fvtest::RunEvents(20);
    ASSERT_EQ(pBar->isVisible(), shown);
    panels_.panel.located.clear();
    p->GoToPage(2);
    p->FinishRendering();
    fvtest::RunEvents(20);
    const std::vector<int>& located = panels_.panel.located;
    EXPECT_EQ(!located.empty(), shown) << "shown " << shown;
    EXPECT_EQ(std::count(located.begin(), located.end(), -1), static_cast<long>(located.size()));
  }
}

TEST_F(PreviewInput, ActivatingADocumentTabHandsThePanelsItsBarAndStopsItsAutoScroll) {
  CPE_Preview* pFirst = Open(3, true);
  ASSERT_NE(pFirst, nullptr);
  CPE_ChildFrame* pFirstFrame = Frame()->GetActiveChildFrame();
  const HWND firstBar = panels_.parent;
  ASSERT_TRUE(app_->OpenDocumentFile(W(WriteFile("second.pdf", Pages(2)))));
  ASSERT_NE(Frame()->GetActiveChildFrame(), pFirstFrame);
  ASSERT_NE(panels_.parent, firstBar);
  ASSERT_EQ(pFirst->StartAutoScroll(), 1);
  panels_.activated.clear();
  Frame()->ActivateFrame(pFirstFrame);
  fvtest::RunEvents(1);
  ASSERT_FALSE(panels_.activated.empty());
  EXPECT_EQ(panels_.activated.back(), firstBar);
  EXPECT_EQ(pFirst->IsAutoScrolling(), 0);
}

TEST_F(PreviewInput, TheHandToolHoverFollowsTheTextSelectionPreferenceAsTheFrameWasMade) {
  CPE_Preview* p = Open(3);
  ASSERT_NE(p, nullptr);
  UseTool(&tool_);
  const QPoint onPage(400, 300);
  auto hoverSeen = [&] {
    tool_.seen.clear();
    QTest::mouseMove(p, onPage);
    tool_.seen.clear();
    p->OnTimer(CPE_Preview::kHoverTimer);
    return tool_.seen;
  };
  // The frame keeps the value it was made with.
  CPE_Preferences::Get().m_bHandToolSelection = 0;
  EXPECT_EQ(hoverSeen(), std::vector<std::string>{"hover"});
  // A frame made with the preference off never passes the hover on.
  ASSERT_TRUE(Frame()->OnClose());
  app_.reset();
  fvtest::RunEvents(1);
  p = Open(3);
  ASSERT_NE(p, nullptr);
  CPE_Preferences::Get().m_bHandToolSelection = 1;
  app_->GetHost()->GetRegistryManager()->WriteInt(u"Settings\\Commn", u"HandToolSelection", 1);
  UseTool(&tool_);
  EXPECT_TRUE(hoverSeen().empty());
}

TEST_F(PreviewInput, PenPacketsGoToTheToolOnlyWithATabletAndPanGesturesFollowTheTool) {
  CPE_Preview* p = Open(3);
  ASSERT_NE(p, nullptr);
  PenTool& pen = pen_;
  app_->GetHost()->RegisterTool(&pen);
  UseTool(&pen);
  PresentTablet& tablet = tablet_;
  app_->GetHost()->SetTabletMgr(&tablet);
  // A pen at the middle of the window: the screen point comes from the
  // packet and the context's input extents.
  const QPoint global = p->mapToGlobal(QPoint(400, 300));
  DWORD packet[15] = {};
  DWORD context[43] = {};
  context[24] = 1000;
  context[25] = 1000;
  const QSize screen = p->screen()->size();
  packet[5] = static_cast<DWORD>(global.x() * 1000.0 / screen.width());
  packet[6] = static_cast<DWORD>((screen.height() - global.y()) * 1000.0 / screen.height());
  packet[7] = 512;
  EXPECT_EQ(p->OnTabletPacket(packet, context), 1);
  EXPECT_EQ(pen.pages, std::vector<int>{1});
  EXPECT_EQ(pen.pressures, std::vector<int>{512});
  // Without a tablet the pen is a mouse: Qt's tablet event is left alone.
  tablet.present = 0;
  QTabletEvent event(QEvent::TabletPress, QPointingDevice::primaryPointingDevice(), QPointF(400, 300),
                     QPointF(global), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
  QApplication::sendEvent(p, &event);
  EXPECT_FALSE(event.isAccepted());
  EXPECT_EQ(pen.pages.size(), 1u);
  // With a tablet the pen's first event opens the window's context, which
  // the tool is given. A packet the context announces is read back through
  // the manager; one no longer queued reaches nobody.
  tablet.present = 1;
  QTabletEvent move(QEvent::TabletMove, QPointingDevice::primaryPointingDevice(), QPointF(400, 300),
                    QPointF(global), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::NoButton, Qt::LeftButton);
  QApplication::sendEvent(p, &move);
  ASSERT_EQ(tablet.windows, std::vector<HWND>{p->GetSafeHwnd()});
  EXPECT_NE(tablet.options & kTabletOptionMessages, 0u);
  EXPECT_EQ(tablet.enabled, 1);
  void* pContext = &tablet.contexts[0];
  EXPECT_EQ(p->GetTabletContext(), pContext);
  EXPECT_EQ(pen.handed, std::vector<void*>{pContext});
  tablet.serial = 7;
  EXPECT_EQ(p->SendMessage(kTabletPacketMessage, 6, reinterpret_cast<LPARAM>(pContext)), 0);
  EXPECT_EQ(p->GetLastPacketResult(), 0);
  EXPECT_EQ(p->SendMessage(kTabletPacketMessage, 7, reinterpret_cast<LPARAM>(pContext)), 1);
  EXPECT_EQ(tablet.read, std::vector<void*>{pContext});
  EXPECT_EQ(pen.pressures, (std::vector<int>{512, 300}));
  ASSERT_NE(p->GetLastPacketResult(), 0);
  // The pen leaving the tablet: the last packet is forgotten, the tool told.
  EXPECT_EQ(p->SendMessage(kTabletProximityMessage, reinterpret_cast<WPARAM>(pContext), 0), 1);
  EXPECT_EQ(p->GetLastPacketResult(), 0);
  EXPECT_EQ(pen.proximities, 1);
  // The pointer leaving the window closes the context and tells the tool;
  // the next pen event opens a new one.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(p, &leave);
  EXPECT_EQ(tablet.closed, std::vector<void*>{pContext});
  EXPECT_EQ(pen.contextsClosed, 1);
  EXPECT_EQ(p->GetTabletContext(), nullptr);
  QApplication::sendEvent(p, &move);
  EXPECT_EQ(p->GetTabletContext(), &tablet.contexts[1]);
  EXPECT_EQ(pen.handed.size(), 2u);
  app_->GetHost()->SetTabletMgr(nullptr);

  // Pan gestures: only for the Hand (or Annot) tool, never while a tool
  // holds the pointer.
  EXPECT_EQ(p->IsPanGestureAllowed(400, 300), 0);
  UseTool(app_->GetHost()->GetToolByName("Hand"));
  EXPECT_EQ(p->IsPanGestureAllowed(400, 300), 1);
  UseTool(&tool_);
  tool_.capturing = 1;
  EXPECT_EQ(p->IsPanGestureAllowed(400, 300), 0);
  tool_.capturing = 0;
}

TEST_F(PreviewInput, ThePageSizeReadoutShowsInTheLowerLeftQuarterAndLeavingHidesIt) {
  CPE_Preview* p = Open(3);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->GetReadout(), nullptr);
  // Inside the lower quarter but above the view's page-number and zoom pane,
  // which sits over the bottom of the resized page area.
  const QPoint corner(50, p->height() - p->height() / 4 + 10);
  QTest::mouseMove(p, corner);
  EXPECT_TRUE(p->GetReadout()->isVisible());
  const std::string text = p->GetReadout()->GetText().UTF8Encode().c_str();
  // US Letter in the default unit.
  EXPECT_NE(text.find(" * "), std::string::npos) << text;
  EXPECT_TRUE(text.rfind("8.50 * 11.00", 0) == 0 || text.rfind("612.00 * 792.00", 0) == 0 ||
              text.rfind("215.90 * 279.40", 0) == 0)
      << text;
  QTest::mouseMove(p, QPoint(p->width() / 2, p->height() / 2));
  EXPECT_FALSE(p->GetReadout()->isVisible());
  QTest::mouseMove(p, corner);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(p, &leave);
  EXPECT_FALSE(p->GetReadout()->isVisible());
  // A page change writes the new page's size on the strip, which stays hidden.
  p->GetReadout()->SetText(u"");
  p->GoToPage(2);
  EXPECT_TRUE(fvtest::WaitFor([&] {
    p->FinishRendering();
    return p->GetReadout()->GetText().UTF8Encode().Find(" X ") >= 0;
  })) << p->GetReadout()->GetText().UTF8Encode().c_str();
  EXPECT_FALSE(p->GetReadout()->isVisible());
}

// ---------------------------------------------------------------------------
// The auto-scroll controller over a view of its own

namespace {

class FakeScrollView : public IPE_AutoScrollView {
 public:
  int GetAutoScrollPos(int bHorizontal) override { return bHorizontal ? x : y; }
  int GetAutoScrollExtent(int bHorizontal) override { return bHorizontal ? 1000 : 5000; }
  int GetAutoScrollClientSize(int bHorizontal) override { return bHorizontal ? 500 : 600; }
  void AutoScrollBy(int dx, int dy) override {
    x = std::max(0, std::min(500, x + dx));
    y = std::max(0, std::min(4400, y + dy));
  }
  int GetAutoScrollPageCount() override { return 10; }
  int IsAutoScrollLayoutLocked() override { return 0; }
  int GetAutoScrollLayout() override { return layout; }
  void SetAutoScrollLayout(int nLayout) override { layout = nLayout; }
  void StartAutoScrollTimer(UINT nElapse) override { timer = static_cast<int>(nElapse); }
  void StopAutoScrollTimer() override { timer = 0; }
  void OnAutoScrollStarted() override { ++started; }
  void OnAutoScrollStopped() override { ++stopped; }
  int x = 0, y = 0, layout = 0, timer = 0, started = 0, stopped = 0;
};

}  // namespace

namespace {

// A selection kind that may hold the wheel and the keys.
class WheelSelection : public IPDE_SelectionHandler {
 public:
  CFX_ByteString& GetType(CFX_ByteString& type) override {
    type = "WheelProbe";
    return type;
  }
  int OnMouseWheel(IPDE_PageView* pPageView, void* pSelection, UINT, const PDE_Point&) override {
    ++wheels;
    lastView = pPageView;
    lastSelection = pSelection;
    return takes;
  }
  int OnKeyDown(IPDE_PEDocument*, void*, UINT nKey, UINT) override {
    keys.push_back(nKey);
    return takes;
  }
  int takes = 0;
  int wheels = 0;
  IPDE_PageView* lastView = nullptr;
  void* lastSelection = nullptr;
  std::vector<UINT> keys;
};

// The handler of an object being edited, which may hold the wheel.
class WheelCapture : public IReader_CaptureHandler {
 public:
  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = "WheelCapture";
    return name;
  }
  int OnLButtonDown(IPDE_PageView*, void*, UINT, const PDE_Point&) override {
    ++presses;
    return takes;
  }
  int OnMouseWheel(IPDE_PageView* pPageView, void* pObject, UINT, short zDelta, const PDE_Point&) override {
    ++wheels;
    lastView = pPageView;
    lastObject = pObject;
    lastDelta = zDelta;
    return takes;
  }
  int takes = 0;
  int wheels = 0;
  int presses = 0;
  IPDE_PageView* lastView = nullptr;
  void* lastObject = nullptr;
  short lastDelta = 0;
};

// A tool whose mouse-point handlers say what they are told.
class HoverHandlers : public IReader_MousePtHandler {
 public:
  CDataType* HitTest(IPDE_PageView*, int, int) override {
    ++hitTests;
    return nullptr;
  }
  void OnMouseEnter(IPDE_PageView*, void*) override { seen.push_back("enter"); }
  void OnMouseExit(IPDE_PageView* pPageView, void*) override {
    seen.push_back("exit");
    exitView = pPageView;
  }
  int hitTests = 0;
  std::vector<std::string> seen;
  IPDE_PageView* exitView = nullptr;
};

class HoverTool : public RecordingTool {
 public:
  HoverTool() : RecordingTool("HoverProbe") {}
  void OnMouseLeave(IPDE_PageView* pPageView) override { left.push_back(pPageView); }
  IReader_MousePtHandler* GetMousePtHandlerMgr() override { return &handlers; }
  HoverHandlers handlers;
  std::vector<IPDE_PageView*> left;
};

}  // namespace

TEST_F(PreviewInput, TheWheelReachesTheEditedObjectAndKeysTheSelectionFirstEitherMayHoldThem) {
  CPE_Preview* p = Open(3);
  ASSERT_NE(p, nullptr);
  p->ChangeLayoutMode(1);
  p->ApplyZoom(1, 1.0);
  p->FinishRendering();
  UseTool(&tool_);
  WheelSelection selection;
  WheelCapture capture;
  CPE_AppImpl* pHost = app_->GetHost();
  pHost->RegisterSelectionHandler(&selection);
  pHost->RegisterCaptureHandler(&capture);
  auto* pDoc = dynamic_cast<CPE_DocumentImpl*>(Frame()->GetActiveView()->GetDocViewImpl()->GetDocument());
  ASSERT_NE(pDoc, nullptr);
  int object = 0;
  int edited = 0;
  ASSERT_EQ(pDoc->SetSelection("WheelProbe", &object), 1);
  IPDE_PDViewer* pViewer = p->GetViewer();
  const QPoint at(400, 300);
  auto wheel = [&] {
    QWheelEvent event(at, p->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(p, &event);
    p->FinishRendering();
  };
  // Nothing edited: the selection does not hear the wheel, the page scrolls.
  selection.takes = 1;
  int y = pViewer->GetScrollY();
  wheel();
  EXPECT_EQ(selection.wheels, 0);
  EXPECT_EQ(capture.wheels, 0);
  EXPECT_GT(pViewer->GetScrollY(), y);
  // An object being edited (dragged) holds the wheel: the page stays.
  ASSERT_EQ(pDoc->SetEditingObject("WheelCapture", &edited), 1);
  capture.takes = 1;
  y = pViewer->GetScrollY();
  wheel();
  EXPECT_EQ(capture.wheels, 1);
  EXPECT_EQ(capture.lastObject, &edited);
  EXPECT_EQ(capture.lastDelta, -120);
  EXPECT_EQ(capture.lastView, p->GetPageView(p->PageIndexAtPoint(at.x(), at.y())));
  EXPECT_EQ(pViewer->GetScrollY(), y);
  // The held selection takes the key before the tool.
  tool_.seen.clear();
  QTest::keyClick(p, Qt::Key_Right);
  EXPECT_EQ(selection.keys, std::vector<UINT>{platform::VK_RIGHT});
  EXPECT_TRUE(tool_.seen.empty());
  // Not held: the wheel scrolls the page as ever.
  capture.takes = 0;
  wheel();
  EXPECT_EQ(capture.wheels, 2);
  EXPECT_GT(pViewer->GetScrollY(), y);
  EXPECT_EQ(selection.wheels, 0);
  pDoc->EndEditing();
  pDoc->ClearSelection(1);
  pHost->UnregisterCaptureHandler(&capture);
  pHost->UnregisterSelectionHandler(&selection);
}

namespace {
// Hooks that say whether they were given a page view.
class BesideHook : public IReader_DocViewEventHandler {
 public:
  int OnLButtonDown(IPDE_PageView* pView, UINT, const PDE_Point&) override { return Add("ldown", pView); }
  int OnLButtonUp(IPDE_PageView* pView, UINT, const PDE_Point&) override { return Add("lup", pView); }
  int OnMouseMove(IPDE_PageView* pView, UINT, const PDE_Point&) override { return Add("move", pView); }
  int OnRButtonDown(IPDE_PageView* pView, UINT, const PDE_Point&) override { return Add("rdown", pView); }
  int OnMouseWheel(IPDE_PageView* pView, UINT, short, const PDE_Point&) override { return Add("wheel", pView); }
  int Add(const char* what, IPDE_PageView* pView) {
    seen.push_back(std::string(what) + (pView ? " page" : " beside"));
    return takes;
  }
  int takes = 0;
  std::vector<std::string> seen;
};
}  // namespace

TEST_F(PreviewInput, TheHooksHearThePointerBesideThePagesWhereTheToolDoesNot) {
  CPE_Preview* p = Open(3);
  ASSERT_NE(p, nullptr);
  p->ChangeLayoutMode(3);
  p->ApplyZoom(1, 0.25);
  p->FinishRendering();
  // Beside the third page, where a fourth would stand in the two-page layout.
  QPoint beside(-1, -1);
  for (int y = 0; y < 590 && beside.x() < 0; y += 10) {
    for (int x = 0; x < 800 && beside.x() < 0; x += 10) {
      if (p->PageIndexAtPoint(x, y) < 0 && p->PageIndexAtPoint(x, y + 5) < 0)
        beside = QPoint(x, y);
    }
  }
  ASSERT_LT(p->PageIndexAtPoint(beside.x(), beside.y()), 0);
  ASSERT_LT(p->PageIndexAtPoint(beside.x(), beside.y() + 5), 0);
  BesideHook hook;
  app_->GetHost()->RegisterDocViewEventHandler(&hook);
  UseTool(&tool_);
  tool_.seen.clear();
  QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, beside);
  QTest::mouseMove(p, beside + QPoint(0, 5));
  QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, beside + QPoint(0, 5));
  QTest::mousePress(p, Qt::RightButton, Qt::NoModifier, beside);
  QTest::mouseRelease(p, Qt::RightButton, Qt::NoModifier, beside);
  // A release after a press beside the pages has no pressed page: only a
  // capturing tool would hear it.
  EXPECT_EQ(hook.seen, (std::vector<std::string>{"ldown beside", "move beside", "rdown beside"}));
  EXPECT_TRUE(tool_.seen.empty());
  // A hook that takes the wheel beside the pages keeps the view still.
  IPDE_PDViewer* pViewer = p->GetViewer();
  const int y = pViewer->GetScrollY();
  hook.takes = 1;
  QWheelEvent event(beside, p->mapToGlobal(beside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(p, &event);
  p->FinishRendering();
  EXPECT_EQ(hook.seen.back(), "wheel beside");
  EXPECT_EQ(pViewer->GetScrollY(), y);
  hook.takes = 0;
  app_->GetHost()->UnregisterDocViewEventHandler(&hook);
}

TEST_F(PreviewInput, APanGestureGivesWayToWhatTakesAPressAtTheFinger) {
  CPE_Preview* p = Open(3);
  ASSERT_NE(p, nullptr);
  CPE_AppImpl* pHost = app_->GetHost();
  UseTool(pHost->GetToolByName("Hand"));
  const QPoint at(400, 300);
  ASSERT_EQ(p->IsPanGestureAllowed(at.x(), at.y()), 1);
  hook_.seen.clear();
  hook_.handles = 1;
  EXPECT_EQ(p->IsPanGestureAllowed(at.x(), at.y()), 0);
  EXPECT_EQ(hook_.seen, std::vector<std::string>{"ldown"});
  hook_.handles = 0;
  // The object being edited is offered the press; only one that takes it
  // stops the pan.
  WheelCapture capture;
  pHost->RegisterCaptureHandler(&capture);
  auto* pDoc = dynamic_cast<CPE_DocumentImpl*>(Frame()->GetActiveView()->GetDocViewImpl()->GetDocument());
  ASSERT_NE(pDoc, nullptr);
  int edited = 0;
  ASSERT_EQ(pDoc->SetEditingObject("WheelCapture", &edited), 1);
  EXPECT_EQ(p->IsPanGestureAllowed(at.x(), at.y()), 1);
  capture.takes = 1;
  EXPECT_EQ(p->IsPanGestureAllowed(at.x(), at.y()), 0);
  EXPECT_EQ(capture.presses, 2);
  pDoc->EndEditing();
  pHost->UnregisterCaptureHandler(&capture);
}

TEST_F(PreviewInput, TheHiddenFloatingPaneComesBackOnlyWhenThePointerMovesIntoItsBand) {
  CPE_Preview* p = Open(3);
  ASSERT_NE(p, nullptr);
  p->CreateFloatingToolPane();
  CPE_PreViewToolPane* pPane = p->GetFloatingToolPane();
  ASSERT_NE(pPane, nullptr);
  p->ShowToolPane(0);
  ASSERT_TRUE(pPane->isHidden());
  // Repaints and moves above the band leave it hidden.
  p->repaint();
  QCoreApplication::processEvents();
  QTest::mouseMove(p, QPoint(400, 300));
  EXPECT_TRUE(pPane->isHidden());
  // The band's height counts, wherever the pointer is across the window.
  const QRect band = p->FloatingToolPaneBand();
  ASSERT_GT(band.left(), 20);
  QTest::mouseMove(p, QPoint(10, band.top() + 5));
  EXPECT_FALSE(pPane->isHidden());
}

TEST_F(PreviewInput, FullScreenShowsThePageMenuAndAToolMayKeepThePointerAfterARelease) {
  CPE_Preview* p = Open(3);
  ASSERT_NE(p, nullptr);
  UseTool(&tool_);
  // A tool that goes on drawing between clicks keeps the pointer.
  const QPoint onPage(400, 300);
  tool_.needCapture = 1;
  QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, onPage);
  EXPECT_EQ(QWidget::mouseGrabber(), p);
  tool_.needCapture = 0;
  QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, onPage);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // In full screen an untaken right click opens the frame's page menu.
  CPE_Preview::SetContextMenuHookForTesting({});
  Frame()->GetActiveView()->EnterFullScreen();
  ASSERT_EQ(Frame()->IsFullScreen(), 1);
  CPE_Preview* pShown = Frame()->GetActiveView()->GetPreview();
  pShown->FinishRendering();
  const QPoint middle = pShown->rect().center();
  ASSERT_GE(pShown->PageIndexAtPoint(middle.x(), middle.y()), 0);
  const int before = modal_.MenuCalls();
  QTest::mousePress(pShown, Qt::RightButton, Qt::NoModifier, middle);
  QTest::mouseRelease(pShown, Qt::RightButton, Qt::NoModifier, middle);
  EXPECT_EQ(modal_.MenuCalls(), before + 1);
  EXPECT_EQ(modal_.LastMenu().items.front().id, 57637u);
  Frame()->GetActiveView()->LeaveFullScreen();
  // A tool keeps the pointer after a click beside the pages too, where no
  // page was pressed on.
  CPE_Preview* pBack = Frame()->GetActiveView()->GetPreview();
  pBack->ChangeLayoutMode(3);
  pBack->ApplyZoom(1, 0.25);
  pBack->FinishRendering();
  QPoint beside(-1, -1);
  for (int y = 0; y < pBack->height() && beside.x() < 0; y += 10) {
    for (int x = 0; x < pBack->width() && beside.x() < 0; x += 10) {
      if (pBack->PageIndexAtPoint(x, y) < 0)
        beside = QPoint(x, y);
    }
  }
  ASSERT_GE(beside.x(), 0);
  tool_.needCapture = 1;
  QTest::mouseClick(pBack, Qt::LeftButton, Qt::NoModifier, beside);
  EXPECT_EQ(QWidget::mouseGrabber(), pBack);
  tool_.needCapture = 0;
  QTest::mouseClick(pBack, Qt::LeftButton, Qt::NoModifier, beside);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(PreviewInput, HitTestsWaitWhileTheViewScrollsItselfAndAPageViewThatGoesTakesItsHoverAlong) {
  CPE_Preview* p = Open(3);
  ASSERT_NE(p, nullptr);
  // The host keeps its tools to its end.
  static HoverTool tool;
  tool.handlers = HoverHandlers();
  tool.left.clear();
  CPE_AppImpl* pHost = app_->GetHost();
  pHost->RegisterTool(&tool);
  UseTool(&tool);
  auto* pDoc = dynamic_cast<CPE_DocumentImpl*>(Frame()->GetActiveView()->GetDocViewImpl()->GetDocument());
  ASSERT_NE(pDoc, nullptr);
  auto* pPageView = dynamic_cast<CPE_PageViewImpl*>(p->GetPageView(1));
  ASSERT_NE(pPageView, nullptr);

  pPageView->HitTestMousePoint(10, 10);
  EXPECT_EQ(tool.handlers.hitTests, 1);
  ASSERT_EQ(p->StartAutoScroll(), 1);
  UseTool(&tool);
  ASSERT_EQ(p->IsAutoScrolling(), 1);
  EXPECT_EQ(pPageView->HitTestMousePoint(10, 10), nullptr);
  EXPECT_EQ(tool.handlers.hitTests, 1);
  p->StopAutoScroll();
  UseTool(&tool);
  ASSERT_EQ(CurrentToolName(), "HoverProbe");

  // The mouse is over an object of page 1 when that page's display object
  // goes (as after an in-place change of the page): the tool hears that the
  // mouse left the view, the handlers that it left the object, and nothing
  // keeps naming the view.
  CDataType object;
  pDoc->SetHoverPageView(pPageView);
  pDoc->SetHoverObject(pPageView, &object);
  ASSERT_EQ(pDoc->GetHoverObject(), &object);
  Frame()->GetActiveView()->UpdateViewPages(1);
  EXPECT_EQ(tool.left, std::vector<IPDE_PageView*>{pPageView});
  EXPECT_EQ(tool.handlers.seen, (std::vector<std::string>{"enter", "exit"}));
  EXPECT_EQ(tool.handlers.exitView, pPageView);
  EXPECT_EQ(pDoc->GetHoverObject(), nullptr);
  EXPECT_EQ(pDoc->ReleaseHoverPageView(), nullptr);
  EXPECT_EQ(tool.left.size(), 1u);

}

TEST(AutoScroll, DirectionsSpeedsAndTheEnd) {
  FakeScrollView view;
  CPE_AutoScroll scroll;
  scroll.SetView(&view);
  // From the top left: down and to the right, every 50 ms; single pages turn
  // continuous on the first tick.
  ASSERT_TRUE(scroll.Start(false));
  EXPECT_FALSE(scroll.Start(false));
  EXPECT_EQ(view.timer, 50);
  EXPECT_EQ(view.started, 1);
  scroll.OnTimer(false, true);
  EXPECT_EQ(view.layout, 1);
  EXPECT_EQ(view.y, 2);
  EXPECT_EQ(view.x, 0);
  // Speed changes pass through zero into the other direction at speed 1.
  struct Step {
    UINT key;
    int step;
    int direction;
  } steps[] = {{38, 1, CPE_AutoScroll::kDown}, {38, -1, CPE_AutoScroll::kUp}, {38, -2, CPE_AutoScroll::kUp},
               {40, -1, CPE_AutoScroll::kUp},  {40, 1, CPE_AutoScroll::kDown}, {40, 2, CPE_AutoScroll::kDown}};
  for (const Step& s : steps) {
    EXPECT_TRUE(scroll.OnKey(s.key));
    EXPECT_EQ(scroll.GetVerticalStep(), s.step);
    EXPECT_EQ(scroll.GetVerticalDirection(), s.direction);
  }
  EXPECT_FALSE(scroll.OnKey('A'));
  // Paused and started again with its directions kept; Esc stops.
  EXPECT_TRUE(scroll.Pause());
  EXPECT_EQ(scroll.GetState(), CPE_AutoScroll::kPaused);
  EXPECT_FALSE(scroll.OnKey(27));
  EXPECT_TRUE(scroll.Start(true));
  EXPECT_EQ(scroll.GetVerticalStep(), 2);
  EXPECT_TRUE(scroll.OnKey(27));
  EXPECT_EQ(scroll.GetState(), CPE_AutoScroll::kStopped);
  EXPECT_EQ(view.timer, 0);

  // At the far end the first ticks go up and to the left; a tick that moves
  // nothing stops.
  view.x = 500;
  view.y = 4400;
  ASSERT_TRUE(scroll.Start(false));
  EXPECT_EQ(scroll.GetVerticalDirection(), CPE_AutoScroll::kUp);
  EXPECT_EQ(scroll.GetHorizontalDirection(), CPE_AutoScroll::kLeft);
  scroll.OnTimer(true, true);
  EXPECT_EQ(view.y, 4398);
  EXPECT_EQ(view.x, 498);
  EXPECT_TRUE(scroll.OnKey(40));
  EXPECT_TRUE(scroll.OnKey(40));
  EXPECT_EQ(scroll.GetVerticalStep(), 1);
  view.y = 4400;
  scroll.OnTimer(false, true);
  EXPECT_EQ(scroll.GetState(), CPE_AutoScroll::kStopped);

  CPE_TransparentWnd marker;
  EXPECT_FALSE(marker.HitTest(0, 0));
  marker.Init(FX_RECT(10, 10, 40, 40), 0, 0);
  EXPECT_TRUE(marker.HitTest(39, 39));
  EXPECT_FALSE(marker.HitTest(40, 40));
}

TEST(AutoScroll, TheMarkerIsTheProgramsBitmapWithItsWhiteLeftTransparent) {
  QImage target(60, 60, QImage::Format_ARGB32);
  target.fill(qRgb(200, 0, 0));
  CPE_TransparentWnd marker;
  {
    QPainter painter(&target);
    marker.Paint(painter);  // an empty rectangle paints nothing
  }
  EXPECT_EQ(target.pixel(25, 25), qRgb(200, 0, 0));
  marker.Init(FX_RECT(10, 10, 40, 40), 0, 0);
  {
    QPainter painter(&target);
    marker.Paint(painter);
  }
  // The corners of bitmap 598 are white: the view shows through; its centre
  // is the marker's own.
  EXPECT_EQ(target.pixel(10, 10), qRgb(200, 0, 0));
  EXPECT_EQ(target.pixel(39, 39), qRgb(200, 0, 0));
  EXPECT_NE(target.pixel(25, 25), qRgb(200, 0, 0));
  EXPECT_EQ(target.pixel(45, 45), qRgb(200, 0, 0));

  QImage plain(2, 1, QImage::Format_RGB32);
  plain.setPixel(0, 0, qRgb(255, 255, 255));
  plain.setPixel(1, 0, qRgb(254, 255, 255));
  const QImage keyed = CPE_TransparentWnd::WhiteAsTransparent(plain);
  EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
  EXPECT_EQ(keyed.pixel(1, 0), qRgb(254, 255, 255));
}
