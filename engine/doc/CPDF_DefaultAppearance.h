#pragma once
// A default-appearance string (DA): reads and writes its font (Tf), fill
// colour (g, rg, k), stroke colour (G, RG, K) and text leading (Tl). Other
// operators are kept as they are.
#include <vector>
#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

// Colour types of a DA colour.
#define COLORTYPE_TRANSPARENT 0
#define COLORTYPE_GRAY 1
#define COLORTYPE_RGB 2
#define COLORTYPE_CMYK 3

class CPDF_DefaultAppearance {
 public:
  CPDF_DefaultAppearance() = default;
  CPDF_DefaultAppearance(const CFX_ByteString& csDA) { Parse(csDA); }  // NOLINT

  // The string as it stands after the changes (operators in their first
  // order; a new operator goes after the others).
  CFX_ByteString GetStr() const;

  BOOL HasFont() const;
  // Font resource name (without "/") and size.
  CFX_ByteString GetFontString() const;
  void GetFont(CFX_ByteString& csFontNameTag, float& fFontSize) const;
  void SetFont(const CFX_ByteString& csFontNameTag, float fFontSize);

  BOOL HasColor(BOOL bStrokingOperation = FALSE) const;
  CFX_ByteString GetColorString(BOOL bStrokingOperation = FALSE) const;
  // Components (0..1) of the colour; iColorType COLORTYPE_*.
  void GetColor(int& iColorType, float fc[4], BOOL bStrokingOperation = FALSE) const;
  // The colour as 0xAARRGGBB (opaque; CMYK converted simply).
  void GetColor(FX_ARGB& color, int& iColorType, BOOL bStrokingOperation = FALSE) const;
  void SetColor(int iColorType, const float fc[4], BOOL bStrokingOperation = FALSE);
  // Sets an RGB colour from 0xAARRGGBB.
  void SetColor(FX_ARGB color, BOOL bStrokingOperation = FALSE);
  void RemoveColor(BOOL bStrokingOperation = FALSE);

  BOOL HasTextLeading() const;
  float GetTextLeading() const;
  void SetTextLeading(float leading);

 private:
  // One operator with its operands, as written.
  struct Op {
    CFX_ByteString op;
    std::vector<CFX_ByteString> operands;
  };
  void Parse(const CFX_ByteString& csDA);
  const Op* FindLast(std::initializer_list<const char*> names) const;
  void Replace(std::initializer_list<const char*> names, Op op);

  std::vector<Op> m_Ops;
  std::vector<CFX_ByteString> m_Trailing;  // operands without an operator at the end
};
