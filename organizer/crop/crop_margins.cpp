/*
 * Converts between the margins shown in the edits, whose sides follow the page as displayed, and
 * the page boxes, whose sides stay fixed in page space. MarginsFromBoxes fills the margin table
 * and the display size; BoxesFromMargins goes back to boxes for one page and has ShowMargins
 * describe the edits of the selected box; OnMarginEdited changes one margin and the matching side
 * of the tool rectangle. The display size is shared state: one of the two conversions must have
 * set it before ShowMargins computes ranges. The free functions finish boxes for writing, measure
 * the content, and lay out the preview rectangle and size label.
 */
#include "organizer/crop/crop_margins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "organizer/page_boxes.h"

namespace {

// Padding of the content box, in points.
constexpr float kContentPadding = 10;
// Boxes narrower or lower than this become the crop box.
constexpr float kSmallestBox = 10;

// For these interface languages FormatSizeLabel joins the box name and the size word without a
// space.
bool IsNoSpaceLanguage(int nLanguage) {
  return nLanguage == 49007 || nLanguage == 49008 || nLanguage == 49019 || nLanguage == 49033;
}

CFX_WideString Number2(double value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.2f", value);
  return CFX_WideString::FromUTF8(text);
}

}  // namespace

// The factor divides points for display and multiplies typed values back: 36 points are 0.5 in
// unit 1, and 0.5 typed there gives 36 again.
CropUnit GetCropUnit(int nUnit) {
  switch (nUnit) {
    case 0:
      return {1.0, 1.0};
    case 1:
      return {72.0, 0.25};
    case 2:
      return {28.3464567, 0.5};
    case 3:
      return {12.0, 0.25};
    case 4:
      return {2.83464567, 0.5};
    default:
      return {1.0, 0.0};
  }
}

// Adding 360 lifts negative turns into range: -90 becomes 270 / 90 = 3. The class is stored even
// when the result is false, so -450 stores -1 and a caller must look at the result before using it
// as a case.
bool GetRotationClass(int nRotate, int* pClass) {
  const int q = ((nRotate + 360) / 90) % 4;
  if (pClass)
    *pClass = q;
  return q >= 0 && q <= 3;
}

int GetRotationClass(CPDF_Dictionary* pPage, bool* pValid) {
  // Rotate is inherited through the page tree.
  int rotate = 0;
  // The search stops at the first node that has the key, so a page's own entry wins over its
  // ancestors'. With no entry, or a null page, the rotation stays 0 and counts as valid.
  for (CPDF_Dictionary* pNode = pPage; pNode; pNode = pNode->GetDict("Parent")) {
    if (pNode->KeyExist("Rotate")) {
      rotate = pNode->GetInteger("Rotate");
      break;
    }
  }
  int q = 0;
  const bool valid = GetRotationClass(rotate, &q);
  if (pValid)
    *pValid = valid;
  // An invalid rotation reads as 0 here; a caller that must tell it from an unturned page has to
  // pass pValid.
  return valid ? q : 0;
}

float GetUserUnit(CPDF_Dictionary* pPage) {
  const float unit = pPage ? pPage->GetNumber("UserUnit", 1.0f) : 1.0f;
  // NaN fails the first test and infinity the second. GetContentBox divides by this value, so it
  // must never be 0.
  return unit > 0 && std::isfinite(unit) ? unit : 1.0f;
}

// Each displayed side reads the page edge that the rotation brings there. With M 612 by 792 and
// the box (10, 20, 500, 700), class 0 gives top 792 - 700 = 92, while class 1 gives top 10, the
// distance from the left edge. A box reaching beyond M gets a negative margin on that side.
void CropMarginTable::MarginsFromBoxes(int q, const CFX_FloatRect& M, const CFX_FloatRect boxes[4]) {
  for (int k = 0; k < 4; ++k) {
    const CFX_FloatRect& B = boxes[k];
    float* m = margins[k];
    switch (q) {
      case 0:
        m[kTop] = M.top - B.top;
        m[kBottom] = B.bottom - M.bottom;
        m[kLeft] = B.left - M.left;
        m[kRight] = M.right - B.right;
        break;
      case 1:
        m[kTop] = B.left - M.left;
        m[kBottom] = M.right - B.right;
        m[kLeft] = B.bottom - M.bottom;
        m[kRight] = M.top - B.top;
        break;
      case 2:
        m[kTop] = B.bottom - M.bottom;
        m[kBottom] = M.top - B.top;
        m[kLeft] = M.right - B.right;
        m[kRight] = B.left - M.left;
        break;
      case 3:
        m[kTop] = M.right - B.right;
        m[kBottom] = B.left - M.left;
        m[kLeft] = M.top - B.top;
        m[kRight] = B.bottom - M.bottom;
        break;
      // An unknown class leaves on the first box, before any margin or the display size has
      // changed.
      default:
        return;
    }
  }
  const bool turned = q == 1 || q == 3;
  displayWidth = turned ? M.top - M.bottom : M.right - M.left;
  displayHeight = turned ? M.right - M.left : M.top - M.bottom;
}

