// Feeds the persistent globals file reader: the input is the deciphered
// file (header and records), enciphered with the built-in key before it is
// read, so the fuzzer works on the structure. What was read, written again,
// reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/fx_crypt.h"
#include "js/runtime/CJS_GlobalData.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

// RC4 is its own inverse, so running the plain bytes through it with the default key makes data
// that deciphers back to them. The string is taken by value because the cipher works in place.
CFX_ByteString Encipher(std::string bytes) {
  const CFX_ByteString key = CJS_GlobalData::DefaultKey();
  CRYPT_ArcFourCryptBlock(reinterpret_cast<BYTE*>(bytes.data()), bytes.size(),
                          reinterpret_cast<const BYTE*>(key.c_str()), key.GetLength());
  return CFX_ByteString(bytes.data(), static_cast<FX_STRSIZE>(bytes.size()));
}

// Builds the 12 header bytes, then the body. Numbers are written low byte first; the version's
// high byte is fixed at 0, so versions must stay below 256. The count is not checked against the
// body, which lets a seed state a wrong one.
std::string Header(uint16_t version, uint32_t count, const std::string& body) {
  std::string out = "FX";
  out += static_cast<char>(version);
  out += '\0';
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>(count >> (8 * i));
  const uint32_t length = static_cast<uint32_t>(body.size());
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>(length >> (8 * i));
  return out + body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192)
    return 0;
  CJS_GlobalData store{CFX_WideString(), CFX_ByteString()};
  store.Decode(Encipher(std::string(reinterpret_cast<const char*>(data), size)));
  std::vector<CFX_ByteString> leftOut;
  const CFX_ByteString file = store.Encode(&leftOut);
  // The 12 is the size of the header that comes before the body.
  if (file.GetLength() > 12 + CJS_GlobalData::kMaxBody)
    std::abort();
  CJS_GlobalData again{CFX_WideString(), CFX_ByteString()};
  again.Decode(file);
  // Each entry must be either written or reported in leftOut; one lost or duplicated breaks the
  // sum.
  if (again.GetCount() + static_cast<int>(leftOut.size()) != store.GetCount())
    std::abort();
  for (int i = 0; i < again.GetCount(); ++i) {
    // Entries are paired by index, so this holds only if Encode keeps their order and leaves out
    // none ahead of a written one.
    if (again.GetElement(i)->name != store.GetElement(i)->name ||
        !(again.GetElement(i)->value == store.GetElement(i)->value))
      std::abort();
  }
  return 0;
}

std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  const std::string number = fvfuzz::Bytes("\x01\x00\x00\x00n\x00\x00") + fvfuzz::Bytes("\x9a\x99\x99\x99\x99\x99\xb9\x3f");
  const std::string text = fvfuzz::Bytes("\x01\x00\x00\x00s\x02\x00\x03\x00\x00\x00\xc3\xbc!");
  // The literal is split before the b because a hex escape takes in every hex digit after it:
  // \x00b would be one byte.
  const std::string flag = fvfuzz::Bytes("\x01\x00\x00\x00" "b\x01\x00\x01\x00");
  const std::string null = fvfuzz::Bytes("\x01\x00\x00\x00z\x04\x00");
  return {
      {"empty", Header(3, 0, "")},
      {"four-kinds", Header(3, 4, number + text + flag + null)},
      {"version-1", Header(1, 1, fvfuzz::Bytes("\x01\x00\x00\x00n\x00\x00\x00\x00\x00\x80"))},
      {"short-text", Header(3, 2, fvfuzz::Bytes("\x01\x00\x00\x00s\x02\x00\x50\x00\x00\x00" "ab") + null)},
  };
}
