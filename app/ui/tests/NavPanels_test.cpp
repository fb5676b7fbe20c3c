#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>
#include <QTest>
#include <QToolTip>
#include <cstring>
#include <string>
#include <vector>

#include "api/CCmdUI.h"
#include "api/IPDE_PanelHandler.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_HistoryEx.h"
#include <QMouseEvent>
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "app/ui/panes/CPDE_BmkTreeCtrl.h"
#include "app/ui/panes/CPDE_ThumbView.h"
#include "app/ui/panes/CPE_MiniFrame.h"
#include "app/ui/panes/CPE_NavPanelMgr.h"
#include "app/ui/panes/CPE_PanelTabWnd.h"
#include "app/ui/tests/ui_test_support.h"
#include "platform/ui/ResourceModule.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/window_handles.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/pdf_bytes.h"

namespace fvtest {

// Writes a language file the way the program reads it (app/core's test
// support).
void WriteEncipheredFile(const std::string& path, const std::string& xml, const std::string& keyPhrase);

namespace {

// A document frame's client: the left dock area and the rest, 800 wide.
class NavPanelsTest : public UITestBase {
 protected:
  void SetUp() override {
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    UITestBase::SetUp();
    // Each case starts as a first run: no panel state, no chosen width.
    Store()->DeleteSection(u"Windows\\Panels");
    CPE_NavPanelMgr::SetPanelWidth(0);
    client_ = std::make_unique<QWidget>();
    client_->resize(800, 600);
    dock_ = new QWidget(client_.get());
    new QVBoxLayout(dock_);
    mgr_.SetDockArea(dock_);
  }
  void TearDown() override {
    client_.reset();
    UITestBase::TearDown();
  }
  void AddPanels(CPE_NavPanelMgr* mgr, QWidget* dock) {
    PanelBarInfo pages;
    pages.m_Name = "Pages";
    pages.m_Title = pages.m_TabTitle = u"Pages";
    mgr->AddPanel(pages, new QWidget(dock));
    PanelBarInfo bookmark;
    bookmark.m_Name = "Bookmark";
    bookmark.m_Title = bookmark.m_TabTitle = u"Bookmark";
    mgr->AddPanel(bookmark, new QWidget(dock));
  }
  IReader_RegistryManager* Store() { return host_->GetRegistryManager(); }
  // The user's next document frame: its panels placed from the stored state.
  struct NextFrame {
    QWidget client;
    CPE_NavPanelMgr mgr;
  };
  std::unique_ptr<NextFrame> OpenNextFrame() {
    auto next = std::make_unique<NextFrame>();
    next->client.resize(800, 600);
    auto* dock = new QWidget(&next->client);
    new QVBoxLayout(dock);
    next->mgr.SetDockArea(dock);
    AddPanels(&next->mgr, dock);
    next->mgr.Attach(0);
    return next;
  }

  std::unique_ptr<QWidget> client_;
  QWidget* dock_ = nullptr;
  CPE_NavPanelMgr mgr_;
};

TEST_F(NavPanelsTest, AFirstOpenShowsOneCollapsedBarWithPagesThenBookmark) {
  const int firstId = CPE_TabControlBar::PeekNextControlId();
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  CPE_TabControlBar* bar = mgr_.GetTabbedBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetControlId(), firstId);
  EXPECT_TRUE(bar->IsCollapsed());
  EXPECT_EQ(bar->width(), CPE_TabControlBar::kCollapsedWidth);
  ASSERT_EQ(bar->GetTabWnd()->count(), 2);
  EXPECT_EQ(bar->GetTabWnd()->tabText(0), "Pages");
  EXPECT_EQ(bar->GetTabWnd()->tabText(1), "Bookmark");
  EXPECT_EQ(bar->GetCaptionButton(33)->toolTip(), "Show");
  EXPECT_EQ(bar->GetCaptionButton(33)->accessibleName(), "Show");
  EXPECT_EQ(bar->accessibleName(), "TabbedControlBar");

  // A second tabbed bar takes the next id.
  QWidget other;
  auto* otherDock = new QWidget(&other);
  new QVBoxLayout(otherDock);
  CPE_NavPanelMgr second;
  second.SetDockArea(otherDock);
  AddPanels(&second, otherDock);
  second.Attach(0);
  EXPECT_EQ(second.GetTabbedBar()->GetControlId(), firstId + 1);
}

// A panel window that may take drops and hears its bar shown and hidden.
class DropPanelWnd : public IPDE_PanelWnd {
 public:
  void Reserved5(int bShow) override { shows.push_back(bShow); }
  int Reserved6(void* hDrop) override {
    offered = hDrop;
    return takes;
  }
  HWND GetHwnd() override { return nullptr; }
  std::vector<int> shows;
  void* offered = nullptr;
  int takes = 0;
};

TEST_F(NavPanelsTest, FilesDroppedOnABarGoToItsPanelFirstThenToTheMainFrame) {
  // The main frame's drop road, as the shell hands it to the host.
  QWidget main;
  host_->SetMainHWnd(platform::GetWidgetHandle(&main));
  std::vector<CFX_WideString> dropped;
  CPE_AppImpl::ShellHooks hooks;
  hooks.dropFiles = [&](const std::vector<CFX_WideString>& paths) {
    dropped.insert(dropped.end(), paths.begin(), paths.end());
  };
  host_->SetShellHooks(hooks);
  DropPanelWnd panel;
  PanelBarInfo info;
  info.m_Name = "Pages";
  info.m_pPanelWnd = &panel;
  client_->show();
  CPE_DockControlBar bar(client_.get());
  bar.SetPanelInfo(info);
  bar.show();
  bar.hide();
  EXPECT_EQ(panel.shows, (std::vector<int>{1, 0}));
  bar.show();

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/a.pdf"), QUrl::fromLocalFile("/tmp/b.lnk")});
  auto drop = [&] {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &event);
    return enter.isAccepted() && event.isAccepted();
  };
  // The panel takes it: the frame hears nothing.
  panel.takes = 1;
  EXPECT_TRUE(drop());
  EXPECT_EQ(panel.offered, &files);
  EXPECT_TRUE(dropped.empty());
  // Refused by the panel, the frame opens the files in their order; not
  // while the document is edited in place, nor without a main window.
  panel.takes = 0;
  EXPECT_TRUE(drop());
  EXPECT_EQ(dropped, (std::vector<CFX_WideString>{u"/tmp/a.pdf", u"/tmp/b.lnk"}));
  host_->m_bInPlaceActive = 1;
  EXPECT_FALSE(drop());
  host_->m_bInPlaceActive = 0;
  host_->SetMainHWnd(nullptr);
  EXPECT_FALSE(drop());
  EXPECT_EQ(dropped.size(), 2u);
  host_->SetShellHooks({});
}

TEST_F(NavPanelsTest, TheBarStateIsWrittenUnderThePanelsName) {
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  mgr_.GetTabbedBar()->SetActiveTab(1);
  mgr_.GetTabbedBar()->Expand(nullptr, 0);
  mgr_.SaveState(1);
  const FX_WCHAR* key = u"Windows\\Panels\\Bookmark";
  EXPECT_EQ(Store()->GetInt(key, u"IsTabbed", -1), 1);
  EXPECT_EQ(Store()->GetInt(key, u"Index", -1), 2);
  EXPECT_EQ(Store()->GetInt(key, u"Count", -1), 2);
  EXPECT_EQ(Store()->GetInt(key, u"ParentWnd", -1), mgr_.GetTabbedBar()->GetControlId());
  EXPECT_EQ(Store()->GetInt(key, u"Active", -1), 1);
  EXPECT_EQ(Store()->GetInt(u"Windows\\Panels\\Pages", u"Active", -1), 0);
  EXPECT_EQ(Store()->GetInt(key, u"RecentRowIndex", -1), 0);
  BYTE* data = nullptr;
  int size = 0;
  ASSERT_TRUE(Store()->GetBinary(key, u"RectRecentDocked", &data, &size));
  EXPECT_EQ(size, 16);
  delete[] data;

  // A bar outside any tabbed bar is written as not tabbed.
  mgr_.GetTabbedBar()->RemoveTab(mgr_.FindPanel("Bookmark"));
  ASSERT_EQ(mgr_.FindPanel("Bookmark")->SavePanelState(Store()), 1);
  for (auto [name, value] : std::vector<std::pair<const FX_WCHAR*, int>>{
           {u"Index", 0}, {u"ParentWnd", 0}, {u"Count", 0}, {u"Active", 1}, {u"IsTabbed", 0}})
    EXPECT_EQ(Store()->GetInt(key, name, -1), value);
  // The content window's control id is the bar's "ID"; docked, the bar
  // records the edge it is docked at.
  QWidget content;
  content.setProperty("fvCtrlId", 6123u);
  mgr_.FindPanel("Bookmark")->SetContentWindow(&content);
  ASSERT_EQ(mgr_.FindPanel("Bookmark")->SavePanelState(Store()), 1);
  EXPECT_EQ(Store()->GetInt(key, u"ID", -1), 6123);
  EXPECT_EQ(Store()->GetInt(key, u"RecentFrameAlignment", -1), 0x1000);
  mgr_.FindPanel("Bookmark")->SetContentWindow(nullptr);
}

