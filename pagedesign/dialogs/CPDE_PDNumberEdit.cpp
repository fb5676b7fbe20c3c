/*
 * Turns the text of a number box into a value rounded to m_Decimals places, and such a value back
 * into text. A change of the text runs FilterText, which cuts it at the first character that does
 * not fit; leaving the box runs ValidateOnKillFocus and then tells the parent dialog. SetValue
 * writes the box, while GetValue, TypedValue and ReadHeldValue parse its text and differ in how
 * they treat a number outside the range. m_Value holds the last number taken, and the range counts
 * only once SetRange has run.
 */
#include "pagedesign/dialogs/CPDE_PDNumberEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "api/IPDE_App.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

// Absorbs the error of a float widened to double: 0.1f becomes about 0.1000000015, which would
// otherwise fail against a maximum of 0.1.
constexpr double kTolerance = 0.000001;

double PowerOfTen(int n) {
  // Repeated squaring.
  double result = 1, base = 10;
  // For n = 2 the low bit is clear, so base becomes 100 first and is then multiplied in once; a
  // negative n takes the reciprocal at the end.
  for (unsigned e = static_cast<unsigned>(n < 0 ? -n : n); e; e >>= 1) {
    if (e & 1) result *= base;
    base *= base;
  }
  return n < 0 ? 1 / result : result;
}

// What the C library's decimal integer conversion reads: blanks, a sign,
// the digits; 0 when there are none.
double LeadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double value = 0;
  // Summing in a double means a long run of digits loses precision instead of overflowing an
  // integer.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

// The floating number at the start of the text, read in the "C" locale.
double LeadingFloat(const std::string& text) {
  static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  char* end = nullptr;
  const double value = strtod_l(text.c_str(), &end, c);
  return std::isfinite(value) ? value : 0;
}

}  // namespace

double RoundToDecimals(int n, double x) {
  const double p = PowerOfTen(n);
  // Works on the magnitude so that halves move away from zero: 0.125 gives 12.5 + 0.5 = 13, hence
  // 0.13, and -0.125 gives -0.13.
  const double scaled = std::fabs(x) * p + 0.5;
  // Beyond 64 bits the value has no decimals left to round.
  if (!std::isfinite(scaled) || scaled >= 9.2e18) return x;
  const double r = static_cast<double>(static_cast<int64_t>(scaled)) / p;
  return x < 0 ? -r : r;
}

double ParseDecimalText(const CFX_WideString& text) {
  // The sign comes off before the split. In "-0.5" the whole part is zero and could not carry the
  // minus over to the fraction.
  if (!text.IsEmpty() && text.GetAt(0) == u'-') return -ParseDecimalText(text.Mid(1));
  const std::string utf8(text.UTF8Encode().c_str());
  const size_t dot = utf8.find('.');
  const double whole = LeadingInteger(dot == std::string::npos ? utf8 : utf8.substr(0, dot));
  const double fraction = dot == std::string::npos ? 0 : LeadingFloat("0" + utf8.substr(dot));
  return whole + fraction;
}

CFX_WideString TrimTrailingZeros(const CFX_WideString& text) {
  const int dot = text.Find(u'.');
  if (dot < 0) return text;
  int end = text.GetLength();
  while (end > dot + 1 && text.GetAt(end - 1) == u'0') --end;
  // "2.500000" stops at "2.5". In "2.000000" no decimal is left, so the point goes too and "2"
  // remains; a text without a point, such as "100", keeps its zeros.
  if (end == dot + 1) end = dot;
  return text.Left(end);
}

// The module may be null; ConvertSeparator then leaves texts as they are.
CPDE_PDNumberEdit::CPDE_PDNumberEdit(CPDE_PageDesignModule* pModule) : m_pModule(pModule) {
  SetApp(pModule ? pModule->GetApp() : nullptr);
  // The control corrects its text before its dialog hears of the change:
  // this connection is made before the dialog's.
  connect(this, &QLineEdit::textChanged, this, [this] { FilterText(); });
}

platform::CDialog::ControlFactory CPDE_PDNumberEdit::Factory() {
  return AdoptAsControl(this);
}

void CPDE_PDNumberEdit::SetRange(double minimum, double maximum) {
  m_Minimum = RoundToDecimals(m_Decimals, minimum);
  m_Maximum = RoundToDecimals(m_Decimals, maximum);
  m_bRangeSet = true;
}

// Does not switch the range on: before the first SetRange the new maximum is stored but not
// checked.
void CPDE_PDNumberEdit::SetMaximum(double maximum) { m_Maximum = RoundToDecimals(m_Decimals, maximum); }

FX_WCHAR CPDE_PDNumberEdit::SetSuffixChar(FX_WCHAR suffix) {
  const FX_WCHAR previous = m_Suffix;
  m_Suffix = suffix;
  return previous;
}

CFX_WideString CPDE_PDNumberEdit::Text() const { return platform::FromQString(text()); }

void CPDE_PDNumberEdit::ConvertSeparator(CFX_WideString& text, int direction) const {
  if (IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr) pApp->ConvertDecimalSeparator(text, direction);
}

