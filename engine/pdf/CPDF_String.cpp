/*
 * Converts between Unicode text and the stored bytes through the PDF text codec, and reports each
 * text change through NoteEdit.
 */
#include "engine/pdf/CPDF_String.h"

#include "engine/core/fx_pdf_string.h"

CPDF_String::CPDF_String(const CFX_WideString& text)
    : CPDF_Object(PDFOBJ_STRING), m_String(PDF_EncodeText(text)) {}

CFX_WideString CPDF_String::GetUnicodeText() const { return PDF_DecodeText(m_String.AsStringView()); }

void CPDF_String::SetUnicodeText(const CFX_WideString& text) {
  m_String = PDF_EncodeText(text);
  NoteEdit();
}
