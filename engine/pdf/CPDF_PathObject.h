#pragma once

#include "engine/graphics/CFX_PathData.h"
#include "engine/pdf/CPDF_PageObject.h"

// Fill rules of a path object.
#define PDFFILL_NONE 0
#define PDFFILL_ALTERNATE 1
#define PDFFILL_WINDING 2

// A path painted with a fill rule and/or stroked; the points are in path
// space, mapped to user space by m_Matrix.
class CPDF_PathObject : public CPDF_PageObject {
 public:
  CPDF_PathObject() : CPDF_PageObject(PDFPAGE_PATH) {}

  CPDF_PageObject* Clone() const override { return new CPDF_PathObject(*this); }
  // The path stays; the matrix becomes m_Matrix x matrix, which maps the
  // path exactly as P x M x P^-1 applied to its user-space points.
  void Transform(const CFX_Matrix& matrix) override;
  void CalcBoundingBox() override;

  CFX_PathData m_Path;
  int m_FillType = PDFFILL_NONE;
  BOOL m_bStroke = FALSE;
  CFX_Matrix m_Matrix;

 protected:
  void CopyContent(const CPDF_PageObject& src) override {
    const auto& path = static_cast<const CPDF_PathObject&>(src);
    m_Path = path.m_Path;
    m_FillType = path.m_FillType;
    m_bStroke = path.m_bStroke;
    m_Matrix = path.m_Matrix;
  }

 private:
  CPDF_PathObject(const CPDF_PathObject&) = default;
};
