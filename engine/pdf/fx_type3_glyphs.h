#pragma once

// Private to engine/pdf: Type 3 glyph pictures drawn the same whatever was
// drawn before. MuPDF draws a picture of a Type 3 glyph (the bitmap glyphs
// of TeX documents) from a copy decoded at a reduced size, chosen from the
// glyph's size in whole pixels, which depends on where the glyph falls
// between pixels; a request finds, before its own size, any copy at a larger
// size that an earlier glyph left in the store. So a glyph came out a
// little different depending on the pages and glyphs drawn before it, and
// on which of two pages drawn at once got to it first. The pictures of the
// glyphs a content interpretation shows are marked as decoded once, before
// the glyphs are drawn anywhere: MuPDF then draws each from the picture at
// its full size, and scales it down itself.

#include <mupdf/fitz.h>

namespace engine::detail {

// Marks the pictures in the Type 3 glyphs of the text (those of the
// glyphs' own Type 3 text too, a few levels deep). Only for the thread that
// interprets the content the text comes from, under the document's lock,
// before the text is drawn: each glyph is marked once, when the first
// content that shows it is interpreted, so no other thread draws it yet.
void PrepareType3Glyphs(fz_context* ctx, const fz_text* text);

// Makes a device that content is run into (a list device or a draw
// device as MuPDF makes them) prepare the Type 3 glyphs of the text it is
// given before it records or draws it.
void PrepareType3GlyphsOnTheWay(fz_device* dev);

// Pictures larger than this (in pixels) are left to MuPDF's store of
// decoded copies: drawing them from the full picture each time would cost
// too much.
constexpr int kMaxPreparedGlyphPicturePixels = 512 * 512;

}  // namespace engine::detail
