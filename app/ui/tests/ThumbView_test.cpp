// The pages panel's thumbnail view: selection by mouse and keys, the page
// commands through a fake page organizer and print manager, the view box
// against a fake document view, the drop target and auto-scroll zones.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QContextMenuEvent>
#include <QTest>
#include <QUrl>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "api/IReader_CustomViewer.h"
#include "api/IReader_PageOrganizeMgr.h"
#include "api/IReader_PrintMgr.h"
#include "app/core/CPDE_ThumbRenderPool.h"
#include "app/ui/panes/CPDE_ThumbView.h"
#include "app/ui/panes/CPagesPanelHandler.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "platform/ui/window_handles.h"
#include "platform/ui/drop_forwarding.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

namespace fvtest {
namespace {

std::string SquarePagesPdf(int count) {
  std::vector<std::string> objs = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < count; ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
    objs.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  }
  objs[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  return MakePdfBytes(objs);
}

class PageProvider : public IPDE_ViewerContentProvider {
 public:
  explicit PageProvider(CPDF_Document* pDoc) : doc_(pDoc) {}
  CPDF_Document* GetPDFDocument() override { return doc_; }
  CPDF_Page* GetPDFPage(int nPage) override {
    auto& page = pages_[nPage];
    if (!page) {
      page = std::make_unique<CPDF_Page>();
      if (!page->Load(doc_, doc_->GetPage(nPage), FALSE))
        return nullptr;
    }
    return page.get();
  }
  int IsDynamicXFA() override { return xfa; }
  int xfa = 0;

 private:
  CPDF_Document* doc_;
  std::map<int, std::unique_ptr<CPDF_Page>> pages_;
};

class FakePage : public IPDE_PEPage {
 public:
  int GetPageIndex() override { return index; }
  int index = 0;
};

// A page of the document that counts its locks.
class LockedPage : public IPDE_PEPage {
 public:
  void LockPage() override { ++locks; }
  void UnlockPage() override {
    --locks;
    EXPECT_GE(locks, 0) << "unlocked more often than locked";
  }
  int locks = 0;
};

class FakePageView : public IPDE_PageView {
 public:
  IPDE_PEPage* GetPage() override { return &page; }
  CFX_FloatRect& GetVisiblePageRect(CFX_FloatRect& rect) override {
    rect = visible;
    return rect;
  }
  FakePage page;
  CFX_FloatRect visible;
};

class FakeDocView : public IPDE_DocView {
 public:
  IPDE_PageView* GetCurrentPageView() override { return &current; }
  int GotoPage(int nPage) override {
    gone.push_back(nPage);
    return 1;
  }
  void ScrollToPagePoint(int nPage, float x, float y) override {
    scrolled = true;
    scrollPage = nPage;
    scrollX = x;
    scrollY = y;
  }
  int ZoomToRect(int nPage, float left, float right, float bottom, float top) override {
    zoomPage = nPage;
    zoomRect = CFX_FloatRect(left, bottom, right, top);
    return 1;
  }
  int GetRotation() override { return rotation; }
  CPDF_OCContext* GetOCContext() override { return layers; }
  FakePageView current;
  int rotation = 0;
  CPDF_OCContext* layers = nullptr;
  std::vector<int> gone;
  bool scrolled = false;
  int scrollPage = -1;
  float scrollX = 0;
  float scrollY = 0;
  int zoomPage = -1;
  CFX_FloatRect zoomRect;
};

class FakePrint : public IReader_PrintMgr {
 public:
  explicit FakePrint(std::vector<std::string>* log, int again) : log_(log), again_(again) {}
  void Release() override { log_->push_back("release"); }
  void SetPageList(const CFX_ArrayTemplate<int>& pages) override {
    std::string text = "pages";
    for (int i = 0; i < pages.GetSize(); ++i)
      text += " " + std::to_string(pages.GetAt(i));
    log_->push_back(text);
  }
  int Print() override {
    log_->push_back("print");
    return 1;
  }
  int IsSummaryRequested() override { return again_; }

