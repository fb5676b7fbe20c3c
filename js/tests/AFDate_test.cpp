// The date and time functions of the global scope: the date value, the
// layout writer for every built-in format, the readers (layout, loose and
// the engine's Date text), the format members on Format events and the
// keystroke members at commit and while typing. "Now" is pinned to
// Wednesday 10 March 2021, 14:30:15, in New York.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "js/form/date_text.h"
#include "js/form/date_value.h"
#include "js/tests/AFTest.h"

using jstest::AFTest;

namespace {

std::string Utf8(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }

// The readers without the engine: the loose reader's text comes back as NaN.
const JSDateParser kNoEngine = [](const CFX_ByteString&) { return std::nan(""); };

TEST(DateValue, BuildReadAndAddMinutes) {
  struct Case {
    int y, mo, d, h, mi, s;
    int ry, rmo, rd, rh, rmi, rs, weekday;
  } cases[] = {
      {1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1},             // year 1 began on a Monday
      {1970, 1, 1, 0, 0, 0, 1970, 1, 1, 0, 0, 0, 4},
      {2000, 2, 29, 23, 59, 59, 2000, 2, 29, 23, 59, 59, 2},
      {1900, 2, 29, 0, 0, 0, 1900, 3, 1, 0, 0, 0, 4},      // 1900 has no 29 February: runs on
      {2021, 4, 31, 0, 0, 0, 2021, 5, 1, 0, 0, 0, 6},      // 31 April is 1 May
      {2021, 3, 10, 24, 0, 0, 2021, 3, 11, 0, 0, 0, 4},    // hour 24 is the next day
      {2021, 12, 31, 12, 60, 60, 2021, 12, 31, 13, 1, 0, 5},
      {9999, 12, 31, 23, 59, 59, 9999, 12, 31, 23, 59, 59, 5},
  };
  for (const Case& c : cases) {
    const JSDateFields f = JS_ReadDateValue(JS_MakeDateValue(c.y, c.mo, c.d, c.h, c.mi, c.s, 0));
    EXPECT_EQ((std::vector<int>{f.year, f.month, f.day, f.hour, f.minute, f.second, f.weekday}),
              (std::vector<int>{c.ry, c.rmo, c.rd, c.rh, c.rmi, c.rs, c.weekday}))
        << c.y << "-" << c.mo << "-" << c.d << " " << c.h;
  }
  EXPECT_EQ(JS_EpochDateValue(), 719162.0 * 86400000);
  const JSDateFields later = JS_ReadDateValue(JS_AddMinutes(JS_MakeDateValue(2021, 12, 31, 23, 30, 0, 0), 45));
  EXPECT_EQ((std::vector<int>{later.year, later.month, later.day, later.hour, later.minute}),
            (std::vector<int>{2022, 1, 1, 0, 15}));
}

TEST_F(AFTest, FormatDate_EveryBuiltInLayout) {
  // Friday 5 March 2021, 15:07:09, and a morning time.
  const double afternoon = JS_MakeDateValue(2021, 3, 5, 15, 7, 9, 0);
  const double morning = JS_MakeDateValue(2009, 11, 25, 0, 5, 0, 0);
  const char* const dates[14][2] = {
      {"3/5", "11/25"},
      {"3/5/21", "11/25/09"},
      {"03/05/21", "11/25/09"},
      {"03/21", "11/09"},
      {"5-Mar", "25-Nov"},
      {"5-Mar-21", "25-Nov-09"},
      {"05-Mar-21", "25-Nov-09"},
      {"21-03-05", "09-11-25"},
      {"Mar-21", "Nov-09"},
      {"March-21", "November-09"},
      {"Mar 5, 2021", "Nov 25, 2009"},
      {"March 5, 2021", "November 25, 2009"},
      {"3/5/21 3:07 pm", "11/25/09 0:05 am"},
      {"3/5/21 15:07", "11/25/09 00:05"},
  };
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(Utf8(FormatDate(afternoon, kDateFormats[i])), dates[i][0]) << Utf8(kDateFormats[i]);
    EXPECT_EQ(Utf8(FormatDate(morning, kDateFormats[i])), dates[i][1]) << Utf8(kDateFormats[i]);
  }
  const char* const times[4] = {"15:07", "3:07 pm", "15:07:09", "3:07:09 pm"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Utf8(FormatDate(afternoon, kTimeFormats[i])), times[i]) << Utf8(kTimeFormats[i]);
  // Other runs: t, yyy, ddd, five letters.
  EXPECT_EQ(Utf8(FormatDate(afternoon, u"t|y|yyy|ddd|dddd|mmmmm|yyyy")), "p|y|yyy|ddd|dddd|mMarch|2021");
}

