/*
 * Implements the shared base of the windowless controls: a tree of child windows with creation,
 * layout, painting, input and teardown. Create copies the parameters, joins the parent's child
 * list and builds the children, which receive the same input router. Mouse events go down the tree
 * to the captured or hit child, with the point converted at each step, while keys follow the focus
 * path. Changes of place or visibility end in InvalidateRect, which maps the area to device pixels
 * for the platform handler. A window owns its children, but it deletes them in Destroy and not in
 * its destructor.
 */
#include "text/controls/CPWL_Wnd.h"

#include <algorithm>
#include <cmath>

#include "api/IPDE_PlatformHandler.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/appearance/pwl_device_painting.h"
#include "text/controls/CPWL_InputRouter.h"
#include "text/controls/CPWL_ScrollBar.h"
#include "text/controls/IPWL_Provider.h"

namespace {

// Device pixels: the integer part of the value plus 0.5.
int32_t ToDevice(float v) {
  // The cast drops the fraction after a half is added: 3.2 gives 3 and 3.6 gives 4.
  return static_cast<int32_t>(v + 0.5f);
}

CFX_FloatRect MapRect(const CFX_Matrix& mt, const CFX_FloatRect& rect) {
  // Two opposite corners are not enough once the matrix rotates or skews. A quarter turn that
  // sends (x, y) to (-y, x) maps a box of 0..10 by 0..4 to one of -4..0 by 0..10, and the bounding
  // box restores the order of the edges.
  CFX_PointF points[4] = {{rect.left, rect.bottom},
                          {rect.left, rect.top},
                          {rect.right, rect.bottom},
                          {rect.right, rect.top}};
  mt.TransformPoints(points, 4);
  return CFX_FloatRect::GetBBox(points, 4);
}

}  // namespace

CPWL_Wnd::CPWL_Wnd() = default;

CPWL_Wnd::~CPWL_Wnd() = default;

// Virtual operations -------------------------------------------------------------

IPDE_PlatformHandler* CPWL_Wnd::GetSystemHandler() const {
  return m_CreationParams.systemHandler;
}

CFX_ByteString CPWL_Wnd::GetClassName() const {
  return "CPWL_Wnd";
}

void CPWL_Wnd::InvalidateRect(const CFX_FloatRect* pRect) {
  if (!IsValid() || !m_bRefresh) return;
  // A caller's rectangle is used as it is; without one the window is grown by twice its border.
  // With a border of 1, a span of 10..20 becomes 8..22, or 6..24 after the device margin below if
  // nothing clips it and the mapping is the identity.
  CFX_FloatRect rcRefresh =
      pRect ? *pRect : PWL_InflateRect(GetWindowRect(), static_cast<float>(GetBorderWidth() * 2));
  if (!HasFlag(PWL_STYLE_NOCLIP)) {
    const CFX_FloatRect rcClip = GetClipRect();
    // An empty clip rectangle counts as no clipping, so the whole refresh area is kept.
    if (!rcClip.IsEmpty()) rcRefresh.Intersect(rcClip);
  }
  FX_RECT rcWin = ToDeviceRect(rcRefresh);
  // The margin is added after rounding to whole pixels, so an edge that was rounded inwards is
  // still repainted.
  rcWin.left -= 2;
  rcWin.top -= 2;
  rcWin.right += 2;
  rcWin.bottom += 2;
  IPDE_PlatformHandler* pSH = GetSystemHandler();
  HWND hWnd = GetAttachedHWnd();
  if (pSH && hWnd) pSH->InvalidateRect(hWnd, rcWin.left, rcWin.top, rcWin.right, rcWin.bottom);
}

int32_t CPWL_Wnd::OnKeyDown(uint16_t nKeyCode) {
  if (!IsValid() || !IsVisible() || !IsEnabled() || !IsOnFocusPath(this)) return 0;
  // A key is passed to the first child on the focus path, which repeats the search one level down.
  // The base class handles no key itself: when no child is on the path the result is 0, and
  // controls that want keys override this method.
  for (CPWL_Wnd* pChild : m_Children) {
    if (pChild && IsOnFocusPath(pChild)) return pChild->OnKeyDown(nKeyCode);
  }
  return 0;
}

int32_t CPWL_Wnd::OnKeyUp(uint16_t nKeyCode) {
  if (!IsValid() || !IsVisible() || !IsEnabled() || !IsOnFocusPath(this)) return 0;
  for (CPWL_Wnd* pChild : m_Children) {
    if (pChild && IsOnFocusPath(pChild)) return pChild->OnKeyUp(nKeyCode);
  }
  return 0;
}

