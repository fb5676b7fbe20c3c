// The readers of typed numbers: the lenient reader with its flags, the
// strict shape test and the count of decimal places.

#include <gtest/gtest.h>

#include <cmath>

#include "js/form/number_text.h"
#include "js/tests/js_test_support.h"

namespace {

TEST(NumberText, ParseNumberTextReadsWhatUsersType) {
  struct Case {
    const char16_t* text;
    double number;
    bool bValid, bDot, bSign, bExp;
  } cases[] = {
      {u"12", 12, true, false, false, false},
      {u"  12  ", 12, true, false, false, false},
      {u"1.5", 1.5, true, true, false, false},
      {u".5", 0.5, true, true, false, false},
      {u"-3", -3, true, false, true, false},
      {u"1e+3", 1000, true, false, false, true},
      {u"2.5E-1", 0.25, true, true, false, true},
      // An e without a sign after it drops itself and the next character.
      {u"1e3", 1, true, false, false, false},
      // A comma after digits becomes the point.
      {u"1,5", 1.5, false, true, false, false},
      {u"1,234", 1.234, false, true, false, false},
      // A first character that is no digit starts the number over.
      {u"$12", 12, false, false, false, false},
      {u"+5", 5, false, false, false, false},
      {u"12abc", 0, false, false, false, false},
      {u"1 2", 12, false, false, false, false},
      // A second point acts as an e and swallows the 2.
      {u"1.5.2", 1.5, true, true, false, false},
      {u"-1-2", -1.2, false, true, true, false},
      {u"", 0, false, false, false, false},
      {u"   ", 0, false, false, false, false},
      // A final e has no character after it: nothing past the text is read.
      {u"12e", 12, true, false, false, false},
      {u"1.5e", 1.5, true, true, false, false},
      {u"-", 0, true, false, true, false},
      {u"9223372036854775808", 9223372036854775807.0, true, false, false, false},
  };
  for (const Case& c : cases) {
    bool bValid = !c.bValid, bDot = !c.bDot, bSign = !c.bSign, bExp = !c.bExp;
    const double number = ParseNumberText(c.text, bValid, bDot, bSign, bExp);
    const CFX_WideString text(c.text);
    EXPECT_DOUBLE_EQ(number, c.number) << text;
    EXPECT_EQ(bValid, c.bValid) << text;
    EXPECT_EQ(bDot, c.bDot) << text;
    EXPECT_EQ(bSign, c.bSign) << text;
    EXPECT_EQ(bExp, c.bExp) << text;
    // The short forms agree.
    EXPECT_DOUBLE_EQ(ParseNumberValue(c.text), c.number) << text;
    double withFlag = -1;
    bool bDotFlag = !c.bDot;
    EXPECT_EQ(ParseNumberWithFlag(c.text, withFlag, bDotFlag), c.bValid) << text;
    EXPECT_DOUBLE_EQ(withFlag, c.number) << text;
    EXPECT_EQ(bDotFlag, c.bDot) << text;
  }
}

TEST(NumberText, IsNumberTextAndLeadingNumbers) {
  struct Shape {
    const char16_t* text;
    bool bNumber;
  } shapes[] = {
      {u"12.5", true}, {u"-12,5", true}, {u"+1e-3", true}, {u"", true},  {u" 7 ", true},
      {u"-", true},    {u".", true},     {u"1e3", false},  {u"1.2.3", false}, {u"1,2.3", false},
      {u"1-2", false}, {u"12a", false},  {u"1e+2e+3", false}, {u"1e", false}, {u"1 2", false},
  };
  for (const Shape& s : shapes)
    EXPECT_EQ(IsNumberText(s.text), s.bNumber) << CFX_WideString(s.text);

  struct Leading {
    const char* text;
    double number;
  } leading[] = {
      {"1.5e+2x", 150}, {"  -0.25", -0.25}, {"+3.", 3}, {"0.e-", 0}, {"abc", 0}, {"", 0}, {"inf", 0}, {"-.5", -0.5},
  };
  for (const Leading& l : leading)
    EXPECT_DOUBLE_EQ(ReadLeadingNumber(l.text), l.number) << l.text;
}

TEST(NumberText, CountDecimalPlacesAddsToTheCallersCount) {
  struct Case {
    const char* text;
    int before;
    int after;
  } cases[] = {
      {"1.25", 0, 2}, {"10", 0, 0}, {".5", 0, 0}, {"1.", 0, 0}, {"", 0, 0}, {"3.14159", 0, 5},
      // The count is the caller's: added to, not set.
      {"1.25", 3, 5},
  };
  for (const Case& c : cases) {
    int count = c.before;
    EXPECT_TRUE(CountDecimalPlaces(c.text, count));
    EXPECT_EQ(count, c.after) << c.text << " from " << c.before;
  }
}

}  // namespace
