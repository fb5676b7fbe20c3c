/*
 * Adds Windows-style selection calls and the shared context menu to a line edit. Derived edits
 * build their clipboard and menu handling on these.
 */
#include "app/dialogs/common/CPDE_CMDlg_CustomEdit.h"

#include "app/dialogs/common/cmdlg_routines.h"
#include "platform/ui/window_handles.h"

CPDE_CMDlg_CustomEdit::CPDE_CMDlg_CustomEdit(QWidget* parent) : QLineEdit(parent) {
  // The edits show their own context menu.
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

void CPDE_CMDlg_CustomEdit::GetSel(int& start, int& end) const {
  if (hasSelectedText()) {
    start = selectionStart();
    end = selectionEnd();
  } else {
    start = end = cursorPosition();
  }
}

void CPDE_CMDlg_CustomEdit::SetSel(int start, int end) {
  const int length = static_cast<int>(text().size());
  // Values out of range mean the end of the text, so SetSel(0, -1) selects everything. A start
  // after the end gives a negative length, which selects backwards and leaves the caret at end.
  if (start < 0 || start > length) start = length;
  if (end < 0 || end > length) end = length;
  setSelection(start, end - start);
  if (start == end) setCursorPosition(end);
}

void CPDE_CMDlg_CustomEdit::Clear() {
  if (hasSelectedText()) del();
}

HWND CPDE_CMDlg_CustomEdit::GetHandle() { return platform::GetWidgetHandle(this); }

UINT CPDE_CMDlg_CustomEdit::TrackContextMenu(const QPoint& screenPos, bool grayCopyWhenPassword) {
  return cmdlg::TrackEditMenu(this, m_pApp, screenPos, grayCopyWhenPassword);
}
