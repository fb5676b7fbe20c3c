#pragma once

// The text rules of the page-range edit: which keystrokes number mode lets
// through, how a typed or pasted number is kept within the document, how a
// range text is read into 0-based page indices (by page number, or by page
// label with quoted labels), and how a list of pages is written back.

#include <vector>

#include "engine/core/CFX_WideString.h"

namespace page_range {

// Maps page labels to 0-based page indices and back.
class ILabelResolver {
 public:
  virtual ~ILabelResolver() = default;
  // The index of the page the label names, -1 when none.
  virtual int Resolve(const CFX_WideString& label) = 0;
  virtual CFX_WideString GetLabel(int index) = 0;
};

// Number mode: whether the character may be typed into `text` at the
// selection start (Backspace and digits always; '-' and ',' only after a
// digit or at the very start, and never doubling the same character at the
// caret).
bool AcceptsChar(const CFX_WideString& text, int selStart, FX_WCHAR c);

// The number the caret stands in (or the last number when the caret is after
// the last separator), brought within minimum..maximum (maximum -1: no upper
// bound). TRUE with the new text when it was replaced.
bool ClampEditedNumber(const CFX_WideString& text, int caret, int minimum, int maximum,
                       CFX_WideString* out);

// Digits, ',' and '-' only, with no two ',' and no two '-' in a row.
bool IsWellFormedNumberText(const CFX_WideString& text);
// Every number of the text brought within the bounds; TRUE when any changed.
bool ClampAllNumbers(const CFX_WideString& text, int minimum, int maximum, CFX_WideString* out);

// Number mode: the pages of a text such as "1-3,5,9-7," as sorted 0-based
// indices without duplicates. Every number is kept within minimum..maximum
// first (maximum -1: no upper bound), so the list holds only pages that
// exist even when deleting a separator joined two numbers.
std::vector<int> ParseNumberRange(const CFX_WideString& text, int minimum, int maximum);

// Label mode: the pages of a text of labels and label ranges; labels that
// contain '-', ',' or '"' may stand between double quotes. References that
// name no page are appended to `invalid` (without their quotes).
std::vector<int> ParseLabelRange(const CFX_WideString& text, ILabelResolver* resolver,
                                 std::vector<CFX_WideString>* invalid);

// "1-3,5,7-8" for the indices 0, 1, 2, 4, 6, 7 (no final comma).
CFX_WideString FormatNumberRange(const std::vector<int>& pages);
// The same by labels, quoting labels that hold '-', ',' or '"'.
CFX_WideString FormatLabelRange(const std::vector<int>& pages, ILabelResolver* resolver);

}  // namespace page_range
