/*
 * Builds a note from caption parts, a contents area and a scroll bar, places them by the measured
 * sizes of their texts, and keeps the contents and the bar in step. A full layout places the
 * parts, measures the contents, decides whether the bar is needed, measures again and then
 * announces the contents as changed, which passes the new scroll range to the bar. Scrolling by
 * wheel or caret moves the contents and then the bar, while a move reported by the bar is
 * forwarded to the contents. Clicks on the options part go to the host as a request for its menu.
 */
#include "text/controls/CPWL_Note.h"

#include <algorithm>
#include <cstring>

#include "api/IPDE_PlatformHandler.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/appearance/pwl_device_painting.h"
#include "text/appearance/pwl_marks_and_icons.h"
#include "text/controls/CPWL_Label.h"
#include "text/controls/CPWL_ScrollBar.h"

namespace {

// Width kept free for the arrow at the right end of the options part. Measuring adds it, layout
// takes it off and drawing centres the arrow in it, so the three must use the same value.
constexpr float kArrowZone = 15.0f;
constexpr float kWheelStep = 30.0f;

// The point is in the parent's coordinates and is converted for the child first. A part that does
// not exist counts as not hit.
bool Hits(const CPWL_Wnd* pWnd, const CFX_PointF& point) {
  return pWnd && pWnd->WndHitTest(pWnd->ParentToChildPoint(point));
}

}  // namespace

// Caption parts ---------------------------------------------------------------------------

void CPWL_Note_Icon::DrawThisAppearance(CFX_RenderDevice* pDevice,
                                        const CFX_Matrix* pUser2Device) {
  PWL_DrawIconAppearance(pDevice, pUser2Device, m_nType, GetClientRect(), GetBackgroundColor(),
                         PWL_Color(COLORTYPE_GRAY, 0), GetTransparency());
}

void CPWL_Note_Options::CreateChildWnd(const CPWL_CreateParam& cp) {
  CPWL_CreateParam lcp = cp;
  // The copy keeps the remaining creation settings, but parent and flags are replaced, so the
  // label gets no border or background style from the options window.
  lcp.parent = this;
  lcp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_VISIBLE;
  m_pText = new CPWL_Label();
  m_pText->Create(lcp);
}

// The base keeps the colour the arrow is drawn with; the label has to be given its own.
void CPWL_Note_Options::SetTextColor(const PWL_Color& color) {
  CPWL_Wnd::SetTextColor(color);
  if (m_pText) m_pText->SetTextColor(color);
}

void CPWL_Note_Options::SetText(const CFX_WideString& sText) {
  if (m_pText) m_pText->SetText(sText);
}

// The width the note reserves for this part: a text 40 wide asks for 55, and RePosChildWnd later
// leaves the label those 40 again.
CFX_FloatRect CPWL_Note_Options::GetContentRect() const {
  if (!m_pText) return CFX_FloatRect();
  CFX_FloatRect rc = m_pText->GetContentRect();
  rc.right += kArrowZone;
  return rc;
}

void CPWL_Note_Options::RePosChildWnd() {
  if (!IsValid() || !m_pText) return;
  CFX_FloatRect rcClient = GetClientRect();
  // With no more room than the arrow needs, the label is emptied and hidden and the arrow alone
  // remains.
  if (rcClient.Width() > kArrowZone) {
    rcClient.right -= kArrowZone;
    m_pText->Move(rcClient, true, false);
    m_pText->SetVisible(true);
  } else {
    m_pText->Move(CFX_FloatRect(), true, false);
    m_pText->SetVisible(false);
  }
}

