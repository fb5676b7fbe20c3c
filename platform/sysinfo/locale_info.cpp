/*
 * Locale settings come from the environment, are parsed into language, country, codeset and
 * modifier, and then serve as an ICU locale id for questions about separators, units, paper and
 * dates. The overloads without a locale pick the category that fits the question and pass the
 * user's locale on. Nothing is cached, so a changed variable counts from the next call. When ICU
 * fails, the number, unit and paper queries answer with a fixed default, and the date formatter
 * leaves text out.
 */
#include "platform/sysinfo/locale_info.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/ulocdata.h>
#include <unicode/unum.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

const char* CategoryVariable(LocaleCategory category) {
  switch (category) {
    case LocaleCategory::Messages:
      return "LC_MESSAGES";
    case LocaleCategory::Numeric:
      return "LC_NUMERIC";
    case LocaleCategory::Measurement:
      return "LC_MEASUREMENT";
    case LocaleCategory::Paper:
      return "LC_PAPER";
    case LocaleCategory::Time:
      return "LC_TIME";
  }
  return "LC_MESSAGES";
}

// The ICU locale id for a parsed name ("de_DE"); English (US) for C/POSIX.
std::string IcuLocaleId(const LocaleName& locale) {
  // The language is empty for C, POSIX and names that could not be parsed.
  if (locale.language.empty()) return "en_US";
  if (locale.country.empty()) return locale.language;
  return locale.language + "_" + locale.country;
}

bool IsAsciiLetters(std::string_view text) {
  for (char c : text) {
    // The cast matters: isalpha is undefined for negative char values, which bytes above 127 can
    // be.
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  }
  // Empty text is refused, which is how ParseLocaleName rejects a missing language and skips a
  // missing country.
  return !text.empty();
}

}  // namespace

LocaleName ParseLocaleName(std::string_view value) {
  LocaleName out;
  // The modifier comes last in a name and must be cut off first, or it would end up in the
  // codeset. "de_DE.UTF-8@euro" gives modifier "euro", codeset "UTF-8", language "de" and country
  // "DE".
  const size_t at = value.find('@');
  if (at != std::string_view::npos) {
    out.modifier = std::string(value.substr(at + 1));
    value = value.substr(0, at);
  }
  const size_t dot = value.find('.');
  if (dot != std::string_view::npos) {
    out.codeset = std::string(value.substr(dot + 1));
    value = value.substr(0, dot);
  }
  // The language stays empty here, but the codeset is kept, as for "C.UTF-8".
  if (value == "C" || value == "POSIX") return out;
  const size_t underscore = value.find_first_of("_-");
  std::string_view language = value.substr(0, underscore);
  std::string_view country =
      underscore == std::string_view::npos ? std::string_view() : value.substr(underscore + 1);
  // Anything that is not plain letters is no locale name we know.
  if (!IsAsciiLetters(language) || language.size() > 8) return LocaleName();
  for (char c : language) out.language.push_back(static_cast<char>(std::tolower(c)));
  // Three characters starting with a digit allow area codes such as "es_419". An unsuitable
  // country is dropped without losing the language: "zh-Hant-TW" is split at the first hyphen only
  // and leaves just "zh".
  if (IsAsciiLetters(country) || (country.size() == 3 && std::isdigit(country[0]))) {
    for (char c : country) out.country.push_back(static_cast<char>(std::toupper(c)));
  }
  return out;
}

