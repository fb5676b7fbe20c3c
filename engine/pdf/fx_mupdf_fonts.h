#pragma once

// Private to engine/pdf: the fonts MuPDF's store keeps, counted at what
// they really hold.
//
// The store counts a font at its program and width tables only; its
// FreeType face (a Type 1 face holds a decrypted copy of most of the
// program), the slack of the buffer the program was read into and its
// caches are left out: on documents of many fonts the store held about
// three times what it counted, and its limit hardly bounded fonts at all.
// The store cannot change an item's size, and taking an item out of it
// (fz_remove_item) leaves the item's size in the store's count for good, so
// each font seen gets a weight of its own in the store beside it: an item
// that holds nothing and counts what the font's own item leaves out. Both
// are used together (the weight is looked up whenever the font is), so the
// store drops them at about the same time, and its limit is in real bytes.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>

namespace engine::detail {

// What a loaded font holds in real bytes: its program with the buffer's
// slack, its face, its tables. At least what the store counts for it.
size_t HeldFontBytes(const pdf_font_desc* desc);

// Notes the fonts that content run with resources `res` of `doc` used
// (those of the resources, their forms, patterns and Type 3 fonts, as far
// as the store holds them): each gets its weight, or its weight is marked
// used with it. Under the document's lock, after the content ran (the walk
// may read objects). Never throws.
void NoteFontsUsed(fz_context* ctx, pdf_document* doc, pdf_obj* res);
// The same for one font of doc.
void NoteFontUsed(fz_context* ctx, pdf_document* doc, const pdf_font_desc* desc);

// Drops the weights of doc's fonts from the store (the document closes).
void ForgetFontWeights(fz_context* ctx, pdf_document* doc);

}  // namespace engine::detail
