// The "Select Text" module with a fake text-select tool: registration, the
// menu item after "Hand" and the tool-pane button, what the tool forwards,
// the drag direction told to a selection companion, the wheel during a
// drag, copying under the document's permissions, bringing the selection
// into view, and dynamic XFA documents.

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_TextSelectTool.h"
#include "app/dialogs/format/CPDE_TextSelModule.h"
#include "app/dialogs/format/CPDE_TextSelSelectionHandler.h"
#include "app/dialogs/format/CPDE_TextSelToolHandler.h"
#include "app/dialogs/tests/format_test_support.h"
#include "app/ui/uimgr/CPE_MenuBarImpl.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"

namespace fvtest {
namespace {

using Calls = std::vector<std::string>;

// Logs each action as a string in order, so a test can compare the whole sequence at once. The
// queries (selected text, first rectangle, dragging, whether there is a selection) leave no entry,
// so a handler may ask them as often as it likes without disturbing the expected log.
class FakeTextTool : public IReader_TextSelectTool {
 public:
  Calls calls;
  // Also decides HasSelection: an empty text means nothing is selected.
  CFX_WideString text;
  int dragging = 0;
  // The answer OnKeyDown gives, set by a test to see that the handler passes it on.
  int keyAnswer = 0;
  // A negative page means no selection rectangle; this is set apart from text, so a test needing
  // both must set both.
  int firstPage = -1;
  CFX_FloatRect firstRect;
  void ClearSelection() override { calls.push_back("clear"); }
  int CopySelection(int flags) override {
    calls.push_back("copy " + std::to_string(flags));
    return 1;
  }
  int GetFirstSelectionRect(int& page, CFX_FloatRect& rect) override {
    // The caller's page and rectangle stay untouched when there is nothing to report.
    if (firstPage < 0) return 0;
    page = firstPage;
    rect = firstRect;
    return 1;
  }
  void GetSelectedText(CFX_WideString& out) override { out = text; }
  int HasSelection() override { return text.IsEmpty() ? 0 : 1; }
  int IsDragging(IPDE_PageView*, int, int) override { return dragging; }
  void OnDraw(IPDE_DocView*, HDC) override { calls.push_back("draw"); }
  int OnKeyDown(UINT key, UINT flags, int repeat) override {
    calls.push_back("key " + std::to_string(key) + " " + std::to_string(flags) + " " + std::to_string(repeat));
    return keyAnswer;
  }
  int OnLButtonDown(IPDE_PageView*, int x, int y, UINT flags) override {
    calls.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(flags));
    return 1;
  }
  int OnLButtonUp(IPDE_PageView* view, int x, int y) override {
    // The word "view" in the log shows that a page view came along with the call; the move entry
    // does the same.
    calls.push_back(std::string("up ") + (view ? "view " : "") + std::to_string(x) + "," + std::to_string(y));
    return 1;
  }
  int OnLButtonDblClk(IPDE_PageView*, int, int) override {
    calls.push_back("word");
    return 1;
  }
  int OnMouseMove(IPDE_PageView* view, int, int) override {
    calls.push_back(view ? "move view" : "move");
    return 1;
  }
  int OnRButtonUp(IPDE_PageView*, int, int) override {
    calls.push_back("menu");
    return 1;
  }
  int SelectAll() override {
    calls.push_back("select all");
    return 1;
  }
};

class FakeDoc;

class FakePage : public IPDE_PEPage {
 public:
  explicit FakePage(IPDE_PEDocument* doc) : doc_(doc) {}
  IPDE_PEDocument* GetDocument() override { return doc_; }

