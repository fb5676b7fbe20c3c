// The text rules of the shared edits: e-mail checks and page ranges.
#include <gtest/gtest.h>

#include <map>

#include "app/dialogs/common/email_validation.h"
#include "app/dialogs/common/page_range.h"
#include "app/dialogs/tests/dialogs_test_support.h"

namespace {

TEST(EmailCheck, AddressTable) {
  // The lengths sit on both sides of each limit: a local part may have 2 to 30 characters, a
  // domain label up to 63.
  const std::u16string local30(30, u'a');
  const std::u16string local31(31, u'a');
  const std::u16string label63(63, u'b');
  const std::u16string label64(64, u'b');
  // Dots, hyphens and underscores in the local part must stand singly between other characters.
  // The domain needs at least one dot and no empty label, and a hyphen only singly inside a label.
  // Capitals fail here, while ValidateEmailEdit accepts them.
  struct Case {
    std::u16string text;
    int valid;
  } cases[] = {
      {u"ab@cd.ef", 1},
      {u"a@cd.ef", 0},
      {local30 + u"@example.org", 1},
      {local31 + u"@example.org", 0},
      {u"first.last@example.org", 1},
      {u"first-last_x@example.org", 1},
      {u".first@example.org", 0},
      {u"first_@example.org", 0},
      {u"fi..rst@example.org", 0},
      {u"fi.-rst@example.org", 0},
      {u"first+tag@example.org", 0},
      {u"fir st@example.org", 0},
      {u"first@example", 0},
      {u"first@.example.org", 0},
      {u"first@example.org.", 0},
      {u"first@example..org", 0},
      {u"ab@c.d", 1},
      {u"ab@" + label63 + u".org", 1},
      {u"ab@" + label64 + u".org", 0},
      {u"ab@-bad.org", 0},
      {u"ab@bad-.org", 0},
      {u"ab@ba--d.org", 0},
      {u"ab@b-a-d.org", 1},
      {u"First@Example.org", 0},
      {u"ab@@cd.ef", 0},
      {u"@cd.ef", 0},
      {u"ab@", 0},
      {u"\u00e9t\u00e9@cd.ef", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsValidEmailAddress(CFX_WideString(c.text)), c.valid) << CFX_WideString(c.text).UTF8Encode().c_str();
}

TEST(EmailCheck, BoxTable) {
  // The box is more lenient than the address check: case doesn't matter, a leading "mailto:" and
  // leading blanks are skipped, and semicolons separate addresses. Empty pieces between semicolons
  // are ignored, but at least one address must remain, so ";;;" fails. A blank at the end or after
  // a semicolon stays part of the address and makes it fail.
  struct Case {
    const char16_t* text;
    int valid;
  } cases[] = {
      {u"First@Example.org", 1},
      {u"MAILTO:ab@cd.ef", 1},
      {u"  \tab@cd.ef", 1},
      {u"ab@cd.ef;gh@ij.kl", 1},
      {u"ab@cd.ef; gh@ij.kl", 0},
      {u";ab@cd.ef;;gh@ij.kl;", 1},
      {u"ab@cd.ef ", 0},
      {u"", 0},
      {u";;;", 0},
      {u"   ", 0},
      {u"mailto:", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValidateEmailEdit(c.text), c.valid) << CFX_WideString(c.text).UTF8Encode().c_str();
}

TEST(PageRange, NumberModeKeystrokes) {
  // The text and caret are those before the key takes effect. A separator is refused when the same
  // one already stands right after the caret, so "-" is refused in "3-5" at 1 but accepted in
  // "3,5". Backspace (0x08) passes.
  struct Case {
    const char16_t* text;
    int caret;
    char16_t c;
    bool accepted;
  } cases[] = {
      {u"3-", 2, u'-', false},  // a separator must follow a digit
      {u"3-", 2, u',', false},
      {u"3-", 2, u'4', true},
      {u"", 0, u',', true},     // at the very start a separator may be typed
      {u"", 0, u'-', true},
      {u",5", 0, u',', false},  // but not doubling the one at the caret
      {u"3", 1, u'-', true},
      {u"3", 1, u'a', false},
      {u"3", 1, u' ', false},
      {u"3-5", 1, u'-', false},
      {u"3,5", 1, u'-', true},
      {u"35", 1, 0x08, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(page_range::AcceptsChar(c.text, c.caret, c.c), c.accepted)
        << CFX_WideString(c.text).UTF8Encode().c_str() << " + '" << static_cast<char>(c.c) << "'";
}

TEST(PageRange, TypedNumbersStayInTheDocument) {
  // Only the number at the caret is clamped. In "1-13-4" the caret at 3 stands inside 13, which
  // becomes 12, while its neighbours stay. Too low a number is raised to the minimum, as "0" is to
  // "1".
  struct Case {
    const char16_t* text;
    int caret;
    const char16_t* result;  // null: unchanged
  } cases[] = {
      {u"5,40", 4, u"5,12"},
      {u"0", 1, u"1"},
      {u"99", 2, u"12"},
      {u"5,12", 4, nullptr},
      {u"40,3", 2, u"12,3"},  // the caret stands in the first number
      {u"3-", 2, nullptr},    // nothing after the last separator
      {u"1-13-4", 3, u"1-12-4"},
  };
  for (const Case& c : cases) {
    CFX_WideString out;
    const bool changed = page_range::ClampEditedNumber(c.text, c.caret, 1, 12, &out);
    EXPECT_EQ(changed, c.result != nullptr) << CFX_WideString(c.text).UTF8Encode().c_str();
    // The output is looked at only where a change is expected; for the other rows the return value
    // is the whole answer.
    if (c.result) { EXPECT_EQ(out, c.result); }
  }
}

TEST(PageRange, PastesAreCheckedAndClamped) {
  // Digits, commas and dashes only, and no separator twice in a row. Two different separators side
  // by side pass, as in "1-,2", and so does an empty text.
  EXPECT_FALSE(page_range::IsWellFormedNumberText(u"1;2"));
  EXPECT_FALSE(page_range::IsWellFormedNumberText(u"1,,2"));
  EXPECT_FALSE(page_range::IsWellFormedNumberText(u"1--2"));
  EXPECT_TRUE(page_range::IsWellFormedNumberText(u"1-,2"));
  EXPECT_TRUE(page_range::IsWellFormedNumberText(u""));
  CFX_WideString out;
  // Every number is clamped by itself: 0 becomes 1, 30 and 99 become 10, and 5 stays.
  EXPECT_TRUE(page_range::ClampAllNumbers(u"0-30,5,99", 1, 10, &out));
  EXPECT_EQ(out, u"1-10,5,10");
  // 05 is within the limits, so nothing changes: the leading zero alone is no reason to rewrite
  // the text.
  EXPECT_FALSE(page_range::ClampAllNumbers(u"1-10,05", 1, 10, &out));
}

TEST(PageRange, NumberModeParsing) {
  // The text counts pages from 1 and the result from 0, sorted and without repeats. Ends may be
  // reversed, so "5-2" gives 1 to 4. A missing end counts as page 1: "3-" and "-3" alike mean
  // pages 1 to 3. After a second dash the rest is ignored, as in "2-3-4". A single "0" is raised
  // to page 1, while "0-0" names no page.
  struct Case {
    const char16_t* text;
    std::vector<int> pages;
  } cases[] = {
      {u"5-2", {1, 2, 3, 4}},
      {u"3-", {0, 1, 2}},
      {u"1,1,2", {0, 1}},
      {u",5", {4}},
      {u"1-,2", {0, 1}},
      {u"2-3-4", {1, 2}},
      {u"1-3,5,", {0, 1, 2, 4}},
      {u"", {}},
      // A Delete that joined 5 and 12 stays within the ten pages.
      {u"512", {9}},
      {u"8-512", {7, 8, 9}},
      {u"0", {0}},
      // A lone dash, typed or pasted at the start, names no page.
      {u"-", {}},
      {u"-,", {}},
      {u"0-0,3", {2}},
      {u"-4", {0, 1, 2, 3}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(page_range::ParseNumberRange(c.text, 1, 10), c.pages)
        << CFX_WideString(c.text).UTF8Encode().c_str();
}

TEST(PageRange, NumberModeFormatting) {
  // Indices from 0 are written as page numbers from 1. Runs are joined with a dash, even when only
  // two pages long, as 6 and 7 become "7-8".
  EXPECT_EQ(page_range::FormatNumberRange({0, 1, 2, 4, 6, 7}), u"1-3,5,7-8");
  // The input needn't be sorted: 4, 2, 0, 1 still gives one run and a single page.
  EXPECT_EQ(page_range::FormatNumberRange({4, 2, 0, 1}), u"1-3,5");
  EXPECT_EQ(page_range::FormatNumberRange({3}), u"4");
}

// Labels i, ii, iii, 1, 2, then A-1 and A-2 on seven pages.
class Labels : public page_range::ILabelResolver {
 public:
  std::vector<std::u16string> labels = {u"i", u"ii", u"iii", u"1", u"2", u"A-1", u"A-2"};
  // Labels are tried before page numbers, so "2" gives index 4, the page labelled 2, and not the
  // second page. "3" is no label and falls back to the third page, index 2. "8" is beyond the
  // seven pages and gives -1.
  int Resolve(const CFX_WideString& label) override {
    for (size_t i = 0; i < labels.size(); ++i)
      if (label == labels[i]) return static_cast<int>(i);
    // The engine falls back to the page number.
    const int n = label.IsEmpty() ? 0 : std::atoi(label.UTF8Encode().c_str());
    bool digits = !label.IsEmpty();
    // atoi stops at the first character that isn't a digit and would read "2x" as 2, so every
    // character is checked as well.
    for (FX_STRSIZE i = 0; i < label.GetLength(); ++i) digits = digits && label[i] >= '0' && label[i] <= '9';
    return digits && n >= 1 && n <= static_cast<int>(labels.size()) ? n - 1 : -1;
  }
  // The index isn't checked: callers must pass 0 to 6.
  CFX_WideString GetLabel(int index) override { return labels[static_cast<size_t>(index)]; }
};

TEST(PageRange, LabelModeParsing) {
  Labels labels;
  // Each end of a range is resolved as a label: "ii-1" runs from index 1 to index 3, the page
  // labelled 1. A token is tried whole before it is split at a dash, so "A-1" needs no quotes when
  // it stands alone. If one end fails, the range gives no page and only that end is reported.
  struct Case {
    const char16_t* text;
    std::vector<int> pages;
    std::vector<std::u16string> invalid;
  } cases[] = {
      {u"ii-1", {1, 2, 3}, {}},
      {u"2", {4}, {}},  // a label wins over the page number
      {u"3", {2}, {}},  // by number
      {u"8", {}, {u"8"}},
      {u"xyz", {}, {u"xyz"}},
      {u"x,iv", {}, {u"x", u"iv"}},
      {u"\"A-1\"", {5}, {}},
      {u"A-1", {5}, {}},  // the whole token names a page
      {u"\"A-1\"-\"A-2\",i", {0, 5, 6}, {}},
      {u"i,iii-ii,", {0, 1, 2}, {}},
      {u"ii-zz", {}, {u"zz"}},
  };
  for (const Case& c : cases) {
    std::vector<CFX_WideString> invalid;
    EXPECT_EQ(page_range::ParseLabelRange(c.text, &labels, &invalid), c.pages)
        << CFX_WideString(c.text).UTF8Encode().c_str();
    std::vector<CFX_WideString> expected(c.invalid.begin(), c.invalid.end());
    EXPECT_EQ(invalid, expected) << CFX_WideString(c.text).UTF8Encode().c_str();
  }
}

TEST(PageRange, LabelModeFormattingRoundTrips) {
  Labels labels;
  EXPECT_EQ(page_range::FormatLabelRange({0, 1, 2, 4}, &labels), u"i-iii,2");
  // A label that contains a dash is written in quotes, so that its dash can't be taken for a
  // range.
  EXPECT_EQ(page_range::FormatLabelRange({5}, &labels), u"\"A-1\"");
  EXPECT_EQ(page_range::FormatLabelRange({5, 6}, &labels), u"\"A-1\"-\"A-2\"");
  for (const std::vector<int>& pages :
       {std::vector<int>{5}, std::vector<int>{0, 5, 6}, std::vector<int>{1, 2, 3, 6}}) {
    std::vector<CFX_WideString> invalid;
    // The added comma makes an empty last token, which must neither add a page nor count as
    // invalid.
    const CFX_WideString text = page_range::FormatLabelRange(pages, &labels) + u",";
    EXPECT_EQ(page_range::ParseLabelRange(text, &labels, &invalid), pages) << text.UTF8Encode().c_str();
    EXPECT_TRUE(invalid.empty());
  }
}

}  // namespace
