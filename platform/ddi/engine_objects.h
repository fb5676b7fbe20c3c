#pragma once

// The engine's side of the objects a drawing call carries, as the spooler
// stand-in builds them for a driver: devices, surfaces made from outside
// pixels, paths, clips, brushes, transforms, colour translations, strings and
// fonts. Each class is its public record (PATHOBJ, CLIPOBJ, ...) plus what the
// engine services of engine_services.h need behind it; a driver only ever sees
// the public part.

#include <memory>
#include <string>
#include <vector>

#include "platform/ddi/driver_interface.h"

class CFX_Font;

namespace platform::ddi {

// ---------------------------------------------------------------------------
// Devices: the engine's handle for one PDEV. A surface associated with the
// device (EngAssociateSurface) carries the PDEV in SURFOBJ::dhpdev.

HDEV CreateDevice();
// Records the PDEV the driver made for the device and its default palette.
void BindDevice(HDEV hdev, DHPDEV dhpdev, HPALETTE palette);
DHPDEV GetDevicePdev(HDEV hdev);
void DeleteDevice(HDEV hdev);

// The hook flags a surface was associated with; 0 for an unknown handle.
FLONG GetSurfaceHooks(HSURF hsurf);
// The device a surface was associated with; null when none.
HDEV GetSurfaceDevice(HSURF hsurf);
// Surfaces alive in this process (for leak checks).
int CountSurfaces();

// The largest bitmap surface the engine makes, in bytes of pixel data.
constexpr size_t kMaxSurfaceBytes = size_t{1} << 30;

// A bitmap surface holding a copy of the rows (top row first, `stride` bytes
// apart) in one of the BMF_1BPP..BMF_32BPP formats. Null for a bad size or
// format.
HSURF CreateSurfaceFromRows(LONG width, LONG height, ULONG iFormat, const void* rows,
                            LONG stride);
// A surface that holds a compressed image (BMF_JPEG, BMF_PNG or BMF_JPX): pvBits and
// cjBits are the file's bytes, sizlBitmap its pixel size.
HSURF CreateCompressedSurface(ULONG iFormat, const void* data, ULONG size, LONG width,
                              LONG height);

// ---------------------------------------------------------------------------
// Paths in 28.4 fixed point.

class PathObject : public PATHOBJ {
 public:
  struct Record {
    FLONG flags;  // PD_*
    std::vector<POINTFIX> points;
  };

  PathObject();
  // Appends a record as given (the caller sets PD_BEGINSUBPATH,
  // PD_ENDSUBPATH, PD_CLOSEFIGURE and PD_BEZIERS).
  void AddRecord(FLONG flags, std::vector<POINTFIX> points);
  // A closed rectangle as one subpath.
  void AddRectangle(const RECTL& rect);
  const std::vector<Record>& GetRecords() const { return *records_; }
  // The bounds of every point; all zero for an empty path.
  RECTFX GetBounds() const;

  // Enumeration state of PATHOBJ_bEnum.
  size_t enum_index = 0;

 private:
  // Shared by copies until one of them adds a record: the outline of a clip
  // is handed to the driver as a path with every call drawn in it.
  std::shared_ptr<std::vector<Record>> records_ = std::make_shared<std::vector<Record>>();
};

// ---------------------------------------------------------------------------
// Clips.

class ClipObject : public CLIPOBJ {
 public:
  // DC_TRIVIAL: nothing is clipped.
  ClipObject();
  // DC_RECT: one rectangle.
  static std::unique_ptr<ClipObject> MakeRect(const RECTL& rect, ULONG uniq = 0);
  // DC_COMPLEX: the union of the rectangles (bounds are their union). One
  // rectangle gives a DC_RECT clip, none a clip of nothing (empty bounds).
  static std::unique_ptr<ClipObject> MakeRegion(std::vector<RECTL> rects, ULONG uniq = 0);
  // DC_COMPLEX given by an outline (iMode TC_PATHOBJ) within the bounds: a
  // clip a driver that reads paths keeps as vector (CLIPOBJ_ppoGetPath
  // answers the outline); its one rectangle is the bounds.
  static std::unique_ptr<ClipObject> MakeOutline(const RECTL& bounds, const PathObject& outline,
                                                 bool evenOdd, ULONG uniq = 0);

  // The region's rectangles: empty for a trivial clip.
  const std::vector<RECTL>& GetRects() const { return rects_; }
  // The outline of an outline clip; null for others.
  const PathObject* GetOutline() const { return outline_.get(); }

  size_t enum_index = 0;

 private:
  std::vector<RECTL> rects_;
  std::shared_ptr<const PathObject> outline_;
};

// ---------------------------------------------------------------------------
// Brushes.

class BrushObject : public BRUSHOBJ {
 public:
  // A solid brush of the destination colour.
  explicit BrushObject(ULONG color = 0);
  ~BrushObject();
  // A pattern brush: the surface is tiled from the brush origin (the engine
  // takes ownership and deletes it with the brush).
  static std::unique_ptr<BrushObject> MakePattern(HSURF pattern, XLATEOBJ* xlate);

  // The CMYK (0xCCMMYYKK) the application gave besides the RGB colour.
  void SetCmyk(ULONG cmyk) {
    cmyk_ = cmyk;
    flColorType |= BR_CMYKCOLOR;
  }
  ULONG GetCmyk() const { return cmyk_; }
  HSURF GetPattern() const { return pattern_; }
  XLATEOBJ* GetPatternXlate() const { return pattern_xlate_; }
  void* AllocRealization(ULONG size);

