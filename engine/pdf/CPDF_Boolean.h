/*
 * Holds one PDF boolean; a nonzero BOOL is stored as true, and SetValue notes the edit.
 */
#pragma once

#include "engine/pdf/CPDF_Object.h"

class CPDF_Boolean : public CPDF_Object {
 public:
  explicit CPDF_Boolean(BOOL value = FALSE) : CPDF_Object(PDFOBJ_BOOLEAN), m_bValue(value != 0) {}
  BOOL GetValue() const { return m_bValue; }
  void SetValue(BOOL value) {
    m_bValue = value != 0;
    NoteEdit();
  }

 private:
  bool m_bValue;
};
