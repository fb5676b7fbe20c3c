/*
 * Checks when two PDF objects count as equivalent: number arrays that form a rectangle or a matrix
 * may differ by tiny rounding, while other arrays must match exactly. The first test runs a table
 * of pairs, with the signed value as first argument and the current one as second. The second test
 * compares streams, where the dictionary and the data both count. Each test ends by pairing its
 * object with one of another type, which must not be equivalent.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/pdf_filters.h"
#include "engine/pdf/pdf_object_compare.h"

namespace {

std::unique_ptr<CPDF_Array> Numbers(std::initializer_list<float> values) {
  auto a = std::make_unique<CPDF_Array>();
  for (float v : values) a->AddNumber(v);
  return a;
}

}  // namespace

TEST(PdfObjectCompare, RectanglesAndMatricesAllowRounding) {
  // A rectangle coordinate may move by 0.00005 but not by 0.001. Arrays of three numbers get no
  // tolerance at all, so even 3 against 3.00001 is a difference.
  struct Case {
    std::initializer_list<float> signedValues;
    std::initializer_list<float> current;
    bool equal;
  } cases[] = {
      {{0, 0, 612, 792}, {0.00005f, 0, 612.00005f, 792}, true},
      {{0, 0, 612, 792}, {0.001f, 0, 612, 792}, false},
      {{0, 0, 612, 792}, {0, 0, 612}, false},
      // Not a rectangle (right below left): must be identical.
      {{612, 0, 0, 792}, {612.00005f, 0, 0, 792}, false},
      {{2, 0, 0, 2, 10, 20}, {2.00009f, 0, 0, 2, 10, 19.99995f}, true},
      {{2, 0, 0, 2, 10, 20}, {1, 0, 0, 1, 0, 0}, false},
      // The identity is no matrix for this test: identical only.
      {{1, 0, 0, 1, 0, 0}, {1.00001f, 0, 0, 1, 0, 0}, false},
      {{1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0}, true},
      {{1, 2, 3}, {1, 2, 3}, true},
      {{1, 2, 3}, {1, 2, 3.00001f}, false},
  };
  for (const Case& c : cases) {
    auto s = Numbers(c.signedValues);
    auto cur = Numbers(c.current);
    EXPECT_EQ(PDF_IsEquivalentObject(s.get(), cur.get()), c.equal ? TRUE : FALSE)
        << s->GetCount() << " numbers, first " << s->GetNumber(0);
  }
  CPDF_Dictionary notArray;
  auto rect = Numbers({0, 0, 1, 1});
  EXPECT_FALSE(PDF_IsEquivalentObject(rect.get(), &notArray));
}

TEST(PdfObjectCompare, StreamsCompareDecodedData) {
  const std::string text = "0 0 m 10 10 l S";
  std::vector<BYTE> flate;
  ASSERT_TRUE(PDF_FlateEncode(reinterpret_cast<const BYTE*>(text.data()), text.size(), &flate));
  CPDF_Stream plain, packed;
  plain.SetData(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
  packed.SetDataFlate(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
  // Different dictionaries (Filter, Length): not equivalent.
  EXPECT_FALSE(PDF_IsEquivalentObject(&plain, &packed));
  CPDF_Stream same;
  same.SetData(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
  EXPECT_TRUE(PDF_IsEquivalentObject(&plain, &same));
  const std::string other = "0 0 m 10 10 l s";
  // Both texts are 15 bytes long, so the lengths agree and only the last letter, S against s, can
  // make the result false.
  same.SetData(reinterpret_cast<const BYTE*>(other.data()), static_cast<DWORD>(other.size()));
  EXPECT_FALSE(PDF_IsEquivalentObject(&plain, &same));
  CPDF_Number n(1);
  EXPECT_FALSE(PDF_IsEquivalentObject(&plain, &n));
}
