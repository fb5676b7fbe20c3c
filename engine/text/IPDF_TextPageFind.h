#pragma once

// Search in the text of a page. Positions are character indices of the text
// page; a hit may span inserted spaces and line breaks and a hyphen dropped
// at a line end.

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/text/IPDF_TextPage.h"

// Find flags.
#define FPDFTEXT_MATCHCASE 0x00000001
#define FPDFTEXT_MATCHWHOLEWORD 0x00000002
// The next search starts one character after the last hit's start, so hits
// may overlap; otherwise after the hit's end.
#define FPDFTEXT_CONSECUTIVE 0x00000004

class IPDF_TextPageFind {
 public:
  // A finder over a parsed text page (not owned).
  static IPDF_TextPageFind* CreatePageFind(const IPDF_TextPage* pTextPage);

  virtual ~IPDF_TextPageFind() = default;

  // Starts a search for a text (blanks in it match any run of white space,
  // line breaks included) at character startPos (-1: from the end, for a
  // search backwards with FindPrev) and finds the first hit at or after it.
  virtual BOOL FindFirst(const CFX_WideString& /*findwhat*/, int /*flags*/, int /*startPos*/ = 0) {
    return FALSE;
  }
  virtual BOOL FindNext() { return FALSE; }
  virtual BOOL FindPrev() { return FALSE; }
  // Rectangles of the current hit (appended).
  virtual void GetRectArray(CFX_RectArray& /*rects*/) const {}
  // First character of the current hit; -1 when none.
  virtual int GetCurOrder() const { return -1; }
  // Number of characters of the current hit; 0 when none.
  virtual int GetMatchedCount() const { return 0; }
};
