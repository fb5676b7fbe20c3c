/*
 * Turns page-range text into sorted page indices and back, and keeps typed numbers within bounds.
 * In number mode AcceptsChar filters keys, the clamping functions rewrite numbers that are out of
 * bounds, and ParseNumberRange reads the result. In label mode LabelParser asks the resolver which
 * reading of a comma or dash names real pages. Both parsers collect into a set, so overlapping or
 * reversed ranges come out ordered and without duplicates, and both formatters group their pages
 * through Runs. Page numbers count from 1, indices from 0.
 */
#include "app/dialogs/common/page_range.h"

#include <algorithm>
#include <climits>
#include <set>

namespace page_range {

namespace {

bool IsDigit(FX_WCHAR c) { return c >= '0' && c <= '9'; }
bool IsSeparator(FX_WCHAR c) { return c == '-' || c == ','; }

// The leading digits of the text from `start` as a number, saturated.
int ReadNumber(const CFX_WideString& text, FX_STRSIZE start = 0) {
  int64_t value = 0;
  for (FX_STRSIZE i = start; i < text.GetLength() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping after each digit keeps the next multiplication well inside 64 bits: "99999999999"
    // reads as 2147483647. Text without leading digits reads as 0.
    if (value > INT_MAX) value = INT_MAX;
  }
  return static_cast<int>(value);
}

int Clamp(int value, int minimum, int maximum) {
  if (maximum != -1 && value > maximum) value = maximum;
  // The minimum is applied last, so it wins when the maximum lies below it: 5 within 1..0 becomes
  // 0 and then 1.
  if (value < minimum) value = minimum;
  return value;
}

CFX_WideString Number(int value) { return CFX_WideString::FormatInteger(value); }

bool EnclosedInQuotes(const CFX_WideString& t) {
  return t.GetLength() >= 2 && t[0] == '"' && t[t.GetLength() - 1] == '"';
}

CFX_WideString StripQuotes(const CFX_WideString& t) {
  return EnclosedInQuotes(t) ? t.Mid(1, t.GetLength() - 2) : t;
}

// Reads one text into a set of page indices. The resolver may be asked about the same piece
// several times, so its answers must not change during a run. Both pointers are borrowed and may
// be null: without a resolver no reference names a page, and without a list bad references are
// dropped silently.
class LabelParser {
 public:
  LabelParser(ILabelResolver* resolver, std::vector<CFX_WideString>* invalid)
      : resolver_(resolver), invalid_(invalid) {}

  void Run(CFX_WideString rest) {
    while (!rest.IsEmpty()) {
      const bool quoted = rest[0] == '"' || (rest.Find(u'"') >= 0 && rest.Find(u'-') >= 0);
      FX_STRSIZE end = -1;
      if (quoted) {
        // A comma may belong to a quoted label, so the shortest piece that names pages is taken.
        // With a page labelled A,1 the text "A,1",3 is first cut to "A, which names nothing, and
        // then to "A,1", which does.
        for (FX_STRSIZE p = rest.Find(u','); p >= 0; p = rest.Find(u',', p + 1)) {
          if (IsValidRefOrRange(rest.Left(p))) {
            end = p;
            break;
          }
        }
      }
      if (end < 0) end = rest.Find(u',');
      const CFX_WideString token = end < 0 ? rest : rest.Left(end);
      rest = end < 0 ? CFX_WideString() : rest.Mid(end + 1);
      if (!token.IsEmpty()) ResolveToken(token);
    }
  }

  std::vector<int> Pages() const { return std::vector<int>(pages_.begin(), pages_.end()); }

 private:
  int Resolve(const CFX_WideString& reference) {
    return resolver_ ? resolver_->Resolve(StripQuotes(reference)) : -1;
  }

  bool IsValidRefOrRange(const CFX_WideString& t) {
    const FX_STRSIZE firstDash = t.Find(u'-');
    if (firstDash < 0) return Resolve(t) >= 0;
    if (firstDash == t.GetLength() - 1) return false;
    for (FX_STRSIZE p = firstDash; p >= 0; p = t.Find(u'-', p + 1)) {
      if (Resolve(t.Left(p)) >= 0 && Resolve(t.Mid(p + 1)) >= 0) return true;
    }
    return EnclosedInQuotes(t) && Resolve(t) >= 0;
  }

  // The dash that splits a range: with quotes, the first one whose two
  // sides both name pages; without, simply the first.
  FX_STRSIZE RangeDash(const CFX_WideString& t) {
    if (t.Find(u'"') < 0) return t.Find(u'-');
    for (FX_STRSIZE p = t.Find(u'-'); p >= 0; p = t.Find(u'-', p + 1)) {
      if (Resolve(t.Left(p)) >= 0 && Resolve(t.Mid(p + 1)) >= 0) return p;
    }
    return -1;
  }

  int AddOne(const CFX_WideString& reference) {
    const int index = Resolve(reference);
    // The index is returned as well as stored, because ResolveToken needs the two ends of a quoted
    // range to fill the pages between them.
    if (index >= 0)
      pages_.insert(index);
    else if (invalid_)
      invalid_->push_back(StripQuotes(reference));
    return index;
  }

