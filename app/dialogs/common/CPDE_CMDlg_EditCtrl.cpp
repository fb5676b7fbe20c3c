/*
 * Routes copying in a line edit through the host's platform handler. Both the context menu and
 * Ctrl+C end in Copy, while pasting, and Ctrl+X in a normal edit, stay with the toolkit.
 */
#include "app/dialogs/common/CPDE_CMDlg_EditCtrl.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include "api/IPDE_PlatformHandler.h"
#include "platform/ui/qt_string.h"

CPDE_CMDlg_EditCtrl::CPDE_CMDlg_EditCtrl(QWidget* parent) : CPDE_CMDlg_CustomEdit(parent) {}

void CPDE_CMDlg_EditCtrl::Copy() {
  if (!m_pApp || !hasSelectedText()) return;
  if (IPDE_PlatformHandler* handler = GetPlatformHandler(m_pApp))
    handler->SetClipboardText(GetHandle(), platform::FromQString(selectedText()));
}

void CPDE_CMDlg_EditCtrl::contextMenuEvent(QContextMenuEvent* event) {
  switch (TrackContextMenu(event->globalPos(), true)) {
    case kEditCmdCopy:
      Copy();
      break;
    case kEditCmdCut:
      // Copy reads the selection that Clear removes, so it has to run first.
      Copy();
      Clear();
      break;
    case kEditCmdClear:
      Clear();
      break;
    case kEditCmdPaste:
      paste();
      break;
    default:
      break;
  }
  event->accept();
}

void CPDE_CMDlg_EditCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    if (event->key() == Qt::Key_C) {
      // A password never leaves its edit.
      if (echoMode() == QLineEdit::Normal) Copy();
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_A) {
      selectAll();
      event->accept();
      return;
    }
    // In a normal edit Ctrl+X falls through to the base class; here it is swallowed.
    if (event->key() == Qt::Key_X && echoMode() != QLineEdit::Normal) {
      event->accept();
      return;
    }
  }
  CPDE_CMDlg_CustomEdit::keyPressEvent(event);
}
