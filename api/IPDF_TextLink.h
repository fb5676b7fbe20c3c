#pragma once

// Web and mail addresses written as plain text on a page (not link
// annotations). The page view makes one per text page through
// CreateTextLink, extracts, then asks per link for the address and its
// rectangles; a new one is made when the text page is parsed again.

#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class IPDF_TextLink {
 public:
  virtual ~IPDF_TextLink() = default;
  // Finds the links of the page's text; 0 when there is no text to search.
  virtual int ExtractLinks() { return 0; }
  // The number of links; -1 before a successful extraction.
  virtual int CountLinks() { return 0; }
  // The link's address ("mailto:" in front of mail addresses); empty for an
  // index out of range.
  virtual CFX_WideString GetURL(int nIndex) { (void)nIndex; return CFX_WideString(); }
  // Appends the page-space rectangles of the link's characters.
  virtual void GetRects(int nIndex, CFX_ArrayTemplate<CFX_FloatRect>& rects) { (void)nIndex; (void)rects; }
};
