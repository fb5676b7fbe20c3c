#include "ocr/CAbbyyException.h"

CAbbyyException::CAbbyyException(std::u16string_view text)
    : m_Text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}

CAbbyyException::CAbbyyException(const CAbbyyException& other)
    : m_Text(SysAllocStringLen(other.m_Text, SysStringLen(other.m_Text))) {}

CAbbyyException& CAbbyyException::operator=(const CAbbyyException& other) {
  if (this != &other) {
    BSTR copy = SysAllocStringLen(other.m_Text, SysStringLen(other.m_Text));
    SysFreeString(m_Text);
    m_Text = copy;
  }
  return *this;
}

CAbbyyException::~CAbbyyException() { SysFreeString(m_Text); }
