#pragma once

#include <cstdint>
#include <climits>

#include "engine/pdf/CPDF_Object.h"

// An integer or a real number. Integers keep all 64 bits a file gives
// (a /Count of 9999999999 is written back as read); GetInteger gives them
// within the range of an int.
class CPDF_Number : public CPDF_Object {
 public:
  CPDF_Number() : CPDF_Object(PDFOBJ_NUMBER) { m_KindFlag = 1; }
  explicit CPDF_Number(int value) : CPDF_Object(PDFOBJ_NUMBER), m_Integer(value) { m_KindFlag = 1; }
  explicit CPDF_Number(int64_t value) : CPDF_Object(PDFOBJ_NUMBER), m_Integer(value) { m_KindFlag = 1; }
  explicit CPDF_Number(float value) : CPDF_Object(PDFOBJ_NUMBER), m_Float(value) {}

  BOOL IsInteger() const { return m_KindFlag != 0; }
  // Clamped to the range of an int.
  int GetInteger() const;
  static int ClampToInt(int64_t value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
  }
  int64_t GetInteger64() const { return IsInteger() ? m_Integer : static_cast<int64_t>(GetInteger()); }
  float GetNumber() const { return IsInteger() ? static_cast<float>(m_Integer) : m_Float; }
  void SetInteger(int value) {
    m_KindFlag = 1;
    m_Integer = value;
    NoteEdit();
  }
  void SetNumber(float value) {
    m_KindFlag = 0;
    m_Float = value;
    NoteEdit();
  }
  // The number as PDF text in the C locale ("12", "0.5").
  CFX_ByteString GetText() const;

 private:
  // The one the kind flag names (1: the integer) holds the value: a
  // number object is 40 bytes.
  union {
    int64_t m_Integer = 0;
    float m_Float;
  };
};
