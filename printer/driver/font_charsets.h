#pragma once

// The character sets the font writers encode text in: the upper halves of
// the Windows single-byte code pages, the CJK code pages whose characters
// are written as their UCS-2 values, the order in which other charsets are
// tried, the WinAnsi table of the standard fonts, and glyph names.

#include <cstdint>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

// The Windows code page of a charset (1252 for 0, 932 for 128, ...); 0 when
// the charset has none.
int FXC_CodePageOfCharset(int charset);
// Charsets 128, 129, 130, 134 and 136.
bool FXC_IsCJKCharset(int charset);

// The Unicode values of codes 128..255 of a single-byte charset (0 where the
// code page defines no character); null for a charset without a table.
const FX_WCHAR* FXC_GetCharsetTable(int charset);

// The code of a character in a charset: CJK charsets give the UCS-2 value in
// two bytes (when the code page holds the character), the others one byte
// (codes below 128 stand for themselves, the rest come from the table).
// FALSE when the charset cannot encode the character.
BOOL EncodeForCharset(FX_WCHAR unicode, int charset, int* code, int* byteCount);

// The charsets tried for a character no charset of its font encodes.
const std::vector<int>& FXC_GetFallbackCharsets();

// WinAnsiEncoding read as Unicode for codes 128..255, its undefined codes
// and 0x95 as U+2022, 0xA0 as U+0020 and 0xAD as U+002D.
const FX_WCHAR* FXC_GetWinAnsiTable();
// The WinAnsi code of a character (the first matching position); -1 when
// none. Characters below 128 are their own code.
int FXC_WinAnsiCode(FX_WCHAR unicode);

// The Adobe Glyph List name of a character; empty when it has none.
CFX_ByteString FXC_GlyphNameOf(FX_WCHAR unicode);
