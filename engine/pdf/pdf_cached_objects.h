#pragma once

// Private to engine/pdf: the objects the backend parsed from the file and
// keeps in its cross-reference table until the document closes. Those of
// pages that left the view can go and be read again from the file when
// next needed.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <vector>

namespace engine::detail {

// Whether the backend document may forget parsed objects at all now: not
// while it is saving, repairing, reading linearly, keeping a journal or
// local objects, showing an earlier revision, or while it holds integers
// beyond 32 bits (which live in its parsed objects only).
bool MayDropCachedObjects(fz_context* ctx, pdf_document* doc);

// Drops the parsed objects that the pages with these object numbers reach
// through objects still parsed (resources, contents, annotations,
// appearances; not the page tree, pages or fields' parents), or with `all`
// every parsed object. Only an object the file can
// give again and that nothing but the table holds goes: one of the file's
// sections (none changed in memory, no new stream data, not dirty), held
// once, and not the catalog, the trailer's objects, the catalog's own
// entries, optional content groups, a page or a page tree node, nor in a rebuilt
// (damaged) file a stream's dictionary. The caller holds
// the document's lock with no other holder half-way through a backend call.
// Returns how many went.
size_t DropCachedObjects(fz_context* ctx, pdf_document* doc, const std::vector<int>& pages, bool all);

// Lets go of the Type 3 fonts the backend document keeps for its life
// (each with its glyphs made into drawings) that nothing else holds any
// more: neither the store, a drawing nor a glyph. Loaded again when a page
// uses one. Same conditions as DropCachedObjects. Returns how many went.
size_t DropUnusedType3Fonts(fz_context* ctx, pdf_document* doc);

// Drops object num, parsed just now for a reader of its own that holds it
// no more, on the terms of DropCachedObjects: the table keeps what drawing
// and the page tree read, not a second copy of every object the document
// reads for itself (a walk over every field of a long form). Same
// conditions as DropCachedObjects. Whether it went.
bool DropFreshlyParsedObject(fz_context* ctx, pdf_document* doc, int num);
// The same for many objects at once. Returns how many went.
size_t DropFreshlyParsedObjects(fz_context* ctx, pdf_document* doc, const std::vector<int>& nums);

// The widget and the objects of its AP (the AP dictionary, its states'
// dictionaries and appearance streams) that the update made in memory holds,
// widget first, into `out`; false unless the widget is such an update of an
// object the file has. The caller holds the document's lock.
bool GeneratedAppearanceObjects(fz_context* ctx, pdf_document* doc, int widget, std::vector<int>* out);

// Takes the objects back to what the file holds: an update of a file's object
// goes (the file's is read again when asked for), an object made in memory
// becomes free (its number is not given again). Same conditions as
// DropCachedObjects; nothing may refer to them but the objects reverted.
bool RevertToFile(fz_context* ctx, pdf_document* doc, const std::vector<int>& nums);

// How many objects the backend holds parsed in its table now.
size_t CountCachedObjects(fz_context* ctx, pdf_document* doc);

}  // namespace engine::detail
