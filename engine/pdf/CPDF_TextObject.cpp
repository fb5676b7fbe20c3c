/*
 * Keeps a run of text as character codes with kerning markers mixed in, and works out where each
 * glyph sits and the box around the run. SetSegments flattens strings into SetItems, which fills
 * both arrays and calls RecalcPositionData, which ends in CalcBoundingBox. m_CharCodes and
 * m_CharPos run in parallel: beside a marker m_CharPos holds the kerning amount in thousandths of
 * the font size, beside a character its offset along the line in text space. The box is built from
 * these offsets, so they must be current first.
 */
#include "engine/pdf/CPDF_TextObject.h"

#include <algorithm>

#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/pdf_text_codes.h"

int CPDF_TextObject::CountChars() const {
  int n = 0;
  for (DWORD c : m_CharCodes)
    if (c != PDF_TEXT_KERNING) ++n;
  return n;
}

BOOL CPDF_TextObject::HasKerning() const {
  for (DWORD c : m_CharCodes)
    if (c == PDF_TEXT_KERNING) return TRUE;
  return FALSE;
}

void CPDF_TextObject::SetItems(const std::vector<DWORD>& codes, const std::vector<float>& kernings) {
  m_CharCodes = codes;
  m_CharPos.assign(codes.size(), 0.0f);
  // A marker beyond the end of kernings keeps the amount 0.
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == PDF_TEXT_KERNING && i < kernings.size()) m_CharPos[i] = kernings[i];
  RecalcPositionData();
}

// Kerning i belongs between strings i and i + 1, so one after the last string is dropped, as is a
// zero. If each byte is one code, "AB" and "C" with kerning -120 give A, B, marker, C with amounts
// 0, 0, -120, 0.
void CPDF_TextObject::SetSegments(const CFX_ByteString* pStrs, const float* pKerning, int nsegs) {
  std::vector<DWORD> codes;
  std::vector<float> kernings;
  CPDF_Dictionary* pFontDict = m_TextState.GetFontDict();
  for (int i = 0; i < nsegs; ++i) {
    for (DWORD c : PDF_SplitCharCodes(m_TextState.GetObject() ? m_TextState->m_pFont : nullptr, pFontDict, pStrs[i])) {
      codes.push_back(c);
      kernings.push_back(0);
    }
    if (i + 1 < nsegs && pKerning && pKerning[i] != 0) {
      codes.push_back(PDF_TEXT_KERNING);
      kernings.push_back(pKerning[i]);
    }
  }
  SetItems(codes, kernings);
}

CFX_Matrix CPDF_TextObject::GetTextMatrix() const {
  const float* m = m_TextState.GetMatrix();
  if (!m) return CFX_Matrix(1, 0, 0, 1, m_PosX, m_PosY);
  return CFX_Matrix(m[0], m[1], m[2], m[3], m_PosX, m_PosY);
}

BOOL CPDF_TextObject::IsVertical() const {
  CPDF_Font* pFont = GetFont();
  return pFont && pFont->IsVertWriting();
}

// A bad index or a null pInfo returns with nothing written.
void CPDF_TextObject::GetItemInfo(int index, CPDF_TextObjectItem* pInfo) const {
  if (index < 0 || index >= CountItems() || !pInfo) return;
  pInfo->m_CharCode = m_CharCodes[index];
  // A marker's slot holds an amount, not an offset, so 0 stands in for it.
  const float offset = m_CharCodes[index] == PDF_TEXT_KERNING ? 0 : m_CharPos[index];
  const float rise = m_TextState.GetObject() ? m_TextState->m_Rise : 0;
  float x = offset, y = rise;
  if (IsVertical()) {
    x = rise;
    y = offset;
  }
  GetTextMatrix().Transform(x, y, pInfo->m_OriginX, pInfo->m_OriginY);
}

// Here index counts characters only: in A, marker, B, index 1 reaches item 2. Without a match
// pInfo stays as it was.
void CPDF_TextObject::GetCharInfo(int index, CPDF_TextObjectItem* pInfo) const {
  int n = 0;
  for (int i = 0; i < CountItems(); ++i) {
    if (m_CharCodes[i] == PDF_TEXT_KERNING) continue;
    if (n++ == index) {
      GetItemInfo(i, pInfo);
      return;
    }
  }
}

// A pure shift leaves the box's size alone, so its edges move along without measuring the glyphs
// again.
void CPDF_TextObject::SetPosition(float x, float y) {
  float dx = x - m_PosX, dy = y - m_PosY;
  m_PosX = x;
  m_PosY = y;
  m_Left += dx;
  m_Right += dx;
  m_Bottom += dy;
  m_Top += dy;
}

// The combined matrix is split between the text state's four coefficients and the position. Glyph
// offsets are in text space and stay valid, so only the box is recalculated.
void CPDF_TextObject::Transform(const CFX_Matrix& matrix) {
  CFX_Matrix tm = GetTextMatrix();
  tm.Concat(matrix);
  float* m = m_TextState.GetModify()->m_Matrix;
  m[0] = tm.a;
  m[1] = tm.b;
  m[2] = tm.c;
  m[3] = tm.d;
  m_PosX = tm.e;
  m_PosY = tm.f;
  TransformClipPath(matrix);
  CalcBoundingBox();
}

