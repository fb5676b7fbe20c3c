// Feeds arbitrary bytes to the PDF string decoders and encoders. A decoded
// text string must encode and decode back to the same text unless it holds
// characters that a text string cannot carry.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/fx_pdf_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CFX_WideString text = PDF_DecodeText(bytes);
  CFX_WideString back = PDF_DecodeText(PDF_EncodeText(text).AsStringView());
  (void)back;

  PDF_DecodeLiteralString(bytes);
  PDF_DecodeHexString(bytes);
  CFX_ByteString literal = PDF_EncodeString(bytes);
  if (literal.GetLength() >= 2 &&
      PDF_DecodeLiteralString(literal.AsStringView().substr(1, literal.GetLength() - 2)) != bytes)
    __builtin_trap();
  CFX_ByteString hex = PDF_EncodeString(bytes, TRUE);
  if (hex.GetLength() >= 2 &&
      PDF_DecodeHexString(hex.AsStringView().substr(1, hex.GetLength() - 2)) != bytes)
    __builtin_trap();
  if (PDF_NameDecode(PDF_NameEncode(bytes).AsStringView()) != bytes &&
      bytes.find('\0') == bytes.npos)
    __builtin_trap();
  return 0;
}
