#pragma once

// The page preview of Crop Pages: the whole MediaBox of the page with its
// four boxes drawn over it in their colours, one box or all four (the crop
// box last, in the current pen).

#include <QRect>

#include "organizer/CPDE_POPreviewer.h"

class CPDE_POCropPreviewer : public CPDE_POPreviewer {
 public:
  // Show modes: one box (0 crop, 1 art, 2 trim, 3 bleed) or all four.
  enum { kShowAll = 4 };
  // Slots of SetBoxRect: 0 crop, 1 art, 2 bleed, 3 trim.
  enum { kSlotCrop = 0, kSlotArt = 1, kSlotBleed = 2, kSlotTrim = 3 };
  // The pens: the crop box in the current pen (black); art red, trim green,
  // bleed blue (COLORREF).
  static constexpr unsigned kArtColor = 0x0000FF;
  static constexpr unsigned kTrimColor = 0x00FF00;
  static constexpr unsigned kBleedColor = 0xFF0000;

  CPDE_POCropPreviewer(IPDE_App* pApp, int left, int top, int right, int bottom);

  // The box (left, top, right, bottom in page units from the page's
  // displayed top-left corner) placed over the page image at the scale the
  // fit gave.
  void SetBoxRect(const int rect[4], int nSlot, float scale);
  // The box of a slot in preview pixels (left, top, right, bottom; right and
  // bottom outside).
  const QRect& GetBox(int nSlot) const { return m_Boxes[nSlot]; }
  void SetShowMode(int nMode) { m_nShowMode = nMode; }
  int GetShowMode() const { return m_nShowMode; }

  // The page, its dotted frame and, with bBoxes, the boxes of the show mode;
  // drawn off screen and copied at once.
  void Draw(QPainter* pPainter, const QColor& background, bool bBoxes) override;
  void DrawBoxes(QPainter* pPainter);

 private:
  // The page's area in the off-screen image (right and bottom outside).
  QRect PageArea() const;
  // Moves a right or bottom edge one pixel inside the page area onto it.
  QRect Snapped(const QRect& box) const;

  QRect m_Boxes[4];  // left, top and right, bottom as points; see GetBox
  int m_nShowMode = kShowAll;
};
