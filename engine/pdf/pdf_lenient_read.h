#pragma once

// Private to engine/pdf: objects the backend refuses whole for one token.
// The backend's parser gives up on an object whose dictionary holds a token
// where a key should be ("/BaseFont /Name MS"), a key without a value
// before ">>", or a dictionary or array cut short by "endobj" or "stream":
// the object reads as null, and a page loses its font and text (after a
// number, such a token makes the number null instead). Every read of an
// object from the file (a plain object or one in an object stream) goes
// through this file's hooks at the link (cmake/Dependencies.cmake): where
// the backend's own parse fails, or lost a number so, the object is read
// again past the damage, as other readers read it. A token standing where
// a key should be is passed over (a dictionary or array there whole), a
// key without a value is left out, an "R" without its two numbers is
// passed over, and a dictionary or array ends where the object does
// ("endobj", "stream", the next "obj", the end of the data or a string
// that runs to it), keeping what it holds so far; a ">>" inside an array
// of a dictionary ends the array too. Objects the backend parses are not
// read twice.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>

namespace engine::detail {

// Whether an object of `doc` was read past damage the backend refused.
bool WasReadPastDamage(pdf_document* doc);
// Forgets that (the document is being dropped).
void ForgetReadPastDamage(pdf_document* doc);

// For tests: how many indirect objects this thread read with the engine's
// parser of the plain form from a piece of the file larger than the one at
// hand (a whole-file buffer's, or the temporary file's bytes read on).
size_t CountPlainReadsPastThePiece();

// Held around the backend's open of a document on this thread: what the
// open reads past damage is noted for the document it makes (Opened), and
// nothing is noted for an open that fails, whose document the backend
// drops itself.
class BackendOpenScope {
 public:
  BackendOpenScope();
  ~BackendOpenScope();
  BackendOpenScope(const BackendOpenScope&) = delete;
  BackendOpenScope& operator=(const BackendOpenScope&) = delete;

  // The document the open made: noted if the open read past damage, and
  // whatever was noted for a document dropped before at its address is
  // forgotten.
  void Opened(pdf_document* doc);

 private:
  bool m_bOuterOpen;
  bool m_bOuterDamage;
};

}  // namespace engine::detail
