#pragma once

// An engine failure on its way from the result check to the table function
// that logs it: the error text, held as a system string.

#include <string>
#include <string_view>

#include "platform/ocrengine/com/com_types.h"

class CAbbyyException {
 public:
  explicit CAbbyyException(std::u16string_view text);
  CAbbyyException(const CAbbyyException& other);
  CAbbyyException& operator=(const CAbbyyException& other);
  ~CAbbyyException();

  BSTR GetText() const { return m_Text; }
  std::u16string_view Text() const { return platform::BStrView(m_Text); }

 private:
  BSTR m_Text = nullptr;
};
