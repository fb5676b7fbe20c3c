#pragma once

// The engine's view of the installed fonts: every scalable face fontconfig
// knows, with its family names, PostScript name, style, the Windows charsets
// it serves, its file and face index; matching of a face by family, style and
// charset (with the Windows face-name table) or by a character it must show.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

// One installed face.
struct FX_SystemFontFace {
  std::string family;                 // first family name fontconfig lists
  std::vector<std::string> families;  // every family name, localised ones too
  std::string style;                  // "Bold Italic", "Regular", ...
  std::string postscriptName;         // "LiberationSans-Bold"; may be empty
  std::string filePath;
  int faceIndex = 0;
  int weight = 400;                   // 100 to 900
  bool italic = false;
  bool fixedPitch = false;
  bool normalWidth = true;            // not condensed or expanded
  bool symbol = false;                // symbol-encoded, no basic Latin
  std::vector<int> charsets;          // Windows charsets the face serves
};

// A family as the fonts dialog lists it.
struct FX_SystemFontFamily {
  CFX_ByteString family;
  std::vector<int> charsets;  // ascending, each once
};

// What a match found.
struct FX_FontMatchResult {
  int faceIndex = -1;        // index into the mapper's faces; -1 when none
  bool substituted = false;  // the face's family differs from the asked one
  bool fakeBold = false;     // bold asked, the face is not bold
  bool fakeItalic = false;   // italic asked, the face is upright
};

class CFX_FontMapper {
 public:
  // Answers true for family names that must not be chosen.
  using ExcludeFn = std::function<bool(const std::string& family)>;

  CFX_FontMapper();
  ~CFX_FontMapper();
  CFX_FontMapper(const CFX_FontMapper&) = delete;
  CFX_FontMapper& operator=(const CFX_FontMapper&) = delete;

  // The process-wide mapper.
  static CFX_FontMapper* Get();

  // Makes the mapper read the fonts of one fontconfig configuration file
  // instead of the system's configuration. Only before the fonts are loaded.
  void SetConfigFile(const std::string& path);

  // Reads the installed fonts through fontconfig; later calls do nothing.
  // Faces are kept in a stable order (family, then style, then file).
  void LoadInstalledFonts();

  int GetFaceCount();
  // The face at index; the list never changes once loaded.
  const FX_SystemFontFace* GetFace(int index);
  // Whether the face has a glyph for the Unicode character.
  bool FaceHasChar(int index, uint32_t unicode);
  bool FaceSupportsCharset(int index, int charset);

  // The engine's installed-font list: one item per family, sorted and without
  // duplicates; a family whose PostScript name differs from the family name
  // is preceded by an item holding a blank and that PostScript name.
  std::vector<CFX_ByteString> GetInstalledFontList();

  // Families with the charsets of their faces, sorted by name, each once.
  std::vector<FX_SystemFontFamily> GetFamilies();

  // Indices of the faces of a family (any of its names, compared without
  // case, blanks or dashes; empty: every family) that serve a charset (1 and
  // 0x7FFFFFFF: any), in the mapper's order. What a font dialog lists as the
  // styles of a family.
  std::vector<int> EnumFaces(const std::string& family, int charset);

  // Best face of one installed family (any of its names, or a face's
  // PostScript name), comparing without case, blanks or dashes; charset 1 and
  // 0x7FFFFFFF accept any face. -1 when there is none.
  int FindFamilyFace(const std::string& family, DWORD flags, int charset);

  // Face for a family name, PDF style flags (0x40 italic, 0x40000 bold; 0x01
  // fixed pitch and 0x02 serif steer the last fallback), weight (0 = from the
  // flags) and Windows charset: the family itself, then its stand-ins from
  // the face-name table, then the charset's usual faces, then any face that
  // serves the charset. "Arial,Bold" style suffixes and a leading '@'
  // (vertical face) are understood.
  FX_FontMatchResult MatchFace(const std::string& family, DWORD flags,
                               int weight, int charset,
                               const ExcludeFn& exclude = nullptr);

  // Face that has a glyph for the character, preferring the given family and
  // its stand-ins, then the usual faces of the character's script.
  FX_FontMatchResult MatchFaceForChar(uint32_t unicode,
                                      const std::string& preferredFamily,
                                      DWORD flags, int weight,
                                      const ExcludeFn& exclude = nullptr);

 private:
  struct Impl;

  std::unique_ptr<Impl> m_pImpl;
  std::recursive_mutex m_Lock;
};