int32_t CPWL_Wnd::OnChar(uint16_t nChar) {
  if (!IsValid() || !IsVisible() || !IsEnabled() || !IsOnFocusPath(this)) return 0;
  for (CPWL_Wnd* pChild : m_Children) {
    if (pChild && IsOnFocusPath(pChild)) return pChild->OnChar(nChar);
  }
  return 0;
}

// Shared by the mouse button and move events. The handler is a pointer to a virtual method, so
// calling it on a child runs that child's override, and a child without one comes back here and
// searches its own children.
int32_t CPWL_Wnd::RouteMouse(const CFX_PointF& point, MouseHandler handler) {
  if (!IsValid() || !IsVisible() || !IsEnabled()) return 0;
  if (IsOnMousePath(this)) {
    // Capture wins over position.
    for (CPWL_Wnd* pChild : m_Children) {
      // The captured branch gets the event even when the point lies outside it, which lets a drag
      // continue beyond the edge of a control.
      if (pChild && IsOnMousePath(pChild))
        return (pChild->*handler)(pChild->ParentToChildPoint(point));
    }
    // No child is on the path, so this window is the end of it and there is nobody left to pass
    // the event to.
    SetCursor();
    return 0;
  }
  // Without capture the first child in list order that contains the point wins, and later children
  // overlapping it there are not asked. The point must be converted before the test, because a
  // child's rectangle is in the child's own coordinates.
  for (CPWL_Wnd* pChild : m_Children) {
    if (!pChild) continue;
    const CFX_PointF childPoint = pChild->ParentToChildPoint(point);
    if (pChild->WndHitTest(childPoint)) return (pChild->*handler)(childPoint);
  }
  if (WndHitTest(point)) SetCursor();
  return 0;
}

int32_t CPWL_Wnd::OnLButtonDblClk(const CFX_PointF& point) {
  return RouteMouse(point, &CPWL_Wnd::OnLButtonDblClk);
}
int32_t CPWL_Wnd::OnLButtonDown(const CFX_PointF& point) {
  return RouteMouse(point, &CPWL_Wnd::OnLButtonDown);
}
int32_t CPWL_Wnd::OnLButtonUp(const CFX_PointF& point) {
  return RouteMouse(point, &CPWL_Wnd::OnLButtonUp);
}
int32_t CPWL_Wnd::OnMButtonDblClk(const CFX_PointF& point) {
  return RouteMouse(point, &CPWL_Wnd::OnMButtonDblClk);
}
int32_t CPWL_Wnd::OnMButtonDown(const CFX_PointF& point) {
  return RouteMouse(point, &CPWL_Wnd::OnMButtonDown);
}
int32_t CPWL_Wnd::OnMButtonUp(const CFX_PointF& point) {
  return RouteMouse(point, &CPWL_Wnd::OnMButtonUp);
}
int32_t CPWL_Wnd::OnRButtonDblClk(const CFX_PointF& point) {
  return RouteMouse(point, &CPWL_Wnd::OnRButtonDblClk);
}
int32_t CPWL_Wnd::OnRButtonDown(const CFX_PointF& point) {
  return RouteMouse(point, &CPWL_Wnd::OnRButtonDown);
}
int32_t CPWL_Wnd::OnRButtonUp(const CFX_PointF& point) {
  return RouteMouse(point, &CPWL_Wnd::OnRButtonUp);
}
int32_t CPWL_Wnd::OnMouseMove(const CFX_PointF& point) {
  return RouteMouse(point, &CPWL_Wnd::OnMouseMove);
}

int32_t CPWL_Wnd::OnMouseWheel(int16_t zDelta, const CFX_PointF& point) {
  if (!IsValid() || !IsVisible() || !IsEnabled()) return 0;
  SetCursor();
  // Unlike the other mouse events, the wheel follows the focus and not the pointer: a child under
  // the pointer that is off the focus path gets nothing.
  if (!IsOnFocusPath(this)) return 0;
  for (CPWL_Wnd* pChild : m_Children) {
    if (pChild && IsOnFocusPath(pChild))
      return pChild->OnMouseWheel(zDelta, pChild->ParentToChildPoint(point));
  }
  return 0;
}