 private:
  std::vector<std::string>* log_;
  int again_;
};

class FakeDocument : public IPDE_PEDocument {
 public:
  IPDE_ViewerContentProvider* GetRenderContentProvider() override { return provider; }
  CPDF_Document* GetPDFDocument() override { return provider ? provider->GetPDFDocument() : nullptr; }
  IReader_CustomViewer* GetCustomViewer() override { return custom; }
  IReader_CustomViewer* custom = nullptr;
  // The render-activity keys: the page views' key 0 may be set by a test.
  void SetPageFlag(int nPage, int nValue) override {
    flags.push_back(std::to_string(nPage) + "=" + std::to_string(nValue));
  }
  int IsPageRangeClear(int nPage) override { return nPage <= 0 || !pageViewsBusy; }
  std::vector<std::string> flags;
  int pageViewsBusy = 0;
  IPDE_DocView* GetActiveDocView() override { return docView; }
  void SetThumbnailSelection(CFX_ArrayTemplate<int>* pPages) override { registered = pPages; }
  DWORD IsAllowed(DWORD dwMask) override { return dwMask == 4 ? printable : 1; }
  IReader_PrintMgr* GetPrinterMgr() override {
    if (jobs.empty())
      return nullptr;
    IReader_PrintMgr* p = jobs.front().get();
    handed.push_back(std::move(jobs.front()));
    jobs.erase(jobs.begin());
    return p;
  }
  void ReleaseObject(IReader_PrintMgr* pObject) override { pObject->Release(); }
  IPDE_PEPage* GetPage(int nPage) override {
    auto& page = pages[nPage];
    if (!page)
      page = std::make_unique<LockedPage>();
    return page.get();
  }
  int HasPage(IPDE_PEPage* pPage) override {
    for (const auto& [index, page] : pages) {
      if (page.get() == pPage)
        return 1;
    }
    return 0;
  }
  // The pages locked now, with their locks.
  std::map<int, int> Locks() const {
    std::map<int, int> locks;
    for (const auto& [index, page] : pages) {
      if (page->locks)
        locks[index] = page->locks;
    }
    return locks;
  }
  std::map<int, std::unique_ptr<LockedPage>> pages;
  int SetSelection(const CFX_ByteString& type, void*) override {
    selectionType = type;
    return 1;
  }
  IPDE_ViewerContentProvider* provider = nullptr;
  IPDE_DocView* docView = nullptr;
  CFX_ArrayTemplate<int>* registered = nullptr;
  DWORD printable = 1;
  std::vector<std::unique_ptr<IReader_PrintMgr>> jobs, handed;
  CFX_ByteString selectionType;
};

// Records every call; answers `result` to those that report success.
class FakeOrganizer : public IReader_PageOrganizeMgr {
 public:
  static std::string List(const CFX_ArrayTemplate<int>& pages) {
    std::string text;
    for (int i = 0; i < pages.GetSize(); ++i)
      text += (i ? "," : "") + std::to_string(pages.GetAt(i));
    return text;
  }
  int DeletePages(const CFX_ArrayTemplate<int>& p, int d) override { return Log("delete " + List(p) + " " + std::to_string(d)); }
  int ExtractPages(const CFX_ArrayTemplate<int>& p) override { return Log("extract " + List(p)); }
  int ReplacePages(const CFX_ArrayTemplate<int>& p) override { return Log("replace " + List(p)); }
  int CropPages(const CFX_ArrayTemplate<int>& p) override { return Log("crop " + List(p)); }
  int ShowRotateDialog(const CFX_ArrayTemplate<int>& p) override { return Log("rotate " + List(p)); }
  int InsertBlankPages(int n) override { return Log("blank " + std::to_string(n)); }
  int InsertPagesFromFile(int n) override { return Log("file " + std::to_string(n)); }
  int InsertFileAt(int n, const CFX_WideString& path) override {
    return Log("insert " + std::to_string(n) + " " + path.UTF8Encode().c_str());
  }
  int SwapPages(int a, int b, int d) override {
    return Log("swap " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(d));
  }
  int DuplicatePages(int c, const CFX_ArrayTemplate<int>& p, int d) override {
    return Log("duplicate " + std::to_string(c) + " " + List(p) + " " + std::to_string(d));
  }
  int MovePages(int t, const CFX_ArrayTemplate<int>& p, int d) override {
    return Log("move " + std::to_string(t) + " " + List(p) + " " + std::to_string(d));
  }
  int Log(const std::string& call) {
    calls.push_back(call);
    return result;
  }
  std::vector<std::string> calls;
  int result = 1;
};

class FakeApp : public IPDE_App {
 public:
  IReader_PageOrganizeMgr* GetPageOrganizeMgr() override { return organizer; }
  IPDE_PEDocument* GetActiveDocument() override { return active; }
  int IsDocumentOpen(IPDE_PEDocument* pDoc) override { return pDoc && pDoc != closing; }
  IPDE_PEDocument* closing = nullptr;
  IPDE_PEDocument* GetDocumentByHandle(CPDF_Document* pPDFDoc) override {
    return byHandle && pPDFDoc == byHandle->GetPDFDocument() ? byHandle : nullptr;
  }
  // The host's hooks around the thumbnails' drawing.
  void Reserved202(PDE_Value view, PDE_Value) override { hooks.push_back({202, view}); }
  void Reserved203(PDE_Value view, PDE_Value) override { hooks.push_back({203, view}); }
  std::vector<std::pair<int, PDE_Value>> hooks;
  IReader_PageOrganizeMgr* organizer = nullptr;
  IPDE_PEDocument* active = nullptr;
  IPDE_PEDocument* byHandle = nullptr;
};

// A document of square pages in a thumbnail view of the given width
// (150: one column; 400: three columns) bound to fake host objects.
class ThumbViewFixture : public ::testing::Test {
 protected:
  void Open(int pages, int width, int height = 300) { OpenBytes(SquarePagesPdf(pages), width, height); }
  void OpenBytes(const std::string& pdf, int width, int height) {
    pdf_ = pdf;
    ASSERT_EQ(parser_.StartParse(reinterpret_cast<const BYTE*>(pdf_.data()), pdf_.size()), 0u);
    provider_ = std::make_unique<PageProvider>(parser_.GetDocument());
    doc_.provider = provider_.get();
    doc_.docView = &docView_;
    app_.organizer = &organizer_;
    view_.resize(width, height);
    view_.show();
    view_.SetDocument(&doc_, &app_);
    ASSERT_NE(view_.GetViewer(), nullptr);
  }
  QPoint Centre(int page) {
    view_.EnsureVisible(page);
    return view_.PageRect(page).center();
  }
  void Click(int page, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, mods, Centre(page));
  }
  // A right click as the window system delivers it: through the window, so
  // the toolkit adds its context-menu request.
  void RightClick(int page, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPoint at = view_.viewport()->mapTo(&view_, Centre(page));
    QTest::mousePress(view_.windowHandle(), Qt::RightButton, mods, at);
    QTest::mouseRelease(view_.windowHandle(), Qt::RightButton, mods, at);
  }
  // The page-command menus the view has open, closed once counted.
  int TakeOpenMenus() {
    int open = 0;
    for (QMenu* menu : view_.findChildren<QMenu*>(QStringLiteral("ThumbViewMenu"))) {
      if (menu->isVisible()) {
        ++open;
        menu->close();
      }
    }
    return open;
  }
  std::vector<int> Selection() { return view_.GetSelection(); }