void CPWL_Note_Options::DrawThisAppearance(CFX_RenderDevice* pDevice,
                                           const CFX_Matrix* pUser2Device) {
  CPWL_Wnd::DrawThisAppearance(pDevice, pUser2Device);
  const CFX_FloatRect rcClient = GetClientRect();
  const float cx = rcClient.right - kArrowZone / 2;
  const float cy = (rcClient.top + rcClient.bottom) / 2;
  // A triangle pointing down, since y grows upwards. With the right edge at 100 and the middle at
  // 50, its corners are (90.5, 51), (94.5, 51) and (92.5, 48.5).
  const CFX_PointF points[3] = {{cx - 2, cy + 1}, {cx + 2, cy + 1}, {cx, cy - 1.5f}};
  PWL_DrawFillArea(pDevice, pUser2Device, points, 3,
                   PWL_ColorToARGB(GetTextColor(), GetTransparency()));
}

// The pressed look has two parts: the inset border set here and the flag by which
// DrawThisAppearance shifts the cross.
int32_t CPWL_Note_CloseBox::OnLButtonDown(const CFX_PointF& point) {
  SetBorderStyle(PBS_INSET);
  InvalidateRect();
  m_bMouseDown = true;
  return CPWL_Button::OnLButtonDown(point);
}

// The raised look is restored before the base handler runs, so nothing here touches the box once
// the click has been handled.
int32_t CPWL_Note_CloseBox::OnLButtonUp(const CFX_PointF& point) {
  m_bMouseDown = false;
  SetBorderStyle(PBS_BEVELED);
  InvalidateRect();
  return CPWL_Button::OnLButtonUp(point);
}

void CPWL_Note_CloseBox::DrawThisAppearance(CFX_RenderDevice* pDevice,
                                            const CFX_Matrix* pUser2Device) {
  CPWL_Button::DrawThisAppearance(pDevice, pUser2Device);
  CFX_FloatRect rcCross = PWL_DeflateRect(GetClientRect(), 2.0f);
  // Half a unit right and down while pressed, so the cross appears to sink with the border.
  if (m_bMouseDown) rcCross = PWL_OffsetRect(rcCross, 0.5f, -0.5f);
  const FX_ARGB color = PWL_ColorToARGB(GetTextColor(), GetTransparency());
  PWL_DrawStrokeLine(pDevice, pUser2Device, CFX_PointF(rcCross.left, rcCross.bottom),
                     CFX_PointF(rcCross.right, rcCross.top), color, 1.0f);
  PWL_DrawStrokeLine(pDevice, pUser2Device, CFX_PointF(rcCross.left, rcCross.top),
                     CFX_PointF(rcCross.right, rcCross.bottom), color, 1.0f);
}

// Draws two parallel strokes across the corner as a resize grip. In a box of 7 by 7 they run from
// (0, 7) to (7, 0) and from (0, 3.5) to (3.5, 0).
void CPWL_Note_LBBox::DrawThisAppearance(CFX_RenderDevice* pDevice,
                                         const CFX_Matrix* pUser2Device) {
  const CFX_FloatRect rc = GetClientRect();
  const FX_ARGB color = PWL_ColorToARGB(GetTextColor(), GetTransparency());
  PWL_DrawStrokeLine(pDevice, pUser2Device, CFX_PointF(rc.left, rc.top),
                     CFX_PointF(rc.right, rc.bottom), color, 1.0f);
  PWL_DrawStrokeLine(pDevice, pUser2Device, CFX_PointF(rc.left, rc.bottom + rc.Height() / 2),
                     CFX_PointF(rc.left + rc.Width() / 2, rc.bottom), color, 1.0f);
}

// The mirror image of the left grip: in a box of 7 by 7 the strokes run from (7, 7) to (0, 0) and
// from (7, 3.5) to (3.5, 0).
void CPWL_Note_RBBox::DrawThisAppearance(CFX_RenderDevice* pDevice,
                                         const CFX_Matrix* pUser2Device) {
  const CFX_FloatRect rc = GetClientRect();
  const FX_ARGB color = PWL_ColorToARGB(GetTextColor(), GetTransparency());
  PWL_DrawStrokeLine(pDevice, pUser2Device, CFX_PointF(rc.right, rc.top),
                     CFX_PointF(rc.left, rc.bottom), color, 1.0f);
  PWL_DrawStrokeLine(pDevice, pUser2Device,
                     CFX_PointF(rc.right, rc.bottom + rc.Height() / 2),
                     CFX_PointF(rc.left + rc.Width() / 2, rc.bottom), color, 1.0f);
}

