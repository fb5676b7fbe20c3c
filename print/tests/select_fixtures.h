/*
 * Builds a PDF in memory from page contents, wraps each page in a fake page and a recording view,
 * and creates a real text selection tool over them. The tool reaches everything through the
 * document: the app and its scripted UI, the document view with the caret and scroll offset, and
 * the text pages. The page views read that one scroll offset, so a single scroll moves them
 * together. Tests set the public fields before they drive the tool and read the recorded values
 * afterwards.
 */
#pragma once

// A document of code-built pages as the text selection tool sees it: the
// document, its pages and one page view per page over TextDocument, with a
// host whose UI manager hands out a scripted progress indicator and a
// scripted context menu. The page views lay the pages out one below the
// other at 1 pixel per point (page i from device y = 800 * i), record what
// they are asked to draw, and the document view records the caret.

#include <QMenu>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "api/CReader_Menu.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/window_functions.h"
#include "print/tests/text_fixtures.h"
#include "print/text/CPDE_TextSelectTool.h"

namespace fvtest {

// The stride exceeds the page height by 8, so device rows 792 to 799 lie between page 0 and page 1
// when nothing is scrolled.
constexpr int kPageStride = 800;
constexpr float kPageHeight = 792;

// Cancels when the position reaches cancelAt.
class ScriptedProgress : public IReader_UIProgress {
 public:
  void SetText(CFX_WideString text) override { texts.push_back(Utf8(text)); }
  void SetRange(int, int upper) override { this->upper = upper; }
  int SetPos(int n) override {
    pos = n;
    return 1;
  }
  // A negative cancelAt means no cancelling. Without that test the defaults would cancel at once,
  // as pos and cancelAt both start at -1.
  int IsCancelled() override { return cancelAt >= 0 && pos >= cancelAt; }
  // The object is a member of ScriptedUIMgr, so releasing it must not free it; texts and pos stay
  // readable afterwards.
  void Release() override {}
  int cancelAt = -1;
  int pos = -1;
  int upper = 0;
  std::vector<std::string> texts;
};

class ScriptedMenuItem : public CReader_MenuItem {
 public:
  int GetCommandId() override { return id; }
  void Execute() override { ++executed; }
  int id = 0;
  int executed = 0;
};

// Takes the items of the menu it is filled from and answers TrackPopup
// with the item of `choose` when it is enabled.
class ScriptedMenu : public CReader_Menu {
 public:
  // Separators are left out, and a handle without a menu adds nothing. Items are appended, so a
  // second load keeps those of the first.
  void LoadFromWindowsMenu(HMENU hMenu) override {
    QMenu* pMenu = platform::QMenuFromHMenu(hMenu);
    for (QAction* action : pMenu ? pMenu->actions() : QList<QAction*>()) {
      if (!action->isSeparator())
        items.push_back({static_cast<int>(action->data().toUInt()), action->isEnabled()});
    }
  }
  CReader_MenuItem* TrackPopup(HWND, int, int) override {
    ++shown;
    for (const auto& [id, enabled] : items) {
      if (id == choose && enabled) {
        // The result points into this menu and is valid only while the menu lives; the next
        // successful choice reuses the same object.
        chosen.id = id;
        return &chosen;
      }
    }
    return nullptr;
  }
  bool Enabled(int id) const {
    for (const auto& [itemId, enabled] : items) {
      if (itemId == id)
        return enabled;
    }
    // A missing item and a disabled one both give false; look in items to tell them apart.
    return false;
  }
  std::vector<std::pair<int, bool>> items;
  int choose = 0;
  int shown = 0;
  ScriptedMenuItem chosen;
};

class ScriptedUIMgr : public IReader_UIMgr {
 public:
  // Every operation gets the same indicator, so pos and texts carry over from one to the next.
  IReader_UIProgress* CreateProgress(HWND, int) override { return &progress; }
  CReader_Menu* CreateMenu() override {
    // Frees the menu of the call before, so pointers to it end here. The choice is copied now: set
    // choose on the manager before the tool opens its menu.
    menu = std::make_unique<ScriptedMenu>();
    menu->choose = choose;
    return menu.get();
  }
  // The menu is kept so that a test can still inspect its items and shown count once the tool is
  // done with it.
  void DestroyMenu(CReader_Menu*) override {}
  void InvokeContextMenuAdditions(CReader_Menu*, CFX_ByteString name) override { additions.push_back(name.c_str()); }
  int ShowMessageBox(const FX_WCHAR* text, UINT, CFX_WideString, void*, PDE_Value, HWND) override {
    messages.push_back(Utf8(text));
    return 1;
  }
  ScriptedProgress progress;
  std::unique_ptr<ScriptedMenu> menu;
  int choose = 0;
  std::vector<std::string> additions;
  std::vector<std::string> messages;
};

class RecordingApp : public IPDE_App {
 public:
  IReader_UIMgr* GetUIMgr() override { return &uiMgr; }
  void* GetPreviewTarget() override { return pTarget; }
  void NotifyDocReserved16(PDE_Value) override { ++copyNotices; }
  ScriptedUIMgr uiMgr;
  void* pTarget = nullptr;
  int copyNotices = 0;
};

class SelectDocument;

class FakePage : public IPDE_PEPage {
 public:
  FakePage(SelectDocument* pDoc, int index) : pDoc_(pDoc), index_(index) {}
  int GetPageIndex() override { return index_; }
  IPDE_PEDocument* GetDocument() override;
  int IsXFAPage() override { return xfa; }
  // Counts calls, not rectangles.
  void NotifyOtherViews(IPDE_PageView*, const PDE_FloatRectArray&) override { ++notified; }
  int xfa = 0;
  int notified = 0;

