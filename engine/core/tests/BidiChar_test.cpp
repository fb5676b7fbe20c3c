#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CFX_BidiChar.h"

namespace {

std::vector<int> VisualOrder(const std::u16string& text, int level) {
  CFX_BidiChar bidi;
  EXPECT_TRUE(bidi.Reorder(text.data(), static_cast<int>(text.size()), level));
  std::vector<int> order;
  for (int v = 0; v < bidi.CountChars(); ++v) {
    int logical = bidi.GetLogicalIndex(v);
    EXPECT_EQ(bidi.GetVisualIndex(logical), v);
    order.push_back(logical);
  }
  return order;
}

// "abc" + space + Hebrew alef, bet, gimel.
const std::u16string kMixed = u"abc \u05D0\u05D1\u05D2";

TEST(BidiChar, MixedLatinHebrewAtLeftToRightLevel) {
  EXPECT_EQ(VisualOrder(kMixed, 0), (std::vector<int>{0, 1, 2, 3, 6, 5, 4}));
  CFX_BidiChar bidi;
  ASSERT_TRUE(bidi.Reorder(kMixed.data(), 7, 0));
  EXPECT_EQ(bidi.GetLevels(), (std::vector<int>{0, 0, 0, 0, 1, 1, 1}));
  EXPECT_TRUE(bidi.IsReordered());
}

TEST(BidiChar, MixedLatinHebrewAtRightToLeftLevel) {
  // The Latin run keeps its order inside the right-to-left line, the space
  // between the runs takes the paragraph direction.
  EXPECT_EQ(VisualOrder(kMixed, 1), (std::vector<int>{6, 5, 4, 3, 0, 1, 2}));
  CFX_BidiChar bidi;
  ASSERT_TRUE(bidi.Reorder(kMixed.data(), 7, 1));
  EXPECT_EQ(bidi.GetLevels(), (std::vector<int>{2, 2, 2, 1, 1, 1, 1}));
}

TEST(BidiChar, NumbersStayLeftToRightInHebrewText) {
  EXPECT_EQ(VisualOrder(u"\u05D0\u05D1 12", 1), (std::vector<int>{3, 4, 2, 1, 0}));
  // Pure Latin text does not move at either level.
  EXPECT_EQ(VisualOrder(u"ab", 1), (std::vector<int>{0, 1}));
  CFX_BidiChar bidi;
  ASSERT_TRUE(bidi.Reorder(u"ab", 2, 0));
  EXPECT_FALSE(bidi.IsReordered());
}

TEST(BidiChar, SurrogatePairsKeepTheirOrderInRightToLeftRuns) {
  // Hebrew alef, U+1F600 as a pair, Hebrew bet.
  const std::u16string text = u"\u05D0\U0001F600\u05D1";
  EXPECT_EQ(VisualOrder(text, 1), (std::vector<int>{3, 1, 2, 0}));
  EXPECT_EQ(VisualOrder(text, 0), (std::vector<int>{3, 1, 2, 0}));
}

TEST(BidiChar, RejectsBadArgumentsAndAcceptsEmptyRuns) {
  CFX_BidiChar bidi;
  EXPECT_TRUE(bidi.Reorder(u"", 0, 1));
  EXPECT_EQ(bidi.CountChars(), 0);
  EXPECT_FALSE(bidi.Reorder(u"ab", 2, 2));
  EXPECT_FALSE(bidi.Reorder(nullptr, 3, 0));
  EXPECT_EQ(bidi.CountChars(), 0);
  EXPECT_EQ(bidi.GetVisualIndex(0), -1);
  EXPECT_EQ(bidi.GetLogicalIndex(-1), -1);
  EXPECT_EQ(bidi.GetLevel(5), -1);
}

}  // namespace
