#pragma once

// Screen resolution and dialog-unit metrics (LOGPIXELSX, GetDialogBaseUnits,
// MapDialogRect, the work area). One provider serves the process; tests pin
// it through $FOLIVANE_DPI or install their own.

#include <QFont>
#include <QRect>

#include "engine/core/fx_system.h"

namespace platform {

// Dialog base units of a font: the average character width and the
// character height in pixels.
struct DialogBaseUnits {
  int cx = 0;
  int cy = 0;
};

class DpiProvider {
 public:
  virtual ~DpiProvider() = default;
  // Logical dots per inch of the screen: $FOLIVANE_DPI when it is a whole
  // number from 24 to 960, else the primary screen's, else 96.
  virtual int GetLogicalDpi() const;
  // The font's average width of the 52 Latin letters (rounded as Windows
  // does) and its height (ascent + descent).
  virtual DialogBaseUnits GetDialogBaseUnits(const QFont& font) const;
  // The primary screen's available geometry; 1024 x 768 without a screen.
  virtual QRect GetWorkArea() const;
};

// The provider in use (a default one until another is installed). The
// provider is not owned; pass null to go back to the default.
DpiProvider* GetDpiProvider();
void SetDpiProvider(DpiProvider* provider);

// MulDiv: a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);
// Dialog units to pixels (MapDialogRect): x * cx / 4, y * cy / 8.
QRect MapDialogRect(const QRect& dialogUnits, const DialogBaseUnits& units);
// Pixels at 96 DPI scaled to the current screen DPI (truncated).
int ScaleFrom96(int pixels);

}  // namespace platform
