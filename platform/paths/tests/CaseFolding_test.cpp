#include <gtest/gtest.h>

#include <string>

#include "platform/paths/case_folding.h"

namespace platform {
namespace {

TEST(CaseFolding, FoldCase_FoldsEachCharacterAndKeepsTheLength) {
  struct Case {
    std::u16string text;
    std::u16string folded;
  } cases[] = {
      {u"", u""},
      {u"Software\\Folivane", u"software\\folivane"},
      {u"\u00C4PFEL", u"\u00E4pfel"},
      // Final and capital sigma fold to the same letter.
      {u"\u03A3\u03C2", u"\u03C3\u03C3"},
      // Simple folding: sharp s stays one character.
      {u"STRA\u00DFE", u"stra\u00DFe"},
      // A supplementary letter (Deseret) folds as one character.
      {u"\U00010400x", u"\U00010428x"},
      // Unpaired surrogates pass through.
      {std::u16string(1, u'\xD801') + u"A", std::u16string(1, u'\xD801') + u"a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FoldCase(c.text), c.folded);
  }
}

}  // namespace
}  // namespace platform