// The note ----------------------------------------------------------------------------------

CPWL_Note::CPWL_Note(void* pPopup, IPWL_NoteNotify* pNoteNotify, IPWL_NoteHandler* pNoteHandler)
    : m_pNoteNotify(pNoteNotify), m_pPopup(pPopup), m_pNoteHandler(pNoteHandler) {}

CPWL_Note::~CPWL_Note() = default;

// Each part is created from its own copy of the note's parameters with parent and flags replaced.
// Nothing is positioned here; RePosNoteChildren does that.
void CPWL_Note::CreateChildWnd(const CPWL_CreateParam& cp) {
  CPWL_NoteItem::CreateChildWnd(cp);
  const PWL_Color crText = GetContrastColor();

  CreateCaptionLabel(m_pAuthor, cp, PWL_EDIT_LEFT | PWL_EDIT_TOP, crText);

  CPWL_CreateParam ccp = cp;
  ccp.parent = this;
  ccp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_BORDER | PWL_STYLE_VISIBLE;
  ccp.borderStyle = PBS_BEVELED;
  ccp.borderWidth = 2;
  ccp.textColor = crText;
  m_pCloseBox = new CPWL_Note_CloseBox();
  m_pCloseBox->Create(ccp);

  CPWL_CreateParam icp = cp;
  icp.parent = this;
  icp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_VISIBLE;
  m_pIcon = new CPWL_Note_Icon();
  m_pIcon->Create(icp);

  CPWL_CreateParam ocp = cp;
  ocp.parent = this;
  ocp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_VISIBLE;
  ocp.textColor = crText;
  m_pOptions = new CPWL_Note_Options();
  m_pOptions->Create(ocp);

  CPWL_CreateParam lcp = cp;
  lcp.parent = this;
  lcp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_VISIBLE;
  lcp.textColor = crText;
  lcp.cursorType = 1;
  m_pLBBox = new CPWL_Note_LBBox();
  m_pLBBox->Create(lcp);

  // Copied from the left grip's parameters, so the two grips differ only in their cursor.
  CPWL_CreateParam rcp = lcp;
  rcp.cursorType = 2;
  m_pRBBox = new CPWL_Note_RBBox();
  m_pRBBox->Create(rcp);

  CPWL_CreateParam scp = cp;
  scp.parent = this;
  // The bar starts out visible; ResetScrollBar hides it as soon as a layout finds that the
  // contents fit.
  scp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_BACKGROUND | PWL_STYLE_VISIBLE;
  scp.backgroundColor = ContentsBackground();
  m_pContentsBar = new CPWL_ScrollBar(SBT_VSCROLL);
  m_pContentsBar->Create(scp);
  m_pContentsBar->SetNotifyForever(true);
}

