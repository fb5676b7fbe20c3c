#pragma once

// The text of one parsed page as the text-selection module builds it; a page
// object keeps one (made through CreateTextPage) and deletes it with itself.

#include "api/pde_types.h"

class IReader_TextPage {
 public:
  virtual ~IReader_TextPage() = default;
  // Builds the character list of the page; 1 on success.
  virtual int ParseTextPage() { return 0; }
};