  std::string pdf_;
  CPDF_Parser parser_;
  std::unique_ptr<PageProvider> provider_;
  FakeDocView docView_;
  FakeDocument doc_;
  FakeOrganizer organizer_;
  FakeApp app_;
  CPDE_ThumbView view_;
};

TEST_F(ThumbViewFixture, AFrameHoldsRenderKeyFourAndRunsBetweenTheHostsHooks) {
  Open(6, 150);
  doc_.flags.clear();
  app_.hooks.clear();
  view_.GetViewer()->Invalidate();
  view_.viewport()->grab();
  // Each frame drawn marks key 4 busy while it renders and frees it after.
  ASSERT_FALSE(doc_.flags.empty());
  EXPECT_EQ(doc_.flags.front(), "4=1");
  EXPECT_EQ(doc_.flags.back(), "4=0");
  const PDE_Value self = reinterpret_cast<PDE_Value>(static_cast<IReader_ThumbnailView*>(&view_));
  EXPECT_EQ(app_.hooks, (std::vector<std::pair<int, PDE_Value>>{{202, self}, {203, self}}));
}

TEST_F(ThumbViewFixture, ClicksWithCtrlAndShiftSelectAsTheTableSays) {
  Open(10, 150);
  EXPECT_EQ(view_.GetViewer()->GetZoom(), CPDE_ThumbView::kDefaultZoom);
  struct Step {
    int page;
    Qt::KeyboardModifiers mods;
    std::vector<int> selection;
    int focus;
  };
  const Step steps[] = {
      {2, Qt::NoModifier, {2}, 2},
      {6, Qt::ShiftModifier, {2, 3, 4, 5, 6}, 2},     // from the focus to the hit
      {4, Qt::ControlModifier, {2, 3, 5, 6}, 2},      // a selected one leaves, the focus stays
      {8, Qt::ControlModifier, {2, 3, 5, 6, 8}, 8},   // an unselected one joins and takes the focus
      {5, Qt::ShiftModifier, {5, 6, 7, 8}, 8},
      {1, Qt::NoModifier, {1}, 1},
      {1, Qt::ShiftModifier, {1}, 1},                 // shift on the focus itself
  };
  for (const Step& step : steps) {
    Click(step.page, step.mods);
    EXPECT_EQ(Selection(), step.selection) << "click on " << step.page;
    EXPECT_EQ(view_.GetFocus(), step.focus) << "click on " << step.page;
  }
  // The clicks went to the focused pages through the document view.
  EXPECT_EQ(docView_.gone.front(), 2);
  EXPECT_EQ(doc_.selectionType, CFX_ByteString("Thumbnail"));
  // The document reads the selection it was given, in the order added.
  ASSERT_NE(doc_.registered, nullptr);
  EXPECT_EQ(doc_.registered->GetSize(), 1);
  EXPECT_EQ(doc_.registered->GetAt(0), 1);
  CFX_ArrayTemplate<int> pages;
  Click(4, Qt::ControlModifier);
  Click(0, Qt::ControlModifier);
  view_.GetSelectedPages(pages);
  EXPECT_EQ(FakeOrganizer::List(pages), "0,1,4");

  // Pressing on one thumbnail and releasing over another selects nothing.
  QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(1));
  QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, view_.PageRect(2).center());
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(view_.GetFocus(), -1);
}

TEST_F(ThumbViewFixture, BandsSelectTheThumbnailsTheyMeet) {
  Open(9, 400);
  // From the empty space left of the first column down across two rows.
  const QRect first = view_.PageRect(0);
  const QRect fifth = view_.PageRect(4);
  const QPoint start(2, first.top() + 5);
  const QPoint end(fifth.center());
  QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(view_.viewport(), end);
  // While dragging, the band is a dotted outline: the empty space it
  // covers stays white.
  ASSERT_GT(first.left() - 2, start.x() + 1);
  const QPoint inside((start.x() + first.left() - 1) / 2, start.y() + 10);
  EXPECT_EQ(view_.viewport()->grab().toImage().pixel(inside), 0xFFFFFFFFu);
  QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, end);
  EXPECT_EQ(Selection(), (std::vector<int>{0, 1, 3, 4}));
  EXPECT_EQ(view_.GetFocus(), 4);  // the one under the release

  // A band that meets no page leaves nothing selected and no focus.
  const QPoint a(2, 2);
  const QPoint b(4, 4);
  QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, a);
  QTest::mouseMove(view_.viewport(), b);
  QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, b);
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(view_.GetFocus(), -1);
}

TEST_F(ThumbViewFixture, ArrowKeysMoveThroughTheGridAndEnterShowsThePage) {
  Open(10, 400, 600);
  // Rows of three: 0 1 2 / 3 4 5 / 6 7 8 / 9.
  ASSERT_EQ(view_.PageRect(3).left(), view_.PageRect(0).left());
  struct Case {
    int from;
    int key;
    int to;
  };
  const Case cases[] = {
      {4, Qt::Key_Up, 1},   {4, Qt::Key_Down, 7}, {1, Qt::Key_Up, 0},    {7, Qt::Key_Down, 9},
      {4, Qt::Key_Left, 3}, {0, Qt::Key_Left, 0}, {9, Qt::Key_Right, 9}, {5, Qt::Key_Home, 0},
      {5, Qt::Key_End, 9},
  };
  for (const Case& c : cases) {
    view_.SetSelection({c.from}, c.from);
    QTest::keyClick(&view_, static_cast<Qt::Key>(c.key));
    EXPECT_EQ(Selection(), std::vector<int>{c.to}) << c.from << " key " << c.key;
    EXPECT_EQ(view_.GetFocus(), c.to);
  }
  // Without a selection the mark moves, not the document view.
  view_.ClearSelection();
  view_.SetCurrentPage(2);
  docView_.gone.clear();
  QTest::keyClick(&view_, Qt::Key_Down);
  EXPECT_EQ(view_.GetCurrentPage(), 5);
  EXPECT_TRUE(docView_.gone.empty());
  QTest::keyClick(&view_, Qt::Key_Return);
  EXPECT_EQ(docView_.gone, std::vector<int>{5});
}

