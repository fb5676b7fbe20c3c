/*
 * Keeps excluded characters out of a single-line edit and a multi-line box. The single-line class
 * overrides the handlers through which text arrives: keys, pasting, the middle mouse button and
 * input methods. The multi-line class is a helper object attached to an existing box, which
 * watches the box's events and either handles them itself or lets them through. In both, pasted
 * text loses its excluded characters and keeps the rest.
 */
#include "app/dialogs/common/CPDE_CMDlg_FilterEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "api/IPDE_PlatformHandler.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"

CPDE_CMDlg_FilterEdit::CPDE_CMDlg_FilterEdit(QWidget* parent) : CPDE_CMDlg_NumberEdit(parent) {}

int CPDE_CMDlg_FilterEdit::IsValidNumberText(const CFX_ByteString& text) {
  // One excluded character rejects the whole text; empty text is valid.
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i)
    if (IsExcluded(static_cast<unsigned char>(text[i]))) return 0;
  return 1;
}

void CPDE_CMDlg_FilterEdit::Paste() {
  if (!m_pApp) return;
  IPDE_PlatformHandler* handler = GetPlatformHandler(m_pApp);
  if (!handler) return;
  const CFX_WideString clip = handler->GetClipboardText(GetHandle());
  QString kept;
  for (FX_STRSIZE i = 0; i < clip.GetLength(); ++i)
    if (!IsExcluded(clip[i])) kept += QChar(clip[i]);
  // The kept text goes to the end, wherever the caret was, and the caret follows it.
  setText(text() + kept);
  const int length = static_cast<int>(text().size());
  SetSel(length, length);
}

void CPDE_CMDlg_FilterEdit::keyPressEvent(QKeyEvent* event) {
  // Pasting by key goes through the filter too.
  if (TakePasteKey(event)) return;
  const FX_WCHAR c = TypedChar(event);
  if (event->modifiers() & Qt::ControlModifier) {
    // Ctrl+A arrives as the control character 1.
    if (c == 1) selectAll();
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Keys without a character, such as the arrows, and Backspace need no filtering and keep the
  // toolkit's behaviour.
  if (!c || c == 0x08) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  // The selection is removed before the test, so an excluded character still deletes selected
  // text.
  Clear();
  if (IsExcluded(c)) return;
  insert(QString(QChar(c)));
}

void CPDE_CMDlg_FilterEdit::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Where the platform has a mouse selection, a middle click pastes it. The base handler would
  // insert that text unfiltered, so it is not called in this case.
  if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection()) {
    CPDE_CMDlg_NumberEdit::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  QString kept;
  for (QChar c : clipboard->text(QClipboard::Selection))
    if (!IsExcluded(c.unicode())) kept += c;
  if (!isReadOnly()) insert(kept);
}

void CPDE_CMDlg_FilterEdit::inputMethodEvent(QInputMethodEvent* event) {
  QString kept;
  for (QChar c : event->commitString())
    if (!IsExcluded(c.unicode())) kept += c;
  // Only the committed text is filtered; the text still being composed passes unchanged. The
  // replacement range must be carried over, or the commit would no longer replace the same
  // characters.
  QInputMethodEvent filtered(event->preeditString(), event->attributes());
  filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
  QLineEdit::inputMethodEvent(&filtered);
  event->setAccepted(filtered.isAccepted());
}

CPDE_CMDlg_MultiLineFilterEdit::CPDE_CMDlg_MultiLineFilterEdit(QPlainTextEdit* pBox, IPDE_App* pApp)
    : QObject(pBox), m_pBox(pBox), m_pApp(pApp) {
  setObjectName(QStringLiteral("FilterEdit"));
  pBox->installEventFilter(this);
  // The box's context menu arrives at its viewport.
  pBox->viewport()->installEventFilter(this);
}

CPDE_CMDlg_MultiLineFilterEdit* CPDE_CMDlg_MultiLineFilterEdit::Attach(QPlainTextEdit* pBox, IPDE_App* pApp) {
  if (!pBox) return nullptr;
  // A box gets one filter at most. A second call returns the first filter and ignores the pApp
  // given.
  if (CPDE_CMDlg_MultiLineFilterEdit* pOld = Of(pBox)) return pOld;
  return new CPDE_CMDlg_MultiLineFilterEdit(pBox, pApp);
}