TEST_F(NavPanelsTest, AnExpandedBarComesBackExpandedAtItsTabInTheNextFrame) {
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  mgr_.GetTabbedBar()->SetActiveTab(1);
  mgr_.GetTabbedBar()->Expand(nullptr, 0);
  mgr_.SaveState(1);
  QWidget other;
  auto* otherDock = new QWidget(&other);
  new QVBoxLayout(otherDock);
  CPE_NavPanelMgr second;
  second.SetDockArea(otherDock);
  AddPanels(&second, otherDock);
  second.Attach(0);
  EXPECT_FALSE(second.GetTabbedBar()->IsCollapsed());
  EXPECT_EQ(second.GetTabbedBar()->GetActiveTab(), 1);
}

// A document window holds the bars' own writes while it is built: nothing
// reaches the store until it lets them go, then the settled state does, and
// the next frame opens with it. A save asked for by name writes at once.
TEST_F(NavPanelsTest, HeldWritesWaitUntilLetGoThenTheSettledStateIsWritten) {
  const FX_WCHAR* bookmark = u"Windows\\Panels\\Bookmark";
  const FX_WCHAR* pages = u"Windows\\Panels\\Pages";
  mgr_.HoldSaves(1);
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  client_->show();
  CPE_TabControlBar* bar = mgr_.GetTabbedBar();
  bar->SetFrameWidthSource(client_.get());
  bar->SetActiveTab(1);
  bar->Expand(nullptr, 0);
  bar->OnDividerDragged(300);
  QCoreApplication::processEvents();
  EXPECT_EQ(Store()->CountValues(bookmark), 0);
  EXPECT_EQ(Store()->CountValues(pages), 0);
  mgr_.HoldSaves(0);
  EXPECT_EQ(Store()->GetInt(bookmark, u"Active", -1), 1);
  EXPECT_EQ(Store()->GetInt(pages, u"Active", -1), 0);
  EXPECT_EQ(Store()->GetInt(bookmark, u"MRUWidth", -1), 300);
  auto next = OpenNextFrame();
  EXPECT_FALSE(next->mgr.GetTabbedBar()->IsCollapsed());
  EXPECT_EQ(next->mgr.GetTabbedBar()->GetActiveTab(), 1);

  mgr_.HoldSaves(1);
  bar->Collapse(nullptr, 0);
  EXPECT_EQ(Store()->GetInt(bookmark, u"Active", -1), 1);
  mgr_.SaveState(0);
  EXPECT_EQ(Store()->GetInt(bookmark, u"Active", -1), 0);
}

TEST_F(NavPanelsTest, PanelNamesOfTheShowHideCommandsFindTheRegisteredPanels) {
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  const struct {
    const char* asked;
    const char* found;
  } cases[] = {{"Bookmark", "Bookmark"},          {"Pages", "Pages"},
               {"ShowHideBookmarks", "Bookmark"}, {"ShowHideThumbnails", "Pages"},
               {"bookmark", nullptr},             {"ShowHideOptCont", nullptr},
               {"ShowHideFileAttachment", nullptr}};
  for (const auto& c : cases) {
    CPE_DockControlBar* bar = mgr_.FindPanel(c.asked);
    if (!c.found)
      EXPECT_EQ(bar, nullptr) << c.asked;
    else
      EXPECT_TRUE(bar && bar->GetPanelInfo().m_Name == c.found) << c.asked;
  }
}

// The docked bar's caption shows the active panel's name past the tab
// column; without a name it shows none.
TEST_F(NavPanelsTest, TheCaptionShowsTheActivePanelsName) {
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  CPE_TabControlBar* bar = mgr_.GetTabbedBar();
  bar->SetFrameWidthSource(client_.get());
  bar->OnDividerDragged(300);
  bar->GetTabWnd()->setCurrentIndex(1);
  EXPECT_EQ(bar->windowTitle(), "Bookmark");
  QWidget* caption = bar->findChild<QWidget*>("TabbedBarCaption");
  ASSERT_NE(caption, nullptr);
  auto darkPixels = [&] {
    const QImage image = caption->grab().toImage();
    const int from = bar->GetTabWnd()->GetTabAreaSize() + 4;
    const int to = std::min(image.width(), bar->GetCaptionButton(24)->geometry().left());
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = from; x < to; ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  };
  EXPECT_GT(darkPixels(), 20);
  bar->setWindowTitle(QString());
  EXPECT_EQ(darkPixels(), 0);
}

TEST_F(NavPanelsTest, DividerWidthsSnapRememberAndMaximise) {
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  CPE_TabControlBar* bar = mgr_.GetTabbedBar();
  bar->SetFrameWidthSource(client_.get());
  bar->OnDividerDragged(300);
  EXPECT_FALSE(bar->IsCollapsed());
  EXPECT_EQ(bar->width(), 300);
  EXPECT_EQ(CPE_NavPanelMgr::GetPanelWidth(), 300);
  EXPECT_EQ(bar->GetCaptionButton(33)->toolTip(), "Hide");
  bar->OnDividerDragged(40);
  EXPECT_TRUE(bar->IsCollapsed());
  EXPECT_EQ(bar->width(), CPE_TabControlBar::kCollapsedWidth);
  // The next frame opens its panels at the remembered width.
  bar->Expand(nullptr, 0);
  EXPECT_EQ(bar->width(), 300);
  // Leaving the maximised state never leaves the frame without its view.
  bar->SetLastWidth(900);
  bar->Maximize();
  EXPECT_TRUE(bar->IsMaximized());
  bar->LeaveMaximized();
  EXPECT_EQ(bar->width(), 710);
  EXPECT_EQ(bar->GetLastWidth(), 710);  // and the bar expands to it next
  EXPECT_EQ(CPE_NavPanelMgr::GetPanelWidth(), 710);  // as do the other frames' bars
  bar->SetLastWidth(0);
  bar->Maximize();
  bar->LeaveMaximized();
  EXPECT_EQ(bar->width(), 33);
  // Dragging a maximised bar to the left leaves the maximised state: within
  // 10 pixels of the frame's width it takes that width again, further left
  // it keeps the dragged width and remembers it.
  bar->OnDividerDragged(795);
  ASSERT_TRUE(bar->IsMaximized());
  const int maximised = bar->width();
  bar->OnDividerDragged(maximised - 3);
  EXPECT_TRUE(bar->IsMaximized());
  EXPECT_EQ(bar->width(), maximised);
  bar->OnDividerDragged(789);
  EXPECT_FALSE(bar->IsMaximized());
  EXPECT_EQ(bar->width(), 789);
  EXPECT_EQ(bar->GetLastWidth(), 789);
  EXPECT_EQ(bar->GetCaptionButton(24)->toolTip(), "Maximize");
  // The divider shows the program's own cursor of a vertical divider.
  CSlider* divider = client_->findChild<CSlider*>();
  ASSERT_NE(divider, nullptr);
  EXPECT_EQ(divider->cursor().shape(), Qt::BitmapCursor);
}

// The width chosen last is the program's, not one frame's: a frame already
// open expands its panels to the width the user set in another one.
TEST_F(NavPanelsTest, AnOpenFrameExpandsToTheWidthChosenLastInAnother) {
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  std::unique_ptr<NextFrame> other = OpenNextFrame();
  CPE_TabControlBar* otherBar = other->mgr.GetTabbedBar();
  otherBar->Expand(nullptr, 0);
  EXPECT_EQ(otherBar->width(), CPE_TabControlBar::kDefaultWidth);
  otherBar->Collapse(nullptr, 0);
  mgr_.GetTabbedBar()->OnDividerDragged(300);
  otherBar->Expand(nullptr, 0);
  EXPECT_EQ(otherBar->width(), 300);
  EXPECT_EQ(otherBar->GetLastWidth(), 300);
}

// Hiding every panel hides the area; Reset All Panels leaves hidden panels
// hidden (it gathers the shown ones), and a panel shown again comes back
// in its place.
TEST_F(NavPanelsTest, HidingEveryPanelHidesTheAreaAndResetKeepsThemHidden) {
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  client_->show();
  EXPECT_TRUE(dock_->isVisible());
  mgr_.ShowPanel("ShowHideThumbnails", 0);
  mgr_.ShowPanel("Bookmark", 0);
  EXPECT_TRUE(mgr_.AreAllPanelsHidden());
  EXPECT_FALSE(dock_->isVisible());
  mgr_.TabPanels();
  EXPECT_TRUE(mgr_.AreAllPanelsHidden());
  EXPECT_FALSE(dock_->isVisible());
  mgr_.ShowPanel("Pages", 1);
  EXPECT_FALSE(mgr_.AreAllPanelsHidden());
  EXPECT_TRUE(dock_->isVisible());
  CPE_TabControlBar* bar = mgr_.GetTabbedBar();
  ASSERT_EQ(bar->GetTabWnd()->count(), 1);
  EXPECT_EQ(bar->GetTabWnd()->tabText(0), "Pages");
}

// Hiding a panel hides its tab only while its bar shows by the manager's
// state: before the frame first shows it does; while the panels are put
// away it does not, and the panel comes back with them.
TEST_F(NavPanelsTest, HidingAPanelCountsOnlyInABarThatShows) {
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  CPE_TabControlBar* bar = mgr_.GetTabbedBar();
  ASSERT_FALSE(dock_->isVisible());
  mgr_.ShowPanel("Bookmark", 0);
  EXPECT_EQ(bar->GetTabWnd()->count(), 1);
  mgr_.ShowPanel("Bookmark", 1);
  client_->show();
  mgr_.ShowPanels(0, 1);
  mgr_.ShowPanel("Bookmark", 0);
  mgr_.ShowPanels(1, 1);
  EXPECT_EQ(bar->GetTabWnd()->count(), 2);
  EXPECT_FALSE(mgr_.AreAllPanelsHidden());
}

