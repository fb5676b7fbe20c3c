#pragma once

// Options of reading a page's characters (PDFText_ReadPageCharsEx).

#include <vector>

#include "engine/core/fx_system.h"

class CPDF_OCContext;
class CPDF_Page;
struct PDFTEXT_SourceChar;

#define PDFTEXT_READ_SKIP_INVISIBLE 0x01  // leave out text drawn invisibly (mode 3)
#define PDFTEXT_READ_INSIDE_PAGE 0x02     // leave out characters outside the page box

// With an optional-content context, text in content it hides is left out.
void PDFText_ReadPageCharsEx(const CPDF_Page* pPage, DWORD options,
                             std::vector<PDFTEXT_SourceChar>* pChars,
                             const CPDF_OCContext* pOCContext = nullptr);
