#pragma once

// Text shown by one text-showing operator: character codes with kerning
// items between them, placed at (m_PosX, m_PosY) in user space; the text
// state gives font, size, spacing, scale, rise, render mode and the 2x2 text
// matrix (text space to user space).

#include <vector>

#include "engine/pdf/CPDF_PageObject.h"

// Code of a kerning item.
#define PDF_TEXT_KERNING 0xFFFFFFFFu

struct CPDF_TextObjectItem {
  DWORD m_CharCode = 0;
  float m_OriginX = 0;  // user space
  float m_OriginY = 0;
};

class CPDF_TextObject : public CPDF_PageObject {
 public:
  CPDF_TextObject() : CPDF_PageObject(PDFPAGE_TEXT) {}

  CPDF_PageObject* Clone() const override { return new CPDF_TextObject(*this); }
  void Transform(const CFX_Matrix& matrix) override;
  void CalcBoundingBox() override;

  // Items: character codes and kerning items (PDF_TEXT_KERNING) whose
  // amount, in thousandths of the text size as in "TJ", is in kernings at the
  // same index. Character positions are recomputed.
  void SetItems(const std::vector<DWORD>& codes, const std::vector<float>& kernings);
  // Segments of string bytes with the kerning written after each segment
  // (nsegs strings, nsegs - 1 kernings).
  void SetSegments(const CFX_ByteString* pStrs, const float* pKerning, int nsegs);
  int CountItems() const { return static_cast<int>(m_CharCodes.size()); }
  int CountChars() const;
  const std::vector<DWORD>& GetCharCodes() const { return m_CharCodes; }
  // Per item: a character's origin in text space (x, or y downwards for a
  // font of vertical writing), or a kerning amount.
  const std::vector<float>& GetCharPositions() const { return m_CharPos; }
  // Item (kerning items give their code and the object's origin).
  void GetItemInfo(int index, CPDF_TextObjectItem* pInfo) const;
  // The index-th character (kerning items skipped).
  void GetCharInfo(int index, CPDF_TextObjectItem* pInfo) const;
  // Whether any kerning item is present.
  BOOL HasKerning() const;

  // The loaded font (null when none could be loaded) and the text size.
  CPDF_Font* GetFont() const { return m_TextState.GetObject() ? m_TextState->m_pFont : nullptr; }
  float GetFontSize() const { return m_TextState.GetFontSize(); }

  float m_PosX = 0;
  float m_PosY = 0;
  void SetPosition(float x, float y);
  // Text space to user space: the text state's 2x2 matrix and the position.
  CFX_Matrix GetTextMatrix() const;
  // Advance of the whole text in text space (after font size and scale):
  // along x, or along y for a font of vertical writing.
  float GetTextWidth() const { return m_TextWidth; }
  float GetTextHeightAdvance() const { return m_TextHeightAdvance; }
  BOOL IsVertical() const;

  // Recomputes character positions and the box after a change of the text
  // state (font, size, spacing, scale).
  void RecalcPositionData();

 protected:
  void CopyContent(const CPDF_PageObject& src) override {
    const auto& text = static_cast<const CPDF_TextObject&>(src);
    m_PosX = text.m_PosX;
    m_PosY = text.m_PosY;
    m_CharCodes = text.m_CharCodes;
    m_CharPos = text.m_CharPos;
    m_TextWidth = text.m_TextWidth;
    m_TextHeightAdvance = text.m_TextHeightAdvance;
  }

 private:
  CPDF_TextObject(const CPDF_TextObject&) = default;
  std::vector<DWORD> m_CharCodes;
  std::vector<float> m_CharPos;
  float m_TextWidth = 0;
  float m_TextHeightAdvance = 0;
};
