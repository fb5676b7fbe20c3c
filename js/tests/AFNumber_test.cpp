// The number functions of the global scope as field scripts call them:
// AFNumber_Format and AFPercent_Format on Format events, the number
// keystroke check while typing and at commit, AFSimple, AFMakeNumber,
// AFExtractNums and AFMergeChange, and the digit rounding underneath.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "js/form/number_format.h"
#include "js/tests/AFTest.h"
#include "testing/needs.h"

using jstest::AFTest;

namespace {

TEST(FixedPointDigits, RoundsTheSeventeenDigitFormHalfAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* digits;
    int position;
    bool bNegative;
  } cases[] = {
      {0.5, 0, "1", 1, false},     {0.001, 2, "", -2, false},     {0.006, 2, "1", -1, false},
      {0, 2, "00", 0, false},      {0, 0, "", 0, false},          {999.999, 2, "100000", 4, false},
      {-2.5, 0, "3", 1, true},     {1234567.89, 2, "123456789", 7, false},
      // 0.1 + 0.2 is 0.30000000000000004: 17 digits keep it at .3.
      {0.1 + 0.2, 20, "30000000000000004000", 0, false},
      // The 347-digit cap: no more digits are taken than the value has room for.
      {1e300, 100, nullptr, 301, false},
  };
  for (const Case& c : cases) {
    const FixedDigits d = FixedPointDigits(c.value, c.decimals);
    if (c.digits)
      EXPECT_EQ(d.digits, c.digits) << c.value << " " << c.decimals;
    else
      EXPECT_EQ(d.digits.size(), 347u) << c.value;
    EXPECT_EQ(d.position, c.position) << c.value << " " << c.decimals;
    EXPECT_EQ(d.bNegative, c.bNegative) << c.value;
  }
}

TEST_F(AFTest, AFNumber_FormatRows) {
  struct Case {
    const char* value;
    const char* args;
    const char* shown;
  } cases[] = {
      // Separator styles 0-3.
      {"1234567.891", "2, 0, 0, 0, '$', true", "$1,234,567.89"},
      {"1234567.891", "2, 1, 0, 0, '', true", "1234567.89"},
      {"1234567,891", "2, 2, 0, 0, '', true", "1.234.567,89"},
      {"1234567.891", "2, 3, 0, 0, '', true", "1234567,89"},
      // Negative styles 0-3, currency before and after.
      {"-1234567.891", "2, 0, 0, 0, '$', true", "-$1,234,567.89"},
      {"-1234567.891", "2, 0, 1, 0, '$', true", "$1,234,567.89"},
      {"-1234567.891", "2, 0, 2, 0, '$', true", "($1,234,567.89)"},
      {"-1234567.891", "2, 1, 3, 0, ' EUR', false", "(1234567.89 EUR)"},
      {"-0.5", "0, 0, 2, 0, '', true", "(1)"},
      // Rounding, half away from zero on the 17-digit form.
      {"0.5", "0, 0, 0, 0, '', true", "1"},
      {"2.5", "0, 0, 0, 0, '', true", "3"},
      {"1.005", "2, 0, 0, 0, '', true", "1.01"},
      {"999.999", "2, 0, 0, 0, '', true", "1,000.00"},
      {"-0.001", "2, 0, 0, 0, '', true", "0.00"},
      {"0.006", "2, 0, 0, 0, '', true", "0.01"},
      {"0", "0, 0, 0, 0, '', true", "0"},
      // Double precision: ordinary amounts keep their cents.
      {"1234567.89", "2, 0, 0, 0, '', true", "1,234,567.89"},
      {"16777217", "0, 0, 0, 0, '', true", "16,777,217"},
      // Empty and blank values stay as they are; no number formats zero.
      {"", "2, 0, 0, 0, '$', true", ""},
      {"   ", "2, 0, 0, 0, '$', true", "   "},
      {"1,234.5", "2, 0, 0, 0, '', true", "1.23"},
      {"abc", "2, 0, 0, 0, '', true", "0.00"},
      {"-", "2, 0, 0, 0, '', true", "0.00"},
      // nDec -2 acts as 2; styles out of range act as 0.
      {"1234.5", "-2, 0, 0, 0, '', true", "1,234.50"},
      {"-1234.5", "2, 7, 9, 0, '', true", "-1,234.50"},
  };
  for (const Case& c : cases) {
    const jstest::EventOutcome out = Format(std::string("AFNumber_Format(") + c.args + ")", c.value);
    EXPECT_EQ(out.result, "undefined") << c.value << " / " << c.args;
    EXPECT_EQ(out.value, c.shown) << c.value << " / " << c.args;
  }
  // Wrong argument counts and events without a value.
  EXPECT_EQ(Format("AFNumber_Format(2, 0, 0, 0, '')", "1").result,
            "error Root.AFNumber_Format: The value entered does not match the format of the field");
  context_->OnConsoleExec();
  EXPECT_EQ(EvalIn(context_, "AFNumber_Format(2, 0, 0, 0, '', true)"), "error Root.AFNumber_Format: ");
}