void CPWL_Wnd::SetFocus() {
  CPWL_InputRouter* pRouter = GetInputRouter();
  if (!pRouter) return;
  if (pRouter->GetFocus() != this) {
    // The previous holder is told while the router still names it as focused. KillFocus below
    // works the other way round and clears the router first, so an OnKillFocus override cannot
    // rely on what IsFocused returns.
    if (CPWL_Wnd* pOld = pRouter->GetFocus()) pOld->OnKillFocus();
    pRouter->ClearFocus();
  }
  // This also runs when the window already has the focus, so OnSetFocus can be called twice in a
  // row without an OnKillFocus between.
  pRouter->SetFocus(this);
  OnSetFocus();
}

void CPWL_Wnd::KillFocus() {
  CPWL_InputRouter* pRouter = GetInputRouter();
  if (!pRouter || !pRouter->IsOnFocusPath(this)) return;
  // Read before ClearFocus, which drops it. Being on the focus path is enough to get here, so the
  // window that is told may be another one than this.
  CPWL_Wnd* pFocused = pRouter->GetFocus();
  pRouter->ClearFocus();
  if (pFocused) pFocused->OnKillFocus();
}

void CPWL_Wnd::OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t /*wParam*/, intptr_t /*lParam*/) {
  // Create and Destroy keep the parent's child list up to date through these two messages. An
  // override that handles other messages has to pass these on, or the child is neither painted nor
  // deleted with its parent.
  if (msg == PWL_NOTIFY_ADDCHILD)
    AddChild(pWnd);
  else if (msg == PWL_NOTIFY_REMOVECHILD)
    RemoveChild(pWnd);
}

void CPWL_Wnd::SetTextColor(const PWL_Color& color) {
  m_CreationParams.textColor = color;
}

void CPWL_Wnd::SetTextStrokeColor(const PWL_Color& color) {
  m_CreationParams.textStrokeColor = color;
}

void CPWL_Wnd::SetVisible(bool bVisible) {
  if (!IsValid()) return;
  // The children are set even if this window's own state does not change. Showing a parent
  // therefore also shows a child that had been hidden by itself.
  for (CPWL_Wnd* pChild : m_Children) {
    if (pChild) pChild->SetVisible(bVisible);
  }
  if (bVisible != m_bVisible) {
    m_bVisible = bVisible;
    // The layout comes first because it can depend on visibility. The repaint is needed for hiding
    // as well, to clear the area the window occupied.
    RePosChildWnd();
    InvalidateRect(nullptr);
  }
}

CFX_FloatRect CPWL_Wnd::GetFocusRect() const {
  return PWL_InflateRect(GetWindowRect(), 1.0f);
}

PWL_Color CPWL_Wnd::GetBackgroundColor() const {
  return m_CreationParams.backgroundColor;
}

PWL_Color CPWL_Wnd::GetBorderColor() const {
  return HasFlag(PWL_STYLE_BORDER) ? m_CreationParams.borderColor : PWL_Color();
}

PWL_Color CPWL_Wnd::GetTextColor() const {
  return m_CreationParams.textColor;
}

PWL_Color CPWL_Wnd::GetTextStrokeColor() const {
  return m_CreationParams.textStrokeColor;
}

float CPWL_Wnd::GetFontSize() const {
  return m_CreationParams.fontSize;
}

int32_t CPWL_Wnd::GetInnerBorderWidth() const {
  return 0;
}

PWL_Color CPWL_Wnd::GetBorderLeftTopColor(int32_t nBorderStyle) const {
  switch (nBorderStyle) {
    case PBS_BEVELED:
      return PWL_Color(COLORTYPE_GRAY, 1.0f);
    case PBS_INSET:
      return PWL_Color(COLORTYPE_GRAY, 0.5f);
    default:
      return PWL_Color();
  }
}

PWL_Color CPWL_Wnd::GetBorderRightBottomColor(int32_t nBorderStyle) const {
  switch (nBorderStyle) {
    case PBS_BEVELED:
      return PWL_ColorDivide(GetBackgroundColor(), 2);
    case PBS_INSET:
      return PWL_Color(COLORTYPE_GRAY, 0.75f);
    default:
      return PWL_Color();
  }
}

bool CPWL_Wnd::IsModified() const {
  return false;
}

void CPWL_Wnd::SetFontSize(float fFontSize) {
  m_CreationParams.fontSize = fFontSize;
}

CFX_FloatRect CPWL_Wnd::GetWindowRect() const {
  return m_rcWindow;
}