 private:
  SelectDocument* pDoc_;
  int index_;
};

class RecordingDocView : public IPDE_DocView {
 public:
  // An index outside the views gives null. The pointers are borrowed; SelectDocument owns the
  // views.
  IPDE_PageView* GetPageViewIfShown(int n) override { return n >= 0 && n < static_cast<int>(views.size()) ? views[n] : nullptr; }
  IPDE_PageView* GetPageView(int n) override { return GetPageViewIfShown(n); }
  void ShowCaret(int nPage, float left, float, float, float top) override {
    caretShown = true;
    caretPage = nPage;
    caretX = left;
    caretTop = top;
  }
  // The last page and position stay in place, so caretPage, caretX and caretTop describe a visible
  // caret only while caretShown is true.
  void HideCaret() override { caretShown = false; }
  // Without a viewer window (the default) nothing scrolls.
  HWND GetViewerWindow() override { return viewer ? platform::WindowFromWidget(viewer) : nullptr; }
  // There is no scroll limit: the full distance is applied and reported back. After a dy of 100
  // the top of page 0 is at device y -100.
  PDE_Point& ScrollBy(PDE_Point& scrolled, int dx, int dy) override {
    scroll.x += dx;
    scroll.y += dy;
    scrolled = PDE_Point{dx, dy};
    return scrolled;
  }
  std::vector<IPDE_PageView*> views;
  QWidget* viewer = nullptr;
  PDE_Point scroll;  // how far the pages moved up and to the left
  bool caretShown = false;
  int caretPage = -1;
  float caretX = 0;
  float caretTop = 0;
};

class RecordingPageView : public IPDE_PageView {
 public:
  RecordingPageView(FakePage* pPage, RecordingDocView* pDocView, int index)
      : pPage_(pPage), pDocView_(pDocView), top_(index * kPageStride) {}
  IPDE_PEPage* GetPage() override { return pPage_; }
  IPDE_DocView* GetDocView() override { return pDocView_; }
  int IsVisible() override { return 1; }
  // Page y grows upwards and device y downwards. Unscrolled, device (100, 900) on page 1 gives y =
  // 792 - (900 - 800) = 692. Points off the page are not clamped.
  void DevicePointToPage(int x, int y, float& outX, float& outY) override {
    outX = static_cast<float>(x + pDocView_->scroll.x);
    outY = kPageHeight - static_cast<float>(y + pDocView_->scroll.y - top_);
  }
  void DeviceRectToPage(int left, int top, int right, int bottom, CFX_FloatRect& rect) override {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    DevicePointToPage(left, top, x0, y0);
    DevicePointToPage(right, bottom, x1, y1);
    // The device bottom is the lower page y, so y1 goes in as bottom and y0 as top.
    rect = CFX_FloatRect(x0, y1, x1, y0);
  }
  // Adding 0.5 before the cast rounds page positions to the nearest pixel: (100, 692) on page 1
  // gives 800 + 100 = 900, the inverse of DevicePointToPage. Scroll is subtracted after rounding,
  // so it cannot shift the result by a pixel.
  void PagePointToDevice(float x, float y, int& outX, int& outY) override {
    outX = static_cast<int>(x + 0.5f) - pDocView_->scroll.x;
    outY = top_ + static_cast<int>(kPageHeight - y + 0.5f) - pDocView_->scroll.y;
  }
  void PageRectToDevice(float left, float right, float bottom, float top, FX_RECT& rect) override {
    int l = 0, t = 0, r = 0, b = 0;
    PagePointToDevice(left, top, l, t);
    PagePointToDevice(right, bottom, r, b);
    rect = FX_RECT(l, t, r, b);
  }
  FX_RECT& GetPageDeviceRect(FX_RECT& rect) override {
    rect = FX_RECT(0, top_, 612, top_ + static_cast<int>(kPageHeight));
    rect.Offset(-pDocView_->scroll.x, -pDocView_->scroll.y);
    return rect;
  }
  // The untyped pointer must be a QRegion; the rectangles are added to what it already holds.
  void AddRectsToRegion(const PDE_FloatRectArray& rects, void* pRegion) override {
    for (int i = 0; i < rects.GetSize(); ++i) {
      FX_RECT device;
      const CFX_FloatRect& r = rects.GetAt(i);
      PageRectToDevice(r.left, r.right, r.bottom, r.top, device);
      *static_cast<QRegion*>(pRegion) += QRect(device.left, device.top, device.Width(), device.Height());
    }
  }
  // Sums rectangles over all calls, so a test that wants one repaint must reset it or compare with
  // the value before.
  void DrawHighlightRects(HDC, const PDE_FloatRectArray& rects, int, int) override { drawn += rects.GetSize(); }
  void ClientToScreen(int x, int y, int& outX, int& outY) override {
    outX = x;
    outY = y;
  }
  // A device point on the page of a page-space point.
  PDE_Point Device(float x, float y) {
    PDE_Point point;
    PagePointToDevice(x, y, point.x, point.y);
    return point;
  }
  int drawn = 0;

