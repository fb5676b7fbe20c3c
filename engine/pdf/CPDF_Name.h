#pragma once

#include "engine/pdf/CPDF_Object.h"

// A name object; holds the name's bytes without "/" and with #xx escapes decoded.
class CPDF_Name : public CPDF_Object {
 public:
  explicit CPDF_Name(const CFX_ByteString& name = CFX_ByteString())
      : CPDF_Object(PDFOBJ_NAME), m_Name(name) {}
  const CFX_ByteString& GetString() const { return m_Name; }
  void SetString(const CFX_ByteString& name) {
    m_Name = name;
    NoteEdit();
  }

 private:
  CFX_ByteString m_Name;
};
