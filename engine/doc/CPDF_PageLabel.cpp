/*
 * Turns page indexes into label text and back. GetLabel finds the range a page falls in through
 * the number tree, computes the page's number within it and lets FormatNumber render that in the
 * range's style. GetPageByLabel has no index of its own: it compares the labels of successive
 * pages, then falls back to reading the text as a page number.
 */
#include "engine/doc/CPDF_PageLabel.h"

#include <string>

#include "engine/doc/CPDF_NumberTree.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace {

CFX_WideString Roman(int number, bool bUpper) {
  static const int kValues[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
  static const char* const kUpper[] = {"M", "CM", "D", "CD", "C", "XC", "L", "XL", "X", "IX", "V", "IV", "I"};
  static const char* const kLower[] = {"m", "cm", "d", "cd", "c", "xc", "l", "xl", "x", "ix", "v", "iv", "i"};
  CFX_WideString result;
  // Very large numbers would make very long texts; labels past this count
  // thousands with repeated "m" up to a sane limit.
  if (number > 100000)
    return CFX_WideString::FromUTF8(std::to_string(number));
  // The values fall and include the subtractive pairs, so taking the largest that fits is enough:
  // 1994 gives M, CM, XC, IV. Zero and negative numbers give an empty text.
  for (int i = 0; i < 13 && number > 0; ++i) {
    while (number >= kValues[i]) {
      result += CFX_WideString::FromUTF8(bUpper ? kUpper[i] : kLower[i]);
      number -= kValues[i];
    }
  }
  return result;
}

CFX_WideString Letters(int number, bool bUpper) {
  // A..Z, then AA..ZZ, AAA..: the letter repeated (n - 1) / 26 + 1 times.
  if (number <= 0)
    return CFX_WideString();
  // For 28, repeat is 27 / 26 + 1 = 2 and the letter index is 27 % 26 = 1, giving "BB".
  // Subtracting 1 first keeps 26 at a single "Z".
  int repeat = (number - 1) / 26 + 1;
  if (repeat > 1000)
    repeat = 1000;
  FX_WCHAR letter = static_cast<FX_WCHAR>((bUpper ? u'A' : u'a') + (number - 1) % 26);
  CFX_WideString result;
  for (int i = 0; i < repeat; ++i)
    result += letter;
  return result;
}

}  // namespace

CFX_WideString CPDF_PageLabel::FormatNumber(int number, const CFX_ByteString& style) {
  if (style.IsEmpty())
    return CFX_WideString();
  // Only the first character of the style is looked at, and case matters.
  switch (style.GetAt(0)) {
    case 'D':
      return CFX_WideString::FromUTF8(std::to_string(number));
    case 'R':
      return Roman(number, true);
    case 'r':
      return Roman(number, false);
    case 'A':
      return Letters(number, true);
    case 'a':
      return Letters(number, false);
    default:
      return CFX_WideString();
  }
}

BOOL CPDF_PageLabel::HasLabels() const {
  CPDF_Dictionary* pRoot = m_pDocument ? m_pDocument->GetRoot() : nullptr;
  return pRoot && pRoot->GetDict("PageLabels");
}

CFX_WideString CPDF_PageLabel::GetLabel(int nPage) const {
  if (!m_pDocument || nPage < 0 || nPage >= m_pDocument->GetPageCount())
    return CFX_WideString();
  CPDF_Dictionary* pRoot = m_pDocument->GetRoot();
  CPDF_Dictionary* pLabels = pRoot ? pRoot->GetDict("PageLabels") : nullptr;
  // Receives the first page index of the range, which is the key found in the tree.
  int start = 0;
  CPDF_Object* pValue = pLabels ? CPDF_NumberTree(pLabels).LookupValueAtOrBefore(nPage, &start) : nullptr;
  CPDF_Dictionary* pLabel = pValue ? pValue->GetDict() : nullptr;
  if (!pLabel)
    return CFX_WideString::FromUTF8(std::to_string(nPage + 1));
  CFX_WideString label = pLabel->GetUnicodeText("P");
  int first = pLabel->KeyExist("St") ? pLabel->GetInteger("St") : 1;
  if (first < 1)
    first = 1;
  // If a range starts at page index 5 with St 3, index 7 gets 3 + (7 - 5) = 5. The sum is done in
  // long long because a large St could overflow an int before the cap applies.
  long long number = static_cast<long long>(first) + (nPage - start);
  if (number > 0x7fffffff)
    number = 0x7fffffff;
  label += FormatNumber(static_cast<int>(number), pLabel->GetString("S"));
  return label;
}

int CPDF_PageLabel::GetPageByLabel(const CFX_WideString& label) const {
  if (!m_pDocument)
    return -1;
  int count = m_pDocument->GetPageCount();
  if (HasLabels()) {
    // Every GetLabel call walks the number tree again, so the cost grows with pages times ranges.
    for (int i = 0; i < count; ++i) {
      if (GetLabel(i) == label)
        return i;
    }
  }
  // Numeric fallback: the page number itself.
  CFX_ByteString text = label.UTF8Encode();
  text.Trim();
  if (text.IsEmpty())
    return -1;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    if (text.GetAt(i) < '0' || text.GetAt(i) > '9')
      return -1;
  }
  // Nine digits always fit an int, so the conversion below cannot overflow.
  if (text.GetLength() > 9)
    return -1;
  int number = text.GetInteger();
  return number >= 1 && number <= count ? number - 1 : -1;
}
