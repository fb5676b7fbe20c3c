#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

#include "api/IPDE_SelectionHandler.h"
#include "app/core/module_table.h"
#include "app/ui/panes/CBmkPanelHandler.h"
#include "app/ui/panes/CPDE_BmkTreeCtrl.h"
#include "app/ui/panes/CPagesPanelHandler.h"
#include "app/ui/tests/ui_test_support.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/window_handles.h"
#include "testing/pdf_bytes.h"

namespace fvtest {
namespace {

// The host with the two panel modules loaded from the module table.
class PanelHandlersTest : public UITestBase {
 protected:
  void SetUp() override {
    UITestBase::SetUp();
    SetModuleFactory("Pages", &CPagesPanelController::Create);
    SetModuleFactory("NavPanel_Bookmark", &CBmkPanelController::Create);
    host_->LoadModules();
    pdf_ = MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                         "<< /Type /Outlines /First 5 0 R >>", "<< /Title (One) /Next 6 0 R >>",
                         "<< /Title (Two) >>"});
    ASSERT_EQ(parser_.StartParse(reinterpret_cast<const BYTE*>(pdf_.data()), pdf_.size()), 0u);
    doc_ = parser_.GetDocument();
  }
  void TearDown() override {
    bars_.clear();
    host_->ReleaseAll();
    SetModuleFactory("Pages", nullptr);
    SetModuleFactory("NavPanel_Bookmark", nullptr);
    UITestBase::TearDown();
  }
  // A parent window (a panel bar) for a panel window.
  HWND NewBar() {
    bars_.push_back(std::make_unique<QWidget>());
    return platform::GetWidgetHandle(bars_.back().get());
  }

  std::string pdf_;
  CPDF_Parser parser_;
  CPDF_Document* doc_ = nullptr;
  std::vector<std::unique_ptr<QWidget>> bars_;
};

TEST_F(PanelHandlersTest, TheModulesRegisterPagesThenBookmarkWithTheirSelectionTypes) {
  ASSERT_EQ(host_->CountPanelHandlers(), 2);
  IPDE_PanelHandler* pages = host_->GetPanelHandlerAt(0);
  IPDE_PanelHandler* bookmark = host_->GetPanelHandlerAt(1);
  EXPECT_EQ(pages->GetName(), "Pages");
  EXPECT_EQ(bookmark->GetName(), "Bookmark");
  // The show/hide commands' names find them; other spellings do not.
  EXPECT_EQ(host_->GetPanelHandler("ShowHideThumbnails"), pages);
  EXPECT_EQ(host_->GetPanelHandler("ShowHideBookmarks"), bookmark);
  EXPECT_EQ(host_->GetPanelHandler("bookmark"), nullptr);
  EXPECT_EQ(host_->GetPanelHandlerById(45401), pages);
  EXPECT_EQ(bookmark->GetTitle(), u"Bookmark");
  EXPECT_EQ(bookmark->GetTabTitle(), u"Bookmark");
  EXPECT_EQ(pages->GetTitle(), u"Pages");
  EXPECT_EQ(bookmark->GetTooltip(), u"Bookmark Panel");
  EXPECT_EQ(pages->GetTooltip(), u"Pages Panel");
  // The tab images come from the program's resources, loaded once.
  for (IPDE_PanelHandler* handler : {pages, bookmark}) {
    CFX_DIBitmap* icon = handler->GetIcon();
    ASSERT_NE(icon, nullptr) << handler->GetName().c_str();
    EXPECT_EQ(handler->GetIcon(), icon);
  }

  // Nothing is ever copied, cut, pasted, deleted or selected as bookmarks.
  IPDE_SelectionHandler* bmkSel = host_->GetSelectionHandler("Bookmark");
  ASSERT_NE(bmkSel, nullptr);
  IPDE_SelectionHandler* pagesSel = host_->GetSelectionHandler("Pages");
  ASSERT_NE(pagesSel, nullptr);
  const struct {
    const char* what;
    int (IPDE_SelectionHandler::*query)(IPDE_PEDocument*, void*);
    int bookmarkAnswer;
    int pagesAnswer;
  } queries[] = {{"CanCopy", &IPDE_SelectionHandler::CanCopy, 0, 0},
                 {"CanCut", &IPDE_SelectionHandler::CanCut, 0, 0},
                 {"CanPaste", &IPDE_SelectionHandler::CanPaste, 0, 0},
                 // No page organizer in this host: pages cannot be deleted.
                 {"CanDelete", &IPDE_SelectionHandler::CanDelete, 0, 0},
                 {"HasSelection", &IPDE_SelectionHandler::HasSelection, 0, 1},
                 {"CanSelectAll", &IPDE_SelectionHandler::CanSelectAll, 0, 1}};
  for (const auto& q : queries) {
    EXPECT_EQ((bmkSel->*q.query)(nullptr, nullptr), q.bookmarkAnswer) << q.what;
    EXPECT_EQ((pagesSel->*q.query)(nullptr, nullptr), q.pagesAnswer) << q.what;
  }
}