 private:
  HSURF pattern_ = nullptr;
  XLATEOBJ* pattern_xlate_ = nullptr;
  ULONG cmyk_ = 0;
  std::vector<uint8_t> realization_;
};

// ---------------------------------------------------------------------------
// Transforms.

class XformObject : public XFORMOBJ {
 public:
  explicit XformObject(const XFORML& m);
  const XFORML& GetMatrix() const { return matrix_; }

 private:
  XFORML matrix_;
};

// ---------------------------------------------------------------------------
// Colour translation from a source surface's pixels to destination colours.

class XlateObject : public XLATEOBJ {
 public:
  enum class Kind {
    Trivial,  // the value unchanged
    Table,    // an index into pulXlate
    SwapRB,   // 0x00RRGGBB pixels (bytes B, G, R) to 0x00BBGGRR
    Rgb555,   // 16-bit 5-5-5 pixels to 0x00BBGGRR
    Rgb565,   // 16-bit 5-6-5 pixels to 0x00BBGGRR
    Cmyk,     // 32-bit pixels of bytes C, M, Y, K (XO_FROM_CMYK) to 0x00BBGGRR
  };

  explicit XlateObject(Kind kind = Kind::Trivial);
  // A palette source: entry i becomes table[i].
  static std::unique_ptr<XlateObject> MakeTable(std::vector<ULONG> table);

  Kind GetKind() const { return kind_; }
  ULONG Translate(ULONG color) const;
  // The ICC profile the source's colours are in (empty: none).
  void SetProfile(std::string profile) { profile_ = std::move(profile); }
  const std::string& GetProfile() const { return profile_; }

 private:
  Kind kind_;
  std::vector<ULONG> table_;
  std::string profile_;
};

// ---------------------------------------------------------------------------
// Strings.

class StringObject : public STROBJ {
 public:
  // Positions and handles of the glyphs; `text` (one unit per glyph, or
  // empty) becomes pwszOrg.
  StringObject(std::vector<GLYPHPOS> glyphs, std::u16string text, FLONG accel,
               const RECTL& background);

  const std::vector<GLYPHPOS>& GetGlyphs() const { return glyphs_; }
  // Glyphs handed out per STROBJ_bEnum call.
  static constexpr ULONG kBatch = 64;
  size_t enum_index = 0;

 private:
  std::vector<GLYPHPOS> glyphs_;
  std::u16string text_;
};

// ---------------------------------------------------------------------------
// Fonts.

// What a font is realized from: its metrics, its character-to-glyph set and
// its file. Shared by every realization (size, transform) of the font.
class FontFace {
 public:
  struct Names {
    std::u16string family;
    std::u16string style;
    std::u16string face;
    std::u16string unique;
  };

  // Reads a TrueType/OpenType file (face `faceIndex` of a collection): the
  // metrics come from its tables, the glyph set from its Unicode (or symbol)
  // character map with glyph indices as handles. Names left empty in
  // `names` are taken from the file. Null when the bytes are not a font.
  // `glyphMap`, when given, is the glyph set (character, glyph index) in
  // place of the file's character map: what a document's font shows.
  static std::shared_ptr<FontFace> FromFile(
      std::vector<uint8_t> file, int faceIndex, const Names& names,
      const std::vector<std::pair<WCHAR, HGLYPH>>* glyphMap = nullptr);
  // A font without a file (a device font): given names and metrics, and the
  // characters of `text` (each its own handle) as glyph set.
  static std::shared_ptr<FontFace> FromMetrics(const Names& names, const IFIMETRICS& metrics,
                                               const std::vector<BYTE>& charsets,
                                               const std::u16string& characters);
  ~FontFace();

  IFIMETRICS* GetMetrics() { return reinterpret_cast<IFIMETRICS*>(ifi_.data()); }
  FD_GLYPHSET* GetGlyphSet() { return reinterpret_cast<FD_GLYPHSET*>(glyphset_.data()); }
  // Null without a file.
  const uint8_t* GetFileData() const { return file_.empty() ? nullptr : file_.data(); }
  ULONG GetFileSize() const { return static_cast<ULONG>(file_.size()); }
  int GetFaceIndex() const { return face_index_; }
  // The file loaded for drawing (EngTextOut); null without one.
  CFX_Font* GetFont();

  // Values a caller may set over what the file says (-1: keep).
  struct Overrides {
    int fsType = -1;
    int winCharSet = -1;
    int pitchAndFamily = -1;
  };
  void Override(const Overrides& overrides);

 private:
  FontFace() = default;
  void BuildMetrics(const Names& names, const IFIMETRICS& base, const std::vector<BYTE>& charsets);
  void BuildGlyphSet(const std::vector<std::pair<WCHAR, HGLYPH>>& map, bool ownHandles);

  std::vector<uint8_t> file_;
  int face_index_ = 0;
  // IFIMETRICS followed by its texts; FD_GLYPHSET followed by its handles.
  // Kept in 8-byte aligned storage.
  std::vector<uint8_t> ifi_;
  std::vector<uint8_t> glyphset_;
  std::unique_ptr<CFX_Font> font_;
};

class FontObject : public FONTOBJ {
 public:
  explicit FontObject(std::shared_ptr<FontFace> face);
  ~FontObject();
  // Gives the realization a notional-to-device transform.
  void SetXform(const XFORML& m);
  FontFace* GetFace() const { return face_.get(); }
  XformObject* GetXform() const { return xform_.get(); }

 private:
  std::shared_ptr<FontFace> face_;
  std::unique_ptr<XformObject> xform_;
};

}  // namespace platform::ddi