int CPDE_PDNumberEdit::SetValue(float v) {
  // Refused before anything is written, so both m_Value and the shown text survive a 0 result.
  if (m_bRangeSet && (v > m_Maximum + kTolerance || v < m_Minimum - kTolerance)) return 0;
  m_Value = RoundToDecimals(m_Decimals, v);
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%f", m_Value);
  CFX_WideString shown = CFX_WideString::FromUTF8(buffer);
  // Zeros are trimmed before the suffix is added, because trimming works from the end of the text.
  if (m_bTrimZeros) shown = TrimTrailingZeros(shown);
  if (m_Suffix) shown += m_Suffix;
  ConvertSeparator(shown, 0);
  setText(platform::ToQString(shown));
  return 1;
}

float CPDE_PDNumberEdit::GetValue() {
  CFX_WideString shown = Text();
  ConvertSeparator(shown, 1);
  const double x = RoundToDecimals(m_Decimals, ParseDecimalText(shown));
  // The bounds went through the same rounding as x, so a typed number equal to a bound compares
  // equal. Outside the range the box keeps its text and the previous m_Value is returned.
  if (!m_bRangeSet || (m_Minimum <= x && x <= m_Maximum)) m_Value = x;
  return static_cast<float>(m_Value);
}

double CPDE_PDNumberEdit::TypedValue() const {
  CFX_WideString shown = Text();
  ConvertSeparator(shown, 1);
  return RoundToDecimals(m_Decimals, ParseDecimalText(shown));
}

float CPDE_PDNumberEdit::ReadHeldValue() {
  CFX_WideString shown = Text();
  ConvertSeparator(shown, 1);
  const double x = RoundToDecimals(m_Decimals, ParseDecimalText(shown));
  if (m_bRangeSet && (x > m_Maximum || x < m_Minimum)) {
    // Goes through SetValue so that the box shows the bound as well, with its suffix and
    // separator.
    SetValue(static_cast<float>(x > m_Maximum ? m_Maximum : m_Minimum));
    return static_cast<float>(m_Value);
  }
  m_Value = x;
  return static_cast<float>(x);
}

CFX_WideString CPDE_PDNumberEdit::StripLeadingZeros(const CFX_WideString& text) {
  int start = 0;
  // A zero goes only when a digit follows it: "007" becomes "7", while "0.5" and a lone "0" stay.
  while (start + 1 < text.GetLength() && text.GetAt(start) == u'0' && text.GetAt(start + 1) >= u'0' &&
         text.GetAt(start + 1) <= u'9')
    ++start;
  return text.Mid(start);
}

void CPDE_PDNumberEdit::FilterText() {
  // Swallows the one textChanged that the setText at the end of this method causes.
  if (m_bUpdating) {
    m_bUpdating = 0;
    return;
  }
  const CFX_WideString stripped = StripLeadingZeros(Text());
  int accepted = 0;
  bool separator = false, minus = false;
  for (; accepted < stripped.GetLength(); ++accepted) {
    const FX_WCHAR c = stripped.GetAt(accepted);
    if (c >= u'0' && c <= u'9') continue;
    if (m_InputMode == kDecimalInput && !separator) {
      // Whatever it is, the first other character stands for the separator.
      separator = true;
      continue;
    }
    if (c == u'-' && !minus) {
      minus = true;
      continue;
    }
    // In decimal mode "1.2.3" stops at the second point, which leaves "1.2".
    break;
  }
  if (accepted >= stripped.GetLength()) return;
  CFX_WideString corrected = stripped.Left(accepted);
  if (corrected.IsEmpty()) corrected = u"0";
  if (m_Suffix && corrected.GetAt(corrected.GetLength() - 1) != m_Suffix) corrected += m_Suffix;
  // With suffix "%" the text "2.5%" is cut to "2.5" and gets its suffix back, so it equals the
  // input and must not be written again.
  if (corrected == stripped) return;
  m_bUpdating = 1;
  setText(platform::ToQString(corrected));
}

void CPDE_PDNumberEdit::ValidateOnKillFocus() {
  // The mode starts at 0, so a box whose dialog never chose kDecimalInput is not corrected when it
  // loses the focus.
  if (m_InputMode != kDecimalInput) return;
  CFX_WideString shown = Text();
  ConvertSeparator(shown, 0);
  double x = RoundToDecimals(m_Decimals, ParseDecimalText(shown));
  if (m_bRangeSet) {
    if (x > m_Maximum + kTolerance)
      x = m_Maximum;
    else if (x < m_Minimum)
      x = m_Minimum;
  }
  m_Value = x;
  SetValue(static_cast<float>(x));
}

void CPDE_PDNumberEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Keys without text and Ctrl shortcuts go straight to the line edit. Pasted text therefore skips
  // the character test below and is checked by FilterText alone.
  if (typed.isEmpty() || (event->modifiers() & Qt::ControlModifier)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const QChar c = typed.at(0);
  if (c.isDigit() || c == QChar(0x08) || c == u'-' || c == u'.' || c.category() == QChar::Other_Control) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();  // dropped
}

void CPDE_PDNumberEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Validation comes before the notification, so the dialog's EN_KILLFOCUS handler finds the
  // corrected text. The notification is sent only when the direct parent is a platform::CDialog.
  ValidateOnKillFocus();
  if (auto* pDialog = dynamic_cast<platform::CDialog*>(parentWidget()))
    pDialog->OnCommand(pDialog->GetDlgCtrlID(this), EN_KILLFOCUS);
}
