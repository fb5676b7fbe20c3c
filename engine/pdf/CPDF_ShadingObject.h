#pragma once

#include "engine/pdf/CPDF_PageObject.h"

class CPDF_Object;

// A shading painted with "sh": the shading dictionary or stream (observed,
// held by the resources), its resource name and the matrix in force.
class CPDF_ShadingObject : public CPDF_PageObject {
 public:
  CPDF_ShadingObject() : CPDF_PageObject(PDFPAGE_SHADING) {}

  CPDF_PageObject* Clone() const override { return new CPDF_ShadingObject(*this); }
  void Transform(const CFX_Matrix& matrix) override;
  // The shading's BBox mapped by the matrix, cut by the clip; the clip box
  // alone when the shading has no BBox.
  void CalcBoundingBox() override;

  CPDF_Object* m_pShading = nullptr;
  CFX_ByteString m_ShadingName;
  CFX_Matrix m_Matrix;

 protected:
  void CopyContent(const CPDF_PageObject& src) override {
    const auto& shading = static_cast<const CPDF_ShadingObject&>(src);
    m_pShading = shading.m_pShading;
    m_ShadingName = shading.m_ShadingName;
    m_Matrix = shading.m_Matrix;
  }

 private:
  CPDF_ShadingObject(const CPDF_ShadingObject&) = default;
};