CFX_FloatRect CPWL_Wnd::GetClientRect() const {
  const CFX_FloatRect rcWindow = GetWindowRect();
  // The border comes off each side, then the scroll bar's width off one. A window 0..100 wide with
  // a border of 1 gives 1..99, and a shown bar of 12 leaves 1..87, or 13..99 with PWL_STYLE_RTL. A
  // hidden bar reports a width of 0 and takes no room.
  CFX_FloatRect rcClient =
      PWL_DeflateRect(rcWindow, static_cast<float>(GetBorderWidth() + GetInnerBorderWidth()));
  if (CPWL_ScrollBar* pVSB = GetVScrollBar()) {
    if (HasFlag(PWL_STYLE_RTL))
      rcClient.left += pVSB->GetScrollBarWidth();
    else
      rcClient.right -= pVSB->GetScrollBarWidth();
  }
  rcClient.Normalize();
  // When borders and bar need more room than the window has, normalizing could turn the crossed
  // edges into a rectangle outside it. The result is then empty.
  return rcWindow.Contains(rcClient) ? rcClient : CFX_FloatRect();
}

bool CPWL_Wnd::WndHitTest(const CFX_PointF& point) const {
  return IsValid() && IsVisible() && GetWindowRect().Contains(point);
}

CFX_FloatRect CPWL_Wnd::ChildToParentRect(const CFX_FloatRect& rect) const {
  const CFX_Matrix mt = GetChildMatrix();
  return mt.IsIdentity() ? rect : MapRect(mt, rect);
}

CFX_PointF CPWL_Wnd::ChildToParentPoint(const CFX_PointF& point) const {
  const CFX_Matrix mt = GetChildMatrix();
  return mt.IsIdentity() ? point : mt.Transform(point);
}

CFX_FloatRect CPWL_Wnd::ParentToChildRect(const CFX_FloatRect& rect) const {
  const CFX_Matrix mt = GetChildMatrix();
  // The result is the bounding box of the mapped corners, so under a rotation it can cover more
  // than the original area.
  return mt.IsIdentity() ? rect : MapRect(mt.GetInverse(), rect);
}

CFX_PointF CPWL_Wnd::ParentToChildPoint(const CFX_PointF& point) const {
  const CFX_Matrix mt = GetChildMatrix();
  return mt.IsIdentity() ? point : mt.GetInverse().Transform(point);
}

float CPWL_Wnd::GetItemHeight(float /*fLimitWidth*/) {
  return 0;
}

float CPWL_Wnd::GetItemLeftMargin() {
  return 0;
}

float CPWL_Wnd::GetItemRightMargin() {
  return 0;
}

void CPWL_Wnd::SetCursor() {
  if (!IsValid()) return;
  if (IPDE_PlatformHandler* pSH = GetSystemHandler()) pSH->SetCursor(m_CreationParams.cursorType);
}

CFX_WideString CPWL_Wnd::GetTipText(const CFX_PointF& /*point*/) const {
  return CFX_WideString();
}

void CPWL_Wnd::CreateChildWnd(const CPWL_CreateParam& /*cp*/) {}

void CPWL_Wnd::RePosChildWnd() {
  CPWL_ScrollBar* pVSB = GetVScrollBar();
  if (!pVSB) return;
  const CFX_FloatRect rcContent = PWL_DeflateRect(
      GetWindowRect(), static_cast<float>(GetBorderWidth() + GetInnerBorderWidth()));
  // The bar takes the full height inside the borders, on the right, or on the left for
  // PWL_STYLE_RTL. GetClientRect takes its width off the same side, so the two must change
  // together.
  const CFX_FloatRect rcVScroll =
      HasFlag(PWL_STYLE_RTL) ? CFX_FloatRect(rcContent.left, rcContent.bottom,
                                             rcContent.left + PWL_SCROLLBAR_WIDTH, rcContent.top)
                             : CFX_FloatRect(rcContent.right - PWL_SCROLLBAR_WIDTH,
                                             rcContent.bottom, rcContent.right, rcContent.top);
  // Resets the bar's own children but asks for no repaint, which is left to the caller: SetVisible
  // and Move invalidate after the layout.
  pVSB->Move(rcVScroll, true, false);
}

void CPWL_Wnd::GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) {
  const CFX_FloatRect rectWnd = GetWindowRect();
  if (rectWnd.IsEmpty()) return;
  CFX_ByteTextBuf sThis;
  // The background goes in before the border because later drawing operators paint over earlier
  // ones. Here it fills the whole window rectangle, whereas DrawThisAppearance fills only the part
  // inside the border.
  if (HasFlag(PWL_STYLE_BACKGROUND))
    sThis << PWL_GetRectFillAppStream(rectWnd, GetBackgroundColor());
  if (HasFlag(PWL_STYLE_BORDER)) {
    sThis << PWL_GetBorderAppStream(rectWnd, static_cast<float>(GetBorderWidth()), GetBorderColor(),
                                    GetBorderLeftTopColor(GetBorderStyle()),
                                    GetBorderRightBottomColor(GetBorderStyle()), GetBorderStyle(),
                                    GetBorderDash());
  }
  sAppStream << sThis;
}

