// The objects drawing calls carry and their engine accessors.

#include "platform/ddi/engine_objects.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "platform/ddi/engine_services.h"

namespace platform::ddi {
namespace {

// Rectangles without area are skipped, and the first real one replaces the zero box; otherwise the
// union would reach to the origin. {10,10,20,20} and {30,5,40,15} give {10,5,40,20}. With no real
// rectangle the result is all zeros.
RECTL UnionOf(const std::vector<RECTL>& rects) {
  RECTL box = {0, 0, 0, 0};
  bool first = true;
  for (const RECTL& r : rects) {
    if (r.left >= r.right || r.top >= r.bottom) continue;
    if (first) {
      box = r;
      first = false;
      continue;
    }
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

}  // namespace

// --- PathObject -------------------------------------------------------------

PathObject::PathObject() : PATHOBJ() {}

void PathObject::AddRecord(FLONG flags, std::vector<POINTFIX> points) {
  if (flags & PD_BEZIERS) {
    fl |= PO_BEZIERS;
    // Each Bezier segment takes three points after the current one, so 6 points count as 2 curves.
    cCurves += static_cast<ULONG>(points.size() / 3);
  } else {
    cCurves += static_cast<ULONG>(points.size());
  }
  bool integers = true;
  for (const POINTFIX& p : points) {
    // The low four bits are the fraction in 28.4 fixed point: 32 is pixel 2, while 24 is 1.5 and
    // leaves a remainder of 8.
    if ((p.x & 15) || (p.y & 15)) integers = false;
  }
  // The record list can be shared with other holders, so it is copied before the first write;
  // without this, adding a record here would change their paths too.
  if (records_.use_count() > 1) records_ = std::make_shared<std::vector<Record>>(*records_);
  // The first record decides PO_ALL_INTEGERS. Later ones can only clear it, so one fractional
  // point anywhere keeps it off.
  if (records_->empty()) {
    fl |= integers ? PO_ALL_INTEGERS : 0;
  } else if (!integers) {
    fl &= ~PO_ALL_INTEGERS;
  }
  records_->push_back(Record{flags, std::move(points)});
}

void PathObject::AddRectangle(const RECTL& r) {
  // 28.4 fixed point holds pixels up to 2^27 either way: a rectangle
  // reaching beyond is cut there.
  auto fix = [](LONG v) {
    // Multiplied in 64 bits, so the clamp sees the true product: pixel 10 gives 160, and 2^27 is
    // cut from 2^31 to INT32_MAX. That limit has fraction bits set, so a rectangle cut there is
    // not counted as all integers.
    return static_cast<FIX>(std::clamp<int64_t>(int64_t{v} * 16, INT32_MIN, INT32_MAX));
  };
  AddRecord(PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE,
            {{fix(r.left), fix(r.top)},
             {fix(r.right), fix(r.top)},
             {fix(r.right), fix(r.bottom)},
             {fix(r.left), fix(r.bottom)}});
}

// The box is in 28.4 units and covers Bezier control points as well, so it can be larger than the
// curve itself. An empty path gives zeros.
RECTFX PathObject::GetBounds() const {
  RECTFX box = {0, 0, 0, 0};
  bool first = true;
  for (const Record& record : *records_) {
    for (const POINTFIX& p : record.points) {
      if (first) {
        box = RECTFX{p.x, p.y, p.x, p.y};
        first = false;
        continue;
      }
      box.xLeft = std::min(box.xLeft, p.x);
      box.yTop = std::min(box.yTop, p.y);
      box.xRight = std::max(box.xRight, p.x);
      box.yBottom = std::max(box.yBottom, p.y);
    }
  }
  return box;
}

// --- ClipObject -------------------------------------------------------------

ClipObject::ClipObject() : CLIPOBJ() {
  iDComplexity = DC_TRIVIAL;
  iFComplexity = FC_RECT;
  iMode = TC_RECTANGLES;
}

std::unique_ptr<ClipObject> ClipObject::MakeRect(const RECTL& rect, ULONG uniq) {
  auto clip = std::make_unique<ClipObject>();
  clip->iUniq = uniq;
  clip->iDComplexity = DC_RECT;
  clip->rclBounds = rect;
  clip->rects_ = {rect};
  return clip;
}

// Clips to a path. The bounds also become the one entry in rects_, so a caller that enumerates
// rectangles gets the bounding box, while CLIPOBJ_ppoGetPath yields the exact outline.
std::unique_ptr<ClipObject> ClipObject::MakeOutline(const RECTL& bounds, const PathObject& outline,
                                                    bool evenOdd, ULONG uniq) {
  auto clip = std::make_unique<ClipObject>();
  clip->iUniq = uniq;
  clip->iDComplexity = DC_COMPLEX;
  clip->iFComplexity = FC_COMPLEX;
  clip->iMode = TC_PATHOBJ;
  clip->fjOptions = evenOdd ? OC_EVEN_ODD_OUTLINE : 0;
  clip->rclBounds = bounds;
  clip->rects_.push_back(bounds);
  // The clip holds its own PathObject, so the caller may add to or delete outline afterwards.
  clip->outline_ = std::make_shared<const PathObject>(outline);
  return clip;
}

// Picks the simplest clip that fits: after empty rectangles are dropped, one left becomes a
// DC_RECT clip and several become DC_COMPLEX with their union as bounds.
std::unique_ptr<ClipObject> ClipObject::MakeRegion(std::vector<RECTL> rects, ULONG uniq) {
  rects.erase(std::remove_if(rects.begin(), rects.end(),
                             [](const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }),
              rects.end());
  if (rects.size() == 1) return MakeRect(rects[0], uniq);
  auto clip = std::make_unique<ClipObject>();
  clip->iUniq = uniq;
  clip->iDComplexity = DC_COMPLEX;
  clip->iFComplexity = FC_COMPLEX;
  clip->rclBounds = UnionOf(rects);
  if (rects.empty()) {
    // Nothing visible: a rectangle clip of nothing.
    clip->iDComplexity = DC_RECT;
    clip->iFComplexity = FC_RECT;
    // rects_ keeps one entry even here, so enumeration yields a rectangle without area;
    // CLIPOBJ_ppoGetPath skips it and returns a path with no records.
    clip->rects_.push_back(RECTL{0, 0, 0, 0});
    return clip;
  }
  clip->rects_ = std::move(rects);
  return clip;
}

// --- BrushObject ------------------------------------------------------------

BrushObject::BrushObject(ULONG color) : BRUSHOBJ() { iSolidColor = color; }

// The brush owns its pattern surface; nobody else may delete it after MakePattern.
BrushObject::~BrushObject() {
  if (pattern_) EngDeleteSurface(pattern_);
}

// 0xFFFFFFFF as the solid color tells a driver that the brush is not solid. The xlate pointer is
// only stored and not freed by the brush, so it must stay valid while the brush uses it.
std::unique_ptr<BrushObject> BrushObject::MakePattern(HSURF pattern, XLATEOBJ* xlate) {
  auto brush = std::make_unique<BrushObject>(0xFFFFFFFF);
  brush->pattern_ = pattern;
  brush->pattern_xlate_ = xlate;
  return brush;
}

// Hands out zeroed memory that lives as long as the brush. A new request replaces the old block,
// so earlier pointers must not be used again; a size of 0 returns null and leaves the old block in
// place.
void* BrushObject::AllocRealization(ULONG size) {
  if (size == 0) return nullptr;
  realization_.assign(size, 0);
  pvRbrush = realization_.data();
  return pvRbrush;
}

// --- XformObject ------------------------------------------------------------

XformObject::XformObject(const XFORML& m) : XFORMOBJ(), matrix_(m) {}

// --- XlateObject ------------------------------------------------------------

XlateObject::XlateObject(Kind kind) : XLATEOBJ(), kind_(kind) {
  flXlate = kind == Kind::Trivial ? XO_TRIVIAL : kind == Kind::Cmyk ? XO_FROM_CMYK : 0;
}

std::unique_ptr<XlateObject> XlateObject::MakeTable(std::vector<ULONG> table) {
  auto xlate = std::make_unique<XlateObject>(Kind::Table);
  xlate->table_ = std::move(table);
  xlate->flXlate = XO_TABLE;
  xlate->cEntries = static_cast<ULONG>(xlate->table_.size());
  // Taken after the move, so it points into the object's own table and stays valid as long as the
  // object does.
  xlate->pulXlate = xlate->table_.data();
  return xlate;
}

ULONG XlateObject::Translate(ULONG color) const {
  switch (kind_) {
    case Kind::Trivial:
      return color;
    case Kind::Table:
      // An index beyond the table gives 0 instead of reading past its end.
      return color < table_.size() ? table_[color] : 0;
    case Kind::SwapRB:
      // Exchanges the lowest and third bytes and clears the top one: 0x112233 becomes 0x332211.
      return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    case Kind::Rgb555: {
      const ULONG r = (color >> 10) & 0x1F;
      const ULONG g = (color >> 5) & 0x1F;
      const ULONG b = color & 0x1F;
      // Repeating the top bits in the low ones stretches 5 bits over the full 8: 31 gives 248 | 7
      // = 255, and 16 gives 128 | 4 = 132. Red ends in the lowest byte, so 0x7C00 becomes
      // 0x0000FF.
      return ((r << 3) | (r >> 2)) | (((g << 3) | (g >> 2)) << 8) | (((b << 3) | (b >> 2)) << 16);
    }
    case Kind::Rgb565: {
      const ULONG r = (color >> 11) & 0x1F;
      const ULONG g = (color >> 5) & 0x3F;
      const ULONG b = color & 0x1F;
      // As above, but green has 6 bits and repeats its top two: 63 gives 252 | 3 = 255, and 32
      // gives 128 | 2 = 130.
      return ((r << 3) | (r >> 2)) | (((g << 2) | (g >> 4)) << 8) | (((b << 3) | (b >> 2)) << 16);
    }
    case Kind::Cmyk: {
      // The inks taken away from white.
      const ULONG k = color >> 24;
      ULONG out = 0;
      for (int i = 0; i < 3; ++i) {
        const ULONG ink = (color >> (8 * i)) & 0xFF;
        // Each ink darkens the output byte at its own position, and black scales all three:
        // 0x000000FF gives 0xFFFF00, and black 128 alone gives 255 * 127 / 255 = 127 in each byte.
        out |= ((255 - ink) * (255 - k) / 255) << (8 * i);
      }
      return out;
    }
  }
  return color;
}

// --- StringObject -----------------------------------------------------------

StringObject::StringObject(std::vector<GLYPHPOS> glyphs, std::u16string text, FLONG accel,
                           const RECTL& background)
    : STROBJ(), glyphs_(std::move(glyphs)), text_(std::move(text)) {
  // The public fields are set from the members, because the parameters were moved from. pgp and
  // pwszOrg point into this object and are valid only while it lives.
  cGlyphs = static_cast<ULONG>(glyphs_.size());
  flAccel = accel;
  rclBkGround = background;
  pgp = glyphs_.empty() ? nullptr : glyphs_.data();
  pwszOrg = text_.empty() ? nullptr : text_.data();
}

// --- FontObject -------------------------------------------------------------

FontObject::FontObject(std::shared_ptr<FontFace> face) : FONTOBJ(), face_(std::move(face)) {}

FontObject::~FontObject() = default;

// Frees the previous XformObject, so pointers to it must not be kept across this call.
void FontObject::SetXform(const XFORML& m) { xform_ = std::make_unique<XformObject>(m); }

}  // namespace platform::ddi

using platform::ddi::BrushObject;
using platform::ddi::ClipObject;
using platform::ddi::FontObject;
using platform::ddi::PathObject;
using platform::ddi::StringObject;
using platform::ddi::XformObject;
using platform::ddi::XlateObject;

ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) { return pbo ? pbo->iSolidColor : 0xFFFFFFFF; }

ULONG BRUSHOBJ_ulGetCmykColor(BRUSHOBJ* pbo) {
  // The cast requires that the record really is the base of a BrushObject. The same holds for the
  // other functions here that cast to a derived object.
  return pbo && (pbo->flColorType & BR_CMYKCOLOR) ? static_cast<BrushObject*>(pbo)->GetCmyk() : 0;
}

PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  return pbo ? static_cast<BrushObject*>(pbo)->AllocRealization(cj) : nullptr;
}

PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) { return pbo ? pbo->pvRbrush : nullptr; }

void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (ppo) static_cast<PathObject*>(ppo)->enum_index = 0;
}

// Returns TRUE while more records remain, so the last record arrives together with FALSE and must
// still be used: two records give TRUE, then FALSE. A further call reports a count of 0.
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  if (!ppo || !ppd) return FALSE;
  auto* path = static_cast<PathObject*>(ppo);
  const auto& records = path->GetRecords();
  if (path->enum_index >= records.size()) {
    ppd->flags = 0;
    ppd->count = 0;
    ppd->pptfx = nullptr;
    return FALSE;
  }
  auto& record = const_cast<PathObject::Record&>(records[path->enum_index++]);
  ppd->flags = record.flags;
  ppd->count = static_cast<ULONG>(record.points.size());
  // Points into the path's own storage, so it holds only until the path is changed or deleted.
  ppd->pptfx = record.points.empty() ? nullptr : record.points.data();
  return path->enum_index < records.size() ? TRUE : FALSE;
}

void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx) {
  if (!ppo || !prectfx) return;
  *prectfx = static_cast<PathObject*>(ppo)->GetBounds();
}

void EngDeletePath(PATHOBJ* ppo) { delete static_cast<PathObject*>(ppo); }

// Returns a new path that the caller owns and frees with EngDeletePath, or null for a trivial
// clip. Without an outline, each rectangle with area becomes one closed figure.
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return nullptr;
  auto* clip = static_cast<ClipObject*>(pco);
  if (const PathObject* outline = clip->GetOutline()) {
    auto* copy = new PathObject(*outline);
    // The copy would otherwise carry over the outline's enumeration position.
    copy->enum_index = 0;
    return copy;
  }
  auto* path = new PathObject();
  for (const RECTL& r : clip->GetRects()) {
    if (r.left < r.right && r.top < r.bottom) path->AddRectangle(r);
  }
  return path;
}

ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit) {
  if (!pco) return 0;
  auto* clip = static_cast<ClipObject*>(pco);
  clip->enum_index = 0;
  return static_cast<ULONG>(clip->GetRects().size());
}

BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  if (!pco || !pul || cj < sizeof(ENUMRECTS)) return FALSE;
  auto* clip = static_cast<ClipObject*>(pco);
  auto* out = reinterpret_cast<ENUMRECTS*>(pul);
  // ENUMRECTS already contains one RECTL, hence the 1; a buffer with room for two more holds 3.
  const size_t capacity = 1 + (cj - sizeof(ENUMRECTS)) / sizeof(RECTL);
  const auto& rects = clip->GetRects();
  size_t n = 0;
  while (n < capacity && clip->enum_index < rects.size())
    out->arcl[n++] = rects[clip->enum_index++];
  out->c = static_cast<ULONG>(n);
  // TRUE asks the caller to call again. enum_index keeps the position between calls, so
  // CLIPOBJ_cEnumStart must come first to begin anew.
  return clip->enum_index < rects.size() ? TRUE : FALSE;
}

ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  if (!pxo) return DDI_ERROR;
  const XFORML& m = static_cast<XformObject*>(pxo)->GetMatrix();
  if (pxform) *pxform = m;
  // Tested from the most general case down, so a scale of 2 with an offset of 10 reports GX_SCALE,
  // not GX_OFFSET.
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  if (m.eDx != 0 || m.eDy != 0) return GX_OFFSET;
  return GX_IDENTITY;
}

ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  if (!pxlo) return iColor;
  return static_cast<XlateObject*>(pxlo)->Translate(iColor);
}