// Can be repeated, because character slots are overwritten while kerning amounts are only read.
void CPDF_TextObject::RecalcPositionData() {
  const CPDF_TextStateData* ts = m_TextState.GetObject();
  CPDF_TextStateData defaults;
  if (!ts) ts = &defaults;
  if (IsVertical()) {
    // Downwards: ty = (w1 - kerning / 1000) * size + Tc + Tw.
    float y = 0;
    for (size_t i = 0; i < m_CharCodes.size(); ++i) {
      DWORD code = m_CharCodes[i];
      if (code == PDF_TEXT_KERNING) {
        y -= m_CharPos[i] / 1000.0f * ts->m_FontSize;
        continue;
      }
      m_CharPos[i] = y;
      y += ts->m_pFont->GetVertWidth(code) / 1000.0f * ts->m_FontSize + ts->m_CharSpace;
      if (code == 32 && PDF_IsSingleByteCode(ts->m_pFont, ts->m_pFontDict, code)) y += ts->m_WordSpace;
    }
    m_TextWidth = 0;
    m_TextHeightAdvance = y;
    CalcBoundingBox();
    return;
  }
  m_TextHeightAdvance = 0;
  float x = 0;
  for (size_t i = 0; i < m_CharCodes.size(); ++i) {
    DWORD code = m_CharCodes[i];
    if (code == PDF_TEXT_KERNING) {
      // Positive kerning pulls the next glyph back: 200 at size 10 and scale 0.5 moves x by -1.
      x -= m_CharPos[i] / 1000.0f * ts->m_FontSize * ts->m_HorzScale;
      continue;
    }
    m_CharPos[i] = x;
    // Character spacing is added before horizontal scaling: width 500, size 10, spacing 1 and
    // scale 0.5 advance x by (5 + 1) * 0.5 = 3.
    float w = PDF_GetCharWidth(ts->m_pFont, ts->m_pFontDict, code) / 1000.0f * ts->m_FontSize + ts->m_CharSpace;
    if (code == 32 && PDF_IsSingleByteCode(ts->m_pFont, ts->m_pFontDict, code)) w += ts->m_WordSpace;
    x += w * ts->m_HorzScale;
  }
  m_TextWidth = x;
  CalcBoundingBox();
}

void CPDF_TextObject::CalcBoundingBox() {
  const CPDF_TextStateData* ts = m_TextState.GetObject();
  CPDF_TextStateData defaults;
  if (!ts) ts = &defaults;
  if (IsVertical()) {
    // A column one em wide around the origin, from the first glyph's top to
    // the last one's bottom.
    float top = 0, bottom = 0;
    bool any = false;
    for (size_t i = 0; i < m_CharCodes.size(); ++i) {
      if (m_CharCodes[i] == PDF_TEXT_KERNING) continue;
      float y0 = m_CharPos[i];
      float y1 = y0 + ts->m_pFont->GetVertWidth(m_CharCodes[i]) / 1000.0f * ts->m_FontSize;
      top = any ? std::max(top, std::max(y0, y1)) : std::max(y0, y1);
      bottom = any ? std::min(bottom, std::min(y0, y1)) : std::min(y0, y1);
      any = true;
    }
    const float half = ts->m_FontSize / 2;
    CFX_FloatRect rect(ts->m_Rise - half, bottom, ts->m_Rise + half, top);
    // A negative font size makes half negative and swaps left and right.
    rect.Normalize();
    GetTextMatrix().TransformRect(rect);
    m_Left = rect.left;
    m_Right = rect.right;
    m_Bottom = rect.bottom;
    m_Top = rect.top;
    return;
  }
  float ascent, descent;
  PDF_GetFontAscentDescent(ts->m_pFont, ts->m_pFontDict, &ascent, &descent);
  float minX = 0, maxX = 0;
  // The first glyph seeds both extents, since leading kerning can start the run away from 0. With
  // no glyphs the box has zero width before the transform.
  bool any = false;
  for (size_t i = 0; i < m_CharCodes.size(); ++i) {
    if (m_CharCodes[i] == PDF_TEXT_KERNING) continue;
    float x0 = m_CharPos[i];
    // Character and word spacing are left out, so the box ends at the last glyph's own width.
    float x1 = x0 + PDF_GetCharWidth(ts->m_pFont, ts->m_pFontDict, m_CharCodes[i]) / 1000.0f * ts->m_FontSize * ts->m_HorzScale;
    if (!any) {
      minX = std::min(x0, x1);
      maxX = std::max(x0, x1);
      any = true;
    } else {
      minX = std::min(minX, std::min(x0, x1));
      maxX = std::max(maxX, std::max(x0, x1));
    }
  }
  CFX_FloatRect rect(minX, ts->m_Rise + descent / 1000.0f * ts->m_FontSize, maxX,
                     ts->m_Rise + ascent / 1000.0f * ts->m_FontSize);
  GetTextMatrix().TransformRect(rect);
  m_Left = rect.left;
  m_Right = rect.right;
  m_Bottom = rect.bottom;
  m_Top = rect.top;
}