// Works from the margins passed in, not from the table, because BoxesFromMargins may pass zeros in
// place of margins that do not fit. The two flags on the table record the latest call only.
MarginEditState CropMarginTable::ShowMargins(bool bEnable, const float m[4], bool bKeep, int nUnit,
                                             bool bConstrain) {
  bEditsEnabled = bEnable ? 1 : 0;
  bMarginsUnusable = bEnable ? 0 : 1;
  MarginEditState state;
  state.bEnable = bEnable;
  state.bKeepValues = bKeep;
  const CropUnit unit = GetCropUnit(nUnit);
  state.step = unit.step;
  const float W = displayWidth, H = displayHeight;
  if (bConstrain) {
    // Opposite sides at this limit still leave 10 points between them: for H = 792 each may reach
    // 391, and 792 - 782 = 10.
    state.maxPoints[kTop] = state.maxPoints[kBottom] = H * 0.5f - 5;
    state.maxPoints[kLeft] = state.maxPoints[kRight] = W * 0.5f - 5;
  } else {
    // Each limit depends on the opposite margin, so changing one side changes the range of the
    // other. With a bottom margin of 36 on a height of 792, the top may reach 746.
    state.maxPoints[kTop] = H - m[kBottom] - 10;
    state.maxPoints[kBottom] = H - m[kTop] - 10;
    state.maxPoints[kLeft] = W - m[kRight] - 10;
    state.maxPoints[kRight] = W - m[kLeft] - 10;
  }
  for (int side = 0; side < 4; ++side) {
    state.maxValue[side] = state.maxPoints[side] / unit.pointsPerUnit;
    state.value[side] = m[side] / unit.pointsPerUnit;
  }
  return state;
}

// pageRects must already have an entry for nPage. A page or rotation class out of range changes
// nothing and returns a default state.
MarginEditState CropMarginTable::BoxesFromMargins(int nPage, int q, const CFX_FloatRect& M, int nSelected,
                                                  bool bKeep, int nUnit, bool bConstrain) {
  MarginEditState selected;
  if (q < 0 || q > 3 || nPage < 0 || nPage >= static_cast<int>(pageRects.size()))
    return selected;
  const bool turned = q == 1 || q == 3;
  displayWidth = turned ? M.top - M.bottom : M.right - M.left;
  displayHeight = turned ? M.right - M.left : M.top - M.bottom;
  PageFxRects& rects = pageRects[static_cast<size_t>(nPage)];
  for (int k = 0; k < 4; ++k) {
    const float* own = margins[k];
    // The comparison is strict, so margins that exactly use up the page do not fit: 300 + 312 on a
    // width of 612 fails. The zeros apply to this page only; the table keeps its margins, which
    // may still fit a larger page.
    const bool fits = own[kLeft] + own[kRight] < displayWidth && own[kTop] + own[kBottom] < displayHeight;
    const float zeros[4] = {0, 0, 0, 0};
    const float* m = fits ? own : zeros;
    if (k == nSelected)
      selected = ShowMargins(fits, m, bKeep, nUnit, bConstrain);
    const float t = m[kTop], b = m[kBottom], l = m[kLeft], r = m[kRight];
    CFX_FloatRect& box = rects.box[k];
    // The exact inverse of the cases in MarginsFromBoxes, so both switches must change together.
    // For class 1, margins 10, 112, 20, 92 on 612 by 792 give back (10, 20, 500, 700).
    switch (q) {
      case 0:
        box = CFX_FloatRect(M.left + l, M.bottom + b, M.right - r, M.top - t);
        break;
      case 1:
        box = CFX_FloatRect(M.left + t, M.bottom + l, M.right - b, M.top - r);
        break;
      case 2:
        box = CFX_FloatRect(M.left + r, M.bottom + t, M.right - l, M.top - b);
        break;
      default:
        box = CFX_FloatRect(M.left + b, M.bottom + r, M.right - t, M.top - l);
        break;
    }
  }
  return selected;
}

