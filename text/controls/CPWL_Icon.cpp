/*
 * Works out how large a button's icon is drawn and where it sits, from the icon-fit dictionary.
 * GetImageOffset builds on GetScale, which in turn asks for the scale method and proportionality.
 * Nothing is cached: each call reads the dictionary and client rectangle again, so changes to
 * either take effect at once.
 */
#include "text/controls/CPWL_Icon.h"

#include <algorithm>

#include "engine/doc/CPDF_FormControl.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

CPWL_Icon::CPWL_Icon() = default;

CPWL_Icon::~CPWL_Icon() = default;

int32_t CPWL_Icon::GetScaleMethod() {
  CPDF_Dictionary* pDict = m_pIconFit ? m_pIconFit->GetDict() : nullptr;
  if (!pDict) return 0;
  const CFX_ByteString sMethod = pDict->GetString("SW", "A");
  if (sMethod == "B") return 1;
  if (sMethod == "S") return 2;
  if (sMethod == "N") return 3;
  // "A", a missing entry and unknown values all mean always scale.
  return 0;
}

bool CPWL_Icon::IsProportionalScale() {
  CPDF_Dictionary* pDict = m_pIconFit ? m_pIconFit->GetDict() : nullptr;
  if (!pDict) return true;
  // Only "A" lets width and height scale apart.
  return pDict->GetString("S", "P") != "A";
}

void CPWL_Icon::GetIconPosition(float& fLeft, float& fBottom) {
  fLeft = 0;
  fBottom = 0;
  CPDF_Dictionary* pDict = m_pIconFit ? m_pIconFit->GetDict() : nullptr;
  CPDF_Array* pA = pDict ? pDict->GetArray("A") : nullptr;
  if (!pA) return;
  // [0.5 1] centres the icon across and puts the whole leftover height below it, moving it to the
  // top.
  if (pA->GetCount() > 0) fLeft = pA->GetNumber(0);
  if (pA->GetCount() > 1) fBottom = pA->GetNumber(1);
}

void CPWL_Icon::GetScale(float& fHScale, float& fVScale) {
  fHScale = 1.0f;
  fVScale = 1.0f;
  if (!m_pPDFStream) return;
  float fImageWidth = 0;
  float fImageHeight = 0;
  GetImageBBox(fImageWidth, fImageHeight);
  const CFX_FloatRect rcPlate = GetClientRect();
  const float fPlateWidth = rcPlate.right - rcPlate.left;
  const float fPlateHeight = rcPlate.top - rcPlate.bottom;
  // A form 0 wide or high divides by 1.
  const float fHScaleFit = fPlateWidth / std::max(fImageWidth, 1.0f);
  const float fVScaleFit = fPlateHeight / std::max(fImageHeight, 1.0f);
  // Each axis is judged alone. An image of 200 by 50 in a plate of 100 by 100 has fit factors 0.5
  // and 2: method 1 gives 0.5 and 1, method 2 gives 1 and 2.
  switch (GetScaleMethod()) {
    case 1:  // when bigger
      if (fImageWidth > fPlateWidth) fHScale = fHScaleFit;
      if (fImageHeight > fPlateHeight) fVScale = fVScaleFit;
      break;
    case 2:  // when smaller
      if (fImageWidth < fPlateWidth) fHScale = fHScaleFit;
      if (fImageHeight < fPlateHeight) fVScale = fVScaleFit;
      break;
    case 3:  // never
      break;
    default:  // always
      fHScale = fHScaleFit;
      fVScale = fVScaleFit;
      break;
  }
  if (IsProportionalScale()) {
    // The smaller factor serves both axes, so with method 0 that image is drawn 100 by 25.
    const float fMin = std::min(fHScale, fVScale);
    fHScale = fMin;
    fVScale = fMin;
  }
}

void CPWL_Icon::GetImageOffset(float& x, float& y) {
  float fLeft = 0;
  float fBottom = 0;
  GetIconPosition(fLeft, fBottom);
  float fImageWidth = 0;
  float fImageHeight = 0;
  GetImageBBox(fImageWidth, fImageHeight);
  float fHScale = 1.0f;
  float fVScale = 1.0f;
  GetScale(fHScale, fVScale);
  const CFX_FloatRect rcPlate = GetClientRect();
  // For that 100 by 25 result, fractions of 0.5 give x = 0 and y = 37.5. An unscaled image wider
  // than the plate makes the leftover negative: 200 in 100 at 0.5 gives x = -50, overhanging both
  // sides equally.
  x = (rcPlate.right - rcPlate.left - fImageWidth * fHScale) * fLeft;
  y = (rcPlate.top - rcPlate.bottom - fImageHeight * fVScale) * fBottom;
}
