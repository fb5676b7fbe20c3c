#pragma once

#include "engine/core/fx_system.h"

// Windows character set numbers.
#define FX_CHARSET_ANSI 0
#define FX_CHARSET_Default 1
#define FX_CHARSET_Symbol 2
#define FX_CHARSET_ShiftJIS 128
#define FX_CHARSET_Hangul 129
#define FX_CHARSET_GB2312 134
#define FX_CHARSET_ChineseTraditional 136
#define FX_CHARSET_Greek 161
#define FX_CHARSET_Turkish 162
#define FX_CHARSET_Vietnamese 163
#define FX_CHARSET_Hebrew 177
#define FX_CHARSET_Arabic 178
#define FX_CHARSET_Baltic 186
#define FX_CHARSET_Cyrillic 204
#define FX_CHARSET_Thai 222
#define FX_CHARSET_EastEurope 238

// The Windows character set a font needs to show `wch`, as the font map
// chooses it. `ansiCodePage` is the system's ANSI code page: with 932, 936,
// 949 or 950 the shared CJK ranges follow that code page.
int CharSetFromUnicode(FX_WCHAR wch, UINT ansiCodePage = 1252);