TEST_F(AFTest, ParseDateText_Rows) {
  struct Case {
    const char* value;
    const char* format;
    bool bWrong;
    const char* date;  // yyyy-mm-dd HH:MM:ss, or "NaN"
  } cases[] = {
      {"1/1/00", "m/d/yy", false, "2000-01-01 00:00:00"},
      {"12/31/49", "m/d/yy", false, "2049-12-31 00:00:00"},
      {"1/1/50", "m/d/yy", false, "2050-01-01 00:00:00"},
      // A year below 100 with yyyy: the loose reader takes over (its text
      // goes to the engine's Date.parse).
      {"1/2/99", "m/d/yyyy", false, "1999-01-02 14:30:15"},
      {"ma", "mmmm", false, "2021-03-10 00:00:00"},
      {"a", "mmmm", false, "2021-01-10 00:00:00"},
      {"DEC", "mmm", false, "2021-12-10 00:00:00"},
      {"12-2021", "mmm-yyyy", false, "2021-12-10 00:00:00"},
      {"1-2-2021", "m/d/yyyy", false, "2021-01-02 00:00:00"},
      {"1/2/2021xyz", "m/d/yyyy", false, "2021-01-02 00:00:00"},
      {"4/31/2021", "m/d/yyyy", false, "2021-05-01 00:00:00"},
      {"24:00", "HH:MM", false, "2021-03-11 00:00:00"},
      // 25:00 is of the wrong format for the layout; the loose reader's
      // time check refuses it too.
      {"25:00", "HH:MM", true, nullptr},
      // am and pm without regard to case; 12 pm is noon, 12 am midnight.
      {"12:30 pm", "h:MM tt", false, "2021-03-10 12:30:00"},
      {"12:30 am", "h:MM tt", false, "2021-03-10 00:30:00"},
      {"2:30 PM", "h:MM tt", false, "2021-03-10 14:30:00"},
      {"2:30 p", "h:MM t", false, "2021-03-10 14:30:00"},
      {"11:59 Am", "h:MM tt", false, "2021-03-10 11:59:00"},
      // The loose reader loses the colon: 10 20 is 20 October, now's time.
      {"10:20", "yyyy-mm-dd", false, "2021-10-20 14:30:15"},
      {"01/02/2003 10:20", "yyyy", false, "2003-01-02 10:20:00"},
      {"3/5", "m/d", false, "2021-03-05 00:00:00"},
      {"13/45", "m/d", true, nullptr},
  };
  // Read through AFParseDateEx (which refuses the wrong format) and written
  // back with util.printd.
  for (const Case& c : cases) {
    const std::string expr = std::string("util.printd('yyyy-mm-dd HH:MM:ss', AFParseDateEx('") + c.value + "', '" +
                             c.format + "'))";
    if (!c.date)
      EXPECT_EQ(Eval(runtime_, expr), "error Root.AFParseDateEx: ") << c.value << " / " << c.format;
    else
      EXPECT_EQ(Eval(runtime_, expr), std::string("\"") + c.date + "\"") << c.value << " / " << c.format;
  }
}

