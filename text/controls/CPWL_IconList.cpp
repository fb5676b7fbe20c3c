/*
 * Builds a scrolling column of selectable rows from nested controls: the list, its content and one
 * row control per entry. Clicks, drags and arrow keys are handled by the content, which keeps the
 * selected index, repaints the rows it affects and calls the notify. Scrolling runs both ways: the
 * content reports its extent and position up to the list, which passes them to the vertical scroll
 * bar, and a bar movement comes back through the list's OnNotify. Scroll positions are 0 at the
 * top and negative further down. The list makes its content in CreateChildWnd; its setters do
 * nothing before that.
 */
#include "text/controls/CPWL_IconList.h"

#include <algorithm>

#include "text/appearance/pwl_device_painting.h"
#include "text/appearance/pwl_marks_and_icons.h"
#include "text/controls/CPWL_Label.h"
#include "text/controls/CPWL_ScrollBar.h"

namespace {

// GetScrollStep in the header repeats this 20 as a literal, so a change here has to be made there
// too.
constexpr float kRowHeight = 20.0f;
constexpr float kWheelStep = 30.0f;
// These are the Windows virtual-key values for the arrow keys.
constexpr uint16_t kKeyUp = 0x26;
constexpr uint16_t kKeyDown = 0x28;

}  // namespace

// Rows -------------------------------------------------------------------------------

CPWL_IconList_Item::CPWL_IconList_Item() = default;

CPWL_IconList_Item::~CPWL_IconList_Item() = default;

CFX_ByteString CPWL_IconList_Item::GetClassName() const {
  return "CPWL_IconList_Item";
}

float CPWL_IconList_Item::GetItemHeight(float /*fLimitWidth*/) {
  return kRowHeight;
}

void CPWL_IconList_Item::CreateChildWnd(const CPWL_CreateParam& cp) {
  CPWL_CreateParam lcp = cp;
  lcp.parent = this;
  // Middle alignment centres the text in the row's height, next to an icon that spans the same
  // height.
  lcp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_VISIBLE | PWL_EDIT_LEFT | PWL_EDIT_MIDDLE;
  lcp.fontSize = 12;
  lcp.textColor = PWL_Color(COLORTYPE_GRAY, 0);
  m_pText = new CPWL_Label();
  m_pText->Create(lcp);
}

void CPWL_IconList_Item::RePosChildWnd() {
  CFX_FloatRect rcClient = GetClientRect();
  // In a left-to-right row the icon takes 10 to 30 from the left edge, so a label starting at 40
  // leaves a gap of 10 after it.
  rcClient.left += 40;
  if (m_pText) m_pText->Move(rcClient, true, false);
}

void CPWL_IconList_Item::SetSelect(bool bSelected) {
  m_bSelected = bSelected;
  if (m_pText)
    m_pText->SetTextColor(PWL_Color(COLORTYPE_GRAY, bSelected ? 1.0f : 0.0f));
}

void CPWL_IconList_Item::SetText(const CFX_WideString& sText) {
  if (m_pText) m_pText->SetText(sText);
}

CFX_WideString CPWL_IconList_Item::GetText() const {
  return m_pText ? m_pText->GetText() : CFX_WideString();
}

void CPWL_IconList_Item::DrawThisAppearance(CFX_RenderDevice* pDevice,
                                            const CFX_Matrix* pUser2Device) {
  const CFX_FloatRect rcClient = GetClientRect();
  if (m_bSelected) {
    // The parent is the content, which takes the focus on a click. The bar is dark blue while the
    // content has it and light grey otherwise, so the selection stays visible in an unfocused
    // list.
    const CPWL_Wnd* pParent = GetParent();
    const PWL_Color crSelected = pParent && pParent->IsFocused()
                                     ? PWL_Color(COLORTYPE_RGB, 0, 0.2f, 0.4431373f)
                                     : PWL_Color(COLORTYPE_GRAY, 0.75f);
    PWL_DrawFillRect(pDevice, pUser2Device, rcClient,
                     PWL_ColorToARGB(crSelected, GetTransparency()));
  }
  // The icon's 20-wide strip sits at the right in a right-to-left layout.
  const CFX_FloatRect rcIcon =
      GetLayout() != 0
          ? CFX_FloatRect(rcClient.right - 20, rcClient.bottom, rcClient.right, rcClient.top)
          : CFX_FloatRect(rcClient.left + 10, rcClient.bottom, rcClient.left + 30, rcClient.top);
  const PWL_Color crFill = IsEnabled() ? m_crIcon : PWL_Color(COLORTYPE_GRAY, 0.5f);
  // The outline borrows the label's colour, so it turns white with the text on a selected row and
  // needs no state of its own.
  const PWL_Color crStroke = m_pText ? m_pText->GetTextColor() : PWL_Color(COLORTYPE_GRAY, 0);
  PWL_DrawIconAppearance(pDevice, pUser2Device, m_nIconIndex, rcIcon, crFill, crStroke,
                         GetTransparency());
}