TEST_F(AFTest, AFNumber_FormatIgnoresTheProcessLocale) {
  ASSERT_TRUE(fvtest::NeedTestLocale());
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  const std::string shown = Format("AFNumber_Format(2, 0, 0, 0, '', true)", "1234.567").value;
  const std::string printed = Format("util.printf('%.2f|%e', 1234.567, 0.5)", "").result;
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(shown, "1,234.57");
  EXPECT_EQ(printed, "\"1234.57|5.000000e-01\"");
}

TEST_F(AFTest, AFPercent_FormatRows) {
  struct Case {
    const char* value;
    const char* args;
    const char* shown;
  } cases[] = {
      {"0.5", "1, 0", "50.0%"},        {"12.5", "0, 0", "1,250%"},   {"0", "0, 0", "0%"},
      {"-0.1234", "2, 0", "-12.34%"},  {"1,5", "0, 0", "100%"},      {"123.456", "1, 2", "12.345,6%"},
      {"", "1, 0", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format(std::string("AFPercent_Format(") + c.args + ")", c.value).value, c.shown) << c.value;
  EXPECT_EQ(Format("AFPercent_Format(1)", "1").result,
            "error Root.AFPercent_Format: The value entered does not match the format of the field");
}

TEST_F(AFTest, AFNumber_KeystrokeWhileTyping) {
  struct Case {
    const char* value;
    const char* change;
    int selStart, selEnd, sepStyle;
    int rc;
    const char* after;
  } cases[] = {
      {"12.5", ".", 4, 4, 0, 0, "12.5"},   // one separator only
      {"12", "3", 2, 2, 0, 1, "123"},
      {"12", "-", 0, 0, 0, 1, "-12"},      // a sign goes first
      {"12", "-", 1, 1, 0, 0, "12"},
      {"-12", "5", 0, 0, 0, 0, "-12"},     // nothing in front of the sign
      {"-12", "5", 0, 1, 0, 1, "512"},     // the selected sign is replaced
      {"12", "5.5", 0, 2, 0, 1, "5.5"},    // the selection is replaced
      {"12", "..", 2, 2, 0, 0, "12"},
      {"12", ",", 2, 2, 2, 1, "12,"},      // comma styles use the comma
      {"12", ".", 2, 2, 2, 0, "12"},
      {"12", "a", 2, 2, 0, 0, "12"},
      {"12", "3-", 2, 2, 0, 0, "12"},
      {"1234", "9", 1, -1, 0, 1, "19"},    // an end below 0: no text after the change
      {"1234", "9", 3, 1, 0, 1, "1239234"},  // an end before the start: the text from the end
  };
  for (const Case& c : cases) {
    const jstest::EventOutcome out = Keystroke("AFNumber_Keystroke(2, " + std::to_string(c.sepStyle) + ")", c.value,
                                               c.change, c.selStart, c.selEnd);
    EXPECT_EQ(out.rc, c.rc) << c.value << " + " << c.change;
    EXPECT_EQ(out.value, c.after) << c.value << " + " << c.change;
    EXPECT_EQ(out.alerts, 0u) << c.value << " + " << c.change;
  }
  // A selection outside the value is a script error; nothing is changed.
  for (int start : {-1, 5}) {
    const jstest::EventOutcome out = Keystroke("AFNumber_Keystroke(2, 0)", "12", "3", start, start);
    EXPECT_EQ(out.result, "error Root.AFNumber_Keystroke: Unknown error is catched!") << start;
    EXPECT_EQ(out.value, "12");
    EXPECT_EQ(out.rc, 1);
  }
  EXPECT_EQ(Keystroke("AFPercent_Keystroke(2)", "1", "2").result, "error Root.AFPercent_Keystroke: ");
}

TEST_F(AFTest, AFNumber_KeystrokeAtCommit) {
  struct Case {
    const char* value;
    int rc;
  } cases[] = {{"1,5", 1}, {"1,234.5", 0}, {"-", 1}, {"  ", 1}, {"+1e-3", 1}, {"12a", 0}, {"1e3", 0}};
  for (const Case& c : cases) {
    const jstest::EventOutcome out = Commit("AFNumber_Keystroke(2, 0)", c.value);
    EXPECT_EQ(out.rc, c.rc) << c.value;
    EXPECT_EQ(out.alerts, c.rc ? 0u : 1u) << c.value;
    EXPECT_EQ(out.value, c.value);
  }
  EXPECT_EQ(modal_.MessageBoxCalls().back().text, u"The value entered does not match the format of the field");
}

TEST_F(AFTest, SimpleMakeNumberExtractNumsAndMergeChange) {
  struct Case {
    const char* expr;
    const char* result;
  } cases[] = {
      {"AFSimple('SUM', 1.25, 2)", "3.25"},
      {"AFSimple('PRD', 1.5, 1.5)", "2.3"},
      // One accumulation step: AVG adds (AFSimple_Calculate divides).
      {"AFSimple('AVG', 1, 3)", "4"},
      {"AFSimple('avg', 1.25, 2)", "3.25"},
      {"AFSimple('SUM', '.5', 1)", "2"},
      {"AFSimple('MIN', 5, 3)", "3"},
      {"AFSimple('MAX', -5, -3)", "-3"},
      {"AFSimple('SUM', -1.25, 0)", "-1.25"},
      {"AFSimple('SUM', 1)", "error Root.AFSimple: The value entered does not match the format of the field"},
      // Double precision: the cents of large amounts stay.
      {"AFMakeNumber('1234567.89')", "1234567.89"},
      {"AFMakeNumber('16777217')", "16777217"},
      {"AFMakeNumber('1,5')", "1.5"},
      {"AFMakeNumber('$12')", "12"},
      {"AFMakeNumber('abc')", "0"},
      {"AFMakeNumber()", "error Root.AFMakeNumber: The value entered does not match the format of the field"},
      {"AFExtractNums('1,234.5')", R"(["1","234","5"])"},
      {"AFExtractNums('.5')", R"(["0","5"])"},
      {"AFExtractNums('abc')", "[]"},
      {"AFExtractNums('tel 555-1234x')", R"(["555","1234"])"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(runtime_, c.expr), c.result) << c.expr;

  struct Merge {
    const char* value;
    const char* change;
    int selStart, selEnd;
    bool bCommit;
    const char* merged;
  } merges[] = {
      {"abcd", "XY", 1, 3, false, "aXYd"}, {"abcd", "XY", 9, 9, false, "abcdXY"}, {"abcd", "X", -1, 2, false, "Xcd"},
      {"abcd", "X", 1, -1, false, "aX"},   {"abcd", "XY", 0, 4, true, "abcd"},
  };
  for (const Merge& m : merges) {
    const jstest::EventOutcome out =
        Keystroke("AFMergeChange(event)", m.value, m.change, m.selStart, m.selEnd, m.bCommit);
    EXPECT_EQ(out.result, std::string("\"") + m.merged + "\"") << m.value << " " << m.selStart;
    EXPECT_EQ(out.value, m.value);
  }
}

}  // namespace