TEST_F(AFTest, ParseDateText_GivesBackWhatFormatDateWrote) {
  // Every built-in layout holding day, month and year: yyyy layouts over
  // 1900-2100, yy layouts over 2000-2099.
  for (int index : {1, 2, 5, 6, 7, 10, 11, 12, 13}) {
    const CFX_WideString format = kDateFormats[index];
    const bool bFourDigits = format.Find(u"yyyy") >= 0;
    for (int year = bFourDigits ? 1900 : 2000; year <= (bFourDigits ? 2100 : 2099); year += 7) {
      for (int month = 1; month <= 12; month += 5) {
        const int day = 1 + (year + month) % 28;
        const double written = JS_MakeDateValue(year, month, day, 0, 0, 0, 0);
        bool bWrong = false;
        const double read = ParseDateText(FormatDate(written, format), format, bWrong, kNoEngine);
        ASSERT_FALSE(bWrong) << Utf8(FormatDate(written, format)) << " / " << Utf8(format);
        const JSDateFields f = JS_ReadDateValue(read);
        EXPECT_EQ((std::vector<int>{f.year, f.month, f.day}), (std::vector<int>{year, month, day}))
            << Utf8(FormatDate(written, format)) << " / " << Utf8(format);
      }
    }
  }
}

TEST(DateText, LooseReaderHelpers) {
  struct Normal {
    const char16_t* in;
    const char16_t* out;
  } normals[] = {
      {u"01/02/2003 10:20", u"1 2 2003 10:20"}, {u"10:20", u"10 20"}, {u"007", u"7"},
      {u"0/0", u" "}, {u"12/", u"12 "}, {u"", u""},
  };
  for (const Normal& n : normals) {
    CFX_WideString text = n.in;
    NormalizeDateNumbers(text);
    EXPECT_EQ(text, n.out) << Utf8(n.in);
  }
  int count = 0;
  EXPECT_EQ(ReadDigitRun(u"123456789012345", 0, count, 20), 2147483647);
  EXPECT_EQ(count, 11);
  EXPECT_EQ(ReadDigitRun(u"12", 5, count, 2), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ReadDigitRun(u"12", -1, count, 2), 0);
  int y = 0, m = 0, d = 0;
  EXPECT_TRUE(CheckDateNumbers(3, 2021, 3, 5, y, m, d));
  EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{2021, 3, 5}));
  EXPECT_TRUE(CheckDateNumbers(3, 25, 12, 2020, y, m, d));
  EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{2020, 12, 25}));
  EXPECT_FALSE(CheckDateNumbers(1, 5, 0, 0, y, m, d));
  int h = 0, mi = 0, s = 0;
  EXPECT_FALSE(CheckTimeNumbers(2, 24, 0, 0, h, mi, s));
  EXPECT_TRUE(CheckTimeNumbers(3, 23, 59, 59, h, mi, s));
  // The engine's Date text: the clock time as written, the zone not read.
  EXPECT_EQ(Utf8(FormatDate(ParseJSDateString(u"Tue Jan 05 2021 10:20:30 GMT+0100"), u"yyyy-mm-dd HH:MM:ss")),
            "2021-01-05 10:20:30");
  EXPECT_EQ(ParseJSDateString(u"GMT"), 0);
  EXPECT_TRUE(std::isnan(ParseJSDateString(u"Tue Foo 05 2021 10:20:30 GMT+0100")));
}

TEST_F(AFTest, LooseReaderKeepsWhatAPassingCheckWrote) {
  // The text the loose reader hands the engine: a date check that fails
  // keeps now's date, but the time read beside it stays.
  struct Case {
    const char16_t* value;
    const char* text;
    bool bWrong;
  } cases[] = {
      {u"13/13 10:20", "3/10/2021 10:20:0", true},
      {u"13/13/13 10:20:30", "3/10/2021 10:20:30", true},
      {u"3/4 10:20", "3/4/2021 10:20:0", false},
      {u"1/2/3 10:20", "1/2/2021 3:10:20", false},
  };
  for (const Case& c : cases) {
    std::string handed;
    const JSDateParser capture = [&](const CFX_ByteString& text) {
      handed = text.c_str();
      return 0.0;
    };
    bool bWrong = false;
    ParseDateLoosely(c.value, bWrong, capture, false);
    EXPECT_EQ(handed, c.text) << Utf8(c.value);
    EXPECT_EQ(bWrong, c.bWrong) << Utf8(c.value);
  }
}