TEST_F(NavPanelsTest, ALoneBarGetsATabbedBarWhereItFloatsOrWhereThePanelAreaIsFree) {
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  CPE_TabControlBar* own = mgr_.GetTabbedBar();
  CPE_DockControlBar* pages = mgr_.FindPanel("Pages");
  CPE_DockControlBar* bookmark = mgr_.FindPanel("Bookmark");
  EXPECT_EQ(mgr_.FindDockedTabbedBar(), own);
  EXPECT_EQ(mgr_.FindHorzDockedTabbedBar(), nullptr);
  // A tabbed bar stays where it is.
  EXPECT_EQ(mgr_.DockInNewTabbedBar(bookmark), 1);
  EXPECT_EQ(bookmark->GetTabbedBar(), own);
  EXPECT_TRUE(mgr_.GetFloatingBars().empty());

  // Docked, a lone bar finds the panel area held by the pages.
  own->RemoveTab(bookmark);
  EXPECT_EQ(mgr_.DockInNewTabbedBar(bookmark), 0);
  EXPECT_EQ(bookmark->GetTabbedBar(), nullptr);
  // Floating, it gets a bar of its own at its recent floating rectangle.
  PanelState floating = bookmark->GetRestoredState();
  floating.m_bFloating = 1;
  floating.m_RectFloat = PanelRect{100, 120, 400, 420};
  bookmark->RestoreState(&floating);
  EXPECT_EQ(mgr_.DockInNewTabbedBar(bookmark), 1);
  ASSERT_EQ(mgr_.GetFloatingBars().size(), 1u);
  CPE_TabControlBar* apart = mgr_.GetFloatingBars().front();
  EXPECT_EQ(bookmark->GetTabbedBar(), apart);
  EXPECT_TRUE(apart->isFloating());
  EXPECT_EQ(apart->geometry(), QRect(100, 120, 300, 300));
  EXPECT_EQ(mgr_.FindDockedTabbedBar(), own);

  // With the panel area empty a docked lone bar takes it.
  own->RemoveTab(pages);
  EXPECT_EQ(mgr_.FindDockedTabbedBar(), nullptr);
  EXPECT_EQ(mgr_.DockInNewTabbedBar(pages), 1);
  EXPECT_EQ(pages->GetTabbedBar(), own);
  EXPECT_EQ(mgr_.FindDockedTabbedBar(), own);
}

TEST_F(NavPanelsTest, AFloatingGroupComesBackWithItsTabsInTheirSavedOrder) {
  // Pages docked; Layers and Bookmark floating together, Bookmark second
  // and open.
  const struct {
    const char16_t* key;
    int parent, index, count, floating, active;
  } saved[] = {{u"Windows\\Panels\\Pages", 9950, 1, 1, 0, 0},
               {u"Windows\\Panels\\Bookmark", 777, 2, 2, 1, 1},
               {u"Windows\\Panels\\Layers", 777, 1, 2, 1, 0}};
  const PanelRect place{200, 150, 465, 415};
  for (const auto& s : saved) {
    Store()->WriteInt(s.key, u"IsTabbed", 1);
    Store()->WriteInt(s.key, u"ParentWnd", s.parent);
    Store()->WriteInt(s.key, u"Index", s.index);
    Store()->WriteInt(s.key, u"Count", s.count);
    Store()->WriteInt(s.key, u"IsFloating", s.floating);
    Store()->WriteInt(s.key, u"Active", s.active);
    Store()->WriteInt(s.key, u"IsVisible", 1);
    Store()->WriteBinary(s.key, u"RectRecentFloat", reinterpret_cast<const BYTE*>(&place), 16);
  }
  AddPanels(&mgr_, dock_);
  PanelBarInfo layers;
  layers.m_Name = "Layers";
  layers.m_Title = layers.m_TabTitle = u"Layers";
  mgr_.AddPanel(layers, new QWidget(dock_));
  mgr_.Attach(0);
  EXPECT_EQ(mgr_.IsAttached(), 1);
  ASSERT_EQ(mgr_.GetFloatingBars().size(), 1u);
  CPE_TabControlBar* apart = mgr_.GetFloatingBars().front();
  ASSERT_EQ(apart->GetTabCount(), 2);
  EXPECT_EQ(apart->GetTabBar(0)->GetPanelInfo().m_Name, "Layers");
  EXPECT_EQ(apart->GetTabBar(1)->GetPanelInfo().m_Name, "Bookmark");
  EXPECT_EQ(apart->GetActiveTab(), 1);
  EXPECT_EQ(apart->geometry(), QRect(200, 150, 265, 265));
  EXPECT_EQ(mgr_.FindDockedTabbedBar(), mgr_.GetTabbedBar());
  EXPECT_EQ(mgr_.GetTabbedBar()->GetTabCount(), 1);
}

// A panel saved as closed starts closed, and once asked for it is an open
// panel like any other: a reset keeps it, a tear-out takes it along.
TEST_F(NavPanelsTest, APanelSavedClosedStartsClosedAndStaysOpenOnceShown) {
  Store()->WriteInt(u"Windows\\Panels\\Bookmark", u"IsVisible", 0);
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  client_->show();
  CPE_TabControlBar* own = mgr_.GetTabbedBar();
  CPE_DockControlBar* bookmark = mgr_.FindPanel("Bookmark");
  EXPECT_EQ(own->IsTabShown(bookmark), 0);
  EXPECT_EQ(bookmark->GetPanelInfo().m_bTabVisible, 1);
  mgr_.ShowPanel("Bookmark", 1);
  mgr_.TabPanels();
  EXPECT_EQ(own->IsTabShown(bookmark), 1);
  ASSERT_EQ(mgr_.TearOutTab(bookmark, client_->mapToGlobal(QPoint(400, 200))), 1);
  ASSERT_NE(bookmark->GetTabbedBar(), own);
  EXPECT_EQ(bookmark->GetTabbedBar()->IsTabShown(bookmark), 1);
}

// What a command update decided.
class PanelCmdUI : public CCmdUI {
 public:
  explicit PanelCmdUI(UINT id) { m_nID = id; }
  void Enable(BOOL bOn) override { enabled = bOn; }
  void SetCheck(int nCheck) override { checked = nCheck; }
  void SetText(const CFX_WideString& value) override { text = value; }
  int enabled = -1;
  int checked = -1;
  CFX_WideString text;
};

class NamedPanelHandler : public IPDE_PanelHandler {
 public:
  NamedPanelHandler(const char* name, const char16_t* title) : m_Name(name), m_Title(title) {}
  CFX_ByteString GetName() override { return m_Name; }
  CFX_WideString GetTitle() override { return m_Title; }

 private:
  CFX_ByteString m_Name;
  CFX_WideString m_Title;
};

// The host with the two panels registered: Pages 45401, Bookmark 45402.
class PanelCommandsTest : public NavPanelsTest {
 protected:
  void SetUp() override {
    NavPanelsTest::SetUp();
    host_->RegisterPanelHandler(&pages_);
    host_->RegisterPanelHandler(&bookmark_);
    AddPanels(&mgr_, dock_);
    mgr_.Attach(0);
    client_->show();
  }
  void TearDown() override {
    host_->ReleaseAll();
    NavPanelsTest::TearDown();
  }
  PanelCmdUI Update(UINT id) {
    PanelCmdUI ui(id);
    EXPECT_EQ(mgr_.OnUpdateCommandUI(&ui), 1) << id;
    return ui;
  }
  NamedPanelHandler pages_{"Pages", u"Pages"};
  NamedPanelHandler bookmark_{"Bookmark", u"Bookmark"};
};