TEST_F(ThumbViewFixture, TheDeleteKeyDeletesThroughTheOrganizerOnlyWhereItMay) {
  Open(4, 150);
  view_.SetSelection({3, 1}, 3);
  organizer_.result = 0;  // declined: the selection stays
  QTest::keyClick(&view_, Qt::Key_Delete);
  EXPECT_EQ(organizer_.calls, std::vector<std::string>{"delete 1,3 0"});
  EXPECT_EQ(Selection(), (std::vector<int>{1, 3}));
  organizer_.result = 1;
  QTest::keyClick(&view_, Qt::Key_Delete);
  EXPECT_TRUE(Selection().empty());

  // Dynamic XFA: nothing asked.
  organizer_.calls.clear();
  provider_->xfa = 1;
  view_.SetSelection({1}, 1);
  QTest::keyClick(&view_, Qt::Key_Delete);
  EXPECT_TRUE(organizer_.calls.empty());
  // No organizer: nothing either, and the commands do nothing.
  provider_->xfa = 0;
  app_.organizer = nullptr;
  QTest::keyClick(&view_, Qt::Key_Delete);
  EXPECT_EQ(view_.OnCommand(CPDE_ThumbView::kCmdExtract), 0);
  EXPECT_EQ(Selection(), std::vector<int>{1});
}

TEST(ThumbViewOnePage, TheDeleteKeyKeepsTheOnlyPage) {
  const std::string pdf = SquarePagesPdf(1);
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  PageProvider provider(parser.GetDocument());
  FakeDocument doc;
  doc.provider = &provider;
  FakeOrganizer organizer;
  FakeApp app;
  app.organizer = &organizer;
  CPDE_ThumbView view;
  view.resize(150, 300);
  view.show();
  view.SetDocument(&doc, &app);
  view.SetSelection({0}, 0);
  QTest::keyClick(&view, Qt::Key_Delete);
  EXPECT_EQ(view.OnCommand(CPDE_ThumbView::kCmdDelete), 0);
  EXPECT_TRUE(organizer.calls.empty());
}

TEST_F(ThumbViewFixture, OrganizerCommandsClearTheSelectionOnlyOnSuccess) {
  Open(10, 150);
  struct Case {
    UINT id;
    std::string call;
  };
  const Case cases[] = {
      {CPDE_ThumbView::kCmdExtract, "extract 1,4,5"},
      {CPDE_ThumbView::kCmdReplace, "replace 1,4,5"},
      {CPDE_ThumbView::kCmdDelete, "delete 1,4,5 1"},
      {CPDE_ThumbView::kCmdSwap, "swap 4 5 1"},
      {CPDE_ThumbView::kCmdRotate, "rotate 1,4,5"},
      {CPDE_ThumbView::kCmdCrop, "crop 1,4,5"},
      {CPDE_ThumbView::kCmdDuplicate, "duplicate 0 1,4,5 1"},
      {CPDE_ThumbView::kCmdMove, "move 0 1,4,5 1"},
  };
  for (int result : {0, 1}) {
    organizer_.result = result;
    for (const Case& c : cases) {
      organizer_.calls.clear();
      view_.SetSelection({5, 1, 4}, 4);
      EXPECT_EQ(view_.OnCommand(c.id), result) << c.call;
      EXPECT_EQ(organizer_.calls, std::vector<std::string>{c.call});
      EXPECT_EQ(Selection().empty(), result == 1) << c.call << " answered " << result;
    }
  }
  // Inserting goes to the focus and needs one.
  organizer_.calls.clear();
  view_.SetSelection({}, -1);
  EXPECT_EQ(view_.OnCommand(CPDE_ThumbView::kCmdInsertBlank), 0);
  view_.SetSelection({6}, 6);
  view_.OnCommand(CPDE_ThumbView::kCmdInsertBlank);
  view_.OnCommand(CPDE_ThumbView::kCmdInsertFromFile);
  EXPECT_EQ(organizer_.calls, (std::vector<std::string>{"blank 6", "file 6"}));
  EXPECT_FALSE(view_.IsCommandEnabled(CPDE_ThumbView::kCmdNone));
}

TEST(ThumbViewRules, SwapPartnersAndZoomSteps) {
  struct Swap {
    int focus;
    std::vector<int> selection;
    int count;
    int partner;
  };
  const Swap swaps[] = {
      {4, {1, 5, 9}, 10, 5}, {4, {4}, 10, 5}, {9, {9}, 10, 8}, {4, {1, 9}, 10, 1}, {4, {9, 3}, 10, 3},
  };
  for (const Swap& s : swaps)
    EXPECT_EQ(CPDE_ThumbView::SwapPartner(s.focus, s.selection, s.count), s.partner) << s.focus;
  EXPECT_DOUBLE_EQ(CPDE_ThumbView::NextZoomStep(0.6667, true), 1.0);
  EXPECT_DOUBLE_EQ(CPDE_ThumbView::NextZoomStep(0.0312, false), 1.0);
  EXPECT_DOUBLE_EQ(CPDE_ThumbView::NextZoomStep(0.2, true), 0.25);
  EXPECT_DOUBLE_EQ(CPDE_ThumbView::NextZoomStep(0.2, false), 0.18);
}

TEST_F(ThumbViewFixture, ZoomCommandsClimbTheLadderAndStopAtItsEnds) {
  Open(4, 150);
  std::vector<double> seen;
  while (view_.IsCommandEnabled(CPDE_ThumbView::kCmdZoomIn)) {
    ASSERT_EQ(view_.OnCommand(CPDE_ThumbView::kCmdZoomIn), 1);
    seen.push_back(view_.GetViewer()->GetZoom());
    ASSERT_LT(seen.size(), 10u);
  }
  EXPECT_EQ(seen, (std::vector<double>{0.18, 0.25, 0.3333, 0.396, 0.5, 0.6667}));
  view_.GetViewer()->SetZoom(1, 0.125, -1, -1, 1);
  seen.clear();
  while (view_.IsCommandEnabled(CPDE_ThumbView::kCmdZoomOut)) {
    ASSERT_EQ(view_.OnCommand(CPDE_ThumbView::kCmdZoomOut), 1);
    seen.push_back(view_.GetViewer()->GetZoom());
    ASSERT_LT(seen.size(), 10u);
  }
  EXPECT_EQ(seen, (std::vector<double>{0.0625, 0.0312}));
}