  void AddRange(int a, int b) {
    for (int i = std::min(a, b); i <= std::max(a, b); ++i) pages_.insert(i);
  }

  // The index a token named when it is one reference, else -1.
  int ResolveToken(const CFX_WideString& token) {
    const FX_STRSIZE dash = RangeDash(token);
    if (EnclosedInQuotes(token) && token.Find(u'-') >= 0) {
      if (dash < 0) return AddOne(token);
      // For "A-1"-"A-3" the dash between the two quoted labels is the one that splits. Each side
      // then comes back here, finds no dash that splits it further, and is added as a single
      // label.
      const int left = ResolveToken(token.Left(dash));
      const int right = ResolveToken(token.Mid(dash + 1));
      if (left >= 0 && right >= 0) {
        // The two recursive calls have already added the ends, so only the pages strictly between
        // them are missing.
        for (int i = std::min(left, right) + 1; i < std::max(left, right); ++i) pages_.insert(i);
      }
      return -1;
    }
    if (dash < 0) return AddOne(token);
    const CFX_WideString left = token.Left(dash);
    const CFX_WideString right = token.Mid(dash + 1);
    // The left side is tried first: a token whose left side names a page is read as a range, even
    // if the whole token is a label too.
    const int l = Resolve(left);
    if (l < 0) {
      // A label may itself contain '-'.
      const int whole = Resolve(token);
      if (whole >= 0) {
        pages_.insert(whole);
        return whole;
      }
    }
    const int r = Resolve(right);
    // Each bad side is reported on its own, and a range with one bad side adds no page.
    if (l < 0 && invalid_) invalid_->push_back(StripQuotes(left));
    if (r < 0 && invalid_) invalid_->push_back(StripQuotes(right));
    if (l >= 0 && r >= 0) AddRange(l, r);
    return -1;
  }

  ILabelResolver* resolver_;
  std::vector<CFX_WideString>* invalid_;
  std::set<int> pages_;
};

// Runs of consecutive page numbers (1-based) of sorted indices.
std::vector<std::pair<int, int>> Runs(const std::vector<int>& pages) {
  std::vector<int> numbers;
  for (int index : pages) numbers.push_back(index + 1);
  std::sort(numbers.begin(), numbers.end());
  // A repeated number would break the run test below, which expects each entry to be exactly one
  // more than the entry before it.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<std::pair<int, int>> runs;
  // The indices 0, 1, 2, 4 become the numbers 1, 2, 3, 5. From 1 the run grows through 3 and stops
  // because 5 is not 4, giving the pairs (1,3) and (5,5).
  for (size_t i = 0; i < numbers.size();) {
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[i] + static_cast<int>(j + 1 - i)) ++j;
    runs.emplace_back(numbers[i], numbers[j]);
    i = j + 1;
  }
  return runs;
}

CFX_WideString Quoted(const CFX_WideString& label) {
  // Quotes inside the label are not escaped. StripQuotes removes just the outer pair, so the label
  // comes back unchanged.
  if (label.Find(u'-') >= 0 || label.Find(u',') >= 0 || label.Find(u'"') >= 0)
    return CFX_WideString(u"\"") + label + u"\"";
  return label;
}

}  // namespace

bool AcceptsChar(const CFX_WideString& text, int selStart, FX_WCHAR c) {
  if (c == 0x08 || IsDigit(c)) return true;
  const int length = text.GetLength();
  // Starting with a digit lets a separator through at the very start of the text, where no
  // character precedes it.
  FX_WCHAR previous = '0';
  if (selStart > 0) {
    previous = selStart <= length ? text[selStart - 1] : '0';
    // The character left of the caret is covered by the digit test further down; this looks to the
    // right. In "1,2" with the caret after 1, another ',' is refused but '-' is accepted.
    if (IsSeparator(c) && selStart < length && text[selStart] == c) return false;
  } else if (length > 0 && IsSeparator(c) && text[0] == c) {
    return false;
  }
  if (!IsDigit(previous)) return false;
  return IsSeparator(c);
}

bool ClampEditedNumber(const CFX_WideString& text, int caret, int minimum, int maximum,
                       CFX_WideString* out) {
  const int length = text.GetLength();
  if (length == 0) return false;
  const int lastSeparator = std::max(text.ReverseFind(u'-'), text.ReverseFind(u','));
  int start = 0;
  int end = length;
  if (lastSeparator >= 0) {
    if (caret > lastSeparator) {
      start = lastSeparator + 1;
    } else {
      start = 0;
      // The number around the caret is bounded by the nearest separator on each side. For
      // "12,99,3" with the caret at 4 and a maximum of 50, start is 3 and end is 5, so the text
      // becomes "12,50,3".
      for (int i = std::min(caret, length) - 1; i >= 0; --i) {
        if (IsSeparator(text[i])) {
          start = i + 1;
          break;
        }
      }
      end = length;
      for (int i = std::max(caret, 0); i < length; ++i) {
        if (IsSeparator(text[i])) {
          end = i;
          break;
        }
      }
    }
  }
  // Between two separators there is no number. Without this check the gap would read as 0 and
  // could be filled with the minimum.
  if (end <= start) return false;
  const int value = ReadNumber(text, start);
  const int clamped = Clamp(value, minimum, maximum);
  if (clamped == value) return false;
  if (out) *out = text.Left(start) + Number(clamped) + text.Mid(end);
  return true;
}

