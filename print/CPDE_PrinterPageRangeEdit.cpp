/*
 * Keeps a number and its displayed text in step while the user types, steps the value or leaves
 * the field. Typed text goes through OnTextEdited, which parses it and caps it at the maximum; the
 * wheel and OnSpin go through Step; Show formats the stored value and replaces the text. A text
 * change raises textChanged and so Notify, also when Show made it, so the parent hears of changes
 * made by the program too. m_bUpdating keeps Show's own replacement from being parsed as typing.
 */
#include "print/CPDE_PrinterPageRangeEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "api/IPDE_App.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"

namespace {

// Slack for comparing decimals with their limits, since repeated steps gather rounding errors.
constexpr double kTolerance = 0.00001;

CFX_WideString Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return CFX_WideString::FromUTF8(buffer);
}

// "%.2lf" without trailing zeros and without a trailing point.
CFX_WideString FormatTrimmed(double value) {
  CFX_WideString text = Format("%.2lf", value);
  // Zeros are cut only behind a point; otherwise "100" would shrink to "1". Examples: 12.50
  // becomes "12.5" and 100.00 becomes "100".
  if (text.Find(u'.') >= 0) {
    while (!text.IsEmpty() && text[text.GetLength() - 1] == u'0')
      text = text.Left(text.GetLength() - 1);
    if (!text.IsEmpty() && text[text.GetLength() - 1] == u'.')
      text = text.Left(text.GetLength() - 1);
  }
  return text;
}

const char* MeasureFormat(int unit) {
  switch (unit) {
    case 1:
      return "%.3lf";
    case 2:
    case 3:
      return "%.2lf";
    default:
      return "%.1lf";
  }
}

bool IsDigit(FX_WCHAR c) { return c >= u'0' && c <= u'9'; }

}  // namespace

CPDE_PrinterPageRangeEdit::CPDE_PrinterPageRangeEdit(UINT id, QWidget* parent) : QLineEdit(parent), m_nId(id) {
  // textChanged also fires for text set with setText, while textEdited does not. That is why
  // notifying hangs on the first signal and parsing on the second.
  QObject::connect(this, &QLineEdit::textChanged, [this] { OnTextChanged(); });
  QObject::connect(this, &QLineEdit::textEdited, [this] { OnTextEdited(); });
}

platform::CDialog::ControlFactory CPDE_PrinterPageRangeEdit::Factory(CPDE_PrinterPageRangeEdit** created) {
  // The lambda keeps the address and writes to it when the dialog creates the control, so the
  // pointer variable must still exist then.
  return [created](QWidget* parent, const platform::DialogItemTemplate& item) -> QWidget* {
    auto* edit = new CPDE_PrinterPageRangeEdit(item.id, parent);
    if (created)
      *created = edit;
    return edit;
  };
}

IPDE_App* CPDE_PrinterPageRangeEdit::App() const { return m_pApp ? m_pApp : GetHostApp(); }

void CPDE_PrinterPageRangeEdit::InitInteger(int minimum, int maximum, int value, UINT notifyMessage) {
  m_bDecimal = 0;
  m_nUnit = -1;
  m_nMin = minimum;
  m_nMax = maximum;
  // An out-of-range start value falls to the minimum even when it is too large: 120 in the range 1
  // to 99 gives 1.
  m_nValue = m_nShown = value < minimum || value > maximum ? minimum : value;
  m_nNotify = notifyMessage;
  Show();
}

void CPDE_PrinterPageRangeEdit::InitDecimal(double minimum, double maximum, double value, UINT notifyMessage) {
  m_bDecimal = 1;
  m_nUnit = -1;
  m_dMin = minimum;
  m_dMax = maximum;
  m_dValue = m_dWorking = value < minimum || value > maximum ? minimum : value;
  m_nNotify = notifyMessage;
  Show();
}

void CPDE_PrinterPageRangeEdit::InitMeasure(double minimum, double maximum, double value, int unit,
                                            UINT notifyMessage) {
  // InitDecimal resets the unit to -1, so the unit has to be set after it, and the text shown
  // again: 0.5 inches first appears with its zeros trimmed, then with three decimals.
  InitDecimal(minimum, maximum, value, notifyMessage);
  m_nUnit = unit;
  Show();
}

