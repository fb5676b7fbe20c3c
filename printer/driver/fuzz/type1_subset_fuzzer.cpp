// Feeds font programs to the Type 1 subsetter as a printed document's
// embedded fonts reach it (binary segments or text form, eexec-encrypted).
// The first byte chooses the output form; the rest is the font. A subset
// written as binary segments must open again as a font.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "printer/driver/Type1Subsetter.h"
#include "printer/driver/tests/test_fonts.h"
#include "testing/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const int form = data[0] % 3;
  Type1Subsetter subsetter;
  if (subsetter.Open(FXC_FontFileReader(data + 1, size - 1)) != 0) return 0;
  subsetter.SetOutputForm(form);
  const uint32_t records = subsetter.GetRecordCount();
  for (uint32_t r = 0; r < records && r < 64; r += 1 + r / 8) {
    subsetter.GetRecordName(r);
    subsetter.AddGlyph(r);
  }
  if (subsetter.Build() != 0) return 0;
  const std::vector<uint8_t>& out = subsetter.GetOutput();
  // The three parts' lengths never claim more than was written.
  if (uint64_t{subsetter.GetLength1()} + subsetter.GetLength2() + subsetter.GetLength3() > out.size())
    __builtin_trap();
  // Binary segments carry their own layout: such a subset opens again
  // (the text form is found by "eexec", which a damaged source may lack).
  if (form == Type1Subsetter::kBinarySegments) {
    Type1Subsetter again;
    if (again.Open(FXC_FontFileReader(out.data(), out.size())) != 0) __builtin_trap();
  }
  return 0;
}

std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  auto seed = [](uint8_t form, const std::vector<uint8_t>& font) {
    return std::string(1, static_cast<char>(form)) + std::string(font.begin(), font.end());
  };
  font_test::Type1Spec hex;
  hex.glyphs = font_test::StandardTestGlyphs(2);
  font_test::Type1Spec pfb;
  pfb.glyphs = font_test::StandardTestGlyphs(0);
  pfb.binarySegments = true;
  pfb.hexEexec = false;
  font_test::Type1Spec odd;
  odd.glyphs = font_test::StandardTestGlyphs(4);
  odd.declaredCount = 2;
  odd.trailer = false;
  odd.hexEexec = false;
  return {{"text-hex.pfa", seed(0, font_test::MakeType1(hex))},
          {"segments.pfb", seed(1, font_test::MakeType1(pfb))},
          {"miscounted.pfa", seed(2, font_test::MakeType1(odd))}};
}
