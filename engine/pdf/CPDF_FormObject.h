#pragma once

#include <memory>

#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_PageObject.h"

// A form XObject painted with "Do": the parsed form (owned) and the matrix
// from the form's space (its Matrix already applied) to user space.
class CPDF_FormObject : public CPDF_PageObject {
 public:
  CPDF_FormObject() : CPDF_PageObject(PDFPAGE_FORM) {}
  ~CPDF_FormObject() override;

  CPDF_PageObject* Clone() const override;
  void Transform(const CFX_Matrix& matrix) override;
  // The form's BBox (in form space, through its Matrix) mapped to user space.
  void CalcBoundingBox() override;

  std::unique_ptr<CPDF_Form> m_pForm;
  CFX_Matrix m_FormMatrix;
  CFX_ByteString m_FormName;

 protected:
  void CopyContent(const CPDF_PageObject& src) override;

 private:
  CPDF_FormObject(const CPDF_FormObject& src);
};
