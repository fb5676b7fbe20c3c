/*
 * Runs a number edit and an up-down button as one control that holds a value within a range.
 * Create builds both, installs the focus filter and writes the first value. After that, text
 * changes arrive through OnCommand, focus loss through eventFilter and spin clicks through
 * OnMessage. Steps and corrections go back into the edit through SetValue, while m_bNotify decides
 * whether a text change is reported to the parent. SetStep has to come before SetRange, which
 * rounds decimal bounds with the stored count of decimals.
 */
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/dialogs/common/CPDE_CMDlg_NumberEdit.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"

namespace {

// "%g" of the value, as the C library writes it.
QString FormatG(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return QString::fromLatin1(buffer);
}

// "3.25" gives 4 - 1 - 1 = 2. Both "3" and "3." give 0, so callers test for a trailing point
// themselves.
int CountAfterPoint(const QString& text) {
  const int dot = static_cast<int>(text.indexOf(u'.'));
  return dot < 0 ? 0 : static_cast<int>(text.size()) - dot - 1;
}

// In OnDeltaPos, values closer than this count as the same step position; it absorbs the error
// that repeated additions of a step such as 0.1 build up.
constexpr double kTolerance = 0.00002;

}  // namespace

CPDE_CMDlg_NumberSpinEdit::CPDE_CMDlg_NumberSpinEdit(IPDE_App* pApp, QWidget* pParent)
    : platform::CDialog(kTemplateId, "Quillon", nullptr), m_pApp(pApp), m_pParentWnd(pParent) {
  // Item 2286 becomes the number edit.
  SetControlFactory(kEditId, [this](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    m_pEdit = new CPDE_CMDlg_NumberEdit(parent);
    return m_pEdit;
  });
}

CPDE_CMDlg_NumberSpinEdit::~CPDE_CMDlg_NumberSpinEdit() = default;

BOOL CPDE_CMDlg_NumberSpinEdit::Create(int x, int y, QWidget* pInsertAfter, double dMin, double dMax,
                                       double dValue, BOOL bDecimal) {
  if (!m_pParentWnd || !HasTemplate()) return FALSE;
  // Setting the first text changes the edit too, so the flag stays down until the end and the
  // parent is not told during setup.
  m_bNotify = 0;
  if (!CreateAsChild(m_pParentWnd)) return FALSE;
  setFocusPolicy(Qt::TabFocus);
  move(x, y);
  show();
  if (pInsertAfter && pInsertAfter->parentWidget() == m_pParentWnd) QWidget::setTabOrder(pInsertAfter, this);
  m_pSpin = dynamic_cast<platform::UpDownControl*>(GetDlgItem(kSpinId));
  if (!m_pEdit) m_pEdit = dynamic_cast<CPDE_CMDlg_NumberEdit*>(GetDlgItem(kEditId));
  if (!m_pEdit || !m_pSpin) return FALSE;
  m_pEdit->installEventFilter(this);
  m_pEdit->SetApp(m_pApp);
  m_pEdit->m_bDecimal = bDecimal;
  m_bDecimal = bDecimal;
  m_dMin = dMin;
  m_dMax = dMax;
  m_pEdit->SetMaxValue(dMax);
  m_pEdit->SetMinValue(dMin);
  if (bDecimal) {
    SetEditText(FormatG(dValue));
  } else {
    SetEditText(QString::number(static_cast<int>(dValue)));
    SetSpinRange();
  }
  m_bNotify = 1;
  return TRUE;
}

void CPDE_CMDlg_NumberSpinEdit::SetSpinRange() {
  if (m_pSpin) m_pSpin->SetRange(static_cast<int>(m_dMin), static_cast<int>(m_dMax));
}

void CPDE_CMDlg_NumberSpinEdit::SetStep(int nDecimals, double dStep) {
  m_nDecimals = nDecimals;
  m_dStep = dStep;
}

void CPDE_CMDlg_NumberSpinEdit::SetRange(double dMin, double dMax) {
  if (m_bDecimal) {
    const double p = static_cast<double>(static_cast<int64_t>(std::pow(10.0, m_nDecimals)));
    // Products such as 9.98 * 100 land a hair off the integer: round first
    // to the nearest representable step before taking the bound.
    const double lo = dMin * p;
    const double hi = dMax * p;
    // The bounds move inward to values that can be written with the allowed decimals: with two, a
    // minimum of 0.123 becomes ceil(12.3) / 100 = 0.13 and a maximum of 0.987 becomes floor(98.7)
    // / 100 = 0.98.
    m_dMin = std::ceil(lo - 1e-9 * std::max(1.0, std::fabs(lo))) / p;
    m_dMax = std::floor(hi + 1e-9 * std::max(1.0, std::fabs(hi))) / p;
  } else {
    m_dMin = dMin;
    m_dMax = dMax;
    SetSpinRange();
  }
  if (m_pEdit) {
    m_pEdit->SetMaxValue(m_dMax);
    m_pEdit->SetMinValue(m_dMin);
  }
}