TEST_F(PanelCommandsTest, PanelCommandsShowCollapseToggleAndResetWithTheirMenuStates) {
  CPE_TabControlBar* bar = mgr_.GetTabbedBar();
  // Collapsed: both panels count as hidden, the commands are unchecked.
  EXPECT_EQ(mgr_.IsPanelHidden("Bookmark"), 1);
  EXPECT_EQ(Update(45402).checked, 0);
  // The bookmark command opens the bar at its tab; again, it collapses.
  EXPECT_EQ(mgr_.OnCommand(45402), 1);
  EXPECT_FALSE(bar->IsCollapsed());
  EXPECT_EQ(bar->GetTabWnd()->tabText(bar->GetTabWnd()->currentIndex()), "Bookmark");
  EXPECT_EQ(mgr_.IsPanelHidden("Bookmark"), 0);
  EXPECT_EQ(mgr_.IsPanelHidden("Pages"), 1);  // the other tab is not seen
  EXPECT_EQ(Update(45402).checked, 1);
  EXPECT_EQ(Update(45401).checked, 0);
  mgr_.OnCommand(45402);
  EXPECT_TRUE(bar->IsCollapsed());
  // An id without a handler is disabled.
  EXPECT_EQ(Update(45403).enabled, 0);
  EXPECT_EQ(mgr_.OnUpdateCommandUI(nullptr), 0);
  PanelCmdUI other(3230);
  EXPECT_EQ(mgr_.OnUpdateCommandUI(&other), 0);

  // The toggle hides the whole bar and shows it again, with its texts.
  EXPECT_EQ(Update(3179).text, u"H&ide Navigation Panels");
  mgr_.OnCommand(3179);
  EXPECT_TRUE(mgr_.AreAllPanelsHidden());
  EXPECT_FALSE(dock_->isVisible());
  EXPECT_EQ(Update(3179).text, u"S&how Navigation Panels");
  mgr_.OnCommand(3179);
  EXPECT_FALSE(mgr_.AreAllPanelsHidden());
  EXPECT_TRUE(dock_->isVisible());

  // A tab the user hid, or suppressed panels, disable the commands.
  mgr_.AddHiddenTabName("Bookmark");
  mgr_.AddHiddenTabName("Bookmark");
  EXPECT_EQ(Update(45402).enabled, 0);
  EXPECT_EQ(Update(45401).enabled, 1);
  mgr_.RemoveHiddenTabName("Bookmark");
  EXPECT_EQ(Update(45402).enabled, 1);
  mgr_.SetSuppressed(1);
  for (UINT id : {3179u, 3180u, 45401u})
    EXPECT_EQ(Update(id).enabled, 0) << id;
  mgr_.OnCommand(45401);
  EXPECT_TRUE(bar->IsCollapsed());
  mgr_.SetSuppressed(0);

  // Reset leaves a closed panel closed, docks and collapses the bar; the
  // panel's command brings it back.
  mgr_.OnCommand(45402);
  emit mgr_.FindPanel("Bookmark")->closeRequested(mgr_.FindPanel("Bookmark"));
  EXPECT_EQ(bar->GetTabWnd()->count(), 1);
  mgr_.OnCommand(3180);
  ASSERT_EQ(bar->GetTabWnd()->count(), 1);
  EXPECT_EQ(bar->GetTabWnd()->tabText(0), "Pages");
  EXPECT_TRUE(bar->IsCollapsed());
  mgr_.OnCommand(45402);
  ASSERT_EQ(bar->GetTabWnd()->count(), 2);
  EXPECT_EQ(bar->GetTabWnd()->tabText(bar->GetTabWnd()->currentIndex()), "Bookmark");
}

TEST_F(PanelCommandsTest, TheBarsMenuIsTheProgramsNavigationPanelMenu) {
  const platform::ResourceModule* module = platform::ResourceModule::Find("Quillon");
  ASSERT_NE(module, nullptr);
  const platform::MenuTemplate* menu = module->GetMenu(CPE_NavPanelMgr::kPanelMenu);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 1u);
  std::vector<std::pair<UINT, std::string>> items;
  for (const platform::MenuItemTemplate& item : menu->items.front().children)
    items.emplace_back(item.id, item.text.UTF8Encode().c_str());
  EXPECT_EQ(items, (std::vector<std::pair<UINT, std::string>>{{3179, "S&how Navigation Panel Buttons"},
                                                               {3180, "&Reset All Panels"}}));
}

// The bar's menu is shown in the user's language: the language file's text
// of a command of menu 3188 replaces the built-in one, the others stay.
TEST_F(PanelCommandsTest, TheBarsMenuTakesTheLanguageFilesTexts) {
  ScopedTempDir program;
  ScopedEnv programDir("FOLIVANE_PROGRAM_DIR", program.path());
  WriteEncipheredFile(program.Child("lang/fr_fr/lang_fr_fr.xml"),
                      "<Lang><Quillon><Menus><m id=\"3188\"><popup id=\"|0\" text=\"Navigation\">"
                      "<i id=\"3180\" text=\"&amp;R\xC3\xA9initialiser les panneaux\"/>"
                      "</popup></m></Menus></Quillon></Lang>",
                      GetLanguageFileKey().c_str());
  LoadLanguage(13);
  ASSERT_NE(GetLanguageDocument(), nullptr);
  QMenu menu;
  mgr_.FillPanelMenu(&menu);
  LoadLanguage(0);
  std::vector<std::pair<UINT, QString>> items;
  for (QAction* action : menu.actions())
    items.emplace_back(action->data().toUInt(), action->text());
  EXPECT_EQ(items, (std::vector<std::pair<UINT, QString>>{
                       {3179, "S&how Navigation Panel Buttons"},
                       {3180, QString::fromUtf8("&R\xC3\xA9initialiser les panneaux")}}));
}

TEST_F(PanelCommandsTest, HidingAllPanelsAndShowingThemAgainBringsBackExactlyWhatWasShown) {
  // Shown bar: hidden by ShowPanels, back after it.
  mgr_.ShowPanels(0, 1);
  EXPECT_FALSE(dock_->isVisible());
  EXPECT_EQ(mgr_.AreAllPanelsHidden(), 1);
  mgr_.ShowPanels(1, 1);
  EXPECT_TRUE(dock_->isVisible());
  // A bar the user put away stays away.
  mgr_.OnCommand(3179);
  mgr_.ShowPanels(0, 1);
  mgr_.ShowPanels(1, 1);
  EXPECT_FALSE(dock_->isVisible());
  mgr_.OnCommand(3179);
  EXPECT_TRUE(dock_->isVisible());
  // While suppressed, showing does nothing.
  mgr_.ShowPanels(0, 1);
  mgr_.SetSuppressed(1);
  mgr_.ShowPanels(1, 1);
  EXPECT_FALSE(dock_->isVisible());
  mgr_.SetSuppressed(0);
  mgr_.ShowPanels(1, 1);
  EXPECT_TRUE(dock_->isVisible());
  // Lifting the suppression of a frame without panels makes them.
  CPE_NavPanelMgr empty;
  int made = 0;
  empty.SetPanelCreator([&] { ++made; });
  // Without panels, hiding them keeps nothing for the panels made later.
  empty.ShowPanels(0, 1);
  EXPECT_EQ(empty.ArePanelsShown(), 1);
  empty.SetSuppressed(1);
  empty.SetSuppressed(0);
  EXPECT_EQ(made, 1);
}

TEST_F(PanelCommandsTest, TheBarFloatsAndDocksAgainAndItsStateSaysSo) {
  CPE_TabControlBar* bar = mgr_.GetTabbedBar();
  // A double click on the caption floats the bar in a window of its own.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(bar->titleBarWidget(), &dbl);
  EXPECT_EQ(mgr_.ArePanelsFloating(), 1);
  EXPECT_TRUE(bar->isWindow());
  EXPECT_FALSE(dock_->isVisible());
  EXPECT_EQ(Store()->GetInt(u"Windows\\Panels\\Pages", u"IsFloating", -1), 1);
  EXPECT_EQ(mgr_.IsPanelHidden("Pages"), 0);
  // Reset docks it at the left again, collapsed.
  mgr_.TabPanels();
  EXPECT_EQ(mgr_.ArePanelsFloating(), 0);
  EXPECT_FALSE(bar->isWindow());
  EXPECT_TRUE(dock_->isVisible());
  EXPECT_TRUE(bar->IsCollapsed());
  EXPECT_EQ(Store()->GetInt(u"Windows\\Panels\\Pages", u"IsFloating", -1), 0);
  // And a double click on the floating caption docks it as well.
  mgr_.FloatPanels(QRect(10, 10, 300, 300));
  QApplication::sendEvent(bar->titleBarWidget(), &dbl);
  EXPECT_EQ(mgr_.ArePanelsFloating(), 0);
}

