#pragma once

// One colour: the family of its colour space, the colour space object (null
// for the device spaces), component values and, for pattern colours, the
// pattern object.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Object;

// Colour space families.
#define PDFCS_DEVICEGRAY 1
#define PDFCS_DEVICERGB 2
#define PDFCS_DEVICECMYK 3
#define PDFCS_CALGRAY 4
#define PDFCS_CALRGB 5
#define PDFCS_LAB 6
#define PDFCS_ICCBASED 7
#define PDFCS_SEPARATION 8
#define PDFCS_DEVICEN 9
#define PDFCS_INDEXED 10
#define PDFCS_PATTERN 11

class CPDF_Color {
 public:
  CPDF_Color() = default;

  // A device colour of that family with its default (black) components.
  void SetDeviceColorSpace(int family);
  // A colour space given by a name or an array; pObj observed (owned by the
  // document or the resources). Components become the space's default.
  void SetColorSpace(int family, CPDF_Object* pObj, int nComps);
  void SetValue(const float* comps, int count);
  void SetValue(CPDF_Object* pPattern, const float* comps, int count);

  BOOL IsNull() const { return m_Family == 0; }
  BOOL IsPattern() const { return m_Family == PDFCS_PATTERN; }
  int GetFamily() const { return m_Family; }
  CPDF_Object* GetColorSpaceObject() const { return m_pCSObj; }
  int CountComps() const { return m_nComps; }
  const std::vector<float>& GetComps() const { return m_Comps; }
  CPDF_Object* GetPattern() const { return m_pPattern; }

  // An approximate ARGB value (opaque) for drawing and tests; patterns and
  // spaces without a device equivalent give gray from their components.
  FX_ARGB GetARGB() const;

  bool operator==(const CPDF_Color& o) const {
    return m_Family == o.m_Family && m_pCSObj == o.m_pCSObj && m_nComps == o.m_nComps &&
           m_Comps == o.m_Comps && m_pPattern == o.m_pPattern;
  }
  bool operator!=(const CPDF_Color& o) const { return !(*this == o); }

  // Family and component count of a colour space name or array (0 family when
  // unknown). Named spaces are looked up in pColorSpaces (a resource
  // sub-dictionary) when given.
  static int GetFamilyOf(const CPDF_Object* pCS, int* pComps, int depth = 0);

 private:
  int m_Family = 0;
  CPDF_Object* m_pCSObj = nullptr;
  int m_nComps = 0;
  std::vector<float> m_Comps;
  CPDF_Object* m_pPattern = nullptr;
};
