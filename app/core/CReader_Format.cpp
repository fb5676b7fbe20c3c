/*
 * Writes zoom factors and page positions as text and cleans typed entries. The formatters build on
 * each other: FormatZoomPercent rounds, FormatNumber prints and TrimNumberText drops the spare
 * zeros. FillZoomList and ValidateZoomText share the factor table, so its first and last entries
 * are also the limits shown to the user, and it has to stay in ascending order.
 */
#include "app/core/CReader_Format.h"

#include <QComboBox>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/core/localisation.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/win_ui_types.h"

const double CReader_Format::kZoomFactors[kZoomCount] = {
    0.0833, 0.125, 0.25, 0.3333, 0.5, 0.6667, 0.75, 1.0,  1.25, 1.5,
    2.0,    3.0,   4.0,  6.0,    8.0, 12.0,   16.0, 32.0, 64.0};

namespace {

CFX_WideString FromAscii(const char* text) { return CFX_WideString::FromUTF8(text); }

bool IsDigit(FX_WCHAR c) { return c >= u'0' && c <= u'9'; }

}  // namespace

CFX_WideString CReader_Format::TrimNumberText(const CFX_WideString& text) {
  CFX_WideString result = text;
  // Without a point the zeros are significant: this keeps "100" from becoming "1", while
  // "100.000000" is cut to "100." and then to "100".
  if (result.Find(u'.') < 0) return result;
  result.TrimRight(u'0');
  if (!result.IsEmpty() && result.GetAt(result.GetLength() - 1) == u'.')
    result = result.Left(result.GetLength() - 1);
  return result;
}

CFX_WideString CReader_Format::FormatNumber(double value) {
  char buffer[64];
  // Six decimals are printed, so 66.67 is "66.670000" before trimming; a text too long for the
  // buffer is cut, not written past its end.
  std::snprintf(buffer, sizeof buffer, "%lf", value);
  return TrimNumberText(FromAscii(buffer));
}

// For 0.66666 the first step gives floor(6667.1) / 10000 = 0.6667, and the second gives 66.67,
// printed as "66.67%".
CFX_WideString CReader_Format::FormatZoomPercent(double factor) {
  // Rounded at the fifth decimal, half up.
  const double rounded = std::floor(factor * 10000.0 + 0.5) / 10000.0;
  // Four decimals times 100 leaves two; round there to drop binary noise.
  const double percent = std::round(rounded * 100.0 * 100.0) / 100.0;
  return FormatNumber(percent) + u"%";
}

CFX_WideString CReader_Format::FormatPagePosition(const CFX_WideString& total, int index) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d / ", index + 1);
  return FromAscii(buffer) + total;
}

void CReader_Format::FillZoomList(std::vector<CFX_WideString>* list, BOOL withNames) {
  if (!list) return;
  list->clear();
  if (withNames) {
    // The names come first, so the factors start at entry 4 with names and at entry 0 without.
    for (UINT id : {5352u, 5353u, 5356u, 5494u}) list->push_back(LoadLangString("Quillon", id));
  }
  for (double factor : kZoomFactors) {
    CFX_WideString text = FormatZoomPercent(factor);
    LocalizeNumberText(text, 0);
    list->push_back(text);
  }
}

void CReader_Format::FillZoomList(QComboBox* combo, BOOL withNames) {
  if (!combo) return;
  std::vector<CFX_WideString> texts;
  FillZoomList(&texts, withNames);
  // Emptying and refilling changes the combo box's current index, so connected slots can run here
  // and the caller has to select its entry afterwards.
  combo->clear();
  for (const CFX_WideString& text : texts) combo->addItem(platform::ToQString(text));
}

CFX_WideString FormatPageNumber(int total, int index) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d", total);
  return CReader_Format::FormatPagePosition(FromAscii(buffer), index);
}

CFX_WideString ValidateZoomText(const CFX_WideString& text, int mode) {
  if (mode == 0 || text == u"Actual Size" || text == u"Fit Page" || text == u"Fit Width")
    return CFX_WideString();
  CFX_WideString digits;
  const FX_STRSIZE length = text.GetLength();
  // The scan ends at the first character that does not belong, so "66.67%" gives "66.67" in modes
  // 2 and 3 but "66" in mode 1. A point counts only after the first character and before a digit:
  // "125." gives "125".
  for (FX_STRSIZE i = 0; i < length; ++i) {
    const FX_WCHAR c = text.GetAt(i);
    if (IsDigit(c)) {
      digits += c;
    } else if (c == u'.' && i > 0 && (mode == 2 || mode == 3) && i + 1 < length &&
               IsDigit(text.GetAt(i + 1))) {
      digits += c;
    } else {
      break;
    }
  }
  CFX_WideString replacement;
  if (!digits.IsEmpty()) {
    // The entry is a percentage while the table holds factors: 6500 becomes 65, above the last
    // factor 64, and gets the replacement "6400". No sign is ever collected, so only a zero entry
    // meets the lower test.
    const double factor = std::strtod(digits.UTF8Encode().c_str(), nullptr) / 100.0;
    if (factor <= 0)
      replacement = u"8.3";
    else if (factor > CReader_Format::kZoomFactors[CReader_Format::kZoomCount - 1])
      replacement = u"6400";
  }
  if (mode == 3 && digits.IsEmpty()) {
    // The loaded text is used as a format string, so every translation needs two string
    // placeholders, for the lowest zoom (8.33%) and then the highest (6400%).
    CFX_WideString format = LoadLangString("Quillon", 5385);
    const CFX_WideString low = CReader_Format::FormatZoomPercent(CReader_Format::kZoomFactors[0]);
    const CFX_WideString high =
        CReader_Format::FormatZoomPercent(CReader_Format::kZoomFactors[CReader_Format::kZoomCount - 1]);
    CFX_WideString message;
    message.Format(format.c_str(), low.c_str(), high.c_str());
    ShowAppMessageBox(message, MB_ICONINFORMATION, CFX_WideString());
    return CFX_WideString();
  }
  // In mode 2 an entry without digits returns the still empty replacement, and 6500 returns
  // "6400".
  if (mode == 2 && (digits.IsEmpty() || !replacement.IsEmpty())) return replacement;
  return digits;
}