TEST_F(PanelCommandsTest, TheFloatingBarWearsAFrameCaptionThatMovesClosesAndDocksIt) {
  // Inside a main window, as in the program: the toolkit will not dock back
  // a dock widget of a main window that does not hold it.
  QMainWindow main;
  QWidget* client = client_.release();
  main.setCentralWidget(client);
  main.resize(800, 600);
  main.show();
  CPE_TabControlBar* bar = mgr_.GetTabbedBar();
  mgr_.OnCommand(45402);  // the bookmarks are open
  mgr_.FloatPanels(QRect(300, 200, 265, 265));
  auto* caption = qobject_cast<CPE_MultiMiniFrame*>(bar->titleBarWidget());
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->isVisible());
  EXPECT_EQ(caption->GetCaptionText(), "Bookmark");
  ASSERT_NE(caption->GetCloseButton(), nullptr);
  EXPECT_TRUE(caption->MovesWindowItself());

  // Dragging the caption moves the window, translucent while it moves.
  CPE_MiniFrame::SetDisplayOverride(1, 32);
  auto send = [&](QEvent::Type type, const QPoint& global) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(caption->mapFromGlobal(global)), QPointF(global), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(caption, &event);
  };
  const QPoint origin = bar->pos();
  QPoint at = caption->mapToGlobal(QPoint(20, 10));
  send(QEvent::MouseButtonPress, at);
  at += QPoint(60, 40);
  send(QEvent::MouseMove, at);
  EXPECT_NEAR(bar->windowOpacity(), kDragOpacity, 0.01);
  EXPECT_EQ(bar->pos(), origin + QPoint(60, 40));
  // Released in the middle of the frame: it floats on, at its new place,
  // and the place is remembered for the user's next frame.
  send(QEvent::MouseButtonRelease, at);
  CPE_MiniFrame::SetDisplayOverride(0, 0);
  EXPECT_DOUBLE_EQ(bar->windowOpacity(), 1.0);
  EXPECT_EQ(mgr_.ArePanelsFloating(), 1);
  BYTE* data = nullptr;
  int size = 0;
  ASSERT_TRUE(Store()->GetBinary(u"Windows\\Panels\\Bookmark", u"RectRecentFloat", &data, &size));
  ASSERT_EQ(size, 16);
  PanelRect stored;
  std::memcpy(&stored, data, 16);
  delete[] data;
  EXPECT_EQ(QPoint(stored.left, stored.top), bar->pos());
  {
    std::unique_ptr<NextFrame> next = OpenNextFrame();
    EXPECT_EQ(next->mgr.ArePanelsFloating(), 1);
    EXPECT_EQ(next->mgr.GetTabbedBar()->pos(), bar->pos());
    EXPECT_NE(qobject_cast<CPE_MultiMiniFrame*>(next->mgr.GetTabbedBar()->titleBarWidget()), nullptr);
  }

  // The close button puts the bar away; the panels' toggle brings it back.
  caption->GetCloseButton()->click();
  EXPECT_FALSE(bar->isVisible());
  mgr_.OnCommand(3179);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(mgr_.ArePanelsFloating(), 1);

  QPoint target_place;
  // Dropped at the frame's right edge or in its middle it stays floating (no
  // panel area there); carried to its left edge the place it would dock
  // shows while the frame stays, and let go there it docks, open at its
  // tab, with its own caption.
  for (const auto& [target, docks] : std::vector<std::pair<QPoint, bool>>{
           {client->mapToGlobal(QPoint(790, 300)), false},
           {client->mapToGlobal(QPoint(300, 250)), false},
           {client->mapToGlobal(QPoint(10, 300)), true}}) {
    at = caption->mapToGlobal(QPoint(20, 10));
    const QPoint before = bar->pos();
    send(QEvent::MouseButtonPress, at);
    send(QEvent::MouseMove, target);
    QWidget* shown = mgr_.GetDockHighlight();
    EXPECT_EQ(shown && shown->isVisible(), docks);
    if (docks) {
      EXPECT_EQ(bar->pos(), before);
      EXPECT_EQ(shown->geometry().left(), 0);
      EXPECT_EQ(shown->height(), client->height());
      target_place = bar->pos();
    } else {
      EXPECT_NE(bar->pos(), before);
    }
    send(QEvent::MouseButtonRelease, target);
    EXPECT_EQ(mgr_.ArePanelsFloating(), docks ? 0 : 1);
    EXPECT_FALSE(shown && shown->isVisible());
  }
  EXPECT_FALSE(bar->isWindow());
  EXPECT_FALSE(bar->IsCollapsed());
  EXPECT_EQ(bar->GetTabWnd()->tabText(bar->GetTabWnd()->currentIndex()), "Bookmark");
  EXPECT_NE(bar->titleBarWidget(), caption);
  EXPECT_FALSE(caption->isVisible());
  EXPECT_TRUE(dock_->isVisible());
  EXPECT_EQ(Store()->GetInt(u"Windows\\Panels\\Bookmark", u"IsFloating", -1), 0);
  // Floated again by a double click, it goes back where it floated last.
  const QPoint lastPlace = target_place;
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(bar->titleBarWidget(), &dbl);
  EXPECT_EQ(mgr_.ArePanelsFloating(), 1);
  EXPECT_EQ(bar->pos(), lastPlace);
}

// Further floating bars, in a main window as in the program.
class FloatingBarsTest : public PanelCommandsTest {
 protected:
  void SetUp() override {
    PanelCommandsTest::SetUp();
    client_->setParent(nullptr);
    main_.setCentralWidget(client_.release());
    main_.resize(800, 600);
    main_.show();
  }
  QWidget* Client() { return main_.centralWidget(); }
  // Drags the panel's tab out of its bar and lets it go at a screen point.
  void TearOut(const char* name, const QPoint& global) {
    CPE_DockControlBar* panel = mgr_.FindPanel(name);
    CPE_PanelTabWnd* tabs = panel->GetTabbedBar()->GetTabWnd();
    CPE_PanelTabBar* strip = tabs->GetPanelTabBar();
    const QPoint press = strip->GetTabRect(tabs->indexOf(panel)).center();
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(strip, strip->mapFromGlobal(global));
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, strip->mapFromGlobal(global));
  }
  // Drags a floating bar by its caption to a screen point (Ctrl held or
  // not); what the docking place showed during the last move.
  bool DragCaption(CPE_TabControlBar* bar, const QPoint& global, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QWidget* caption = bar->titleBarWidget();
    auto send = [&](QEvent::Type type, const QPoint& at) {
      const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent event(type, QPointF(caption->mapFromGlobal(at)), QPointF(at), button, held, keys);
      QApplication::sendEvent(caption, &event);
    };
    send(QEvent::MouseButtonPress, caption->mapToGlobal(QPoint(30, 10)));
    send(QEvent::MouseMove, global);
    const bool shown = mgr_.GetDockHighlight() && mgr_.GetDockHighlight()->isVisible();
    send(QEvent::MouseButtonRelease, global);
    return shown;
  }
  static std::vector<std::string> Tabs(CPE_TabControlBar* bar) {
    std::vector<std::string> names;
    for (int i = 0; i < bar->GetTabCount(); ++i)
      names.push_back(bar->GetTabBar(i)->GetPanelInfo().m_Name.c_str());
    return names;
  }
  QMainWindow main_;
};

TEST_F(FloatingBarsTest, ATabDraggedOutFloatsInABarOfItsOwnAndComesBackWithTheLayout) {
  CPE_TabControlBar* docked = mgr_.GetTabbedBar();
  mgr_.OnCommand(45401);  // the pages are open
  const QPoint drop = Client()->mapToGlobal(QPoint(400, 200));
  TearOut("Bookmark", drop);
  ASSERT_EQ(mgr_.GetFloatingBars().size(), 1u);
  CPE_TabControlBar* apart = mgr_.GetFloatingBars().front();
  EXPECT_TRUE(apart->isFloating());
  EXPECT_TRUE(apart->isVisible());
  EXPECT_EQ(Tabs(apart), std::vector<std::string>{"Bookmark"});
  EXPECT_EQ(apart->geometry(), QRect(drop, QSize(265, 265)));
  // The docked bar keeps the pages, folded to its strip.
  EXPECT_EQ(Tabs(docked), std::vector<std::string>{"Pages"});
  EXPECT_TRUE(docked->IsCollapsed());
  EXPECT_EQ(mgr_.IsPanelHidden("Bookmark"), 0);
  // Each panel's state names its own bar.
  EXPECT_EQ(Store()->GetInt(u"Windows\\Panels\\Bookmark", u"IsFloating", -1), 1);
  EXPECT_EQ(Store()->GetInt(u"Windows\\Panels\\Bookmark", u"ParentWnd", -1), apart->GetControlId());
  EXPECT_EQ(Store()->GetInt(u"Windows\\Panels\\Pages", u"IsFloating", -1), 0);
  // The only tab of a bar stays in it.
  TearOut("Pages", Client()->mapToGlobal(QPoint(500, 400)));
  EXPECT_EQ(mgr_.GetFloatingBars().size(), 1u);
  EXPECT_EQ(Tabs(docked), std::vector<std::string>{"Pages"});

  // The user's next frame is laid out the same way.
  {
    std::unique_ptr<NextFrame> next = OpenNextFrame();
    EXPECT_EQ(next->mgr.ArePanelsFloating(), 0);
    EXPECT_EQ(Tabs(next->mgr.GetTabbedBar()), std::vector<std::string>{"Pages"});
    ASSERT_EQ(next->mgr.GetFloatingBars().size(), 1u);
    EXPECT_EQ(Tabs(next->mgr.GetFloatingBars().front()), std::vector<std::string>{"Bookmark"});
    EXPECT_EQ(next->mgr.GetFloatingBars().front()->pos(), drop);
  }

  // Reset All Panels takes every panel back into the docked bar, in order.
  mgr_.OnCommand(3180);
  EXPECT_TRUE(mgr_.GetFloatingBars().empty());
  EXPECT_EQ(Tabs(docked), (std::vector<std::string>{"Pages", "Bookmark"}));
  EXPECT_EQ(Store()->GetInt(u"Windows\\Panels\\Bookmark", u"IsFloating", -1), 0);
}

