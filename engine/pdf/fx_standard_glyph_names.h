#pragma once

// Private to engine/: glyph names looked up in the standard fonts' programs
// once per process.
//
// A simple font that is not embedded reads one of the standard font
// programs built into the backend, and every time such a font is loaded
// (once per font of every document) the backend looks up the glyph of each
// name of its encoding by name, which for these programs is a walk over all
// their glyph names: on a job over many small files this was half of the
// time. What a name gives in a program never changes, so the answers for
// the standard programs are kept for the process and shared by every
// document and thread; names in any other program are looked up as before.

#include <string>

namespace engine::detail {

// The glyph of `name` in the FreeType face `face` as the backend's own
// lookup gives it (0: none): from the process's table when the face reads
// a standard font program, else looked up. Thread-safe.
int StandardGlyphIndex(void* face, const char* name);

// How many names were looked up in a standard program rather than found in
// the table (each program and name once, while the table has room).
long StandardGlyphLookups();

}  // namespace engine::detail
