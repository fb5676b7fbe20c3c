#pragma once

// PDF string forms: text strings (PDFDocEncoding or UTF-16BE), names with
// #xx escapes, literal "(...)" and hexadecimal "<...>" strings.

#include <string_view>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

// Text string bytes: PDFDocEncoding when every character has a code there,
// else UTF-16BE starting with the byte-order mark FE FF.
CFX_ByteString PDF_EncodeText(const CFX_WideString& text);
CFX_ByteString PDF_EncodeText(const FX_WCHAR* text, FX_STRSIZE len = -1);

// Decodes text string bytes: FE FF starts UTF-16BE (language escapes
// ESC..ESC are dropped), EF BB BF starts UTF-8, anything else is
// PDFDocEncoding (undefined codes map to the same code point).
CFX_WideString PDF_DecodeText(std::string_view bytes);
CFX_WideString PDF_DecodeText(const BYTE* data, FX_STRSIZE len);

// The PDFDocEncoding code of a character, or -1 when it has none.
int PDF_DocEncodingCode(FX_WCHAR ch);

// A string object's bytes in delimited form: literal "(...)" with parentheses and backslash
// escaped, \n \r \t \b \f for those controls and three-digit octal for other
// control bytes; or, with bHex, "<...>" in upper-case hex digits.
CFX_ByteString PDF_EncodeString(std::string_view bytes, BOOL bHex = FALSE);

// Decoders of the bodies (without the outer delimiters). Literal: escapes,
// octal of one to three digits, backslash-newline continuations and bare
// end-of-line forms (CR, CR LF, LF read as LF). Hex: white space ignored, an
// odd last digit is read as if followed by 0, other characters are skipped.
CFX_ByteString PDF_DecodeLiteralString(std::string_view body);
CFX_ByteString PDF_DecodeHexString(std::string_view body);

// A name's characters as written after "/": bytes outside 0x21..0x7E, '#',
// and the delimiters ( ) < > [ ] { } / % are written as #XX.
CFX_ByteString PDF_NameEncode(std::string_view name);
// Reverses #XX escapes; a '#' not followed by two hex digits (or "#00") is
// kept as it is.
CFX_ByteString PDF_NameDecode(std::string_view encoded);
