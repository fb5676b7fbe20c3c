#pragma once

// An edit that refuses a set of characters (for example those a file name
// cannot hold): typed ones are dropped, pasted ones left out.

#include "app/dialogs/common/CPDE_CMDlg_NumberEdit.h"
#include "engine/core/CFX_WideString.h"

class CPDE_CMDlg_FilterEdit : public CPDE_CMDlg_NumberEdit {
 public:
  explicit CPDE_CMDlg_FilterEdit(QWidget* parent = nullptr);

  // Every character but the excluded ones (no number rule).
  int IsValidNumberText(const CFX_ByteString& text) override;
  // Appends the clipboard text without the excluded characters at the end.
  void Paste() override;

  CFX_WideString m_ExcludedChars;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The middle button pastes the primary selection without the excluded
  // characters.
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Compositions show as usual; the committed text loses the excluded
  // characters.
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  bool IsExcluded(FX_WCHAR c) const { return m_ExcludedChars.Find(c) >= 0; }
};
