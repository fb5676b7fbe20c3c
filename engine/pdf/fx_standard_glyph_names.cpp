#include "engine/pdf/fx_standard_glyph_names.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mupdf/fitz.h>

#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "engine/pdf/fx_mupdf_context.h"

// The backend's lookup, and the hook its font loading reaches instead (the
// link renames it, see cmake/Dependencies.cmake).
int BackendGlyphNameIndex(void* face, const char* name) __asm__("__real_ft_name_index");
int GlyphNameIndexShared(void* face, const char* name) __asm__("__wrap_ft_name_index");

namespace engine::detail {
namespace {

constexpr const char* kStandardNames[] = {
    "Courier",     "Courier-Bold",   "Courier-Oblique", "Courier-BoldOblique", "Helvetica",
    "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman", "Times-Bold",
    "Times-Italic", "Times-BoldItalic", "Symbol",        "ZapfDingbats",
};
constexpr size_t kStandardCount = sizeof kStandardNames / sizeof kStandardNames[0];
// Names a document may make up without end (its own Differences); past
// this many per program they are looked up each time.
constexpr size_t kMaxNamesPerProgram = 4096;

struct Program {
  const unsigned char* data = nullptr;
  std::unordered_map<std::string, int> glyphs;
};

struct Table {
  std::mutex lock;
  std::array<Program, kStandardCount> programs;
  std::atomic<long> lookups{0};
};

Table& TheTable() {
  static Table* table = [] {
    auto* t = new Table;
    fz_context* ctx = GetMuPDFContext();
    for (size_t i = 0; i < kStandardCount && ctx; ++i) {
      int size = 0;
      t->programs[i].data = fz_lookup_base14_font(ctx, kStandardNames[i], &size);
    }
    return t;
  }();
  return *table;
}

// The standard program a face reads in place (the backend opens its own
// programs from memory without a copy), or null.
Program* ProgramOf(Table& table, void* face) {
  const FT_Face ft = static_cast<FT_Face>(face);
  if (!ft || !ft->stream || !ft->stream->base || ft->face_index != 0) return nullptr;
  for (Program& program : table.programs)
    if (program.data && program.data == ft->stream->base) return &program;
  return nullptr;
}

}  // namespace

int StandardGlyphIndex(void* face, const char* name) {
  if (!name) return BackendGlyphNameIndex(face, name);
  Table& table = TheTable();
  Program* program = ProgramOf(table, face);
  if (!program) return BackendGlyphNameIndex(face, name);
  {
    std::lock_guard<std::mutex> hold(table.lock);
    auto found = program->glyphs.find(name);
    if (found != program->glyphs.end()) return found->second;
  }
  // Looked up outside the table's lock (the caller's own locks are held as
  // they would be for the backend's lookup).
  const int glyph = BackendGlyphNameIndex(face, name);
  table.lookups.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard<std::mutex> hold(table.lock);
  if (program->glyphs.size() < kMaxNamesPerProgram) program->glyphs.emplace(name, glyph);
  return glyph;
}

long StandardGlyphLookups() { return TheTable().lookups.load(std::memory_order_relaxed); }

}  // namespace engine::detail

int GlyphNameIndexShared(void* face, const char* name) { return engine::detail::StandardGlyphIndex(face, name); }