void CPWL_IconList_Item::OnSetFocus() {
  if (m_pText) m_pText->SetTextColor(PWL_Color(COLORTYPE_GRAY, m_bSelected ? 1.0f : 0.0f));
  InvalidateRect();
}

void CPWL_IconList_Item::OnKillFocus() {
  // The text goes mid-grey whether or not the row is selected; OnSetFocus works the white or black
  // out again from m_bSelected.
  if (m_pText) m_pText->SetTextColor(PWL_Color(COLORTYPE_GRAY, 0.5f));
  InvalidateRect();
}

// Content ----------------------------------------------------------------------------

CPWL_IconList_Content::CPWL_IconList_Content(int32_t nListCount)
    : m_nListCount(std::max(nListCount, 0)) {}

CPWL_IconList_Content::~CPWL_IconList_Content() = default;

// Makes the rows, lays them out and then reports the scroll range. The order matters: the content
// rectangle is only measured once the rows exist and ResetContent has placed them with their
// spacing.
void CPWL_IconList_Content::CreateChildWnd(const CPWL_CreateParam& cp) {
  for (int32_t i = 0; i < m_nListCount; ++i) {
    CPWL_CreateParam icp = cp;
    icp.parent = this;
    icp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_VISIBLE | PWL_STYLE_NOCLIP;
    auto* pItem = new CPWL_IconList_Item();
    pItem->Create(icp);
  }
  SetItemSpace(4.0f);
  ResetContent(0);
  if (CPWL_Wnd* pParent = GetParent()) {
    const CFX_FloatRect rcContent = GetContentRect();
    const CFX_FloatRect rcClient = GetClientRect();
    // The info lives on the stack and travels as an address in lParam, so a receiver may read it
    // during the call but must not keep the pointer.
    PWL_ScrollInfo info;
    info.fContentMin = rcContent.bottom;
    info.fContentMax = rcContent.top;
    info.fPlateWidth = rcClient.top - rcClient.bottom;
    // A big step is one full view: with a client 100 high, a page moves by 100.
    info.fBigStep = info.fPlateWidth;
    info.fSmallStep = 13.0f;
    pParent->OnNotify(this, PWL_NOTIFY_SETSCROLLINFO, SBT_VSCROLL,
                      reinterpret_cast<intptr_t>(&info));
  }
}

int32_t CPWL_IconList_Content::OnLButtonDown(const CFX_PointF& point) {
  SetFocus();
  // With the mouse captured, a drag that leaves the control still selects rows, until OnLButtonUp
  // releases it.
  SetCapture();
  m_bMouseDown = true;
  const int32_t nItemIndex = FindItemIndexByPoint(point);
  SetSelect(nItemIndex);
  ScrollToItem(nItemIndex);
  return 1;
}

int32_t CPWL_IconList_Content::OnLButtonUp(const CFX_PointF& /*point*/) {
  m_bMouseDown = false;
  ReleaseCapture();
  return 1;
}

int32_t CPWL_IconList_Content::OnMouseMove(const CFX_PointF& point) {
  // Moves count only between press and release; plain hovering leaves the selection alone.
  if (m_bMouseDown) {
    const int32_t nItemIndex = FindItemIndexByPoint(point);
    SetSelect(nItemIndex);
    ScrollToItem(nItemIndex);
  }
  return 1;
}

int32_t CPWL_IconList_Content::OnKeyDown(uint16_t nKeyCode) {
  switch (nKeyCode) {
    case kKeyUp:
      // With nothing selected the index is -1: Up does nothing, while Down selects row 0. At
      // either end the key still returns 1, so it counts as handled although nothing moves.
      if (m_nSelectIndex > 0) {
        const int32_t nItemIndex = m_nSelectIndex - 1;
        SetSelect(nItemIndex);
        ScrollToItem(nItemIndex);
      }
      return 1;
    case kKeyDown:
      if (m_nSelectIndex < m_nListCount - 1) {
        const int32_t nItemIndex = m_nSelectIndex + 1;
        SetSelect(nItemIndex);
        ScrollToItem(nItemIndex);
      }
      return 1;
    default:
      return 0;
  }
}

