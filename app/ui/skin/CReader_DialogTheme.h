#pragma once

// The theme of a dialog (or any captioned top-level window): the dialog
// background of the style and the control-colour rule for every control.

#include "app/ui/skin/CFX_SubClassWnd.h"

class CReader_DialogTheme : public CFX_SubClassWnd {
 public:
  void Attach(QWidget* pWidget);
  int IsMaximized() const { return m_bMaximized; }

 protected:
  bool WindowProc(QEvent* event) override;

 private:
  int m_bMaximized = 0;
};
