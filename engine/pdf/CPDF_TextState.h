#pragma once

// Text state of a text object: font, size, spacing, horizontal scale, rise,
// render mode, the 2x2 text matrix (text space to user space, the current
// transformation included) and the 2x2 current transformation alone.

#include "engine/core/CFX_ByteString.h"
#include "engine/pdf/CPDF_SharedState.h"

class CPDF_Dictionary;
class CPDF_Font;

// Text render modes.
#define PDFTEXT_FILL 0
#define PDFTEXT_STROKE 1
#define PDFTEXT_FILL_STROKE 2
#define PDFTEXT_INVISIBLE 3
#define PDFTEXT_FILL_CLIP 4
#define PDFTEXT_STROKE_CLIP 5
#define PDFTEXT_FILL_STROKE_CLIP 6
#define PDFTEXT_CLIP 7

struct CPDF_TextStateData {
  // The loaded font when its owner set one; the font dictionary and its
  // resource name are what the content stream named.
  CPDF_Font* m_pFont = nullptr;
  CPDF_Dictionary* m_pFontDict = nullptr;
  CFX_ByteString m_FontName;
  float m_FontSize = 1.0f;
  float m_CharSpace = 0;
  float m_WordSpace = 0;
  float m_HorzScale = 1.0f;  // Tz / 100
  float m_Rise = 0;
  float m_Matrix[4] = {1, 0, 0, 1};
  float m_CTM[4] = {1, 0, 0, 1};
  int m_TextMode = PDFTEXT_FILL;

  bool operator==(const CPDF_TextStateData& o) const;
};

class CPDF_TextState : public CPDF_SharedState<CPDF_TextStateData> {
 public:
  float GetFontSize() const { return GetObject() ? GetObject()->m_FontSize : 1.0f; }
  CPDF_Dictionary* GetFontDict() const { return GetObject() ? GetObject()->m_pFontDict : nullptr; }
  const float* GetMatrix() const { return GetObject() ? GetObject()->m_Matrix : nullptr; }
  BOOL IsSameValue(const CPDF_TextState& other) const;
};
