// The util object: printf pieces, printd layouts and pictures, printx
// masks and scand, as document scripts call them ("now" pinned to 10 March
// 2021, 14:30:15, New York).

#include <gtest/gtest.h>

#include <string>

#include "js/app/util_format.h"
#include "js/tests/AFTest.h"

using jstest::AFTest;

namespace {

struct Row {
  const char* expr;
  const char* result;
};

TEST_F(AFTest, Util_Printf) {
  const Row rows[] = {
      {"util.printf('%d items, %5.1f%%', 3, 2.5)", R"("3 items,   2.5")"},
      {"util.printf('Total: %d', 7)", R"("Total: 7")"},
      {"util.printf('a%d b%d c', 1)", R"("a1 b")"},
      {"util.printf('')", R"("")"},
      {"util.printf('%q', 1)", R"("%q")"},
      {"util.printf('100%%')", R"("100")"},
      {"util.printf('%s', '50%d')", R"("50%d")"},
      {"util.printf('%,0d', 1234)", R"("1234")"},
      {"util.printf('%d', 3.99)", R"("3")"},
      {"util.printf('%d', -3.99)", R"("-3")"},
      {"util.printf('%d', 'abc')", R"("-2147483648")"},
      {"util.printf('%d', 3e12)", R"("-2147483648")"},
      {"util.printf('%x|%X|%o|%u', 255, 255, 8, 7)", R"("ff|FF|10|7")"},
      {"util.printf('%5s|', 'ab')", R"("   ab|")"},
      {"util.printf('%-5s|', 'ab')", R"("ab   |")"},
      {"util.printf('%.1s|', 'ab')", R"("a|")"},
      {"util.printf('%05d|%+d|% d', 42, 42, 42)", R"("00042|+42| 42")"},
      {"util.printf('%c%c', 72, 105)", R"("Hi")"},
      {"util.printf('%e|%g|%E', 12345.678, 0.0001, 1)", R"("1.234568e+04|0.0001|1.000000E+00")"},
      // Single precision in the floating pieces.
      {"util.printf('%.10f', 1/3)", R"("0.3333333433")"},
      {"util.printf('%.2f', 1234567.89)", R"("1234567.88")"},
      {"util.printf('%.0f', 16777217)", R"("16777216")"},
      // %n stores and shows nothing; %p is a fixed text.
      {"util.printf('a%nb', 1)", R"("ab")"},
      {"util.printf('%p', {})", "\"(nil)\""},
      // Length modifiers and * are not recognised: nothing, argument used.
      {"util.printf('%ld|%*d|%d', 1, 2, 3)", R"("3")"},
      // Widths and precisions above 4096 count as 4096.
      {"util.printf('%99999d', 1).length", "4096"},
      {"util.printf('%.99999f', 1).length", "4098"},
      {"util.printf()", "error util.printf: "},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Eval(runtime_, row.expr), row.result) << row.expr;
}

TEST_F(AFTest, Util_Printd) {
  // 12 March 2014, 15:07:22 and 00:07 local time.
  const std::string afternoon = "new Date(2014, 2, 12, 15, 7, 22)";
  const std::string midnight = "new Date(2014, 2, 12, 0, 7, 0)";
  const Row rows[] = {
      {"util.printd(0, D)", R"("D:20140312150722")"},
      {"util.printd(1, D)", R"("2014.03.12 15:07:22")"},
      {"util.printd(2, D)", R"("2014/03/12 15:07:22")"},
      {"util.printd(3, D)", "error util.printd: "},
      {"util.printd('x', 5)", "error util.printd: The value entered does not match the format of the field"},
      {"util.printd(0)", "error util.printd: "},
      {"util.printd({}, D)", "error util.printd: "},
      {"util.printd('mmmm d, yyyy', D)", R"("March 12, 2014")"},
      {"util.printd('mmm dd yy, dddd ddd', D)", R"("Mar 12 14, Wednesday Wed")"},
      {"util.printd('h:MM tt', D)", R"("3:07 PM")"},
      {"util.printd('HH:MM:ss hh', D)", R"("15:07:22 03")"},
      {"util.printd('m/d H:M:s', D)", R"("3/12 15:7:22")"},
      {"util.printd('Today', D)", R"("To12ay")"},
      {"util.printd('dd.mm.yyyy', D, true)", "error util.printd: "},
      {"util.printd('dd.mm.yyyy', D, false)", R"("12.03.2014")"},
      // A "%" before no directive is text; the expansion stops at 255.
      {"util.printd('100% %Q %%', D)", R"("100% %Q %")"},
      {"util.printd('yyyy'.repeat(100), D).length", "255"},
      {"util.printd('mmmm d', new Date(NaN))", R"("Invalid DateTime")"},
      {"util.printd(0, new Date(NaN))", R"("Invalid DateTime")"},
      {"util.printd('yyyy', new Date(10050, 0, 1))", R"("Invalid DateTime")"},
  };
  for (const Row& row : rows) {
    std::string expr = row.expr;
    const size_t at = expr.find(", D");
    if (at != std::string::npos)
      expr.replace(at + 2, 1, afternoon);
    EXPECT_EQ(Eval(runtime_, expr), row.result) << row.expr;
  }
  EXPECT_EQ(Eval(runtime_, "util.printd('h:MM tt', " + midnight + ")"), R"("0:07 AM")");
}

TEST_F(AFTest, Util_PrintxAndScand) {
  const Row rows[] = {
      {"util.printx('(999) 999-9999', '5551234567')", R"("(555) 123-4567")"},
      {"util.printx('99-99', '123')", R"("12-3")"},
      {"util.printx('>AAA', 'abc')", R"("ABC")"},
      {"util.printx('*-', 'abc')", R"("abc-")"},
      {"util.printx('*?', 'abc')", R"("abcc")"},
      {"util.printx('A9', '--x--')", R"("x")"},
      {"util.printx('<?>?', 'aB')", R"("aB")"},
      {"util.printx('X=\\\\X', 'a-b')", R"("ab")"},
      {"util.printx('99999', '')", R"("")"},
      {"util.printx('99')", "error util.printx: "},
      // scand: the clock time read, as the engine's time value.
      {"new Date(util.scand('mm/dd/yyyy', '03/12/2014')).toString().substr(0, 24)", R"("Wed Mar 12 2014 00:00:00")"},
      {"util.scand('yyyy-mm-dd HH:MM', '2014-07-01 10:30') === new Date(2014, 6, 1, 10, 30).getTime()", "true"},
      {"util.scand('mm/dd/yyyy', '') === new Date(2021, 2, 10, 14, 30, 15).getTime()", "true"},
      {"util.scand('mm/dd/yyyy', 'not a date')", "null"},
      {"util.scand('mm/dd/yyyy')", "error util.scand: "},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Eval(runtime_, row.expr), row.result) << row.expr;
}

TEST(UtilFormat, PrintfNeverReadsAMissingArgument) {
  // A piece without its argument stops formatting.
  EXPECT_EQ(UtilPrintf(u"%s and %s", {{0, u"one"}}), u"one and ");
  EXPECT_EQ(UtilPrintf(u"%d%d%d", {}), u"%d%d%d");
}

}  // namespace
