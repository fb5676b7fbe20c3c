#pragma once

// A check box: a click or a character toggles it, unless it is read-only.
// Setting the state does not repaint; the host repaints.

#include "text/controls/CPWL_Button.h"

class CPWL_CheckBox : public CPWL_Button {
 public:
  CPWL_CheckBox();
  ~CPWL_CheckBox() override;

  CFX_ByteString GetClassName() const override;
  int32_t OnChar(uint16_t nChar) override;
  int32_t OnLButtonUp(const CFX_PointF& point) override;

  void SetCheck(bool bCheck) { m_bChecked = bCheck ? 1 : 0; }
  bool IsChecked() const { return m_bChecked != 0; }

 private:
  int32_t m_bChecked = 0;
};
