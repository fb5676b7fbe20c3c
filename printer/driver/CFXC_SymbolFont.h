#pragma once

// A symbol font that is referenced, not embedded: one TrueType font whose
// codes are the low bytes of the characters, with widths from the face's
// symbol character map (U+F000 + code).

#include <array>

#include "printer/driver/CFXC_Font.h"

class CFXC_SymbolFont : public CFXC_Font {
 public:
  // Takes the font's object number.
  explicit CFXC_SymbolFont(CFXC_JobContext* job);

  BOOL Init(IFIMETRICS* metrics) override;
  void EncodeChar(FX_WCHAR unicode, HGLYPH glyph, int* code, int* byteCount, int* objnum,
                  int* width, BOOL vertical) override;
  void WriteFont() override;

 private:
  int m_nObjNum;
  std::array<uint16_t, 256> m_Widths{};
};