 private:
  IPDE_PEDocument* doc_;
};

// Device pixels: x as in page space, y = 1000 - page y.
class FakePageView : public IPDE_PageView {
 public:
  // Both pointers are borrowed: the page and the document view must outlive this object.
  FakePageView(IPDE_PEPage* page, IPDE_DocView* view) : page_(page), view_(view) {}
  IPDE_PEPage* GetPage() override { return page_; }
  IPDE_DocView* GetDocView() override { return view_; }
  // Fills the caller's rectangle and returns that same object, so both ways of reading the answer
  // agree.
  CFX_FloatRect& GetVisiblePageRect(CFX_FloatRect& rect) override {
    rect = visible;
    return rect;
  }
  void PageRectToDevice(float left, float right, float bottom, float top, FX_RECT& rect) override {
    // The arguments come as left, right, bottom, top, but FX_RECT takes left, top, right, bottom.
    // Flipping y keeps the top above the bottom on the device: page y 600 to 640 becomes device y
    // 360 to 400.
    rect = FX_RECT(static_cast<int>(left), 1000 - static_cast<int>(top), static_cast<int>(right),
                   1000 - static_cast<int>(bottom));
  }
  CFX_FloatRect visible;

 private:
  IPDE_PEPage* page_;
  IPDE_DocView* view_;
};

class FakeDocView : public IPDE_DocView {
 public:
  IPDE_PEDocument* doc = nullptr;
  std::vector<IPDE_PageView*> pages;
  int current = 0;
  Calls scrolls;
  IPDE_PEDocument* GetDocument() override { return doc; }
  // The index is used unchecked once there are pages, so a test that changes current must keep it
  // within them.
  IPDE_PageView* GetCurrentPageView() override { return pages.empty() ? nullptr : pages[current]; }
  IPDE_PageView* GetPageView(int n) override {
    return n >= 0 && n < static_cast<int>(pages.size()) ? pages[n] : nullptr;
  }
  void ScrollToPagePoint(int page, float x, float y) override {
    // The target is cut to whole numbers, which keeps the expected strings free of decimals.
    scrolls.push_back(std::to_string(page) + " " + std::to_string(static_cast<int>(x)) + "," +
                      std::to_string(static_cast<int>(y)));
  }
};

class FakeDoc : public IPDE_PEDocument {
 public:
  FakeTextTool tool;
  FakeDocView view;
  // 1 stands for a dynamic XFA document in these tests, 0 for an ordinary one.
  int kind = 0;
  DWORD permissions = 0xFFFFFFFF;
  // The view points back to its document. Because that address is fixed here, a copied FakeDoc
  // would hold a view that points to the original.
  FakeDoc() { view.doc = this; }
  IReader_TextSelectTool* GetTextSelectTool() override { return &tool; }
  // Every bit of the mask must be granted; one missing bit is a refusal.
  DWORD IsAllowed(DWORD mask) override { return (permissions & mask) == mask ? 1 : 0; }
  int GetDocumentKind() override { return kind; }
  IPDE_DocView* GetActiveDocView() override { return &view; }
};

class FakeCompanion : public IPDE_SelectionCompanion {
 public:
  Calls calls;
  void Show(IPDE_PageView*, CFX_WideString text, int x, int y, int direction) override {
    calls.push_back("show " + U8(text) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::to_string(direction));
  }
  void Dismiss() override { calls.push_back("dismiss"); }
};

platform::MenuItemTemplate Item(UINT id, const char16_t* text) {
  platform::MenuItemTemplate item;
  item.id = id;
  item.text = text;
  return item;
}

// Builds either the titles, with "&" marking the access keys, or the plain names for the same
// items. Tests load the two as a pair with the same withHand, so items and ids correspond.
platform::MenuTemplate ToolsMenu(bool withHand, bool names) {
  platform::MenuItemTemplate tools;
  tools.popup = true;
  tools.text = names ? u"Tools" : u"&Tools";
  if (withHand) tools.children.push_back(Item(3266, names ? u"Hand" : u"&Hand"));
  tools.children.push_back(Item(3267, names ? u"MarqueeZoom" : u"&Marquee Zoom"));
  platform::MenuTemplate menu;
  menu.items = {tools};
  return menu;
}

class TextSelect : public FormatTestBase {
 protected:
  void SetUp() override {
    FormatTestBase::SetUp();
    // The module under test is the real one, already registered by the base fixture. If this
    // lookup fails, the test body is skipped but TearDown still runs; it uses only the host, so
    // the unset members do no harm.
    auto* module = dynamic_cast<CPDE_TextSelModule*>(host_->GetModuleByName("Select Text"));
    ASSERT_NE(module, nullptr);
    module_ = module;
    tool_ = module->GetTool();
    // The page comes first because the view keeps a pointer to it.
    page_ = std::make_unique<FakePage>(&doc_);
    view_ = std::make_unique<FakePageView>(page_.get(), &doc_.view);
    doc_.view.pages = {view_.get()};
  }
  void TearDown() override {
    // The host must let go of the document and the companion while they still exist, since both
    // are members of this fixture, and before the base class takes the host down.
    host_->SetActiveDocument(nullptr);
    host_->SetPreviewTarget(nullptr);
    FormatTestBase::TearDown();
  }
  void SetCompanion() { host_->SetPreviewTarget(static_cast<IPDE_SelectionCompanion*>(&companion_)); }
  CPDE_TextSelSelectionHandler* Selection() const { return tool_->GetSelectionHandler(); }

