/*
 * Keeps typed numbers in range and reports changes on two paths chosen by m_bFocus. While the flag
 * is clear each text change is signalled directly; once focus has set it, keyPressEvent signals
 * instead, after clamping.
 */
#include "app/ui/toolbars/CPE_TBComboBoxNumberEdit.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

CPE_TBComboBoxNumberEdit::CPE_TBComboBoxNumberEdit(QWidget* pParent) : QLineEdit(pParent) {
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  setContextMenuPolicy(Qt::NoContextMenu);
  connect(this, &QLineEdit::textChanged, this, [this]() {
    if (!m_bFocus) emit EditChanged();
  });
}

void CPE_TBComboBoxNumberEdit::SetRange(float fMin, float fMax) {
  m_fMin = fMin;
  m_fMax = fMax;
  m_bFocus = false;
}

void CPE_TBComboBoxNumberEdit::keyPressEvent(QKeyEvent* pEvent) {
  const QString before = text();
  QLineEdit::keyPressEvent(pEvent);
  // Keys without a printable character, such as Backspace or the arrows, are not clamped.
  if (pEvent->text().isEmpty() || !pEvent->text().at(0).isPrint()) return;
  Clamp();
  // With a maximum of 300, typing 5 after 300 gives 3005, which is clamped back to 300: nothing
  // changed, so no signal.
  if (m_bFocus && text() != before) emit EditChanged();
}

void CPE_TBComboBoxNumberEdit::focusInEvent(QFocusEvent* pEvent) {
  m_bFocus = true;
  QLineEdit::focusInEvent(pEvent);
}

void CPE_TBComboBoxNumberEdit::Clamp() {
  const QString current = text();
  if (current.isEmpty()) return;
  const double value = current.toDouble();
  QString bounded;
  if (value < m_fMin)
    bounded = QString::number(static_cast<int>(m_fMin));
  else if (value > m_fMax)
    bounded = QString::number(static_cast<int>(m_fMax));
  if (!bounded.isEmpty() && bounded != current) setText(bounded);
  setCursorPosition(static_cast<int>(text().size()));
}