TEST_F(ThumbViewFixture, PrintingGivesTheSelectionToEachJobTheManagerAsksFor) {
  Open(6, 150);
  std::vector<std::string> log;
  doc_.jobs.push_back(std::make_unique<FakePrint>(&log, 1));  // asks for another print
  doc_.jobs.push_back(std::make_unique<FakePrint>(&log, 0));
  view_.SetSelection({4, 2}, 2);
  EXPECT_EQ(view_.OnCommand(CPDE_ThumbView::kCmdPrint), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"pages 2 4", "print", "release", "pages 2 4", "print", "release"}));
  // Not allowed to print: disabled and nothing happens.
  doc_.printable = 0;
  log.clear();
  EXPECT_FALSE(view_.IsCommandEnabled(CPDE_ThumbView::kCmdPrint));
  EXPECT_EQ(view_.OnCommand(CPDE_ThumbView::kCmdPrint), 0);
  // No print manager: nothing.
  doc_.printable = 1;
  EXPECT_EQ(view_.OnCommand(CPDE_ThumbView::kCmdPrint), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(ThumbViewFixture, TheViewBoxShowsTheVisiblePartAndPansAndZoomsTheDocumentView) {
  Open(4, 200, 400);
  // The document view shows the top half of page 1 (page space, 200 x 200).
  docView_.current.page.index = 1;
  docView_.current.visible = CFX_FloatRect(0, 100, 200, 200);
  view_.FollowCurrentPage();
  EXPECT_EQ(view_.GetCurrentPage(), 1);
  const QRect page = view_.PageRect(1);
  QRect box = view_.GetViewBox();
  EXPECT_NEAR(box.left(), page.left(), 1);
  EXPECT_NEAR(box.top(), page.top(), 1);
  EXPECT_NEAR(box.width(), page.width(), 1);
  EXPECT_NEAR(box.height(), page.height() / 2, 1);
  QImage image = view_.viewport()->grab().toImage();
  EXPECT_EQ(image.pixel(box.left() + box.width() / 2, box.bottom()), CPDE_ThumbView::kViewBoxColor);
  // A document the host no longer lists as open draws nothing.
  app_.closing = &doc_;
  EXPECT_EQ(view_.viewport()->grab().toImage().pixel(box.left() + box.width() / 2, box.bottom()), 0xFFFFFFFFu);
  app_.closing = nullptr;

  // Dragging its border down pans the document view there.
  const QPoint grab(box.center().x(), box.bottom() - 2);
  QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, grab);
  QTest::mouseMove(view_.viewport(), grab + QPoint(0, 10));
  QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, grab + QPoint(0, 10));
  EXPECT_TRUE(docView_.scrolled);
  EXPECT_EQ(docView_.scrollPage, 1);
  EXPECT_LT(docView_.scrollY, 150.0f);  // the centre moved down the page
  EXPECT_NEAR(docView_.scrollX, 100.0f, 2.0f);
  EXPECT_TRUE(Selection().empty());

  // Shrinking it from its corner zooms the document view to it.
  view_.ShowViewBox(1, CFX_FloatRect(0, 100, 200, 200));
  box = view_.GetViewBox();
  const QPoint corner = box.bottomRight() - QPoint(3, 3);
  QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, corner);
  QTest::mouseMove(view_.viewport(), corner - QPoint(box.width() / 2, 0));
  QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, corner - QPoint(box.width() / 2, 0));
  EXPECT_EQ(docView_.zoomPage, 1);
  EXPECT_NEAR(docView_.zoomRect.right, 100.0f, 4.0f);
  EXPECT_NEAR(docView_.zoomRect.top, 200.0f, 4.0f);
  EXPECT_NEAR(docView_.zoomRect.bottom, 100.0f, 4.0f);

  // Turning the document view turns the thumbnails and the box with them:
  // the top half of the page is now its right half.
  view_.ShowViewBox(1, CFX_FloatRect(0, 100, 200, 200));
  docView_.rotation = 1;
  view_.FollowCurrentPage();
  EXPECT_EQ(view_.GetViewer()->GetRotation(), 1);
  box = view_.GetViewBox();
  EXPECT_NEAR(box.width(), view_.PageRect(1).width() / 2, 1);
  EXPECT_NEAR(box.right(), view_.PageRect(1).right(), 1);
}

TEST_F(ThumbViewFixture, DropsAcceptFilesAndFindTheInsertionIndex) {
  Open(6, 150, 900);
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/a.pdf")});
  QMimeData text;
  text.setText("plain");
  CPDE_OleDropInfopg info;
  info.m_pDataObject = &files;
  EXPECT_EQ(view_.OnDropMessage(CPDE_ThumbView::kDragOver, &info), 1);
  QMimeData contents;
  contents.setData("FileContents", "%PDF-1.4");
  info.m_pDataObject = &contents;
  EXPECT_EQ(view_.OnDropMessage(CPDE_ThumbView::kDragOver, &info), 1);
  QMimeData link;
  link.setUrls({QUrl("https://example.com/a.pdf")});
  info.m_pDataObject = &link;
  EXPECT_EQ(view_.OnDropMessage(CPDE_ThumbView::kDragOver, &info), 0);
  info.m_pDataObject = &text;
  EXPECT_EQ(view_.OnDropMessage(CPDE_ThumbView::kDragOver, &info), 0);
  EXPECT_EQ(view_.OnDropMessage(CPDE_ThumbView::kDropEx, &info), -1);

  // One column: the lower half of the third thumbnail's cell is after it.
  const QRect cell = view_.CellRect(2);
  info.m_Point = QPoint(cell.center().x(), cell.bottom() - 2);
  EXPECT_EQ(view_.OnDropMessage(CPDE_ThumbView::kDrop, &info), 0);  // text inserts nothing
  EXPECT_EQ(view_.GetLastDropIndex(), 3);
  EXPECT_TRUE(organizer_.calls.empty());
  // Dropped files go to the organizer at the index, so that they end up in
  // their order.
  files.setUrls({QUrl::fromLocalFile("/tmp/a.pdf"), QUrl::fromLocalFile("/tmp/b.pdf")});
  info.m_pDataObject = &files;
  EXPECT_EQ(view_.OnDropMessage(CPDE_ThumbView::kDrop, &info), 1);
  EXPECT_EQ(organizer_.calls, (std::vector<std::string>{"insert 3 /tmp/b.pdf", "insert 3 /tmp/a.pdf"}));
  EXPECT_EQ(view_.InsertionIndexAt(QPoint(cell.center().x(), cell.top() + 2)), 2);
  EXPECT_EQ(view_.InsertionIndexAt(QPoint(2, cell.bottom() - 2)), 3);  // widened to the edge
}