// Relies on the children running from top to bottom, with y growing upwards. With row tops at 0,
// -24 and -48, a point at y -30 lies below the first two tops and gives 1. A point at -22, in the
// gap under a row 20 high, still gives row 0, and a point below the last row gives the last.
int32_t CPWL_IconList_Content::FindItemIndexByPoint(const CFX_PointF& point) const {
  int32_t nIndex = 0;
  for (int32_t i = 0; i < CountChildren(); ++i) {
    const CPWL_Wnd* pChild = GetChild(i);
    if (!pChild) continue;
    if (pChild->ChildToParentRect(pChild->GetWindowRect()).top > point.y) nIndex = i;
  }
  return nIndex;
}

void CPWL_IconList_Content::ScrollToItem(int32_t nItemIndex) {
  CPWL_IconList_Item* pItem = GetListItem(nItemIndex);
  if (!pItem) return;
  const CFX_FloatRect rcClient = GetClientRect();
  // Two spaces are in play: rcWnd, in the content's space, decides whether the row is in view,
  // while rcOrigin, the row's own window rectangle, supplies the new scroll position.
  const CFX_FloatRect rcOrigin = pItem->GetWindowRect();
  const CFX_FloatRect rcWnd = pItem->ChildToParentRect(rcOrigin);
  if (rcWnd.bottom > rcClient.bottom && rcWnd.top < rcClient.top) return;
  CFX_PointF ptScroll = GetScrollPos();
  // The scroll position is the y shown at the top edge. For a row below the view, its bottom plus
  // the client height puts it at the lower edge: a bottom of -140 with a client 100 high gives
  // -40, so -40 to -140 is shown.
  if (rcWnd.top > rcClient.top)
    ptScroll.y = rcOrigin.top;
  else if (rcWnd.bottom < rcClient.bottom)
    ptScroll.y = rcOrigin.bottom + (rcClient.top - rcClient.bottom);
  ScrollTo(ptScroll);
}

void CPWL_IconList_Content::ScrollTo(const CFX_PointF& ptScroll) {
  SetScrollPos(ptScroll);
  ResetFace();
  InvalidateRect();
  if (CPWL_Wnd* pParent = GetParent()) {
    // The position is read back after SetScrollPos, so the bar is told what the content holds and
    // not what was asked for.
    float fy = GetScrollPos().y;
    pParent->OnNotify(this, PWL_NOTIFY_SETSCROLLPOS, SBT_VSCROLL, reinterpret_cast<intptr_t>(&fy));
  }
}

void CPWL_IconList_Content::SetTopItem(int32_t nItemIndex) {
  CPWL_IconList_Item* pItem = GetListItem(nItemIndex);
  if (!pItem) return;
  const CFX_FloatRect rcClient = GetClientRect();
  const CFX_FloatRect rcContent = GetContentRect();
  // The furthest useful offset is the content height less the client height, and 0 when everything
  // fits. With content 236 high, a client of 100 and a row top at -200, the limit is 136, so the
  // row cannot reach the top edge and the position becomes -136.
  const float fMax = std::max(0.0f, (rcContent.top - rcContent.bottom) - (rcClient.top - rcClient.bottom));
  const float fOffset = std::clamp(-pItem->GetWindowRect().top, 0.0f, fMax);
  CFX_PointF ptScroll = GetScrollPos();
  ptScroll.y = -fOffset;
  ScrollTo(ptScroll);
}

void CPWL_IconList_Content::SetSelect(int32_t nIndex) {
  // Dragging within one row calls this over and over; the early return keeps the notify to real
  // changes.
  if (m_nSelectIndex == nIndex) return;
  SetListItemSelect(m_nSelectIndex, false);
  SetListItemSelect(nIndex, true);
  // Stored before the notify runs, so a callback that asks for the selection gets the new row. An
  // index of -1 clears the selection silently.
  m_nSelectIndex = nIndex;
  if (nIndex >= 0) {
    if (IPWL_IconList_Notify* pNotify = GetNotify()) pNotify->OnListSelChange(nIndex);
  }
}