QString CPDE_CMDlg_NumberSpinEdit::FormatDecimals(double value, int nDecimals) const {
  char format[16];
  std::snprintf(format, sizeof format, "%%.%df", nDecimals);
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, value);
  CFX_WideString text = platform::FromQString(QString::fromLatin1(buffer));
  if (m_pApp) m_pApp->ConvertDecimalSeparator(text, 0);
  return platform::ToQString(text);
}

void CPDE_CMDlg_NumberSpinEdit::SetEditText(const QString& text) {
  if (!m_pEdit) return;
  m_pEdit->setText(text);
  m_pEdit->setCursorPosition(static_cast<int>(m_pEdit->text().size()));
}

void CPDE_CMDlg_NumberSpinEdit::SetValue(double dValue, int bNotify) {
  if (!m_pEdit) return;
  const int saved = m_bNotify;
  m_bNotify = bNotify;
  if (m_bDecimal) {
    if (dValue > m_dMax) dValue = m_dMax;
    if (dValue < m_dMin) dValue = m_dMin;
    const QString g = FormatG(dValue);
    const QString c = m_pEdit->text();
    int d = CountAfterPoint(g);
    bool keepTyped = false;
    // Decimals already in the edit are kept, up to m_nDecimals: with "2.50" shown, a new value 3
    // is written as "3.00", since %g alone gives no decimals but the old text has two. A text
    // ending in '.' is put back as it stands, so a half-typed "12." keeps its point.
    if (!c.isEmpty() && c.contains(u'.')) {
      if (c.endsWith(u'.'))
        keepTyped = true;
      else
        d = std::max(CountAfterPoint(c), d);
    }
    d = std::min(d, m_nDecimals);
    SetEditText(keepTyped ? c : FormatDecimals(dValue, d));
  } else {
    SetEditText(QString::number(static_cast<int>(dValue)));
  }
  m_bNotify = saved;
}

double CPDE_CMDlg_NumberSpinEdit::GetValue() {
  // The edit applies no bounds when read, so a half-typed number may lie below the minimum; it
  // reads as the minimum, like an empty edit. A value above the maximum is returned unchanged.
  if (!m_pEdit || m_pEdit->text().isEmpty()) return m_dMin;
  const double value = m_pEdit->GetValue();
  return value < m_dMin ? m_dMin : value;
}

int CPDE_CMDlg_NumberSpinEdit::GetIntValue() {
  if (!m_pEdit || m_pEdit->text().isEmpty()) return static_cast<int>(m_dMin);
  const double value = m_pEdit->GetValue();
  return value < m_dMin ? static_cast<int>(m_dMin) : m_pEdit->GetIntValue();
}

CFX_WideString CPDE_CMDlg_NumberSpinEdit::GetText() const {
  return m_pEdit ? platform::FromQString(m_pEdit->text()) : CFX_WideString();
}

int CPDE_CMDlg_NumberSpinEdit::GetTextLength() const {
  return m_pEdit ? static_cast<int>(m_pEdit->text().size()) : 0;
}

void CPDE_CMDlg_NumberSpinEdit::Enable(BOOL bEnable) {
  EnableDlgItem(kEditId, bEnable);
  EnableDlgItem(kSpinId, bEnable);
  m_bEnabled = bEnable ? 1 : 0;
  setFocusPolicy(bEnable ? Qt::TabFocus : Qt::NoFocus);
}

void CPDE_CMDlg_NumberSpinEdit::ExpandWidth(int dx) {
  resize(width() + dx, height());
  if (m_pEdit) m_pEdit->resize(m_pEdit->width() + dx, m_pEdit->height());
  if (m_pSpin) m_pSpin->move(m_pSpin->x() + dx, m_pSpin->y());
}

void CPDE_CMDlg_NumberSpinEdit::NotifyParent() {
  if (auto* window = dynamic_cast<platform::MessageWindow*>(m_pParentWnd))
    window->SendMessage(kNumberSpinEditChanged, reinterpret_cast<WPARAM>(GetSafeHwnd()), 0);
}