void CPWL_Wnd::GetChildAppearanceStream(CFX_ByteTextBuf& sAppStream) {
  for (CPWL_Wnd* pChild : m_Children) {
    if (pChild) pChild->GetAppearanceStream(sAppStream);
  }
}

void CPWL_Wnd::DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) {
  const CFX_FloatRect rectWnd = GetWindowRect();
  if (rectWnd.IsEmpty()) return;
  if (HasFlag(PWL_STYLE_BACKGROUND)) {
    const CFX_FloatRect rcClient =
        PWL_DeflateRect(rectWnd, static_cast<float>(GetBorderWidth() + GetInnerBorderWidth()));
    PWL_DrawFillRectWithColor(pDevice, pUser2Device, rcClient, GetBackgroundColor(),
                              GetTransparency());
  }
  if (HasFlag(PWL_STYLE_BORDER)) {
    PWL_DrawBorder(pDevice, pUser2Device, rectWnd, static_cast<float>(GetBorderWidth()),
                   GetBorderColor(), GetBorderLeftTopColor(GetBorderStyle()),
                   GetBorderRightBottomColor(GetBorderStyle()), GetBorderStyle(), GetBorderDash(),
                   GetTransparency());
  }
}

void CPWL_Wnd::DrawChildAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) {
  for (CPWL_Wnd* pChild : m_Children) {
    if (!pChild) continue;
    // The layout value is handed down one level at each draw, so a change at the top reaches the
    // descendants as they are painted.
    pChild->m_nLayout = m_nLayout;
    DrawChildWithMatrix(pChild, pDevice, pUser2Device);
  }
}

void CPWL_Wnd::DrawChildWithMatrix(CPWL_Wnd* pChild, CFX_RenderDevice* pDevice,
                                   const CFX_Matrix* pUser2Device) {
  CFX_Matrix mt = pChild->GetChildMatrix();
  if (mt.IsIdentity()) {
    pChild->DrawAppearance(pDevice, pUser2Device);
  } else {
    // The child's matrix applies first and the device matrix second; swapping them would place the
    // child wrongly. Without a device matrix the child's matrix is used alone. The combined matrix
    // is a local, so a draw method must not keep the pointer.
    if (pUser2Device) mt.Concat(*pUser2Device);
    pChild->DrawAppearance(pDevice, &mt);
  }
}

void CPWL_Wnd::OnCreate(CPWL_CreateParam& /*cp*/) {}
void CPWL_Wnd::OnCreated() {}
void CPWL_Wnd::OnDestroy() {}
void CPWL_Wnd::OnSetFocus() {}
void CPWL_Wnd::OnKillFocus() {}
void CPWL_Wnd::OnEnabled() {}
void CPWL_Wnd::OnDisabled() {}

// Life ---------------------------------------------------------------------------

void CPWL_Wnd::Create(const CPWL_CreateParam& cp) {
  // A second Create without a Destroy between is ignored.
  if (IsValid()) return;
  m_CreationParams = cp;
  // Runs on the stored copy before anything is read from it, so an override can still change the
  // flags, rectangle or border that the steps below use.
  OnCreate(m_CreationParams);
  m_CreationParams.rect.Normalize();
  m_rcWindow = m_CreationParams.rect;
  m_rcClip = PWL_InflateRect(m_rcWindow, 1.0f);
  // Only a window that was given no router makes one, normally the root. It is recorded as the
  // creator, which is how Destroy knows who deletes it.
  if (!m_CreationParams.inputRouter) m_CreationParams.inputRouter = new CPWL_InputRouter(this);
  if (CPWL_Wnd* pParent = m_CreationParams.parent) pParent->OnNotify(this, PWL_NOTIFY_ADDCHILD);
  // Copied after the router is set so that the children share it. The parent in this copy is still
  // this window's own parent, so whoever creates a child from it has to set the parent to this
  // window, as CreateVScrollBar does.
  CPWL_CreateParam ccp = m_CreationParams;
  // Children inherit only the upper 16 flag bits: 0xC0010005 becomes 0xC0010000. The lower half
  // belongs to the single control.
  ccp.flags &= 0xFFFF0000;
  ccp.childMatrix.SetIdentity();
  // The bar is created before the other children and so comes before them in the child list, which
  // gives it the first hit test where they overlap.
  CreateVScrollBar(ccp);
  CreateChildWnd(ccp);
  m_bVisible = HasFlag(PWL_STYLE_VISIBLE);
  OnCreated();
  // The layout needs the finished children, and m_bCreated is set only after it.
  RePosChildWnd();
  m_bCreated = true;
}

