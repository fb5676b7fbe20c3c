#pragma once

// The theme of a plain window (or a dialog that is a child window): its
// background in the style's window colour (the dialog colour for a dialog)
// and the control-colour rule for its controls.

#include "app/ui/skin/CFX_SubClassWnd.h"

class CReader_WndTheme : public CFX_SubClassWnd {
 public:
  explicit CReader_WndTheme(bool bIsDialog);
  bool IsDialog() const { return m_bIsDialog; }
  // Attaches and applies the look at once.
  void Attach(QWidget* pWidget);

 protected:
  bool WindowProc(QEvent* event) override;

 private:
  bool m_bIsDialog;
};