  CPDE_TextSelModule* module_ = nullptr;
  CPDE_TextSelToolHandler* tool_ = nullptr;
  // Declared before the page and the view that point into it, so it is destroyed after them.
  FakeDoc doc_;
  std::unique_ptr<FakePage> page_;
  std::unique_ptr<FakePageView> view_;
  FakeCompanion companion_;
};

TEST_F(TextSelect, RegistersItsToolSelectionAndDrawingWithTheHost) {
  EXPECT_EQ(host_->GetToolByName("Select Text"), tool_);
  EXPECT_EQ(host_->GetSelectionHandler("Text"), Selection());
  EXPECT_EQ(tool_->GetToolSelectionHandler(), Selection());
  // The host's draw event carries only the document view; the handler reaches the text tool
  // through that view's document.
  host_->RaiseDocViewDidDraw(&doc_.view, nullptr);
  EXPECT_EQ(doc_.tool.calls, Calls({"draw"}));
  // Unregistered, the handlers leave the host's lists.
  tool_->OnUnregister();
  EXPECT_EQ(host_->GetSelectionHandler("Text"), nullptr);
  // Emptied first, so that a "draw" from the earlier event can't be mistaken for a new one.
  doc_.tool.calls.clear();
  host_->RaiseDocViewDidDraw(&doc_.view, nullptr);
  EXPECT_EQ(doc_.tool.calls, Calls());
}

TEST_F(TextSelect, MenuItemFollowsHandWithAltSixAndMakesTheToolCurrent) {
  frame_->LoadMenuBar(ToolsMenu(true, false), ToolsMenu(true, true));
  host_->LoadModuleUI();
  CReader_MenuItem* tools = frame_->GetMenuBarModel()->FindItemByName("Tools", 0);
  ASSERT_NE(tools, nullptr);
  CReader_Menu* menu = tools->GetSubMenu();
  // The template has two items; the third is the module's, put between Hand and Marquee Zoom.
  ASSERT_EQ(menu->GetItemCount(), 3);
  EXPECT_EQ(menu->GetItemIndexByName("Hand"), 0);
  EXPECT_EQ(menu->GetItemIndexByName("Select Text"), 1);
  auto* item = static_cast<CPE_MenuItemImpl*>(menu->FindItemByName("Select Text", 0));
  EXPECT_EQ(U8(item->GetTitle()), "Select Text");
  EXPECT_EQ(U8(item->GetTooltip()), "Select Text");
  ASSERT_NE(item->GetBarButton(), nullptr);
  EXPECT_EQ(item->GetBarButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_6));
  EXPECT_FALSE(item->GetBarButton()->icon().isNull());
  // Enabled only with a document that has pages.
  EXPECT_EQ(item->IsEnabled(), 0);
  host_->SetActiveDocument(&doc_);
  EXPECT_EQ(item->IsEnabled(), 1);
  EXPECT_EQ(item->IsChecked(), 0);
  item->Execute();
  EXPECT_EQ(host_->GetCurrentTool(), tool_);
  EXPECT_EQ(item->IsChecked(), 1);
  // The tool-pane button is offered too.
  CFX_ByteString name("Select Text");
  PDE_ToolPaneButtonInfo* button = host_->UIMgr()->FindToolPaneButton(&name);
  // LoadModuleUI adds the menu item but not the button, which appears only after the separate call
  // below.
  ASSERT_EQ(button, nullptr);
  host_->LoadModuleToolPaneButtons();
  button = host_->UIMgr()->FindToolPaneButton(&name);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(U8(button->title), "Select Text");
  EXPECT_EQ(button->nOption, 0);
  EXPECT_NE(button->pBitmap, nullptr);
  // The callback gets the button's own userData back. It answers 1 because executing the menu item
  // made this tool current.
  EXPECT_EQ(button->checked(button->userData), 1);
}