void CPWL_Wnd::CreateVScrollBar(const CPWL_CreateParam& cp) {
  if (!HasFlag(PWL_STYLE_VSCROLL) || m_pVScrollBar) return;
  CPWL_CreateParam scp = cp;
  // The flags are replaced, not added to, so the bar takes over none of this window's styles.
  // PWL_STYLE_CHILDMATRIX lets it use its own child matrix.
  scp.flags =
      PWL_STYLE_CHILDMATRIX | PWL_STYLE_BACKGROUND | PWL_STYLE_PRESSOPAQUE | PWL_STYLE_NOCLIP;
  scp.backgroundColor = PWL_Color(COLORTYPE_GRAY, 1.0f);
  scp.transparency = 150;
  scp.cursorType = 0;
  scp.parent = this;
  // The bar joins m_Children during its Create, and that list owns it. m_pVScrollBar is a second
  // pointer to the same object and must not be deleted separately.
  m_pVScrollBar = new CPWL_ScrollBar(SBT_VSCROLL);
  m_pVScrollBar->Create(scp);
}

void CPWL_Wnd::Destroy() {
  // The focus is given up and OnDestroy is called while the parameters, children and router are
  // all still in place.
  KillFocus();
  OnDestroy();
  // A destroyed control must not stay in the mouse path.
  if (CPWL_InputRouter* pRouter = GetInputRouter()) {
    // The capture may be held by a descendant, so the test covers the whole subtree. With no
    // capture the null pointer matches nothing.
    if (IsSelfOrDescendant(pRouter->GetCapture())) pRouter->ReleaseCapture();
  }
  if (m_bCreated) {
    // Each child's Destroy makes this window erase it from the list, so the loop goes backwards by
    // index and checks the size again. With three children, if destroying the one at 2 also
    // removes the one at 1, the size is 1, index 1 is skipped and 0 follows.
    for (size_t i = m_Children.size(); i-- > 0;) {
      if (i >= m_Children.size()) continue;
      CPWL_Wnd* pChild = m_Children[i];
      if (!pChild) continue;
      pChild->Destroy();
      // Children must come from new. The window itself is not deleted here; that is left to its
      // parent or its owner.
      delete pChild;
    }
    if (CPWL_Wnd* pParent = m_CreationParams.parent)
      pParent->OnNotify(this, PWL_NOTIFY_REMOVECHILD);
    m_bCreated = false;
  }
  CPWL_InputRouter* pRouter = GetInputRouter();
  // The router goes last because the children used it for their focus and capture while they were
  // destroyed. A window that merely shares it leaves it alone.
  if (pRouter && pRouter->GetCreator() == this) delete pRouter;
  // The parent and router pointers were needed until here; the reset drops them together with the
  // other settings.
  m_CreationParams = CPWL_CreateParam();
  m_CreationParams.rect = CFX_FloatRect();
  m_CreationParams.borderWidth = 0;
  m_CreationParams.transparency = 0;
  m_CreationParams.fontSize = 0;
  m_CreationParams.dash = PWL_Dash(0, 0, 0);
  m_CreationParams.childMatrix = CFX_Matrix(0, 0, 0, 0, 0, 0);
  m_Children.clear();
  // Its object was deleted with the children, so only the pointer is cleared.
  m_pVScrollBar = nullptr;
}

// Tree ---------------------------------------------------------------------------

CPWL_Wnd* CPWL_Wnd::GetRoot() const {
  const CPWL_Wnd* pWnd = this;
  while (pWnd->GetParent()) pWnd = pWnd->GetParent();
  return const_cast<CPWL_Wnd*>(pWnd);
}

void CPWL_Wnd::AddChild(CPWL_Wnd* pWnd) {
  m_Children.push_back(pWnd);
}

