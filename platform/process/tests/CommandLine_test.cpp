/*
 * Checks the splitting and quoting of Windows command lines against tables of literal cases. The
 * program name follows a different rule from the arguments, so CommandLineToArgv and
 * SplitArguments have separate tables. A round-trip test then ties both to BuildCommandLine and
 * QuoteArgument.
 */
#include <gtest/gtest.h>

#include "platform/paths/utf16_conversion.h"
#include "platform/process/command_line.h"

namespace platform {
namespace {

using Words = std::vector<std::u16string>;

// Brackets make empty words and outer spaces visible: "a b" and "" print as [a b][].
std::string Show(const Words& words) {
  std::string out;
  for (const auto& w : words) out += "[" + Utf16ToUtf8(w) + "]";
  return out;
}

TEST(CommandLine, SplitArguments_FollowsTheWindowsRules) {
  struct Case {
    std::u16string text;
    Words expected;
  } cases[] = {
      {uR"("abc" d e)", {u"abc", u"d", u"e"}},
      {uR"(a\\\b d"e f"g h)", {uR"(a\\\b)", u"de fg", u"h"}},
      {uR"(a\\\"b c d)", {uR"(a\"b)", u"c", u"d"}},
      {uR"(a\\\\"b c" d e)", {uR"(a\\b c)", u"d", u"e"}},
      {uR"("a b" "")", {u"a b", u""}},
      // "" inside quotes gives a quote and ends the quoted part.
      {uR"(a"b"" c d)", {uR"(ab")", u"c", u"d"}},
      {uR"("""")", {uR"(")"}},
      // Trailing backslashes stay literal unless a quote follows.
      {uR"(a\\ b\)", {uR"(a\\)", uR"(b\)"}},
      {uR"("c:\dir\\" x)", {uR"(c:\dir\)", u"x"}},
      {uR"("open\)", {uR"(open\)"}},
      {u"\ta\t\tb  ", {u"a", u"b"}},
      {u"", {}},
      {u" \t ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitArguments(c.text), c.expected)
        << Utf16ToUtf8(c.text) << " gave " << Show(SplitArguments(c.text));
  }
}

// The closing quote ends the program name even without a space, so "a b"c gives two words. Leading
// blanks mean an empty program name.
TEST(CommandLine, CommandLineToArgv_ReadsTheProgramNameByItsOwnRule) {
  struct Case {
    std::u16string text;
    Words expected;
  } cases[] = {
      // Backslashes never escape inside the program name.
      {uR"("C:\Program Files\dir\" -o 1)", {uR"(C:\Program Files\dir\)", u"-o", u"1"}},
      {uR"(a\"b c)", {uR"(a\"b)", u"c"}},
      {uR"("a b"c d)", {u"a b", u"c", u"d"}},
      {uR"("unclosed prog)", {u"unclosed prog"}},
      {u"  x", {u"", u"x"}},
      {u"prog", {u"prog"}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandLineToArgv(c.text), c.expected)
        << Utf16ToUtf8(c.text) << " gave " << Show(CommandLineToArgv(c.text));
  }
}

TEST(CommandLine, QuoteThenSplit_GivesTheSameVectorBack) {
  const Words tricky[] = {
      {u"prog", u"plain", u"with space", u"", u"tab\there"},
      {u"/opt/my tools/conv", uR"(quote"inside)", uR"(\"already escaped\")"},
      {u"p", uR"(trailing\)", uR"(trailing two\\)", uR"(dir\with space\)", uR"(\)"},
      {u"p", uR"(a\\\"b)", uR"("")", uR"(")", u"line\nbreak", u"  "},
      {u"", u"empty program name"},
      {u"p", u"\u00E9t\u00E9 \U0001F600", uR"(%s & | ; $(x) `y` *)"},
  };
  for (const Words& argv : tricky) {
    const std::u16string line = BuildCommandLine(argv);
    EXPECT_EQ(CommandLineToArgv(line), argv) << Utf16ToUtf8(line);
    // Starts at 1 because word 0 is quoted by the program name's rule, not by QuoteArgument.
    for (size_t i = 1; i < argv.size(); ++i) {
      EXPECT_EQ(SplitArguments(QuoteArgument(argv[i])), Words{argv[i]});
    }
  }
}

TEST(CommandLine, QuoteArgument_LeavesPlainWordsAlone) {
  EXPECT_EQ(QuoteArgument(u"-o"), u"-o");
  EXPECT_EQ(QuoteArgument(uR"(C:\dir\file.pdf)"), uR"(C:\dir\file.pdf)");
  // The last backslash is doubled, or it would escape the closing quote; the one before the space
  // stays single.
  EXPECT_EQ(QuoteArgument(uR"(dir\ x\)"), uR"("dir\ x\\")");
  EXPECT_EQ(QuoteArgument(u""), uR"("")");
}

TEST(CommandLine, BuildCommandLine_RefusesWhatItCannotCarry) {
  EXPECT_EQ(BuildCommandLine({}), u"");
  // A program name has no way to escape a quote, so the result is an empty line.
  EXPECT_EQ(BuildCommandLine({uR"(pro"g)", u"x"}), u"");
}

}  // namespace
}  // namespace platform
