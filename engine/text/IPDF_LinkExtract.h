#pragma once

// Web and e-mail addresses written as plain text on a page. Web addresses
// are recognised by their scheme ("http://", "https://", "ftp://") or the
// "www." host prefix (then given "http://" in front); e-mail addresses come
// back with "mailto:" in front.

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/text/IPDF_TextPage.h"

class IPDF_LinkExtract {
 public:
  static IPDF_LinkExtract* CreateLinkExtract();

  virtual ~IPDF_LinkExtract() = default;

  // Finds the links of a parsed text page (kept, not owned, for GetRects).
  // FALSE without a parsed text page.
  virtual BOOL ExtractLinks(const IPDF_TextPage* /*pTextPage*/) { return FALSE; }
  virtual BOOL IsExtract() const { return FALSE; }
  virtual int CountLinks() const { return 0; }
  // Empty for an index out of range.
  virtual CFX_WideString GetURL(int /*index*/) const { return CFX_WideString(); }
  // Characters of the link on the text page.
  virtual void GetBoundedSegment(int /*index*/, int& /*start*/, int& /*count*/) const {}
  virtual void GetRects(int /*index*/, CFX_RectArray& /*rects*/) const {}
};