void CropMarginTable::OnMarginEdited(int nSide, double value, int nUnit, int nSelected, int q,
                                     const CFX_FloatRect& M) {
  if (nSide < 0 || nSide > 3 || nSelected < 0 || nSelected > 3)
    return;
  // The table holds points whatever the unit, so switching units needs no change to the stored
  // margins.
  const float v = static_cast<float>(value * GetCropUnit(nUnit).pointsPerUnit);
  margins[nSelected][nSide] = v;
  // The side of the tool rectangle the margin moves, as the page shows it,
  // measured from the MediaBox's own edges.
  static const char kSideOf[4][4] = {
      // q:   0    1    2    3
      {'t', 'l', 'b', 'r'},  // top
      {'b', 'r', 't', 'l'},  // bottom
      {'l', 'b', 'r', 't'},  // left
      {'r', 't', 'l', 'b'},  // right
  };
  // The margin is already stored at this point; without a usable class only the tool rectangle
  // stays where it was.
  if (q < 0 || q > 3)
    return;
  switch (kSideOf[nSide][q]) {
    case 't':
      toolRect.top = M.top - v;
      break;
    case 'b':
      toolRect.bottom = M.bottom + v;
      break;
    case 'l':
      toolRect.left = M.left + v;
      break;
    default:
      toolRect.right = M.right - v;
      break;
  }
}

// There is one level of saving: a second call overwrites the first. The tool rectangle and the
// page boxes are not part of it.
void CropMarginTable::SaveMargins() { std::copy(&margins[0][0], &margins[0][0] + 16, &saved[0][0]); }

void CropMarginTable::RestoreMargins() { std::copy(&saved[0][0], &saved[0][0] + 16, &margins[0][0]); }

// The limits are exclusive and only the width changes: 10.2 by 9.8 becomes 9.8 by 9.8, but 9 by 10
// differs by 1 and stays.
void SquareNearSquare(float* pWidth, float* pHeight) {
  const float w = *pWidth, h = *pHeight;
  if (w > 8.5f && w < 11.5f && h > 8.5f && h < 11.5f && std::fabs(w - h) < 0.9f)
    *pWidth = h;
}

void FinishCropBoxes(CFX_FloatRect* pCrop, CFX_FloatRect* pArt, CFX_FloatRect* pTrim, CFX_FloatRect* pBleed) {
  CFX_FloatRect& C = *pCrop;
  // The crop box is put in order first because its edges bound the other three.
  C.Normalize();
  for (CFX_FloatRect* pBox : {pArt, pTrim, pBleed}) {
    CFX_FloatRect box = *pBox;
    box.Normalize();
    box = CFX_FloatRect(std::max(box.left, C.left), std::max(box.bottom, C.bottom), std::min(box.right, C.right),
                        std::min(box.top, C.top));
    // Boxes that do not overlap give a negative width or height here, so this test catches them
    // too: left 200 against a crop right edge of 100 gives -100.
    if (box.right - box.left < kSmallestBox || box.top - box.bottom < kSmallestBox)
      box = C;
    *pBox = box;
  }
  // Squaring comes after the cutting and works on each box separately, keeping its left, bottom
  // and top edges.
  for (CFX_FloatRect* pBox : {pCrop, pArt, pTrim, pBleed}) {
    float w = pBox->right - pBox->left, h = pBox->top - pBox->bottom;
    SquareNearSquare(&w, &h);
    pBox->right = pBox->left + w;
  }
}