TEST_F(FloatingBarsTest, FloatingBarsDockAndMergeByTheirCaptions) {
  CPE_TabControlBar* own = mgr_.GetTabbedBar();
  TearOut("Bookmark", Client()->mapToGlobal(QPoint(400, 200)));
  ASSERT_EQ(mgr_.GetFloatingBars().size(), 1u);
  CPE_TabControlBar* apart = mgr_.GetFloatingBars().front();
  // The docked bar is at the left edge: no place shows there for another,
  // which follows the cursor and stays floating.
  const QPoint start = apart->pos();
  EXPECT_FALSE(DragCaption(apart, Client()->mapToGlobal(QPoint(10, 300))));
  EXPECT_NE(apart->pos(), start);
  EXPECT_EQ(mgr_.GetFloatingBars().size(), 1u);

  // Both float: dropped beside the other bar's panels nothing changes...
  mgr_.FloatPanels(QRect(Client()->mapToGlobal(QPoint(300, 100)), QSize(265, 265)));
  ASSERT_TRUE(own->isFloating());
  DragCaption(apart, own->GetTabWnd()->mapToGlobal(own->GetTabWnd()->GetContentRect().center()));
  EXPECT_EQ(mgr_.GetFloatingBars().size(), 1u);
  EXPECT_EQ(Tabs(own), std::vector<std::string>{"Pages"});
  // ...on its caption the panels join it as tabs; it keeps its open tab.
  DragCaption(apart, own->titleBarWidget()->mapToGlobal(QPoint(40, 8)));
  EXPECT_TRUE(mgr_.GetFloatingBars().empty());
  EXPECT_EQ(Tabs(own), (std::vector<std::string>{"Pages", "Bookmark"}));
  EXPECT_EQ(own->GetTabBar(own->GetActiveTab())->GetPanelInfo().m_Name, "Pages");

  // Torn out of the floating bar and dropped on its tab strip: joined again.
  TearOut("Bookmark", Client()->mapToGlobal(QPoint(100, 350)));
  ASSERT_EQ(mgr_.GetFloatingBars().size(), 1u);
  apart = mgr_.GetFloatingBars().front();
  CPE_PanelTabBar* strip = own->GetTabWnd()->GetPanelTabBar();
  DragCaption(apart, strip->mapToGlobal(strip->GetTabRect(0).center()));
  EXPECT_TRUE(mgr_.GetFloatingBars().empty());

  // Near the left edge with nothing docked there the docking place shows
  // and the frame stays until it docks there; with Ctrl held no place
  // shows and the frame follows the cursor (and still docks at the edge).
  TearOut("Bookmark", Client()->mapToGlobal(QPoint(100, 450)));
  ASSERT_EQ(mgr_.GetFloatingBars().size(), 1u);
  apart = mgr_.GetFloatingBars().front();
  const QPoint before = own->pos();
  EXPECT_FALSE(DragCaption(own, Client()->mapToGlobal(QPoint(12, 200)), Qt::ControlModifier));
  EXPECT_EQ(mgr_.ArePanelsFloating(), 0);
  mgr_.FloatPanels(QRect(before, QSize(265, 265)));
  EXPECT_TRUE(DragCaption(own, Client()->mapToGlobal(QPoint(12, 300))));
  EXPECT_EQ(mgr_.ArePanelsFloating(), 0);
  EXPECT_FALSE(mgr_.GetDockHighlight()->isVisible());
  // A double click on the other floating bar's caption docks its panels
  // into the docked bar.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(40, 8), QPointF(40, 8), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(apart->titleBarWidget(), &dbl);
  EXPECT_TRUE(mgr_.GetFloatingBars().empty());
  EXPECT_EQ(Tabs(own), (std::vector<std::string>{"Pages", "Bookmark"}));
}

TEST_F(FloatingBarsTest, ADoubleClickedBarDocksAloneWhileTheFramesBarFloatsOn) {
  CPE_TabControlBar* own = mgr_.GetTabbedBar();
  TearOut("Bookmark", Client()->mapToGlobal(QPoint(400, 200)));
  ASSERT_EQ(mgr_.GetFloatingBars().size(), 1u);
  CPE_TabControlBar* apart = mgr_.GetFloatingBars().front();
  const QRect ownPlace(Client()->mapToGlobal(QPoint(300, 100)), QSize(265, 265));
  mgr_.FloatPanels(ownPlace);
  EXPECT_EQ(mgr_.FindDockedTabbedBar(), nullptr);

  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(40, 8), QPointF(40, 8), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(apart->titleBarWidget(), &dbl);
  // The bookmarks dock at the left, folded; the pages float on where the
  // frame's bar floated.
  EXPECT_EQ(mgr_.FindDockedTabbedBar(), own);
  EXPECT_FALSE(own->isFloating());
  EXPECT_TRUE(own->IsCollapsed());
  EXPECT_EQ(Tabs(own), std::vector<std::string>{"Bookmark"});
  ASSERT_EQ(mgr_.GetFloatingBars().size(), 1u);
  CPE_TabControlBar* pages = mgr_.GetFloatingBars().front();
  EXPECT_EQ(Tabs(pages), std::vector<std::string>{"Pages"});
  EXPECT_EQ(pages->geometry(), ownPlace);
  EXPECT_TRUE(pages->isVisible());
  EXPECT_EQ(Store()->GetInt(u"Windows\\Panels\\Pages", u"ParentWnd", -1), pages->GetControlId());

  // Put away, the docked bar is still the docked one, but no longer a
  // place taken for a floating bar.
  mgr_.ShowPanels(0, 0);
  EXPECT_EQ(mgr_.FindDockedTabbedBar(), own);
  EXPECT_EQ(mgr_.FindDockedTabBar(), nullptr);
  mgr_.ShowPanels(1, 0);
  // Reset All Panels gathers them in the docked bar in panel order.
  mgr_.OnCommand(3180);
  EXPECT_TRUE(mgr_.GetFloatingBars().empty());
  EXPECT_EQ(Tabs(own), (std::vector<std::string>{"Pages", "Bookmark"}));
  EXPECT_TRUE(own->IsCollapsed());
}

// Collapsing walks the panels in order: floating bars of panels before the
// first docked one are put away, the docked one folds, later ones stay.
TEST_F(FloatingBarsTest, CollapsingPutsAwayFloatingBarsUpToTheDockedOne) {
  CPE_TabControlBar* own = mgr_.GetTabbedBar();
  TearOut("Pages", Client()->mapToGlobal(QPoint(400, 200)));
  ASSERT_EQ(mgr_.GetFloatingBars().size(), 1u);
  CPE_TabControlBar* pages = mgr_.GetFloatingBars().front();
  ASSERT_EQ(Tabs(pages), std::vector<std::string>{"Pages"});
  mgr_.ShowPanel("Bookmark", 1);
  ASSERT_FALSE(own->IsCollapsed());
  mgr_.CollapsePanels();
  EXPECT_FALSE(pages->isVisible());
  EXPECT_EQ(mgr_.IsPanelHidden("Pages"), 1);
  EXPECT_TRUE(own->IsCollapsed());
  EXPECT_TRUE(own->isVisible());
  // The panel was not closed: asked for, its bar comes back where it was.
  mgr_.ShowPanel("Pages", 1);
  EXPECT_TRUE(pages->isVisible());
  EXPECT_EQ(mgr_.GetFloatingBars().size(), 1u);

  // A floating panel after the docked one stays in sight.
  mgr_.OnCommand(3180);
  TearOut("Bookmark", Client()->mapToGlobal(QPoint(400, 200)));
  ASSERT_EQ(mgr_.GetFloatingBars().size(), 1u);
  CPE_TabControlBar* apart = mgr_.GetFloatingBars().front();
  mgr_.ShowPanel("Pages", 1);
  mgr_.CollapsePanels();
  EXPECT_TRUE(own->IsCollapsed());
  EXPECT_TRUE(apart->isVisible());

  // With the frame's bar floating too, both go out of sight.
  mgr_.FloatPanels(QRect(Client()->mapToGlobal(QPoint(300, 100)), QSize(265, 265)));
  ASSERT_TRUE(own->isVisible());
  mgr_.CollapsePanels();
  EXPECT_FALSE(own->isVisible());
  EXPECT_FALSE(apart->isVisible());
  EXPECT_EQ(mgr_.AreAllPanelsHidden(), 1);
  // Asking for one panel brings back its own bar alone, whichever bar it is.
  mgr_.ShowPanel("Pages", 1);
  EXPECT_TRUE(own->isVisible());
  EXPECT_FALSE(apart->isVisible());
  mgr_.CollapsePanels();
  mgr_.ShowPanel("Bookmark", 1);
  EXPECT_TRUE(apart->isVisible());
  EXPECT_FALSE(own->isVisible());
  // The panel of the bar still away counts as hidden, so its command
  // brings it back.
  EXPECT_EQ(mgr_.IsPanelHidden("Pages"), 1);
  EXPECT_EQ(mgr_.IsPanelHidden("Bookmark"), 0);
  // Showing all panels brings every bar back.
  mgr_.ShowAllPanels(1);
  EXPECT_TRUE(own->isVisible());
  EXPECT_TRUE(apart->isVisible());
}

