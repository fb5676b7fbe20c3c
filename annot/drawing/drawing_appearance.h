#pragma once

// Pieces of the appearance streams that the drawn comments write from their
// properties: the colour, width, dash and graphics-state operators, the
// normal appearance written as a form XObject over the new rectangle, the
// "RD" differences and the shape rectangle of squares and circles, and
// their shared appearance and XFDF attributes (the two classes are twins).

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

class CPDE_MarkupAnnot;
class CXML_Element;
class IReader_RegistryManager;

namespace drawing {

// "%.3f %.3f %.3f <op>" of the colour's red, green and blue / 255, then
// the separator.
CFX_ByteString ColorOperator(COLORREF color, const char* op, const char* separator);
// "[d g d g]phase d\n" of the comment's dash pattern.
CFX_ByteString DashOperator(CPDE_MarkupAnnot* pAnnot);
// The width, 1 when unset.
int WidthOf(CPDE_MarkupAnnot* pAnnot);
// The opacity in percent, `preset` when "CA" is absent.
int OpacityOf(CPDE_MarkupAnnot* pAnnot, int preset);
// The fill colour; false without "IC".
bool FillOf(CPDE_MarkupAnnot* pAnnot, COLORREF& color);
// The normal appearance: box R, matrix [1 0 0 1 -R.left -R.bottom], the
// content (the existing stream reused); below 100 % the "TESSAL" graphics
// state; the engine's recorded appearance dropped.
void WriteNormalAppearance(CPDE_MarkupAnnot* pAnnot, const CFX_FloatRect& box,
                           const CFX_ByteString& content, int nOpacity);
// A rectangle grown (shrunk for negative values) by dx and dy, normalised.
CFX_FloatRect Grown(const CFX_FloatRect& rect, float dx, float dy);
// Width or height below the minimum widened about its middle.
CFX_FloatRect AtLeast(const CFX_FloatRect& rect, float minWidth, float minHeight);

// "RD" in the rectangle's left, bottom, right, top (zeros without it) / the
// array [left bottom right top].
CFX_FloatRect GetRectDifferences(CPDE_MarkupAnnot* pAnnot);
void SetRectDifferences(CPDE_MarkupAnnot* pAnnot, const CFX_FloatRect& rd);
// "Rect" less the differences / "Rect" from the shape rectangle and the
// differences ("RD" kept).
CFX_FloatRect GetShapeRect(CPDE_MarkupAnnot* pAnnot);
void SetShapeRect(CPDE_MarkupAnnot* pAnnot, const CFX_FloatRect& shape);

// The appearance of a square (bEllipse false) or a circle: plain, dashed
// or cloudy border, filled with "IC"; "Rect" and "RD" rewritten.
void WriteShapeAppearance(CPDE_MarkupAnnot* pAnnot, bool bEllipse);
// The XFDF attributes of squares and circles (a circle writes the markup
// attributes first) and their import.
void ExportShapeXFDF(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement, bool bMarkupFirst);
void ImportShapeXFDF(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement);
// Their defaults into the section.
void SaveShapeDefaults(CPDE_MarkupAnnot* pAnnot, IReader_RegistryManager* pRegistry,
                       const char16_t* section);

}  // namespace drawing
