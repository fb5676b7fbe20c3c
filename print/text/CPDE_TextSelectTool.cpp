/*
 * Runs text selection with mouse and keyboard: pointer positions become carets, carets become
 * character ranges per page, and ranges become highlights, copied text and quadrilaterals. m_Pages
 * holds a record for each page touched, and m_SelectedPages lists the pages to read or repaint. A
 * change takes two steps: the records and the list are edited, then RedrawSelection repaints the
 * difference and unlists pages without a highlight. A press sets m_nMouseState, moves act on it
 * and the release sets it back to idle. While a selection is extended, m_Anchor stays and m_Caret
 * moves.
 */
#include "print/text/CPDE_TextSelectTool.h"

#include <QCursor>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "api/CReader_Menu.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_TextPage.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "engine/text/IPDF_TextPage.h"
#include "platform/ui/input_timing.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/thread_timers.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_handles.h"
#include "platform/win_window_types.h"

namespace {

// The view of a page the document view shows, or null.
IPDE_PageView* ShownPageView(IPDE_DocView* pDocView, int page) {
  IPDE_PageView* pView = pDocView ? pDocView->GetPageView(page) : nullptr;
  return pView && pView->IsVisible() ? pView : nullptr;
}

// Side of the square in device units that HitSquare lays right of and below the pointer: a press
// at (100, 200) tests 100 to 108 by 200 to 208.
constexpr int kHitSize = 8;
// Largest scroll per axis for one move or timer tick of a drag.
constexpr int kScrollStep = 20;
// How often a rectangle drag resting beyond the viewer scrolls on.
constexpr UINT kDragScrollMs = 50;

// A key that is down has the high bit set, which makes the value negative; the toggle bit alone
// must not count.
bool KeyDown(UINT vk) { return platform::GetKeyState(vk) < 0; }

// Orders the corners so that a drag up or to the left works as well: (50, 80) to (20, 30) gives
// 20, 30, 50, 80.
FX_RECT Normalized(int x0, int y0, int x1, int y1) {
  return FX_RECT(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

// Works in page space, where top is the larger value, and needs both rectangles normalized.
// Touching edges count as an overlap.
bool Intersects(const CFX_FloatRect& a, const CFX_FloatRect& b) {
  return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

void InvalidateRegion(HWND hWnd, const QRegion& region) {
  if (!hWnd)
    return;
  for (const QRect& r : region) {
    platform::WinRect area;
    area.left = r.left();
    area.top = r.top();
    // QRect gives the last pixel inside, while the window rectangle ends one past it: x = 10 with
    // width 5 has right() 14 and needs 15 here.
    area.right = r.right() + 1;
    area.bottom = r.bottom() + 1;
    platform::InvalidateRect(hWnd, &area);
  }
}

}  // namespace

IReader_TextSelectTool* CPDE_TextSelectTool::Create(IPDE_PEDocument* pDoc, int nFlag) {
  return pDoc ? new CPDE_TextSelectTool(pDoc, nFlag) : nullptr;
}

// A nonzero nFlag means that the text pages belong to the page objects: the tool then never
// releases them, and FindPageSelection checks a record against the document's present text page
// before giving it out.
CPDE_TextSelectTool::CPDE_TextSelectTool(IPDE_PEDocument* pDoc, int nFlag) : m_pDoc(pDoc), m_bOwnsNoTextPages(nFlag) {}

CPDE_TextSelectTool::~CPDE_TextSelectTool() {
  // The timer's callback holds this tool's pointer, so it has to be stopped before the members go.
  StopDragScrollTimer();
  SetMarquee(nullptr);
  ReleaseTextPages();
}

// Drops the records whoever owns the text pages, so a _TEXT_PAGE pointer taken earlier dangles
// after this call.
void CPDE_TextSelectTool::ReleaseTextPages() {
  if (!m_bOwnsNoTextPages) {
    for (auto& [page, pRecord] : m_Pages) {
      (void)page;
      if (pRecord->pTextPage)
        pRecord->pTextPage->Release();
    }
  }
  m_Pages.clear();
}

// ---------------------------------------------------------------------------
// Shared steps

_TEXT_PAGE* CPDE_TextSelectTool::FindPageSelection(int nPage) {
  // Looks a record up without making one for an untouched page. Don't keep the result across
  // another lookup of the same page: when the document has a new text page, the old record is
  // replaced or erased here.
  auto it = m_Pages.find(nPage);
  if (it == m_Pages.end())
    return nullptr;
  // Text pages owned by the tool live until ReleaseTextPages, so their records can't be out of
  // date.
  if (!m_bOwnsNoTextPages)
    return it->second.get();
  // The page object makes its text page anew when the page is reloaded or
  // its content rebuilt, and frees the old one: a selection over the old
  // text does not apply any more.
  IReader_TextPage* pNow = m_pDoc->GetTextPage(nPage);
  if (pNow == it->second->pTextPage)
    return it->second.get();
  if (!pNow) {
    m_Pages.erase(it);
    return nullptr;
  }
  // The new record starts without a selection; if the page is still listed, the next
  // RedrawSelection takes it off the list.
  it->second = std::make_unique<_TEXT_PAGE>(pNow);
  return it->second.get();
}

// Finds the record or makes it. Getting the text page can mean waiting for the page's text, which
// is why hovering asks IsTextAtHand first. Gives null for a negative page and for a page without a
// text page.
_TEXT_PAGE* CPDE_TextSelectTool::GetPageSelection(int nPage) {
  if (_TEXT_PAGE* pRecord = FindPageSelection(nPage))
    return pRecord;
  IReader_TextPage* pTextPage = m_pDoc && nPage >= 0 ? m_pDoc->GetTextPage(nPage) : nullptr;
  if (!pTextPage)
    return nullptr;
  // The slot is made only once there is a text page, so the map holds no null record; HasSelection
  // and ReleaseTextPages use the records unchecked.
  auto& slot = m_Pages[nPage];
  slot = std::make_unique<_TEXT_PAGE>(pTextPage);
  return slot.get();
}

// Gives -1 without a view or page; lookups in the map miss on it and GetPageSelection refuses it.
int CPDE_TextSelectTool::PageOf(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  return pPage ? pPage->GetPageIndex() : -1;
}

IPDE_DocView* CPDE_TextSelectTool::ActiveDocView() const { return m_pDoc ? m_pDoc->GetActiveDocView() : nullptr; }

CFX_FloatRect CPDE_TextSelectTool::HitSquare(IPDE_PageView* pPageView, int x, int y) {
  CFX_FloatRect square;
  pPageView->DeviceRectToPage(x, y, x + kHitSize, y + kHitSize, square);
  // Device y grows downwards and page y upwards, so the converted corners can come out swapped.
  // CharAtSquare and Intersects rely on left <= right and bottom <= top.
  square.Normalize();
  return square;
}

int CPDE_TextSelectTool::CharAtSquare(_TEXT_PAGE* pRecord, const CFX_FloatRect& square) {
  if (!pRecord || !pRecord->pTextPage)
    return -1;
  // The square's top-left corner is the point asked for, and its width and height are the
  // tolerances. A negative result means that no character is there.
  return pRecord->pTextPage->GetIndexAtPos(square.left, square.top, square.right - square.left,
                                           square.top - square.bottom);
}

// Tests the highlight rectangles and not the ranges, so a highlight set through SelectRects, which
// has no ranges, counts too.
bool CPDE_TextSelectTool::PointInSelection(_TEXT_PAGE* pRecord, const CFX_FloatRect& square) const {
  if (!pRecord)
    return false;
  const PDE_SelectionRectArray& rects = pRecord->selector.rects;
  for (int i = 0; i < rects.GetSize(); ++i) {
    const CFX_FloatRect& r = rects.GetAt(i);
    // A rectangle without area could still pass Intersects, so it is ruled out first.
    if (r.right > r.left && r.top > r.bottom && Intersects(r, square))
      return true;
  }
  return false;
}

// Makes a caret at character nIndex, on the side nearer to x. With a box from 10 to 20 the middle
// is 15: x = 14 gives edge 1 and x = 16 gives edge 0. A box without width takes edge 1. out is
// written only on success.
bool CPDE_TextSelectTool::CaretAtPoint(_TEXT_PAGE* pRecord, float x, float y, int nIndex, PDE_TextCharInfo& out) {
  IPDF_TextPage* pEngine = pRecord && pRecord->pTextPage ? pRecord->pTextPage->GetEngineTextPage() : nullptr;
  if (!pEngine || nIndex < 0)
    return false;
  FPDF_CHAR_INFO info;
  pEngine->GetCharInfo(nIndex, info);
  const CFX_FloatRect& box = info.m_CharBox;
  const int edge = (box.right <= box.left || x <= (box.left + box.right) / 2) ? 1 : 0;
  PDE_TextCharInfo caret;
  if (!pRecord->pTextPage->GetCaretPos(nIndex, caret, edge, x, y) || caret.charIndex < 0)
    return false;
  out = caret;
  return true;
}

bool CPDE_TextSelectTool::SelectRange(const PDE_TextCharInfo& anchor, const PDE_TextCharInfo& caret, int nAnchorPage,
                                      int nCaretPage) {
  // With neither caret set, the old selection stays as it is.
  if (anchor.charIndex < 0 && caret.charIndex < 0)
    return false;
  const int lo = std::min(nAnchorPage, nCaretPage);
  const int hi = std::max(nAnchorPage, nCaretPage);
  // Pages left outside the span are cleared but stay listed, so their
  // highlight is erased by the next redraw.
  std::vector<int> listed;
  for (int page : m_SelectedPages) {
    if (page < lo || page > hi) {
      if (_TEXT_PAGE* pRecord = FindPageSelection(page))
        pRecord->selector.ClearRanges();
      listed.push_back(page);
    }
  }
  bool bAny = false;
  // The page is listed even when SetRange refuses the range and clears the record, so that the
  // next redraw erases its old highlight.
  auto select = [&](int page, int first, int last) {
    _TEXT_PAGE* pRecord = GetPageSelection(page);
    if (!pRecord)
      return;
    // GetSelectedText falls back to the whole page's text when this flag is set and there are no
    // ranges, so a plain range has to reset it.
    pRecord->selector.wholePage = 0;
    pRecord->selector.SetRange(first, last);
    listed.push_back(page);
    bAny = true;
  };
  // A page between the two ends that has no text to highlight, such as a scanned one, is not
  // listed.
  auto selectWhole = [&](int page) {
    _TEXT_PAGE* pRecord = GetPageSelection(page);
    if (!pRecord)
      return;
    pRecord->selector.SelectWholePage();
    if (pRecord->selector.HasSelection()) {
      listed.push_back(page);
      bAny = true;
    }
  };
  // An empty page gives -1, and SetRange then clears the page, because the first index lies above
  // the last.
  auto lastIndex = [&](int page) {
    _TEXT_PAGE* pRecord = GetPageSelection(page);
    return pRecord ? pRecord->selector.CountChars() - 1 : -1;
  };
  if (nAnchorPage == nCaretPage) {
    _TEXT_PAGE* pRecord = GetPageSelection(nAnchorPage);
    if (!pRecord)
      return false;
    const PDE_TextCharInfo& a = anchor;
    const PDE_TextCharInfo& b = caret;
    // With both carets at one character, opposite sides select that character and the same side
    // selects nothing.
    if (a.charIndex == b.charIndex) {
      if (a.isBefore != b.isBefore) {
        select(nAnchorPage, a.charIndex, a.charIndex);
      } else {
        pRecord->selector.ClearRanges();
        listed.push_back(nAnchorPage);
      }
    } else {
      // A caret before its character takes that character in at the start of a range and leaves it
      // out at the end. Before 3 to before 7 selects 3 to 6; after 3 to after 7 selects 4 to 7.
      // After 3 to before 4 would be 4 to 3, which SetRange turns into no selection.
      const PDE_TextCharInfo& first = a.charIndex < b.charIndex ? a : b;
      const PDE_TextCharInfo& last = a.charIndex < b.charIndex ? b : a;
      // With pageRotation 2 the sides of the carets are not looked at and both end characters are
      // taken whole.
      if (a.pageRotation == 2)
        select(nAnchorPage, first.charIndex, last.charIndex);
      else
        select(nAnchorPage, first.charIndex + (first.isBefore ? 0 : 1), last.charIndex - (last.isBefore ? 1 : 0));
    }
  } else {
    // Ordered by page, whichever way the drag went. From an anchor on page 5 up to a caret on page
    // 3, page 3 is selected from the caret to its end, page 4 whole, and page 5 from character 0
    // to the anchor.
    const bool bForward = nAnchorPage < nCaretPage;
    const PDE_TextCharInfo& top = bForward ? anchor : caret;
    const PDE_TextCharInfo& bottom = bForward ? caret : anchor;
    select(lo, top.charIndex + (top.isBefore ? 0 : 1), lastIndex(lo));
    for (int page = lo + 1; page < hi; ++page)
      selectWhole(page);
    select(hi, 0, bottom.charIndex - (bottom.isBefore ? 1 : 0));
  }
  // The pages of the span were listed in ascending order, so GetSelectedText joins their text in
  // page order even after a drag upwards.
  m_SelectedPages = listed;
  return bAny;
}

// Second step of a change to the selection. It goes by m_SelectedPages alone: a page whose ranges
// were cleared must still be listed here, or its highlight stays on the screen.
void CPDE_TextSelectTool::RedrawSelection() {
  IPDE_DocView* pDocView = ActiveDocView();
  std::vector<int> keep;
  for (int page : m_SelectedPages) {
    _TEXT_PAGE* pRecord = FindPageSelection(page);
    if (!pRecord)
      continue;
    CPDE_TextPageSelector& sel = pRecord->selector;
    IPDE_PageView* pView = ShownPageView(pDocView, page);
    if (pView) {
      // Only the difference between what is shown and what is selected now
      // is repainted, so the highlight does not flicker while it grows.
      QRegion now;
      QRegion before;
      pView->AddRectsToRegion(sel.rects, &now);
      pView->AddRectsToRegion(sel.drawnRects, &before);
      // xored keeps the pixels that lie in just one of the two regions: a highlight growing from x
      // 100..199 to 100..219 repaints 200..219 only.
      InvalidateRegion(pView->GetWindowHandle(), now.xored(before));
    }
    // Taken over for pages that are not shown as well, since OnDraw paints from rects once they
    // come into view.
    sel.drawnRects.Copy(sel.rects);
    // A page that leaves the list also loses its selRect and range ends, which would otherwise
    // outlive the highlight.
    if (sel.HasSelection())
      keep.push_back(page);
    else
      sel.ClearRanges();
  }
  m_SelectedPages = keep;
  // A highlight and a blinking caret are not shown together; the caret comes back when the last
  // highlight goes.
  if (HasSelection())
    HideCaret();
  else if (m_pCaretView)
    ShowCaret();
}

void CPDE_TextSelectTool::ShowCaret() {
  IPDE_DocView* pDocView = ActiveDocView();
  if (!pDocView || !m_bCaretShown || !m_pCaretView || m_Caret.charIndex < 0)
    return;
  // The caret goes out in page coordinates, in the order left, right, bottom, top that
  // PageRectToDevice takes too.
  pDocView->ShowCaret(m_nCaretPage, m_Caret.left, m_Caret.right, m_Caret.bottom, m_Caret.top);
}

// Leaves m_bCaretShown set, so that RedrawSelection can bring the caret back later.
void CPDE_TextSelectTool::HideCaret() {
  if (IPDE_DocView* pDocView = ActiveDocView())
    pDocView->HideCaret();
}

// Mode 0 is the arrow and 1 the text beam; 2 is used over the selection, 3 for a rectangle drag
// and 4 for dragging text out. When the app's previous tool is neither Select Text nor Hand,
// nothing changes, not even m_nCursorMode.
void CPDE_TextSelectTool::SetCursorMode(int nMode) {
  IPDE_App* pApp = m_pDoc ? m_pDoc->GetApp() : nullptr;
  if (IPDE_Tool* pTool = pApp ? pApp->GetPreviousTool() : nullptr) {
    CFX_ByteString name;
    pTool->GetName(name);
    if (name != "Select Text" && name != "Hand")
      return;
  }
  m_nCursorMode = nMode;
  HWND hWnd = m_pCaretView ? m_pCaretView->GetWindowHandle() : nullptr;
  if (!hWnd)
    return;
  // Indexed by mode. The two zeros only fill the places of modes 0 and 1, which take a Qt cursor
  // below.
  static constexpr UINT kResources[] = {0, 0, kSelectionCursor, kRectCursor, kDragOutCursor};
  if (nMode >= 2 && nMode <= 4) {
    platform::SetWindowResourceCursor(hWnd, kResources[nMode]);
    return;
  }
  platform::SetWindowResourceCursor(hWnd, 0);
  if (QWidget* pWidget = platform::GetHandleWidget(hWnd))
    pWidget->setCursor(QCursor(nMode == 1 ? Qt::IBeamCursor : Qt::ArrowCursor));
}

// Scrolls one step per call while the pointer is outside the viewer: in a window 800 wide, x = 810
// scrolls by 20 and x = -5 by -20. No timer repeats it, so a text drag scrolls on only while the
// mouse moves.
void CPDE_TextSelectTool::AutoScroll(int x, int y) {
  IPDE_DocView* pDocView = ActiveDocView();
  HWND hWnd = pDocView ? pDocView->GetViewerWindow() : nullptr;
  RECT client{};
  if (!hWnd || !platform::GetClientRect(hWnd, &client))
    return;
  const int dx = x > client.right ? kScrollStep : x < client.left ? -kScrollStep : 0;
  const int dy = y > client.bottom ? kScrollStep : y < client.top ? -kScrollStep : 0;
  if (dx || dy) {
    PDE_Point scrolled;
    pDocView->ScrollBy(scrolled, dx, dy);
  }
}

// Unlike AutoScroll, this stops at the edge of the page and reports whether the view moved, which
// decides whether the timer keeps running.
bool CPDE_TextSelectTool::ScrollRectDrag(IPDE_PageView* pView, int x, int y) {
  IPDE_DocView* pDocView = ActiveDocView();
  HWND hWnd = pDocView ? pDocView->GetViewerWindow() : nullptr;
  RECT client{};
  if (!pView || !hWnd || !platform::GetClientRect(hWnd, &client))
    return false;
  FX_RECT page;
  pView->GetPageDeviceRect(page);
  // Towards the pointer, as far as the page goes beyond the window.
  auto step = [](int pointer, int low, int high, int pageLow, int pageHigh) {
    // If the page ends 8 beyond the window, the step is min(20, 8) = 8. If its edge is already
    // inside, max gives 0 and nothing scrolls.
    if (pointer > high)
      return std::min(kScrollStep, std::max(0, pageHigh - high));
    if (pointer < low)
      return -std::min(kScrollStep, std::max(0, low - pageLow));
    return 0;
  };
  const int dx = step(x, client.left, client.right, page.left, page.right);
  const int dy = step(y, client.top, client.bottom, page.top, page.bottom);
  if (!dx && !dy)
    return false;
  PDE_Point scrolled;
  pDocView->ScrollBy(scrolled, dx, dy);
  // The press is kept in device coordinates, so it has to move with the page to stay on the same
  // spot: a start at y = 300 becomes 280 after scrolling by 20. The distance really scrolled is
  // used, which can be less than asked for.
  m_PressStart.x -= scrolled.x;
  m_PressStart.y -= scrolled.y;
  return scrolled.x || scrolled.y;
}

void CPDE_TextSelectTool::StartDragScrollTimer() {
  // Called again for each move that scrolls, so a running timer is kept and not doubled.
  if (m_nDragScrollTimer)
    return;
  m_nDragScrollTimer = platform::SetThreadTimer(kDragScrollMs, [this](UINT_PTR, DWORD) {
    // The pointer has not moved: the drag goes on where it rests.
    if (m_nMouseState != kRectSelecting || !m_pCaretView) {
      StopDragScrollTimer();
      return;
    }
    // Takes the same path as a real move, so once the page has no further to scroll, OnMouseMove
    // stops the timer.
    OnMouseMove(m_pCaretView, m_PressCurrent.x, m_PressCurrent.y);
  });
}

void CPDE_TextSelectTool::StopDragScrollTimer() {
  if (m_nDragScrollTimer)
    platform::KillThreadTimer(m_nDragScrollTimer);
  // Zero stands for no timer: a second stop then does nothing, and StartDragScrollTimer can set a
  // new one.
  m_nDragScrollTimer = 0;
}

// Brings the tool back to idle with no records kept. The document is not told; code that needs its
// selection cleared too goes through ClearDocSelection.
int CPDE_TextSelectTool::Reset() {
  StopDragScrollTimer();
  SetMarquee(nullptr);
  ResetAll();
  m_pCaretView = nullptr;
  m_nCaretPage = -1;
  m_bAllSelected = 0;
  m_bCaretShown = 0;
  m_bDragOut = 0;
  m_bRectSelection = 0;
  m_PressStart = PDE_Point();
  m_PressCurrent = PDE_Point();
  m_Caret = PDE_TextCharInfo();
  m_Anchor = PDE_TextCharInfo();
  m_nAnchorPage = -1;
  m_nMouseState = kIdle;
  m_nCursorMode = 0;
  return 1;
}

void CPDE_TextSelectTool::ClearAll() {
  // Reset even when no page is listed, because SelectAll refuses to run while it is set.
  m_bAllSelected = 0;
  if (m_SelectedPages.empty())
    return;
  for (int page : m_SelectedPages) {
    _TEXT_PAGE* pRecord = FindPageSelection(page);
    if (!pRecord)
      continue;
    // The other views get the rectangles before ClearRanges empties them; the other way round they
    // would be handed an empty array.
    IPDE_PEPage* pPage = m_pCaretView ? m_pDoc->GetPage(page) : nullptr;
    if (pPage)
      pPage->NotifyOtherViews(m_pCaretView, pRecord->selector.rects);
    pRecord->selector.ClearRanges();
    pRecord->selector.wholePage = 0;
  }
  RedrawSelection();
  // RedrawSelection shows the caret again once no highlight is left, so it has to be hidden after
  // that call.
  if (m_bCaretShown)
    HideCaret();
}

// Clears the document's selection and then this tool's. The second step is needed because a
// selection still being dragged has not been registered through BecomeDocSelection yet.
void CPDE_TextSelectTool::ClearDocSelection() {
  if (m_pDoc)
    m_pDoc->ClearSelection(1);
  if (!m_SelectedPages.empty())
    ClearAll();
}

// Registers the tool with the document only when there is a highlight and it is not the registered
// selection already.
void CPDE_TextSelectTool::BecomeDocSelection() {
  if (m_pDoc && HasSelection() && m_pDoc->GetSelection() != static_cast<void*>(this))
    m_pDoc->SetSelection("Text", this);
}

void CPDE_TextSelectTool::NotifyOtherViews() {
  for (int page : m_SelectedPages) {
    _TEXT_PAGE* pRecord = FindPageSelection(page);
    IPDE_PEPage* pPage = pRecord ? m_pDoc->GetPage(page) : nullptr;
    if (pPage)
      pPage->NotifyOtherViews(m_pCaretView, pRecord->selector.rects);
  }
}

// Makes nPage the page that stays selected. The others are cleared but stay listed until
// RedrawSelection has erased them. The ranges of nPage are not touched, so they can be set before
// or after this call.
void CPDE_TextSelectTool::ListOnly(int nPage) {
  std::vector<int> listed;
  for (int page : m_SelectedPages) {
    if (page == nPage)
      continue;
    if (_TEXT_PAGE* pRecord = FindPageSelection(page))
      pRecord->selector.ClearRanges();
    listed.push_back(page);
  }
  listed.push_back(nPage);
  m_SelectedPages = listed;
}

// Remembers the window that shows the marquee, so it can be taken off there when the caret view
// has changed since. A null pRect only removes it.
void CPDE_TextSelectTool::SetMarquee(const FX_RECT* pRect) {
  if (m_hMarqueeWnd && (!pRect || !m_pCaretView || m_pCaretView->GetWindowHandle() != m_hMarqueeWnd))
    platform::SetWindowMarquee(m_hMarqueeWnd, nullptr);
  m_hMarqueeWnd = nullptr;
  if (!pRect || !m_pCaretView)
    return;
  m_hMarqueeWnd = m_pCaretView->GetWindowHandle();
  RECT rect{};
  rect.left = pRect->left;
  rect.top = pRect->top;
  rect.right = pRect->right;
  rect.bottom = pRect->bottom;
  if (m_hMarqueeWnd)
    platform::SetWindowMarquee(m_hMarqueeWnd, &rect);
}

// Gives null without an app or UI manager, and SelectAll then runs without showing progress. A
// progress made here has to go back through DestroyProgress.
IReader_UIProgress* CPDE_TextSelectTool::CreateProgress() {
  IPDE_App* pApp = m_pDoc ? m_pDoc->GetApp() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  return pUIMgr ? pUIMgr->CreateProgress(nullptr, 1) : nullptr;
}

void CPDE_TextSelectTool::DestroyProgress(IReader_UIProgress* pProgress) {
  IPDE_App* pApp = m_pDoc ? m_pDoc->GetApp() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (pProgress && pUIMgr)
    pUIMgr->DestroyProgress(pProgress);
}

// ---------------------------------------------------------------------------
// Queries

void CPDE_TextSelectTool::OnDraw(IPDE_DocView* pDocView, HDC hDC) {
  if (!pDocView)
    return;
  // Paints the present rects in the view handed in, which need not be the active one.
  for (int page : m_SelectedPages) {
    _TEXT_PAGE* pRecord = FindPageSelection(page);
    IPDE_PageView* pView = pRecord ? ShownPageView(pDocView, page) : nullptr;
    if (pView && pRecord->selector.rects.GetSize() > 0)
      pView->DrawHighlightRects(hDC, pRecord->selector.rects, 1, 1);
  }
}

// Reads the listed pages in list order. An Alt-drag rectangle comes first, because such a drag
// fills the ranges as well; then come the ranges, and the whole-page flag serves only when there
// are neither.
void CPDE_TextSelectTool::GetSelectedText(CFX_WideString& text) {
  text.Empty();
  for (int page : m_SelectedPages) {
    _TEXT_PAGE* pRecord = FindPageSelection(page);
    if (!pRecord || !pRecord->pTextPage)
      continue;
    IReader_TextPage* pText = pRecord->pTextPage;
    const CPDE_TextPageSelector& sel = pRecord->selector;
    // The flags belong to the text page, which others may use too, so they are set for this read
    // only and put back to 0 below.
    pText->SetFlags(m_bCopying);
    if (sel.HasSelRect()) {
      text += pText->GetTextByRect(sel.selRect.left, sel.selRect.right, sel.selRect.bottom, sel.selRect.top);
    } else if (!sel.ranges.empty()) {
      // Both ends are inclusive: 4 to 9 reads 5 + 1 = 6 characters from 4.
      for (const auto& [a, b] : sel.ranges)
        text += pText->GetPageText(std::min(a, b), std::abs(b - a) + 1);
    } else if (sel.wholePage) {
      text += pText->GetPageText(0, -1);
    }
    pText->SetFlags(0);
  }
}

// Edits the record only: the page stays listed and its highlight stays on the screen until
// RedrawSelection runs.
void CPDE_TextSelectTool::ClearPageSelection(int nPage) {
  if (_TEXT_PAGE* pRecord = FindPageSelection(nPage)) {
    pRecord->selector.ranges.clear();
    pRecord->selector.extraRects.RemoveAll();
    pRecord->selector.rects.RemoveAll();
  }
}

// Looks through all records, listed or not, and counts highlight rectangles only, so a page
// selected whole but without text does not count.
int CPDE_TextSelectTool::HasSelection() {
  for (const auto& [page, pRecord] : m_Pages) {
    (void)page;
    if (pRecord->selector.rects.GetSize() > 0)
      return 1;
  }
  return 0;
}

int CPDE_TextSelectTool::GetPageSelectionRects(int nPage, PDE_SelectionRectArray& rects) {
  _TEXT_PAGE* pRecord = FindPageSelection(nPage);
  if (!pRecord || pRecord->selector.rects.GetSize() == 0)
    return 0;
  // Appends, so a caller can collect several pages in one array.
  rects.Append(pRecord->selector.rects);
  return 1;
}

// Splits the ranges into runs of one text object and adds a quadrilateral for each rectangle the
// engine gives for a run. Working by object lets each run take its direction from its own matrix.
int CPDE_TextSelectTool::GetPageSelectionQuads(int nPage, PDE_TextQuadArray& quads) {
  _TEXT_PAGE* pRecord = FindPageSelection(nPage);
  IPDF_TextPage* pEngine = pRecord && pRecord->pTextPage ? pRecord->pTextPage->GetEngineTextPage() : nullptr;
  if (!pEngine)
    return 0;
  // The array may come in with quadrilaterals already in it, so the result is judged by growth.
  const int before = quads.GetSize();
  auto addQuads = [&](int first, int count, const FPDF_CHAR_INFO& info) {
    if (count <= 0)
      return;
    const CFX_Matrix& m = info.m_Matrix;
    CPDF_Font* pFont = info.m_pTextObj ? info.m_pTextObj->GetFont() : nullptr;
    // cls is the direction of the text: 0 upright, 1 running down the page, 2 upside down, 3
    // running up. A quarter turn needs b and c over 1000 times a and d. The matrix a = 0, b = 1, c
    // = -1, d = 0 passes and gives 3, as c is negative; text slanted by 45 degrees stays 0.
    int cls = 0;
    if (pFont && pFont->IsVertWriting())
      cls = m.c < 0 ? 3 : 1;
    else if (std::fabs(m.b) > 1000 * std::fabs(m.a) && std::fabs(m.c) > 1000 * std::fabs(m.d))
      cls = m.c < 0 ? 3 : m.b < 0 ? 1 : 0;
    else if (m.a < 0 && m.d < 0)
      cls = 2;
    PDE_SelectionRectArray rects;
    pEngine->GetRectArray(first, count, rects);
    for (int i = 0; i < rects.GetSize(); ++i) {
      const CFX_FloatRect& r = rects.GetAt(i);
      const CFX_PointF lb(r.left, r.bottom), rb(r.right, r.bottom), rt(r.right, r.top), lt(r.left, r.top);
      PDE_TextQuad quad;
      // The rows are indexed by cls. Each starts at the text's own lower-left corner and goes
      // round counterclockwise: upright text starts at lb, text running down the page at lt and
      // upside-down text at rt.
      const CFX_PointF orders[4][4] = {{lb, rb, rt, lt}, {lt, lb, rb, rt}, {rt, lt, lb, rb}, {rb, rt, lt, lb}};
      for (int k = 0; k < 4; ++k)
        quad.points[k] = orders[cls][k];
      quads.Add(quad);
    }
  };
  for (const auto& [a, b] : pRecord->selector.ranges) {
    const int first = std::min(a, b);
    const int last = std::max(a, b);
    // Characters without a text object (the spaces the text page puts
    // where a line's words stand apart) are skipped: they end no run, so
    // words spaced by kerning in one object make one quadrilateral a line.
    int runStart = -1;
    int runEnd = -1;
    FPDF_CHAR_INFO runInfo;
    for (int i = first; i <= last; ++i) {
      FPDF_CHAR_INFO info;
      pEngine->GetCharInfo(i, info);
      if (!info.m_pTextObj)
        continue;
      if (runStart >= 0 && info.m_pTextObj == runInfo.m_pTextObj) {
        // Moves on only for characters with a text object, so spaces without one at the end of a
        // run are left out of it.
        runEnd = i;
        continue;
      }
      if (runStart >= 0)
        addQuads(runStart, runEnd + 1 - runStart, runInfo);
      runStart = runEnd = i;
      runInfo = info;
    }
    // The last run has no following object to close it, so it is added here.
    if (runStart >= 0)
      addQuads(runStart, runEnd + 1 - runStart, runInfo);
  }
  return quads.GetSize() > before ? 1 : 0;
}

// With nothing listed this gives 0, nFirst as the page count and nLast as -1, which a loop from
// nFirst to nLast skips. The result counts listed pages and not the span: pages 2 and 5 give 2.
int CPDE_TextSelectTool::GetSelectedPageRange(int& nFirst, int& nLast) {
  nFirst = m_pDoc ? m_pDoc->GetPageCount() : 0;
  nLast = -1;
  for (int page : m_SelectedPages) {
    nFirst = std::min(nFirst, page);
    nLast = std::max(nLast, page);
  }
  return static_cast<int>(m_SelectedPages.size());
}

int CPDE_TextSelectTool::HitTestText(int nPage, float x, float y, PDE_TextCharInfo& info) {
  _TEXT_PAGE* pRecord = GetPageSelection(nPage);
  return pRecord ? pRecord->pTextPage->GetCharInfoAtPos(x, y, info) : 0;
}

// Returns 1 even when no caret is set; a charIndex below 0 in info tells that. Without a caret
// view the page comes back as 0.
int CPDE_TextSelectTool::GetCaret(int& nPage, PDE_TextCharInfo& info) {
  nPage = m_pCaretView ? m_nCaretPage : 0;
  info = m_Caret;
  return 1;
}

// First means first in m_SelectedPages, which need not be the lowest page.
int CPDE_TextSelectTool::GetFirstSelectionRect(int& nPage, CFX_FloatRect& rect) {
  for (int page : m_SelectedPages) {
    _TEXT_PAGE* pRecord = FindPageSelection(page);
    if (pRecord && pRecord->selector.rects.GetSize() > 0) {
      nPage = page;
      rect = pRecord->selector.rects.GetAt(0);
      return 1;
    }
  }
  return 0;
}

// Tells whether the page's text can be had without waiting. A page with a record has it already;
// for others the parse is moved along without blocking, so a later call can succeed where this one
// failed. Without a page there is nothing to wait for, hence true.
bool CPDE_TextSelectTool::IsTextAtHand(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (!pPage || FindPageSelection(pPage->GetPageIndex()))
    return true;
  pPage->ParsePageWithoutWaiting();
  CPDF_Page* pPDFPage = pPage->GetPDFPage();
  return !pPDFPage || pPDFPage->PrepareContentWithoutWaiting();
}

// Also gives 0 while the page's text is not ready, so the same point can give 1 a little later.
int CPDE_TextSelectTool::IsPointOnText(IPDE_PageView* pPageView, int x, int y) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (!pPage || pPage->IsXFAPage() || !IsTextAtHand(pPageView))
    return 0;
  _TEXT_PAGE* pRecord = GetPageSelection(pPage->GetPageIndex());
  return CharAtSquare(pRecord, HitSquare(pPageView, x, y)) >= 0 ? 1 : 0;
}

int CPDE_TextSelectTool::GetViewSelectionRects(IPDE_PageView* pPageView, PDE_SelectionRectArray& rects) {
  return GetPageSelectionRects(PageOf(pPageView), rects);
}

// Tests the exact page point, without the tolerance that the hit square gives PointInSelection.
int CPDE_TextSelectTool::IsPointInSelection(float x, float y, int nPage) {
  _TEXT_PAGE* pRecord = FindPageSelection(nPage);
  return pRecord ? IsPointInRects(x, y, pRecord->selector.rects) : 0;
}

int CPDE_TextSelectTool::IsPointInRects(float x, float y, const PDE_SelectionRectArray& rects) {
  for (int i = 0; i < rects.GetSize(); ++i) {
    const CFX_FloatRect& r = rects.GetAt(i);
    if (r.right > r.left && r.top > r.bottom && x >= r.left && x <= r.right && y >= r.bottom && y <= r.top)
      return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Changing the selection from outside

void CPDE_TextSelectTool::SetCaret(int nAnchorPage, const PDE_TextCharInfo& anchor, int nCaretPage,
                                   const PDE_TextCharInfo& caret) {
  m_Anchor = anchor;
  m_nAnchorPage = nAnchorPage;
  m_Caret = caret;
  m_nCaretPage = nCaretPage;
  IPDE_DocView* pDocView = ActiveDocView();
  m_pCaretView = pDocView ? pDocView->GetPageView(nCaretPage) : nullptr;
  // The old selection has to go before SelectRange: clearing afterwards would empty the new ranges
  // too, since ClearAll empties the pages listed at that time.
  ClearDocSelection();
  SelectRange(m_Anchor, m_Caret, m_nAnchorPage, m_nCaretPage);
  RedrawSelection();
}

void CPDE_TextSelectTool::ClearSelection() {
  ClearAll();
  // ClearAll returns early when no page is listed, so the caret is hidden here in any case.
  HideCaret();
}

void CPDE_TextSelectTool::ResetAll() {
  // Erases the highlight as drawn; the pages may be going, so their text
  // pages are not asked.
  IPDE_DocView* pDocView = ActiveDocView();
  for (int page : m_SelectedPages) {
    // Looked up in the map directly, because FindPageSelection can ask the document for the text
    // page and replace the record.
    auto it = m_Pages.find(page);
    IPDE_PageView* pView = it != m_Pages.end() ? ShownPageView(pDocView, page) : nullptr;
    if (pView) {
      QRegion shown;
      // drawnRects is what the screen shows; rects may have changed since without a redraw.
      pView->AddRectsToRegion(it->second->selector.drawnRects, &shown);
      InvalidateRegion(pView->GetWindowHandle(), shown);
    }
  }
  m_SelectedPages.clear();
  // Comes last, as the loop above still reads the records.
  ReleaseTextPages();
}

// Shows rectangles from outside that have no character ranges behind them. The copy in rects
// serves drawing and hit tests.
void CPDE_TextSelectTool::SelectRects(IPDE_PageView* pPageView, const PDE_SelectionRectArray& rects) {
  ClearAll();
  const int page = PageOf(pPageView);
  _TEXT_PAGE* pRecord = GetPageSelection(page);
  if (!pRecord)
    return;
  pRecord->selector.extraRects.Copy(rects);
  pRecord->selector.rects.Copy(rects);
  ListOnly(page);
  RedrawSelection();
}

void CPDE_TextSelectTool::SelectTextRange(IPDE_PageView* pPageView, int a, int b) {
  ClearAll();
  // Two negative ends just clear the selection. With one negative end, the smaller value reaches
  // SetRange as the first index, and that clears the page.
  if (a < 0 && b < 0)
    return;
  const int page = PageOf(pPageView);
  _TEXT_PAGE* pRecord = GetPageSelection(page);
  if (!pRecord)
    return;
  pRecord->selector.SetRange(std::min(a, b), std::max(a, b));
  ListOnly(page);
  RedrawSelection();
}

int CPDE_TextSelectTool::SelectAll() {
  if (!m_pDoc || m_pDoc->GetDocumentKind() == 1 || m_bAllSelected)
    return 0;
  ClearAll();
  IReader_UIProgress* pProgress = CreateProgress();
  const int count = m_pDoc->GetPageCount();
  if (pProgress)
    pProgress->SetRange(0, count);
  m_SelectedPages.clear();
  // Set after ClearAll, which resets it, and before the loop pumps messages, so a second call
  // arriving during the loop returns at once.
  m_bAllSelected = 1;
  for (int page = 0; page < count; ++page) {
    if (pProgress) {
      pProgress->SetText(u"Selecting...");
      pProgress->SetPos(page);
      pProgress->PumpMessages();
      if (pProgress->IsCancelled()) {
        // Cancelling keeps the pages selected so far, but resets the flag so that the command can
        // be run again.
        m_bAllSelected = 0;
        break;
      }
    }
    if (_TEXT_PAGE* pRecord = GetPageSelection(page)) {
      pRecord->selector.SelectWholePage();
      // Pages without text are listed as well; RedrawSelection takes them off afterwards.
      m_SelectedPages.push_back(page);
    }
  }
  BecomeDocSelection();
  DestroyProgress(pProgress);
  RedrawSelection();
  NotifyOtherViews();
  return 1;
}

// ---------------------------------------------------------------------------
// Mouse

int CPDE_TextSelectTool::OnLButtonDown(IPDE_PageView* pPageView, int x, int y, UINT nFlags) {
  // A press inside the highlight selects a line or waits for a drag, a press off the text or with
  // Alt starts a rectangle, and another press on text sets the caret or, with Shift, extends the
  // selection. OnKeyDown ignores keys until OnLButtonUp resets m_bButtonDown.
  m_bButtonDown = 1;
  m_PressStart = PDE_Point{x, y};
  m_PressCurrent = m_PressStart;
  m_bDragOut = 0;
  const int page = PageOf(pPageView);
  _TEXT_PAGE* pRecord = pPageView ? GetPageSelection(page) : nullptr;
  if (!pRecord)
    return 0;
  const CFX_FloatRect square = HitSquare(pPageView, x, y);
  HWND hWnd = pPageView->GetWindowHandle();
  // The highlight is kept for now, because the press may start dragging the text out; OnLButtonUp
  // drops the selection if it was only a click.
  if (PointInSelection(pRecord, square)) {
    const DWORD now = platform::GetTickCount();
    m_nTripleClickTick = now;
    // m_nDblClickTime is nonzero only after a double click. With 500, a press 300 ms later selects
    // the line and one 600 ms later does not. The unsigned difference stays right when the tick
    // count wraps to 0.
    if (m_nDblClickTime && now - m_nDblClickTick < m_nDblClickTime) {
      // A press soon after a double click selects the line.
      const int index = CharAtSquare(pRecord, square);
      int first = -1;
      int last = -1;
      if (index >= 0 && pRecord->pTextPage->GetLineRange(index, first, last)) {
        pRecord->selector.SetRange(first, last);
        ListOnly(page);
        pRecord->selector.SetRangeEnds(first, last);
        pRecord->selector.wholePage = 0;
        RedrawSelection();
      }
      // Zeroed so that the next click counts as a plain press in the selection.
      m_nDblClickTick = m_nTripleClickTick = m_nDblClickTime = 0;
    } else {
      m_nMouseState = kPressedInSelection;
      SetCursorMode(2);
      if (hWnd)
        platform::SetCapture(hWnd);
    }
    return 1;
  }
  float px = 0;
  float py = 0;
  pPageView->DevicePointToPage(x, y, px, py);
  const int index = CharAtSquare(pRecord, square);
  PDE_TextCharInfo at;
  const bool bFound = index >= 0 && CaretAtPoint(pRecord, px, py, index, at);
  // A selection made by rectangle goes at the next press outside it, before Shift is looked at.
  if (m_bRectSelection) {
    ClearDocSelection();
    m_Caret.charIndex = -1;
    m_bRectSelection = 0;
  }
  if (!bFound || KeyDown(platform::VK_MENU)) {
    ClearDocSelection();
    m_pCaretView = pPageView;
    m_nCaretPage = page;
    HideCaret();
    // Over text, an Alt press still sets the anchor, so a later Shift press can extend from there.
    if (bFound) {
      m_Anchor = at;
      m_nAnchorPage = page;
    }
    // OnKeyDown and ShowCaret do nothing until a move finds text in the rectangle and sets a
    // caret.
    m_Caret.charIndex = -1;
    m_nMouseState = kRectSelecting;
    SetCursorMode(3);
  } else {
    m_nMouseState = kSelectingText;
    pRecord->selector.wholePage = 0;
    m_pCaretView = pPageView;
    SetCursorMode(1);
    // Without an anchor Shift has nothing to extend from, so the press sets anchor and caret to
    // the same place.
    if (m_Anchor.charIndex < 0) {
      m_Caret = m_Anchor = at;
      m_nCaretPage = m_nAnchorPage = page;
      m_bCaretShown = 1;
      if (!nFlags)
        ShowCaret();
    } else if (KeyDown(platform::VK_SHIFT)) {
      PDE_TextCharInfo caret;
      // The anchor stays. The edge is fixed at 1 and -1, -1 stands in for the point, so it does
      // not matter which half of the character was hit.
      if (pRecord->pTextPage->GetCaretPos(index, caret, 1, -1, -1)) {
        m_Caret = caret;
        m_nCaretPage = page;
      }
      SelectRange(m_Anchor, m_Caret, m_nAnchorPage, m_nCaretPage);
      RedrawSelection();
    } else {
      // ClearDocSelection hides the caret when it clears a highlight, so the new caret is shown
      // after it.
      ClearDocSelection();
      m_Caret = m_Anchor = at;
      m_nCaretPage = m_nAnchorPage = page;
      m_bCaretShown = 1;
      if (!nFlags)
        ShowCaret();
    }
  }
  // Capture keeps the moves and the release coming after the pointer leaves the window;
  // OnLButtonUp gives it back.
  if (hWnd)
    platform::SetCapture(hWnd);
  return 1;
}

int CPDE_TextSelectTool::OnMouseMove(IPDE_PageView* pPageView, int x, int y) {
  // Only hovering: a selection being made waits for the text.
  if (!pPageView || (m_nMouseState == kIdle && !IsTextAtHand(pPageView)))
    return 0;
  const int page = PageOf(pPageView);
  _TEXT_PAGE* pRecord = GetPageSelection(page);
  if (!pRecord)
    return 0;
  const CFX_FloatRect square = HitSquare(pPageView, x, y);
  const bool bInSelection = PointInSelection(pRecord, square);
  const int index = CharAtSquare(pRecord, square);
  switch (m_nMouseState) {
    case kIdle:
      // SetCursorMode finds its window through m_pCaretView, so hovering needs one before the
      // first press.
      if (!m_pCaretView)
        m_pCaretView = pPageView;
      SetCursorMode(bInSelection ? 2 : index < 0 ? 0 : KeyDown(platform::VK_MENU) ? 3 : 1);
      return 1;
    case kPressedInSelection: {
      SetCursorMode(2);
      IPDE_App* pApp = m_pDoc->GetApp();
      auto* pTarget = pApp ? static_cast<IPDE_SelectionCompanion*>(pApp->GetPreviewTarget()) : nullptr;
      // Dragging out starts when the pointer leaves the highlight and the preview target takes
      // text. m_bDragOut then stays set until the release, even if the pointer comes back.
      if (!bInSelection && pTarget && pTarget->AcceptsDroppedText()) {
        m_bDragOut = 1;
        SetCursorMode(4);
      }
      return 1;
    }
    case kSelectingText: {
      float px = 0;
      float py = 0;
      pPageView->DevicePointToPage(x, y, px, py);
      PDE_TextCharInfo caret;
      bool bFound = index >= 0 && CaretAtPoint(pRecord, px, py, index, caret);
      if (!bFound) {
        // Off the text: the end of the page's last run of text.
        FX_RECT device;
        pPageView->GetPageDeviceRect(device);
        CFX_FloatRect whole;
        pPageView->DeviceRectToPage(device.left, device.top, device.right, device.bottom, whole);
        whole.Normalize();
        IPDF_TextPage* pEngine = pRecord->pTextPage->GetEngineTextPage();
        const int segments =
            pEngine ? pEngine->CountBoundedSegments(whole.left, whole.top, whole.right, whole.bottom, FALSE) : 0;
        if (segments > 0) {
          int start = 0;
          int count = 0;
          // The box searched is the whole page, so the last segment ends the page's text: start 40
          // with count 5 leads to character 44.
          pEngine->GetBoundedSegment(segments - 1, start, count);
          if (count > 0)
            bFound = CaretAtPoint(pRecord, px, py, start + count - 1, caret);
        }
      }
      if (pPageView != m_pCaretView)
        m_pCaretView = pPageView;
      if (bFound) {
        m_Caret = caret;
        m_nCaretPage = page;
        // The anchor can lie on another page; SelectRange then fills the pages between.
        SelectRange(m_Anchor, m_Caret, m_nAnchorPage, m_nCaretPage);
        RedrawSelection();
      }
      AutoScroll(x, y);
      return 1;
    }
    case kRectSelecting: {
      // The rectangle stays on the page where the drag began, even when a move is reported for
      // another page's view.
      IPDE_PageView* pView = m_pCaretView ? m_pCaretView : pPageView;
      if (ScrollRectDrag(pView, x, y))
        StartDragScrollTimer();
      else
        StopDragScrollTimer();
      // Kept for the timer, which repeats the move from here, and for OnLButtonUp, which builds
      // the final rectangle from it.
      m_PressCurrent = PDE_Point{x, y};
      m_bRectSelection = 1;
      const int viewPage = PageOf(pView);
      // Back at the starting point there is no rectangle, so what the drag had selected is
      // dropped.
      if (m_PressStart.x == x && m_PressStart.y == y && page == viewPage) {
        if (!m_SelectedPages.empty())
          ClearDocSelection();
        return 1;
      }
      _TEXT_PAGE* pViewRecord = GetPageSelection(viewPage);
      if (!pViewRecord)
        return 1;
      ListOnly(viewPage);
      const FX_RECT device = Normalized(m_PressStart.x, m_PressStart.y, x, y);
      CFX_FloatRect rect;
      pView->DeviceRectToPage(device.left, device.top, device.right, device.bottom, rect);
      rect.Normalize();
      CPDE_TextPageSelector& sel = pViewRecord->selector;
      // SelectByRect changes nothing when it finds no text, so without this call the text of the
      // last rectangle would stay selected after the rectangle shrank off it.
      sel.ClearRanges();
      sel.SelectByRect(rect);
      if (!sel.ranges.empty()) {
        PDE_TextCharInfo caret;
        // Puts the caret at the first selected character, so that the keyboard can go on from
        // there.
        if (pViewRecord->pTextPage->GetCaretPos(sel.ranges.front().first, caret, 1, -1, -1)) {
          m_Caret = caret;
          m_nCaretPage = viewPage;
        }
      }
      RedrawSelection();
      if (!HasSelection())
        m_SelectedPages.assign(1, viewPage);  // the drag goes on: keep the page listed
      SetMarquee(&device);
      return 1;
    }
    default:
      return 0;
  }
}

int CPDE_TextSelectTool::OnLButtonUp(IPDE_PageView* pPageView, int x, int y) {
  BecomeDocSelection();
  const int page = PageOf(pPageView);
  _TEXT_PAGE* pRecord = pPageView ? FindPageSelection(page) : nullptr;
  switch (m_nMouseState) {
    case kPressedInSelection: {
      if (m_bDragOut) {
        IPDE_App* pApp = m_pDoc->GetApp();
        auto* pTarget = pApp ? static_cast<IPDE_SelectionCompanion*>(pApp->GetPreviewTarget()) : nullptr;
        // Asked again at the drop, as the target may have stopped taking text since the move.
        if (pTarget && pTarget->AcceptsDroppedText()) {
          CFX_WideString text;
          GetSelectedText(text);
          pTarget->DropText(text);
        }
      } else if (pRecord && PointInSelection(pRecord, HitSquare(pPageView, x, y))) {
        // A click without drag inside the selection drops it.
        ClearDocSelection();
      }
      // Tested anew, because the click may just have dropped the selection.
      const bool bOver = pRecord && pPageView && PointInSelection(pRecord, HitSquare(pPageView, x, y));
      SetCursorMode(bOver ? 2 : 1);
      break;
    }
    case kRectSelecting: {
      SetMarquee(nullptr);
      IPDE_PageView* pView = m_pCaretView ? m_pCaretView : pPageView;
      if (_TEXT_PAGE* pViewRecord = pView ? FindPageSelection(PageOf(pView)) : nullptr) {
        // Taken from the last move and not from the release point, so that selRect matches the
        // text which that move selected.
        const FX_RECT device = Normalized(m_PressStart.x, m_PressStart.y, m_PressCurrent.x, m_PressCurrent.y);
        CFX_FloatRect rect;
        pView->DeviceRectToPage(device.left, device.top, device.right, device.bottom, rect);
        rect.Normalize();
        // A press without a drag gives a rectangle without area, which SetSelRect ignores.
        pViewRecord->selector.SetSelRect(rect);
        pViewRecord->selector.wholePage = 0;
      }
      RedrawSelection();
      break;
    }
    case kSelectingText:
      if (_TEXT_PAGE* pCaretRecord = FindPageSelection(m_nCaretPage)) {
        pCaretRecord->selector.SetRangeEnds(m_Anchor.charIndex, m_Caret.charIndex);
        pCaretRecord->selector.wholePage = 0;
      }
      break;
    default:
      break;
  }
  NotifyOtherViews();
  StopDragScrollTimer();
  // Done for every state, so a press that started nothing ends here as well.
  m_nMouseState = kIdle;
  platform::ReleaseCapture();
  m_bButtonDown = 0;
  return 1;
}

int CPDE_TextSelectTool::OnLButtonDblClk(IPDE_PageView* pPageView, int x, int y) {
  // The first press of a double click off the text can leave a rectangle drag running, and that is
  // not disturbed.
  if (m_nMouseState == kRectSelecting || !pPageView)
    return 0;
  m_pCaretView = pPageView;
  const int page = PageOf(pPageView);
  _TEXT_PAGE* pRecord = GetPageSelection(page);
  if (!pRecord)
    return 0;
  const CFX_FloatRect square = HitSquare(pPageView, x, y);
  const int index = CharAtSquare(pRecord, square);
  float px = 0;
  float py = 0;
  pPageView->DevicePointToPage(x, y, px, py);
  PDE_TextCharInfo at;
  int first = -1;
  int last = -1;
  // first and last are inclusive. The word replaces what was selected before, through ListOnly.
  if (index >= 0 && CaretAtPoint(pRecord, px, py, index, at) && pRecord->pTextPage->GetWordRange(index, first, last)) {
    pRecord->selector.SetRange(first, last);
    ListOnly(page);
    HideCaret();
    RedrawSelection();
    pRecord->selector.SetRangeEnds(first, last);
    pRecord->selector.wholePage = 0;
  }
  // Opens the time window in which OnLButtonDown takes a further press on the highlight as a
  // triple click. It opens even when no word was hit.
  m_nDblClickTick = platform::GetTickCount();
  m_nDblClickTime = platform::GetDoubleClickTime();
  return 1;
}

int CPDE_TextSelectTool::OnRButtonUp(IPDE_PageView* pPageView, int x, int y) {
  if (!pPageView)
    return 0;
  m_pCaretView = pPageView;
  _TEXT_PAGE* pRecord = FindPageSelection(PageOf(pPageView));
  // A right click off the highlight clears the selection and shows no menu.
  if (!pRecord || !PointInSelection(pRecord, HitSquare(pPageView, x, y))) {
    ClearSelection();
    return 0;
  }
  IPDE_App* pApp = m_pDoc->GetApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  HMENU hMenu = pUIMgr ? platform::LoadMenuHandle("Quillon", kContextMenu) : nullptr;
  if (!hMenu)
    return 0;
  pApp->TranslateMenu(0, nullptr, "Quillon", hMenu, kContextMenu);
  QMenu* pPopup = platform::GetSubMenu(platform::QMenuFromHMenu(hMenu), 0);
  CReader_Menu* pMenu = pPopup ? pUIMgr->CreateMenu() : nullptr;
  if (!pMenu) {
    // From the load on, each way out has to destroy the menu handle.
    platform::DestroyMenuHandle(hMenu);
    return 0;
  }
  // Copy is greyed out when the document's permissions do not allow it.
  platform::EnableMenuCommand(pPopup, kCopyCommand, m_pDoc->IsAllowed(kCopyPermission) ? TRUE : FALSE);
  pMenu->LoadFromWindowsMenu(platform::HMenuFromQMenu(pPopup));
  // Items added by others go in before the menu is shown; choosing one ends in Execute below, as
  // its command is neither Copy nor Select All.
  pUIMgr->InvokeContextMenuAdditions(pMenu, "Select");
  int sx = x;
  int sy = y;
  pPageView->ClientToScreen(x, y, sx, sy);
  if (CReader_MenuItem* pChosen = pMenu->TrackPopup(pPageView->GetWindowHandle(), sx, sy)) {
    const int nCmd = pChosen->GetCommandId();
    if (nCmd == static_cast<int>(kCopyCommand))
      CopySelection(0);
    else if (nCmd == static_cast<int>(kSelectAllCommand))
      SelectAll();
    else
      pChosen->Execute();
  }
  // Destroyed only after the chosen item has been used, since the item came from this menu.
  pUIMgr->DestroyMenu(pMenu);
  platform::DestroyMenuHandle(hMenu);
  return 1;
}

// ---------------------------------------------------------------------------
// Keys

int CPDE_TextSelectTool::OnKeyDown(UINT nKey, UINT nFlags, int bShowCaret) {
  (void)nFlags;
  // Keys need a caret and no button held. 0 means the key was not used; 1 also covers a recognized
  // key that found nowhere to go, such as Ctrl+Page Up on the first page.
  if (m_bButtonDown || !m_pCaretView || m_Caret.charIndex < 0)
    return 0;
  _TEXT_PAGE* pRecord = GetPageSelection(m_nCaretPage);
  if (!pRecord)
    return 0;
  const bool bCtrl = KeyDown(platform::VK_CONTROL);
  const bool bShift = KeyDown(platform::VK_SHIFT);
  const int count = m_pDoc->GetPageCount();
  IReader_TextPage* pText = pRecord->pTextPage;
  PDE_TextCharInfo out;
  int outPage = m_nCaretPage;
  bool bFound = false;
  // The start or end caret of page `from`, or with a nonzero `step` of the
  // nearest page from there in that direction that has one.
  auto pageCaret = [&](int from, int step, bool bStart, int nEdge) {
    // With step 0 only `from` is tried: the increment of 1 then fails page == from. With step -1
    // the loop walks back to page 0, passing pages without a caret. A `from` outside the document
    // fails at once.
    for (int page = from; page >= 0 && page < count && (step || page == from); page += step ? step : 1) {
      _TEXT_PAGE* pOther = GetPageSelection(page);
      if (!pOther)
        continue;
      PDE_TextCharInfo caret;
      const int ok = bStart ? pOther->pTextPage->GetTextStartCaret(caret, nEdge)
                            : pOther->pTextPage->GetTextEndCaret(caret, nEdge);
      if (ok && caret.charIndex >= 0) {
        out = caret;
        outPage = page;
        return true;
      }
    }
    return false;
  };
  switch (nKey) {
    case platform::VK_PRIOR:
      // Without Ctrl this key and Page Down are left to the caller. With it, only the neighbouring
      // page is tried, and if that has no text the caret stays.
      if (!bCtrl)
        return 0;
      if (!pageCaret(m_nCaretPage - 1, 0, true, 1))
        return 1;
      bFound = true;
      break;
    case platform::VK_NEXT:
      if (!bCtrl)
        return 0;
      if (!pageCaret(m_nCaretPage + 1, 0, true, 1))
        return 1;
      bFound = true;
      break;
    case platform::VK_END:
      bFound = bCtrl ? pageCaret(count - 1, 0, false, 0) : pText->GetLineEndCaret(m_Caret, out) != 0;
      if (!bFound)
        return 1;
      break;
    case platform::VK_HOME:
      bFound = bCtrl ? pageCaret(0, 0, true, 1) : pText->GetLineStartCaret(m_Caret, out) != 0;
      if (!bFound)
        return 1;
      break;
    case platform::VK_LEFT:
      // At the start of the page's text the move fails, and the caret goes on to the end of the
      // nearest earlier page that has text.
      bFound = (bCtrl ? pText->MoveCaretWordLeft(m_Caret, out) : pText->MoveCaretLeft(m_Caret, out)) != 0;
      if (!bFound)
        bFound = pageCaret(m_nCaretPage - 1, -1, false, 0);
      break;
    case platform::VK_UP:
      bFound = pText->MoveCaretLineUp(m_Caret, out) != 0;
      if (!bFound)
        bFound = pageCaret(m_nCaretPage - 1, -1, false, 1);
      break;
    case platform::VK_RIGHT:
      bFound = (bCtrl ? pText->MoveCaretWordRight(m_Caret, out) : pText->MoveCaretRight(m_Caret, out)) != 0;
      if (!bFound)
        bFound = pageCaret(m_nCaretPage + 1, 1, true, 1);
      break;
    case platform::VK_DOWN:
      bFound = pText->MoveCaretLineDown(m_Caret, out) != 0;
      if (!bFound)
        bFound = pageCaret(m_nCaretPage + 1, 1, true, 0);
      break;
    default:
      return 0;
  }
  // Reached without a result when an arrow key finds no more text in that direction.
  if (!bFound || out.charIndex < 0)
    return 0;
  IPDE_DocView* pDocView = ActiveDocView();
  IPDE_PageView* pNewView = pDocView ? pDocView->GetPageView(outPage) : nullptr;
  HWND hViewer = pDocView ? pDocView->GetViewerWindow() : nullptr;
  RECT client{};
  // Has to run while m_pCaretView and m_Caret still hold the old place, since the scroll is
  // measured from it.
  if (pNewView && hViewer && platform::GetClientRect(hViewer, &client)) {
    FX_RECT oldRect;
    FX_RECT newRect;
    m_pCaretView->PageRectToDevice(m_Caret.left, m_Caret.right, m_Caret.bottom, m_Caret.top, oldRect);
    pNewView->PageRectToDevice(out.left, out.right, out.bottom, out.top, newRect);
    const int cx = (newRect.left + newRect.right) / 2;
    const int cy = (newRect.top + newRect.bottom) / 2;
    // Scrolls only when the centre of the new caret is outside the window, and then so that it
    // lands where the old one was: old centre y 300 and new 900 in a window 600 high scroll by
    // 600, which puts the caret at 300.
    if (cx < client.left || cx > client.right || cy < client.top || cy > client.bottom) {
      PDE_Point scrolled;
      pDocView->ScrollBy(scrolled, cx - (oldRect.left + oldRect.right) / 2, cy - (oldRect.top + oldRect.bottom) / 2);
    }
  }
  if (pNewView)
    m_pCaretView = pNewView;
  m_Caret = out;
  m_nCaretPage = outPage;
  HideCaret();
  // With Shift the anchor stays and the selection reaches to the new caret, over page borders too.
  if (bShift) {
    SelectRange(m_Anchor, m_Caret, m_nAnchorPage, m_nCaretPage);
    RedrawSelection();
    NotifyOtherViews();
    BecomeDocSelection();
  } else {
    // Without Shift the anchor follows, so the next Shift+arrow extends from here.
    m_Anchor = m_Caret;
    m_nAnchorPage = m_nCaretPage;
    ClearDocSelection();
    // Comes after ClearDocSelection, which hides the caret when it clears a highlight.
    if (bShowCaret) {
      m_bCaretShown = 1;
      ShowCaret();
    }
  }
  return 1;
}