// Places the parts in an order that matters, because later rectangles are derived from earlier
// ones: icon and close box in the corners, the date beside the close box, the subject in between,
// options and author one row lower, and the contents in what is left. It neither measures the
// contents nor changes the bar's visibility, which RePosChildWnd does around it.
void CPWL_Note::RePosNoteChildren() {
  // Moving a child can lead back into layout; the flag turns such a nested call into a no-op.
  if (m_bResizing) return;
  m_bResizing = true;
  if (IsValid()) {
    const CFX_FloatRect rcClient = GetClientRect();
    const float L = rcClient.left;
    const float R = rcClient.right;
    const float B = rcClient.bottom;
    const float T = rcClient.top;

    const CFX_FloatRect rcIcon(L, T - 16, L + 14, T - 2);
    PlaceInside(m_pIcon, rcIcon, rcClient);

    const CFX_FloatRect rcClose(R - 15, T - 15, R - 1, T - 1);
    PlaceInside(m_pCloseBox, rcClose, rcClient);

    // Starts as an empty rectangle beside the close box, so without a date label the subject can
    // still run up to that point.
    CFX_FloatRect rcDate(rcClose.left - 2, T - 2, rcClose.left - 2, T - 2);
    if (m_pDateTime) {
      const CFX_FloatRect rcText = m_pDateTime->GetContentRect();
      // Right-aligned at its text width, but stopped by the icon. With the client from 0 to 200
      // the close box starts at 185 and the date ends at 183; a text 60 wide then starts at 122.
      rcDate.left = std::max(rcDate.right - rcText.Width() - 1, rcIcon.right + 1);
      rcDate.bottom = rcDate.top - rcText.Height();
      PlaceInside(m_pDateTime, rcDate, rcClient);
    }

    CFX_FloatRect rcSubject(rcIcon.right + 2, T - 2, rcIcon.right + 2, T - 2);
    if (m_pSubject) {
      const CFX_FloatRect rcText = m_pSubject->GetContentRect();
      // The subject gives way to the date. In the same example it starts at 16, so a text 150 wide
      // would end at 167 and is cut to 121.
      rcSubject.right = std::min(rcSubject.left + rcText.Width() + 1, rcDate.left - 1);
      rcSubject.bottom = rcSubject.top - rcText.Height();
      PlaceInside(m_pSubject, rcSubject, rcClient);
    }

    // Hangs 4 below the subject and starts empty at the right edge, which leaves the author the
    // whole row when there is no options part.
    CFX_FloatRect rcOptions(R, rcSubject.bottom - 4, R, rcSubject.bottom - 4);
    if (m_pOptions) {
      const CFX_FloatRect rcText = m_pOptions->GetContentRect();
      rcOptions.left = std::max(R - rcText.Width(), rcIcon.right + 1);
      rcOptions.bottom = rcOptions.top - rcText.Height();
      PlaceInside(m_pOptions, rcOptions, rcClient);
    }

    // The state mark stands in the icon's column, from T - 34 to T - 20. No other rectangle is
    // derived from it, so showing or hiding it shifts nothing else.
    if (m_pPrivateState) {
      if (m_pPrivateState->GetState() != 0) {
        PlaceInside(m_pPrivateState,
                    CFX_FloatRect(L, rcIcon.bottom - 18, L + 14, rcIcon.bottom - 4), rcClient);
      } else if (m_pPrivateState->IsVisible()) {
        m_pPrivateState->SetVisible(false);
      }
    }

    CFX_FloatRect rcAuthor(rcSubject.left, rcSubject.bottom - 4, rcSubject.left,
                           rcSubject.bottom - 4);
    if (m_pAuthor) {
      const CFX_FloatRect rcText = m_pAuthor->GetContentRect();
      // The author shares the row with the options and ends 1 before them, however long the name
      // is.
      rcAuthor.right = std::min(rcAuthor.left + rcText.Width() + 1, rcOptions.left - 1);
      rcAuthor.bottom = rcAuthor.top - rcText.Height();
      PlaceInside(m_pAuthor, rcAuthor, rcClient);
    }

    PlaceInside(m_pLBBox, CFX_FloatRect(L, B, L + 7, B + 7), rcClient);
    PlaceInside(m_pRBBox, CFX_FloatRect(R - 7, B, R, B + 7), rcClient);

    const bool bBar = m_pContentsBar && m_pContentsBar->IsVisible();
    // The lower margin of 14 clears the two grips, which are 7 high. The right edge must match the
    // one ResetScrollBar computes, or the contents would change width between the two.
    CFX_FloatRect rcContents(L + 3, B + 14, R - 3 - (bBar ? PWL_SCROLLBAR_WIDTH : 0),
                             rcAuthor.bottom - 3);
    // The contents repaint themselves once the layout protocol is done.
    PlaceInside(m_pContents, rcContents, rcClient, false);
    // In a note too low for its caption the top comes out below the bottom, for instance 7 against
    // 14. Swapping them gives the bar and the caption an ordered rectangle.
    rcContents.Normalize();

    if (m_pContentsBar) {
      CFX_FloatRect rcBar(R - 15, rcContents.bottom, R - 3, rcContents.top);
      rcBar.Normalize();
      // Moved even while hidden, because ResetScrollBar shows the bar without placing it.
      m_pContentsBar->Move(rcBar, true, true);
    }
    // The caption spans the full client width above the contents, gaps between the parts included.
    m_rcCaption = CFX_FloatRect(L, rcContents.top, R, T);
  }
  m_bResizing = false;
}

