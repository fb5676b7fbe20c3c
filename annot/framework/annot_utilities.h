#pragma once

// Small helpers the framework's classes share: the texts of the annotation
// framework by number, the document of an annotation, its kind name and
// lock state, device-rectangle arithmetic and the view rotation.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "api/pde_types.h"

class CPDE_Annot;
class CReader_Annot;

namespace annot {

// Text ids of the framework (the program's string table).
constexpr UINT kTextCut = 6371;
constexpr UINT kTextMove = 6376;
constexpr UINT kTextAlignLeft = 6377;
constexpr UINT kTextAlignRight = 6378;
constexpr UINT kTextAlignTop = 6379;
constexpr UINT kTextAlignHorizontally = 6380;
constexpr UINT kTextAlignVertically = 6381;
constexpr UINT kTextCenterVertically = 6382;
constexpr UINT kTextAlignBottom = 6383;
constexpr UINT kTextCenterHorizontally = 6384;
constexpr UINT kTextCenterBoth = 6385;
constexpr UINT kTextDelete = 6386;
constexpr UINT kTextPaste = 6387;
constexpr UINT kTextAnnotationProperties = 6388;
constexpr UINT kTextChange = 6391;
constexpr UINT kTextLock = 6392;
constexpr UINT kTextDistributeVertically = 6394;
constexpr UINT kTextDistributeHorizontally = 6395;

// The capture type of annotation drags.
constexpr const char kCaptureName[] = "BaseAnnotCapture";
// The data and selection type of annotations.
constexpr const char kAnnotationType[] = "Annotation";

// A text of the program's table, in the current language when it has one.
CFX_WideString LoadText(IPDE_App* pApp, UINT nId);

CPDE_Annot* AsPDEAnnot(CReader_Annot* pAnnot);
IPDE_PEDocument* DocumentOf(CReader_Annot* pAnnot);
CFX_ByteString KindOf(CReader_Annot* pAnnot);
bool IsLocked(CReader_Annot* pAnnot);
// CPDE_Annot::IsModifiable; other objects are modifiable.
bool IsModifiable(CReader_Annot* pAnnot);
// The engine rectangle of the annotation (zero without one).
CFX_FloatRect PageRectOf(CReader_Annot* pAnnot);

// Quarter turns of the page as the view shows it: the page's "Rotate" plus
// the document view's rotation, 0-3.
int ViewQuarterTurns(IPDE_PageView* pPageView);

FX_RECT Inflated(const FX_RECT& rect, int by);
FX_RECT Offset(const FX_RECT& rect, int dx, int dy);
FX_RECT UnionOf(const FX_RECT& a, const FX_RECT& b);
// The bounding rectangle of the segment a-b, a pixel wider each way where
// it is flat, so that a level or upright line still repaints.
FX_RECT SegmentBox(const PDE_Point& a, const PDE_Point& b);
// Repaints the device rectangle in the page view's window without erasing.
void InvalidateDeviceRect(IPDE_PageView* pPageView, const FX_RECT& rect);

// XFDF numbers: one read the way "%f" does (leading white space, an
// optional sign) from position `pos`, true with a finite value; "RRGGBB"
// read as "%X", false for anything that is not hexadecimal.
bool ReadNumber(const CFX_ByteString& text, int& pos, float& value);
bool ParseHexColor(const CFX_WideString& text, unsigned& value);

}  // namespace annot