IPWL_IconList_Notify* CPWL_IconList_Content::GetNotify() const {
  return m_bEnableNotify ? m_pNotify : nullptr;
}

void CPWL_IconList_Content::SetListItemSelect(int32_t nIndex, bool bSelected) {
  if (CPWL_IconList_Item* pItem = GetListItem(nIndex)) {
    pItem->SetSelect(bSelected);
    pItem->InvalidateRect();
  }
}

void CPWL_IconList_Content::SetIconFillColor(const PWL_Color& color) {
  for (int32_t i = 0; i < CountChildren(); ++i) {
    if (CPWL_IconList_Item* pItem = GetListItem(i)) {
      pItem->SetIconFillColor(color);
      pItem->InvalidateRect();
    }
  }
}

CPWL_IconList_Item* CPWL_IconList_Content::GetListItem(int32_t nItemIndex) const {
  CPWL_Wnd* pChild = GetChild(nItemIndex);
  // The class name is checked before the cast, because GetChild hands back a plain CPWL_Wnd.
  if (!pChild || pChild->GetClassName() != "CPWL_IconList_Item") return nullptr;
  return static_cast<CPWL_IconList_Item*>(pChild);
}

// The list ---------------------------------------------------------------------------

CPWL_IconList::CPWL_IconList(int32_t nListCount) : m_nListCount(nListCount) {}

CPWL_IconList::~CPWL_IconList() = default;

void CPWL_IconList::CreateChildWnd(const CPWL_CreateParam& cp) {
  CPWL_CreateParam ccp = cp;
  ccp.parent = this;
  ccp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_VISIBLE;
  // The member is set before Create, because the content reports its scroll range while making its
  // rows, and OnNotify may then need this pointer to move it.
  m_pListContent = new CPWL_IconList_Content(m_nListCount);
  m_pListContent->Create(ccp);
}

void CPWL_IconList::OnCreated() {
  if (CPWL_ScrollBar* pBar = GetVScrollBar()) {
    pBar->RemoveFlag(PWL_STYLE_PRESSOPAQUE);
    pBar->SetTransparency(255);
    pBar->SetNotifyForever(true);
  }
}

void CPWL_IconList::RePosChildWnd() {
  CPWL_Wnd::RePosChildWnd();
  if (m_pListContent) m_pListContent->Move(GetClientRect(), true, false);
}

void CPWL_IconList::SetFocus() {
  // The focus goes on to the content, which handles the arrow keys and whose focus state picks the
  // colour of the selected row.
  if (m_pListContent) m_pListContent->SetFocus();
}

// Scrolls without touching the selection. Returns 0 when the content fits or is already at the end
// in that direction, so the event counts as unhandled.
int32_t CPWL_IconList::OnMouseWheel(int16_t zDelta, const CFX_PointF& /*point*/) {
  if (!m_pListContent) return 0;
  const CFX_FloatRect rcContent = m_pListContent->GetContentRect();
  const CFX_FloatRect rcClient = m_pListContent->GetClientRect();
  const float fClientHeight = rcClient.top - rcClient.bottom;
  if (rcContent.top - rcContent.bottom <= fClientHeight) return 0;
  const CFX_PointF ptScroll = m_pListContent->GetScrollPos();
  float fy = ptScroll.y + (zDelta > 0 ? kWheelStep : -kWheelStep);
  fy = std::min(fy, rcContent.top);
  // The lowest position leaves the last part of the content filling the view. With content from 0
  // to -236 and a client 100 high the range is -136 to 0: a step down from -120 gives -150, which
  // is held at -136.
  fy = std::max(fy, rcContent.bottom + fClientHeight);
  fy = std::max(fy, rcContent.bottom);
  if (fy == ptScroll.y) return 0;
  m_pListContent->SetScrollPos(CFX_PointF(ptScroll.x, fy));
  m_pListContent->ResetFace();
  m_pListContent->InvalidateRect();
  if (CPWL_ScrollBar* pBar = GetVScrollBar())
    pBar->OnNotify(this, PWL_NOTIFY_SETSCROLLPOS, SBT_VSCROLL, reinterpret_cast<intptr_t>(&fy));
  return 1;
}

