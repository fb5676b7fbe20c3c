/*
 * Checks page labels in both directions, from page index to label text and back, and the number
 * formatting beneath them. Page indexes are zero-based, while the numbers shown to a reader start
 * at 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/doc/CPDF_PageLabel.h"
#include "engine/doc/tests/DocFixtures.h"

namespace {

std::string Utf8(const CFX_WideString& text) {
  return text.UTF8Encode().ToStdString();
}

// 12 pages: i, ii, iii (roman from 1); 1..4 decimal; "A-" prefixed upper
// letters from 26 (Z, AA); "App" prefix only; lower roman from 4.
doctest::OpenDoc LabelledDoc() {
  // Each key in Nums is the index of the first page of a range, which runs until the next key.
  // Page 8 is the second page of the range at 7, so it gets 26 + 1 = 27, shown as A-AA.
  return doctest::Open(doctest::PagesPlus(
      12,
      "/PageLabels << /Nums [0 << /S /r >> 3 << /S /D >> 7 << /S /A /P (A-) /St 26 >>"
      " 9 << /P (App) >> 10 << /S /r /St 4 >> 11 << /S /a /St 53 >>] >>"));
}

TEST(PageLabel, LabelsOfEveryStyle) {
  auto opened = LabelledDoc();
  ASSERT_TRUE(opened);
  CPDF_PageLabel labels(opened.doc);
  const char* const expected[] = {"i", "ii", "iii", "1", "2", "3", "4", "A-Z", "A-AA", "App", "iv", "aaa"};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(Utf8(labels.GetLabel(i)), expected[i]) << "page " << i;
  EXPECT_EQ(Utf8(labels.GetLabel(12)), "");
  EXPECT_EQ(Utf8(labels.GetLabel(-1)), "");
}

// Letters repeat after each 26: 53 is one past two full rounds, so A appears three times. Roman
// numerals stop at M, hence MMMM for 4000. An empty style or a zero in roman gives empty text.
TEST(PageLabel, NumberFormats) {
  struct Case {
    int number;
    const char* style;
    const char* text;
  } cases[] = {
      {1, "D", "1"},       {1994, "R", "MCMXCIV"}, {49, "r", "xlix"}, {4000, "R", "MMMM"},
      {1, "A", "A"},       {26, "A", "Z"},         {27, "a", "aa"},   {52, "A", "ZZ"},
      {53, "A", "AAA"},    {5, "", ""},            {0, "R", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(CPDF_PageLabel::FormatNumber(c.number, c.style)), c.text) << c.number << c.style;
}

TEST(PageLabel, PageOfLabelWithNumericFallback) {
  auto opened = LabelledDoc();
  ASSERT_TRUE(opened);
  CPDF_PageLabel labels(opened.doc);
  EXPECT_EQ(labels.GetPageByLabel(u"iii"), 2);
  EXPECT_EQ(labels.GetPageByLabel(u"A-AA"), 8);
  // Pages 3 to 6 carry the labels 1 to 4, so "4" is index 6; read as a page number it would be
  // index 3.
  EXPECT_EQ(labels.GetPageByLabel(u"4"), 6);    // label "4" wins over page number 4
  EXPECT_EQ(labels.GetPageByLabel(u"12"), 11);  // no such label: page number
  // The fallback accepts page numbers up to the page count of 12, so 13 finds nothing.
  EXPECT_EQ(labels.GetPageByLabel(u"13"), -1);
  EXPECT_EQ(labels.GetPageByLabel(u"x"), -1);
  EXPECT_EQ(labels.GetPageByLabel(u""), -1);
}

TEST(PageLabel, DocumentWithoutLabelsAndRangesNotFromZero) {
  auto plain = doctest::Open(doctest::PagesPlus(5, ""));
  ASSERT_TRUE(plain);
  CPDF_PageLabel none(plain.doc);
  EXPECT_FALSE(none.HasLabels());
  EXPECT_EQ(Utf8(none.GetLabel(4)), "5");
  EXPECT_EQ(none.GetPageByLabel(u"3"), 2);

  // The first range starts at page 2: pages before it keep their numbers.
  auto late = doctest::Open(doctest::PagesPlus(4, "/PageLabels << /Nums [2 << /S /R /St 10 >>] >>"));
  ASSERT_TRUE(late);
  CPDF_PageLabel labels(late.doc);
  EXPECT_EQ(Utf8(labels.GetLabel(0)), "1");
  // Page 2 opens the range with its start value 10, and page 3 continues with 11.
  EXPECT_EQ(Utf8(labels.GetLabel(2)), "X");
  EXPECT_EQ(Utf8(labels.GetLabel(3)), "XI");
}

}  // namespace
