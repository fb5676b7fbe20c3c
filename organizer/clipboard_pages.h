#pragma once

// One-page engine documents made from what the clipboard holds, for the
// page organizer's insert-from-clipboard command: an image on a page of its
// own size at 96 dpi, or text set in Helvetica 12 pt.

#include <memory>

#include "engine/core/CFX_WideString.h"

class CPDF_Document;
class QImage;

// A page of the image's size (pixels at 96 dpi) showing it; null for an
// empty image and for one larger than a page may be (19200 pixels a side)
// or of more than 40 million pixels.
std::unique_ptr<CPDF_Document> NewImagePageDocument(const QImage& image);
// A page of the given size with the text's lines from the top-left margin
// (72 points) down; lines that do not fit are left out. Characters outside
// the Latin-1 range show as '?'.
std::unique_ptr<CPDF_Document> NewTextPageDocument(const CFX_WideString& text, float width, float height);
// The clipboard's image or, without one, its text as a one-page document;
// null when it holds neither (or an image too large for a page).
std::unique_ptr<CPDF_Document> NewClipboardPageDocument(float textPageWidth, float textPageHeight);