// The contents are measured twice because the bar depends on their height and their width depends
// on the bar: the first pass lets ResetScrollBar decide, the second uses the width that decision
// leaves.
void CPWL_Note::RePosChildWnd() {
  RePosNoteChildren();
  if (m_pContents) m_pContents->OnNotify(this, PWL_NOTIFY_REMEASURE);
  ResetScrollBar();
  if (m_pContents) m_pContents->OnNotify(this, PWL_NOTIFY_REMEASURE);
  OnNotify(this, PWL_NOTIFY_CONTENTSCHANGED, 0, 0);
  // The caret follows the new layout.
  CPWL_Wnd* pFocused = GetFocused();
  // The static_cast relies on this class name test. Setting the caret to its current place changes
  // no text position but has the edit work out the caret's location anew.
  if (pFocused && pFocused->GetClassName() == "CPWL_Edit") {
    auto* pEdit = static_cast<CPWL_Edit*>(pFocused);
    pEdit->SetCaret(pEdit->GetCaret());
  }
}

// Contents exactly as high as their window need no bar.
bool CPWL_Note::IsContentsOverflow() const {
  if (!m_pContents) return false;
  const CFX_FloatRect rcContent = m_pContents->GetContentRect();
  return rcContent.Height() > m_pContents->GetClientRect().Height();
}

// Returns true only when the bar was switched and the contents got a new width, which tells
// OnContentsChanged to measure again.
bool CPWL_Note::ResetScrollBar() {
  if (!m_pContentsBar || !m_pContents) return false;
  const bool bNeeded = IsContentsOverflow();
  if (bNeeded == m_pContentsBar->IsVisible()) return false;
  m_pContentsBar->SetVisible(bNeeded);
  // If the bar stays hidden in spite of the request, the contents keep their full width, and false
  // spares the caller another round.
  if (bNeeded && !m_pContentsBar->IsVisible()) return false;
  m_pContentsBar->InvalidateRect();
  CFX_FloatRect rcContents = m_pContents->GetWindowRect();
  rcContents.right = GetClientRect().right - 3 - (bNeeded ? PWL_SCROLLBAR_WIDTH : 0);
  m_pContents->Move(rcContents, true, true);
  // A new width can change every height, so the old position means little and the contents go back
  // to the top. SetScrollPos needs ResetFace after it to shift the children.
  m_pContents->SetScrollPos(CFX_PointF(0, 0));
  m_pContents->ResetFace();
  m_pContents->InvalidateRect();
  return true;
}

// The contents move first and their position is read back, so the bar shows where they ended up
// even if that differs from fy. The caller must have checked m_pContents.
void CPWL_Note::ScrollContentsTo(float fy) {
  m_pContents->OnNotify(this, PWL_NOTIFY_SCROLLPOSCHANGED, SBT_VSCROLL,
                        reinterpret_cast<intptr_t>(&fy));
  float fNew = m_pContents->GetScrollPos().y;
  if (m_pContentsBar)
    m_pContentsBar->OnNotify(this, PWL_NOTIFY_SETSCROLLPOS, SBT_VSCROLL,
                             reinterpret_cast<intptr_t>(&fNew));
}