TEST_F(AFTest, DateFormatMembersOnFormatEvents) {
  struct Case {
    const char* expr;
    const char* value;
    const char* result;
    const char* shown;
    size_t alerts;
  } cases[] = {
      {"AFDate_FormatEx('m/d/yyyy')", "4/31/2021", "undefined", "5/1/2021", 0},
      {"AFDate_FormatEx('m/d/yyyy')", "", "undefined", "", 0},
      {"AFDate_Format(0)", "", "undefined", "", 0},
      {"AFDate_Format(99)", "3/5/2021", "undefined", "3/5", 0},
      {"AFDate_Format(-1)", "3/5/2021", "undefined", "3/5", 0},
      {"AFDate_Format(11)", "3/5/2021", "undefined", "March 5, 2021", 0},
      {"AFDate_Format('1')", "3/5/2021", "error Root.AFDate_Format: ", "3/5/2021", 0},
      {"AFDate_Format(1.5)", "3/5/2021", "error Root.AFDate_Format: ", "3/5/2021", 0},
      {"AFTime_Format(1)", "12:30 pm", "undefined", "12:30 pm", 0},
      {"AFTime_Format(1)", "2:30 PM", "undefined", "2:30 pm", 0},
      {"AFTime_Format(0)", "14:05", "undefined", "14:05", 0},
      {"AFTime_Format(2)", "9:05:07", "undefined", "09:05:07", 0},
      {"AFTime_FormatEx('h:MM tt')", "00:15", "undefined", "0:15 am", 0},
      {"AFDate_FormatEx('yyyy-mm-dd HH:MM')", "Tue Jan 05 2021 10:20:30 GMT+0100", "undefined",
       "2021-01-05 10:20", 0},
      {"AFDate_FormatEx('m/d/yyyy')", "GMT", "undefined", "1/1/0001", 0},
      // A text of the engine's form whose month is unknown cannot be read.
      {"AFDate_FormatEx('m/d/yyyy')", "Tue Foo 05 2021 10:20:30 GMT+0100", "undefined",
       "Tue Foo 05 2021 10:20:30 GMT+0100", 1},
      {"AFDate_Format(1, 2)", "3/5/2021", "error Root.AFDate_Format: The value entered does not match the format of the field",
       "3/5/2021", 0},
      {"AFDate_FormatEx()", "3/5/2021",
       "error Root.AFDate_FormatEx: The value entered does not match the format of the field", "3/5/2021", 0},
  };
  for (const Case& c : cases) {
    const jstest::EventOutcome out = Format(c.expr, c.value);
    EXPECT_EQ(out.result, c.result) << c.expr << " " << c.value;
    EXPECT_EQ(out.value, c.shown) << c.expr << " " << c.value;
    EXPECT_EQ(out.alerts, c.alerts) << c.expr << " " << c.value;
  }
  // Outside a field event: the Ex members answer true, the others false.
  context_->OnConsoleExec();
  EXPECT_EQ(EvalIn(context_, "AFDate_FormatEx('m/d')"), "undefined");
  context_->OnConsoleExec();
  EXPECT_EQ(EvalIn(context_, "AFDate_Format(0)"), "error Root.AFDate_Format: ");
}

