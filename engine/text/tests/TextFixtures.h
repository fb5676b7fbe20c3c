#pragma once

// Hand-made shown characters for text-page tests: lines of text in a
// 10-point font whose glyphs are 5 points wide, as a page's text objects
// would give them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/CPDF_TextPageImpl.h"

namespace texttest {

// A stand-in text object: only compared, never used.
inline CPDF_TextObject* FakeObject(int n) {
  return reinterpret_cast<CPDF_TextObject*>(static_cast<uintptr_t>(0x1000 + 16 * n));
}

struct LineDesc {
  std::u16string text;  // one shown character per unit ('\x01' + pair: skip)
  float x = 0, y = 0;   // origin of the first character
  int object = 1;       // text object number
  float advance = 5;    // per character
  float size = 10;
};

// Characters of a line in direction (dx, dy) (unit vector).
inline void AddLine(std::vector<PDFTEXT_SourceChar>* out, const LineDesc& line, float dx = 1,
                    float dy = 0) {
  float x = line.x, y = line.y;
  for (char16_t ch : line.text) {
    PDFTEXT_SourceChar c;
    c.m_Text = CFX_WideString(std::u16string(1, ch));
    c.m_Charcode = ch;
    c.m_FontSize = line.size;
    c.m_Origin = CFX_PointF(x, y);
    c.m_Width = line.advance;
    c.m_Height = line.size;
    c.m_Matrix = CFX_Matrix(dx, dy, -dy, dx, x, y);
    // Box from descent (-0.2 em) to ascent (0.8 em), turned with the text.
    float ex = dx * line.advance, ey = dy * line.advance;
    float ux = -dy * line.size, uy = dx * line.size;
    float xs[4] = {x - 0.2f * ux, x + ex - 0.2f * ux, x + 0.8f * ux, x + ex + 0.8f * ux};
    float ys[4] = {y - 0.2f * uy, y + ey - 0.2f * uy, y + 0.8f * uy, y + ey + 0.8f * uy};
    c.m_CharBox = CFX_FloatRect(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                                *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4));
    c.m_pTextObj = FakeObject(line.object);
    out->push_back(c);
    x += dx * line.advance;
    y += dy * line.advance;
  }
}

// A parsed text page over the given lines (horizontal).
inline std::unique_ptr<CPDF_TextPageImpl> MakePage(const std::vector<LineDesc>& lines) {
  std::vector<PDFTEXT_SourceChar> chars;
  for (const LineDesc& line : lines) AddLine(&chars, line);
  auto page = std::make_unique<CPDF_TextPageImpl>(std::move(chars));
  page->ParseTextPage();
  return page;
}

inline std::u16string Str(const CFX_WideString& s) {
  return std::u16string(s.c_str(), s.GetLength());
}

}  // namespace texttest
