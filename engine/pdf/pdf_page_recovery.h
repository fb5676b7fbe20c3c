#pragma once

// Private to engine/pdf: puts back pages that a damaged file's page tree no
// longer reaches. A file cut short often loses its page tree nodes (and its
// catalog) while most page objects are still there; the repaired
// cross-reference finds those objects, and this makes a page tree for them.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace engine::detail {

// Looks for page objects that the page tree does not reach because a node
// above them is missing, and when there are any (or the catalog has no usable
// page tree) replaces the tree by one flat node: the pages the tree still
// reaches in their order, each lost page at the place of its missing node,
// the others after them in file order. Makes a catalog when the file has
// none. Pages left out of the tree on purpose (their node is there and does
// not list them, as after a deletion) stay out. Returns the number of pages
// put back. MuPDF errors are caught here; only running out of memory
// throws (std::bad_alloc).
int RecoverLostPages(fz_context* ctx, pdf_document* doc);

// Whether the page tree has damage other readers read past and the
// document does not: a node listing a page as a dictionary of its own
// rather than by reference, Kids that are one reference instead of an
// array, a page (it has content, no kids) typed as a node.
bool HasMendablePageTree(fz_context* ctx, pdf_document* doc);
// Mends it: each such page becomes an object of the file listed by
// reference with the node as its parent, one reference becomes an array
// of it, a page typed as a node is typed as a page. Returns the number of
// mends.
int MendPageTree(fz_context* ctx, pdf_document* doc);

}  // namespace engine::detail
