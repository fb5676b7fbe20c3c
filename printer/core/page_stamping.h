#pragma once

// What the watermark and the header/footer stamps share: the page range of a
// stamp, the PDF date string, the font stamped text is written with and its
// glyph check, the page-piece data that marks a form as a page element, its
// settings stream, and the text escaping of the settings documents.

#include <ctime>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_EmbeddedFont;
class CPDF_TextObject;

// Pages a stamp goes on: indices counted from 0; end and start -1 mean no
// range; even selects pages whose 1-based number is even, odd those whose
// number is odd.
struct FXC_PAGE_RANGE {
  int end = -1;
  int start = -1;
  int even = 1;
  int odd = 1;
};

// Whether the page at the 0-based index is in the range.
BOOL FXC_IsPageInRange(const FXC_PAGE_RANGE& range, int index);

// "D:YYYYMMDDHHmmSS" and the local offset ("+01'00'", "-05'00'", or
// "Z00'00'" when the offset is zero) with `withOffset`, else the universal
// time and "Z". The offset is the one in force at that moment, daylight
// saving included.
CFX_ByteString FormatPdfDate(BOOL withOffset);
CFX_ByteString FormatPdfDate(BOOL withOffset, time_t moment);

// The local calendar date at that moment as "MM/DD/YYYY".
CFX_WideString FXC_FormatLocalDate(time_t moment);

// Whether the face the font mapper picks for the name has a glyph for the
// UTF-16 unit (an unpaired surrogate never has one). An empty name stands
// for the mapper's default face.
BOOL FontCoversChar(const CFX_WideString& faceName, FX_WCHAR unit);

// The face the mapper picks for the name, added to the document as an
// embedded font (subset when the document is written). Null when there is
// no such face.
CPDF_EmbeddedFont* CreateNamedFont(const CFX_WideString& faceName, CPDF_Document* pDoc);

// The system's user-interface face (the mapper's default sans face), or,
// when it cannot show every unit of `text`, the face the mapper offers for
// the first unit it lacks (the CJK fallback for Chinese, Japanese, Korean).
// Null when there is none.
CPDF_EmbeddedFont* CreateDefaultGuiFont(CPDF_Document* pDoc,
                                        const CFX_WideString& text = CFX_WideString());

// The font a stamping run writes `text` with: the run's font (made from
// `faceName` on first use), replaced for the rest of the run by the default
// GUI font at the first unit the face does not cover. Null when there is no
// font; *pRunFont keeps the run's font.
CPDF_EmbeddedFont* FXC_GetStampFont(CPDF_Document* pDoc, const CFX_WideString& faceName,
                                    const CFX_WideString& text, CPDF_EmbeddedFont** pRunFont);

// A text object showing `text` in the font at `size` points, filled with the
// colour (0x00BBGGRR) in DeviceRGB, its origin at (x, y). The characters are
// marked as used, so they join the font's subset. Null without font or text.
CPDF_TextObject* FXC_MakeStampText(CPDF_EmbeddedFont* pFont, float size,
                                   const CFX_WideString& text, DWORD color, float x, float y);

// The settings stream of an element: an indirect stream with an empty
// dictionary whose data is the UTF-8 byte-order mark and the XML. Its object
// number, 0 on failure.
DWORD FXC_CreateSettingsStream(CPDF_Document* pDoc, const CFX_ByteString& xml);

// /PieceInfo << /ADBE_CompoundType << /DocSettings ref /LastModified (date)
// /Private /name >> >> on a form dictionary.
void FXC_SetPieceInfo(CPDF_Dictionary* pFormDict, CPDF_Document* pDoc, DWORD settingsObjNum,
                      const CFX_ByteString& lastModified, const CFX_ByteString& privateName);

// Text as XML character data in UTF-8: '"', '&', '\'', '<', '>' as entities,
// characters below U+0020 as "&#xHH;", and a space at either end of the
// text as "&#x20;" so that readers keep it.
CFX_ByteString FXC_XmlEscapeText(const CFX_WideString& text);

// Whether a regular file of that name exists (the path in either separator
// form).
BOOL FXC_StampFileExists(const CFX_WideString& path);

// The PostScript name the print core's font table gives for the face, as
// UTF-8 and XML-escaped; empty without a core or when the table has none.
CFX_ByteString FXC_XmlPostScriptName(const CFX_WideString& faceName);
