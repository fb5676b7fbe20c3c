#pragma once

// Plain text of a page as lines, for text export: the page's text page
// split at its line breaks, text outside the page box left out.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CPDF_Document;
class CPDF_Dictionary;

// Options.
#define PDF2TXT_AUTO_ROTATE 0x01        // accepted; lines follow the text's own direction anyway
#define PDF2TXT_AUTO_WIDTH 0x02         // lines as long as they are (else wrapped at lineWidth)
#define PDF2TXT_KEEP_COLUMN 0x04        // accepted; columns come out in content order
#define PDF2TXT_INCLUDE_INVISIBLE 0x10  // keep text drawn invisibly

// Appends the lines of a page (lineWidth: characters per line, at least 10
// is used; lines are wrapped at blanks unless PDF2TXT_AUTO_WIDTH). FALSE when
// the page cannot be loaded.
BOOL PDF_GetPageText_Unicode(std::vector<CFX_WideString>& lines, CPDF_Document* pDoc,
                             CPDF_Dictionary* pPage, DWORD lineWidth, DWORD flags);