// nLevel counts the nested rounds within one change: 0 from RePosChildWnd, one more for each time
// the bar is switched below.
void CPWL_Note::OnContentsChanged(intptr_t nLevel) {
  if (!m_pContents) return;
  const CFX_FloatRect rcContent = m_pContents->GetContentRect();
  const CFX_FloatRect rcClient = m_pContents->GetClientRect();
  PWL_ScrollInfo info;
  info.fContentMin = rcContent.bottom;
  info.fContentMax = rcContent.top;
  info.fPlateWidth = rcClient.Height();
  info.fBigStep = info.fPlateWidth;
  info.fSmallStep = 13.0f;
  // A bytewise comparison with the range last sent to the bar; an unchanged range costs only the
  // repaint at the end.
  if (std::memcmp(&info, &m_OldScrollInfo, sizeof(info)) != 0) {
    // Showing the bar narrows the contents and hiding it widens them, and either can reverse the
    // need for it. Each switch starts another round; from level 3 on the bar stays as it is, which
    // ends the recursion.
    if (nLevel < 3 && ResetScrollBar()) {
      m_pContents->OnNotify(this, PWL_NOTIFY_REMEASURE);
      OnNotify(this, PWL_NOTIFY_CONTENTSCHANGED, 0, nLevel + 1);
    } else if (m_pContentsBar && m_pContentsBar->IsVisible()) {
      m_pContentsBar->OnNotify(this, PWL_NOTIFY_SETSCROLLINFO, SBT_VSCROLL,
                               reinterpret_cast<intptr_t>(&info));
      m_OldScrollInfo = info;
      const CFX_PointF ptScroll = m_pContents->GetScrollPos();
      float fy = ptScroll.y;
      fy = std::min(fy, info.fContentMax);
      // The lowest position is the one that shows the last full page. With content from 0 down to
      // -300 and a view of 100, a position of -250 is pulled back to -200.
      fy = std::max(fy, info.fContentMin + info.fPlateWidth);
      fy = std::max(fy, info.fContentMin);
      if (fy != ptScroll.y) {
        // Bar and contents are each told of the corrected position, since neither of these calls
        // is relied on to inform the other.
        m_pContentsBar->OnNotify(this, PWL_NOTIFY_SETSCROLLPOS, SBT_VSCROLL,
                                 reinterpret_cast<intptr_t>(&fy));
        m_pContentsBar->InvalidateRect();
        m_pContents->OnNotify(this, PWL_NOTIFY_SCROLLPOSCHANGED, SBT_VSCROLL,
                              reinterpret_cast<intptr_t>(&fy));
      }
    }
  }
  m_pContents->InvalidateRect();
}

// The two scroll messages go opposite ways: SETSCROLLPOS sets the bar, SCROLLPOSCHANGED moves the
// contents. For CONTENTSCHANGED, lParam carries the nesting level and not a pointer.
void CPWL_Note::OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  switch (msg) {
    case PWL_NOTIFY_SETSCROLLPOS:
      if (m_pContentsBar) m_pContentsBar->OnNotify(this, msg, wParam, lParam);
      return;
    case PWL_NOTIFY_SCROLLPOSCHANGED:
      if (m_pContents) m_pContents->OnNotify(this, msg, wParam, lParam);
      return;
    case PWL_NOTIFY_CONTENTSCHANGED:
      OnContentsChanged(lParam);
      return;
    case PWL_NOTIFY_SETCARET:
      if (IsValid() && m_pContents && lParam) {
        const auto* pInfo = reinterpret_cast<const PWL_CaretInfo*>(lParam);
        const CFX_FloatRect rcClient = m_pContents->GetClientRect();
        // Scrolls just far enough to show the caret, and not at all when it is already in view.
        // The head takes precedence, so a caret taller than the view shows its upper end.
        if (pInfo->ptHead.y > rcClient.top) {
          ScrollContentsTo(m_pContents->ClientToContent(pInfo->ptHead).y);
        } else if (pInfo->ptFoot.y < rcClient.bottom) {
          // The scroll position names the top of the view, so the view's height is added to bring
          // the foot to the bottom edge. With the client from 200 to 100 and no scroll, a foot at
          // 80 has content y -120 and gives -20, which raises it to 100.
          ScrollContentsTo(m_pContents->ClientToContent(pInfo->ptFoot).y + rcClient.Height());
        }
        return;
      }
      CPWL_NoteItem::OnNotify(pWnd, msg, wParam, lParam);
      return;
    default:
      CPWL_NoteItem::OnNotify(pWnd, msg, wParam, lParam);
      return;
  }
}

