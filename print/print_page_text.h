#pragma once

// The page text of the Print dialog's "Pages" edit: pieces between commas,
// each a page n or a range a-b, kept in the order typed (a-b ascending, or
// descending when b < a). With page labels a piece, or either end of a
// range, may be a label that stands for its page.

#include <functional>
#include <vector>

#include "engine/core/CFX_WideString.h"

// The 0-based page a label names, -1 when none.
using PageLabelResolver = std::function<int(const CFX_WideString& label)>;

// The syntax rules: not empty, not beginning with "-" or ",", not ending
// with "-"; without labels only digits, ",", "-" and spaces, and a "," or
// "-" inside the text has a digit or a space on both sides.
bool CheckPageTextSyntax(const CFX_WideString& text, bool bLabels);

// The one-based pages in print order. False when the syntax fails or a
// piece fails the range test (pages from 1 to the count; a range no longer
// than the count). A null resolver reads every piece as numbers.
bool ParsePageText(const CFX_WideString& text, int pageCount, const PageLabelResolver& resolver,
                   std::vector<int>* pages);
