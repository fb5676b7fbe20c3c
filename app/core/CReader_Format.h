#pragma once

// Number texts of the views and dialogs: zoom factors as percentages, page
// positions, the standard zoom list and the cleaning of a typed zoom or page
// entry. Numbers are written in the C locale; the user-interface language's
// decimal separator is applied where a text is shown.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class QComboBox;

class CReader_Format {
 public:
  // The standard zoom factors, smallest first (0.0833 .. 64).
  static constexpr int kZoomCount = 19;
  static const double kZoomFactors[kZoomCount];

  // Trailing "0" characters removed, then one trailing ".".
  static CFX_WideString TrimNumberText(const CFX_WideString& text);
  // "%lf" of the value, trimmed: 125.5, 100.
  static CFX_WideString FormatNumber(double value);
  // The factor rounded to four decimals (half up), times 100, with "%":
  // 1.0 gives 100%, 0.6667 gives 66.67%.
  static CFX_WideString FormatZoomPercent(double factor);
  // "3 / 10" for index 2 and total text "10".
  static CFX_WideString FormatPagePosition(const CFX_WideString& total, int index);
  // Empties the combo box and fills it: with `withNames` the texts 5352
  // "Actual Size", 5353 "Fit Page", 5356 "Fit Width" and 5494 "Fit Visible",
  // then the standard zoom factors as percentages with the interface
  // language's decimal separator.
  // The same texts as a list (emptied first), for boxes that are not Qt
  // combo boxes and for the core's own users.
  static void FillZoomList(std::vector<CFX_WideString>* list, BOOL withNames);
  static void FillZoomList(QComboBox* combo, BOOL withNames);
};

// "%d / %d" of index + 1 and the total.
CFX_WideString FormatPageNumber(int total, int index);

// Cleans a typed zoom or page entry (mode 0 no check; 1 page digits; 2 zoom
// digits and decimals, out-of-range values replaced without a message; 3 as
// 2, but an entry without digits shows text 5385). Returns the digits to
// apply, or an empty text.
CFX_WideString ValidateZoomText(const CFX_WideString& text, int mode);
