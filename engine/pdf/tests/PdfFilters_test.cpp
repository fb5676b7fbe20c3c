/*
 * Checks the stream encoders and decoders in pairs and against known encodings, then the layer
 * that applies a stream's whole filter list. Encoded bytes go from an encoder through Decode,
 * which turns a failure into text so that one comparison covers both success and content. The last
 * test loads streams repeatedly into one CPDF_StreamAcc, so a load has to replace what the one
 * before it left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/pdf_filters.h"

namespace {

std::string Str(const std::vector<BYTE>& v) { return std::string(v.begin(), v.end()); }

std::string Decode(const char* filter, const std::string& data, const CPDF_Dictionary* params = nullptr) {
  std::vector<BYTE> out;
  if (!PDF_DecodeFilter(filter, params, reinterpret_cast<const BYTE*>(data.data()), data.size(), &out))
    return "<failed>";
  return Str(out);
}

// The fixed start value gives the same bytes on each run. The product wraps at 32 bits, and the
// top byte is taken because the low bits of such a generator repeat quickly.
std::string Noise(size_t n) {
  std::string s;
  uint32_t x = 7;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    s.push_back(static_cast<char>(x >> 24));
  }
  return s;
}

}  // namespace

TEST(PdfFilters, Encoders_RoundTripThroughDecoders) {
  using Encoder = BOOL (*)(const BYTE*, size_t, std::vector<BYTE>*);
  struct Case {
    Encoder encode;
    const char* decoder;
  } cases[] = {{PDF_FlateEncode, "FlateDecode"}, {PDF_A85Encode, "ASCII85Decode"}, {PDF_RunLengthEncode, "RL"}};
  // The runs of 300 and 130 equal bytes exceed the 128 that one run-length pair can hold, so they
  // must be split. The four zero bytes reach the ASCII85 shorthand z, and the noise hardly
  // compresses.
  const std::string inputs[] = {"", "a", std::string(300, 'x'), std::string(4, '\0') + "tail", "ab" + std::string(129, 'b') + "c",
                                Noise(1000)};
  for (const Case& c : cases) {
    for (const std::string& in : inputs) {
      SCOPED_TRACE(std::string(c.decoder) + " of " + std::to_string(in.size()) + " bytes");
      std::vector<BYTE> encoded;
      ASSERT_TRUE(c.encode(reinterpret_cast<const BYTE*>(in.data()), in.size(), &encoded));
      EXPECT_EQ(Decode(c.decoder, Str(encoded)), in);
    }
  }
  std::vector<BYTE> runs;
  ASSERT_TRUE(PDF_RunLengthEncode(reinterpret_cast<const BYTE*>(std::string(300, 'x').data()), 300, &runs));
  // With full runs 300 is 128 + 128 + 44, three pairs of two bytes, or seven bytes with the end
  // marker.
  EXPECT_LT(runs.size(), 10u);  // long runs are really compressed
}

TEST(PdfFilters, Decoders_ReadKnownEncodings) {
  EXPECT_EQ(Decode("ASCIIHexDecode", "48 65 6c6C6F>"), "Hello");
  EXPECT_EQ(Decode("AHx", "48656C6C6>"), std::string("Hell`"));  // odd digit: trailing 0
  EXPECT_EQ(Decode("ASCII85Decode", "87cURD]j7BEbo7~>"), "Hello world");
  EXPECT_EQ(Decode("A85", "z~>"), std::string(4, '\0'));
  // Length byte 2 copies three bytes, 0xfe repeats the next one 257 - 254 = 3 times, and 0x80 ends
  // the data. The literal is split because a, b and c would otherwise be read as hex digits of the
  // escape.
  EXPECT_EQ(Decode("RunLengthDecode", std::string("\x02" "abc" "\xfe" "x" "\x80", 7)), "abcxxx");
  // The example of the PDF reference: "-----A---B".
  EXPECT_EQ(Decode("LZWDecode", std::string("\x80\x0b\x60\x50\x22\x0c\x0c\x85\x01", 9)), "-----A---B");
  EXPECT_EQ(Decode("NoSuchDecode", "x"), "<failed>");
}

TEST(PdfFilters, FlatePngPredictor_UndoesRowFilters) {
  // Two rows of three bytes: filter None, then filter Up.
  const BYTE rows[] = {0, 1, 2, 3, 2, 1, 1, 1};
  std::vector<BYTE> encoded;
  ASSERT_TRUE(PDF_FlateEncode(rows, sizeof rows, &encoded));
  CPDF_Dictionary params;
  params.SetAtInteger("Predictor", 12);
  params.SetAtInteger("Columns", 3);
  std::vector<BYTE> out;
  ASSERT_TRUE(PDF_DecodeFilter("FlateDecode", &params, encoded.data(), encoded.size(), &out));
  // The Up row adds the row above byte by byte: 1+1, 2+1 and 3+1 give 2, 3, 4. The filter byte at
  // the start of each row is dropped.
  EXPECT_EQ(out, (std::vector<BYTE>{1, 2, 3, 2, 3, 4}));
}

TEST(PdfFilters, StreamAcc_AppliesChainsAndStopsBeforeImageFilters) {
  auto* dict = new CPDF_Dictionary;
  auto* filters = new CPDF_Array;
  filters->AddName("AHx");
  filters->AddName("DCTDecode");
  dict->SetAt("Filter", filters);
  CPDF_Stream stream(dict);
  const std::string hex = "FFD8FFE0>";
  stream.SetData(reinterpret_cast<const BYTE*>(hex.data()), static_cast<DWORD>(hex.size()), TRUE);

  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(&stream, FALSE, 0, TRUE));
  EXPECT_EQ(acc.GetImageDecoder(), "DCTDecode");
  EXPECT_EQ(acc.GetDataVector(), (std::vector<BYTE>{0xFF, 0xD8, 0xFF, 0xE0}));
  EXPECT_FALSE(acc.LoadAllData(&stream));  // image decoding is not this layer's job
  ASSERT_TRUE(acc.LoadAllData(&stream, TRUE));
  EXPECT_EQ(Str(acc.GetDataVector()), hex);

  // A chain of two text filters with parameters by position.
  const std::string plain = "stream content";
  std::vector<BYTE> flate, a85;
  ASSERT_TRUE(PDF_FlateEncode(reinterpret_cast<const BYTE*>(plain.data()), plain.size(), &flate));
  // Decoders run from the front of the Filter array, so the encoding applied last here is listed
  // first below.
  ASSERT_TRUE(PDF_A85Encode(flate.data(), flate.size(), &a85));
  auto* dict2 = new CPDF_Dictionary;
  auto* chain = new CPDF_Array;
  chain->AddName("ASCII85Decode");
  chain->AddName("FlateDecode");
  dict2->SetAt("Filter", chain);
  auto* parms = new CPDF_Array;
  parms->Add(new CPDF_Dictionary);
  parms->Add(new CPDF_Dictionary);
  dict2->SetAt("DecodeParms", parms);
  CPDF_Stream stream2(dict2);
  stream2.SetData(a85.data(), static_cast<DWORD>(a85.size()), TRUE);
  ASSERT_TRUE(acc.LoadAllData(&stream2));
  EXPECT_EQ(Str(acc.GetDataVector()), plain);
}
