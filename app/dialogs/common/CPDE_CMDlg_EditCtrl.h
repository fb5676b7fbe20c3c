#pragma once

// An edit with the program's own localised context menu (Copy, Cut, Delete,
// Paste) in place of the toolkit's, copying through the platform handler.
// A password edit neither copies nor cuts.

#include "app/dialogs/common/CPDE_CMDlg_CustomEdit.h"

class CPDE_CMDlg_EditCtrl : public CPDE_CMDlg_CustomEdit {
 public:
  explicit CPDE_CMDlg_EditCtrl(QWidget* parent = nullptr);

  // Copies the selection to the clipboard; nothing without a selection or
  // host.
  virtual void Copy();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