int32_t CPWL_Note::OnLButtonDown(const CFX_PointF& point) {
  if (Hits(m_pOptions, point)) {
    // With notifications disabled or no host, the click is handled like one on an ordinary part.
    if (IPWL_NoteNotify* pNotify = GetNotify(true)) {
      int32_t x = 0;
      int32_t y = 0;
      ToDevicePoint(point, x, y);
      // The host gets screen coordinates; without a platform handler the device coordinates are
      // passed on unchanged.
      if (IPDE_PlatformHandler* pSH = GetSystemHandler())
        pSH->ClientPointToScreen(GetAttachedHWnd(), x, y);
      // The focus is given up before the host opens its menu.
      KillFocus();
      pNotify->OnContextMenu(x, y);
      return 1;
    }
  }
  return CPWL_Wnd::OnLButtonDown(point);
}

int32_t CPWL_Note::OnRButtonUp(const CFX_PointF& point) {
  return CPWL_Wnd::OnRButtonUp(point);
}

// Returns 1 only if the contents moved, and 0 when they fit or already stand at the end.
int32_t CPWL_Note::OnMouseWheel(int16_t zDelta, const CFX_PointF& /*point*/) {
  if (!m_pContents) return 0;
  const CFX_FloatRect rcContent = m_pContents->GetContentRect();
  const float fClientHeight = m_pContents->GetClientRect().Height();
  if (rcContent.Height() <= fClientHeight) return 0;
  const float fOld = m_pContents->GetScrollPos().y;
  // Only the sign of zDelta counts, so a larger delta scrolls no further. With content from 0 down
  // to -300 and a view of 100, a step down from -190 aims at -220 and stops at -200.
  float fy = fOld + (zDelta > 0 ? kWheelStep : -kWheelStep);
  fy = std::min(fy, rcContent.top);
  fy = std::max(fy, rcContent.bottom + fClientHeight);
  fy = std::max(fy, rcContent.bottom);
  if (fy == fOld) return 0;
  m_pContents->OnNotify(this, PWL_NOTIFY_REMEASURE);
  m_pContents->OnNotify(this, PWL_NOTIFY_SCROLLPOSCHANGED, SBT_VSCROLL,
                        reinterpret_cast<intptr_t>(&fy));
  // fy is already clamped, so the bar can take it without the position being read back first.
  if (m_pContentsBar)
    m_pContentsBar->OnNotify(this, PWL_NOTIFY_SETSCROLLPOS, SBT_VSCROLL,
                             reinterpret_cast<intptr_t>(&fy));
  return 1;
}

