/*
 * Places a parsed form on the page. Each object owns its form, so copying one clones the whole
 * form, while moving it changes the placement matrix and leaves the form's objects alone.
 */
#include "engine/pdf/CPDF_FormObject.h"

CPDF_FormObject::~CPDF_FormObject() = default;

CPDF_FormObject::CPDF_FormObject(const CPDF_FormObject& src)
    : CPDF_PageObject(src), m_pForm(src.m_pForm ? src.m_pForm->Clone() : nullptr),
      m_FormMatrix(src.m_FormMatrix), m_FormName(src.m_FormName) {}

CPDF_PageObject* CPDF_FormObject::Clone() const { return new CPDF_FormObject(*this); }

void CPDF_FormObject::CopyContent(const CPDF_PageObject& src) {
  const auto& form = static_cast<const CPDF_FormObject&>(src);
  m_pForm.reset(form.m_pForm ? form.m_pForm->Clone() : nullptr);
  m_FormMatrix = form.m_FormMatrix;
  m_FormName = form.m_FormName;
}

void CPDF_FormObject::Transform(const CFX_Matrix& matrix) {
  m_FormMatrix.Concat(matrix);
  TransformClipPath(matrix);
  CalcBoundingBox();
}

void CPDF_FormObject::CalcBoundingBox() {
  CFX_FloatRect rect;
  if (m_pForm) {
    // The order matters: a BBox of 0 0 10 10 with a Matrix that doubles becomes 0 0 20 20, and an
    // m_FormMatrix that shifts by 5 across then gives left 5, right 25.
    rect = m_pForm->GetBBox();
    m_pForm->GetFormMatrix().TransformRect(rect);
  }
  m_FormMatrix.TransformRect(rect);
  m_Left = rect.left;
  m_Right = rect.right;
  m_Bottom = rect.bottom;
  m_Top = rect.top;
}
