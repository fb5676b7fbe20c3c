/*
 * Shows a mask in place of a known password and takes a new one from the keyboard or an ASCII
 * clipboard text. The mask doubles as a marker: while the text equals m_MaskText, GetPassword
 * reports the stored password, otherwise it stores and returns the text. Gaining focus removes the
 * mask. The key, menu and mouse handlers close the ways by which text could be copied out or
 * pasted in around Paste.
 */
#include "app/dialogs/common/CPDE_CMDlg_PasswordEdit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include "api/IPDE_PlatformHandler.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/qt_string.h"

namespace {

bool IsAscii(const CFX_WideString& text) {
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i)
    if (text.GetAt(i) >= 128) return false;
  return true;
}

}  // namespace

CPDE_CMDlg_PasswordEdit::CPDE_CMDlg_PasswordEdit(QWidget* parent) : CPDE_CMDlg_CustomEdit(parent) {
  // Character 255 lies outside ASCII, so a text accepted by Paste cannot by itself equal this
  // default mask.
  m_MaskText.Format(u"%c%c%c%c%c%c", 255, 255, 255, 255, 255, 255);
  setEchoMode(QLineEdit::Password);
  // Drops and the selection paste would bypass the ASCII check.
  setAcceptDrops(false);
}

// The known password may share its buffer with what GetPassword handed out:
// it is not wiped here.
CPDE_CMDlg_PasswordEdit::~CPDE_CMDlg_PasswordEdit() = default;

void CPDE_CMDlg_PasswordEdit::SetPassword(const CFX_WideString& password) {
  m_Password = password;
  if (!m_Password.IsEmpty()) setText(platform::ToQString(m_MaskText));
}

// Leaves the shown text alone, so call it before SetPassword: an old mask still in the edit would
// differ from the new one and be taken by GetPassword for a typed password.
void CPDE_CMDlg_PasswordEdit::SetMaskText(const CFX_WideString& mask) { m_MaskText = mask; }

CFX_WideString CPDE_CMDlg_PasswordEdit::GetPassword() {
  const CFX_WideString typed = platform::FromQString(text());
  if (typed != m_MaskText) m_Password = typed;
  return m_Password;
}

void CPDE_CMDlg_PasswordEdit::Paste() {
  // The read-only test is needed here because the key handler calls Paste without one.
  if (!m_pApp || isReadOnly()) return;
  IPDE_PlatformHandler* handler = GetPlatformHandler(m_pApp);
  if (!handler) return;
  const CFX_WideString text = handler->GetClipboardText(GetHandle());
  // One character of 128 or above rejects the whole clipboard text; nothing is filtered out or
  // inserted in part.
  if (!text.IsEmpty() && IsAscii(text)) insert(platform::ToQString(text));
}

void CPDE_CMDlg_PasswordEdit::focusInEvent(QFocusEvent* event) {
  // The mask goes as a whole, so that typed characters do not mix with it and end up in the
  // password.
  if (platform::FromQString(text()) == m_MaskText) clear();
  CPDE_CMDlg_CustomEdit::focusInEvent(event);
}

void CPDE_CMDlg_PasswordEdit::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {  // Ctrl+V and Shift+Insert
    Paste();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
    event->accept();
    return;
  }
  if (event->modifiers() & Qt::ControlModifier) {
    switch (event->key()) {
      case Qt::Key_A:
        selectAll();
        break;
      case Qt::Key_Z:
        undo();
        break;
      default:
        // Every other control character is swallowed.
        if (event->key() >= Qt::Key_At && event->key() <= Qt::Key_Underscore) break;
        // Keys outside the range '@' to '_', such as the arrows or Backspace, keep their usual
        // action with Ctrl. Letters other than A and Z do not get here, so Ctrl+Y, for one, does
        // nothing.
        CPDE_CMDlg_CustomEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    return;
  }
  CPDE_CMDlg_CustomEdit::keyPressEvent(event);
}

void CPDE_CMDlg_PasswordEdit::contextMenuEvent(QContextMenuEvent* event) {
  // Taking the focus can run focusInEvent and clear the mask, so it comes before the selection is
  // looked at for the menu.
  setFocus(Qt::PopupFocusReason);
  const bool readOnly = isReadOnly();
  platform::MenuTemplate menu;
  platform::MenuItemTemplate remove;
  remove.id = kEditCmdClear;
  remove.text = cmdlg::LoadText(m_pApp, 6478);
  remove.grayed = !hasSelectedText() || readOnly;
  platform::MenuItemTemplate paste;
  paste.id = kEditCmdPaste;
  paste.text = cmdlg::LoadText(m_pApp, 6495);
  paste.grayed = readOnly || !platform::IsClipboardTextAvailable();
  menu.items = {remove, paste};
  constexpr UINT kFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, in which
  // case neither branch below runs.
  const UINT command = platform::GetModalService()->TrackPopupMenu(
      menu, kFlags, event->globalPos().x(), event->globalPos().y(), nullptr, this);
  if (command == kEditCmdClear)
    Clear();
  else if (command == kEditCmdPaste)
    Paste();
  event->accept();
}

void CPDE_CMDlg_PasswordEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the primary selection: not into a password.
  if (event->button() == Qt::MiddleButton) {
    event->accept();
    return;
  }
  CPDE_CMDlg_CustomEdit::mouseReleaseEvent(event);
}