TEST_F(PanelCommandsTest, TheLayoutTravelsWithTheFilesHistoryEntry) {
  // The user left the file with the bookmarks open, 320 wide.
  mgr_.OnCommand(45402);
  mgr_.GetTabbedBar()->OnDividerDragged(320);
  mgr_.SaveState(1);
  ASSERT_EQ(mgr_.GetSavedStates().size(), 2u);
  const auto panes = mgr_.GetHistoryPanes();
  std::vector<const CPE_HistoryPane*> list;
  for (const auto& p : panes)
    list.push_back(p.get());
  CPE_ViewStateValues state;
  state.hasPaneSizes = 1;
  state.leftWidth = mgr_.GetFramePanelWidth();
  EXPECT_EQ(state.leftWidth, 320);
  host_->GetFileHistory()->Remember(u"/docs/a.pdf", state, &list);

  // Another user layout in the store and another width chosen since.
  Store()->DeleteSection(u"Windows\\Panels");
  CPE_NavPanelMgr::SetPanelWidth(200);
  const struct {
    const char16_t* key;
    int restored;
    int expanded;
    int width;
  } cases[] = {{u"/docs/a.pdf", 1, 1, 320}, {u"/docs/unknown.pdf", 0, 0, 200}};
  for (const auto& c : cases) {
    QWidget frame;
    frame.resize(800, 600);
    auto* dock = new QWidget(&frame);
    new QVBoxLayout(dock);
    CPE_NavPanelMgr next;
    next.SetOwnerFrame(&frame);
    next.SetDockArea(dock);
    AddPanels(&next, dock);
    EXPECT_EQ(next.RestoreFileLayout(c.key), c.restored);
    next.Attach(c.restored);
    CPE_TabControlBar* bar = next.GetTabbedBar();
    EXPECT_EQ(!bar->IsCollapsed(), c.expanded != 0);
    if (c.expanded) {
      EXPECT_EQ(bar->GetTabWnd()->tabText(bar->GetTabWnd()->currentIndex()), "Bookmark");
      EXPECT_EQ(bar->width(), c.width);
    }
  }
  // A remembered width the frame cannot hold becomes 250.
  state.leftWidth = 790;
  host_->GetFileHistory()->Remember(u"/docs/b.pdf", state, &list);
  QWidget frame;
  frame.resize(800, 600);
  CPE_NavPanelMgr narrow;
  narrow.SetOwnerFrame(&frame);
  narrow.SetDockArea(new QWidget(&frame));
  AddPanels(&narrow, narrow.GetDockArea());
  ASSERT_EQ(narrow.RestoreFileLayout(u"/docs/b.pdf"), 1);
  EXPECT_EQ(narrow.GetFramePanelWidth(), 250);

  // A remembered width of 0 opens the bar at the default width, not at the
  // width chosen last in another frame.
  state.leftWidth = 0;
  host_->GetFileHistory()->Remember(u"/docs/c.pdf", state, &list);
  CPE_NavPanelMgr::SetPanelWidth(200);
  QWidget zeroFrame;
  zeroFrame.resize(800, 600);
  auto* zeroDock = new QWidget(&zeroFrame);
  new QVBoxLayout(zeroDock);
  CPE_NavPanelMgr zero;
  zero.SetOwnerFrame(&zeroFrame);
  zero.SetDockArea(zeroDock);
  AddPanels(&zero, zeroDock);
  ASSERT_EQ(zero.RestoreFileLayout(u"/docs/c.pdf"), 1);
  zero.Attach(1);
  ASSERT_FALSE(zero.GetTabbedBar()->IsCollapsed());
  EXPECT_EQ(zero.GetTabbedBar()->width(), CPE_TabControlBar::kDefaultWidth);

  // An entry without panel states still is the file's layout: its sizes
  // are taken, and the panels stand as on a first opening.
  state.leftWidth = 340;
  state.bottomHeight = 120;
  host_->GetFileHistory()->Remember(u"/docs/d.pdf", state);
  CPE_NavPanelMgr::SetPanelWidth(200);
  QWidget bareFrame;
  bareFrame.resize(800, 600);
  auto* bareDock = new QWidget(&bareFrame);
  new QVBoxLayout(bareDock);
  CPE_NavPanelMgr bare;
  bare.SetOwnerFrame(&bareFrame);
  bare.SetDockArea(bareDock);
  AddPanels(&bare, bareDock);
  ASSERT_EQ(bare.RestoreFileLayout(u"/docs/d.pdf"), 1);
  EXPECT_EQ(bare.GetFramePanelWidth(), 340);
  EXPECT_EQ(CPE_NavPanelMgr::GetPanelWidth(), 340);
  EXPECT_EQ(CPE_NavPanelMgr::GetPanelHeight(), 120);
  bare.Attach(1);
  EXPECT_TRUE(bare.GetTabbedBar()->IsCollapsed());
  ASSERT_EQ(bare.GetTabbedBar()->GetTabWnd()->count(), 2);
  EXPECT_EQ(bare.GetTabbedBar()->GetTabWnd()->tabText(0), "Pages");
}

// ---- bookmark tree -----------------------------------------------------

// Builds a PDF from object bodies (object n is objs[n-1]); object 1 is the
// catalog, 2 the page tree with three pages 3-5.
std::string BuildPdf(const std::vector<std::string>& objs) {
  return fvtest::MakePdfBytes(objs);
}

std::vector<std::string> OutlineDoc(const std::vector<std::string>& items) {
  std::vector<std::string> objs = {"<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>"};
  for (int i = 0; i < 3; ++i)
    objs.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  objs.push_back("<< /Type /Outlines /First 7 0 R >>");
  objs.insert(objs.end(), items.begin(), items.end());
  return objs;
}

class BookmarkTreeTest : public ::testing::Test {
 protected:
  void Load(const std::vector<std::string>& items) {
    pdf_ = BuildPdf(OutlineDoc(items));
    ASSERT_EQ(parser_.StartParse(reinterpret_cast<const BYTE*>(pdf_.data()), pdf_.size()), 0u);
    tree_.LoadTree(parser_.GetDocument());
  }
  QTreeWidgetItem* Find(const QString& text) {
    auto found = tree_.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }
  int CountOf(QTreeWidgetItem* item) { return tree_.GetItemBookmark(item)->GetInteger("Count", 99); }

  std::string pdf_;
  CPDF_Parser parser_;
  CPDE_BmkTreeCtrl tree_;
};

// 7 Open (Count 3: 10, 11), 8 Closed (Count -3: 12), 9 NoCount (13), 10-13 leaves.
const std::vector<std::string> kLevels = {
    "<< /Title (Open) /Next 8 0 R /First 10 0 R /Count 3 /F 3 /C [1 0 0] >>",
    "<< /Title (Closed) /Next 9 0 R /First 12 0 R /Count -5 >>",
    "<< /Title (No\\nCount) /First 13 0 R >>",
    "<< /Title (A) /Next 11 0 R /Dest [3 0 R /Fit] >>",
    "<< /Title (B) /Dest [4 0 R /Fit] >>",
    "<< /Title (C) >>",
    "<< /Title (D) >>"};

TEST_F(BookmarkTreeTest, OpenLevelsLoadAtOnceAndClosedOnesOnExpansion) {
  Load(kLevels);
  ASSERT_EQ(tree_.topLevelItemCount(), 3);
  QTreeWidgetItem* open = Find("Open");
  QTreeWidgetItem* closed = Find("Closed");
  ASSERT_TRUE(open && closed);
  EXPECT_TRUE(open->isExpanded());
  EXPECT_EQ(open->childCount(), 2);
  EXPECT_FALSE(closed->isExpanded());
  EXPECT_EQ(closed->childCount(), 0);
  EXPECT_EQ(closed->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  // A line feed in a title shows as a space.
  QTreeWidgetItem* noCount = Find("No Count");
  ASSERT_NE(noCount, nullptr);
  // Style and colour.
  EXPECT_TRUE(open->font(0).bold());
  EXPECT_TRUE(open->font(0).italic());
  EXPECT_FALSE(closed->font(0).bold());
  EXPECT_EQ(open->data(0, CPDE_BmkTreeCtrl::kColorRole).toInt(), 0x0000FF);

  // Expanding and collapsing write the open state back.
  closed->setExpanded(true);
  EXPECT_EQ(closed->childCount(), 1);
  EXPECT_EQ(CountOf(closed), 5);
  closed->setExpanded(false);
  EXPECT_EQ(CountOf(closed), -5);
  noCount->setExpanded(true);
  EXPECT_EQ(CountOf(noCount), 0);
  EXPECT_EQ(noCount->childCount(), 1);
  open->setExpanded(false);
  EXPECT_EQ(CountOf(open), -3);
}

TEST_F(BookmarkTreeTest, ATitleCutAtThePanelsEdgeShowsWholeInATooltip) {
  Load({"<< /Title (Short) /Next 8 0 R >>",
        "<< /Title (Reading, commenting and organising pages of a long document) >>"});
  tree_.resize(180, 200);
  tree_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree_));
  auto tipOver = [this](const char* title) {
    const QPoint at = tree_.visualItemRect(Find(title)).center();
    QHelpEvent help(QEvent::ToolTip, at, tree_.viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree_.viewport(), &help);
    return QToolTip::text();
  };
  // A title that fits needs none (asked first: a tip once shown lingers).
  EXPECT_EQ(tipOver("Short"), QString());
  EXPECT_EQ(tipOver("Reading, commenting and organising pages of a long document"),
            QStringLiteral("Reading, commenting and organising pages of a long document"));
  tree_.hide();
}

TEST_F(BookmarkTreeTest, LoopingOutlinesEndAndKeepTheItemsMade) {
  // 7 -> 8 -> back to 7 among siblings; 8's first child is its own ancestor.
  Load({"<< /Title (One) /Next 8 0 R >>", "<< /Title (Two) /Next 7 0 R /First 7 0 R /Count 1 >>"});
  EXPECT_EQ(tree_.topLevelItemCount(), 2);
  QTreeWidgetItem* two = Find("Two");
  ASSERT_NE(two, nullptr);
  two->setExpanded(false);
  two->setExpanded(true);
  EXPECT_EQ(two->childCount(), 0);
}

