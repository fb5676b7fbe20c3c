#include <gtest/gtest.h>

#include <QComboBox>

#include "app/core/CReader_Format.h"
#include "app/core/tests/core_test_env.h"

namespace {

TEST(Format, ZoomPercentagesAndPagePositions) {
  struct Case {
    double factor;
    const char16_t* text;
  } cases[] = {{1.0, u"100%"},   {0.6667, u"66.67%"}, {0.0833, u"8.33%"}, {0.3333, u"33.33%"},
               {64.0, u"6400%"}, {1.25, u"125%"},     {0.125, u"12.5%"},  {0.066665, u"6.67%"}};
  for (const Case& c : cases) EXPECT_EQ(CReader_Format::FormatZoomPercent(c.factor), c.text) << c.factor;
  EXPECT_EQ(CReader_Format::TrimNumberText(u"125.500000"), u"125.5");
  EXPECT_EQ(CReader_Format::TrimNumberText(u"100.000000"), u"100");
  EXPECT_EQ(CReader_Format::TrimNumberText(u"100"), u"100");
  EXPECT_EQ(FormatPageNumber(10, 0), u"1 / 10");
}

TEST(Format, ValidateZoomTextTable) {
  struct Case {
    const char16_t* text;
    int mode;
    const char16_t* result;
  } cases[] = {
      {u"150%", 2, u"150"},  {u"12.5", 2, u"12.5"}, {u"0", 2, u"8.3"},    {u"9000", 2, u"6400"},
      {u"abc", 2, u""},      {u"12.5", 1, u"12"},   {u"9000", 1, u"9000"}, {u"7b", 1, u"7"},
      {u"b7", 1, u""},       {u".5", 2, u""},       {u"5.", 2, u"5"},      {u"150abc", 2, u"150"},
      {u"Fit Width", 2, u""}, {u"150", 0, u""},     {u"12.5.6", 2, u"12.5.6"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValidateZoomText(c.text, c.mode), c.result) << CFX_WideString(c.text).UTF8Encode().c_str()
                                                          << " mode " << c.mode;
}

TEST(Format, TheZoomListHasTheNamedZoomsThenTheFactors) {
  fvtest::CoreTestEnv env;
  QComboBox combo;
  CReader_Format::FillZoomList(&combo, TRUE);
  ASSERT_EQ(combo.count(), 4 + CReader_Format::kZoomCount);
  EXPECT_EQ(combo.itemText(4), QStringLiteral("8.33%"));
  EXPECT_EQ(combo.itemText(11), QStringLiteral("100%"));
  EXPECT_EQ(combo.itemText(22), QStringLiteral("6400%"));
  CReader_Format::FillZoomList(&combo, FALSE);
  EXPECT_EQ(combo.count(), CReader_Format::kZoomCount);
}

}  // namespace
