#pragma once

#include "engine/pdf/CPDF_Object.h"

// A string object: bytes, written literally "(...)" or in hex "<...>".
class CPDF_String : public CPDF_Object {
 public:
  CPDF_String() : CPDF_Object(PDFOBJ_STRING) {}
  CPDF_String(const CFX_ByteString& bytes, BOOL bHex = FALSE)
      : CPDF_Object(PDFOBJ_STRING), m_String(bytes), m_bHex(bHex != 0) {}
  // A text string: stored as PDFDocEncoding or UTF-16BE with a byte-order mark.
  explicit CPDF_String(const CFX_WideString& text);

  const CFX_ByteString& GetString() const { return m_String; }
  void SetString(const CFX_ByteString& bytes) {
    m_String = bytes;
    NoteEdit();
  }
  CFX_WideString GetUnicodeText() const;
  void SetUnicodeText(const CFX_WideString& text);
  BOOL IsHex() const { return m_bHex; }
  void SetHex(BOOL bHex) {
    m_bHex = bHex != 0;
    NoteEdit();
  }

 private:
  CFX_ByteString m_String;
  bool m_bHex = false;
};
