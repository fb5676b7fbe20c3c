/*
 * Checks the conversions between UTF-16 and byte code pages, and the setting that picks the ANSI
 * page. Each test fixes FOLIVANE_CODEPAGE first, so the machine's own environment does not decide
 * the outcome.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/sysinfo/code_page.h"
#include "testing/ScopedEnv.h"

namespace platform {
namespace {

using fvtest::ScopedEnv;

TEST(CodePage, SystemCodePageIsASettingWithDefault1252) {
  struct Case {
    // nullopt leaves the variable unset, which is a different case from the empty string.
    std::optional<std::string> setting;
    UINT codePage;
  } cases[] = {{std::nullopt, 1252},   {"windows-1250", 1250}, {"CP1251", 1251},
               {"932", 932},           {"", 1252},             {"garbage", 1252},
               {"windows-", 1252},     {"99999", 1252},        {"65001", 65001}};
  for (const auto& c : cases) {
    ScopedEnv setting("FOLIVANE_CODEPAGE", c.setting);
    EXPECT_EQ(GetSystemCodePage(), c.codePage) << c.setting.value_or("(unset)");
  }
}

TEST(CodePage, WideToCodePage_ReplacesMissingCharactersWithQuestionMarks) {
  ScopedEnv setting("FOLIVANE_CODEPAGE", std::nullopt);
  // Starts as true so that the EXPECT_FALSE below proves that the call clears the flag.
  bool usedDefault = true;
  EXPECT_EQ(WideToCodePage(u"A\u20AC\u00E9", kCodePageAnsi, &usedDefault), "A\x80\xE9");
  EXPECT_FALSE(usedDefault);
  // U+1F600 takes two UTF-16 units but gives one question mark.
  EXPECT_EQ(WideToCodePage(u"a\u03A9b\U0001F600c", 1252, &usedDefault), "a?b?c");
  EXPECT_TRUE(usedDefault);
  // A lone surrogate is one missing character too.
  EXPECT_EQ(WideToCodePage(std::u16string(u"x") + char16_t(0xD800) + u"y", 1252), "x?y");
  EXPECT_EQ(WideToCodePage(u"\u65E5\u672C", 932), "\x93\xFA\x96\x7B");
  EXPECT_EQ(WideToCodePage(u"\u0416", 1251), "\xC6");
  // An unknown code page gives an empty string, not question marks.
  EXPECT_EQ(WideToCodePage(u"x", 12345), "");
  // Long texts go through in pieces.
  const std::u16string longText(1000, u'\u00E9');
  EXPECT_EQ(WideToCodePage(longText, 1252), std::string(1000, '\xE9'));
}

TEST(CodePage, CodePageToWide_DecodesAndMarksBadBytes) {
  // 1251 differs from the default, so the first check shows that kCodePageAnsi follows the
  // setting: 0xC6 would be U+00C6 in 1252.
  ScopedEnv setting("FOLIVANE_CODEPAGE", "1251");
  EXPECT_EQ(CodePageToWide("\xC6", kCodePageAnsi), u"\u0416");
  EXPECT_EQ(CodePageToWide("\x80\xE9", 1252), u"\u20AC\u00E9");
  EXPECT_EQ(CodePageToWide("\x93\xFA\x96\x7B", 932), u"\u65E5\u672C");
  // A lead byte with nothing after it.
  EXPECT_EQ(CodePageToWide("a\x93", 932), u"a\uFFFD");
  EXPECT_EQ(CodePageToWide("\xC3\xA9\xFF", kCodePageUtf8), u"\u00E9\uFFFD");
  const std::string longText(1000, '\xE9');
  EXPECT_EQ(CodePageToWide(longText, 1252), std::u16string(1000, u'\u00E9'));
}

}  // namespace
}  // namespace platform
