#pragma once

// An image placed by a button's icon-fit rules: when to scale ("SW"),
// proportionally or not ("S"), and where the leftover space goes ("A").
// The icon-fit record is not owned.

#include "text/controls/CPWL_Image.h"

class CPDF_IconFit;

class CPWL_Icon : public CPWL_Image {
 public:
  CPWL_Icon();
  ~CPWL_Icon() override;

  void GetScale(float& fHScale, float& fVScale) override;
  void GetImageOffset(float& x, float& y) override;
  virtual CPDF_IconFit* GetIconFit() { return m_pIconFit; }

  void SetIconFit(CPDF_IconFit* pIconFit) { m_pIconFit = pIconFit; }
  // 0 always, 1 when bigger, 2 when smaller, 3 never.
  int32_t GetScaleMethod();
  bool IsProportionalScale();
  // Fractions of the leftover space left of and below the icon.
  void GetIconPosition(float& fLeft, float& fBottom);

 private:
  CPDF_IconFit* m_pIconFit = nullptr;
};