TEST_F(BookmarkTreeTest, EnterActivatesTheCaretItemAndAnUnfocusedSelectionKeepsItsColour) {
  Load(kLevels);
  std::vector<CPDF_Dictionary*> activated;
  QObject::connect(&tree_, &CPDE_BmkTreeCtrl::bookmarkActivated,
                   [&activated](CPDF_Dictionary* p) { activated.push_back(p); });
  QTreeWidgetItem* b = Find("B");
  tree_.setCurrentItem(b);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&tree_, &enter);
  ASSERT_EQ(activated.size(), 1u);
  EXPECT_EQ(activated[0], tree_.GetItemBookmark(b));
  EXPECT_EQ(tree_.GetCurrentItem(), b);
  // The bookmark gone to shows the current image, the one before the plain.
  const qint64 plain = CPDE_BmkTreeCtrl::ItemIcon(false).cacheKey();
  const qint64 current = CPDE_BmkTreeCtrl::ItemIcon(true).cacheKey();
  EXPECT_NE(plain, current);
  EXPECT_EQ(b->icon(0).cacheKey(), current);
  tree_.setCurrentItem(Find("A"));
  QApplication::sendEvent(&tree_, &enter);
  EXPECT_EQ(Find("A")->icon(0).cacheKey(), current);
  EXPECT_EQ(b->icon(0).cacheKey(), plain);

  // The red item selected in a tree without focus: red text on light grey.
  tree_.resize(300, 200);
  tree_.setCurrentItem(Find("Open"));
  tree_.clearFocus();
  const QImage image = tree_.viewport()->grab().toImage();
  int red = 0, grey = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
      grey += c == QColor(0xDF, 0xDF, 0xDF);
    }
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(grey, 0);
}

TEST_F(BookmarkTreeTest, KeysOtherThanEnterAndRightClicksLeaveTheTreeAlone) {
  Load(kLevels);
  int activated = 0;
  QObject::connect(&tree_, &CPDE_BmkTreeCtrl::bookmarkActivated, [&activated](CPDF_Dictionary*) { ++activated; });
  tree_.resize(300, 200);
  tree_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree_));
  QTreeWidgetItem* open = Find("Open");
  tree_.setCurrentItem(open);
  // Arrows, Home/End and the expand keys neither move the caret nor fold items.
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Minus}) {
    QTest::keyClick(&tree_, key);
    EXPECT_EQ(tree_.currentItem(), open) << key;
    EXPECT_TRUE(open->isExpanded()) << key;
  }
  // A right click on another item's row selects and activates nothing.
  QTreeWidgetItem* closed = Find("Closed");
  QTest::mouseClick(tree_.viewport(), Qt::RightButton, Qt::NoModifier,
                    tree_.visualItemRect(closed).center() + QPoint(10, 0));
  QApplication::processEvents();
  EXPECT_EQ(tree_.currentItem(), open);
  EXPECT_EQ(activated, 0);
  tree_.hide();
}

TEST_F(BookmarkTreeTest, ClicksEndOtherSelectionsAndClosingAboveTheCaretMakesItCurrent) {
  Load(kLevels);
  tree_.resize(300, 200);
  tree_.show();
  int caretClicks = 0;
  QObject::connect(&tree_, &CPDE_BmkTreeCtrl::caretClicked, [&caretClicks] { ++caretClicks; });
  // A click on an empty tree area before any caret: no selection taken.
  QTest::mouseClick(tree_.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(290, 190));
  EXPECT_EQ(caretClicks, 0);
  QTreeWidgetItem* b = Find("B");
  QTest::mouseClick(tree_.viewport(), Qt::LeftButton, Qt::NoModifier, tree_.ItemRowRect(b).center());
  EXPECT_EQ(caretClicks, 1);
  EXPECT_EQ(tree_.GetCurrentItem(), b);
  // Any later click with a caret in the tree takes the selection again.
  QTest::mouseClick(tree_.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(290, 190));
  EXPECT_EQ(caretClicks, 2);

  // The caret moved to A without going there; closing A's parent makes A
  // the current bookmark.
  QTreeWidgetItem* a = Find("A");
  tree_.setCurrentItem(a);
  Find("Open")->setExpanded(false);
  EXPECT_EQ(tree_.GetCurrentItem(), a);
  EXPECT_EQ(a->icon(0).cacheKey(), CPDE_BmkTreeCtrl::ItemIcon(true).cacheKey());
  EXPECT_EQ(b->icon(0).cacheKey(), CPDE_BmkTreeCtrl::ItemIcon(false).cacheKey());
  EXPECT_EQ(Find("Open")->icon(0).cacheKey(), CPDE_BmkTreeCtrl::ItemIcon(false).cacheKey());
}


// ---- pages panel -------------------------------------------------------

class DocProvider : public IPDE_ViewerContentProvider {
 public:
  explicit DocProvider(CPDF_Document* pDoc) : doc_(pDoc) {}
  CPDF_Document* GetPDFDocument() override { return doc_; }

 private:
  CPDF_Document* doc_;
};

// Three square pages labelled i, ii, A-1 in a panel one column wide and
// shorter than two rows: frames and centred captions are drawn, and the
// current page follows the document view, scrolling to it.
TEST(ThumbViewTest, ThumbnailsHaveFramesLabelsAndFollowTheCurrentPage) {
  std::vector<std::string> objs = {
      "<< /Type /Catalog /Pages 2 0 R /PageLabels << /Nums [0 << /S /r >> 2 << /P (A-) /S /D >>] >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>"};
  for (int i = 0; i < 3; ++i)
    objs.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  const std::string pdf = BuildPdf(objs);
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  DocProvider provider(parser.GetDocument());
  CPDE_ThumbView view;
  view.resize(200, 300);
  view.show();
  view.SetContentProvider(&provider);
  ASSERT_NE(view.GetViewer(), nullptr);
  EXPECT_EQ(view.CaptionText(0), "i");
  EXPECT_EQ(view.CaptionText(1), "ii");
  EXPECT_EQ(view.CaptionText(2), "A-1");

  auto pageRect = [&view](int n) {
    FX_RECT r;
    view.GetViewer()->GetPage(n)->GetPageRect(r, 1);
    return r;
  };
  auto cellRect = [&view](int n) {
    FX_RECT r;
    view.GetViewer()->GetPage(n)->GetPageBox(r);
    return r;
  };
  QImage image = view.viewport()->grab().toImage();
  FX_RECT r = pageRect(0);
  const int midY = (r.top + r.bottom) / 2;
  // The frame one pixel outside the page: button face under black at 79,
  // and nothing (no shadow) outside it.
  const QColor face = view.palette().color(QPalette::Button);
  const int frameGrey = qGray(face.rgb()) * (255 - 79) / 255;
  for (QPoint at : {QPoint(r.left - 1, midY), QPoint(r.right, midY), QPoint((r.left + r.right) / 2, r.bottom)})
    EXPECT_NEAR(qGray(image.pixel(at)), frameGrey, 3) << at.x() << "," << at.y();
  EXPECT_EQ(image.pixel(r.right + 1, midY), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel((r.left + r.right) / 2, r.bottom + 2), 0xFFFFFFFFu);
  // The caption: black text centred between the page's bottom and the cell's.
  int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
  for (int y = r.bottom + 1; y < cellRect(0).bottom; ++y) {
    for (int x = cellRect(0).left; x < cellRect(0).right; ++x) {
      if (qGray(image.pixel(x, y)) >= 128)
        continue;
      top = std::min(top, y), bottom = std::max(bottom, y);
      left = std::min(left, x), right = std::max(right, x);
    }
  }
  ASSERT_GE(bottom, 0);
  EXPECT_NEAR((left + right) / 2.0, (r.left + r.right) / 2.0, 3);
  EXPECT_NEAR((top + bottom) / 2.0, (r.bottom + 1 + cellRect(0).bottom) / 2.0, 4);
  EXPECT_EQ(view.GetCaptionFont().family(), "Arial");
  EXPECT_EQ(view.GetCaptionFont().pixelSize(), 12);

  // The document view moves to the third page, below the panel's height.
  int shown = 0;
  view.SetCurrentPageSource([&shown] { return shown; });
  EXPECT_EQ(view.GetCurrentPage(), 0);
  ASSERT_GT(cellRect(2).bottom, view.viewport()->height());
  shown = 2;
  view.FollowCurrentPage();
  EXPECT_EQ(view.GetCurrentPage(), 2);
  EXPECT_GE(cellRect(2).top, 0);
  EXPECT_LE(cellRect(2).bottom, view.viewport()->height());

  // A page the document does not have marks none.
  shown = 7;
  view.FollowCurrentPage();
  EXPECT_EQ(view.GetCurrentPage(), -1);
}

}  // namespace
}  // namespace fvtest

namespace fvtest {
namespace {

// The bar's caption (40 px) and each panel's caption (25 px) keep their
// whole height: what the bar and the panel hold starts below them, so the
// caption buttons are not covered.
TEST_F(NavPanelsTest, ContentStartsBelowTheCaptionsOfTheBarAndItsPanels) {
  AddPanels(&mgr_, dock_);
  mgr_.Attach(0);
  CPE_TabControlBar* bar = mgr_.GetTabbedBar();
  ASSERT_NE(bar, nullptr);
  client_->show();
  bar->Expand(nullptr, 0);
  QApplication::processEvents();
  QWidget* caption = bar->titleBarWidget();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->height(), CPE_TabControlBar::kCaptionHeight);
  EXPECT_GE(bar->GetTabWnd()->geometry().top(), caption->geometry().bottom() + 1);
  const QRect button = bar->GetCaptionButton(33)->geometry();
  EXPECT_LE(button.bottom(), caption->height() - 1);
  auto* pane = qobject_cast<QDockWidget*>(bar->GetTabWnd()->currentWidget());
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->titleBarWidget(), nullptr);
  EXPECT_EQ(pane->titleBarWidget()->height(), CPE_DockControlBar::kCaptionHeight);
  EXPECT_GE(pane->widget()->geometry().top(), CPE_DockControlBar::kCaptionHeight);
}

}  // namespace
}  // namespace fvtest
