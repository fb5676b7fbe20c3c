// The character set of a Windows locale, as TranslateCharsetInfo gives it
// from the locale's ANSI code page.

#include "ocr/ocr_functions.h"

bool TranslateLocaleCharset(int32_t lcid, int32_t* charset) {
  struct Row {
    int32_t language;  // primary language id (low 10 bits of the LCID)
    int32_t charset;
  };
  static const Row kRows[] = {
      {0x09, 0},   {0x0C, 0},   {0x10, 0},   {0x07, 0},   {0x0A, 0},   {0x16, 0},   {0x13, 0},
      {0x0B, 0},   {0x14, 0},   {0x06, 0},   {0x0F, 0},   {0x1D, 0},   {0x15, 238}, {0x1B, 238},
      {0x05, 238}, {0x0E, 238}, {0x18, 238}, {0x19, 204}, {0x1F, 162}, {0x27, 186}, {0x26, 186},
      {0x25, 186}, {0x1E, 222}, {0x11, 128}, {0x12, 129}, {0x0D, 177}, {0x01, 178},
  };
  const int32_t language = lcid & 0x3FF;
  // Chinese: simplified (PRC, Singapore) or traditional (Taiwan, Hong Kong, Macao).
  if (language == 0x04) {
    const int32_t sub = (lcid >> 10) & 0x3F;
    *charset = (sub == 2 || sub == 4) ? 134 : 136;
    return true;
  }
  for (const Row& row : kRows) {
    if (row.language == language) {
      *charset = row.charset;
      return true;
    }
  }
  return false;
}
