/*
 * Moves values between dialog controls and variables and checks them. m_bSaveAndValidate gives the
 * direction: set means control to variable, clear means variable to control. Each DDX function
 * first passes through Skip, which records the control in m_idLastControl; the DDV functions act
 * on that id, so they must come after the DDX call of their control and before the next one. Bad
 * input shows a message and calls Fail, and once HasFailed() is true the later calls do nothing.
 */
#include "platform/ui/data_exchange.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/ui/CDialog.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"

namespace platform {

namespace {

CFX_WideString TrimmedText(CDataExchange* pDX, UINT id) {
  const QString text = ToQString(pDX->m_pDlgWnd->GetDlgItemText(id)).trimmed();
  return FromQString(text);
}

// ASCII digits, sign, point and exponent only; anything else is not a number.
bool ToAscii(const CFX_WideString& text, std::string* out) {
  out->clear();
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    const FX_WCHAR c = text.GetAt(i);
    if (c > 0x7F) return false;
    out->push_back(static_cast<char>(c));
  }
  return true;
}

bool ParseInteger(const CFX_WideString& text, long long minValue, long long maxValue,
                  long long* value) {
  std::string ascii;
  if (!ToAscii(text, &ascii) || ascii.empty()) return false;
  // strtoll sets errno on overflow but does not reset it on success, so it is cleared first.
  // Testing *end refuses trailing text such as "12abc", and also a lone "-".
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(ascii.c_str(), &end, 10);
  if (errno != 0 || !end || *end != 0 || v < minValue || v > maxValue) return false;
  *value = v;
  return true;
}

// strtod in the C locale whatever the process locale says.
bool ParseDouble(const CFX_WideString& text, double* value) {
  std::string ascii;
  if (!ToAscii(text, &ascii) || ascii.empty()) return false;
  // strtod would also take "inf", "nan" and hexadecimal text; this list keeps them out.
  for (char c : ascii) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  }
  locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  // uselocale switches only the calling thread, so other threads keep their decimal separator. The
  // old locale must be back in place before c_locale is freed.
  locale_t old = uselocale(c_locale);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(ascii.c_str(), &end);
  // Saved at once, because the locale calls below may change errno. "1e400" overflows and is
  // refused through it.
  const int err = errno;
  uselocale(old);
  freelocale(c_locale);
  if (err != 0 || !end || *end != 0 || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

CFX_WideString FormatDouble(double value, int digits) {
  locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  locale_t old = uselocale(c_locale);
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%.*g", digits, value);
  uselocale(old);
  freelocale(c_locale);
  return CFX_WideString::FromUTF8(buffer);
}

void FailWith(CDataExchange* pDX, UINT id, const char16_t* message) {
  GetModalService()->MessageBox(pDX->m_pDlgWnd, CFX_WideString(message), CFX_WideString(),
                                MB_OK | MB_ICONEXCLAMATION);
  pDX->Fail(id);
}

bool Skip(CDataExchange* pDX, UINT id) {
  if (!pDX || !pDX->m_pDlgWnd || pDX->HasFailed()) return true;
  pDX->m_idLastControl = id;
  return false;
}

}  // namespace

void DDX_Text(CDataExchange* pDX, UINT id, CFX_WideString& value) {
  if (Skip(pDX, id)) return;
  if (pDX->m_bSaveAndValidate)
    value = pDX->m_pDlgWnd->GetDlgItemText(id);
  else
    pDX->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange* pDX, UINT id, int& value) {
  if (Skip(pDX, id)) return;
  if (!pDX->m_bSaveAndValidate) {
    pDX->m_pDlgWnd->SetDlgItemText(id, CFX_WideString::FormatInteger(value));
    return;
  }
  long long parsed = 0;
  // The variable is assigned only after the text has parsed and so keeps its old value on failure.
  if (!ParseInteger(TrimmedText(pDX, id), std::numeric_limits<int>::min(),
                    std::numeric_limits<int>::max(), &parsed)) {
    FailWith(pDX, id, u"Please enter an integer.");
    return;
  }
  value = static_cast<int>(parsed);
}

void DDX_Text(CDataExchange* pDX, UINT id, UINT& value) {
  if (Skip(pDX, id)) return;
  if (!pDX->m_bSaveAndValidate) {
    // Ten significant digits show the largest 32-bit value, 4294967295, in full and without an
    // exponent.
    pDX->m_pDlgWnd->SetDlgItemText(id, FormatDouble(static_cast<double>(value), 10));
    return;
  }
  long long parsed = 0;
  if (!ParseInteger(TrimmedText(pDX, id), 0, std::numeric_limits<UINT>::max(), &parsed)) {
    FailWith(pDX, id, u"Please enter a positive integer.");
    return;
  }
  value = static_cast<UINT>(parsed);
}

void DDX_Text(CDataExchange* pDX, UINT id, double& value) {
  if (Skip(pDX, id)) return;
  if (!pDX->m_bSaveAndValidate) {
    // 15 significant digits show 0.1 as "0.1"; 17 would show 0.10000000000000001.
    pDX->m_pDlgWnd->SetDlgItemText(id, FormatDouble(value, 15));
    return;
  }
  double parsed = 0;
  if (!ParseDouble(TrimmedText(pDX, id), &parsed)) {
    FailWith(pDX, id, u"Please enter a number.");
    return;
  }
  value = parsed;
}

void DDX_Text(CDataExchange* pDX, UINT id, float& value) {
  if (Skip(pDX, id)) return;
  if (!pDX->m_bSaveAndValidate) {
    // Six digits hide what widening to double reveals: 0.1f is about 0.1000000015 there but shows
    // as "0.1".
    pDX->m_pDlgWnd->SetDlgItemText(id, FormatDouble(value, 6));
    return;
  }
  double parsed = 0;
  // A double can exceed the float range: "1e39" parses but is refused here, as converting it to
  // float would be undefined.
  if (!ParseDouble(TrimmedText(pDX, id), &parsed) ||
      std::fabs(parsed) > std::numeric_limits<float>::max()) {
    FailWith(pDX, id, u"Please enter a number.");
    return;
  }
  value = static_cast<float>(parsed);
}

void DDX_Check(CDataExchange* pDX, UINT id, int& value) {
  if (Skip(pDX, id)) return;
  // The button states are 0, 1 and 2; another value, such as 5, is shown as unchecked.
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(id));
  else
    pDX->m_pDlgWnd->CheckDlgButton(id, value < 0 || value > 2 ? BST_UNCHECKED : static_cast<UINT>(value));
}