TEST_F(AFTest, DateKeystrokeMembers) {
  struct Case {
    const char* expr;
    const char* value;
    bool bCommit;
    int rc;
    size_t alerts;
  } cases[] = {
      {"AFDate_KeystrokeEx('m/d/yyyy')", "4/31/2021", true, 1, 0},
      {"AFDate_KeystrokeEx('m/d/yyyy')", "", true, 1, 0},
      {"AFDate_KeystrokeEx('m/d/yyyy')", "hello", true, 0, 1},
      {"AFDate_KeystrokeEx('m/d/yyyy')", "hello", false, 1, 0},  // nothing is checked while typing
      {"AFTime_KeystrokeEx('HH:MM')", "25:00", true, 0, 1},
      // Each built-in date layout at commit.
      {"AFDate_Keystroke(0)", "3/5", true, 1, 0},
      {"AFDate_Keystroke(1)", "3/5/21", true, 1, 0},
      {"AFDate_Keystroke(2)", "03/05/21", true, 1, 0},
      {"AFDate_Keystroke(3)", "03/21", true, 1, 0},
      {"AFDate_Keystroke(4)", "5-Mar", true, 1, 0},
      {"AFDate_Keystroke(5)", "5-Mar-21", true, 1, 0},
      {"AFDate_Keystroke(6)", "05-Mar-21", true, 1, 0},
      {"AFDate_Keystroke(7)", "21-03-05", true, 1, 0},
      {"AFDate_Keystroke(8)", "Mar-21", true, 1, 0},
      {"AFDate_Keystroke(9)", "March-21", true, 1, 0},
      {"AFDate_Keystroke(10)", "Mar 5, 2021", true, 1, 0},
      {"AFDate_Keystroke(11)", "March 5, 2021", true, 1, 0},
      {"AFDate_Keystroke(12)", "3/5/21 3:07 pm", true, 1, 0},
      {"AFDate_Keystroke(13)", "3/5/21 15:07", true, 1, 0},
      {"AFDate_Keystroke('1')", "3/5/21", true, 1, 0},
      {"AFDate_Keystroke(1)", "hello", true, 0, 1},
      // An empty value is refused at every keystroke event as well as at commit.
      {"AFDate_Keystroke(1)", "", true, 0, 1},
      {"AFDate_Keystroke(1)", "", false, 0, 1},
      // The number 0 as format: a value that starts with a digit passes.
      {"AFTime_Keystroke(0)", "9abc", true, 1, 0},
      {"AFTime_Keystroke(0)", "abc", true, 0, 1},
  };
  for (const Case& c : cases) {
    const jstest::EventOutcome out = c.bCommit ? Commit(c.expr, c.value) : Keystroke(c.expr, c.value, "x");
    EXPECT_EQ(out.result, "undefined") << c.expr << " " << c.value;
    EXPECT_EQ(out.rc, c.rc) << c.expr << " " << c.value;
    EXPECT_EQ(out.alerts, c.alerts) << c.expr << " " << c.value;
    EXPECT_EQ(out.value, c.value) << c.expr;
  }
  EXPECT_EQ(Commit("AFDate_KeystrokeEx()", "1").result,
            "error Root.AFDate_KeystrokeEx: AFDate_KeystrokeEx's parameters' size r not correct");
  EXPECT_EQ(Commit("AFTime_KeystrokeEx(1, 2)", "1").result,
            "error Root.AFTime_KeystrokeEx: AFDate_KeystrokeEx's parameters' size r not correct");
}

TEST_F(AFTest, AFParseDateExGivesAScriptDate) {
  // The Date shows the clock time read, in New York as anywhere.
  EXPECT_EQ(Eval(runtime_, "(function() { var d = AFParseDateEx('3/5/2021 15:07', 'm/d/yyyy HH:MM');"
                           " return [d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes()]; })()"),
            "[2021,2,5,15,7]");
  EXPECT_EQ(Eval(runtime_, "AFParseDateEx('7/1/1970', 'm/d/yyyy').getTime() === new Date(1970, 6, 1).getTime()"),
            "true");
  const size_t before = modal_.MessageBoxCalls().size();
  EXPECT_EQ(Eval(runtime_, "AFParseDateEx('hello', 'm/d/yyyy')"), "error Root.AFParseDateEx: ");
  EXPECT_EQ(modal_.MessageBoxCalls().size(), before + 1);
  EXPECT_EQ(Eval(runtime_, "AFParseDateEx('1/1/2021')"),
            "error Root.AFParseDateEx: The value entered does not match the format of the field");
}

}  // namespace
