#pragma once

// The settings of a background: a solid colour or a source file drawn
// behind (or above) the page content with scale, rotation, opacity and
// alignment; stored as a "BackgroundSettings" document.

#include "engine/graphics/CFX_Matrix.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"

class _tagPDE_PD_BGSETTINGS : public _tagPDE_PD_SETTINGS {
 public:
  explicit _tagPDE_PD_BGSETTINGS(IPDE_PD_FormatServices* pServices = nullptr);

  void WriteXml(CFX_ByteString& out, IPDE_PD_FormatServices* pServices) override;
  void Reset(IPDE_PD_FormatServices* pServices) override;
  BOOL ReadXml(const BYTE* data, size_t size, IPDE_PD_FormatServices* pServices) override;
  BOOL Equals(const _tagPDE_PD_SETTINGS& other) const override;
  // A file background without a file; never a colour background.
  BOOL IsEmpty() const override;
  std::unique_ptr<_tagPDE_PD_SETTINGS> Clone() const override;

  // Rotation, scale and alignment of the content box on the page; a colour
  // background takes its scale as it is, a file background relative to the
  // page when negative.
  void GetPlacementMatrix(CFX_Matrix& matrix, const CFX_FloatRect& content,
                          const CPDF_Page* pPage) const;

  _tagPDE_PD_SOURCEFILE m_SourceFile;
  float m_Scale = -1.0f;  // negative: relative to the target page
  float m_Rotation = 0;   // degrees, counter-clockwise
  float m_Opacity = 1.0f;
  int m_OnTop = 0;
  DWORD m_Color = 0xFFFFFF;  // 0x00BBGGRR
  int m_OnScreen = 1;
  int m_OnPrint = 1;
  _tagPDE_PD_ALIGNMENT m_Alignment;
  int m_SourceKind = 0;  // 0 colour, 3 file
};