TEST_F(TextSelect, WithoutHandTheMenuGetsNoItem) {
  frame_->LoadMenuBar(ToolsMenu(false, false), ToolsMenu(false, true));
  host_->LoadModuleUI();
  CReader_Menu* menu = frame_->GetMenuBarModel()->FindItemByName("Tools", 0)->GetSubMenu();
  // Only Marquee Zoom is left: the item takes its place from Hand and isn't appended somewhere
  // else when Hand is absent.
  EXPECT_EQ(menu->GetItemCount(), 1);
  EXPECT_EQ(menu->FindItemByName("Select Text", 0), nullptr);
}

TEST_F(TextSelect, DragDirectionGoesToTheCompanionOnlyWithSelectedText) {
  host_->SetActiveDocument(&doc_);
  SetCompanion();
  // Device y grows downward, so going from y 50 to y 10 is a drag upward. The direction compares
  // release with press: 1 is right and up, 2 left and down, 3 left and up. Right and down gives 0,
  // and so does a drag with no sideways movement.
  struct {
    PDE_Point press;
    PDE_Point release;
    int direction;
  } rows[] = {
      {{10, 50}, {60, 10}, 1},  // lower left to upper right
      {{60, 10}, {10, 50}, 2},  // upper right to lower left
      {{60, 50}, {10, 10}, 3},  // lower right to upper left
      {{10, 10}, {60, 50}, 0},  // upper left to lower right
      {{10, 10}, {10, 50}, 0},  // straight down
  };
  doc_.tool.text = u"abc";
  for (const auto& row : rows) {
    companion_.calls.clear();
    tool_->OnLButtonDown(view_.get(), 0, row.press);
    // Capture lasts exactly from press to release.
    EXPECT_EQ(tool_->IsCapturing(), 1);
    tool_->OnLButtonUp(view_.get(), 0, row.release);
    EXPECT_EQ(tool_->IsCapturing(), 0);
    const std::string shown = "show abc " + std::to_string(row.release.x) + "," + std::to_string(row.release.y) +
                              " " + std::to_string(row.direction);
    // The press dismisses whatever the companion shows; the release then shows the text at the
    // release point, not at the press.
    EXPECT_EQ(companion_.calls, Calls({"dismiss", shown}));
  }
  // The text tool's log isn't cleared between rows, so its first two entries come from the first
  // row.
  EXPECT_EQ(doc_.tool.calls[0], "down 10,50 0");
  EXPECT_EQ(doc_.tool.calls[1], "up view 60,10");
  // Nothing selected: the companion hears only the press.
  doc_.tool.text = u"";
  companion_.calls.clear();
  tool_->OnLButtonDown(view_.get(), 0, {10, 50});
  tool_->OnLButtonUp(view_.get(), 0, {60, 10});
  EXPECT_EQ(companion_.calls, Calls({"dismiss"}));
}

