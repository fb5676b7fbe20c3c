/*
 * Checks how locale names are split, which variable wins for a category, what conventions follow
 * from language and country, and how the DPI setting is read. Tests of the user's locale set the
 * LC_ variables or LANG through ScopedEnv first, because a value left by the machine, above all
 * LC_ALL, would override the one under test. The table of conventions passes each LocaleName
 * directly and needs no environment.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/sysinfo/locale_info.h"
#include "platform/sysinfo/screen_info.h"
#include "testing/ScopedEnv.h"

namespace platform {
namespace {

using fvtest::ScopedEnv;

LocaleName Name(const char* language, const char* country) {
  LocaleName name;
  name.language = language;
  name.country = country;
  return name;
}

TEST(LocaleInfo, ParseLocaleName_SplitsTheParts) {
  // The country may follow '_' or '-' and is put in upper case ("pt_br" gives "BR"), while the
  // codeset stays as written. "C.UTF-8" has no language but keeps its codeset, and a text that is
  // no locale name gives four empty parts.
  struct Case {
    const char* text;
    const char* language;
    const char* country;
    const char* codeset;
    const char* modifier;
  } cases[] = {
      {"de_DE.UTF-8@euro", "de", "DE", "UTF-8", "euro"},
      {"en_US", "en", "US", "", ""},
      {"pt_br.utf8", "pt", "BR", "utf8", ""},
      {"sr_RS@latin", "sr", "RS", "", "latin"},
      {"fr", "fr", "", "", ""},
      {"es_419.UTF-8", "es", "419", "UTF-8", ""},
      {"zh-TW", "zh", "TW", "", ""},
      {"C.UTF-8", "", "", "UTF-8", ""},
      {"C", "", "", "", ""},
      {"POSIX", "", "", "", ""},
      {"", "", "", "", ""},
      {"../../etc", "", "", "", ""},
  };
  for (const auto& c : cases) {
    const LocaleName name = ParseLocaleName(c.text);
    EXPECT_EQ(name.language, c.language) << c.text;
    EXPECT_EQ(name.country, c.country) << c.text;
    EXPECT_EQ(name.codeset, c.codeset) << c.text;
    EXPECT_EQ(name.modifier, c.modifier) << c.text;
  }
}

TEST(LocaleInfo, LcAllWinsOverTheCategoryWhichWinsOverLang) {
  ScopedEnv lang("LANG", "fr_FR.UTF-8");
  // LC_ALL must be absent here, or the machine's own value would beat both other variables.
  ScopedEnv all("LC_ALL", std::nullopt);
  ScopedEnv messages("LC_MESSAGES", "de_AT");
  EXPECT_EQ(GetUserLanguage(), "de");
  EXPECT_EQ(GetUserCountry(), "AT");
  {
    // An empty variable counts as unset, so the search goes on to LANG and finds "fr".
    ScopedEnv empty("LC_MESSAGES", "");
    EXPECT_EQ(GetUserLanguage(), "fr");
  }
  ScopedEnv everything("LC_ALL", "ja_JP.UTF-8");
  EXPECT_EQ(GetUserLanguage(), "ja");
  EXPECT_EQ(GetUserCountry(), "JP");
}

TEST(LocaleInfo, CLocaleCountsAsEnglishUnitedStates) {
  ScopedEnv all("LC_ALL", "C.UTF-8");
  EXPECT_EQ(GetUserLanguage(), "en");
  EXPECT_EQ(GetUserCountry(), "US");
  EXPECT_EQ(GetDecimalSeparator(), u'.');
  EXPECT_FALSE(IsMetric());
  EXPECT_EQ(GetDefaultPaperSize(), PaperSize::Letter);
}

TEST(LocaleInfo, RegionalConventionsPerLocale) {
  // Neither language nor country settles the separator alone: en_CA and fr_CA differ, and so do
  // de_DE and de_CH. Units and paper agree for both Canadian locales.
  struct Case {
    LocaleName locale;
    char16_t decimal;
    bool metric;
    PaperSize paper;
  } cases[] = {
      {Name("en", "US"), u'.', false, PaperSize::Letter},
      {Name("en", "CA"), u'.', true, PaperSize::Letter},
      {Name("fr", "CA"), u',', true, PaperSize::Letter},
      {Name("es", "MX"), u'.', true, PaperSize::Letter},
      {Name("en", "GB"), u'.', true, PaperSize::A4},
      {Name("de", "DE"), u',', true, PaperSize::A4},
      {Name("de", "CH"), u'.', true, PaperSize::A4},
      {Name("fr", "FR"), u',', true, PaperSize::A4},
      {Name("ja", "JP"), u'.', true, PaperSize::A4},
      {Name("pt", "BR"), u',', true, PaperSize::A4},
  };
  for (const auto& c : cases) {
    const std::string id = c.locale.language + "_" + c.locale.country;
    EXPECT_EQ(GetDecimalSeparator(c.locale), c.decimal) << id;
    EXPECT_EQ(IsMetric(c.locale), c.metric) << id;
    EXPECT_EQ(GetDefaultPaperSize(c.locale), c.paper) << id;
  }
}

TEST(LocaleInfo, EachConventionReadsItsOwnCategory) {
  ScopedEnv all("LC_ALL", std::nullopt);
  ScopedEnv lang("LANG", "en_US.UTF-8");
  ScopedEnv numeric("LC_NUMERIC", "de_DE.UTF-8");
  ScopedEnv paper("LC_PAPER", "en_GB.UTF-8");
  // With its own variable unset, the measurement system falls back to LANG, so en_US gives US
  // units although numbers and paper are European.
  ScopedEnv measurement("LC_MEASUREMENT", std::nullopt);
  EXPECT_EQ(GetDecimalSeparator(), u',');
  EXPECT_EQ(GetDefaultPaperSize(), PaperSize::A4);
  EXPECT_FALSE(IsMetric());
  EXPECT_EQ(GetUserLanguage(), "en");
}

TEST(ScreenInfo, DpiIs96UnlessASensibleValueIsSet) {
  // "23" lies one below the range, and "-96" fails at its sign. "5000" passes the limit of four
  // characters and is refused by the range.
  struct Case {
    std::optional<std::string> setting;
    int dpi;
  } cases[] = {{std::nullopt, 96}, {"96", 96},  {"144", 144}, {"192", 192}, {"", 96},
               {"0", 96},          {"-96", 96}, {"96x", 96},  {"5000", 96}, {"23", 96}};
  for (const auto& c : cases) {
    ScopedEnv dpi("FOLIVANE_DPI", c.setting);
    EXPECT_EQ(GetScreenDpi(), c.dpi) << c.setting.value_or("(unset)");
  }
}

}  // namespace
}  // namespace platform