ULONG* XLATEOBJ_piVector(XLATEOBJ* pxlo) { return pxlo ? pxlo->pulXlate : nullptr; }

ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  if (!pxlo || iPal != XO_SRCPALETTE || !pxlo->pulXlate) return 0;
  // A null buffer asks for the number of entries; otherwise no more than cPal are copied.
  if (!pPal) return pxlo->cEntries;
  const ULONG n = std::min(cPal, pxlo->cEntries);
  std::memcpy(pPal, pxlo->pulXlate, n * sizeof(ULONG));
  return n;
}

ULONG XLATEOBJ_cGetSourceProfile(XLATEOBJ* pxlo, ULONG cjProfile, PVOID pvProfile) {
  if (!pxlo) return 0;
  const std::string& profile = static_cast<XlateObject*>(pxlo)->GetProfile();
  // Copies the whole profile or nothing. The size is returned either way, so a caller can ask with
  // a null buffer first and then allocate.
  if (pvProfile && cjProfile >= profile.size()) std::memcpy(pvProfile, profile.data(), profile.size());
  return static_cast<ULONG>(profile.size());
}

void STROBJ_vEnumStart(STROBJ* pstro) {
  if (pstro) static_cast<StringObject*>(pstro)->enum_index = 0;
}

// Hands out the glyphs in batches of at most kBatch, pointing into the string's own array. For
// kBatch + 1 glyphs the first call returns TRUE, and the second returns FALSE with the last glyph.
static BOOL EnumGlyphs(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  if (!pstro || !pc || !ppgpos) return FALSE;
  auto* str = static_cast<StringObject*>(pstro);
  const auto& glyphs = str->GetGlyphs();
  // The min keeps this unsigned subtraction from wrapping if enum_index lies beyond the end.
  const size_t left = glyphs.size() - std::min(glyphs.size(), str->enum_index);
  const size_t n = std::min<size_t>(left, StringObject::kBatch);
  *pc = static_cast<ULONG>(n);
  *ppgpos = n ? const_cast<GLYPHPOS*>(glyphs.data() + str->enum_index) : nullptr;
  str->enum_index += n;
  return str->enum_index < glyphs.size() ? TRUE : FALSE;
}

BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  return EnumGlyphs(pstro, pc, ppgpos);
}

BOOL STROBJ_bEnumPositionsOnly(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  return EnumGlyphs(pstro, pc, ppgpos);
}

IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo) {
  return pfo ? static_cast<FontObject*>(pfo)->GetFace()->GetMetrics() : nullptr;
}

FD_GLYPHSET* FONTOBJ_pfdg(FONTOBJ* pfo) {
  return pfo ? static_cast<FontObject*>(pfo)->GetFace()->GetGlyphSet() : nullptr;
}

PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile) {
  // Cleared first, so each early return below reports a size of 0.
  if (pcjFile) *pcjFile = 0;
  if (!pfo) return nullptr;
  platform::ddi::FontFace* face = static_cast<FontObject*>(pfo)->GetFace();
  if (!face->GetFileData()) return nullptr;
  if (pcjFile) *pcjFile = face->GetFileSize();
  // The bytes still belong to the face; the cast only fits the return type, and the caller must
  // neither free nor change them.
  return const_cast<uint8_t*>(face->GetFileData());
}

XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
  return pfo ? static_cast<FontObject*>(pfo)->GetXform() : nullptr;
}
