#pragma once

// A web or e-mail address written as plain text on a page (not a link
// annotation). The page view window keeps these per page so that the
// "TextLink" mouse-pointer handler can show and open them.

#include <vector>

#include "api/CDataType.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_LinkInfoExt : public CDataType {
 public:
  CFX_ByteString GetDataType() override { return "TextLink"; }

  int m_nKind = 0xFFFF;
  int m_nPageIndex = 0;
  CFX_WideString m_wsURL;
  // Where the address stands, in page space (one rectangle per line).
  std::vector<CFX_FloatRect> m_Rects;
  // Identifies the page text the entry was found in; a different value
  // means the entry is out of date.
  int m_nTextStamp = 0;
};

// 1 when a '.' follows a commercial at before the first space, '/', '?' or
// '\\' of the text, else 0.
int LooksLikeMailAddress(const CFX_WideString& text);

// Whether an address found in a document may be opened by the program:
// web (http, https, ftp) and mail addresses only; local files, scripts and
// other schemes are refused.
int IsURLPermitted(const CFX_WideString& url);
