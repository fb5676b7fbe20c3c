#pragma once

// The drop list of a combo box: a list box whose picks copy their text into
// the combo box's edit before the host hears of them.

#include "text/controls/CPWL_ListBox.h"

class CPWL_ComboBox;

class CPWL_CBListBox : public CPWL_ListBox {
 public:
  CPWL_CBListBox() = default;
  ~CPWL_CBListBox() override = default;

  int32_t OnLButtonUp(const CFX_PointF& point) override;

  // The key or character handled (true) or not; bExit set when the host
  // asked to stop at once.
  virtual bool OnKeyDownWithExit(uint16_t nKeyCode, int32_t& bExit);
  virtual bool OnCharWithExit(uint16_t nChar, int32_t& bExit);

 protected:
  void OnSelectionVerdict(bool bAccepted) override;

 private:
  CPWL_ComboBox* GetComboBox() const;
};