void CPWL_Wnd::RemoveChild(CPWL_Wnd* pWnd) {
  // Erases the entry without deleting the window, and does nothing for an unknown one. Later
  // entries move down and iterators become invalid, so code that may remove children should not
  // walk the list with a range loop.
  for (size_t i = m_Children.size(); i-- > 0;) {
    if (m_Children[i] == pWnd) {
      m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

bool CPWL_Wnd::IsSelfOrDescendant(const CPWL_Wnd* pWnd) const {
  // Climbs from the given window to its root, so the cost depends on the depth and not on the
  // number of children. Null gives false.
  for (const CPWL_Wnd* p = pWnd; p; p = p->GetParent()) {
    if (p == this) return true;
  }
  return false;
}

CPWL_ScrollBar* CPWL_Wnd::GetVScrollBar() const {
  // Null for a window without PWL_STYLE_VSCROLL, so callers have to test the result.
  return HasFlag(PWL_STYLE_VSCROLL) ? m_pVScrollBar : nullptr;
}

CPWL_Wnd* CPWL_Wnd::GetChild(int32_t nIndex) const {
  return nIndex >= 0 && nIndex < CountChildren() ? m_Children[static_cast<size_t>(nIndex)]
                                                 : nullptr;
}

// Flags, state and geometry ---------------------------------------------------------

void CPWL_Wnd::SetBorderStyle(int32_t nBorderStyle) {
  if (HasFlag(PWL_STYLE_BORDER)) m_CreationParams.borderStyle = nBorderStyle;
}

int32_t CPWL_Wnd::GetBorderWidth() const {
  // Without the border flag a stored width counts as 0, which keeps layout and painting from
  // reserving room for a border that is not drawn.
  return HasFlag(PWL_STYLE_BORDER) ? m_CreationParams.borderWidth : 0;
}

void CPWL_Wnd::SetTransparency(int32_t nTransparency) {
  // Sets the value for the whole subtree but repaints nothing; the new value shows at the next
  // draw.
  for (CPWL_Wnd* pChild : m_Children) {
    if (pChild) pChild->SetTransparency(nTransparency);
  }
  m_CreationParams.transparency = nTransparency;
}

void CPWL_Wnd::SetEnabled(bool bEnable) {
  // When the state is unchanged the children are not visited either, so a child switched by itself
  // keeps its own state. On a change the children are done first, and their hooks run before this
  // window's.
  if (bEnable == m_bEnabled) return;
  for (CPWL_Wnd* pChild : m_Children) {
    if (pChild) pChild->SetEnabled(bEnable);
  }
  m_bEnabled = bEnable;
  if (bEnable)
    OnEnabled();
  else
    OnDisabled();
}

void CPWL_Wnd::EnableRefresh(bool bRefresh) {
  if (bRefresh == m_bRefresh) return;
  // The setting is stored per window and InvalidateRect checks only its own, so it has to be
  // copied down the tree.
  for (CPWL_Wnd* pChild : m_Children) {
    if (pChild) pChild->EnableRefresh(bRefresh);
  }
  m_bRefresh = bRefresh;
}

void CPWL_Wnd::Move(const CFX_FloatRect& rcNew, bool bReset, bool bRefresh) {
  const CFX_FloatRect rcOld = GetWindowRect();
  m_rcWindow = rcNew;
  m_rcWindow.Normalize();
  // Before creation is complete, Move only stores the rectangle. Afterwards an unchanged one
  // causes neither layout nor repaint.
  if (IsValid() && (rcOld.left != rcNew.left || rcOld.right != rcNew.right ||
                    rcOld.top != rcNew.top || rcOld.bottom != rcNew.bottom)) {
    if (bReset) RePosChildWnd();
    if (bRefresh) {
      // Both places need painting, the new one and the one left behind: a move from 0..10 to 5..15
      // invalidates 0..15.
      CFX_FloatRect rcUnion = rcOld;
      rcUnion.Union(m_rcWindow);
      InvalidateRect(&rcUnion);
    }
  }
  // Keeps the creation parameters in step with the actual place.
  m_CreationParams.rect = m_rcWindow;
}

void CPWL_Wnd::SetClipRect(const CFX_FloatRect& rect) {
  m_rcClip = rect;
  m_rcClip.Normalize();
}

bool CPWL_Wnd::ClientHitTest(const CFX_PointF& point) const {
  return IsValid() && IsVisible() && GetClientRect().Contains(point);
}

CFX_PointF CPWL_Wnd::GetCenterPoint() const {
  return GetClientRect().Center();
}

// Matrices ----------------------------------------------------------------------------

CFX_Matrix CPWL_Wnd::GetChildMatrix() const {
  return HasFlag(PWL_STYLE_CHILDMATRIX) ? m_CreationParams.childMatrix : CFX_Matrix();
}

CFX_Matrix CPWL_Wnd::GetChildToRootMatrix() const {
  CFX_Matrix mt;
  // Starts with this window's matrix and appends each ancestor's up to the root; a level without
  // the flag adds an identity. If this window itself lacks the flag, the ancestors are not asked
  // and the result is the identity.
  if (HasFlag(PWL_STYLE_CHILDMATRIX)) {
    for (const CPWL_Wnd* pWnd = this; pWnd; pWnd = pWnd->GetParent())
      mt.Concat(pWnd->GetChildMatrix());
  }
  return mt;
}

CFX_Matrix CPWL_Wnd::GetWindowMatrix() const {
  // The provider's matrix comes last, since it takes coordinates that have already been brought up
  // to the root.
  CFX_Matrix mt = GetChildToRootMatrix();
  if (IPWL_Provider* pProvider = GetProvider())
    mt.Concat(pProvider->GetWindowMatrix(GetAttachedData()));
  return mt;
}

void CPWL_Wnd::ToDevicePoint(const CFX_PointF& point, int32_t& x, int32_t& y) const {
  const CFX_PointF mapped = GetWindowMatrix().Transform(point);
  x = ToDevice(mapped.x);
  y = ToDevice(mapped.y);
}

FX_RECT CPWL_Wnd::ToDeviceRect(const CFX_FloatRect& rect) const {
  const CFX_FloatRect mapped = MapRect(GetWindowMatrix(), rect);
  // After mapping, bottom holds the smaller y value. Device y grows downwards, so that value is
  // passed as the upper edge.
  return FX_RECT(ToDevice(mapped.left), ToDevice(mapped.bottom), ToDevice(mapped.right),
                 ToDevice(mapped.top));
}

// Focus and capture ----------------------------------------------------------------------

bool CPWL_Wnd::IsFocused() const {
  CPWL_InputRouter* pRouter = GetInputRouter();
  return pRouter && pRouter->GetFocus() == this;
}

CPWL_Wnd* CPWL_Wnd::GetFocused() const {
  CPWL_InputRouter* pRouter = GetInputRouter();
  return pRouter ? pRouter->GetFocus() : nullptr;
}

bool CPWL_Wnd::IsOnFocusPath(const CPWL_Wnd* pWnd) const {
  CPWL_InputRouter* pRouter = GetInputRouter();
  return pRouter && pRouter->IsOnFocusPath(pWnd);
}

bool CPWL_Wnd::IsOnMousePath(const CPWL_Wnd* pWnd) const {
  CPWL_InputRouter* pRouter = GetInputRouter();
  return pRouter && pRouter->IsOnMousePath(pWnd);
}

void CPWL_Wnd::SetCapture() {
  if (CPWL_InputRouter* pRouter = GetInputRouter()) pRouter->SetCapture(this);
}

void CPWL_Wnd::ReleaseCapture() {
  // The whole subtree is walked, and windows sharing a router call it once each: a parent with two
  // childless children makes three calls. Releasing with nothing captured therefore has to stay
  // harmless.
  for (CPWL_Wnd* pChild : m_Children) {
    if (pChild) pChild->ReleaseCapture();
  }
  if (CPWL_InputRouter* pRouter = GetInputRouter()) pRouter->ReleaseCapture();
}

// Painting and keys ---------------------------------------------------------------------

void CPWL_Wnd::DrawAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) {
  if (!IsValid() || !IsVisible()) return;
  // The window paints before its children so that they appear on top of it. Returning early for a
  // hidden window also leaves out its whole subtree.
  DrawThisAppearance(pDevice, pUser2Device);
  DrawChildAppearance(pDevice, pUser2Device);
}

void CPWL_Wnd::GetAppearanceStream(CFX_ByteTextBuf& sAppStream) {
  if (!IsValid() || !IsVisible()) return;
  GetThisAppearanceStream(sAppStream);
  GetChildAppearanceStream(sAppStream);
}

bool CPWL_Wnd::IsCtrlPressed() const {
  IPDE_PlatformHandler* pSH = GetSystemHandler();
  // Without a platform handler the key counts as not pressed; the other key queries below follow
  // the same rule.
  return pSH && pSH->IsCtrlKeyDown();
}

bool CPWL_Wnd::IsShiftPressed() const {
  IPDE_PlatformHandler* pSH = GetSystemHandler();
  return pSH && pSH->IsShiftKeyDown();
}

bool CPWL_Wnd::IsAltPressed() const {
  IPDE_PlatformHandler* pSH = GetSystemHandler();
  return pSH && pSH->IsAltKeyDown();
}

bool CPWL_Wnd::IsInsertOn() const {
  IPDE_PlatformHandler* pSH = GetSystemHandler();
  return pSH && pSH->IsInsertKeyOn();
}
