#pragma once

// The user's language, country and regional conventions, taken from the
// POSIX locale variables the way the C library ranks them: LC_ALL, then the
// category's own variable (LC_MESSAGES, LC_NUMERIC, LC_MEASUREMENT,
// LC_PAPER), then LANG. The conventions themselves (decimal separator,
// measurement system, paper size) come from ICU's locale data, so they do
// not depend on which locales the machine has generated. "C", "POSIX" and an
// unset locale count as English (United States), as an English Windows would.

#include <string>
#include <string_view>

namespace platform {

struct LocaleName {
  std::string language;  // lower case, e.g. "en"; empty for C/POSIX
  std::string country;   // upper case, e.g. "US"; may be empty
  std::string codeset;   // as written, e.g. "UTF-8"
  std::string modifier;  // after '@', e.g. "euro"
};

// Splits "language[_COUNTRY][.codeset][@modifier]" ("de_DE.UTF-8@euro").
// "C", "POSIX" and "" give empty language and country.
LocaleName ParseLocaleName(std::string_view value);

enum class LocaleCategory { Messages, Numeric, Measurement, Paper, Time };

// The raw setting that applies to a category; empty when none is set.
std::string GetLocaleSetting(LocaleCategory category);

// The parsed locale of a category, with "en"/"US" filled in for C/POSIX and
// an unset locale.
LocaleName GetUserLocale(LocaleCategory category = LocaleCategory::Messages);

// Shortcuts for the language of the user interface: "en", "US".
std::string GetUserLanguage();
std::string GetUserCountry();

// The decimal separator of a locale ('.' or ',' and the like), and of the
// user's numeric locale.
char16_t GetDecimalSeparator(const LocaleName& locale);
char16_t GetDecimalSeparator();

// Metric (LOCALE_IMEASURE 0) or US units (1). The United States, Liberia and
// Myanmar use US units.
bool IsMetric(const LocaleName& locale);
bool IsMetric();

enum class PaperSize { A4, Letter };

// Letter in the United States, Canada and the few others that use it (much
// of Central and South America, the Philippines); A4 everywhere else.
PaperSize GetDefaultPaperSize(const LocaleName& locale);
PaperSize GetDefaultPaperSize();

// A date and time written with the user's short date pattern and time
// pattern (LC_TIME's locale; ICU's data), date first, one blank between,
// as a note header shows them. The fields are taken as they are (no zone
// conversion).
std::u16string FormatShortDateTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace platform