void CPDE_PrinterPageRangeEdit::SetUnitStep() {
  switch (m_nUnit) {
    case 1:
      m_dStep = 0.001;
      break;
    case 2:
    case 3:
      m_dStep = 0.01;
      break;
    default:
      m_dStep = 0.1;
      break;
  }
}

void CPDE_PrinterPageRangeEdit::Show() {
  CFX_WideString text;
  if (!m_bDecimal) {
    text = CFX_WideString::FormatInteger(m_nValue);
  } else if (m_nUnit < 0) {
    text = FormatTrimmed(m_dValue);
  } else {
    // Only a measure is pulled into its range here. m_dWorking keeps its own value.
    m_dValue = std::fmin(std::fmax(m_dValue, m_dMin), m_dMax);
    text = Format(MeasureFormat(m_nUnit), m_dValue);
  }
  text.Remove(u'\r');
  text.Remove(u'\n');
  if (IPDE_App* pApp = App())
    pApp->ConvertDecimalSeparator(text, 0);
  // The whole text is replaced as typing would, so that the edit's own undo
  // holds the change; a decimal edit keeps its caret.
  const int caret = cursorPosition();
  // insert can raise textEdited, and OnTextEdited would then parse this text and call Show again.
  m_bUpdating = 1;
  selectAll();
  insert(platform::ToQString(text));
  // The new text may be shorter than the old one, so the caret is held within its length.
  if (m_bDecimal)
    setCursorPosition(std::min(caret, static_cast<int>(QLineEdit::text().size())));
  m_bUpdating = 0;
}

int CPDE_PrinterPageRangeEdit::ParseInteger() const {
  // The first line, at most 260 characters, as a whole number.
  QString line = text().section(QLatin1Char('\n'), 0, 0).left(260);
  // atoi reads the leading digits and gives 0 for empty text, which may lie below the minimum.
  return std::atoi(line.toUtf8().constData());
}

bool CPDE_PrinterPageRangeEdit::ParseDecimal(double* pValue) {
  CFX_WideString typed = platform::FromQString(text());
  if (m_pProvider) {
    if (IPDE_App* pApp = App())
      pApp->ConvertDecimalSeparator(typed, 1);
  }
  typed.Replace(u"\r\n", u"");
  // The format rules apply while the user is editing. Once the focus has left, strtod simply takes
  // the leading number and this method returns true.
  if (!m_bFocusLeft) {
    bool ok = true;
    if (m_nUnit < 0) {
      const int percent = typed.Find(u'%');
      if (percent >= 0) {
        // The percent sign must be the last character: "50%" gives 50, "5%0" is refused.
        ok = percent == typed.GetLength() - 1;
        typed = typed.Left(percent);
      }
    } else {
      const CFX_WideString unit = GetUnitNameText(m_nUnit);
      const int at = unit.IsEmpty() ? -1 : typed.Find(unit.c_str());
      if (at >= 0) {
        ok = at + unit.GetLength() == typed.GetLength();
        typed = typed.Left(at);
      } else {
        // No character but a digit or "." may stand before a digit.
        bool other = false;
        for (int i = 0; i < typed.GetLength() && ok; ++i) {
          const FX_WCHAR c = typed[i];
          // With no unit name in the text, "12 c" passes as a unit being typed, while "1c2" is
          // refused.
          if (IsDigit(c) && other)
            ok = false;
          else if (!IsDigit(c) && c != u'.')
            other = true;
        }
      }
    }
    if (!ok) {
      m_bUpdating = 1;
      // The refused text gives way to the last stored value; OnTextEdited then calls Show to give
      // it the format of its mode.
      setText(platform::ToQString(Format("%lf", m_dValue)));
      m_bUpdating = 0;
      return false;
    }
  }
  typed.Trim();
  *pValue = std::strtod(typed.UTF8Encode().c_str(), nullptr);
  return true;
}

void CPDE_PrinterPageRangeEdit::Notify() {
  if (!m_nNotify)
    return;
  // A parent that is not a MessageWindow is told nothing.
  auto* pParent = dynamic_cast<platform::MessageWindow*>(parentWidget());
  if (pParent)
    pParent->SendMessage(m_nNotify, m_nId + 0x3000000,
                         reinterpret_cast<LPARAM>(platform::GetWidgetHandle(this)));
}