CFX_FloatRect GetContentBox(CPDF_Document* pDoc, int nPage) {
  if (!pDoc)
    return CFX_FloatRect();
  // The lock is held until return, covering the page lookup as well as the parsing.
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  CPDF_Dictionary* pDict = nPage >= 0 && nPage < pDoc->GetPageCount() ? pDoc->GetPage(nPage) : nullptr;
  if (!pDict)
    return CFX_FloatRect();
  const CFX_FloatRect M = ReadPageBox(pDict, "MediaBox");
  const float u = GetUserUnit(pDict);
  CPDF_Page page;
  if (!page.Load(pDoc, pDict))
    return M;
  page.ParseContent();
  const CFX_FloatRect bounds = page.CountObjects() > 0 ? page.CalcBoundingBox() : CFX_FloatRect();
  // Written as a negated test so that NaN bounds, like empty ones, fall back to the MediaBox.
  if (!(bounds.right > bounds.left && bounds.top > bounds.bottom))
    return M;
  // The padding is divided by the unit because the sum is multiplied by it again. With a unit of
  // 2, a left bound of 72 gives (72 - 5) * 2 = 134, which is 10 scaled points outside the content.
  const float pad = kContentPadding / u;
  CFX_FloatRect R((bounds.left - pad) * u, (bounds.bottom - pad) * u, (bounds.right + pad) * u,
                  (bounds.top + pad) * u);
  R.left = std::max(R.left, M.left);
  R.bottom = std::max(R.bottom, M.bottom);
  R.right = std::min(R.right, M.right);
  R.top = std::min(R.top, M.top);
  return R;
}

// Displayed y runs downwards, so class 0 measures the top from M.top. For the box (10, 20, 500,
// 700) on 612 by 792 it gives 10, 92, 500, 772, and class 1 gives 20, 10, 700, 500. Any other
// class is treated as 0, and fractions are dropped.
void PreviewRectOf(const CFX_FloatRect& B, const CFX_FloatRect& M, int q, int out[4]) {
  float r[4];
  switch (q) {
    case 1:
      r[0] = B.bottom - M.bottom, r[1] = B.left - M.left, r[2] = B.top - M.bottom, r[3] = B.right - M.left;
      break;
    case 2:
      r[0] = M.right - B.right, r[1] = B.bottom - M.bottom, r[2] = M.right - B.left, r[3] = B.top - M.bottom;
      break;
    case 3:
      r[0] = M.top - B.top, r[1] = M.right - B.right, r[2] = M.top - B.bottom, r[3] = M.right - B.left;
      break;
    default:
      r[0] = B.left - M.left, r[1] = M.top - B.top, r[2] = B.right - M.left, r[3] = M.top - B.bottom;
      break;
  }
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<int>(r[i]);
}

// Empty pieces are kept, so a piece's index stays equal to its line number, which FormatSizeLabel
// depends on.
std::vector<CFX_WideString> SplitLines(const CFX_WideString& text) {
  std::vector<CFX_WideString> pieces;
  FX_STRSIZE start = 0;
  for (;;) {
    const FX_STRSIZE at = text.Find(u'\n', start);
    if (at < 0) {
      pieces.push_back(text.Mid(start));
      return pieces;
    }
    pieces.push_back(text.Mid(start, at - start));
    start = at + 1;
  }
}

CFX_WideString FormatSizeLabel(const CFX_WideString& names, const CFX_WideString& units, int nBox, int nUnit,
                               double width, double height, int nLanguage, bool bRtl) {
  const std::vector<CFX_WideString> name = SplitLines(names);
  const std::vector<CFX_WideString> unit = SplitLines(units);
  // An index beyond the list gives an empty text, so a translation with too few lines shortens the
  // label instead of reading past the end.
  auto piece = [](const std::vector<CFX_WideString>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : CFX_WideString();
  };
  const CFX_WideString box = piece(name, nBox);
  const CFX_WideString size = piece(name, 4);
  // The spaces around each number, plus the one before the unit, produce the double spaces seen in
  // the finished label.
  const CFX_WideString W = u" " + Number2(width) + u" ";
  const CFX_WideString H = u" " + Number2(height) + u" ";
  const CFX_WideString U = u" " + piece(unit, nUnit);
  const CFX_WideString gap = IsNoSpaceLanguage(nLanguage) ? CFX_WideString() : CFX_WideString(u" ");
  const CFX_WideString times(u"\u00D7");
  if (!bRtl)
    return box + gap + size + u": " + W + times + H + U;
  // The parts are joined in reverse order, height before width, while the characters inside each
  // part keep their order.
  return U + H + times + W + u":" + box + gap + size + u" ";
}
