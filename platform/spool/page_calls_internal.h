#pragma once

// What the files of the page walk share: the walker that turns a page into
// the calls of a recorded job (page_calls.h), its state, and the small
// helpers of device coordinates and job text. Its members are defined by
// concern: the walk itself (page_calls.cpp), paths and clips
// (page_paths_clips.cpp), text and fonts (page_text_fonts.cpp), images
// (page_images.cpp), colours, shadings and tiling patterns
// (page_colors_patterns.cpp), and what the engine draws in place of the
// driver (page_engine_fallbacks.cpp).

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/fx_number_text.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/pdf/CPDF_ShadingObject.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/CPDF_StreamContentParser.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "platform/ddi/driver_interface.h"
#include "platform/spool/image_pictures.h"
#include "platform/spool/page_calls.h"
#include "platform/spool/recorded_job.h"

namespace platform {

// A PDF font as a font definition of the job: its id, the face its glyph
// handles index (the font's own program, or a system face), and the glyph
// and character of each code, found once.
struct DocumentFonts::Impl {
  struct Font {
    long long id = 0;
    bool usable = false;  // false: its text is drawn as outlines
    CFX_Font* face = nullptr;
    bool systemFace = false;
    // A Type 3 font's text: empty glyphs of its advances, glyph code + 1.
    bool blank = false;
    // A Type 3 font whose glyph procedures go to the driver with its text,
    // which then draws the glyphs itself.
    bool type3 = false;
    double unitsPerEm = 1000;
    std::unordered_map<DWORD, std::pair<ULONG, char16_t>> codes;
    // The characters of codes whose glyph stands for more than one (a
    // ligature, "tt" drawn as one glyph).
    std::unordered_map<DWORD, std::u16string> texts;
    // A composite font the document names without its program, whose codes
    // are the glyph indices of the font it names (Identity CMap, no
    // CIDToGIDMap): the characters of the system face's glyphs, which
    // keeps the named font's glyph order where its advances are the
    // document's widths (checked glyph by glyph when the document gives
    // widths). Empty for other fonts, and for a face whose advances are
    // mostly not the document's widths.
    std::vector<DWORD> glyphUnicodes;
    bool checkWidths = false;
    // The face the engine draws a font without its program with, given to
    // the driver for the codes the system face has no glyph for: its glyph
    // handles are the engine's glyph indices.
    bool engineFace = false;
    // Its program is the CID-keyed CFF of an OpenType face whose glyph
    // indices the engine gives: handles are their CIDs.
    bool cidHandles = false;
    // Its program names its glyphs (Type 1, name-keyed CFF): the driver
    // writes them in simple fonts that name them, whose names are not the
    // document's, so the document's codes do not go with them.
    bool namedGlyphs = false;
  };
  std::map<const CPDF_Font*, Font> fonts;
  // The engine's faces of fonts without their program, by font.
  std::map<const CPDF_Font*, Font> engineFaces;
  // System faces by file and index, and the definitions made for them (by
  // face name, so that PDF fonts that map to one face share it).
  std::map<std::string, std::unique_ptr<CFX_Font>> systemFaces;
  std::map<std::string, long long> systemDefinitions;
  // Faces of the system for characters a substitute face lacks, by the
  // face that lacks them and the character (a null face: none has it).
  std::map<std::pair<const CFX_Font*, char16_t>, const Font*> fallbacks;
  std::map<std::string, Font> fallbackFonts;
  long long nextId = 1;
};

namespace page_calls_internal {

using ObjectPtr = std::unique_ptr<CPDF_Object, CPDF_ObjectDeleter>;

// Coordinates beyond this many pixels are held at it (28.4 fixed point
// must not overflow); anything that far out is clipped anyway.
constexpr double kMaxCoordinate = 1 << 26;
// A clip region of more rectangles than this is taken as its bounding box.
constexpr size_t kMaxRegionRects = 40000;
// Samples of a shading's colour function.
constexpr int kShadingSamples = 256;
// A tiling pattern is repeated as content when its cells times the objects
// in a cell are no more than this; beyond it the engine draws the fill.
constexpr double kMaxPatternRepeats = 4096;
// Engine-drawn bitmaps are made at no more than this resolution.
constexpr int kMaxRenderDpi = 300;
// Soft masks (mostly smooth fades) are drawn at no more than this one.
constexpr int kMaxMaskDpi = 100;
// Type 3 glyphs drawn inside Type 3 glyphs, at most this deep (a font may
// draw itself).
constexpr int kMaxGlyphDepth = 4;

struct DevicePoint {
  double x = 0, y = 0;
};

inline DevicePoint Map(const CFX_Matrix& m, double x, double y) {
  return DevicePoint{m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
}

inline long long ToFix(double v) {
  v = std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
  return std::llround(v * 16);
}

inline LONG Round(double v) {
  v = std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
  return static_cast<LONG>(std::floor(v + 0.5));
}

inline std::string Hex(uint32_t v) { return RecordedJobWriter::Hex(v); }

// Appends a decimal integer, as std::to_string writes it, without a
// temporary: lists of glyphs add several a glyph.
inline void AppendInteger(std::string& out, long long v) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof(digits), v);
  out.append(digits, result.ptr);
}

// A number for job text and content: the C locale's point, no exponent.
inline std::string Num(double v) { return FX_FloatToText(static_cast<float>(v)); }

inline std::string RectText(const RECTL& r) { return RecordedJobWriter::Rect(r.left, r.top, r.right, r.bottom); }

inline bool Intersect(RECTL* a, const RECTL& b) {
  a->left = std::max(a->left, b.left);
  a->top = std::max(a->top, b.top);
  a->right = std::min(a->right, b.right);
  a->bottom = std::min(a->bottom, b.bottom);
  return a->left < a->right && a->top < a->bottom;
}

inline RECTL Union(const RECTL& a, const RECTL& b) {
  return RECTL{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

// The pixels a device-space box covers (pixel centres inside).
inline RECTL PixelsOf(double l, double t, double r, double b) {
  return RECTL{Round(std::min(l, r)), Round(std::min(t, b)), Round(std::max(l, r)),
               Round(std::max(t, b))};
}

// The device bounding box of a rectangle in some space.
RECTL BoundsOf(const CFX_Matrix& m, const CFX_FloatRect& rect);

// Scale of lengths under a matrix (the square root of its area factor).
inline double LengthScale(const CFX_Matrix& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

// A path's records in the recorded form: one record per run of lines or of
// curves, the first of each figure beginning it and the last closing it
// when the figure is closed. Empty for a path without segments.
std::string PathRecords(const CFX_PathData& path, const CFX_Matrix& toDevice);

// Whether an image is a stencil mask (painted in the fill colour).
bool IsStencil(const CPDF_ImageObject* image);

// Resources naming one axial shading /Sh0 (ShadingType 2) from (x0, 0) to
// (x1, 0), extended both ways, which `*axial` is given to fill in (its
// colour space and function).
ObjectPtr AxialShadingResources(float x0, float x1, CPDF_Dictionary** axial);

// Clears `bitmap` to `background` and draws `content` on it through the
// engine with `resources` and `matrix` (content space to the bitmap's
// pixels): how colours, shadings and functions are sampled.
bool DrawContentOn(CPDF_Document* doc, CFX_DIBitmap* bitmap, FX_ARGB background, const std::string& content,
                   CPDF_Object* resources, const CFX_Matrix& matrix);

// The colour of a PDF colour as the destination's 0x00BBGGRR. Device gray
// and RGB are converted here; every other space (CMYK, ICC, Lab, indexed,
// separations) is drawn by the engine once per colour and read back, so it
// converts as the engine draws it.
class ColorResolver {
 public:
  explicit ColorResolver(CPDF_Document* doc) : doc_(doc) {}

  // A device CMYK colour as 0xCCMMYYKK text (the printer keeps it CMYK);
  // empty for colours of other spaces.
  static std::string CmykOf(const CPDF_Color* color);

  uint32_t ToBgr(const CPDF_Color* color);

 private:
  uint32_t Swatch(const CPDF_Color* color);

  CPDF_Document* doc_;
  std::unordered_map<std::string, uint32_t> cache_;
};

// A clip in device space: the paths whose filled areas intersect.
struct ClipItem {
  CFX_PathData path;  // device coordinates
  int fill = PDFFILL_WINDING;
};

// A clip as the driver receives it.
struct DeviceClip {
  bool visible = false;
  std::string field;  // "trivial", "rect:...", "region:..." or "outline:..."
  // The outline of an outline clip (path records; null for other clips),
  // shared by the calls drawn in it.
  std::shared_ptr<const std::string> path;
  RECTL bounds = {0, 0, 0, 0};
  ULONG uniq = 0;
};

// One level of nesting: the page, a form XObject or an annotation's
// appearance, with the matrix from its object space to the device.
struct Level {
  CPDF_PageObjectHolder* holder = nullptr;
  CFX_Matrix toDevice;
  // How this level's space maps into its parent's, and what clips it there
  // (the painting form object's clip, in the parent's space) and in its own
  // space (the form's box); for the drawing of what lies below a fallback.
  CFX_Matrix toParent;
  const CPDF_ClipPath* parentClip = nullptr;
  bool hasBox = false;
  CFX_FloatRect box;
  // The form object that opened the level (null for the page, an
  // annotation, a Type 3 glyph).
  const CPDF_FormObject* opener = nullptr;
  // What identifies the level in clip keys: its form object, or the text
  // object of a glyph (null: clips of the level are not kept).
  const void* id = nullptr;
  // A transparency group the driver composes itself: its objects are
  // written as they are, between the group's begin and end.
  bool group = false;
  // Clips inherited from the levels above, in device space.
  std::vector<ClipItem> clips;
  // The object being written at this level.
  int index = 0;
};

class PageWalker {
 public:
  PageWalker(CPDF_Document* doc, CPDF_Page* page, const PageDevice& device,
             const std::string& prefix, RecordedJobWriter* out,
             std::map<std::string, std::vector<uint8_t>>* files, DocumentFonts* fonts)
      : doc_(doc),
        page_(page),
        device_(device),
        prefix_(prefix),
        out_(out),
        files_(files),
        colors_(doc),
        oc_(doc, CPDF_OCContext::Print),
        fonts_(fonts ? fonts->GetImpl() : ownFonts_.GetImpl()) {}

  PageCallCounts Run();

 private:
  CFX_Matrix PageMatrix() const {
    CFX_Matrix m;
    if (device_.pageWidth > 0 && device_.pageHeight > 0)
      page_->GetDisplayMatrix(m, device_.pageLeft, device_.pageTop, device_.pageWidth,
                              device_.pageHeight, 0);
    else
      page_->GetDisplayMatrix(m, 0, 0, device_.width, device_.height, 0);
    if (device_.exactScale > 0) {
      // The same turn, one scale, the corner that lands at the top left kept.
      const CFX_FloatRect box = page_->GetPageBBox();
      const float corners[4][2] = {{box.left, box.bottom}, {box.left, box.top}, {box.right, box.bottom},
                                   {box.right, box.top}};
      const float* anchor = corners[0];
      double best = 0;
      for (const auto& c : corners) {
        const double x = m.a * c[0] + m.c * c[1] + m.e, y = m.b * c[0] + m.d * c[1] + m.f;
        if (&c == &corners[0] || x + y < best) {
          best = x + y;
          anchor = c;
        }
      }
      const double across = std::hypot(m.a, m.c), down = std::hypot(m.b, m.d);
      if (across > 0 && down > 0) {
        const double k = device_.exactScale;
        m.a = static_cast<float>(m.a * k / across);
        m.c = static_cast<float>(m.c * k / across);
        m.b = static_cast<float>(m.b * k / down);
        m.d = static_cast<float>(m.d * k / down);
        m.e = static_cast<float>(device_.pageLeft - (m.a * anchor[0] + m.c * anchor[1]));
        m.f = static_cast<float>(device_.pageTop - (m.b * anchor[0] + m.d * anchor[1]));
      }
    }
    return m;
  }

  // Walking.
  void WalkLevel();
  void WalkObject(CPDF_PageObject* obj);
  void WriteObject(CPDF_PageObject* obj);
  // Whether anything drawn so far on the page may lie in the device area.
  bool AnythingBelow(const RECTL& region) const;
  // `hiddenText`: only the form's text, invisible (the engine draws it).
  void WalkForm(CPDF_FormObject* form, bool hiddenText = false);
  // The text of the current level and the forms in it, invisible.
  void WriteHiddenText();
  // Whether objects of the content (or of forms in it) paint in a blend
  // mode other than Normal (`unknownOnly`: in one the driver does not know).
  bool BlendsInside(CPDF_PageObjectHolder* holder, int depth, bool unknownOnly = false) const;
  void WalkAnnotations();
  bool IsHidden(const CPDF_PageObject* obj) const;
  // What an object's transparency needs: nothing, its alpha (drawn alone
  // and blended over what lies below), or what lies below (a blend mode).
  enum class Transparency { None, Alpha, Backdrop };
  Transparency TransparencyOf(const CPDF_PageObject* obj) const;

  // Clips.
  std::vector<ClipItem> ObjectClips(const CPDF_PageObject* obj) const;
  DeviceClip ComputeClip(const std::vector<ClipItem>& items, const std::string& key);
  DeviceClip ClipOf(const CPDF_PageObject* obj);
  // Rasterises clip items (and an optional mask drawn through a matrix)
  // over a box into a region; empty when nothing is left.
  std::vector<RECTL> RegionOf(const std::vector<ClipItem>& items, const RECTL& box,
                              const CFX_DIBitmap* mask = nullptr,
                              const CFX_Matrix* maskToDevice = nullptr) const;
  std::string RegionField(const std::vector<RECTL>& rects, RECTL* bounds) const;

  // Writers of calls.
  void Call(const std::string& name);
  void ClipFields(const DeviceClip& clip);
  // The opacity field of a path, string or picture painted with constant
  // alpha or in a blend mode.
  void AlphaField();
  // The field of where a picture's edges (device pixels) lie within the
  // whole pixels of its destination.
  void PlaceField(const RECTL& dest, double left, double top, double right, double bottom);
  // Whether an object's transparency is only a constant opacity of plain
  // colours or a blend mode that the driver paints itself (a path, text or
  // an image that is not a stencil mask; no soft mask, no pattern).
  bool PaintsWithConstantAlpha(const CPDF_PageObject* obj) const;
  // One fill, stroke or fill-and-stroke call of device path records.
  void PathCall(const std::string& records, bool fill, bool stroke, const CPDF_Color* strokeColor,
                const CPDF_Color* fillColor, const std::string& options, const DeviceClip& clip);
  void WritePath(CPDF_PathObject* obj);
  void WriteText(CPDF_TextObject* obj);
  // The text object as a TextOut call painted in a render mode (0 filled, 1
  // stroked, 2 both, 3 invisible); false when its font cannot be given to
  // the driver (the text is then drawn as outlines). Type 3 text is given in
  // a system face, to be drawn invisible over its glyphs.
  bool WriteTextOut(CPDF_TextObject* obj, int render);
  // The glyph procedures of Type 3 text walked as content of their own;
  // false (nothing written) when a glyph holds what only the engine draws.
  bool WriteType3Glyphs(CPDF_TextObject* obj);
  // Text that only clips (render mode 7) is in the clips of the objects
  // after it, not among them: it is written invisible when first met there.
  void WriteClipTexts(const CPDF_PageObject* obj);
  // A Type 3 glyph's procedure parsed in the text's states; null when the
  // code has none.
  CPDF_Form* Type3GlyphOf(CPDF_TextObject* obj, DWORD code);
  // The font's definition for the job; with `engineFace`, that of the face
  // the engine draws a font without its program with (not usable when it
  // has none).
  DocumentFonts::Impl::Font& FontOf(CPDF_Font* font, bool engineFace = false);
  // A face of the system that has a character the substitute face of
  // `entry` lacks, defined for the job on first use; null when none has it.
  const DocumentFonts::Impl::Font* FallbackFor(const DocumentFonts::Impl::Font& entry, char16_t unit,
                                               DWORD flags);
  // Loads a face of the system once (null when it cannot be read).
  CFX_Font* LoadSystemFace(const FX_SystemFontFace* system);
  // The glyph handle and text unit of a code.
  std::pair<ULONG, char16_t> GlyphOf(CPDF_Font* font, DocumentFonts::Impl::Font& entry, DWORD code);
  // The same, worked out without keeping it (a glyph set walks every code
  // of the font, most of which no text uses).
  std::pair<ULONG, char16_t> FindGlyph(CPDF_Font* font, DocumentFonts::Impl::Font& entry, DWORD code,
                                       bool keepTexts);
  void WriteImage(CPDF_ImageObject* obj, float alpha = 1);
  void WriteStencil(CPDF_ImageObject* obj, const CFX_DIBitmap& mask, const CFX_Matrix& toDevice);
  // A path that only strokes, with a shading pattern: the shading clipped
  // to the stroke's outline. False (nothing written) when it cannot be.
  bool WriteShadedStroke(CPDF_PathObject* obj, const CFX_Matrix& toDevice);
  bool WriteShading(const CPDF_Object* shading, const CFX_Matrix& shadingToDevice,
                    std::vector<ClipItem> clips);
  // The matrix from a pattern's space to the device, where the current
  // level uses it.
  CFX_Matrix PatternToDevice(const CPDF_Dictionary* pattern) const;
  // A path filled with a tiling pattern: a pattern of the printer's file
  // (WritePatternCell) where the fill meets more than one cell, else the
  // cell's content walked once for every cell the fill meets, clipped to
  // the path and the cell's box, so the fill stays vector (an uncoloured
  // cell in the colour given with it).
  // False (nothing written) when the cell holds what only the engine draws
  // or a colour of its own in an uncoloured pattern, or there are too many
  // cells to repeat.
  bool WriteTilingPattern(CPDF_PathObject* obj, CPDF_Stream* pattern,
                          const CFX_Matrix& patternToDevice);
  // The fill as a tiling pattern of the printer's file: the cell walked
  // once between BeginPattern and EndPattern (at the device's resolution,
  // scaled down to fit where it is larger than the page, in the middle of
  // the page), then the path filled with it (an uncoloured cell in `tint`).
  // False (nothing written) for a cell of no area.
  bool WritePatternCell(CPDF_PathObject* obj, const CPDF_Dictionary* pattern, CPDF_Form* cell,
                        const CPDF_Color* tint, const CFX_Matrix& patternToDevice);
  // A picture as a side file of the job; its name.
  std::string AddPicture(const PrinterPicture& picture);
  void LineFields(const CFX_GraphStateData* state, double scale);
  // Scale of the text's line widths to device pixels.
  double TextLineScale(const CPDF_TextObject* obj) const;
  // The text's glyph outlines in device space; false when its font has no
  // face or the text no outline.
  bool TextOutline(CPDF_TextObject* obj, CFX_PathData* outline) const;
  // The outline (device space) of the stroke of text whose glyph outlines
  // (device space) are `glyphs`, drawn with the text's line state; false
  // when the stroke paints nothing.
  bool TextStrokeOutline(CPDF_TextObject* obj, const CFX_PathData& glyphs, CFX_PathData* outline) const;
  // Text filled or stroked with a shading pattern as that shading clipped to
  // its glyph outlines or to their stroke's outline (vector, as a shaded
  // path is), a fill or stroke of a plain colour as outlines with it; false
  // when a pattern is not a shading one (or Type 3 text), and nothing was
  // written, or when a shading cannot be written (the engine's drawing of
  // the text then covers what was).
  bool WriteShadedText(CPDF_TextObject* obj, bool fill, bool stroke);

  // Shadings.
  std::vector<uint32_t> SampleColors(const CPDF_Object* shading, float t0, float t1);
  // Colours (red in the low byte) of component values in a colour space,
  // drawn by the engine; empty when it cannot draw them.
  std::vector<uint32_t> ComponentColors(const CPDF_Object* space,
                                        const std::vector<std::vector<float>>& colors);
  struct GradientVertex {
    DevicePoint p;
    uint32_t color;
  };
  // Gouraud triangles in device space as one gradient fill under the clip.
  // `fields`: more fields of the call (the shading the mesh stands for).
  void WriteTriangles(const std::vector<GradientVertex>& vertices,
                      const std::vector<std::array<size_t, 3>>& triangles, const DeviceClip& clip,
                      const std::vector<std::pair<std::string, std::string>>& fields = {});
  bool WriteMeshShading(const CPDF_Object* shading, const CFX_Matrix& toDevice, const DeviceClip& clip);
  // A function-based shading as a grid of its colours over its domain (a
  // mesh, and the shading it stands for), clipped to the domain.
  bool WriteFunctionShading(const CPDF_Object* shading, const CFX_Matrix& toDevice, std::vector<ClipItem> clips);

  // Engine drawing of what has no GDI form.
  void DrawAsPage(const std::string& content, CPDF_Dictionary* resources,
                  const CFX_Matrix& matrix, CFX_RenderDevice* device,
                  const CPDF_RenderOptions* options);
  // The device pixels an object may touch (strokes grown by their width),
  // cut to its clip and the device; false when none.
  bool RegionOf(const CPDF_PageObject* obj, RECTL* region, DeviceClip* clip);
  // Draws what has no GDI form by the engine: alone and blended when it
  // can (WriteIsolated), else together with what lies below it (a blend
  // mode, or `backdrop`), the area drawn at the end of a run of such
  // objects.
  void AddFallback(const CPDF_PageObject* obj, bool backdrop = false);
  void FlushFallback();
  // The object drawn alone by the engine (with its states, soft mask and
  // group) into a picture with alpha, blended over what lies below: content
  // below and around it stays as it is.
  void WriteIsolated(const CPDF_PageObject* obj);
  // Content drawn alone by the engine through `toDevice` into the device
  // rectangle, blended over what lies below through the clip; over bare
  // paper the drawing is flattened onto white and placed as it is.
  void BlendDrawn(const std::string& content, CPDF_Dictionary* resources,
                  const CFX_Matrix& toDevice, const RECTL& region, const DeviceClip& clip);
  // A bitmap the engine draws a device rectangle into: its scale to the
  // device, the device on it and the matrix that maps content there.
  // The soft mask an object is painted through, drawn by the engine over
  // the object's device area as a gray picture (luminosity or alpha, at no
  // more than kMaxMaskDpi); false when it cannot be drawn so.
  bool SoftMaskPicture(const CPDF_PageObject* obj, std::string* name, RECTL* dest);
  // The soft mask an object is painted through, written as content of its
  // own between BeginMask and EndMask, for the group begun next: its group's
  // objects as they are (in the space in force when the mask was set, in
  // its box), its backdrop colour and its transfer function as a table.
  // False (nothing written) when its content blends in blend modes or its
  // transfer function cannot be drawn; the mask is then a picture.
  bool WriteVectorMask(const CPDF_PageObject* obj);
  // A luminosity mask's backdrop colour as 0xFFRRGGBB (black unless given);
  // an alpha mask's, transparent.
  static FX_ARGB MaskBackdrop(const CPDF_Dictionary* mask);
  // The mask's transfer function as 256 values, the engine's drawing of it
  // as a shading's colour function; empty for none or the identity. False
  // when the engine cannot evaluate it.
  bool SampleTransfer(const CPDF_Dictionary* mask, std::vector<uint8_t>* table);
  // The begin of a group the driver composes, through the soft mask
  // picture when one is given.
  void BeginGroupCall(int alpha, int blend, bool isolated, bool knockout, const std::string& mask,
                      const RECTL& maskDest);
  struct Drawing {
    bool Start(const RECTL& region, int dpi, const CFX_Matrix& toDevice, FXDIB_Format format,
               FX_ARGB background, int maxDpi = kMaxRenderDpi);
    double scale = 1;
    CFX_DIBitmap bitmap;
    CFX_FxgeDevice device;
    CFX_Matrix matrix;
    CPDF_RenderOptions options;
  };

  CPDF_Document* doc_;
  CPDF_Page* page_;
  PageDevice device_;
  std::string prefix_;
  RecordedJobWriter* out_;
  std::map<std::string, std::vector<uint8_t>>* files_;
  ColorResolver colors_;
  CPDF_OCContext oc_;
  DocumentFonts ownFonts_;
  DocumentFonts::Impl* fonts_;
  PageCallCounts counts_;
  std::vector<Level> levels_;
  // Device boxes of the objects drawn so far.
  std::vector<RECTL> drawn_;
  // Soft masks being written as content, one inside another.
  int maskDepth_ = 0;
  std::map<std::string, DeviceClip> clipCache_;
  ULONG nextUniq_ = 1;
  int nextFile_ = 1;
  // The constant opacity (0..255, fill and stroke) the object being written
  // paints with; -1: opaque.
  std::pair<int, int> alpha_{-1, -1};
  int blend_ = 0;  // its blend mode (an index into kBlendModeNames)
  // Type 3 glyphs being walked (a glyph may draw text of other fonts).
  int glyphDepth_ = 0;

  struct Fallback {
    bool pending = false;
    RECTL region = {0, 0, 0, 0};
    std::vector<Level> path;
  } fallback_;
  // Annotation appearances parsed for the walk (and those made for fields);
  // they live for the page.
  std::vector<std::unique_ptr<CPDF_Stream>> madeAppearances_;
  std::vector<std::unique_ptr<CPDF_Form>> annotForms_;
  // Forms of transparency groups parsed again from the states a group's
  // content starts in (opacity 1, no soft mask, Normal).
  std::vector<std::unique_ptr<CPDF_Form>> groupForms_;
  // Type 3 glyph procedures parsed for the walk, by procedure and the
  // colour and general states they were parsed in.
  std::map<std::tuple<const CPDF_Stream*, const void*, const void*>, std::unique_ptr<CPDF_Form>>
      glyphForms_;
  std::set<const CPDF_TextObject*> clipTexts_;
  // Tiling pattern cells parsed for the walk, by pattern stream and the
  // colour of an uncoloured one.
  struct PatternCellForm {
    std::unique_ptr<CPDF_Form> form;
    // Only paths, pictures and text of plain colours: the cell can repeat.
    // Others (transparency, shadings, Type 3 text) are drawn only where one
    // cell meets the fill.
    bool plain = false;
  };
  std::map<std::pair<const CPDF_Stream*, std::vector<float>>, PatternCellForm> patternCells_;
};

}  // namespace page_calls_internal
}  // namespace platform
