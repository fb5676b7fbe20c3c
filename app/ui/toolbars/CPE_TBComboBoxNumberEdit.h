#pragma once

// The edit of a number combo button: digits only, and after each typed
// character a value below the minimum or above the maximum is replaced by
// that bound (its integer part), the caret at the end. It has no context
// menu.

#include <QLineEdit>

class CPE_TBComboBoxNumberEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CPE_TBComboBoxNumberEdit(QWidget* pParent = nullptr);

  float GetMinimum() const { return m_fMin; }
  float GetMaximum() const { return m_fMax; }
  // Clears the focus flag.
  void SetRange(float fMin, float fMax);
  bool HasFocusFlag() const { return m_bFocus; }

 signals:
  // The text changed: typed (with focus), or set while the focus flag is
  // clear.
  void EditChanged();

 protected:
  void keyPressEvent(QKeyEvent* pEvent) override;
  void focusInEvent(QFocusEvent* pEvent) override;

 private:
  void Clamp();

  float m_fMin = 0.0f;
  float m_fMax = 300.0f;
  bool m_bFocus = false;
};