TEST_F(TextSelect, ToolForwardsInputToTheDocumentsTextTool) {
  // Without a page view the active document and its current page view.
  EXPECT_EQ(tool_->OnKeyDown(37, 0), 0);
  host_->SetActiveDocument(&doc_);
  doc_.tool.keyAnswer = 1;
  // The 1 is the tool's own answer handed back, and the log shows the flags passed on unchanged
  // with a repeat count of 1.
  EXPECT_EQ(tool_->OnKeyDown(37, 4), 1);
  // Logged as "move view" although no view was given: the current page view of the active document
  // takes its place.
  tool_->OnMouseMove(nullptr, 0, {1, 2});
  tool_->OnMouseMove(view_.get(), 0, {1, 2});
  tool_->OnLButtonDblClk(view_.get(), 0, {1, 2});
  EXPECT_EQ(tool_->OnRButtonUp(view_.get(), 0, {1, 2}), 1);
  // Both right-button releases answer 1, yet the log below holds a single "menu", so one of them
  // is taken without reaching the text tool.
  EXPECT_EQ(tool_->OnRButtonUp(nullptr, 0, {1, 2}), 1);
  // A right double-click is neither taken nor forwarded.
  EXPECT_EQ(tool_->OnRButtonDblClk(view_.get(), 0, {1, 2}), 0);
  // A hover and the page paint are taken, and reach the text tool not at all.
  EXPECT_EQ(tool_->OnMouseHover(view_.get(), {1, 2}), 1);
  EXPECT_EQ(tool_->OnDraw(view_.get(), nullptr, nullptr), 1);
  EXPECT_EQ(doc_.tool.calls, Calls({"key 37 4 1", "move view", "move view", "word", "menu"}));
}

TEST_F(TextSelect, TheWheelIsSwallowedWhileADragSelectionRuns) {
  host_->SetActiveDocument(&doc_);
  // Without a drag the answer is 0, which leaves the wheel unhandled.
  EXPECT_EQ(tool_->OnMouseWheel(view_.get(), 0, 120, {5, 5}), 0);
  doc_.tool.dragging = 1;
  EXPECT_EQ(tool_->OnMouseWheel(view_.get(), 0, 120, {5, 5}), 1);
  // Without a page view, the active document's text tool is asked whether a drag is running.
  EXPECT_EQ(tool_->OnMouseWheel(nullptr, 0, -120, {5, 5}), 1);
}

TEST_F(TextSelect, CopyNeedsTextAndTheCopyPermission) {
  // 16 is the permission bit for copying, so ~16u grants everything else.
  struct {
    const char16_t* text;
    DWORD permissions;
    int canCopy;
  } rows[] = {{u"abc", 0xFFFFFFFF, 1}, {u"abc", ~16u, 0}, {u"", 0xFFFFFFFF, 0}};
  for (const auto& row : rows) {
    doc_.tool.text = row.text;
    doc_.permissions = row.permissions;
    doc_.tool.calls.clear();
    EXPECT_EQ(Selection()->CanCopy(&doc_, &doc_.tool), row.canCopy);
    const int copied = Selection()->DoCopy(&doc_, &doc_.tool);
    // DoCopy goes by the permission alone. In the third row CanCopy is 0 because the text is
    // empty, yet DoCopy still passes the request on and returns 1, so callers should ask CanCopy
    // first.
    const bool allowed = (row.permissions & 16) != 0;
    EXPECT_EQ(copied, allowed ? 1 : 0);
    EXPECT_EQ(doc_.tool.calls, allowed ? Calls({"copy 0"}) : Calls());
  }
  EXPECT_EQ(Selection()->CanCopy(&doc_, nullptr), 0);
  // The last row left all permissions granted, so these refusals don't come from the document's
  // rights.
  EXPECT_EQ(Selection()->CanCut(&doc_, &doc_.tool), 0);
  EXPECT_EQ(Selection()->CanDelete(&doc_, &doc_.tool), 0);
  CFX_ByteString type;
  EXPECT_EQ(Selection()->GetType(type), "Text");
}