bool IsWellFormedNumberText(const CFX_WideString& text) {
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    const FX_WCHAR c = text[i];
    if (!IsDigit(c) && !IsSeparator(c)) return false;
    // Only equal neighbours are refused, so "1-,2" passes, as does an empty text.
    if (IsSeparator(c) && i > 0 && text[i - 1] == c) return false;
  }
  return true;
}

bool ClampAllNumbers(const CFX_WideString& text, int minimum, int maximum, CFX_WideString* out) {
  CFX_WideString result;
  bool changed = false;
  FX_STRSIZE i = 0;
  while (i < text.GetLength()) {
    if (!IsDigit(text[i])) {
      result += text[i];
      ++i;
      continue;
    }
    FX_STRSIZE j = i;
    while (j < text.GetLength() && IsDigit(text[j])) ++j;
    const int value = ReadNumber(text, i);
    const int clamped = Clamp(value, minimum, maximum);
    if (clamped != value) {
      result += Number(clamped);
      changed = true;
    } else {
      // A number within bounds is copied as typed, so "007" keeps its zeros.
      result += text.Mid(i, j - i);
    }
    i = j;
  }
  if (changed && out) *out = result;
  return changed;
}

std::vector<int> ParseNumberRange(const CFX_WideString& text, int minimum, int maximum) {
  std::set<int> pages;
  FX_STRSIZE start = 0;
  // A final comma leaves one empty token at the end of the text, which is skipped; start then
  // passes the length and ends the loop.
  while (start <= text.GetLength()) {
    FX_STRSIZE end = text.Find(u',', start);
    if (end < 0) end = text.GetLength();
    const CFX_WideString token = text.Mid(start, end - start);
    start = end + 1;
    if (token.IsEmpty()) continue;
    const FX_STRSIZE dash = token.Find(u'-');
    if (dash >= 0) {
      // A side without digits reads as 0 and is later raised to the minimum: within 1..10, "5-"
      // covers pages 1 to 5. Reading stops at the next non-digit, so "1-3-5" is taken as 1 to 3.
      const int rawA = ReadNumber(token.Left(dash));
      const int rawB = ReadNumber(token, dash + 1);
      // Page 0 is skipped, so a range with no number on either side ("-")
      // names no page at all.
      if (rawA == 0 && rawB == 0) continue;
      const int a = Clamp(rawA, minimum, maximum);
      const int b = Clamp(rawB, minimum, maximum);
      for (int n = std::min(a, b); n <= std::max(a, b); ++n)
        if (n > 0) pages.insert(n - 1);
    } else {
      const int n = Clamp(ReadNumber(token), minimum, maximum);
      if (n > 0) pages.insert(n - 1);
    }
  }
  return std::vector<int>(pages.begin(), pages.end());
}

std::vector<int> ParseLabelRange(const CFX_WideString& text, ILabelResolver* resolver,
                                 std::vector<CFX_WideString>* invalid) {
  LabelParser parser(resolver, invalid);
  parser.Run(text);
  return parser.Pages();
}

CFX_WideString FormatNumberRange(const std::vector<int>& pages) {
  CFX_WideString out;
  for (const auto& [first, last] : Runs(pages)) {
    out += Number(first);
    if (last != first) out += CFX_WideString(u"-") + Number(last);
    out += u",";
  }
  // Each run ends with a comma, so exactly one is left over unless the list was empty.
  if (!out.IsEmpty()) out.Delete(out.GetLength() - 1);
  return out;
}

CFX_WideString FormatLabelRange(const std::vector<int>& pages, ILabelResolver* resolver) {
  CFX_WideString out;
  if (!resolver) return out;
  const auto runs = Runs(pages);
  for (size_t r = 0; r < runs.size(); ++r) {
    const auto [first, last] = runs[r];
    // Runs gives page numbers counted from 1, while the resolver expects indices from 0.
    const CFX_WideString firstLabel = resolver->GetLabel(first - 1);
    if (first == last) {
      out += Quoted(firstLabel);
    } else {
      const CFX_WideString lastLabel = resolver->GetLabel(last - 1);
      if (r + 1 != runs.size() && firstLabel == lastLabel)
        out += Quoted(firstLabel);
      else
        out += Quoted(firstLabel) + u"-" + Quoted(lastLabel);
    }
    out += u",";
  }
  if (!out.IsEmpty()) out.Delete(out.GetLength() - 1);
  return out;
}

}  // namespace page_range
