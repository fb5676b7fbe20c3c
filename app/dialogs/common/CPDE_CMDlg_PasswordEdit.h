#pragma once

// The password edit of the security dialogs: it can hold a known password
// without showing it. Until the user focuses it, it shows a fixed mask of
// six U+00FF characters; GetPassword then reports the known password, or
// the newly typed text once the user changed it. Its text never leaves it:
// copy and cut do nothing, and a paste is taken only when the clipboard
// holds plain ASCII text.

#include "app/dialogs/common/CPDE_CMDlg_CustomEdit.h"
#include "engine/core/CFX_WideString.h"

class CPDE_CMDlg_PasswordEdit : public CPDE_CMDlg_CustomEdit {
 public:
  explicit CPDE_CMDlg_PasswordEdit(QWidget* parent = nullptr);
  ~CPDE_CMDlg_PasswordEdit() override;

  // Stores the known password; when it is not empty the edit shows the mask.
  void SetPassword(const CFX_WideString& password);
  void SetMaskText(const CFX_WideString& mask);
  const CFX_WideString& GetMaskText() const { return m_MaskText; }
  // The typed text when it differs from the mask (it becomes the known
  // password), else the known password.
  CFX_WideString GetPassword();

  // The ASCII-only paste (Ctrl+V and the menu's Paste).
  void Paste();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CFX_WideString m_MaskText;
  CFX_WideString m_Password;
};
