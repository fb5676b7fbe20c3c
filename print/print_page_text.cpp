/*
 * Turns typed page text into a list of one-based page numbers. The syntax check runs first; then
 * the text is cut at commas, and each piece goes through one page lookup as a single page or as
 * the two ends of a range. Pages gather in a local list that reaches the caller only when the last
 * piece has passed, so a failure leaves the caller's list empty.
 */
#include "print/print_page_text.h"

#include <cstdlib>

namespace {

bool IsDigit(FX_WCHAR c) { return c >= u'0' && c <= u'9'; }

CFX_WideString Trimmed(const CFX_WideString& text) {
  CFX_WideString out = text;
  out.Trim();
  return out;
}

// A page number or a label's page (one-based); 0 when it is neither.
int PageOf(const CFX_WideString& piece, const PageLabelResolver& resolver) {
  const CFX_WideString text = Trimmed(piece);
  if (text.IsEmpty())
    return 0;
  if (resolver) {
    // Labels win over digits: when a label "3" names index 0, typing 3 gives page 1.
    const int index = resolver(text);
    if (index >= 0)
      return index + 1;
  }
  for (int i = 0; i < text.GetLength(); ++i) {
    if (!IsDigit(text[i]))
      return 0;
  }
  // Longer than any page count: out of range, never an overflow.
  if (text.GetLength() > 9)
    return -1;
  return std::atoi(text.UTF8Encode().c_str());
}

}  // namespace

bool CheckPageTextSyntax(const CFX_WideString& text, bool bLabels) {
  if (text.IsEmpty())
    return false;
  const int n = text.GetLength();
  // A trailing comma passes, but ParsePageText then reads an empty piece as page 0 and fails it.
  if (text[0] == u'-' || text[0] == u',' || text[n - 1] == u'-')
    return false;
  if (bLabels)
    return true;
  for (int i = 0; i < n; ++i) {
    const FX_WCHAR c = text[i];
    if (!IsDigit(c) && c != u',' && c != u'-' && c != u' ')
      return false;
    if ((c == u',' || c == u'-') && i > 0 && i < n - 1) {
      const FX_WCHAR before = text[i - 1];
      const FX_WCHAR after = text[i + 1];
      if (!(IsDigit(before) || before == u' ') || !(IsDigit(after) || after == u' '))
        return false;
    }
  }
  return true;
}

bool ParsePageText(const CFX_WideString& text, int pageCount, const PageLabelResolver& resolver,
                   std::vector<int>* pages) {
  pages->clear();
  if (!CheckPageTextSyntax(text, resolver != nullptr))
    return false;
  std::vector<int> result;
  int start = 0;
  for (;;) {
    const int comma = text.Find(u',', start);
    const CFX_WideString piece = comma < 0 ? text.Mid(start) : text.Mid(start, comma - start);
    // A whole piece may be a label that holds a "-" of its own.
    int single = resolver ? PageOf(piece, resolver) : 0;
    const int dash = single > 0 ? -1 : piece.Find(u'-');
    if (dash < 0) {
      // Without a resolver nothing has been looked up yet, so the digits are read here.
      if (single <= 0)
        single = PageOf(piece, nullptr);
      if (single < 1 || single > pageCount)
        return false;
      result.push_back(single);
    } else {
      const int a = PageOf(piece.Left(dash), resolver);
      const int b = PageOf(piece.Mid(dash + 1), resolver);
      if (a < 1 || a > pageCount || b < 1 || b > pageCount || std::abs(b - a) + 1 > pageCount)
        return false;
      const int step = b >= a ? 1 : -1;
      // The end test sits after the push so that both ends are included: 5-3 gives 5, 4, 3 and 4-4
      // gives 4 once.
      for (int page = a;; page += step) {
        result.push_back(page);
        if (page == b)
          break;
      }
    }
    if (comma < 0)
      break;
    start = comma + 1;
  }
  *pages = std::move(result);
  return true;
}