std::string GetLocaleSetting(LocaleCategory category) {
  // The POSIX order: LC_ALL overrides the category's own variable, and LANG comes last. A variable
  // set to empty text counts as unset.
  for (const char* name : {"LC_ALL", CategoryVariable(category), "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

LocaleName GetUserLocale(LocaleCategory category) {
  LocaleName locale = ParseLocaleName(GetLocaleSetting(category));
  // Only a missing language brings in the US. For plain "de" the country stays empty, so
  // GetUserCountry can return an empty string.
  if (locale.language.empty()) {
    locale.language = "en";
    locale.country = "US";
  }
  return locale;
}

std::string GetUserLanguage() {
  return GetUserLocale(LocaleCategory::Messages).language;
}

std::string GetUserCountry() {
  return GetUserLocale(LocaleCategory::Messages).country;
}

char16_t GetDecimalSeparator(const LocaleName& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const std::string id = IcuLocaleId(locale);
  UNumberFormat* format = unum_open(UNUM_DECIMAL, nullptr, 0, id.c_str(), nullptr, &status);
  char16_t separator = u'.';
  if (U_SUCCESS(status) && format) {
    UChar symbol[8] = {};
    const int32_t length =
        unum_getSymbol(format, UNUM_DECIMAL_SEPARATOR_SYMBOL, symbol, 8, &status);
    // The result is a single UTF-16 unit, so a longer symbol is not used and the point stays.
    if (U_SUCCESS(status) && length == 1) separator = symbol[0];
  }
  if (format) unum_close(format);
  return separator;
}

char16_t GetDecimalSeparator() {
  return GetDecimalSeparator(GetUserLocale(LocaleCategory::Numeric));
}

bool IsMetric(const LocaleName& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const UMeasurementSystem system =
      ulocdata_getMeasurementSystem(IcuLocaleId(locale).c_str(), &status);
  // Only the US system counts as not metric. The UK's mixed system and a failed lookup both give
  // true.
  return U_FAILURE(status) || system != UMS_US;
}

bool IsMetric() {
  return IsMetric(GetUserLocale(LocaleCategory::Measurement));
}

PaperSize GetDefaultPaperSize(const LocaleName& locale) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t height = 0;
  int32_t width = 0;
  ulocdata_getPaperSize(IcuLocaleId(locale).c_str(), &height, &width, &status);
  // ICU answers in millimetres: 279 x 216 is Letter.
  if (U_SUCCESS(status) && height == 279 && width == 216) return PaperSize::Letter;
  return PaperSize::A4;
}

PaperSize GetDefaultPaperSize() {
  return GetDefaultPaperSize(GetUserLocale(LocaleCategory::Paper));
}

std::u16string FormatShortDateTime(int year, int month, int day, int hour, int minute, int second) {
  const std::string id = IcuLocaleId(GetUserLocale(LocaleCategory::Time));
  UErrorCode status = U_ZERO_ERROR;
  static const UChar kUtc[] = {'U', 'T', 'C', 0};
  UCalendar* calendar = ucal_open(kUtc, -1, id.c_str(), UCAL_GREGORIAN, &status);
  if (U_FAILURE(status) || !calendar) return {};
  // A new calendar holds the current time. ucal_setDateTime sets no milliseconds, so they are
  // cleared here.
  ucal_clear(calendar);
  // ICU counts months from 0. Calendar and formatters both use UTC, so the fields are shown as
  // given, without a shift between zones.
  ucal_setDateTime(calendar, year, month - 1, day, hour, minute, second, &status);
  const UDate moment = ucal_getMillis(calendar, &status);
  // Closed before the status is checked, so that the failure path releases it too.
  ucal_close(calendar);
  if (U_FAILURE(status)) return {};
  // The time style comes before the date style, as in udat_open; UDAT_NONE leaves that part out.
  auto format = [&](UDateFormatStyle timeStyle, UDateFormatStyle dateStyle) {
    UErrorCode err = U_ZERO_ERROR;
    std::u16string out;
    UDateFormat* f = udat_open(timeStyle, dateStyle, id.c_str(), kUtc, -1, nullptr, 0, &err);
    if (U_FAILURE(err) || !f) return out;
    UChar buffer[128] = {};
    const int32_t n = udat_format(f, moment, buffer, 128, nullptr, &err);
    udat_close(f);
    // Text too long for the buffer sets a failure status and gives an empty string.
    if (U_SUCCESS(err) && n > 0) out.assign(reinterpret_cast<const char16_t*>(buffer), std::min(n, 127));
    return out;
  };
  // Date and time are formatted apart and joined by a blank, not by the locale's own pattern. 5
  // March 2024, 14:07:09 becomes "05.03.24 14:07:09" for de_DE.
  const std::u16string date = format(UDAT_NONE, UDAT_SHORT);
  const std::u16string time = format(UDAT_MEDIUM, UDAT_NONE);
  return date + u" " + time;
}

}  // namespace platform