TEST(ThumbViewDragKeys, TheKeyStateCarriesEveryButtonAndModifier) {
  struct Case {
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    DWORD state;
  } cases[] = {
      {Qt::LeftButton, Qt::NoModifier, 0x0001},
      {Qt::RightButton, Qt::ShiftModifier, 0x0002 | 0x0004},
      {Qt::MiddleButton, Qt::ControlModifier, 0x0010 | 0x0008},
      {Qt::LeftButton, Qt::AltModifier, 0x0001 | 0x0020},
      {Qt::LeftButton | Qt::MiddleButton | Qt::RightButton,
       Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 0x003F},
      {Qt::NoButton, Qt::MetaModifier, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::DragKeyState(c.buttons, c.modifiers), c.state) << std::hex << c.state;
}

TEST_F(ThumbViewFixture, InAGridTheRightHalfOfACellIsAfterIt) {
  Open(9, 400);
  const QRect cell = view_.CellRect(2);
  EXPECT_EQ(view_.InsertionIndexAt(QPoint(cell.right() - 2, cell.center().y())), 3);
  EXPECT_EQ(view_.InsertionIndexAt(QPoint(cell.left() + 2, cell.center().y())), 2);
  EXPECT_EQ(view_.InsertionIndexAt(QPoint(view_.viewport()->width() - 1, cell.center().y())), 3);
  // The first cell of a row is widened to the client's left edge before it
  // is halved, so its middle lies left of the thumbnail's own middle.
  const QRect first = view_.CellRect(0);
  ASSERT_GT(first.left(), 4);
  const int widenedMiddle = (first.right() + 1) / 2;
  EXPECT_EQ(view_.InsertionIndexAt(QPoint(widenedMiddle + 1, first.center().y())), 1);
  EXPECT_EQ(view_.InsertionIndexAt(QPoint(widenedMiddle - 2, first.center().y())), 0);
}

TEST_F(ThumbViewFixture, AutoScrollZonesAndTheWheelScrollAsFarAsTheySay) {
  Open(20, 150, 300);
  QScrollBar* bar = view_.verticalScrollBar();
  ASSERT_GT(bar->maximum(), 100);
  bar->setValue(50);
  const int w = view_.viewport()->width();
  const int h = view_.viewport()->height();
  EXPECT_TRUE(view_.AutoScrollAt(QPoint(w / 2, 5)));
  EXPECT_EQ(bar->value(), 40);
  EXPECT_TRUE(view_.AutoScrollAt(QPoint(w / 2, h - 5)));
  EXPECT_EQ(bar->value(), 50);
  EXPECT_FALSE(view_.AutoScrollAt(QPoint(w / 2, h / 2)));
  EXPECT_FALSE(view_.AutoScrollAt(QPoint(2, 5)));  // the corner belongs to no strip
  EXPECT_EQ(bar->value(), 50);

  QApplication::setWheelScrollLines(3);
  QWheelEvent notch(QPointF(w / 2, h / 2), view_.viewport()->mapToGlobal(QPointF(w / 2, h / 2)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view_.viewport(), &notch);
  EXPECT_EQ(bar->value(), 110);
}

// A thumbnail out of sight comes in with its cell's top at the view's top
// when the cell ends above the view's bottom, else with its bottom at the
// view's bottom; one in sight, even cut, stays where it is. Scrolling to
// the current page (message 1127) aligns its cell so even when it is in
// sight.
TEST_F(ThumbViewFixture, ThumbnailsComeIntoSightAlignedAtTheTopOrTheBottom) {
  Open(20, 150, 500);
  QScrollBar* bar = view_.verticalScrollBar();
  const int height = view_.viewport()->height();
  auto top = [&](int page) { return view_.CellRect(page).top(); };
  auto bottom = [&](int page) { return view_.CellRect(page).bottom() + 1; };
  bar->setValue(0);
  int cut = 0;
  while (cut < 20 && bottom(cut) <= height)
    ++cut;
  ASSERT_GE(cut, 2);
  ASSERT_LT(top(cut), height);  // in sight, cut by the bottom edge
  ASSERT_GT(top(1), 0);

  enum Expect { kStays, kTop, kBottom };
  struct Case {
    int start;  // scroll position before
    int page;
    bool viaMessage;
    Expect expect;
  } cases[] = {
      {0, cut, false, kStays},  {0, 15, false, kBottom},     {bar->maximum(), 2, false, kTop},
      {0, 1, true, kTop},       {0, cut, true, kBottom},     {bar->maximum(), 2, true, kTop},
  };
  app_.active = &doc_;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "page " << c.page << (c.viaMessage ? " via 1127" : ""));
    bar->setValue(c.start);
    if (c.viaMessage) {
      docView_.current.page.index = c.page;
      ASSERT_EQ(view_.LocateCurrentPage(0), 1);
    } else {
      view_.EnsureVisible(c.page);
    }
    if (c.expect == kStays)
      EXPECT_EQ(bar->value(), c.start);
    else if (c.expect == kTop)
      EXPECT_EQ(top(c.page), 0);
    else
      EXPECT_EQ(bottom(c.page), height);
  }
}