void CPWL_IconList::OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  CPWL_Wnd::OnNotify(pWnd, msg, wParam, lParam);
  if (wParam != SBT_VSCROLL) return;
  CPWL_ScrollBar* pBar = GetVScrollBar();
  switch (msg) {
    case PWL_NOTIFY_SETSCROLLINFO: {
      const auto* pInfo = reinterpret_cast<const PWL_ScrollInfo*>(lParam);
      if (!pInfo || !pBar) return;
      // The bar shows only when the content is higher than the view; an exact fit hides it. Either
      // change alters the client width, so the content is placed again.
      if (pInfo->fPlateWidth < pInfo->fContentMax - pInfo->fContentMin) {
        if (!pBar->IsVisible()) {
          pBar->SetVisible(true);
          RePosChildWnd();
        }
      } else if (pBar->IsVisible()) {
        pBar->SetVisible(false);
        RePosChildWnd();
        if (m_pListContent) {
          // Without a bar nothing could bring a scrolled content back, so it returns to the top.
          m_pListContent->SetScrollPos(CFX_PointF(0, 0));
          m_pListContent->ResetFace();
        }
      }
      pBar->OnNotify(this, PWL_NOTIFY_SETSCROLLINFO, SBT_VSCROLL, lParam);
      return;
    }
    case PWL_NOTIFY_SETSCROLLPOS:
      if (pBar) pBar->OnNotify(this, PWL_NOTIFY_SETSCROLLPOS, SBT_VSCROLL, lParam);
      return;
    case PWL_NOTIFY_SCROLLPOSCHANGED:
      if (m_pListContent && lParam) {
        // The bar caused this movement, so the content is moved directly and no SETSCROLLPOS is
        // sent back to the bar.
        m_pListContent->SetScrollPos(CFX_PointF(0, *reinterpret_cast<const float*>(lParam)));
        m_pListContent->ResetFace();
        m_pListContent->InvalidateRect();
      }
      return;
    default:
      return;
  }
}

void CPWL_IconList::SetSelect(int32_t nIndex) {
  if (m_pListContent) m_pListContent->SetSelect(nIndex);
}

int32_t CPWL_IconList::GetSelect() const {
  return m_pListContent ? m_pListContent->GetSelect() : -1;
}

void CPWL_IconList::ScrollToItem(int32_t nItemIndex) {
  if (m_pListContent) m_pListContent->ScrollToItem(nItemIndex);
}

void CPWL_IconList::SetTopItem(int32_t nItemIndex) {
  if (m_pListContent) m_pListContent->SetTopItem(nItemIndex);
}

void CPWL_IconList::SetIconFillColor(const PWL_Color& color) {
  if (m_pListContent) m_pListContent->SetIconFillColor(color);
}

void CPWL_IconList::SetNotify(IPWL_IconList_Notify* pNotify) {
  if (m_pListContent) m_pListContent->SetNotify(pNotify);
}

void CPWL_IconList::EnableNotify(bool bNotify) {
  if (m_pListContent) m_pListContent->EnableNotify(bNotify);
}

void CPWL_IconList::SetListItemIcon(int32_t nItemIndex, int32_t nIconType) {
  CPWL_IconList_Item* pItem = m_pListContent ? m_pListContent->GetListItem(nItemIndex) : nullptr;
  if (!pItem) return;
  pItem->SetIconType(nIconType);
  pItem->InvalidateRect();
}

void CPWL_IconList::SetListItemText(int32_t nItemIndex, const CFX_WideString& sText) {
  CPWL_IconList_Item* pItem = m_pListContent ? m_pListContent->GetListItem(nItemIndex) : nullptr;
  if (!pItem) return;
  pItem->SetText(sText);
  pItem->InvalidateRect();
}

float CPWL_IconList::GetContentHeight() const {
  if (!m_pListContent) return 0;
  const CFX_FloatRect rcContent = m_pListContent->GetContentRect();
  return rcContent.top - rcContent.bottom;
}

float CPWL_IconList::GetScrollOffset() const {
  // Flips the sign for the host: a scroll position of -24 is an offset of 24.
  return m_pListContent ? -m_pListContent->GetScrollPos().y : 0;
}

void CPWL_IconList::SetScrollOffset(float fOffset) {
  if (!m_pListContent) return;
  const CFX_PointF ptScroll = m_pListContent->GetScrollPos();
  // No range check is made here and the list's own bar is not told: the host keeps the offset
  // between 0 and the content height less the view height.
  m_pListContent->SetScrollPos(CFX_PointF(ptScroll.x, -fOffset));
  m_pListContent->ResetFace();
  m_pListContent->InvalidateRect();
}
