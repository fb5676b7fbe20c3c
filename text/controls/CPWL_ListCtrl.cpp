/*
 * Lays the children out in two separate steps: measuring and stacking them in content space, which
 * also records the content rectangle, and shifting the whole stack by the scroll position through
 * the child matrices. Scrolling therefore needs no measuring. SetScrollPos clamps against the
 * rectangle of the last measuring, so ResetContent belongs before it, and ResetFace after it makes
 * the new position show.
 */
#include "text/controls/CPWL_ListCtrl.h"

#include <algorithm>

#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_RenderDevice.h"

CPWL_ListCtrl::CPWL_ListCtrl() = default;

CPWL_ListCtrl::~CPWL_ListCtrl() = default;

// The limit is the content rectangle itself, not the last full page: with content from 0 down to
// -300, a y of -500 becomes -300.
void CPWL_ListCtrl::SetScrollPos(const CFX_PointF& point) {
  m_ptScroll = point;
  if (m_ptScroll.x < m_rcContent.left) m_ptScroll.x = m_rcContent.left;
  if (m_ptScroll.x > m_rcContent.right) m_ptScroll.x = m_rcContent.right;
  if (m_ptScroll.y > m_rcContent.top) m_ptScroll.y = m_rcContent.top;
  if (m_ptScroll.y < m_rcContent.bottom) m_ptScroll.y = m_rcContent.bottom;
}

float CPWL_ListCtrl::GetContentsHeight(float fLimitWidth) {
  const float fBorderWidth = static_cast<float>(GetBorderWidth()) * 2;
  float fHeight = 0;
  if (fLimitWidth > fBorderWidth) {
    for (int32_t i = 0; i < CountChildren(); ++i) {
      CPWL_Wnd* pChild = GetChild(i);
      if (!pChild) continue;
      const float fLeft = pChild->GetItemLeftMargin();
      const float fRight = pChild->GetItemRightMargin();
      fHeight += pChild->GetItemHeight(fLimitWidth - fBorderWidth - fLeft - fRight);
      fHeight += m_fItemSpace;
    }
    // The loop adds a gap after the last child too, which is taken back here: heights 20 and 30
    // with a gap of 5 give 55.
    fHeight -= m_fItemSpace;
  }
  return m_fTopSpace + fHeight + m_fBottomSpace;
}

void CPWL_ListCtrl::ResetAll(bool bMove, int32_t nStart) {
  const CFX_FloatRect rcClient = GetClientRect();
  const float fWidth = rcClient.right - rcClient.left;
  float fy = -m_fTopSpace;
  // A partial layout continues below the previous child, whose rectangle must already be up to
  // date.
  if (nStart >= 1) {
    if (CPWL_Wnd* pPrevious = GetChild(nStart - 1))
      fy = pPrevious->GetWindowRect().bottom - m_fItemSpace;
  }
  // Brings the content point at the scroll position to the client's top-left corner. With a client
  // top of 200 and a scroll y of -50 the shift is 250, so content y -50 lands on 200.
  const CFX_Matrix mt(1, 0, 0, 1, rcClient.left - m_ptScroll.x, rcClient.top - m_ptScroll.y);
  for (int32_t i = std::max(nStart, 0); i < CountChildren(); ++i) {
    CPWL_Wnd* pChild = GetChild(i);
    if (!pChild) continue;
    pChild->SetChildMatrix(mt);
    if (!bMove) continue;
    const float fLeft = pChild->GetItemLeftMargin();
    const float fRight = pChild->GetItemRightMargin();
    const float fHeight = pChild->GetItemHeight(fWidth - fLeft - fRight);
    // The child lays its own children out again at its new size (a row's
    // label, an item's header and contents would otherwise stay behind),
    // and its old and new areas are repainted.
    pChild->Move(CFX_FloatRect(fLeft, fy - fHeight, fWidth - fRight, fy), true, true);
    fy -= fHeight + m_fItemSpace;
  }
  // fy has already passed the gap after the last child, hence the correction. Spaces of 2 and 3,
  // heights 20 and 30 and a gap of 5 leave fy at -62 and the content bottom at -60.
  if (bMove) m_rcContent = CFX_FloatRect(0, fy + m_fItemSpace - m_fBottomSpace, fWidth, 0);
}

void CPWL_ListCtrl::ResetFace() {
  ResetAll(false, 0);
}

void CPWL_ListCtrl::ResetContent(int32_t nStart) {
  if (nStart < 0) nStart = 0;
  if (nStart < CountChildren()) ResetAll(true, nStart);
}

// The inverse of the shift that ResetAll gives the children.
CFX_PointF CPWL_ListCtrl::ClientToContent(const CFX_PointF& point) const {
  const CFX_FloatRect rcClient = GetClientRect();
  return CFX_PointF(point.x - rcClient.left + m_ptScroll.x, point.y - rcClient.top + m_ptScroll.y);
}

int32_t CPWL_ListCtrl::GetItemIndex(const CPWL_Wnd* pItem) const {
  for (int32_t i = 0; i < CountChildren(); ++i) {
    if (GetChild(i) == pItem) return i;
  }
  return -1;
}

// Children keep the sizes last measured; a new width takes effect through ResetContent.
void CPWL_ListCtrl::RePosChildWnd() {
  ResetFace();
}

void CPWL_ListCtrl::DrawChildAppearance(CFX_RenderDevice* pDevice,
                                        const CFX_Matrix* pUser2Device) {
  if (!pDevice) return;
  const CFX_FloatRect rcClient = GetClientRect();
  CFX_PointF corners[4] = {{rcClient.left, rcClient.bottom},
                           {rcClient.left, rcClient.top},
                           {rcClient.right, rcClient.bottom},
                           {rcClient.right, rcClient.top}};
  // The matrix may rotate or flip, so all four corners are transformed and their bounding box
  // becomes the clip.
  if (pUser2Device) pUser2Device->TransformPoints(corners, 4);
  const CFX_FloatRect rcClip = CFX_FloatRect::GetBBox(corners, 4);
  pDevice->SaveState();
  pDevice->SetClip_Rect(FX_RECT(static_cast<int>(rcClip.left), static_cast<int>(rcClip.bottom),
                                static_cast<int>(rcClip.right), static_cast<int>(rcClip.top)));
  for (int32_t i = 0; i < CountChildren(); ++i) {
    CPWL_Wnd* pChild = GetChild(i);
    if (!pChild) continue;
    pChild->SetLayout(GetLayout());
    // Rows wholly above or below the visible area cost nothing.
    const CFX_FloatRect rcChild = pChild->ChildToParentRect(pChild->GetWindowRect());
    // Both rectangles are in this window's space, with the scroll offset applied.
    if (rcChild.top < rcClient.bottom || rcChild.bottom > rcClient.top) continue;
    DrawChildWithMatrix(pChild, pDevice, pUser2Device);
  }
  pDevice->RestoreState();
}
