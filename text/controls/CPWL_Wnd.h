#pragma once

// The base of every windowless control: a rectangle in page space (or the
// parent's space) drawn by a host into its own window and fed mouse and key
// events by it. Controls form trees that share one input router. A host
// constructs a root, Creates it, feeds it events, draws it with
// DrawAppearance or writes it with GetAppearanceStream, then Destroys and
// deletes it. Mouse events go to the capturing control, else to the first
// child under the point; keys and the wheel go along the focus path.

#include <cstdint>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "text/appearance/PWL_Color.h"
#include "text/controls/CPWL_CreateParam.h"
#include "text/controls/CPWL_TimerHandler.h"
#include "text/controls/pwl_wnd_constants.h"

class CFX_ByteTextBuf;
class CFX_RenderDevice;
class CPWL_InputRouter;
class CPWL_ScrollBar;

class CPWL_Wnd : public CPWL_TimerHandler {
 public:
  CPWL_Wnd();
  // Frees the child list (not the children); does not Destroy.
  ~CPWL_Wnd() override;

  // Virtual operations, in the order of the table of virtual functions.
  IPDE_PlatformHandler* GetSystemHandler() const override;
  virtual CFX_ByteString GetClassName() const;
  // Null: the whole control.
  virtual void InvalidateRect(const CFX_FloatRect* pRect = nullptr);
  virtual int32_t OnKeyDown(uint16_t nKeyCode);
  virtual int32_t OnKeyUp(uint16_t nKeyCode);
  virtual int32_t OnChar(uint16_t nChar);
  virtual int32_t OnLButtonDblClk(const CFX_PointF& point);
  virtual int32_t OnLButtonDown(const CFX_PointF& point);
  virtual int32_t OnLButtonUp(const CFX_PointF& point);
  virtual int32_t OnMButtonDblClk(const CFX_PointF& point);
  virtual int32_t OnMButtonDown(const CFX_PointF& point);
  virtual int32_t OnMButtonUp(const CFX_PointF& point);
  virtual int32_t OnRButtonDblClk(const CFX_PointF& point);
  virtual int32_t OnRButtonDown(const CFX_PointF& point);
  virtual int32_t OnRButtonUp(const CFX_PointF& point);
  virtual int32_t OnMouseMove(const CFX_PointF& point);
  virtual int32_t OnMouseWheel(int16_t zDelta, const CFX_PointF& point);
  virtual void SetFocus();
  virtual void KillFocus();
  virtual void OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
  virtual void SetTextColor(const PWL_Color& color);
  virtual void SetTextStrokeColor(const PWL_Color& color);
  virtual void SetVisible(bool bVisible);
  virtual CFX_FloatRect GetFocusRect() const;
  virtual PWL_Color GetBackgroundColor() const;
  virtual PWL_Color GetBorderColor() const;
  virtual PWL_Color GetTextColor() const;
  virtual PWL_Color GetTextStrokeColor() const;
  virtual float GetFontSize() const;
  virtual int32_t GetInnerBorderWidth() const;
  virtual PWL_Color GetBorderLeftTopColor(int32_t nBorderStyle) const;
  virtual PWL_Color GetBorderRightBottomColor(int32_t nBorderStyle) const;
  virtual bool IsModified() const;
  virtual void SetFontSize(float fFontSize);
  virtual CFX_FloatRect GetWindowRect() const;
  virtual CFX_FloatRect GetClientRect() const;
  virtual bool WndHitTest(const CFX_PointF& point) const;
  virtual CFX_FloatRect ChildToParentRect(const CFX_FloatRect& rect) const;
  virtual CFX_PointF ChildToParentPoint(const CFX_PointF& point) const;
  virtual CFX_FloatRect ParentToChildRect(const CFX_FloatRect& rect) const;
  virtual CFX_PointF ParentToChildPoint(const CFX_PointF& point) const;
  virtual float GetItemHeight(float fLimitWidth);
  virtual float GetItemLeftMargin();
  virtual float GetItemRightMargin();
  virtual void SetCursor();
  virtual CFX_WideString GetTipText(const CFX_PointF& point) const;