void CPDE_PrinterPageRangeEdit::OnTextChanged() { Notify(); }

void CPDE_PrinterPageRangeEdit::OnTextEdited() {
  if (m_bUpdating)
    return;
  m_bFocusLeft = 0;
  if (!m_bDecimal) {
    // Only the maximum is applied during typing, as the first digit of a valid number may lie
    // below the minimum. With a maximum of 99, typing 150 gives 99. The value is stored before
    // Show, because Show's text change notifies the parent, which may read GetInteger at once.
    const int parsed = std::min(ParseInteger(), m_nMax);
    m_nValue = m_nShown = parsed;
    Show();
    return;
  }
  double value = 0;
  if (!ParseDecimal(&value)) {
    Show();
    return;
  }
  if (value - m_dMax >= kTolerance) {
    m_dValue = m_dWorking = m_dMax;
    Show();
    return;
  }
  // A decimal being typed changes the working value alone and the text is left as typed, so "1."
  // is not trimmed to "1" before its decimals arrive. GetValue follows when the focus leaves or a
  // step is made.
  m_dWorking = value;
}

void CPDE_PrinterPageRangeEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Set before parsing, so that ParseDecimal skips its format rules. The next edit by the user
  // clears it.
  m_bFocusLeft = 1;
  if (!m_bDecimal) {
    const int value = ParseInteger();
    // A number outside the range is not corrected here: the stored value and the text both stay.
    if (value >= m_nMin && value <= m_nMax) {
      m_nValue = m_nShown = value;
      Show();
    }
    return;
  }
  double value = 0;
  if (ParseDecimal(&value) && value >= m_dMin - kTolerance && value < m_dMax + kTolerance) {
    m_dValue = m_dWorking = value;
    Show();
  }
}

void CPDE_PrinterPageRangeEdit::Step(int direction) {
  if (m_bDecimal) {
    const double next = m_dWorking + direction * m_dStep;
    // A decimal step past a limit is refused, not shortened: from 9.5 with step 1 and maximum 10
    // nothing happens. The tolerance lets three steps of 0.1 reach a maximum of 0.3 although their
    // sum is slightly larger.
    if (next - m_dMax > kTolerance || m_dMin - next > kTolerance)
      return;
    m_dValue = m_dWorking = next;
    Show();
    return;
  }
  if ((direction > 0 && m_nShown < m_nMax) || (direction < 0 && m_nShown > m_nMin)) {
    // An integer step is clamped instead, so a typed 0 in the range 1 to 99 steps up to 1.
    m_nValue = m_nShown = std::min(std::max(m_nShown + direction * m_nStep, m_nMin), m_nMax);
    Show();
  }
}

void CPDE_PrinterPageRangeEdit::OnSpin(int code) {
  if (code == 0)
    Step(1);
  else if (code == 1)
    Step(-1);
}

void CPDE_PrinterPageRangeEdit::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // The sign alone counts: one wheel event makes one step, however large its delta.
  if (delta > 0)
    Step(1);
  else if (delta < 0)
    Step(-1);
  event->accept();
}

namespace {

// The keys the edit never sees (down and up alike).
bool IsBlockedKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
         key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

void CPDE_PrinterPageRangeEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Dropped, not passed on: Enter here must not press the dialog's default
  // button.
  if (IsBlockedKey(key)) {
    event->accept();
    return;
  }
  if (key == Qt::Key_Right && cursorPosition() >= static_cast<int>(text().size())) {
    event->accept();
    return;
  }
  const QString typed = event->text();
  // These keys are passed on before the character filter, because Backspace and Delete can carry a
  // control character as their text, which the filter would drop.
  if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right ||
      typed.isEmpty()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Characters: digits, and one decimal point.
  const QChar c = typed.at(0);
  const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  const bool point = c == QLatin1Char('.') && !text().contains(QLatin1Char('.'));
  if (!digit && !point) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void CPDE_PrinterPageRangeEdit::keyReleaseEvent(QKeyEvent* event) {
  // The release is swallowed like the press, so that the parent does not receive half of a key
  // stroke.
  if (IsBlockedKey(event->key())) {
    event->accept();
    return;
  }
  QLineEdit::keyReleaseEvent(event);
}