// The welcome sample tells a new user what the panel does: every page
// command its page-organising text names is in the panel's context menu,
// and it asks for nothing the panel does not do (no dragging pages).
TEST_F(ThumbViewFixture, TheWelcomeSampleNamesOnlyWhatThePanelsMenuOffers) {
  ASSERT_TRUE(NeedTool("pdftotext"));
  const ToolResult text = RunTool({"pdftotext", "-f", "2", "-l", "2", SourceDir() + "/samples/welcome.pdf", "-"});
  ASSERT_EQ(text.status, 0);
  const QString page = QString::fromStdString(text.output).simplified().toLower();
  EXPECT_FALSE(page.contains(QStringLiteral("drag"))) << text.output;
  EXPECT_TRUE(page.contains(QStringLiteral("pages panel"))) << text.output;
  Open(3, 150);
  std::unique_ptr<QMenu> menu(view_.BuildContextMenu(nullptr));
  QStringList items;
  for (QAction* action : menu->actions()) items << action->text().remove(u'&').toLower();
  for (const char* verb : {"move", "swap", "rotate", "crop", "duplicate", "replace", "insert", "extract", "delete"}) {
    const QString word = QString::fromLatin1(verb);
    EXPECT_TRUE(page.contains(word)) << verb;
    bool offered = false;
    for (const QString& item : items) offered = offered || item.startsWith(word);
    EXPECT_TRUE(offered) << verb;
  }
}

}  // namespace
}  // namespace fvtest

