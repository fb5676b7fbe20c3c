#pragma once

// The live previews of the Watermarks and Headers/Footers pages: a blank
// one-page document of the job's paper, stamped through the same code as
// printed pages, drawn by the engine into a bitmap.

#include <memory>

#include "engine/core/fx_system.h"

class CFX_DIBitmap;
class CPDF_Document;

// A document of one empty page whose media, crop and art boxes cover the
// paper (tenths of a millimetre; width and length exchanged for landscape,
// orientation 2). Null when it cannot be made.
std::unique_ptr<CPDF_Document> FXC_MakePreviewDocument(int orientation, double width,
                                                       double length);

// The first page drawn on white into a 32-bit bitmap `width` pixels wide and
// as high as the page's proportions ask. The document's added fonts are
// written into it first, so the engine draws them with their own glyphs.
// Null for a width below 1 or a page that cannot be drawn.
std::unique_ptr<CFX_DIBitmap> FXC_RenderPreview(CPDF_Document* doc, int width);