void DDX_Radio(CDataExchange* pDX, UINT id, int& value) {
  if (Skip(pDX, id)) return;
  std::vector<UINT> group = pDX->m_pDlgWnd->GetRadioGroup(id);
  // The group counts from the given button on.
  auto start = std::find(group.begin(), group.end(), id);
  if (start == group.end()) return;
  // Index 0 is the button `id` itself: in a group 10, 11, 12 with id 11, the 10 is dropped and a
  // checked 12 gives 1.
  group.erase(group.begin(), start);
  if (pDX->m_bSaveAndValidate) {
    // -1 remains when no button is checked; in the other direction, a value outside the group
    // clears every button in it.
    value = -1;
    for (size_t i = 0; i < group.size(); ++i) {
      if (pDX->m_pDlgWnd->IsDlgButtonChecked(group[i]) == BST_CHECKED) {
        value = static_cast<int>(i);
        break;
      }
    }
  } else {
    for (size_t i = 0; i < group.size(); ++i)
      pDX->m_pDlgWnd->CheckDlgButton(group[i],
                                     static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
  }
}

void DDX_CBIndex(CDataExchange* pDX, UINT id, int& value) {
  if (Skip(pDX, id)) return;
  QWidget* widget = pDX->m_pDlgWnd->GetDlgItem(id);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // An index past the end, such as 5 with 5 entries, becomes -1 and clears the selection.
    if (pDX->m_bSaveAndValidate)
      value = combo->currentIndex();
    else
      combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
  } else {
    // A control that is no combo box is tried as a list. Skip runs again there with the same id,
    // which changes nothing.
    DDX_LBIndex(pDX, id, value);
  }
}

void DDX_LBIndex(CDataExchange* pDX, UINT id, int& value) {
  if (Skip(pDX, id)) return;
  auto* list = qobject_cast<QListWidget*>(pDX->m_pDlgWnd->GetDlgItem(id));
  // With no list widget under this id, value stays untouched.
  if (!list) return;
  if (pDX->m_bSaveAndValidate)
    value = list->currentRow();
  else
    list->setCurrentRow(value >= 0 && value < list->count() ? value : -1);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue) {
  // Nothing is checked while loading. After a failed DDX call this also prevents a second message
  // about a value that was not read.
  if (!pDX || !pDX->m_bSaveAndValidate || pDX->HasFailed()) return;
  if (value >= minValue && value <= maxValue) return;
  CFX_WideString message;
  message.Format(u"Please enter an integer between %d and %d.", minValue, maxValue);
  GetModalService()->MessageBox(pDX->m_pDlgWnd, message, CFX_WideString(),
                                MB_OK | MB_ICONEXCLAMATION);
  pDX->Fail(pDX->m_idLastControl);
}

void DDV_MaxChars(CDataExchange* pDX, const CFX_WideString& value, int maxChars) {
  if (!pDX || pDX->HasFailed()) return;
  if (!pDX->m_bSaveAndValidate) {
    // While loading, the limit goes to the line edit itself, so typing stops there; other kinds of
    // control get no limit and rely on the check when saving.
    if (auto* edit = qobject_cast<QLineEdit*>(pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl)))
      edit->setMaxLength(maxChars);
    return;
  }
  if (value.GetLength() <= maxChars) return;
  CFX_WideString message;
  message.Format(u"Enter no more than %d characters.", maxChars);
  GetModalService()->MessageBox(pDX->m_pDlgWnd, message, CFX_WideString(),
                                MB_OK | MB_ICONEXCLAMATION);
  pDX->Fail(pDX->m_idLastControl);
}

}  // namespace platform