 private:
  FakePage* pPage_;
  RecordingDocView* pDocView_;
  int top_;
};

class SelectDocument : public IPDE_PEDocument {
 public:
  explicit SelectDocument(const std::vector<std::string>& pages) : text_(MakeTextPdf(pages)) {
    // A document that failed to parse counts 0 pages, which leaves pages and views empty.
    for (int i = 0; i < text_.CountPages(); ++i) {
      pages_.push_back(std::make_unique<FakePage>(this, i));
      views_.push_back(std::make_unique<RecordingPageView>(pages_.back().get(), &docView, i));
      docView.views.push_back(views_.back().get());
    }
    // Created last, when the pages and views it can ask this document for already exist.
    tool = std::make_unique<CPDE_TextSelectTool>(this, 1);
  }
  IPDE_App* GetApp() override { return &app; }
  int GetPageCount() override { return text_.CountPages(); }
  IPDE_PEPage* GetPage(int n) override { return n >= 0 && n < GetPageCount() ? pages_[n].get() : nullptr; }
  // Once renewed, page 0 is answered from renewed_; other pages still come from text_, which makes
  // them on first use and gives null out of range.
  IReader_TextPage* GetTextPage(int n) override { return n == 0 && renewed_ ? renewed_.get() : text_.Text(n); }
  IPDE_DocView* GetActiveDocView() override { return &docView; }
  // Every bit of the mask must be granted: permissions 4 with mask 12 gives 0.
  DWORD IsAllowed(DWORD mask) override { return (permissions & mask) == mask ? 1 : 0; }
  int GetDocumentKind() override { return kind; }
  IReader_TextSelectTool* GetTextSelectTool() override { return tool.get(); }
  int SetSelection(const CFX_ByteString& type, void* pObject) override {
    selectionType = type.c_str();
    selection = pObject;
    return 1;
  }
  void* GetSelection() override { return selection; }
  // As the "Text" selection handler does: the tool empties its selection.
  void ClearSelection(int) override {
    // The tool is cleared only when it holds the selection; another object is merely forgotten, as
    // the pointer is not owned.
    if (selection == tool.get())
      tool->ClearSelection();
    selection = nullptr;
  }

  // There is no range check here, unlike GetPage: n must be an existing page.
  RecordingPageView* View(int n) { return views_[static_cast<size_t>(n)].get(); }
  IReader_TextPage* Text(int n) { return GetTextPage(n); }
  // Page 0 gets a new text page and the one before is freed, as when the
  // page is reloaded.
  void RenewFirstTextPage() { renewed_ = std::make_unique<CPDE_TextPageImpl>(text_.Page(0), 0); }

  RecordingApp app;
  RecordingDocView docView;
  std::unique_ptr<CPDE_TextSelectTool> tool;
  DWORD permissions = 0xFFFFFFFF;
  int kind = 0;
  void* selection = nullptr;
  std::string selectionType;

 private:
  TextDocument text_;
  // Declared after text_ so that it is destroyed first, because it is built over a page that text_
  // owns.
  std::unique_ptr<CPDE_TextPageImpl> renewed_;
  std::vector<std::unique_ptr<FakePage>> pages_;
  std::vector<std::unique_ptr<RecordingPageView>> views_;
};

// Defined down here because converting pDoc_ to its base class needs the complete SelectDocument.
inline IPDE_PEDocument* FakePage::GetDocument() { return pDoc_; }

// Holds modifier keys down for the tool (Qt::KeyboardModifiers bits).
class HeldKeys {
 public:
  explicit HeldKeys(int modifiers) {
    platform::SetModifierSource([modifiers] { return modifiers; });
  }
  // Installs an empty source, not the one before, so an inner HeldKeys would also end the outer
  // one's keys.
  ~HeldKeys() { platform::SetModifierSource({}); }
};

}  // namespace fvtest
