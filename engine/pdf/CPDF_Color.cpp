/*
 * Keeps a colour's space, components and pattern, turns them into an opaque ARGB value and reads
 * the family of a colour space from its PDF name or array. SetColorSpace resets the components and
 * the pattern, so it has to come before SetValue.
 */
#include "engine/pdf/CPDF_Color.h"

#include <algorithm>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Stream.h"

void CPDF_Color::SetDeviceColorSpace(int family) {
  // Any family but RGB and CMYK gets one component here.
  int comps = family == PDFCS_DEVICERGB ? 3 : family == PDFCS_DEVICECMYK ? 4 : 1;
  SetColorSpace(family, nullptr, comps);
}

void CPDF_Color::SetColorSpace(int family, CPDF_Object* pObj, int nComps) {
  m_Family = family;
  m_pCSObj = pObj;
  m_nComps = std::clamp(nComps, 0, 32);
  m_Comps.assign(m_nComps, 0.0f);
  // Zeros are black in gray and RGB, but CMYK needs full black ink: 0 0 0 1.
  if (family == PDFCS_DEVICECMYK && m_nComps == 4) m_Comps[3] = 1.0f;
  // In these spaces a tint of 1 is full ink, which is their initial value in PDF.
  if ((family == PDFCS_SEPARATION || family == PDFCS_DEVICEN) && m_nComps > 0)
    std::fill(m_Comps.begin(), m_Comps.end(), 1.0f);
  m_pPattern = nullptr;
}

void CPDF_Color::SetValue(const float* comps, int count) {
  // At most 32 values are read, and comps must hold as many as the limited count.
  count = std::clamp(count, 0, 32);
  m_Comps.assign(comps, comps + count);
}

void CPDF_Color::SetValue(CPDF_Object* pPattern, const float* comps, int count) {
  m_pPattern = pPattern;
  SetValue(comps, count);
}

FX_ARGB CPDF_Color::GetARGB() const {
  // Limits to 0..1, scales and rounds: 0.5 gives 127.5 + 0.5 = 128.
  auto c = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  float r = 0, g = 0, b = 0;
  const std::vector<float>& v = m_Comps;
  // Three components count as RGB in other families too, such as ICCBased with an N of 3. Lab is
  // kept out because its values are not red, green and blue.
  if (m_Family == PDFCS_DEVICERGB || m_Family == PDFCS_CALRGB || (v.size() == 3 && m_Family != PDFCS_LAB)) {
    if (v.size() >= 3) r = v[0], g = v[1], b = v[2];
  } else if (m_Family == PDFCS_DEVICECMYK || v.size() == 4) {
    if (v.size() >= 4) {
      // Ink takes light away: 0 1 1 0 gives red 1, green 0 and blue 0, so 0xFFFF0000.
      r = (1 - v[0]) * (1 - v[3]);
      g = (1 - v[1]) * (1 - v[3]);
      b = (1 - v[2]) * (1 - v[3]);
    }
  } else if (m_Family == PDFCS_SEPARATION || m_Family == PDFCS_DEVICEN) {
    // The first tint alone decides: 0 is white and 1 is black.
    r = g = b = v.empty() ? 0 : 1 - v[0];
  } else if (!v.empty()) {
    r = g = b = v[0];
  }
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

int CPDF_Color::GetFamilyOf(const CPDF_Object* pCS, int* pComps, int depth) {
  int comps = 0;
  int family = 0;
  // The depth limit ends the recursion for a Pattern array that leads back to itself.
  if (pCS && depth < 8) {
    const CPDF_Object* pDirect = pCS->GetDirect();
    CFX_ByteString name;
    const CPDF_Array* pArray = pDirect ? pDirect->AsArray() : nullptr;
    if (pDirect && pDirect->IsName()) name = pDirect->GetString();
    if (pArray && pArray->GetCount()) name = pArray->GetString(0);
    if (name == "DeviceGray" || name == "G" || name == "CalGray") {
      family = name == "CalGray" ? PDFCS_CALGRAY : PDFCS_DEVICEGRAY;
      comps = 1;
    } else if (name == "DeviceRGB" || name == "RGB" || name == "CalRGB") {
      family = name == "CalRGB" ? PDFCS_CALRGB : PDFCS_DEVICERGB;
      comps = 3;
    } else if (name == "DeviceCMYK" || name == "CMYK") {
      family = PDFCS_DEVICECMYK;
      comps = 4;
    } else if (name == "Lab") {
      family = PDFCS_LAB;
      comps = 3;
    } else if (name == "ICCBased" && pArray) {
      family = PDFCS_ICCBASED;
      CPDF_Stream* pStream = pArray->GetStream(1);
      // A missing stream or N, or an N other than 1, 3 or 4, counts as 3.
      comps = pStream ? pStream->GetDict()->GetInteger("N", 3) : 3;
      if (comps != 1 && comps != 3 && comps != 4) comps = 3;
    } else if (name == "Separation") {
      family = PDFCS_SEPARATION;
      comps = 1;
    } else if (name == "DeviceN" && pArray) {
      family = PDFCS_DEVICEN;
      CPDF_Array* pNames = pArray->GetArray(1);
      comps = pNames ? static_cast<int>(pNames->GetCount()) : 1;
    } else if (name == "Indexed" || name == "I") {
      family = PDFCS_INDEXED;
      comps = 1;
    } else if (name == "Pattern") {
      family = PDFCS_PATTERN;
      comps = 0;
      // The count comes from the underlying space: [/Pattern /DeviceRGB] gives 3, a plain Pattern
      // 0. The family stays Pattern.
      if (pArray && pArray->GetCount() > 1) GetFamilyOf(pArray->GetElementValue(1), &comps, depth + 1);
    }
  }
  if (pComps) *pComps = comps;
  return family;
}
