/*
 * Answers how wide a character is in a built-in standard font by asking FreeType, and whether a
 * given width agrees with it. Both public functions go through one process-wide StandardFaces,
 * whose mutex guards the open faces and their width caches. Failures are remembered too: a name
 * that would not open or a character without a glyph answers -1 again without another try.
 */
#include "printer/driver/standard_font_widths.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "engine/graphics/fx_standard_fonts.h"

namespace {

// The built-in programs opened once per process, with the advances looked
// up so far.
class StandardFaces {
 public:
  ~StandardFaces() {
    // Faces go before the library, because FT_Done_FreeType also destroys the faces still open in
    // it.
    for (auto& [name, face] : faces_)
      if (face.face) FT_Done_Face(face.face);
    if (library_) FT_Done_FreeType(library_);
  }

  int Width(const CFX_ByteString& name, FX_WCHAR unicode) {
    std::lock_guard<std::mutex> lock(mutex_);
    Face& face = Open(std::string(name.AsStringView()));
    if (!face.face) return -1;
    auto [it, added] = face.widths.try_emplace(unicode, -1);
    if (!added) return it->second;
    const FT_UInt glyph = FT_Get_Char_Index(face.face, unicode);
    if (glyph == 0 || FT_Load_Glyph(face.face, glyph, FT_LOAD_NO_SCALE) != 0) return -1;
    const FT_Long em = face.face->units_per_EM > 0 ? face.face->units_per_EM : 1000;
    // Adding half an em rounds to the nearest thousandth: 1366 units of 2048 give 1367024 / 2048 =
    // 667.
    it->second = static_cast<int>((face.face->glyph->metrics.horiAdvance * 1000 + em / 2) / em);
    return it->second;
  }

 private:
  struct Face {
    FT_Face face = nullptr;
    std::map<FX_WCHAR, int> widths;
  };

  Face& Open(const std::string& name) {
    auto [it, added] = faces_.try_emplace(name);
    if (!added) return it->second;
    const uint8_t* data = nullptr;
    DWORD size = 0;
    if (!FX_GetStandardFontData(CFX_ByteString(name.c_str()), &data, &size) || !data || size == 0) return it->second;
    if (!library_ && FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return it->second;
    }
    FT_Face face = nullptr;
    // FreeType reads this memory in place, so the bytes must outlive the face.
    if (FT_New_Memory_Face(library_, data, static_cast<FT_Long>(size), 0, &face) != 0) return it->second;
    // Width looks glyphs up by Unicode value, so a face without such a charmap is closed and
    // counts as unavailable.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
      FT_Done_Face(face);
      return it->second;
    }
    it->second.face = face;
    return it->second;
  }

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  std::map<std::string, Face> faces_;
};

StandardFaces& Faces() {
  static StandardFaces faces;
  return faces;
}

}  // namespace

int FXC_StandardCharWidth(const CFX_ByteString& standardName, FX_WCHAR unicode) {
  return Faces().Width(standardName, unicode);
}

bool FXC_MatchesStandardWidth(const CFX_ByteString& standardName, FX_WCHAR unicode, int width) {
  const int standard = FXC_StandardCharWidth(standardName, unicode);
  // Faces of 2048 units round a thousandth either way.
  return standard >= 0 && std::abs(standard - width) <= 1;
}
