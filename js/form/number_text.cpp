/*
 * Turns typed text into numbers and judges its shape. ParseNumberText rewrites the text character
 * by character into a plain number string, then hands it to ReadLeadingNumber if it took a point
 * or an exponent, and otherwise to ReadInteger. ParseNumberValue and ParseNumberWithFlag are thin
 * forms of it, while IsNumberText and CountDecimalPlaces scan on their own and convert nothing.
 */
#include "js/form/number_text.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace {

bool IsDigit(FX_WCHAR c) { return c >= u'0' && c <= u'9'; }

double ReadInteger(const std::string& text) {
  long long value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const bool bNegative = first != last && *first == '-';
  const std::from_chars_result result = std::from_chars(first, last, value);
  // Too many digits saturate at the 64-bit limits instead of reading as 0. A lone minus is no
  // number and does give 0.
  if (result.ec == std::errc::result_out_of_range)
    return bNegative ? static_cast<double>(INT64_MIN) : static_cast<double>(INT64_MAX);
  return result.ec == std::errc() ? static_cast<double>(value) : 0;
}

}  // namespace

double ReadLeadingNumber(const CFX_ByteString& text) {
  const char* p = text.c_str();
  const char* end = p + text.GetLength();
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
    ++p;
  bool bNegative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    bNegative = *p == '-';
    ++p;
  }
  // from_chars takes no sign of its own here; "inf" and "nan" are no
  // numbers of typed text.
  if (p >= end || !(IsDigit(static_cast<unsigned char>(*p)) || *p == '.'))
    return 0;
  double value = 0;
  // Stops at the first character that does not fit. On failure or a result out of range, value
  // keeps its 0, so 1e999 reads 0.
  std::from_chars(p, end, value, std::chars_format::general);
  return bNegative ? -value : value;
}

double ParseNumberText(const CFX_WideString& text, bool& bValid, bool& bDot, bool& bSign, bool& bExp) {
  bDot = false;
  bSign = false;
  bExp = false;
  const int length = text.GetLength();
  int first = 0;
  while (first < length && text[first] == u' ')
    ++first;
  int last = length - 1;
  while (last >= first && text[last] == u' ')
    --last;
  if (first > last) {
    bValid = false;
    return 0;
  }
  bValid = true;
  std::string number;
  bool bDigit = false;
  for (int i = first; i <= last; ++i) {
    const FX_WCHAR c = text[i];
    if (IsDigit(c)) {
      number += static_cast<char>(c);
      bDigit = true;
      continue;
    }
    // An inner space is dropped but costs validity: "1 5" reads 15, not valid.
    if (c == u' ') {
      bValid = false;
      continue;
    }
    // A leading point gets a 0 before it, so "-.5" becomes "-0.5"; that 0 counts as a digit from
    // here on.
    if (c == u'.' && !bDot) {
      number += bDigit ? "." : "0.";
      bDigit = true;
      bDot = true;
      continue;
    }
    // A second point acts as an e; an e after the exponent as a minus.
    const bool bExpLike = c == u'e' || c == u'E' || c == u'.';
    // Only a signed exponent is taken: "3e+2" reads 300, but "12e5" reads 12 because the 5 is
    // skipped with the e.
    if (bExpLike && !bExp) {
      // The character after the e goes with it; a final e has none.
      if (i < last) {
        ++i;
        if (text[i] == u'+' || text[i] == u'-') {
          number += 'e';
          number += static_cast<char>(text[i]);
          bExp = true;
        }
      }
      continue;
    }
    if ((c == u'-' || bExpLike) && !bDigit && !bSign) {
      number += '-';
      bSign = true;
      continue;
    }
    bValid = false;
    // The first stray character after digits acts as the point, so "1,5" reads 1.5. Any other
    // stray character discards what was collected: "$12" reads 12, and "12abc" ends up empty and
    // reads 0.
    if (i != first && !bDot && bDigit) {
      number += '.';
      bDot = true;
    } else {
      number.clear();
      bDot = false;
      bDigit = false;
    }
  }
  if (number.empty())
    return 0;
  if (bExp || bDot)
    return ReadLeadingNumber(CFX_ByteString(number.data(), static_cast<FX_STRSIZE>(number.size())));
  return ReadInteger(number);
}

double ParseNumberValue(const CFX_WideString& text) {
  bool bValid = false, bDot = false, bSign = false, bExp = false;
  return ParseNumberText(text, bValid, bDot, bSign, bExp);
}

bool ParseNumberWithFlag(const CFX_WideString& text, double& number, bool& bDot) {
  bool bValid = false, bSign = false, bExp = false;
  number = ParseNumberText(text, bValid, bDot, bSign, bExp);
  return bValid;
}

bool IsNumberText(const CFX_WideString& text) {
  CFX_WideString trimmed = text;
  trimmed.TrimLeft(u' ');
  trimmed.TrimRight(u' ');
  const int length = trimmed.GetLength();
  bool bSeparator = false;
  bool bExp = false;
  for (int i = 0; i < length; ++i) {
    const FX_WCHAR c = trimmed[i];
    if (c == u'.' || c == u',') {
      if (bSeparator)
        return false;
      bSeparator = true;
    } else if (c == u'+' || c == u'-') {
      if (i != 0)
        return false;
    } else if (c == u'e' || c == u'E') {
      // The sign is checked here and stepped over, since the sign branch refuses one past the
      // first place. Digits need not follow yet, so "3e+" passes while it is being typed.
      if (bExp || i + 1 >= length || (trimmed[i + 1] != u'+' && trimmed[i + 1] != u'-'))
        return false;
      bExp = true;
      ++i;
    } else if (!IsDigit(c)) {
      return false;
    }
  }
  return true;
}

bool CountDecimalPlaces(const CFX_ByteString& text, int& count) {
  const int length = text.GetLength();
  for (int i = length - 1; i > 0; --i) {
    if (text[i] == '.')
      break;
    ++count;
  }
  // Every character but the first was counted, so no point was met and "125" gives 0, while "1.25"
  // gives 2. The test needs count to come in as 0.
  if (count == length - 1)
    count = 0;
  return true;
}