void CPDE_CMDlg_NumberSpinEdit::OnDeltaPos(int nDelta) {
  const double a = m_pEdit->GetValue();
  double b = std::trunc(a);
  // For a positive value this moves b to the first step position at or above it, counted from the
  // whole part. With step 0.25, 1.3 gives 1, 1.25, 1.5: up goes to 1.5, down to 1.25. From 1.5, b
  // already equals the value, so up adds one more step and gives 1.75. With a step of zero the
  // loop would not end, hence the test.
  if (m_dStep > 0)
    while (b < a) b += m_dStep;
  if (nDelta <= 0) {
    if (b - a < kTolerance) b += m_dStep;
    if (b > m_dMax) b = m_dMax;
  } else {
    b -= m_dStep;
    if (a - b < kTolerance) b -= m_dStep;
    if (b < m_dMin) b = m_dMin;
  }
  SetValue(b, 1);
}

void CPDE_CMDlg_NumberSpinEdit::OnEditChange() {
  const QString text = m_pEdit->text();
  // A trailing point means the number is still being typed: nothing is corrected or reported yet.
  if (!text.isEmpty() && text.endsWith(u'.')) return;
  if (m_bDecimal && CountAfterPoint(text) > m_nDecimals) {
    const double p = std::pow(10.0, m_nDecimals);
    // Cuts surplus digits: with two decimals, 1.239 becomes floor(123.9) / 100 = 1.23. The 1e-9
    // keeps 0.290 at 0.29, because 0.29 * 100 comes out just under 29. Writing the text changes
    // the edit again, so notification is off here and the parent is told once, below.
    SetValue(std::floor(m_pEdit->GetValue() * p + 1e-9) / p, 0);
  }
  if (m_bNotify) NotifyParent();
}

void CPDE_CMDlg_NumberSpinEdit::OnEditKillFocus() {
  const QString text = m_pEdit->text();
  const double value = m_pEdit->GetValue();
  if (!text.isEmpty() && value >= m_dMin && value <= m_dMax) {
    if (!m_bDecimal) return;
    const int dot = static_cast<int>(text.indexOf(u'.'));
    // Digits after the point stay as typed; "12" and "12." go on to be padded, to "12.00" with two
    // decimals. The value stays the same, so that rewrite is silent.
    if (dot >= 0 && dot != text.size() - 1) return;
    const int saved = m_bNotify;
    m_bNotify = 0;
    SetEditText(FormatDecimals(std::atof(text.toLatin1().constData()), m_nDecimals));
    m_bNotify = saved;
    return;
  }
  // Empty or too small goes to the minimum, too large to the maximum. The correction is written
  // silently and then reported once, whatever m_bNotify holds.
  SetValue(text.isEmpty() || value < m_dMin ? m_dMin : m_dMax, 0);
  NotifyParent();
}

BOOL CPDE_CMDlg_NumberSpinEdit::OnCommand(UINT id, UINT code) {
  if (id == kEditId && code == platform::EN_CHANGE && m_pEdit) {
    OnEditChange();
    return TRUE;
  }
  if (id == kEditId && code == EN_KILLFOCUS && m_pEdit) {
    OnEditKillFocus();
    return TRUE;
  }
  return platform::CDialog::OnCommand(id, code);
}

LRESULT CPDE_CMDlg_NumberSpinEdit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam) {
    auto* change = reinterpret_cast<NMUPDOWN*>(lParam);
    if (change->hdr.code == UDN_DELTAPOS && change->hdr.idFrom == kSpinId) {
      // Whole numbers are stepped by the up-down control itself.
      if (!m_bDecimal || !m_pEdit) return 0;
      OnDeltaPos(change->iDelta);
      // A nonzero result tells an up-down control to drop its own change; the step has already
      // been written to the edit.
      return 1;
    }
  }
  return platform::CDialog::OnMessage(message, wParam, lParam);
}

bool CPDE_CMDlg_NumberSpinEdit::eventFilter(QObject* watched, QEvent* event) {
  // Qt runs the filter before the edit handles the event, so the text is corrected first.
  if (watched == m_pEdit && event->type() == QEvent::FocusOut) OnCommand(kEditId, EN_KILLFOCUS);
  return platform::CDialog::eventFilter(watched, event);
}

void CPDE_CMDlg_NumberSpinEdit::keyPressEvent(QKeyEvent* event) {
  // Tab, Enter and Escape belong to the dialog that holds the control.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Escape || event->key() == Qt::Key_Backtab) {
    event->ignore();
    return;
  }
  platform::CDialog::keyPressEvent(event);
}