 protected:
  virtual void CreateChildWnd(const CPWL_CreateParam& cp);
  virtual void RePosChildWnd();
  virtual void GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream);
  virtual void GetChildAppearanceStream(CFX_ByteTextBuf& sAppStream);
  virtual void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device);
  virtual void DrawChildAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device);
  // Draws one child with its child matrix applied after the user-to-device one.
  static void DrawChildWithMatrix(CPWL_Wnd* pChild, CFX_RenderDevice* pDevice,
                                  const CFX_Matrix* pUser2Device);
  // Controls adjust their parameters here.
  virtual void OnCreate(CPWL_CreateParam& cp);
  virtual void OnCreated();
  virtual void OnDestroy();
  virtual void OnSetFocus();
  virtual void OnKillFocus();
  virtual void OnEnabled();
  virtual void OnDisabled();

 public:
  // Life.
  void Create(const CPWL_CreateParam& cp);
  void Destroy();
  bool IsCreated() const { return m_bCreated; }
  bool IsValid() const { return m_bCreated; }
  CPWL_CreateParam GetCreateParam() const { return m_CreationParams; }

  // Tree.
  CPWL_Wnd* GetParent() const { return m_CreationParams.parent; }
  CPWL_Wnd* GetRoot() const;
  void AddChild(CPWL_Wnd* pWnd);
  void RemoveChild(CPWL_Wnd* pWnd);
  bool IsSelfOrDescendant(const CPWL_Wnd* pWnd) const;
  CPWL_ScrollBar* GetVScrollBar() const;
  int32_t CountChildren() const { return static_cast<int32_t>(m_Children.size()); }
  CPWL_Wnd* GetChild(int32_t nIndex) const;

  // Flags and parameters.
  bool HasFlag(uint32_t dwFlags) const { return (m_CreationParams.flags & dwFlags) != 0; }
  void AddFlag(uint32_t dwFlags) { m_CreationParams.flags |= dwFlags; }
  void RemoveFlag(uint32_t dwFlags) { m_CreationParams.flags &= ~dwFlags; }
  bool IsReadOnly() const { return HasFlag(PWL_STYLE_READONLY); }
  IPWL_FontMap* GetFontMap() const { return m_CreationParams.fontMap; }
  IPWL_Provider* GetProvider() const { return m_CreationParams.provider; }
  IPWL_FocusHandler* GetFocusHandler() const { return m_CreationParams.focusHandler; }
  void* GetAttachedData() const { return m_CreationParams.attachedData; }
  HWND GetAttachedHWnd() const { return m_CreationParams.attachedHWnd; }
  void SetBackgroundColor(const PWL_Color& color) { m_CreationParams.backgroundColor = color; }
  int32_t GetBorderStyle() const { return m_CreationParams.borderStyle; }
  void SetBorderStyle(int32_t nBorderStyle);
  int32_t GetBorderWidth() const;
  const PWL_Dash& GetBorderDash() const { return m_CreationParams.dash; }
  int32_t GetTransparency() const { return m_CreationParams.transparency; }
  // This control and every descendant, children first.
  void SetTransparency(int32_t nTransparency);
  void SetChildMatrix(const CFX_Matrix& mt) { m_CreationParams.childMatrix = mt; }
  // The host window's layout flags, copied to every child before it draws.
  void SetLayout(int32_t nLayout) { m_nLayout = nLayout; }
  int32_t GetLayout() const { return m_nLayout; }

  // State.
  bool IsVisible() const { return m_bVisible; }
  bool IsEnabled() const { return m_bEnabled; }
  void SetEnabled(bool bEnable);
  void EnableRefresh(bool bRefresh);
  bool IsRefreshEnabled() const { return m_bRefresh; }

  // Geometry.
  void Move(const CFX_FloatRect& rcNew, bool bReset, bool bRefresh);
  const CFX_FloatRect& GetClipRect() const { return m_rcClip; }
  void SetClipRect(const CFX_FloatRect& rect);
  bool ClientHitTest(const CFX_PointF& point) const;
  CFX_PointF GetCenterPoint() const;

  // Matrices and device coordinates.
  CFX_Matrix GetChildMatrix() const;
  CFX_Matrix GetChildToRootMatrix() const;
  // Control space to the host window's device pixels.
  CFX_Matrix GetWindowMatrix() const;
  void ToDevicePoint(const CFX_PointF& point, int32_t& x, int32_t& y) const;
  FX_RECT ToDeviceRect(const CFX_FloatRect& rect) const;

  // Focus and capture.
  CPWL_InputRouter* GetInputRouter() const { return m_CreationParams.inputRouter; }
  bool IsFocused() const;
  CPWL_Wnd* GetFocused() const;
  bool IsOnFocusPath(const CPWL_Wnd* pWnd) const;
  bool IsOnMousePath(const CPWL_Wnd* pWnd) const;
  bool IsCapturing() const { return IsOnMousePath(this); }
  void SetCapture();
  void ReleaseCapture();

  // Painting.
  void DrawAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device);
  void GetAppearanceStream(CFX_ByteTextBuf& sAppStream);

  // Key states from the system handler; false without one.
  bool IsCtrlPressed() const;
  bool IsShiftPressed() const;
  bool IsAltPressed() const;
  bool IsInsertOn() const;

 private:
  using MouseHandler = int32_t (CPWL_Wnd::*)(const CFX_PointF&);
  int32_t RouteMouse(const CFX_PointF& point, MouseHandler handler);
  void CreateVScrollBar(const CPWL_CreateParam& cp);

  std::vector<CPWL_Wnd*> m_Children;
  int32_t m_nLayout = 0;
  CPWL_CreateParam m_CreationParams;
  CPWL_ScrollBar* m_pVScrollBar = nullptr;
  CFX_FloatRect m_rcWindow;
  CFX_FloatRect m_rcClip;
  bool m_bCreated = false;
  bool m_bVisible = false;
  bool m_bEnabled = true;
  bool m_bRefresh = true;
};
