#pragma once

// The arithmetic of Crop Pages, free of windows: the margins the user edits
// (per box, top, bottom, left and right as the page is displayed, measured
// inwards from the MediaBox edge) and their conversion from and to the four
// page boxes under every page rotation, the ranges of the margin edits, the
// content box of white-margin removal, the boxes finally written, and the
// size label. Rectangles are in scaled points (user space times the page's
// UserUnit) unless said otherwise.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Dictionary;
class CPDF_Document;

// The boxes, in the order of the margin table and the box list.
enum CropBoxKind { kCropBox = 0, kArtBox = 1, kTrimBox = 2, kBleedBox = 3 };
// The sides, in the order of the margin table and the edits.
enum CropSide { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

// The four boxes of one page, last computed from the margins.
struct PageFxRects {
  CFX_FloatRect box[4];
};

// A measurement unit of the dialog: 0 pt, 1 inch, 2 cm, 3 pc, 4 mm. Any
// other index counts 1 point per unit and leaves the spin step alone
// (step 0).
struct CropUnit {
  double pointsPerUnit = 1.0;
  double step = 0.0;
};
CropUnit GetCropUnit(int nUnit);

// The page's rotation class ((Rotate + 360) / 90 modulo 4, the remainder
// taking the dividend's sign); false when it is not 0 to 3 (a Rotate below
// -360), and the page's margins and boxes then stay as they were.
bool GetRotationClass(int nRotate, int* pClass);
int GetRotationClass(CPDF_Dictionary* pPage, bool* pValid);

// What the margin edits show: enabled or not, each edit's largest margin in
// points and its range in the unit, and unless kept the four values in the
// unit (in the order top, bottom, left, right).
struct MarginEditState {
  bool bEnable = true;
  bool bKeepValues = false;
  double step = 0.0;  // 0: leave the step
  float maxPoints[4] = {0, 0, 0, 0};
  double maxValue[4] = {0, 0, 0, 0};
  double value[4] = {0, 0, 0, 0};
};

class CropMarginTable {
 public:
  float margins[4][4] = {};
  float saved[4][4] = {};
  float displayWidth = 0;
  float displayHeight = 0;
  std::vector<PageFxRects> pageRects;
  // The rectangle the crop tool shows on the page (page space, scaled).
  CFX_FloatRect toolRect;
  int bEditsEnabled = 1;
  int bMarginsUnusable = 0;

  // The margin table of the boxes on the MediaBox under rotation class q,
  // and the display size.
  void MarginsFromBoxes(int q, const CFX_FloatRect& media, const CFX_FloatRect boxes[4]);
  // Page i's boxes from the margin table on its MediaBox (a box whose
  // margins do not fit becomes the MediaBox); the edit state of the
  // selected box (values shown unless bKeep).
  MarginEditState BoxesFromMargins(int nPage, int q, const CFX_FloatRect& media, int nSelected, bool bKeep,
                                   int nUnit, bool bConstrain);
  // The edit state of these margins (t, b, l, r in points) on the current
  // display size, with or without Constrain Proportions.
  MarginEditState ShowMargins(bool bEnable, const float margins4[4], bool bKeep, int nUnit,
                              bool bConstrain);
  // Takes an edit's value (in the unit) as the side's margin of the
  // selected box and moves that side of the tool rectangle.
  void OnMarginEdited(int nSide, double value, int nUnit, int nSelected, int q, const CFX_FloatRect& media);
  void SaveMargins();
  void RestoreMargins();
};

// The boxes as written (scaled points): the art, trim and bleed boxes each
// cut to the crop box, and those narrower or lower than 10 made the crop
// box; then a near-square box (both sides strictly between 8.5 and 11.5,
// differing by less than 0.9) made square on its height.
void FinishCropBoxes(CFX_FloatRect* pCrop, CFX_FloatRect* pArt, CFX_FloatRect* pTrim, CFX_FloatRect* pBleed);
void SquareNearSquare(float* pWidth, float* pHeight);

// The union of the bounds of the page's objects, padded by 10 points and
// kept within the MediaBox; the MediaBox for a page without objects
// (scaled points).
CFX_FloatRect GetContentBox(CPDF_Document* pDoc, int nPage);

// The page's UserUnit: 1 unless a positive finite number.
float GetUserUnit(CPDF_Dictionary* pPage);

// A box as the previewer takes it: relative to the MediaBox's displayed
// top-left corner, whole units, as left, top, right, bottom.
void PreviewRectOf(const CFX_FloatRect& box, const CFX_FloatRect& media, int q, int out[4]);

// The label under the preview: the box's name and the size word (text
// 6569), the size in the unit and the unit's name (text 6563), in the
// order of the interface's direction.
CFX_WideString FormatSizeLabel(const CFX_WideString& names, const CFX_WideString& units, int nBox, int nUnit,
                               double width, double height, int nLanguage, bool bRtl);

// The pieces of a text at its line feeds.
std::vector<CFX_WideString> SplitLines(const CFX_WideString& text);