// The first part hit decides. The scroll bar counts as body, and a point on no listed part, such
// as a gap or the state mark, counts as caption.
int32_t CPWL_Note::NoteHitTest(const CFX_PointF& point) const {
  if (Hits(m_pSubject, point) || Hits(m_pDateTime, point) || Hits(m_pAuthor, point) ||
      Hits(m_pIcon, point))
    return PWL_NOTEHIT_CAPTION;
  if (Hits(m_pContents, point) || Hits(m_pContentsBar, point)) return PWL_NOTEHIT_BODY;
  if (Hits(m_pCloseBox, point)) return PWL_NOTEHIT_CLOSE;
  if (Hits(m_pLBBox, point)) return PWL_NOTEHIT_LEFTBOTTOM;
  if (Hits(m_pRBBox, point)) return PWL_NOTEHIT_RIGHTBOTTOM;
  if (Hits(m_pOptions, point)) return PWL_NOTEHIT_OPTIONS;
  return PWL_NOTEHIT_CAPTION;
}

// Passing false returns the host's interface even while notifications are disabled.
IPWL_NoteNotify* CPWL_Note::GetNotify(bool bCheckEnable) const {
  return m_bEnableNotify || !bCheckEnable ? m_pNoteNotify : nullptr;
}

void CPWL_Note::SetReplyAuthorFormat(const CFX_WideString& sFormat, bool bDirect) {
  if (bDirect)
    m_sDirectReplyAuthorFormat = sFormat;
  else
    m_sReplyToReplyAuthorFormat = sFormat;
}

CFX_WideString CPWL_Note::GetReplyAuthorFormat(bool bDirect) const {
  return bDirect ? m_sDirectReplyAuthorFormat : m_sReplyToReplyAuthorFormat;
}

// The base call comes first so that the contrast colour is asked for with the new background in
// place; the parts created here then follow it.
void CPWL_Note::SetBkColor(const PWL_Color& color) {
  CPWL_NoteItem::SetBkColor(color);
  const PWL_Color crText = GetContrastColor();
  if (m_pCloseBox) m_pCloseBox->SetTextColor(crText);
  if (m_pAuthor) m_pAuthor->SetTextColor(crText);
  if (m_pOptions) m_pOptions->SetTextColor(crText);
  if (m_pLBBox) m_pLBBox->SetTextColor(crText);
  if (m_pRBBox) m_pRBBox->SetTextColor(crText);
}

void CPWL_Note::SetSubjectName(const CFX_WideString& sName) {
  CPWL_NoteItem::SetSubjectName(sName);
  // A new subject changes its own width and can shift the rows below, so the contents and the bar
  // are laid out again as well.
  RePosChildWnd();
}

void CPWL_Note::SetAuthorName(const CFX_WideString& sName) {
  if (m_pAuthor) {
    m_pAuthor->SetText(sName);
    RePosChildWnd();
  }
  // The host is told after the layout, and even when there is no author label.
  if (IPWL_NoteNotify* pNotify = GetNotify(true)) pNotify->OnSetAuthorName(this);
}

CFX_WideString CPWL_Note::GetAuthorName() const {
  return m_pAuthor ? m_pAuthor->GetText() : CFX_WideString();
}

void CPWL_Note::SetIconType(int32_t nType) {
  if (m_pIcon) m_pIcon->SetIconType(nType);
}

void CPWL_Note::SetOptionsText(const CFX_WideString& sText) {
  if (m_pOptions) m_pOptions->SetText(sText);
  // The options text affects only its own rectangle and where the author is cut off, so the
  // contents keep their place and need no new measuring.
  RePosNoteChildren();
}

CFX_FloatRect CPWL_Note::GetDateLabelRect() const {
  return m_pDateTime ? m_pDateTime->GetWindowRect() : CFX_FloatRect();
}

// The note itself counts as contained. A null item, or one that is not a CPWL_NoteItem, fails the
// cast and gives false.
bool CPWL_Note::ContainsItem(IPWL_NoteItem* pItem) const {
  auto* pWnd = dynamic_cast<CPWL_NoteItem*>(pItem);
  return pWnd && IsSelfOrDescendant(pWnd);
}

void CPWL_Note::EnableRead(bool bEnabled) {
  CPWL_NoteItem::EnableRead(bEnabled);
}
