#include "app/dialogs/common/CPDE_CMDlg_FilterEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "api/IPDE_PlatformHandler.h"
#include "platform/ui/qt_string.h"

CPDE_CMDlg_FilterEdit::CPDE_CMDlg_FilterEdit(QWidget* parent) : CPDE_CMDlg_NumberEdit(parent) {}

int CPDE_CMDlg_FilterEdit::IsValidNumberText(const CFX_ByteString& text) {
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
  setText(text() + kept);
  const int length = static_cast<int>(text().size());
  SetSel(length, length);
}

void CPDE_CMDlg_FilterEdit::keyPressEvent(QKeyEvent* event) {
  // Pasting by key goes through the filter too.
  if (TakePasteKey(event)) return;
  const FX_WCHAR c = TypedChar(event);
  if (event->modifiers() & Qt::ControlModifier) {
    if (c == 1) selectAll();
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (!c || c == 0x08) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  Clear();
  if (IsExcluded(c)) return;
  insert(QString(QChar(c)));
}

void CPDE_CMDlg_FilterEdit::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QGuiApplication::clipboard();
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
  QInputMethodEvent filtered(event->preeditString(), event->attributes());
  filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
  QLineEdit::inputMethodEvent(&filtered);
  event->setAccepted(filtered.isAccepted());
}
