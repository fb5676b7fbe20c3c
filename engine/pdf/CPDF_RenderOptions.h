#pragma once

// How pages are drawn: colour mode (normal, gray, two colours), flags
// (thin lines, printing), the image cache limit and the optional-content
// context (opaque here).

#include "engine/core/fx_system.h"

#define RENDER_COLOR_NORMAL 0
#define RENDER_COLOR_GRAY 1
#define RENDER_COLOR_TWOCOLOR 2

// Flags.
#define RENDER_CLEARTYPE 0x01
#define RENDER_PRINTGRAPHICTEXT 0x02
#define RENDER_FORCE_DOWNSAMPLE 0x04
#define RENDER_PRINTPREVIEW 0x08
#define RENDER_BGR_STRIPE 0x10
#define RENDER_THINLINE 0x20
#define RENDER_FORCE_HALFTONE 0x40
#define RENDER_PRINTING 0x80
// The image cache holds at most m_dwLimitCacheSize bytes.
#define RENDER_LIMITEDIMAGECACHE 0x80000000
#define RENDER_NOTEXTSMOOTH 0x200
#define RENDER_NOPATHSMOOTH 0x400

class CPDF_RenderOptions {
 public:
  CPDF_RenderOptions() = default;

  // The colour as drawn in the current mode: gray mode keeps the gray
  // value; two-colour mode blends from the foreground (black) to the
  // background (white) by the colour's luminance. Alpha is kept.
  FX_ARGB TranslateColor(FX_ARGB argb) const;
  BOOL IsPrinting() const { return (m_Flags & RENDER_PRINTING) != 0; }

  int m_ColorMode = RENDER_COLOR_NORMAL;
  FX_ARGB m_BackColor = 0xFFFFFFFF;
  FX_ARGB m_ForeColor = 0xFF000000;
  DWORD m_Flags = 0;
  // Bytes the image cache may hold with RENDER_LIMITEDIMAGECACHE: decoded
  // images and other cached drawing data beyond it are dropped after each
  // drawing step.
  DWORD m_dwLimitCacheSize = 100 * 1024 * 1024;
  // Optional-content context of the caller; not looked into here.
  void* m_pOCContext = nullptr;
  // Draw annotation appearances of forms fields too.
  BOOL m_bDrawAnnots = FALSE;
};
