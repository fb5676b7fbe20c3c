#pragma once

// The windowless scroll bar: two arrow buttons (one step per click,
// repeated every 100 ms while held), the track beside the thumb (one page
// per click) and the thumb, which drags. Its owner tells it the content's
// extent (PWL_NOTIFY_SETSCROLLINFO) and position (PWL_NOTIFY_SETSCROLLPOS)
// and hears every new position (PWL_NOTIFY_SCROLLPOSCHANGED). Position 0 is
// the top (vertical) or the left (horizontal).

#include "text/controls/CPWL_SBButton.h"
#include "text/controls/CPWL_Wnd.h"
#include "text/controls/pwl_scroll_records.h"

class CPWL_ScrollBar : public CPWL_Wnd {
 public:
  explicit CPWL_ScrollBar(int32_t sbType = SBT_HSCROLL);
  ~CPWL_ScrollBar() override;

  void TimerProc() override;
  CFX_ByteString GetClassName() const override;
  int32_t OnLButtonDown(const CFX_PointF& point) override;
  int32_t OnLButtonUp(const CFX_PointF& point) override;
  void OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0) override;

  // 12 while the bar is shown, 0 while hidden.
  float GetScrollBarWidth() const;
  int32_t GetScrollBarType() const { return m_sbType; }
  void SetScrollRange(float fMin, float fMax, float fClientWidth);
  void SetScrollPos(float fPos);
  void SetScrollStep(float fBigStep, float fSmallStep);
  // When false the owner hears of a drag only at its end.
  void SetNotifyForever(bool bForever) { m_bNotifyForever = bForever; }
  const PWL_ScrollState& GetScrollState() const { return m_sData; }
  CPWL_SBButton* GetMinButton() const { return m_pMinButton; }
  CPWL_SBButton* GetMaxButton() const { return m_pMaxButton; }
  CPWL_SBButton* GetPosButton() const { return m_pPosButton; }
  // The area between the arrow buttons.
  CFX_FloatRect GetScrollArea() const;
  // Position to track coordinate and back.
  float TrueToFace(float fTrue) const;
  float FaceToTrue(float fFace) const;

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override;
  void RePosChildWnd() override;
  void GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) override;
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;
  void OnCreate(CPWL_CreateParam& cp) override;

 private:
  void CreateButtons(const CPWL_CreateParam& cp);
  void MovePosButton(bool bRefresh);
  void NotifyScrollWindow();
  void OnMinButtonLBDown(const CFX_PointF& point);
  void OnMaxButtonLBDown(const CFX_PointF& point);
  void OnPosButtonLBDown(const CFX_PointF& point);
  void OnPosButtonLBUp(const CFX_PointF& point);
  void OnPosButtonMouseMove(const CFX_PointF& point);
  void SetOpacity(int32_t nTransparency);

  int32_t m_sbType;
  PWL_ScrollInfo m_OriginInfo;
  CPWL_SBButton* m_pMinButton = nullptr;
  CPWL_SBButton* m_pMaxButton = nullptr;
  CPWL_SBButton* m_pPosButton = nullptr;
  PWL_ScrollState m_sData;
  bool m_bMouseDown = false;
  bool m_bMinOrMax = false;  // the min button is held
  bool m_bNotifyForever = true;
  float m_nOldPos = 0;
  float m_fOldPosButton = 0;
};