namespace fvtest {
namespace {

TEST_F(ThumbViewFixture, ThumbnailsArriveFromTheWorkersWithTheNextScreenfulAhead) {
  Open(20, 150, 300);
  view_.viewport()->grab();
  CPDE_ThumbRenderPool* pool = view_.GetRenderPool();
  ASSERT_NE(pool, nullptr);
  pool->WaitIdle();
  pool->DeliverResults();  // what the workers' posted notice does
  int shown = 0;
  int first = 0;
  int last = 0;
  view_.GetShownRange(first, last);
  shown = view_.GetShownCount();
  ASSERT_GT(shown, 0);
  auto cached = [&](int page) {
    const QRect r = view_.PageRect(page);
    return pool->Find({page, r.width(), r.height(), 0, 0}) != nullptr;
  };
  EXPECT_TRUE(cached(first));
  EXPECT_TRUE(cached(first + shown - 1));
  EXPECT_TRUE(cached(first + 2 * shown - 1));  // one screenful ahead
  EXPECT_FALSE(cached(19));
}

TEST_F(ThumbViewFixture, RightClicksAdjustTheSelectionAndOfferThePageCommands) {
  Open(6, 150);
  view_.SetSelection({1, 2}, 1);
  // On a selected thumbnail only the focus moves; one menu per click.
  RightClick(2);
  EXPECT_EQ(Selection(), (std::vector<int>{1, 2}));
  EXPECT_EQ(view_.GetFocus(), 2);
  EXPECT_EQ(TakeOpenMenus(), 1);
  // On another one it replaces the selection; with Ctrl it joins it.
  RightClick(4);
  EXPECT_EQ(Selection(), std::vector<int>{4});
  EXPECT_EQ(TakeOpenMenus(), 1);
  RightClick(0, Qt::ControlModifier);
  EXPECT_EQ(Selection(), (std::vector<int>{0, 4}));
  EXPECT_EQ(view_.GetFocus(), 0);
  EXPECT_EQ(TakeOpenMenus(), 1);
  // The menu key opens it at the focused thumbnail, selection unchanged.
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
  QApplication::sendEvent(view_.viewport(), &menuKey);
  EXPECT_TRUE(menuKey.isAccepted());
  EXPECT_EQ(Selection(), (std::vector<int>{0, 4}));
  EXPECT_EQ(TakeOpenMenus(), 1);

  // The menu: organizer commands only with an organizer, zoom always.
  auto enabled = [this](UINT id) {
    std::unique_ptr<QMenu> menu(view_.BuildContextMenu(nullptr));
    for (QAction* action : menu->actions()) {
      if (action->data().toUInt() == id)
        return action->isEnabled();
    }
    ADD_FAILURE() << "no command " << id;
    return false;
  };
  EXPECT_TRUE(enabled(CPDE_ThumbView::kCmdExtract));
  EXPECT_TRUE(enabled(CPDE_ThumbView::kCmdZoomIn));
  app_.organizer = nullptr;
  EXPECT_FALSE(enabled(CPDE_ThumbView::kCmdExtract));
  EXPECT_FALSE(enabled(CPDE_ThumbView::kCmdInsertBlank));
  EXPECT_TRUE(enabled(CPDE_ThumbView::kCmdZoomOut));
  // Chosen from the menu, a command runs.
  app_.organizer = &organizer_;
  std::unique_ptr<QMenu> menu(view_.BuildContextMenu(nullptr));
  for (QAction* action : menu->actions()) {
    if (action->data().toUInt() == CPDE_ThumbView::kCmdCrop)
      action->trigger();
  }
  EXPECT_EQ(organizer_.calls, std::vector<std::string>{"crop 0,4"});
}

// A custom viewer that shows one page.
class FakeCustomViewer : public IReader_CustomViewer {
 public:
  int GetCurrentPage(IPDE_PEDocument*) override { return page; }
  int page = 0;
};

TEST_F(ThumbViewFixture, ThePagesPanelMarksTheActiveViewsPageWhenToldOfIt) {
  Open(6, 150, 300);
  app_.byHandle = &doc_;
  QWidget bar;
  bar.resize(150, 300);
  bar.show();
  CPDE_PagesPanelWnd panel(&app_, nullptr, parser_.GetDocument(), platform::GetWidgetHandle(&bar));
  // Without a view there is nothing to mark.
  app_.active = &doc_;
  EXPECT_EQ(panel.LocatePage(2), 0);
  panel.Show();
  ASSERT_NE(panel.GetView(), nullptr);
  panel.GetView()->resize(150, 300);
  CPDE_ThumbView* thumbs = panel.GetView()->GetThumbView();
  thumbs->resize(150, 300);

  // The view's current page with the part it shows; the given index is
  // not used on this path.
  docView_.current.page.index = 4;
  docView_.current.visible = CFX_FloatRect(0, 100, 200, 200);
  EXPECT_EQ(panel.LocatePage(0), 1);
  EXPECT_EQ(thumbs->GetCurrentPage(), 4);
  EXPECT_NEAR(thumbs->GetViewBox().height(), thumbs->PageRect(4).height() / 2, 1);
  EXPECT_FALSE(thumbs->PageRect(4).intersected(thumbs->viewport()->rect()).isEmpty());

  // A custom viewer shows the given page whole: no visible area.
  FakeCustomViewer custom;
  custom.page = 1;
  doc_.custom = &custom;
  EXPECT_EQ(panel.LocatePage(3), 1);
  EXPECT_EQ(thumbs->GetCurrentPage(), 3);
  EXPECT_TRUE(thumbs->GetViewBox().isEmpty());
  // Scrolling to the current page (message 1127) asks the custom viewer.
  EXPECT_EQ(thumbs->LocateCurrentPage(0), 1);
  EXPECT_EQ(thumbs->GetCurrentPage(), 1);
  // Marking through the panel marks the custom viewer's page, not page 0.
  custom.page = 2;
  EXPECT_EQ(thumbs->LocateCurrentPage(1), 1);
  EXPECT_EQ(thumbs->GetCurrentPage(), 2);
  EXPECT_TRUE(thumbs->GetViewBox().isEmpty());
  custom.page = 1;
  EXPECT_EQ(thumbs->LocateCurrentPage(0), 1);
  doc_.custom = nullptr;

  // Another document active, or none: nothing changes.
  FakeDocument other;
  for (IPDE_PEDocument* active : {static_cast<IPDE_PEDocument*>(&other), static_cast<IPDE_PEDocument*>(nullptr)}) {
    app_.active = active;
    EXPECT_EQ(panel.LocatePage(5), 0);
    EXPECT_EQ(thumbs->LocateCurrentPage(1), 0);
    EXPECT_EQ(thumbs->GetCurrentPage(), 1);
  }
}

// A page is locked in the document while the viewer draws its thumbnail,
// once, and while the workers have a job for it; scrolling, a rebuild and
// unbinding leave no lock behind.
TEST_F(ThumbViewFixture, OnlyShownThumbnailsKeepTheirPagesLocked) {
  Open(20, 150, 300);
  CPDE_ThumbRenderPool* pool = view_.GetRenderPool();
  auto shown = [&] {
    std::map<int, int> locks;
    for (int i = 0; i < view_.CountItems(); ++i) {
      if (view_.GetItem(i)->IsShown())
        locks[i] = 1;
    }
    return locks;
  };
  auto settle = [&] {
    view_.viewport()->grab();
    pool = view_.GetRenderPool();
    pool->WaitIdle();
    pool->DeliverResults();  // what the workers' posted notice does
  };
  ASSERT_EQ(view_.CountItems(), 20);
  view_.viewport()->grab();
  const std::map<int, int> first = shown();
  ASSERT_FALSE(first.empty());
  ASSERT_LT(first.size(), 20u);
  // The pages being drawn (the shown ones and those ahead) are held too.
  EXPECT_GT(pool->GetHeldPageCount(), first.size());
  EXPECT_GT(doc_.Locks().size(), first.size());
  settle();
  EXPECT_EQ(pool->GetHeldPageCount(), 0u);
  EXPECT_EQ(doc_.Locks(), first);

  view_.verticalScrollBar()->setValue(view_.verticalScrollBar()->maximum());
  settle();
  EXPECT_EQ(doc_.Locks(), shown());
  EXPECT_EQ(doc_.Locks().count(0), 0u);
  EXPECT_EQ(doc_.Locks().count(19), 1u);
  view_.Rebuild();
  settle();
  EXPECT_EQ(doc_.Locks(), shown());
  view_.SetDocument(nullptr, nullptr);
  EXPECT_EQ(view_.CountItems(), 0);
  EXPECT_TRUE(doc_.Locks().empty());
}

// The thumbnails show the layers as the active document view did when the
// viewer was made, at its rotation; without a view, as the document's
// configuration says, upright. The layer the file hides stays hidden.
TEST_F(ThumbViewFixture, ThumbnailsHideTheLayersTheDocumentViewHides) {
  OpenBytes(LayeredPagePdf(), 150, 300);
  CPDF_Document* doc = parser_.GetDocument();
  CPDF_OCContext viewLayers(doc, CPDF_OCContext::View);
  viewLayers.SetOCGState(doc->GetIndirectObject(7)->GetDict(), FALSE);
  docView_.layers = &viewLayers;
  docView_.rotation = 2;
  struct Case {
    const char* name;
    IPDE_DocView* view;
    int rotation;
    QPointF annot;  // where the annotation is, as a share of the page
    QRgb colour;
  } cases[] = {{"the view hides it, upside down", &docView_, 2, {0.25, 0.25}, 0xFFFFFF},
               {"no view", nullptr, 0, {0.75, 0.75}, 0x0000FF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc_.docView = c.view;
    view_.SetDocument(&doc_, &app_);
    ASSERT_NE(view_.GetLayerContext(), nullptr);
    EXPECT_EQ(view_.GetViewer()->GetRenderOptions()->m_pOCContext, view_.GetLayerContext());
    EXPECT_EQ(view_.GetViewer()->GetRotation(), c.rotation);
    view_.viewport()->grab();
    view_.GetRenderPool()->WaitIdle();
    view_.GetRenderPool()->DeliverResults();
    view_.GetViewer()->Invalidate();
    const QImage image = view_.viewport()->grab().toImage();
    const QRect page = view_.PageRect(0);
    auto at = [&](QPointF share) {
      return image.pixel(page.left() + static_cast<int>(page.width() * share.x()),
                         page.top() + static_cast<int>(page.height() * share.y())) & 0xFFFFFF;
    };
    EXPECT_EQ(at(c.annot), c.colour);
    EXPECT_EQ(at(QPointF(1.0, 1.0) - c.annot), 0xFFFFFFu);  // the red square's place
  }
}

}  // namespace
}  // namespace fvtest
