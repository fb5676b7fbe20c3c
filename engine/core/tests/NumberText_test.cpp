/*
 * Checks that numbers turn into text and back in one fixed form: a decimal point whatever the
 * process locale, and no exponent from FX_FloatToText and FX_ftoa. Fixed tables cover rounding,
 * huge and non-finite values, and a switch to a comma locale shows that the formatting and parsing
 * functions ignore it. The last test takes strtod as the reference and requires FX_atof to return
 * the same bits.
 */
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_number_text.h"
#include "testing/needs.h"

namespace {

struct FloatCase {
  float value;
  const char* text;
};

TEST(NumberText, FloatToText_GoldenTable) {
  // Fractions keep about six significant digits, as 123.456789 gives "123.457", and at most six
  // decimals, with trailing zeros dropped. Whole numbers are not cut to six digits: 8388609 keeps
  // all seven.
  const FloatCase cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {0.5f, "0.5"},
      {1.0f, "1"},
      {2.0f, "2"},
      {0.8627451f, "0.862745"},
      {123.456789f, "123.457"},
      {0.05f, "0.05"},
      {95.0f / 255.0f, "0.372549"},
      {160.0f / 255.0f, "0.627451"},
      {20.0f * 14.0f / 15.0f, "18.6667"},
      {4.0f + 1.0f / 3.0f, "4.33333"},
      {2.0f + 2.0f / 3.0f, "2.66667"},
      {-1.4f, "-1.4"},
      {1.0f / 3.0f, "0.333333"},
      {12345.678f, "12345.7"},
      {0.000001f, "0.000001"},
      {0.0000004f, "0"},      // rounds to zero at six decimals
      {-0.0000004f, "0"},     // no "-0"
      {99999.5f, "100000"},   // half rounds away from zero
      {100000.0f, "100000"},
      {1e7f, "10000000"},
      {8388609.0f, "8388609"},  // 2^23 + 1 must not round to even
      {612.0f, "612"},
      {-792.25f, "-792.25"},
      {0.1f, "0.1"},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(FX_FloatToText(c.value), c.text) << "value " << c.value;
    char buf[FX_FTOA_BUFSIZE];
    FX_STRSIZE len = FX_ftoa(c.value, buf);
    EXPECT_EQ(std::string(buf, len), c.text);
    // The returned length leaves out the terminator, which must still be written right behind the
    // text.
    EXPECT_EQ(buf[len], '\0');
  }
}

TEST(NumberText, FloatToText_HugeAndNonFiniteNeverWriteExponent) {
  EXPECT_EQ(FX_FloatToText(1e20f), "100000002004087734272");
  // The largest float has 39 digits before the point; the minus sign makes 40 characters.
  EXPECT_EQ(FX_FloatToText(-std::numeric_limits<float>::max()).size(), 40u);
  EXPECT_EQ(FX_FloatToText(std::numeric_limits<float>::infinity()), "0");
  EXPECT_EQ(FX_FloatToText(std::nanf("")), "0");
  for (float v : {3e9f, 1e18f, 5e30f, 1e-30f}) {
    std::string text = FX_FloatToText(v);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
  }
}

TEST(NumberText, CLocaleHelpers) {
  EXPECT_EQ(FX_FormatG(0.1), "0.1");
  // FX_FormatG does use exponents, unlike FX_FloatToText: six significant digits cannot show
  // 1234567 in full.
  EXPECT_EQ(FX_FormatG(1234567.0), "1.23457e+06");
  EXPECT_EQ(FX_FormatG(2.5, 3), "2.5");
  EXPECT_EQ(FX_FormatF(1.0 / 3.0, 2), "0.33");
  EXPECT_EQ(FX_FormatF(2.5, 0), "2");  // round half to even, as printf
  EXPECT_EQ(FX_FormatCLocale("%d/%s/%.3f", 7, "x", 1.5), "7/x/1.500");
  // Long enough to show that the result is not cut off: all 301 characters must come back.
  std::string longer(300, 'a');
  EXPECT_EQ(FX_FormatCLocale("%s!", longer.c_str()), longer + "!");
  EXPECT_DOUBLE_EQ(FX_atof("  1.25xyz"), 1.25);
  EXPECT_EQ(FX_atof("abc"), 0.0);
  EXPECT_EQ(FX_atoi(" -42px"), -42);
  // Too large for an int, so the result stops at the maximum and does not wrap.
  EXPECT_EQ(FX_atoi("99999999999"), 2147483647);
}

// Formatting must not follow the process locale's decimal comma.
TEST(NumberText, Format_UnderCommaLocale_WritesPoint) {
  const char* comma_locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  std::string old = std::setlocale(LC_NUMERIC, nullptr);
  const char* chosen = nullptr;
  for (const char* name : comma_locales) {
    if (std::setlocale(LC_NUMERIC, name)) {
      chosen = name;
      break;
    }
  }
  ASSERT_TRUE(chosen) << fvtest::NeedTestLocale().message();
  CFX_ByteString b;
  b.Format("%.2f %g", 1.5, 0.25);
  CFX_WideString w;
  w.Format(u"%.1f", 2.5);
  std::string g = FX_FormatG(0.125);
  double parsed = FX_atof("3.5");
  float wparsed = CFX_WideString(u"4.5").GetFloat();
  // The results are gathered under the comma locale and compared only after the old one is back,
  // so the checks and later tests do not run with the changed setting.
  std::setlocale(LC_NUMERIC, old.c_str());
  EXPECT_EQ(b, "1.50 0.25");
  EXPECT_EQ(w, u"2.5");
  EXPECT_EQ(g, "0.125");
  EXPECT_DOUBLE_EQ(parsed, 3.5);
  EXPECT_FLOAT_EQ(wparsed, 4.5f);
}

}  // namespace

// Plain decimals take a quick path; it gives what strtod gives, bit for bit,
// and leaves everything else to it.
TEST(NumberText, AtofAgreesWithStrtodOnPlainDecimalsAndTheRest) {
  // Includes 9007199254740993, which is 2^53 + 1 and has no exact double, digit strings too long
  // for 64 bits, and malformed texts such as "1.2.3", where only the leading part counts.
  const char* texts[] = {"0", "-0", "+0", "1", "-1", "12.5", "-.5", "+.25", "5.", "-5.", "0.1", "0.3", "1.005",
                         "123456789012345678", "9007199254740993", "0.0000000000000000000001",
                         "1.00000000000000000000001", "3.14159265358979323846", "99999999999999999999", "1e5",
                         ".", "-", "+", "", "-.", "1.2.3", "--5", "0x10", " 7", "4.5abc", "nan", "inf",
                         "0.000123", "1234.5678", "-98765.4321", "792", "612.000"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const double ours = FX_atof(text);
    const double theirs = std::strtod(text, nullptr);
    if (std::isnan(theirs)) {
      EXPECT_TRUE(std::isnan(ours));
      continue;
    }
    // Compares bytes because == treats 0 and -0 as equal, and "-0" must keep its sign.
    EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << ours << " vs " << theirs;
  }
  // Every decimal with up to four places in a range page content uses.
  for (int n = -20000; n <= 20000; n += 7) {
    for (int places = 0; places <= 4; ++places) {
      char text[32];
      std::snprintf(text, sizeof text, "%.*f", places, n / 97.0);
      const double ours = FX_atof(text);
      const double theirs = std::strtod(text, nullptr);
      ASSERT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << text;
    }
  }
}