TEST_F(TextSelect, LeavingTheToolClearsTheSelection) {
  host_->SetActiveDocument(&doc_);
  host_->SetCurrentTool(tool_, 1, 0);
  // The hand tool, current at start, clears the text selection as it leaves.
  EXPECT_EQ(doc_.tool.calls, Calls({"clear"}));
  // Cleared so that the next "clear" can only come from leaving the Select Text tool.
  doc_.tool.calls.clear();
  host_->SetCurrentToolByName("Hand", 1);
  EXPECT_EQ(doc_.tool.calls, Calls({"clear"}));
  Selection()->DoSelectAll(&doc_, &doc_.tool);
  Selection()->ReleaseSelection(&doc_, &doc_.tool, 0);
  // The log still holds the "clear" from the tool change; select all and release add the other
  // two.
  EXPECT_EQ(doc_.tool.calls, Calls({"clear", "select all", "clear"}));
}

TEST_F(TextSelect, ShowSelectionScrollsOnlyWhenTheSelectionIsOutOfSight) {
  view_->visible = CFX_FloatRect(0, 500, 600, 800);  // left, bottom, right, top
  doc_.tool.firstPage = 0;
  // Page y 600 to 640 lies within the visible 500 to 800, so nothing has to move.
  doc_.tool.firstRect = CFX_FloatRect(100, 600, 300, 640);
  Selection()->ShowSelection(&doc_, &doc_.tool);
  EXPECT_EQ(doc_.view.scrolls, Calls());
  // y 100 to 140 lies below the visible bottom at 500. The view scrolls to the middle of the
  // rectangle: x (100 + 300) / 2 = 200, y (100 + 140) / 2 = 120, on page 0.
  doc_.tool.firstRect = CFX_FloatRect(100, 100, 300, 140);
  Selection()->ShowSelection(&doc_, &doc_.tool);
  EXPECT_EQ(doc_.view.scrolls, Calls({"0 200,120"}));
  // Without a selection nothing moves; without a document the active one's.
  doc_.tool.firstPage = -1;
  Selection()->ShowSelection(&doc_, &doc_.tool);
  host_->SetActiveDocument(&doc_);
  doc_.tool.firstPage = 0;
  Selection()->ShowSelection(nullptr, &doc_.tool);
  // Three more steps but only one more scroll: the call with firstPage at -1 added nothing, and
  // the one without a document used the active one.
  EXPECT_EQ(doc_.view.scrolls, Calls({"0 200,120", "0 200,120"}));
}

TEST_F(TextSelect, DynamicXfaDocumentsOfferNothing) {
  doc_.kind = 1;
  host_->SetActiveDocument(&doc_);
  EXPECT_EQ(tool_->IsEnabled(), 0);
  // The static callback gets the tool through its untyped value argument and must agree with the
  // tool's own IsEnabled.
  EXPECT_EQ(CPDE_TextSelModule::IsToolEnabled(reinterpret_cast<PDE_Value>(tool_)), 0);
  EXPECT_EQ(Selection()->HasSelection(&doc_, &doc_.tool), 0);
  EXPECT_EQ(Selection()->CanSelectAll(&doc_, &doc_.tool), 0);
  doc_.kind = 0;
  EXPECT_EQ(tool_->IsEnabled(), 1);
  // The fake's text is still empty here, so this 1 shows that the handler's HasSelection goes by
  // the kind of document and not by whether text is selected.
  EXPECT_EQ(Selection()->HasSelection(&doc_, &doc_.tool), 1);
}

}  // namespace
}  // namespace fvtest
