#pragma once

// One object of a page's or form's content: text, path, image, shading or
// form, with its shared states and its bounding box in user space.

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_ClipPath.h"
#include "engine/pdf/CPDF_ColorState.h"
#include "engine/pdf/CPDF_ContentMark.h"
#include "engine/pdf/CPDF_GeneralState.h"
#include "engine/pdf/CPDF_GraphState.h"
#include "engine/pdf/CPDF_TextState.h"

#define PDFPAGE_TEXT 1
#define PDFPAGE_PATH 2
#define PDFPAGE_IMAGE 3
#define PDFPAGE_SHADING 4
#define PDFPAGE_FORM 5

class CPDF_PageObject {
 public:
  virtual ~CPDF_PageObject() = default;
  CPDF_PageObject& operator=(const CPDF_PageObject&) = delete;

  int GetType() const { return m_Type; }
  // A deep copy (states shared with the original until changed).
  virtual CPDF_PageObject* Clone() const = 0;
  // Maps the object by the matrix (user space to user space); the clip path
  // moves with it. The bounding box is recomputed.
  virtual void Transform(const CFX_Matrix& matrix) = 0;
  // Recomputes m_Left .. m_Top from the object's data.
  virtual void CalcBoundingBox() = 0;

  // Copies the states of another object (sharing them).
  void CopyStates(const CPDF_PageObject& src);
  // Takes over everything of another object of the same type: its content,
  // matrix, clip path, graphic, colour and text states and its box. The
  // object itself stays, and with it its place in a page's list. False (and
  // nothing changed) for an object of another type.
  bool CopyFrom(const CPDF_PageObject& src);
  // Fresh default states: line state, black DeviceGray fill and stroke,
  // text state and general state; no clip, no marks.
  void DefaultStates();
  // The bounding box, optionally mapped by a matrix.
  FX_RECT GetBBox(const CFX_Matrix* pMatrix) const;
  CFX_FloatRect GetRect() const { return CFX_FloatRect(m_Left, m_Bottom, m_Right, m_Top); }
  // Moves the clip path with the object; drops it when bRemoveClip.
  void TransformClipPath(const CFX_Matrix& matrix);
  void RemoveClipPath() { m_ClipPath.SetNull(); }

  CPDF_ClipPath m_ClipPath;
  CPDF_GraphState m_GraphState;
  CPDF_ColorState m_ColorState;
  CPDF_TextState m_TextState;
  CPDF_GeneralState m_GeneralState;
  CPDF_ContentMark m_ContentMark;

  float m_Left = 0;
  float m_Right = 0;
  float m_Top = 0;
  float m_Bottom = 0;

 protected:
  explicit CPDF_PageObject(int type) : m_Type(type) {}
  // The type's own content of CopyFrom (src has this object's type).
  virtual void CopyContent(const CPDF_PageObject& src) = 0;
  CPDF_PageObject(const CPDF_PageObject& src) = default;
  int m_Type;
};
