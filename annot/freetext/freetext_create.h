#pragma once

// A new free-text annotation of one kind (CPDE_FreeTextAnnot::kTextBox,
// kTypewriter, kCallout) on the page a page view shows: at the click point
// (device pixels) or in the dragged rectangle (device pixels, empty for a
// click), with the look of the module's format and of the kind's default
// settings ("Annotation\Freetext\TextBox", "...\TypeWriter", "...\CallOut"),
// the initial text, and the creating flag that the tools clear when their
// gesture ends. The call-out's click point is where its line points.

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDE_FreeTextAnnot;
class IPDE_PageView;
struct FreeTextFormat;

CPDE_FreeTextAnnot* CreateFreeTextAnnot(IPDE_PageView* pPageView, const PDE_Point& point, int nKind,
                                        const FreeTextFormat& format, const FX_RECT& rect,
                                        const CFX_WideString& text, int bCreating);

// The line height of the format's font at its size; 20 without the font.
float FreeTextLineHeight(IPDE_PageView* pPageView, const FreeTextFormat& format);
