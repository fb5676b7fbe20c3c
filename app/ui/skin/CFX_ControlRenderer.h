#pragma once

// The style's image renderer: a PNG strip of equal states stacked vertically,
// drawn nine-slice into any rectangle (corners kept, sides and interior
// stretched). Made from the program's images; a missing image leaves the
// renderer empty, and an empty renderer draws nothing.

#include <QImage>
#include <QMargins>
#include <QRect>

#include "platform/ui/win_ui_types.h"

class QPainter;

// The value that means "no transparent colour".
constexpr COLORREF kNoTransparentColor = 0xFF000000;

struct FX_RendererParams {
  UINT nImageId = 0;
  QSize stateSize;          // one state
  QMargins corners;         // left, top, right, bottom
  QMargins sides;           // empty: the corners
  COLORREF transparent = kNoTransparentColor;
};

class CFX_ControlRenderer {
 public:
  // Loads the image (flipped vertically state by state with bFlip, mirrored
  // for a right-to-left user interface when it has no transparent colour and
  // 32 bits per pixel). Succeeds also when the image is missing.
  BOOL Create(const FX_RendererParams& params, BOOL bFlip = FALSE, BOOL bRightToLeft = FALSE);
  void CleanUp();
  // Mirrors every state left to right.
  void MirrorHorizontally();
  BOOL IsValid() const { return !m_Image.isNull(); }
  int GetStateCount() const;
  const FX_RendererParams& GetParams() const { return m_Params; }
  const QImage& GetImage() const { return m_Image; }
  // Draws one state into the rectangle; nothing for an empty renderer or a
  // state that does not exist.
  void Draw(QPainter* pPainter, const QRect& rect, int nState) const;
  // Draws one state at its natural size, centred in the rectangle.
  void DrawCentered(QPainter* pPainter, const QRect& rect, int nState) const;

 private:
  QImage State(int nState) const;

  FX_RendererParams m_Params;
  QImage m_Image;
  qreal m_Ratio = 1.0;
};

// Applies a transparent colour and the two mirrorings to a loaded strip.
QImage PrepareSkinImage(const QImage& image, QSize stateSize, COLORREF transparent, bool bFlip,
                        bool bMirror);
