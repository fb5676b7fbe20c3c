#pragma once

// The settings of a watermark: a text (font, size, underline, colour) or a
// source file, placed with scale, rotation, opacity and alignment above or
// below the page content; stored as a "WatermarkSettings" document.

#include "engine/graphics/CFX_Matrix.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"

class PDE_WARTEMARK_SETTINS : public _tagPDE_PD_SETTINGS {
 public:
  explicit PDE_WARTEMARK_SETTINS(IPDE_PD_FormatServices* pServices = nullptr);

  void WriteXml(CFX_ByteString& out, IPDE_PD_FormatServices* pServices) override;
  void Reset(IPDE_PD_FormatServices* pServices) override;
  BOOL ReadXml(const BYTE* data, size_t size, IPDE_PD_FormatServices* pServices) override;
  BOOL Equals(const _tagPDE_PD_SETTINGS& other) const override;
  // A file watermark without a file name, a text watermark without text.
  BOOL IsEmpty() const override;
  std::unique_ptr<_tagPDE_PD_SETTINGS> Clone() const override;

  // The placement steps (kPDE_PlaceRotate, kPDE_PlaceScale, kPDE_PlaceAlign)
  // chosen by `steps`; a negative scale is always relative to the page.
  void GetPlacementMatrix(CFX_Matrix& matrix, const CFX_FloatRect& content,
                          const CPDF_Page* pPage, int steps) const;

  // The base-font name the engine gives the system font of a face; empty
  // when it has none.
  static CFX_ByteString GetBaseFontName(const CFX_WideString& face);

  float m_Scale = -0.5f;  // negative: relative to the target page
  float m_Rotation = 0;   // degrees, counter-clockwise
  float m_Opacity = 0.5f;
  int m_OnTop = 1;
  DWORD m_Color = 0;  // 0x00BBGGRR
  int m_OnScreen = 1;
  int m_OnPrint = 1;
  int m_FixedPrint = 0;
  int m_Underline = 0;
  CFX_WideString m_FontName;
  float m_FontSize = 24.0f;
  _tagPDE_PD_ALIGNMENT m_Alignment;
  _tagPDE_PD_SOURCEFILE m_SourceFile;
  CFX_WideString m_Text;
  int m_SourceKind = 0;  // 0 text, 3 file
};
