#pragma once

// The blinking text cursor of edit controls: a thin vertical line from a
// foot point to a head point, shown and moved only through SetCaret (a
// parent that hides its children leaves it alone), blinking every 500 ms.

#include "text/controls/CPWL_Wnd.h"

class CPWL_Caret : public CPWL_Wnd {
 public:
  CPWL_Caret();
  ~CPWL_Caret() override;

  void TimerProc() override;
  CFX_ByteString GetClassName() const override;
  void InvalidateRect(const CFX_FloatRect* pRect = nullptr) override;
  void SetVisible(bool bVisible) override {}

  void SetCaret(bool bVisible, const CFX_PointF& ptHead, const CFX_PointF& ptFoot);
  CFX_FloatRect GetCaretRect() const;
  // The caret's appearance text, moved by the offset.
  void GetCaretAppearanceStream(CFX_ByteTextBuf& sAppStream, const CFX_PointF& ptOffset);
  bool IsFlashing() const { return m_bFlash != 0; }

 protected:
  void GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) override;
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;

 private:
  int32_t m_bFlash = 0;
  CFX_PointF m_ptHead;
  CFX_PointF m_ptFoot;
  float m_fWidth = 0.4f;
};