CPDE_CMDlg_MultiLineFilterEdit* CPDE_CMDlg_MultiLineFilterEdit::Of(const QPlainTextEdit* pBox) {
  if (!pBox) return nullptr;
  for (QObject* pChild : pBox->children())
    if (auto* pFilter = dynamic_cast<CPDE_CMDlg_MultiLineFilterEdit*>(pChild)) return pFilter;
  return nullptr;
}

QString CPDE_CMDlg_MultiLineFilterEdit::Kept(const CFX_WideString& text) const {
  QString kept;
  // With "<>" excluded, "a<b>" becomes "ab".
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i)
    if (m_ExcludedChars.Find(text[i]) < 0) kept += QChar(text[i]);
  return kept;
}

CFX_WideString CPDE_CMDlg_MultiLineFilterEdit::ClipboardText() const {
  IPDE_PlatformHandler* handler = m_pApp ? GetPlatformHandler(m_pApp) : nullptr;
  // Without a host or handler the result is empty, so pasting adds nothing.
  return handler ? handler->GetClipboardText(platform::GetWidgetHandle(m_pBox)) : CFX_WideString();
}

void CPDE_CMDlg_MultiLineFilterEdit::Copy() {
  IPDE_PlatformHandler* handler = m_pApp ? GetPlatformHandler(m_pApp) : nullptr;
  const QTextCursor cursor = m_pBox->textCursor();
  if (!handler || !cursor.hasSelection()) return;
  // The box keeps its line breaks as paragraph separators.
  QString text = cursor.selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  handler->SetClipboardText(platform::GetWidgetHandle(m_pBox), platform::FromQString(text));
}

void CPDE_CMDlg_MultiLineFilterEdit::Paste() {
  if (!m_pApp) return;
  const QString kept = Kept(ClipboardText());
  // The menu's Paste appends at the end of the text, unlike the paste key in eventFilter, which
  // inserts at the caret. setPlainText puts the caret at the start, so it is moved to the end
  // afterwards.
  m_pBox->setPlainText(m_pBox->toPlainText() + kept);
  QTextCursor cursor = m_pBox->textCursor();
  cursor.movePosition(QTextCursor::End);
  m_pBox->setTextCursor(cursor);
}

bool CPDE_CMDlg_MultiLineFilterEdit::eventFilter(QObject* pWatched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    auto* pMenu = static_cast<QContextMenuEvent*>(event);
    // textCursor returns a copy, but removing text through it still changes the box's document.
    QTextCursor cursor = m_pBox->textCursor();
    switch (cmdlg::TrackEditMenu(m_pBox, m_pApp, pMenu->globalPos(), cursor.hasSelection(), m_pBox->isReadOnly())) {
      case kEditCmdCopy:
        Copy();
        break;
      case kEditCmdCut:
        Copy();
        cursor.removeSelectedText();
        break;
      case kEditCmdClear:
        cursor.removeSelectedText();
        break;
      case kEditCmdPaste:
        Paste();
        break;
      default:
        break;
    }
    event->accept();
    return true;
  }
  // Both the box and its viewport are watched, and key presses are filtered only for the box. A
  // read-only box takes no typed text, so its keys pass untouched.
  if (pWatched != m_pBox || event->type() != QEvent::KeyPress || m_pBox->isReadOnly())
    return QObject::eventFilter(pWatched, event);
  auto* pKey = static_cast<QKeyEvent*>(event);
  if (pKey->matches(QKeySequence::Paste)) {
    // insertText replaces the current selection, if there is one.
    m_pBox->textCursor().insertText(Kept(ClipboardText()));
    m_pBox->ensureCursorVisible();
    return true;
  }
  if (pKey->modifiers() & Qt::ControlModifier) {
    if (pKey->key() == Qt::Key_A) {
      m_pBox->selectAll();
      return true;
    }
    // Returning false lets the box handle its other Ctrl shortcuts itself.
    return false;
  }
  const QString typed = pKey->text();
  // Control characters below 0x20, such as the one from Enter, go to the box even if they are in
  // the excluded set.
  if (typed.size() == 1 && typed[0].unicode() >= 0x20 && m_ExcludedChars.Find(typed[0].unicode()) >= 0) {
    // The selection goes, the character does not come.
    m_pBox->textCursor().removeSelectedText();
    return true;
  }
  return false;
}
