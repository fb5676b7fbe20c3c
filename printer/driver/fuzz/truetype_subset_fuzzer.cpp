// Feeds font programs to the TrueType subsetter as a printed document's
// embedded fonts reach it. The first byte chooses the face of a collection
// and the metrics tables to keep; the rest is the font. A subset that was
// built must open again as a font.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "printer/driver/TrueTypeSubsetter.h"
#include "printer/driver/tests/test_fonts.h"
#include "testing/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  const int face = (data[0] >> 2) & 3;
  const FXC_FontFileReader reader(data + 1, size - 1);
  TrueTypeSubsetter subsetter;
  if (subsetter.Open(face, reader) != 0) return 0;
  subsetter.GetEmbeddingFlags();
  subsetter.SetTableFlags(data[0] & 3);
  // The glyphs a page would use: the first ones, and some named by the
  // font's own bytes.
  for (uint32_t g = 0; g < 32; ++g) subsetter.AddGlyph(g);
  for (size_t i = 1; i + 1 < size && i < 64; i += 2) subsetter.AddGlyph((data[i] << 8) | data[i + 1]);
  if (subsetter.Build() != 0) return 0;
  const std::vector<uint8_t>& out = subsetter.GetOutput();
  TrueTypeSubsetter again;
  if (again.Open(0, FXC_FontFileReader(out.data(), out.size())) != 0) __builtin_trap();
  return 0;
}

std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  auto seed = [](uint8_t choice, const std::vector<uint8_t>& font) {
    std::string bytes(1, static_cast<char>(choice));
    return bytes + std::string(font.begin(), font.end());
  };
  font_test::TrueTypeSpec plain;
  font_test::TrueTypeSpec composite;
  composite.composites = {{5, 1, 2}, {6, 5, 3}};
  composite.shortLoca = true;
  composite.fsType = 4;
  composite.cmap = true;
  font_test::TrueTypeSpec bare;
  bare.metrics = false;
  bare.name = false;
  bare.glyphs = 3;
  const std::vector<uint8_t> collection =
      font_test::MakeCollection({font_test::MakeTrueType(plain), font_test::MakeTrueType(bare)});
  return {{"plain.ttf", seed(1, font_test::MakeTrueType(plain))},
          {"composite.ttf", seed(3, font_test::MakeTrueType(composite))},
          {"bare.ttf", seed(0, font_test::MakeTrueType(bare))},
          {"collection.ttc", seed(1 | (1 << 2), collection)}};
}
