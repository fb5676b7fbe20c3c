#pragma once

// General graphics state of a page object: blend mode, soft mask, stroke and
// fill alpha, alpha source, rendering intent, flatness, and the matrix in
// force when the soft mask was set.

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_SharedState.h"

class CPDF_Object;

// Rendering intents.
#define PDFRI_RELATIVECOLORIMETRIC 0
#define PDFRI_ABSOLUTECOLORIMETRIC 1
#define PDFRI_SATURATION 2
#define PDFRI_PERCEPTUAL 3

struct CPDF_GeneralStateData {
  char m_BlendMode[16] = "Normal";
  CPDF_Object* m_pSoftMask = nullptr;  // observed; the document owns it
  CFX_Matrix m_SMaskMatrix;
  float m_StrokeAlpha = 1.0f;
  float m_FillAlpha = 1.0f;
  int m_AlphaSource = 0;
  int m_RenderIntent = PDFRI_RELATIVECOLORIMETRIC;
  float m_Flatness = 1.0f;

  // Sets the blend mode name (cut to 15 bytes).
  void SetBlendMode(const CFX_ByteString& mode);
  bool operator==(const CPDF_GeneralStateData& o) const;
};

class CPDF_GeneralState : public CPDF_SharedState<CPDF_GeneralStateData> {
 public:
  BOOL IsSameValue(const CPDF_GeneralState& other) const;
  // Intent name <-> number ("RelativeColorimetric" for anything unknown).
  static int GetRenderIntent(const CFX_ByteString& name);
  static const char* GetRenderIntentName(int intent);
};