TEST_F(PanelHandlersTest, WindowsAreFoundByDocumentAndBarAndADestroyedOneIsNeverActive) {
  for (const char* name : {"Pages", "Bookmark"}) {
    SCOPED_TRACE(name);
    IPDE_PanelHandler* handler = host_->GetPanelHandler(name);
    ASSERT_NE(handler, nullptr);
    // Two frames on one document: one window each, told apart by the bar.
    const HWND first = NewBar();
    const HWND second = NewBar();
    IPDE_PanelWnd* a = handler->CreatePanelWnd(doc_, first);
    IPDE_PanelWnd* b = handler->CreatePanelWnd(doc_, second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(handler->FindPanelWnd(doc_, first), a);
    EXPECT_EQ(handler->FindPanelWnd(doc_, second), b);
    EXPECT_EQ(handler->FindPanelWnd(nullptr, first), nullptr);
    // The view is a child of its bar (made by the time the panel shows).
    a->Show();
    QWidget* view = platform::GetHandleWidget(a->GetHwnd());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(platform::GetWidgetHandle(view->parentWidget()), first);

    EXPECT_EQ(handler->GetActivePanelWnd(doc_), nullptr);
    EXPECT_EQ(handler->SetActivePanelWnd(doc_, NewBar()), nullptr);
    EXPECT_EQ(handler->SetActivePanelWnd(doc_, first), a);
    EXPECT_EQ(handler->GetActivePanelWnd(doc_), a);
    handler->DestroyPanelWnd(doc_, NewBar());  // unknown pair: nothing
    EXPECT_EQ(handler->GetActivePanelWnd(doc_), a);
    handler->DestroyPanelWnd(doc_, first);
    EXPECT_EQ(handler->GetActivePanelWnd(doc_), nullptr);
    EXPECT_EQ(handler->FindPanelWnd(doc_, first), nullptr);
    EXPECT_EQ(handler->FindPanelWnd(doc_, second), b);
    handler->DestroyPanelWnd(doc_, second);
  }
}

TEST_F(PanelHandlersTest, ShowingTheBookmarkPanelAgainReloadsItsTree) {
  IPDE_PanelHandler* handler = host_->GetPanelHandler("Bookmark");
  const HWND bar = NewBar();
  IPDE_PanelWnd* wnd = handler->CreatePanelWnd(doc_, bar);
  // The view is made with the window, hidden; the tree loads when it shows.
  auto* view = static_cast<CPDE_BmkPanelWnd*>(wnd)->GetView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(platform::GetWidgetHandle(view), wnd->GetHwnd());
  EXPECT_TRUE(view->isHidden());
  EXPECT_EQ(view->GetTree()->topLevelItemCount(), 0);
  wnd->Show();
  EXPECT_FALSE(view->isHidden());
  EXPECT_EQ(view->GetTree()->topLevelItemCount(), 2);
  wnd->Show();
  EXPECT_EQ(view->GetTree()->topLevelItemCount(), 2);
  EXPECT_EQ(wnd->LocatePage(0), 0);
  // A bar that went first takes the view with it; the window survives.
  bars_.clear();
  EXPECT_EQ(wnd->GetHwnd(), nullptr);
  handler->DestroyPanelWnd(doc_, bar);
}

}  // namespace
}  // namespace fvtest
