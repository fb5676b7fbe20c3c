#include "platform/spool/page_calls.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H

#include <algorithm>
#include <cctype>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/fx_number_text.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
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
#include "platform/paths/utf16_conversion.h"
#include "platform/spool/blank_font.h"
#include "platform/spool/bmp_files.h"
#include "platform/spool/field_appearances.h"
#include "platform/spool/image_pictures.h"
#include "platform/spool/markup_appearances.h"
#include "platform/spool/mesh_shadings.h"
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
    double unitsPerEm = 1000;
    std::unordered_map<DWORD, std::pair<ULONG, char16_t>> codes;
    // The characters of codes whose glyph stands for more than one (a
    // ligature, "tt" drawn as one glyph).
    std::unordered_map<DWORD, std::u16string> texts;
  };
  std::map<const CPDF_Font*, Font> fonts;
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

DocumentFonts::DocumentFonts() : impl_(std::make_unique<Impl>()) {}
DocumentFonts::~DocumentFonts() = default;

namespace {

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
// Type 3 glyphs drawn inside Type 3 glyphs, at most this deep (a font may
// draw itself).
constexpr int kMaxGlyphDepth = 4;

struct DevicePoint {
  double x = 0, y = 0;
};

DevicePoint Map(const CFX_Matrix& m, double x, double y) {
  return DevicePoint{m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
}

long long ToFix(double v) {
  v = std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
  return std::llround(v * 16);
}

LONG Round(double v) {
  v = std::clamp(v, -kMaxCoordinate, kMaxCoordinate);
  return static_cast<LONG>(std::floor(v + 0.5));
}

std::string Hex(uint32_t v) { return RecordedJobWriter::Hex(v); }

// A number for job text and content: the C locale's point, no exponent.
std::string Num(double v) { return FX_FloatToText(static_cast<float>(v)); }

std::string RectText(const RECTL& r) { return RecordedJobWriter::Rect(r.left, r.top, r.right, r.bottom); }

bool Intersect(RECTL* a, const RECTL& b) {
  a->left = std::max(a->left, b.left);
  a->top = std::max(a->top, b.top);
  a->right = std::min(a->right, b.right);
  a->bottom = std::min(a->bottom, b.bottom);
  return a->left < a->right && a->top < a->bottom;
}

RECTL Union(const RECTL& a, const RECTL& b) {
  return RECTL{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

// The pixels a device-space box covers (pixel centres inside).
RECTL PixelsOf(double l, double t, double r, double b) {
  return RECTL{Round(std::min(l, r)), Round(std::min(t, b)), Round(std::max(l, r)),
               Round(std::max(t, b))};
}

// The device bounding box of a rectangle in some space.
RECTL BoundsOf(const CFX_Matrix& m, const CFX_FloatRect& rect) {
  const DevicePoint p[4] = {Map(m, rect.left, rect.bottom), Map(m, rect.right, rect.bottom),
                            Map(m, rect.left, rect.top), Map(m, rect.right, rect.top)};
  double l = p[0].x, r = p[0].x, t = p[0].y, b = p[0].y;
  for (const DevicePoint& q : p) {
    l = std::min(l, q.x);
    r = std::max(r, q.x);
    t = std::min(t, q.y);
    b = std::max(b, q.y);
  }
  return RECTL{static_cast<LONG>(std::floor(std::clamp(l, -kMaxCoordinate, kMaxCoordinate))),
               static_cast<LONG>(std::floor(std::clamp(t, -kMaxCoordinate, kMaxCoordinate))),
               static_cast<LONG>(std::ceil(std::clamp(r, -kMaxCoordinate, kMaxCoordinate))),
               static_cast<LONG>(std::ceil(std::clamp(b, -kMaxCoordinate, kMaxCoordinate)))};
}

// Scale of lengths under a matrix (the square root of its area factor).
double LengthScale(const CFX_Matrix& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

// A path's records in the recorded form: one record per run of lines or of
// curves, the first of each figure beginning it and the last closing it
// when the figure is closed. Empty for a path without segments.
std::string PathRecords(const CFX_PathData& path, const CFX_Matrix& toDevice) {
  struct Record {
    FLONG flags = 0;
    std::vector<DevicePoint> points;
  };
  std::vector<Record> records;
  const int n = path.GetPointCount();
  const FX_PATHPOINT* pts = path.GetPoints();
  bool figureOpen = false;
  auto closeFigure = [&](bool closed) {
    if (!figureOpen || records.empty()) return;
    records.back().flags |= PD_ENDSUBPATH | (closed ? PD_CLOSEFIGURE : 0);
    figureOpen = false;
  };
  for (int i = 0; i < n; ++i) {
    const int type = pts[i].m_Flag & FXPT_TYPE;
    const DevicePoint p = Map(toDevice, pts[i].m_PointX, pts[i].m_PointY);
    if (type == FXPT_MOVETO) {
      closeFigure(false);
      Record r;
      r.flags = PD_BEGINSUBPATH;
      r.points.push_back(p);
      records.push_back(std::move(r));
      figureOpen = true;
    } else if (type == FXPT_BEZIERTO && i + 2 < n) {
      if (!figureOpen) continue;
      const DevicePoint p2 = Map(toDevice, pts[i + 1].m_PointX, pts[i + 1].m_PointY);
      const DevicePoint p3 = Map(toDevice, pts[i + 2].m_PointX, pts[i + 2].m_PointY);
      Record* r = &records.back();
      if (!(r->flags & PD_BEZIERS) && !(r->points.size() == 1 && (r->flags & PD_BEGINSUBPATH))) {
        records.push_back(Record());
        r = &records.back();
      }
      r->flags |= PD_BEZIERS;
      r->points.push_back(p);
      r->points.push_back(p2);
      r->points.push_back(p3);
      i += 2;
      if (pts[i].m_Flag & FXPT_CLOSEFIGURE) closeFigure(true);
      continue;
    } else {
      if (!figureOpen) continue;
      Record* r = &records.back();
      if (r->flags & PD_BEZIERS) {
        records.push_back(Record());
        r = &records.back();
      }
      r->points.push_back(p);
    }
    if (pts[i].m_Flag & FXPT_CLOSEFIGURE) closeFigure(true);
  }
  closeFigure(false);
  std::string out;
  bool any = false;
  for (const Record& r : records) {
    if (r.points.size() < 2 && (r.flags & PD_BEGINSUBPATH) && !(r.flags & PD_CLOSEFIGURE)) {
      // A lone move-to draws nothing.
      continue;
    }
    if (!out.empty()) out += '|';
    out += std::to_string(r.flags) + ":";
    for (size_t k = 0; k < r.points.size(); ++k) {
      if (k) out += ';';
      out += std::to_string(ToFix(r.points[k].x)) + "," + std::to_string(ToFix(r.points[k].y));
    }
    if (r.points.size() > 1) any = true;
  }
  return any ? out : std::string();
}

// The dashes of a path's stroke as open subpaths of their own (curves
// flattened finely enough for the device), lengths in the path's space: a
// dash array whose lengths are all zero, or one far finer than the path,
// draws the path whole.
CFX_PathData DashedPath(const CFX_PathData& path, const CFX_Matrix& toDevice,
                        const std::vector<float>& dashArray, float phase) {
  std::vector<double> dashes(dashArray.begin(), dashArray.end());
  if (dashes.size() % 2) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
  double period = 0;
  for (double& d : dashes) period += (d = std::max(0.0, d));
  if (period <= 0) return path;
  CFX_PathData out;
  const int n = path.GetPointCount();
  const FX_PATHPOINT* pts = path.GetPoints();
  // The subpaths as polylines.
  std::vector<std::vector<DevicePoint>> lines;
  for (int i = 0; i < n; ++i) {
    const int type = pts[i].m_Flag & FXPT_TYPE;
    const DevicePoint p{pts[i].m_PointX, pts[i].m_PointY};
    if (type == FXPT_MOVETO || lines.empty()) {
      lines.push_back({p});
    } else if (type == FXPT_BEZIERTO && i + 2 < n) {
      const DevicePoint a = lines.back().back(), b = p, c{pts[i + 1].m_PointX, pts[i + 1].m_PointY},
                        d{pts[i + 2].m_PointX, pts[i + 2].m_PointY};
      const DevicePoint da = Map(toDevice, a.x, a.y), dd = Map(toDevice, d.x, d.y),
                        db = Map(toDevice, b.x, b.y), dc = Map(toDevice, c.x, c.y);
      const double reach = std::hypot(db.x - da.x, db.y - da.y) + std::hypot(dc.x - db.x, dc.y - db.y) +
                           std::hypot(dd.x - dc.x, dd.y - dc.y);
      const int steps = std::clamp(static_cast<int>(reach / 4), 4, 64);
      for (int k = 1; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps, u = 1 - t;
        lines.back().push_back(DevicePoint{
            u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
      }
      i += 2;
      if (pts[i].m_Flag & FXPT_CLOSEFIGURE) lines.back().push_back(lines.back().front());
      continue;
    } else {
      lines.back().push_back(p);
    }
    if (type != FXPT_MOVETO && (pts[i].m_Flag & FXPT_CLOSEFIGURE))
      lines.back().push_back(lines.back().front());
  }
  // A pattern far finer than the path (tens of thousands of dashes) is
  // drawn whole rather than as a flood of calls.
  double total = 0;
  for (const std::vector<DevicePoint>& polyline : lines)
    for (size_t k = 1; k < polyline.size(); ++k)
      total += std::hypot(polyline[k].x - polyline[k - 1].x, polyline[k].y - polyline[k - 1].y);
  if (total / period * dashes.size() > 50000) return path;
  for (const std::vector<DevicePoint>& polyline : lines) {
    // Each subpath starts the pattern afresh at the phase.
    size_t index = 0;
    double left = dashes[0];  // of the current dash or gap
    for (double offset = std::fmod(std::max(0.0, static_cast<double>(phase)), period); offset > 0;) {
      if (offset >= left) {
        offset -= left;
        index = (index + 1) % dashes.size();
        left = dashes[index];
      } else {
        left -= offset;
        offset = 0;
      }
    }
    bool on = index % 2 == 0;
    auto point = [&](const DevicePoint& p, bool move) {
      if (move)
        out.MoveTo(static_cast<float>(p.x), static_cast<float>(p.y));
      else
        out.LineTo(static_cast<float>(p.x), static_cast<float>(p.y));
    };
    // The next dash or gap; dashes of no length still mark a point.
    auto advance = [&](const DevicePoint& at) {
      while (left <= 0) {
        index = (index + 1) % dashes.size();
        on = index % 2 == 0;
        left = dashes[index];
        if (on) point(at, true);
        if (on && left <= 0) point(at, false);
      }
    };
    if (on) point(polyline[0], true);
    if (on && left <= 0) point(polyline[0], false);
    advance(polyline[0]);
    for (size_t k = 1; k < polyline.size(); ++k) {
      DevicePoint from = polyline[k - 1];
      const DevicePoint to = polyline[k];
      double length = std::hypot(to.x - from.x, to.y - from.y);
      while (length > 0) {
        const double step = std::min(left, length);
        const double t = step / length;
        const DevicePoint at{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        if (on) point(at, false);
        from = at;
        length -= step;
        left -= step;
        advance(at);
      }
    }
  }
  return out;
}

// A calibrated colour space (CalRGB, CalGray) as its parameters, to turn
// its values into sRGB the way the colour science of the format says
// (the engine takes its values as they are).
struct Calibration {
  bool rgb = true;
  double white[3] = {0.9505, 1, 1.089};
  double gamma[3] = {1, 1, 1};
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// The calibration of a colour space, or of the space its colours end in (a
// separation's or DeviceN's alternate, an indexed base); false when none.
bool CalibrationOf(const CPDF_Object* cs, Calibration* out, int depth = 0) {
  const CPDF_Object* direct = cs ? cs->GetDirect() : nullptr;
  const CPDF_Array* array = direct ? direct->AsArray() : nullptr;
  if (!array || array->GetCount() < 2 || depth > 4) return false;
  const CFX_ByteString name = array->GetString(0);
  if (name == "Separation" || name == "DeviceN")
    return array->GetCount() > 2 && CalibrationOf(array->GetElementValue(2), out, depth + 1);
  if (name == "Indexed" || name == "I") return CalibrationOf(array->GetElementValue(1), out, depth + 1);
  if (name != "CalRGB" && name != "CalGray") return false;
  const CPDF_Dictionary* dict = array->GetDict(1);
  if (!dict) return false;
  out->rgb = name == "CalRGB";
  auto numbers = [](const CPDF_Array* a, double* v, int n) {
    if (!a || static_cast<int>(a->GetCount()) < n) return;
    for (int i = 0; i < n; ++i) v[i] = a->GetNumber(i);
  };
  numbers(dict->GetArray("WhitePoint"), out->white, 3);
  if (out->rgb) {
    numbers(dict->GetArray("Gamma"), out->gamma, 3);
    numbers(dict->GetArray("Matrix"), out->matrix, 9);
  } else {
    out->gamma[0] = dict->GetNumber("Gamma", 1);
  }
  return out->white[1] > 0;
}

// Calibrated components (0..1) as sRGB 0x00BBGGRR: through XYZ, adapted
// from the space's white to D65 (Bradford), then the sRGB curve.
uint32_t CalibratedToBgr(const Calibration& c, const double* v) {
  double xyz[3];
  if (c.rgb) {
    double linear[3];
    for (int k = 0; k < 3; ++k) linear[k] = std::pow(std::clamp(v[k], 0.0, 1.0), c.gamma[k]);
    for (int r = 0; r < 3; ++r)
      xyz[r] = c.matrix[r] * linear[0] + c.matrix[3 + r] * linear[1] + c.matrix[6 + r] * linear[2];
  } else {
    const double l = std::pow(std::clamp(v[0], 0.0, 1.0), c.gamma[0]);
    for (int r = 0; r < 3; ++r) xyz[r] = c.white[r] * l;
  }
  static const double kBradford[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135,
                                      0.0367, 0.0389, -0.0685, 1.0296};
  static const double kBradfordInverse[9] = {0.9869929, -0.1470543, 0.1599627, 0.4323053, 0.5183603,
                                             0.0492912, -0.0085287, 0.0400428, 0.9684867};
  static const double kD65[3] = {0.95047, 1, 1.08883};
  auto apply = [](const double* m, const double* in, double* out) {
    for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * in[0] + m[3 * r + 1] * in[1] + m[3 * r + 2] * in[2];
  };
  double cone[3], whiteCone[3], d65Cone[3];
  apply(kBradford, xyz, cone);
  apply(kBradford, c.white, whiteCone);
  apply(kBradford, kD65, d65Cone);
  for (int k = 0; k < 3; ++k) cone[k] *= whiteCone[k] != 0 ? d65Cone[k] / whiteCone[k] : 1;
  double adapted[3];
  apply(kBradfordInverse, cone, adapted);
  static const double kToSrgb[9] = {3.2404542, -1.5371385, -0.4985314, -0.9692660, 1.8760108,
                                    0.0415560, 0.0556434, -0.2040259, 1.0572252};
  double rgb[3];
  apply(kToSrgb, adapted, rgb);
  uint32_t bgr = 0;
  for (int k = 0; k < 3; ++k) {
    const double x = std::clamp(rgb[k], 0.0, 1.0);
    const double e = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
    bgr |= static_cast<uint32_t>(std::lround(e * 255)) << (8 * k);
  }
  return bgr;
}

// A colour the engine drew from a calibrated space's values (taken as
// they are) turned into what they stand for.
uint32_t Calibrated(const Calibration& c, uint32_t bgr) {
  const double v[3] = {(bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0};
  return CalibratedToBgr(c, v);
}

// The colour of a PDF colour as the destination's 0x00BBGGRR. Device gray
// and RGB are converted here; every other space (CMYK, ICC, Lab, indexed,
// separations) is drawn by the engine once per colour and read back, so it
// converts as the engine draws it.
class ColorResolver {
 public:
  explicit ColorResolver(CPDF_Document* doc) : doc_(doc) {}

  // A device CMYK colour as 0xCCMMYYKK text (the printer keeps it CMYK);
  // empty for colours of other spaces.
  static std::string CmykOf(const CPDF_Color* color) {
    if (!color || color->IsNull() || color->GetFamily() != PDFCS_DEVICECMYK) return std::string();
    const std::vector<float>& v = color->GetComps();
    if (v.size() < 4) return std::string();
    uint32_t inks = 0;
    for (int i = 0; i < 4; ++i)
      inks = (inks << 8) | static_cast<uint32_t>(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255));
    return RecordedJobWriter::Hex(inks);
  }

  uint32_t ToBgr(const CPDF_Color* color) {
    if (!color || color->IsNull()) return 0;
    const std::vector<float>& v = color->GetComps();
    auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255 + 0.5f); };
    const int family = color->GetFamily();
    Calibration calibration;
    if ((family == PDFCS_CALGRAY || family == PDFCS_CALRGB) &&
        v.size() >= (family == PDFCS_CALRGB ? 3u : 1u) &&
        CalibrationOf(color->GetColorSpaceObject(), &calibration)) {
      const double comps[3] = {v[0], v.size() > 1 ? v[1] : 0, v.size() > 2 ? v[2] : 0};
      return CalibratedToBgr(calibration, comps);
    }
    if ((family == PDFCS_DEVICEGRAY || family == PDFCS_CALGRAY) && v.size() >= 1) {
      const uint32_t g = byte(v[0]);
      return g | (g << 8) | (g << 16);
    }
    if ((family == PDFCS_DEVICERGB || family == PDFCS_CALRGB) && v.size() >= 3)
      return byte(v[0]) | (byte(v[1]) << 8) | (byte(v[2]) << 16);
    if (family == PDFCS_ICCBASED && v.size() == 1) {
      const uint32_t g = byte(v[0]);
      return g | (g << 8) | (g << 16);
    }
    if (family == PDFCS_ICCBASED && v.size() == 3)
      return byte(v[0]) | (byte(v[1]) << 8) | (byte(v[2]) << 16);
    std::string key = std::to_string(family) + ":" +
                      std::to_string(reinterpret_cast<uintptr_t>(color->GetColorSpaceObject()));
    for (float f : v) key += ":" + Num(f);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    const uint32_t bgr = Swatch(color);
    cache_.emplace(key, bgr);
    return bgr;
  }

 private:
  uint32_t Swatch(const CPDF_Color* color) {
    const FX_ARGB fallback = color->GetARGB();
    const uint32_t approx = ((fallback >> 16) & 0xFF) | (fallback & 0xFF00) | ((fallback & 0xFF) << 16);
    std::string content = "q ";
    ObjectPtr resources(new CPDF_Dictionary);
    const std::vector<float>& v = color->GetComps();
    std::string comps;
    for (float f : v) comps += Num(f) + " ";
    if (color->GetFamily() == PDFCS_DEVICECMYK && v.size() == 4) {
      content += comps + "k ";
    } else if (CPDF_Object* cs = color->GetColorSpaceObject()) {
      auto* spaces = new CPDF_Dictionary;
      spaces->SetAt("CS0", cs->Clone());
      static_cast<CPDF_Dictionary*>(resources.get())->SetAt("ColorSpace", spaces);
      content += "/CS0 cs " + comps + "sc ";
    } else {
      return approx;
    }
    content += "-1 -1 4 4 re f Q";
    CFX_DIBitmap bitmap;
    if (!bitmap.Create(2, 2, FXDIB_Rgb32)) return approx;
    bitmap.Clear(0xFFFFFFFF);
    CFX_FxgeDevice device;
    device.Attach(&bitmap);
    CFX_Matrix identity;
    if (!CPDF_RenderContext::RenderContentFragment(
            &device, doc_, reinterpret_cast<const BYTE*>(content.data()),
            static_cast<DWORD>(content.size()), static_cast<CPDF_Dictionary*>(resources.get()),
            &identity))
      return approx;
    const FX_ARGB c = bitmap.GetPixel(0, 0);
    const uint32_t bgr = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
    Calibration calibration;
    return CalibrationOf(color->GetColorSpaceObject(), &calibration) ? Calibrated(calibration, bgr)
                                                                      : bgr;
  }

  CPDF_Document* doc_;
  std::unordered_map<std::string, uint32_t> cache_;
};

// ---------------------------------------------------------------------------
// Fonts.

// Whether a character is text a reader may be given: not U+FFFD (a
// writer's "unknown"), not a control character.
bool IsTextUnit(char16_t c) { return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0xFFFD; }

// The one UTF-16 unit a glyph's text is given as: its character, the
// ligature character for the letters of a ligature, or 0 (unknown, no
// text, several other characters, or a character beyond the basic plane).
char16_t TextUnitOf(const CFX_WideString& text) {
  const std::u16string t = text.ToU16String();
  if (t.size() == 1 && (t[0] < 0xD800 || t[0] > 0xDFFF)) return IsTextUnit(t[0]) ? t[0] : 0;
  static const std::pair<std::u16string_view, char16_t> kLigatures[] = {
      {u"ff", 0xFB00}, {u"fi", 0xFB01}, {u"fl", 0xFB02},
      {u"ffi", 0xFB03}, {u"ffl", 0xFB04}, {u"st", 0xFB06}};
  for (const auto& ligature : kLigatures) {
    if (t == ligature.first) return ligature.second;
  }
  return 0;
}

// Whether an image is a stencil mask (painted in the fill colour).
bool IsStencil(const CPDF_ImageObject* image) {
  const CPDF_Stream* stream = image->GetStream();
  const CPDF_Dictionary* dict = stream ? stream->GetDict() : nullptr;
  return dict && (dict->GetBoolean("ImageMask") || dict->GetBoolean("IM"));
}

// Whether a Type 3 glyph procedure starts with d1 (its glyph a shape
// painted in the text's fill colour) rather than d0.
bool IsShapeGlyph(CPDF_Stream* proc) {
  CPDF_StreamAcc acc;
  if (!acc.LoadAllData(proc)) return false;
  const std::string_view data(reinterpret_cast<const char*>(acc.GetData()),
                              std::min<size_t>(acc.GetSize(), 256));
  size_t at = 0;
  for (int token = 0; token < 8 && at < data.size(); ++token) {
    while (at < data.size() && (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == '%')) {
      if (data[at] == '%') {
        while (at < data.size() && data[at] != '\n' && data[at] != '\r') ++at;
      } else {
        ++at;
      }
    }
    const size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    const std::string_view word = data.substr(start, at - start);
    if (word == "d1") return true;
    if (word == "d0") return false;
  }
  return false;
}

// A PDF name's bytes as UTF-8 (bytes read as Latin-1).
std::string NameText(std::string_view bytes) {
  std::u16string wide;
  for (unsigned char c : bytes) wide.push_back(c);
  return Utf16ToUtf8(wide);
}

// The base font name without a subset tag ("ABCDEF+").
std::string WithoutSubsetTag(const CFX_ByteString& base) {
  std::string name(base.AsStringView());
  if (name.size() > 7 && name[6] == '+' &&
      std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; }))
    name.erase(0, 7);
  return name;
}

// The Windows CJK charset of a composite font's character collection; -1
// for others.
int CollectionCharset(CPDF_Font* font) {
  if (!font->IsCIDFont()) return -1;
  CPDF_Dictionary* dict = font->GetFontDict();
  CPDF_Array* descendants = dict ? dict->GetArray("DescendantFonts") : nullptr;
  CPDF_Object* first = descendants && descendants->GetCount() > 0 ? descendants->GetElementValue(0) : nullptr;
  CPDF_Dictionary* cid = first ? first->GetDict() : nullptr;
  CPDF_Dictionary* info = cid ? cid->GetDict("CIDSystemInfo") : nullptr;
  const CFX_ByteString ordering = info ? info->GetString("Ordering") : CFX_ByteString();
  if (ordering == "Japan1") return 128;
  if (ordering == "GB1") return 134;
  if (ordering == "CNS1") return 136;
  if (ordering == "Korea1" || ordering == "KR") return 129;
  return -1;
}

// For a composite font whose codes are its CIDs (the Identity-H and
// Identity-V CMaps) and whose CIDs are its glyph handles (a CID-keyed
// program, or glyph indices through an identity CIDToGIDMap), the codes
// past which no glyph lies: `handles` handles from 0 up. 0 for other fonts,
// whose codes are walked in full.
DWORD IdentityCodeLimit(CPDF_Font* font, size_t handles, bool cidKeyed) {
  CPDF_Dictionary* dict = font->IsCIDFont() ? font->GetFontDict() : nullptr;
  if (!dict || handles == 0 || handles > 0x10000) return 0;
  const CFX_ByteString encoding = dict->GetString("Encoding");
  if (encoding != "Identity-H" && encoding != "Identity-V") return 0;
  if (!cidKeyed) {
    CPDF_Array* descendants = dict->GetArray("DescendantFonts");
    CPDF_Object* first = descendants && descendants->GetCount() > 0 ? descendants->GetElementValue(0) : nullptr;
    CPDF_Dictionary* cid = first ? first->GetDict() : nullptr;
    if (!cid || cid->GetStream("CIDToGIDMap")) return 0;
  }
  return static_cast<DWORD>(handles);
}

// The decoded OpenType program of a font's descriptor (FontFile3 of
// subtype OpenType); empty when it has none.
std::vector<uint8_t> OpenTypeProgramOf(CPDF_Font* font) {
  CPDF_Dictionary* dict = font->GetFontDict();
  if (!dict) return {};
  CPDF_Dictionary* descriptor = dict->GetDict("FontDescriptor");
  if (!descriptor && font->IsCIDFont()) {
    CPDF_Array* descendants = dict->GetArray("DescendantFonts");
    CPDF_Object* first = descendants && descendants->GetCount() > 0 ? descendants->GetElementValue(0) : nullptr;
    if (CPDF_Dictionary* cid = first ? first->GetDict() : nullptr) descriptor = cid->GetDict("FontDescriptor");
  }
  CPDF_Stream* file = descriptor ? descriptor->GetStream("FontFile3") : nullptr;
  if (!file || file->GetDict()->GetString("Subtype") != "OpenType") return {};
  CPDF_StreamAcc acc;
  if (!acc.LoadAllData(file)) return {};
  return std::vector<uint8_t>(acc.GetData(), acc.GetData() + acc.GetSize());
}

// Face `index` of a font collection ("ttcf") as a font file of its own:
// its table directory and the tables it uses, with their offsets moved.
// A file that is no collection comes back as it is; a damaged one empty.
// (The driver finds a face of a collection by its full name, which a
// document's font seldom gives: "CambriaMath" for "Cambria Math".)
std::vector<uint8_t> FaceOfCollection(const std::vector<uint8_t>& file, long index) {
  auto u32 = [&](uint64_t at) {
    return (uint32_t{file[at]} << 24) | (uint32_t{file[at + 1]} << 16) | (uint32_t{file[at + 2]} << 8) | file[at + 3];
  };
  if (file.size() < 16 || std::memcmp(file.data(), "ttcf", 4) != 0) return file;
  const uint64_t entry = 12 + 4 * static_cast<uint64_t>(index);
  if (index < 0 || static_cast<uint64_t>(index) >= u32(8) || entry + 4 > file.size()) return {};
  const uint64_t face = u32(entry);
  if (face + 12 > file.size()) return {};
  const uint32_t tables = (uint32_t{file[face + 4]} << 8) | file[face + 5];
  const uint64_t directory = 12 + 16 * uint64_t{tables};
  if (face + directory > file.size()) return {};
  std::vector<uint8_t> out(file.begin() + static_cast<ptrdiff_t>(face),
                           file.begin() + static_cast<ptrdiff_t>(face + directory));
  for (uint32_t i = 0; i < tables; ++i) {
    const size_t record = 12 + 16 * size_t{i};
    const uint64_t offset = u32(face + record + 8), length = u32(face + record + 12);
    if (offset + length > file.size()) return {};
    while (out.size() % 4) out.push_back(0);
    const uint32_t moved = static_cast<uint32_t>(out.size());
    for (int k = 0; k < 4; ++k) out[record + 8 + k] = static_cast<uint8_t>(moved >> (24 - 8 * k));
    out.insert(out.end(), file.begin() + static_cast<ptrdiff_t>(offset),
               file.begin() + static_cast<ptrdiff_t>(offset + length));
  }
  return out;
}

// Pitch and family bits of the PDF font flags.
int PitchOf(DWORD flags) {
  if (flags & PDFFONT_FIXEDPITCH) return FIXED_PITCH | FF_MODERN;
  if (flags & PDFFONT_SCRIPT) return VARIABLE_PITCH | FF_SCRIPT;
  if (flags & PDFFONT_SERIF) return VARIABLE_PITCH | FF_ROMAN;
  return VARIABLE_PITCH | FF_SWISS;
}

// The Windows face a standard font stands for, as the font mapper pairs
// them ("Helvetica-Bold" is "Arial" in style "Bold"); false for the other
// standard fonts and other names.
bool WindowsFaceOf(const CFX_ByteString& standard, std::string* family, std::string* style) {
  const std::string name(standard.AsStringView());
  if (name.rfind("Helvetica", 0) == 0)
    *family = "Arial";
  else if (name.rfind("Times", 0) == 0)
    *family = "Times New Roman";
  else if (name.rfind("Courier", 0) == 0)
    *family = "Courier New";
  else
    return false;
  const bool bold = name.find("Bold") != std::string::npos;
  const bool italic = name.find("Italic") != std::string::npos || name.find("Oblique") != std::string::npos;
  *style = bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Regular";
  return true;
}

// A clip in device space: the paths whose filled areas intersect.
struct ClipItem {
  CFX_PathData path;  // device coordinates
  int fill = PDFFILL_WINDING;
  // Given to the driver as its outline when the other items of the clip
  // are rectangles (glyphs filled with a shading), not as a region.
  bool outline = false;
};

// A clip as the driver receives it.
struct DeviceClip {
  bool visible = false;
  std::string field;  // "trivial", "rect:...", "region:..." or "outline:..."
  std::string path;   // the outline of an outline clip (path records)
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
  // Clips inherited from the levels above, in device space.
  std::vector<ClipItem> clips;
  // The object being written at this level.
  int index = 0;
};

// The objects of a content fragment written as content again: a prefix of a
// page's or form's objects with their clips and states, and in place of the
// form object that leads further in, a form whose content is the prefix of
// that form (so resources and pattern spaces stay the form's own).
class FragmentWriter : public CPDF_ContentGenerator {
 public:
  explicit FragmentWriter(CPDF_PageObjectHolder* holder) : CPDF_ContentGenerator(holder) {}

  // The object alone, with its clip and states.
  std::string WriteAlone(const CPDF_PageObject* obj) {
    CFX_ByteTextBuf buf;
    m_CurClipPath.SetNull();
    WriteOne(buf, obj);
    WriteClipPath(buf, CPDF_ClipPath());
    return std::string(buf.GetByteString().AsStringView());
  }

  // Objects [0, count) of the holder; then, when `inner` is given, `inner`
  // painted as the form object `form` paints its own stream (or, for an
  // annotation's appearance, through `annotMatrix`).
  std::string Write(int count, const CPDF_FormObject* form, const CFX_Matrix* annotMatrix,
                    CPDF_Stream* inner, CFX_ByteString* innerName) {
    CFX_ByteTextBuf buf;
    m_CurClipPath.SetNull();
    FX_POSITION pos = m_pObjectHolder->GetFirstObjectPosition();
    for (int i = 0; pos && i < count; ++i) {
      const CPDF_PageObject* obj = m_pObjectHolder->GetNextObject(pos);
      if (obj) WriteOne(buf, obj);
    }
    if (inner) {
      *innerName = RealizeResource(inner, "XObject", FALSE);
      if (form) {
        WriteClipPath(buf, form->m_ClipPath);
        buf << "q\n";
        WriteStates(buf, form);
        WriteMatrix(buf, form->m_FormMatrix);
      } else {
        WriteClipPath(buf, CPDF_ClipPath());
        buf << "q\n";
        if (annotMatrix) WriteMatrix(buf, *annotMatrix);
      }
      buf << "/" << innerName->c_str() << " Do\nQ\n";
    }
    WriteClipPath(buf, CPDF_ClipPath());
    return std::string(buf.GetByteString().AsStringView());
  }

 private:
  // A soft mask lies in the space in force when it was set, which the
  // generator's order (states before the object's matrix) would lose: such an
  // object is written inside that space, its own matrix made relative to it.
  void WriteOne(CFX_ByteTextBuf& buf, const CPDF_PageObject* obj) {
    const CPDF_GeneralStateData* g = obj->m_GeneralState.GetObject();
    if (!g || !g->m_pSoftMask || g->m_SMaskMatrix.IsIdentity() ||
        !g->m_SMaskMatrix.IsInvertible()) {
      WriteClipPath(buf, obj->m_ClipPath);
      WriteObject(buf, obj);
      return;
    }
    std::unique_ptr<CPDF_PageObject> copy(obj->Clone());
    copy->Transform(g->m_SMaskMatrix.GetInverse());
    WriteClipPath(buf, CPDF_ClipPath());
    buf << "q\n";
    WriteMatrix(buf, g->m_SMaskMatrix);
    WriteClipPath(buf, copy->m_ClipPath);
    WriteObject(buf, copy.get());
    WriteClipPath(buf, CPDF_ClipPath());
    buf << "Q\n";
  }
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
  // mode other than Normal.
  bool BlendsInside(CPDF_PageObjectHolder* holder, int depth) const;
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
  DocumentFonts::Impl::Font& FontOf(CPDF_Font* font);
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
  bool WriteShading(const CPDF_Object* shading, const CFX_Matrix& shadingToDevice,
                    std::vector<ClipItem> clips);
  // The matrix from a pattern's space to the device, where the current
  // level uses it.
  CFX_Matrix PatternToDevice(const CPDF_Dictionary* pattern) const;
  // A path filled with a tiling pattern: the cell's content walked once for
  // every cell the fill meets, clipped to the path and the cell's box, so
  // the fill stays vector (an uncoloured cell in the colour given with it).
  // False (nothing written) when the cell holds what only the engine draws
  // or a colour of its own in an uncoloured pattern, or there are too many
  // cells to repeat.
  bool WriteTilingPattern(CPDF_PathObject* obj, CPDF_Stream* pattern,
                          const CFX_Matrix& patternToDevice);
  // A picture as a side file of the job; its name.
  std::string AddPicture(const PrinterPicture& picture);
  void LineFields(const CFX_GraphStateData* state, double scale);
  // Scale of the text's line widths to device pixels.
  double TextLineScale(const CPDF_TextObject* obj) const;
  // The text's glyph outlines in device space; false when its font has no
  // face or the text no outline.
  bool TextOutline(CPDF_TextObject* obj, CFX_PathData* outline) const;
  // Text filled with a shading pattern as that shading clipped to its glyph
  // outlines (vector, as a shaded path is); false when it is not (another
  // pattern, a pattern stroke), and nothing was written.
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
  void WriteTriangles(const std::vector<GradientVertex>& vertices,
                      const std::vector<std::array<size_t, 3>>& triangles, const DeviceClip& clip);
  bool WriteMeshShading(const CPDF_Object* shading, const CFX_Matrix& toDevice, const DeviceClip& clip);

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
  struct Drawing {
    bool Start(const RECTL& region, int dpi, const CFX_Matrix& toDevice, FXDIB_Format format,
               FX_ARGB background);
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
  // Type 3 glyph procedures parsed for the walk, by procedure and the
  // colour and general states they were parsed in.
  std::map<std::tuple<const CPDF_Stream*, const void*, const void*>, std::unique_ptr<CPDF_Form>>
      glyphForms_;
  std::set<const CPDF_TextObject*> clipTexts_;
  // Tiling pattern cells parsed for the walk (null: one the walk cannot
  // repeat), by pattern stream and the colour of an uncoloured one.
  std::map<std::pair<const CPDF_Stream*, std::vector<float>>, std::unique_ptr<CPDF_Form>> patternCells_;
};

PageCallCounts PageWalker::Run() {
  Level page;
  page.holder = page_;
  page.toDevice = PageMatrix();
  levels_.push_back(page);
  WalkLevel();
  levels_.pop_back();
  WalkAnnotations();
  FlushFallback();
  return counts_;
}

void PageWalker::WalkLevel() {
  CPDF_PageObjectHolder* holder = levels_.back().holder;
  FX_POSITION pos = holder->GetFirstObjectPosition();
  int index = 0;
  while (pos) {
    CPDF_PageObject* obj = holder->GetNextObject(pos);
    levels_.back().index = index++;
    if (obj) WalkObject(obj);
  }
}

bool PageWalker::IsHidden(const CPDF_PageObject* obj) const {
  const CPDF_ContentMark& marks = obj->m_ContentMark;
  for (int i = 0; i < marks.CountItems(); ++i) {
    const CPDF_ContentMarkItem& item = marks.GetItem(i);
    if (item.GetName() != "OC") continue;
    if (CPDF_Dictionary* dict = item.GetParam(); dict && !oc_.CheckOCGVisible(dict)) return true;
  }
  if (obj->GetType() == PDFPAGE_FORM) {
    const auto* form = static_cast<const CPDF_FormObject*>(obj);
    CPDF_Dictionary* dict = form->m_pForm ? form->m_pForm->GetFormDict() : nullptr;
    if (dict && dict->GetDict("OC") && !oc_.CheckOCGVisible(dict->GetDict("OC"))) return true;
  }
  if (obj->GetType() == PDFPAGE_IMAGE) {
    const CPDF_Stream* stream = static_cast<const CPDF_ImageObject*>(obj)->GetStream();
    CPDF_Dictionary* dict = stream ? stream->GetDict() : nullptr;
    if (dict && dict->GetDict("OC") && !oc_.CheckOCGVisible(dict->GetDict("OC"))) return true;
  }
  return false;
}

// Transparency, blend modes and soft masks have no GDI form. Soft masks
// and constant alpha blend the object over what lies below; other blend
// modes mix it with what lies below.
PageWalker::Transparency PageWalker::TransparencyOf(const CPDF_PageObject* obj) const {
  const CPDF_GeneralStateData* g = obj->m_GeneralState.GetObject();
  if (!g) return Transparency::None;
  if (std::strcmp(g->m_BlendMode, "Normal") != 0 && std::strcmp(g->m_BlendMode, "Compatible") != 0)
    return Transparency::Backdrop;
  if (g->m_pSoftMask) return Transparency::Alpha;
  const bool fills = obj->GetType() != PDFPAGE_PATH ||
                     static_cast<const CPDF_PathObject*>(obj)->m_FillType != PDFFILL_NONE;
  const bool strokes = obj->GetType() == PDFPAGE_PATH
                           ? static_cast<const CPDF_PathObject*>(obj)->m_bStroke != FALSE
                           : obj->GetType() == PDFPAGE_TEXT;
  if (fills && g->m_FillAlpha < 0.999f) return Transparency::Alpha;
  if (strokes && g->m_StrokeAlpha < 0.999f) return Transparency::Alpha;
  return Transparency::None;
}

bool PageWalker::PaintsWithConstantAlpha(const CPDF_PageObject* obj) const {
  const CPDF_GeneralStateData* g = obj->m_GeneralState.GetObject();
  if (!g || g->m_pSoftMask) return false;
  if (obj->GetType() == PDFPAGE_IMAGE) {
    // An image (not a stencil mask, which paints a colour) keeps its
    // picture; its own mask and opacity go with the picture.
    if (IsStencil(static_cast<const CPDF_ImageObject*>(obj))) return false;
  } else if (obj->GetType() != PDFPAGE_PATH && obj->GetType() != PDFPAGE_TEXT) {
    return false;
  }
  // Knockout and isolation of a group around it are the engine's.
  for (const Level& level : levels_) {
    const CPDF_Dictionary* form =
        level.opener && level.opener->m_pForm ? level.opener->m_pForm->GetFormDict() : nullptr;
    if (form && form->GetDict("Group")) return false;
  }
  const CPDF_Color* fill = obj->m_ColorState.GetFillColor();
  const CPDF_Color* stroke = obj->m_ColorState.GetStrokeColor();
  if ((fill && fill->IsPattern()) || (stroke && stroke->IsPattern())) return false;
  if (obj->GetType() == PDFPAGE_TEXT) {
    const auto* text = static_cast<const CPDF_TextObject*>(obj);
    if (!text->GetFont() || text->GetFont()->IsType3Font()) return false;
  }
  return true;
}

void PageWalker::WalkObject(CPDF_PageObject* obj) {
  if (IsHidden(obj)) return;
  WriteClipTexts(obj);
  if (obj->GetType() == PDFPAGE_FORM) {
    WalkForm(static_cast<CPDF_FormObject*>(obj));
    return;
  }
  WriteObject(obj);
  drawn_.push_back(BoundsOf(levels_.back().toDevice, obj->GetRect()));
}

bool PageWalker::AnythingBelow(const RECTL& region) const {
  for (const RECTL& r : drawn_) {
    RECTL overlap = r;
    if (Intersect(&overlap, region)) return true;
  }
  return false;
}

void PageWalker::WriteObject(CPDF_PageObject* obj) {
  const Transparency transparency = TransparencyOf(obj);
  if (transparency != Transparency::None) {
    // An image with constant alpha keeps its picture, the alpha applied by
    // the blend.
    const CPDF_GeneralStateData* g = obj->m_GeneralState.GetObject();
    if (transparency == Transparency::Alpha && obj->GetType() == PDFPAGE_IMAGE && !g->m_pSoftMask) {
      WriteImage(static_cast<CPDF_ImageObject*>(obj), g->m_FillAlpha);
      return;
    }
    // A path or text of constant opacity, in any blend mode, stays vector:
    // the driver paints it so over what lies below. So does an image in a
    // blend mode stay an image, its opacity applied by the picture's blend.
    int blend = 0;
    for (ULONG b = 0; b < BLEND_MODE_COUNT; ++b)
      if (std::strcmp(g->m_BlendMode, kBlendModeNames[b]) == 0) blend = static_cast<int>(b);
    const bool knownBlend = transparency != Transparency::Backdrop || blend != 0;
    if (knownBlend && PaintsWithConstantAlpha(obj)) {
      const bool image = obj->GetType() == PDFPAGE_IMAGE;
      alpha_ = {image ? 255 : static_cast<int>(std::lround(std::clamp(g->m_FillAlpha, 0.0f, 1.0f) * 255)),
                image ? 255 : static_cast<int>(std::lround(std::clamp(g->m_StrokeAlpha, 0.0f, 1.0f) * 255))};
      blend_ = blend;
      if (obj->GetType() == PDFPAGE_PATH)
        WritePath(static_cast<CPDF_PathObject*>(obj));
      else if (image)
        WriteImage(static_cast<CPDF_ImageObject*>(obj), g->m_FillAlpha);
      else
        WriteText(static_cast<CPDF_TextObject*>(obj));
      alpha_ = {-1, -1};
      blend_ = 0;
      return;
    }
    AddFallback(obj);
    if (obj->GetType() == PDFPAGE_TEXT)
      WriteTextOut(static_cast<CPDF_TextObject*>(obj), TEXT_RENDER_INVISIBLE);
    return;
  }
  switch (obj->GetType()) {
    case PDFPAGE_PATH: WritePath(static_cast<CPDF_PathObject*>(obj)); break;
    case PDFPAGE_TEXT: WriteText(static_cast<CPDF_TextObject*>(obj)); break;
    case PDFPAGE_IMAGE: WriteImage(static_cast<CPDF_ImageObject*>(obj)); break;
    case PDFPAGE_SHADING: {
      const auto* sh = static_cast<const CPDF_ShadingObject*>(obj);
      CFX_Matrix toDevice = sh->m_Matrix;
      toDevice.Concat(levels_.back().toDevice);
      if (!WriteShading(sh->m_pShading, toDevice, ObjectClips(obj))) AddFallback(obj);
      break;
    }
    default: break;
  }
}

void PageWalker::WalkForm(CPDF_FormObject* form, bool hiddenText) {
  if (!form->m_pForm || levels_.size() > 32) return;
  // A form painted with transparency (or a blend mode, or a soft mask) is
  // drawn by the engine as a whole: its group composes before it is blended.
  // So is a knockout group, whose objects replace each other. Its text goes
  // over that drawing invisible.
  const CPDF_Dictionary* formDict = form->m_pForm->GetFormDict();
  const CPDF_Dictionary* group = formDict ? formDict->GetDict("Group") : nullptr;
  const bool knockout = group && group->GetBoolean("K");
  // An isolated group whose objects blend in blend modes is drawn alone as
  // a whole: they blend with each other only, so what lies below needs no
  // drawing for them (object by object it would, under each of them).
  const bool blendsAlone = group && group->GetBoolean("I") && !knockout && BlendsInside(form->m_pForm.get(), 0);
  const bool engine = !hiddenText && (TransparencyOf(form) != Transparency::None || knockout || blendsAlone);
  // A knockout group that is not isolated knocks out to what lies below.
  if (engine) AddFallback(form, knockout && !group->GetBoolean("I"));
  Level level;
  level.holder = form->m_pForm.get();
  level.toParent = form->m_FormMatrix;
  level.toDevice = form->m_FormMatrix;
  level.toDevice.Concat(levels_.back().toDevice);
  level.parentClip = &form->m_ClipPath;
  level.opener = form;
  level.id = form;
  level.clips = ObjectClips(form);
  CFX_FloatRect box = form->m_pForm->GetBBox();
  box.Normalize();
  if (box.Width() > 0 && box.Height() > 0) {
    CFX_Matrix formMatrix = form->m_pForm->GetFormMatrix();
    CFX_PathData boxPath;
    boxPath.AppendRect(box.left, box.bottom, box.right, box.top);
    boxPath.Transform(&formMatrix);
    level.hasBox = true;
    level.box = boxPath.GetBoundingBox();
    CFX_PathData device = boxPath;
    device.Transform(&level.toDevice);
    level.clips.push_back(ClipItem{std::move(device), PDFFILL_WINDING});
  }
  levels_.push_back(std::move(level));
  if (engine || hiddenText)
    WriteHiddenText();
  else
    WalkLevel();
  levels_.pop_back();
}

bool PageWalker::BlendsInside(CPDF_PageObjectHolder* holder, int depth) const {
  FX_POSITION pos = holder->GetFirstObjectPosition();
  while (pos) {
    const CPDF_PageObject* obj = holder->GetNextObject(pos);
    if (!obj || IsHidden(obj)) continue;
    if (TransparencyOf(obj) == Transparency::Backdrop) return true;
    if (obj->GetType() == PDFPAGE_FORM && depth < 4) {
      const auto* inner = static_cast<const CPDF_FormObject*>(obj);
      if (inner->m_pForm && BlendsInside(inner->m_pForm.get(), depth + 1)) return true;
    }
  }
  return false;
}

void PageWalker::WriteHiddenText() {
  CPDF_PageObjectHolder* holder = levels_.back().holder;
  FX_POSITION pos = holder->GetFirstObjectPosition();
  while (pos) {
    CPDF_PageObject* obj = holder->GetNextObject(pos);
    if (!obj || IsHidden(obj)) continue;
    if (obj->GetType() == PDFPAGE_TEXT)
      WriteTextOut(static_cast<CPDF_TextObject*>(obj), TEXT_RENDER_INVISIBLE);
    else if (obj->GetType() == PDFPAGE_FORM)
      WalkForm(static_cast<CPDF_FormObject*>(obj), true);
  }
}

void PageWalker::WalkAnnotations() {
  CPDF_Dictionary* pageDict = page_->GetFormDict();
  CPDF_Array* annots = pageDict ? pageDict->GetArray("Annots") : nullptr;
  if (!annots) return;
  Level page;
  page.holder = page_;
  page.toDevice = PageMatrix();
  page.index = page_->CountObjects();
  // Field values the document asks readers to draw are drawn as the form
  // controls draw them.
  std::unique_ptr<CPDF_InterForm> interForm;
  for (DWORD i = 0; i < annots->GetCount(); ++i) {
    CPDF_Dictionary* dict = annots->GetDict(i);
    if (!dict) continue;
    CPDF_Annot annot(dict, doc_);
    const DWORD flags = annot.GetFlags();
    // Printed: the Print flag set, Hidden clear; pop-ups never print.
    if (!(flags & 4) || (flags & 2) || annot.GetSubType() == "Popup") continue;
    if (dict->GetDict("OC") && !oc_.CheckOCGVisible(dict->GetDict("OC"))) continue;
    CPDF_Stream* ap = nullptr;
    if (annot.GetSubType() == "Widget") {
      if (!interForm) interForm = std::make_unique<CPDF_InterForm>(doc_);
      if (NeedsFieldAppearance(*interForm, dict)) {
        if (std::unique_ptr<CPDF_Stream> made = MakeFieldAppearance(doc_, *interForm, dict)) {
          ap = made.get();
          madeAppearances_.push_back(std::move(made));
        }
      }
    }
    if (!ap) ap = annot.GetAPStream(CPDF_Annot::Normal);
    if (!ap) {
      // Shapes that come without an appearance are drawn from their entries.
      if (std::unique_ptr<CPDF_Stream> made = MakeMarkupAppearance(dict)) {
        ap = made.get();
        madeAppearances_.push_back(std::move(made));
      }
    }
    if (!ap) continue;
    auto form = std::make_unique<CPDF_Form>(doc_, page_->GetResources(), ap);
    form->ParseContent();
    // The appearance's objects carry its Matrix already; what is left of
    // the appearance matrix fits its box onto the annotation rectangle.
    CFX_Matrix fit = form->GetFormMatrix().GetInverse();
    fit.Concat(annot.GetAPMatrix(ap));
    Level level;
    level.holder = form.get();
    level.toParent = fit;
    level.toDevice = fit;
    level.toDevice.Concat(page.toDevice);
    // An annotation that does not turn with the page stays upright about
    // the upper left corner of its rectangle, as viewers show it.
    if ((flags & 16) && page_->GetPageRotation() != 0) {
      CFX_FloatRect rect = annot.GetRect();
      rect.Normalize();
      const DevicePoint corner = Map(page.toDevice, rect.left, rect.top);
      const double turn = page_->GetPageRotation() * M_PI / 2;
      const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
      level.toDevice.Concat(CFX_Matrix(1, 0, 0, 1, static_cast<float>(-corner.x),
                                       static_cast<float>(-corner.y)));
      level.toDevice.Concat(CFX_Matrix(c, -s, s, c, 0, 0));
      level.toDevice.Concat(CFX_Matrix(1, 0, 0, 1, static_cast<float>(corner.x),
                                       static_cast<float>(corner.y)));
      level.toParent = level.toDevice;
      level.toParent.Concat(page.toDevice.GetInverse());
    }
    CFX_FloatRect box = form->GetBBox();
    box.Normalize();
    if (box.Width() > 0 && box.Height() > 0) {
      CFX_Matrix formMatrix = form->GetFormMatrix();
      CFX_PathData boxPath;
      boxPath.AppendRect(box.left, box.bottom, box.right, box.top);
      boxPath.Transform(&formMatrix);
      level.hasBox = true;
      level.box = boxPath.GetBoundingBox();
      CFX_PathData device = boxPath;
      device.Transform(&level.toDevice);
      level.clips.push_back(ClipItem{std::move(device), PDFFILL_WINDING});
    }
    annotForms_.push_back(std::move(form));
    levels_.push_back(page);
    levels_.push_back(std::move(level));
    WalkLevel();
    levels_.clear();
  }
}

std::vector<ClipItem> PageWalker::ObjectClips(const CPDF_PageObject* obj) const {
  const Level& level = levels_.back();
  std::vector<ClipItem> items = level.clips;
  const CPDF_ClipPath& clip = obj->m_ClipPath;
  if (clip.IsNull()) return items;
  for (int i = 0; i < clip.GetPathCount(); ++i) {
    const CFX_PathData* path = clip.GetPath(i);
    if (!path) continue;
    CFX_PathData device = *path;
    device.Transform(&level.toDevice);
    items.push_back(ClipItem{std::move(device), clip.GetClipType(i) == PDFFILL_WINDING
                                                    ? PDFFILL_WINDING
                                                    : PDFFILL_ALTERNATE});
  }
  // Clipping texts: each group (ended by a null entry) clips with the union
  // of its glyph outlines.
  CFX_PathData group;
  bool inGroup = false;
  for (int i = 0; i < clip.GetTextCount(); ++i) {
    CPDF_TextObject* text = clip.GetText(i);
    if (!text) {
      if (inGroup) items.push_back(ClipItem{group, PDFFILL_WINDING});
      group.Clear();
      inGroup = false;
      continue;
    }
    inGroup = true;
    CPDF_Font* font = text->GetFont();
    CFX_Font* face = font ? font->GetFont() : nullptr;
    if (!face) continue;
    const CPDF_TextStateData* ts = text->m_TextState.GetObject();
    const float hs = ts && ts->m_HorzScale != 0 ? ts->m_HorzScale : 1.0f;
    std::vector<FXTEXT_CHARPOS> chars;
    const std::vector<DWORD>& codes = text->GetCharCodes();
    const std::vector<float>& positions = text->GetCharPositions();
    for (size_t k = 0; k < codes.size(); ++k) {
      if (codes[k] == PDF_TEXT_KERNING) continue;
      FXTEXT_CHARPOS cp;
      cp.m_GlyphIndex = static_cast<DWORD>(font->GlyphFromCharCode(codes[k]));
      cp.m_OriginX = positions[k] / hs;
      cp.m_OriginY = ts ? ts->m_Rise : 0;
      chars.push_back(cp);
    }
    CFX_Matrix textToDevice(hs, 0, 0, 1, 0, 0);
    textToDevice.Concat(text->GetTextMatrix());
    textToDevice.Concat(level.toDevice);
    CFX_RenderDevice::GetTextPath(static_cast<int>(chars.size()), chars.data(), face,
                                  text->GetFontSize(), &textToDevice, &group);
  }
  if (inGroup) items.push_back(ClipItem{group, PDFFILL_WINDING});
  return items;
}

std::vector<RECTL> PageWalker::RegionOf(const std::vector<ClipItem>& items, const RECTL& box,
                                        const CFX_DIBitmap* mask,
                                        const CFX_Matrix* maskToDevice) const {
  const int width = box.right - box.left, height = box.bottom - box.top;
  std::vector<RECTL> rects;
  if (width <= 0 || height <= 0) return rects;
  CFX_DIBitmap coverage;
  if (!coverage.Create(width, height, FXDIB_8bppMask)) return {box};
  CFX_FxgeDevice device;
  device.Attach(&coverage);
  const CFX_Matrix shift(1, 0, 0, 1, -static_cast<float>(box.left), -static_cast<float>(box.top));
  // Rectangles that hold every pixel of the box cut nothing; of the other
  // paths the last one is filled into the coverage itself and only those
  // before it become clips (each clip path costs a pass over the box).
  std::vector<const ClipItem*> cutting;
  for (const ClipItem& item : items) {
    if (item.path.GetPointCount() == 0) return rects;
    CFX_FloatRect rect;
    if (item.path.IsRect(nullptr, &rect)) {
      RECTL pixels = PixelsOf(rect.left, rect.top, rect.right, rect.bottom);
      if (pixels.left <= box.left && pixels.top <= box.top && pixels.right >= box.right &&
          pixels.bottom >= box.bottom)
        continue;
    }
    cutting.push_back(&item);
  }
  const ClipItem* filled = !mask && !cutting.empty() ? cutting.back() : nullptr;
  for (const ClipItem* item : cutting) {
    if (item == filled) break;
    device.SetClip_PathFill(&item->path, &shift,
                            item->fill == PDFFILL_WINDING ? FXFILL_WINDING : FXFILL_ALTERNATE);
  }
  if (mask) {
    CFX_Matrix m = *maskToDevice;
    m.Concat(shift);
    device.DrawBitmap(mask, &m, 255, 0xFF000000);
  } else if (filled) {
    device.DrawPath(&filled->path, &shift, nullptr, 0xFF000000, 0,
                    filled->fill == PDFFILL_WINDING ? FXFILL_WINDING : FXFILL_ALTERNATE);
  } else {
    device.FillRect(FX_RECT(0, 0, width, height), 0xFF000000);
  }
  // Runs of covered pixels row by row; equal rows in a row make one band.
  std::vector<std::pair<int, int>> previous, runs;
  std::vector<size_t> open;  // rects of the previous row's runs
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = coverage.GetScanline(y);
    runs.clear();
    for (int x = 0; x < width;) {
      if (row[x] < 128) {
        ++x;
        continue;
      }
      int end = x;
      while (end < width && row[end] >= 128) ++end;
      runs.emplace_back(x, end);
      x = end;
    }
    if (runs == previous && !open.empty()) {
      for (size_t k : open) rects[k].bottom = box.top + y + 1;
      continue;
    }
    open.clear();
    for (const auto& run : runs) {
      open.push_back(rects.size());
      rects.push_back(RECTL{box.left + run.first, box.top + y, box.left + run.second, box.top + y + 1});
    }
    previous = runs;
    if (rects.size() > kMaxRegionRects) return {box};
  }
  return rects;
}

std::string PageWalker::RegionField(const std::vector<RECTL>& rects, RECTL* bounds) const {
  std::string field = "region:";
  *bounds = rects.front();
  for (size_t i = 0; i < rects.size(); ++i) {
    if (i) field += ';';
    field += RectText(rects[i]);
    *bounds = Union(*bounds, rects[i]);
  }
  return field;
}

DeviceClip PageWalker::ComputeClip(const std::vector<ClipItem>& items, const std::string& key) {
  if (!key.empty()) {
    auto it = clipCache_.find(key);
    if (it != clipCache_.end()) return it->second;
  }
  DeviceClip clip;
  const RECTL page{0, 0, device_.width, device_.height};
  RECTL box = page;
  int complex = 0;
  const ClipItem* outline = nullptr;
  for (const ClipItem& item : items) {
    CFX_FloatRect rect;
    if (item.path.GetPointCount() == 0) {
      box = RECTL{0, 0, 0, 0};
      break;
    }
    if (item.path.IsRect(nullptr, &rect)) {
      RECTL pixels = PixelsOf(rect.left, rect.top, rect.right, rect.bottom);
      if (!Intersect(&box, pixels)) break;
    } else {
      ++complex;
      if (item.outline) outline = &item;
      if (!Intersect(&box, BoundsOf(CFX_Matrix(), item.path.GetBoundingBox()))) break;
    }
  }
  if (box.left < box.right && box.top < box.bottom && complex == 1 && outline) {
    // One outline within rectangles: the outline in their common box.
    clip.path = PathRecords(outline->path, CFX_Matrix());
    if (!clip.path.empty()) {
      clip.visible = true;
      clip.bounds = box;
      clip.field = std::string(outline->fill == PDFFILL_WINDING ? "outline:" : "outline-eo:") + RectText(box);
    }
  } else if (box.left < box.right && box.top < box.bottom) {
    if (!complex) {
      clip.visible = true;
      clip.bounds = box;
      const bool whole = box.left == 0 && box.top == 0 && box.right == page.right &&
                         box.bottom == page.bottom;
      clip.field = whole ? "trivial" : "rect:" + RectText(box);
    } else {
      std::vector<RECTL> rects = RegionOf(items, box);
      if (!rects.empty()) {
        clip.visible = true;
        clip.field = rects.size() == 1 ? "rect:" + RectText(rects[0])
                                       : RegionField(rects, &clip.bounds);
        if (rects.size() == 1) clip.bounds = rects[0];
      }
    }
  }
  if (clip.visible && clip.field != "trivial") clip.uniq = nextUniq_++;
  if (!key.empty()) clipCache_.emplace(key, clip);
  return clip;
}

DeviceClip PageWalker::ClipOf(const CPDF_PageObject* obj) {
  std::string key;
  for (const Level& level : levels_)
    key += std::to_string(reinterpret_cast<uintptr_t>(level.id)) + "/";
  key += std::to_string(reinterpret_cast<uintptr_t>(obj->m_ClipPath.GetObject()));
  if (levels_.size() > 1 && !levels_.back().id) key.clear();  // annotation levels
  return ComputeClip(ObjectClips(obj), key);
}

void PageWalker::Call(const std::string& name) {
  FlushFallback();
  out_->Call(name);
}

void PageWalker::ClipFields(const DeviceClip& clip) {
  out_->Field("clip", clip.field);
  if (!clip.path.empty()) out_->Field("clip-path", clip.path);
  if (clip.uniq) out_->Field("clip-uniq", static_cast<long long>(clip.uniq));
}

void PageWalker::LineFields(const CFX_GraphStateData* state, double scale) {
  CFX_GraphStateData defaults;
  if (!state) state = &defaults;
  static const char* kCaps[] = {"butt", "round", "square"};
  static const char* kJoins[] = {"miter", "round", "bevel"};
  const int cap = std::clamp(static_cast<int>(state->m_LineCap), 0, 2);
  const int join = std::clamp(static_cast<int>(state->m_LineJoin), 0, 2);
  out_->Field("line", "geometric")
      .Field("width", Num(state->m_LineWidth * scale))
      .Field("cap", kCaps[cap])
      .Field("join", kJoins[join])
      .Field("miter", Num(state->m_MiterLimit));
}

CFX_Matrix PageWalker::PatternToDevice(const CPDF_Dictionary* pattern) const {
  // Pattern space maps into the default space of the content that uses it:
  // the form's space (its Matrix applied) or the page's.
  CFX_Matrix toDevice = pattern->GetMatrix("Matrix");
  const Level& level = levels_.back();
  if (level.holder->IsForm()) toDevice.Concat(static_cast<CPDF_Form*>(level.holder)->GetFormMatrix());
  toDevice.Concat(level.toDevice);
  return toDevice;
}

void PageWalker::WritePath(CPDF_PathObject* obj) {
  const bool fill = obj->m_FillType != PDFFILL_NONE;
  const bool stroke = obj->m_bStroke != FALSE;
  if (!fill && !stroke) return;
  const CPDF_Color* fillColor = obj->m_ColorState.GetFillColor();
  const CPDF_Color* strokeColor = obj->m_ColorState.GetStrokeColor();
  CFX_Matrix toDevice = obj->m_Matrix;
  toDevice.Concat(levels_.back().toDevice);
  // A fill with a shading pattern is that shading clipped to the path; a
  // tiling pattern has no GDI form.
  if ((fill && fillColor && fillColor->IsPattern()) ||
      (stroke && strokeColor && strokeColor->IsPattern())) {
    const CPDF_Object* pattern = fill && fillColor && fillColor->IsPattern()
                                     ? fillColor->GetPattern()
                                     : nullptr;
    const CPDF_Dictionary* dict = pattern ? pattern->GetDict() : nullptr;
    if (stroke && strokeColor && strokeColor->IsPattern()) dict = nullptr;
    if (dict && dict->GetInteger("PatternType") == 2) {
      std::vector<ClipItem> clips = ObjectClips(obj);
      CFX_PathData device = obj->m_Path;
      device.Transform(&toDevice);
      clips.push_back(ClipItem{std::move(device),
                               obj->m_FillType == PDFFILL_WINDING ? PDFFILL_WINDING : PDFFILL_ALTERNATE,
                               true});
      const CPDF_Object* shading = dict->GetElementValue("Shading");
      if (shading && WriteShading(shading, PatternToDevice(dict), std::move(clips))) return;
    }
    if (dict && dict->GetInteger("PatternType") == 1 && pattern->AsStream() &&
        WriteTilingPattern(obj, const_cast<CPDF_Stream*>(pattern->AsStream()), PatternToDevice(dict)))
      return;
    AddFallback(obj);
    return;
  }
  const DeviceClip clip = ClipOf(obj);
  if (!clip.visible) return;
  const std::string options = obj->m_FillType == PDFFILL_WINDING ? "2" : "1";
  const double scale = LengthScale(toDevice);
  // A dashed stroke goes as its dashes (the printer draws pens solid),
  // after the fill of the whole path.
  const CFX_GraphStateData* line = obj->m_GraphState.GetObject();
  if (stroke && line && !line->m_DashArray.empty()) {
    if (fill) {
      const std::string records = PathRecords(obj->m_Path, toDevice);
      if (!records.empty()) PathCall(records, true, false, strokeColor, fillColor, options, clip);
    }
    const CFX_PathData dashes =
        DashedPath(obj->m_Path, toDevice, line->m_DashArray, line->m_DashPhase);
    const std::string records = PathRecords(dashes, toDevice);
    if (!records.empty()) {
      PathCall(records, false, true, strokeColor, fillColor, options, clip);
      LineFields(line, scale);
    }
    ++counts_.paths;
    return;
  }
  const std::string records = PathRecords(obj->m_Path, toDevice);
  if (records.empty()) return;
  PathCall(records, fill, stroke, strokeColor, fillColor, options, clip);
  if (stroke) LineFields(obj->m_GraphState.GetObject(), scale);
  ++counts_.paths;
}

void PageWalker::PathCall(const std::string& records, bool fill, bool stroke,
                          const CPDF_Color* strokeColor, const CPDF_Color* fillColor,
                          const std::string& options, const DeviceClip& clip) {
  auto cmyk = [&](const char* key, const CPDF_Color* color) {
    const std::string inks = ColorResolver::CmykOf(color);
    if (!inks.empty()) out_->Field(key, inks);
  };
  if (fill && stroke) {
    Call("StrokeAndFillPath");
    out_->Field("path", records)
        .Field("stroke", Hex(colors_.ToBgr(strokeColor)))
        .Field("fill", Hex(colors_.ToBgr(fillColor)));
    cmyk("stroke-cmyk", strokeColor);
    cmyk("fill-cmyk", fillColor);
  } else if (stroke) {
    Call("StrokePath");
    out_->Field("path", records).Field("brush", Hex(colors_.ToBgr(strokeColor)));
    cmyk("brush-cmyk", strokeColor);
  } else {
    Call("FillPath");
    out_->Field("path", records).Field("brush", Hex(colors_.ToBgr(fillColor)));
    cmyk("brush-cmyk", fillColor);
  }
  out_->Field("mix", "0x0D0D").Field("options", options);
  ClipFields(clip);
  AlphaField();
}

void PageWalker::PlaceField(const RECTL& dest, double left, double top, double right, double bottom) {
  const double edges[4] = {std::min(left, right), std::min(top, bottom), std::max(left, right),
                           std::max(top, bottom)};
  const LONG whole[4] = {dest.left, dest.top, dest.right, dest.bottom};
  std::string text;
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    const long long v = std::clamp<long long>(std::llround((edges[i] - whole[i]) * GLYPH_OFFSET_UNITS),
                                              -GLYPH_OFFSET_UNITS, GLYPH_OFFSET_UNITS);
    text += (i ? "," : "") + std::to_string(v);
    any = any || v != 0;
  }
  if (any) out_->Field("subpixel-dest", text);
}

void PageWalker::AlphaField() {
  if (alpha_.first >= 0)
    out_->Field("opacity", std::to_string(alpha_.first) + "," + std::to_string(alpha_.second) +
                               (blend_ ? "," + std::to_string(blend_) : std::string()));
}

void PageWalker::WriteText(CPDF_TextObject* obj) {
  const CPDF_TextStateData* ts = obj->m_TextState.GetObject();
  const int mode = ts ? ts->m_TextMode : PDFTEXT_FILL;
  CPDF_Font* font = obj->GetFont();
  if (!font || obj->CountChars() == 0) return;
  // The clipping modes paint as their plain modes (what they add to the
  // clip reaches the objects it clips through their clip paths); text that
  // only clips stays as invisible text.
  const bool fill = mode == PDFTEXT_FILL || mode == PDFTEXT_FILL_STROKE ||
                    mode == PDFTEXT_FILL_CLIP || mode == PDFTEXT_FILL_STROKE_CLIP;
  const bool stroke = mode == PDFTEXT_STROKE || mode == PDFTEXT_FILL_STROKE ||
                      mode == PDFTEXT_STROKE_CLIP || mode == PDFTEXT_FILL_STROKE_CLIP;
  const CPDF_Color* fillColor = obj->m_ColorState.GetFillColor();
  const CPDF_Color* strokeColor = obj->m_ColorState.GetStrokeColor();
  // Type 3 glyphs are drawn from their procedures, and the text goes over
  // them invisible; so does text filled or stroked with a pattern over what
  // the engine draws of it.
  if (font->IsType3Font()) {
    if ((fill || stroke) && !WriteType3Glyphs(obj)) AddFallback(obj);
    // Text drawn inside a glyph is part of the glyph's drawing: the text
    // is the outer glyph's.
    if (glyphDepth_ == 0) WriteTextOut(obj, TEXT_RENDER_INVISIBLE);
    return;
  }
  if ((fill && fillColor && fillColor->IsPattern()) ||
      (stroke && strokeColor && strokeColor->IsPattern())) {
    // Filled with a shading: the shading clipped to the glyphs' outlines
    // stays vector; other patterns are drawn by the engine.
    if (!WriteShadedText(obj, fill, stroke)) AddFallback(obj);
    WriteTextOut(obj, TEXT_RENDER_INVISIBLE);
    return;
  }
  const int render = fill && stroke ? TEXT_RENDER_FILL_STROKE
                     : stroke       ? TEXT_RENDER_STROKE
                     : fill         ? TEXT_RENDER_FILL
                                    : TEXT_RENDER_INVISIBLE;
  if (glyphDepth_ > 0 && render == TEXT_RENDER_INVISIBLE) return;
  if ((glyphDepth_ == 0 && WriteTextOut(obj, render)) || render == TEXT_RENDER_INVISIBLE) return;
  CFX_PathData outline;
  if (!TextOutline(obj, &outline)) return;
  const std::string records = PathRecords(outline, CFX_Matrix());
  if (records.empty()) return;
  const DeviceClip clip = ClipOf(obj);
  if (!clip.visible) return;
  PathCall(records, fill, stroke, strokeColor, fillColor, "2", clip);
  if (stroke) LineFields(obj->m_GraphState.GetObject(), TextLineScale(obj));
  ++counts_.texts;
}

bool PageWalker::TextOutline(CPDF_TextObject* obj, CFX_PathData* outline) const {
  CPDF_Font* font = obj->GetFont();
  CFX_Font* face = font ? font->GetFont() : nullptr;
  if (!face) return false;
  const CPDF_TextStateData* ts = obj->m_TextState.GetObject();
  const float hs = ts && ts->m_HorzScale != 0 ? ts->m_HorzScale : 1.0f;
  const bool vertical = obj->IsVertical();
  std::vector<FXTEXT_CHARPOS> chars;
  const std::vector<DWORD>& codes = obj->GetCharCodes();
  const std::vector<float>& positions = obj->GetCharPositions();
  const float size = obj->GetFontSize();
  for (size_t k = 0; k < codes.size() && k < positions.size(); ++k) {
    if (codes[k] == PDF_TEXT_KERNING) continue;
    FXTEXT_CHARPOS cp;
    cp.m_GlyphIndex = static_cast<DWORD>(font->GlyphFromCharCode(codes[k]));
    const float rise = ts ? ts->m_Rise : 0;
    if (vertical) {
      short vx = 0, vy = 0;
      font->GetVertOrigin(codes[k], vx, vy);
      cp.m_OriginX = (rise - vx * size / 1000.0f) / hs;
      cp.m_OriginY = positions[k] - vy * size / 1000.0f;
    } else {
      cp.m_OriginX = positions[k] / hs;
      cp.m_OriginY = rise;
    }
    chars.push_back(cp);
  }
  CFX_Matrix textToDevice(hs, 0, 0, 1, 0, 0);
  textToDevice.Concat(obj->GetTextMatrix());
  textToDevice.Concat(levels_.back().toDevice);
  return CFX_RenderDevice::GetTextPath(static_cast<int>(chars.size()), chars.data(), face, size,
                                       &textToDevice, outline) &&
         outline->GetPointCount() > 0;
}

bool PageWalker::WriteShadedText(CPDF_TextObject* obj, bool fill, bool stroke) {
  // Only a fill of a shading pattern; a pattern stroke needs the engine.
  const CPDF_Color* fillColor = obj->m_ColorState.GetFillColor();
  const CPDF_Color* strokeColor = obj->m_ColorState.GetStrokeColor();
  if (!fill || (stroke && strokeColor && strokeColor->IsPattern()) || obj->GetFont()->IsType3Font())
    return false;
  const CPDF_Object* pattern = fillColor && fillColor->IsPattern() ? fillColor->GetPattern() : nullptr;
  const CPDF_Dictionary* dict = pattern ? pattern->GetDict() : nullptr;
  if (!dict || dict->GetInteger("PatternType") != 2) return false;
  const CPDF_Object* shading = dict->GetElementValue("Shading");
  CFX_PathData outline;
  if (!shading || !TextOutline(obj, &outline)) return false;
  std::vector<ClipItem> clips = ObjectClips(obj);
  clips.push_back(ClipItem{std::move(outline), PDFFILL_WINDING, true});
  if (!WriteShading(shading, PatternToDevice(dict), std::move(clips))) return false;
  // A stroke in a plain colour goes over the shaded glyphs as outlines.
  if (stroke) {
    CFX_PathData again;
    const DeviceClip clip = ClipOf(obj);
    if (TextOutline(obj, &again) && clip.visible) {
      const std::string records = PathRecords(again, CFX_Matrix());
      if (!records.empty()) {
        PathCall(records, false, true, strokeColor, fillColor, "2", clip);
        LineFields(obj->m_GraphState.GetObject(), TextLineScale(obj));
      }
    }
  }
  ++counts_.texts;
  return true;
}

double PageWalker::TextLineScale(const CPDF_TextObject* obj) const {
  const CPDF_TextStateData* ts = obj->m_TextState.GetObject();
  CFX_Matrix ctm = ts ? CFX_Matrix(ts->m_CTM[0], ts->m_CTM[1], ts->m_CTM[2], ts->m_CTM[3], 0, 0)
                      : CFX_Matrix();
  ctm.Concat(levels_.back().toDevice);
  return LengthScale(ctm);
}

void PageWalker::WriteClipTexts(const CPDF_PageObject* obj) {
  const CPDF_ClipPath& clip = obj->m_ClipPath;
  if (clip.IsNull()) return;
  for (int i = 0; i < clip.GetTextCount(); ++i) {
    CPDF_TextObject* text = clip.GetText(i);
    if (!text || !clipTexts_.insert(text).second) continue;
    const CPDF_TextStateData* ts = text->m_TextState.GetObject();
    if (ts && ts->m_TextMode == PDFTEXT_CLIP && text->GetFont() && text->CountChars() > 0)
      WriteTextOut(text, TEXT_RENDER_INVISIBLE);
  }
}

CPDF_Form* PageWalker::Type3GlyphOf(CPDF_TextObject* obj, DWORD code) {
  CPDF_Font* font = obj->GetFont();
  CPDF_Stream* proc = font->GetCharProc(code);
  if (!proc) return nullptr;
  const auto key = std::make_tuple(static_cast<const CPDF_Stream*>(proc),
                                   static_cast<const void*>(obj->m_ColorState.GetObject()),
                                   static_cast<const void*>(obj->m_GeneralState.GetObject()));
  std::unique_ptr<CPDF_Form>& form = glyphForms_[key];
  if (!form) {
    // The glyph paints in the text's colours, with the font's resources or
    // else the page's; a glyph of shape only (d1) is a stencil of the fill
    // colour, whatever its paths fill or stroke.
    CPDF_Dictionary* resources = font->GetType3Resources();
    form = std::make_unique<CPDF_Form>(doc_, resources ? resources : page_->GetResources(), proc);
    CPDF_AllStates states;
    states.m_GraphState = obj->m_GraphState;
    states.m_ColorState = obj->m_ColorState;
    if (IsShapeGlyph(proc) && obj->m_ColorState.GetFillColor())
      states.m_ColorState.GetModify()->m_StrokeColor = *obj->m_ColorState.GetFillColor();
    states.m_GeneralState = obj->m_GeneralState;
    states.m_TextState.New();
    if (!states.m_GraphState.GetObject()) states.m_GraphState.New();
    if (!states.m_GeneralState.GetObject()) states.m_GeneralState.New();
    form->ParseContent(&states, static_cast<int>(levels_.size()));
  }
  return form.get();
}

bool PageWalker::WriteType3Glyphs(CPDF_TextObject* obj) {
  CPDF_Font* font = obj->GetFont();
  const std::vector<DWORD>& codes = obj->GetCharCodes();
  const std::vector<float>& positions = obj->GetCharPositions();
  // Glyphs of paths and images only; anything else is the engine's.
  std::vector<std::pair<CPDF_Form*, float>> glyphs;
  for (size_t k = 0; k < codes.size() && k < positions.size(); ++k) {
    if (codes[k] == PDF_TEXT_KERNING) continue;
    CPDF_Form* form = Type3GlyphOf(obj, codes[k]);
    if (!form) continue;
    FX_POSITION pos = form->GetFirstObjectPosition();
    while (pos) {
      const CPDF_PageObject* part = form->GetNextObject(pos);
      if (!part) continue;
      // Text in a glyph (glyphs of another Type 3 font, say) is drawn as
      // its glyphs are, to a bounded depth.
      const bool drawable = part->GetType() == PDFPAGE_PATH || part->GetType() == PDFPAGE_IMAGE ||
                            (part->GetType() == PDFPAGE_TEXT && glyphDepth_ < kMaxGlyphDepth);
      if (!drawable || TransparencyOf(part) != Transparency::None) return false;
    }
    glyphs.emplace_back(form, positions[k]);
  }
  const CPDF_TextStateData* ts = obj->m_TextState.GetObject();
  const float hs = ts && ts->m_HorzScale != 0 ? ts->m_HorzScale : 1.0f;
  const float rise = ts ? ts->m_Rise : 0;
  const float size = obj->GetFontSize();
  const std::vector<ClipItem> clips = ObjectClips(obj);
  for (const auto& [form, position] : glyphs) {
    // Glyph space through the font matrix to text space at the glyph's
    // place, then as the text goes.
    Level level;
    level.holder = form;
    level.toParent = font->GetFontMatrix();
    level.toParent.Concat(CFX_Matrix(size * hs, 0, 0, size, position, rise));
    level.toParent.Concat(obj->GetTextMatrix());
    level.toDevice = level.toParent;
    level.toDevice.Concat(levels_.back().toDevice);
    level.clips = clips;
    level.id = obj;
    levels_.push_back(std::move(level));
    ++glyphDepth_;
    WalkLevel();
    --glyphDepth_;
    levels_.pop_back();
  }
  ++counts_.texts;
  return true;
}

DocumentFonts::Impl::Font& PageWalker::FontOf(CPDF_Font* font) {
  auto found = fonts_->fonts.find(font);
  if (found != fonts_->fonts.end()) return found->second;
  DocumentFonts::Impl::Font& entry = fonts_->fonts[font];
  const DWORD flags = font->GetFlags();
  const int cjk = CollectionCharset(font);
  CFX_Font* device = font->GetFont();
  std::string family, style, face, unique;
  std::vector<uint8_t> program;
  int index = 0;
  std::string cmap;
  const long long id = fonts_->nextId;
  if (font->IsType3Font()) {
    // The glyphs are drawn from their procedures; the text goes in a font
    // of empty glyphs with their advances, named as in the document's
    // /Differences: a glyph without text then keeps its code and name in
    // the printed file, and readers read it as they read the document.
    std::vector<std::string> names(256);
    const CPDF_Dictionary* encoding = font->GetFontDict() ? font->GetFontDict()->GetDict("Encoding") : nullptr;
    if (const CPDF_Array* differences = encoding ? encoding->GetArray("Differences") : nullptr) {
      long long code = 0;
      for (DWORD i = 0; i < differences->GetCount(); ++i) {
        const CPDF_Object* item = differences->GetElementValue(i);
        if (item && item->IsNumber()) {
          const float v = item->GetNumber();
          code = v == v ? static_cast<long long>(std::clamp(v, -1.0e9f, 1.0e9f)) : -1;
        } else if (item && item->IsName()) {
          if (code >= 0 && code < 256) names[code] = std::string(item->GetString().AsStringView());
          ++code;
        }
      }
    }
    // The em is what readers take a Type 3 font's to be, as the size of
    // its text decides where they see words and lines: 0.6 of it the
    // width of its "m", else half of it that of its first letter, else of
    // its first named glyph. A glyph is the letter its one-letter name
    // says, or else the one the document's text gives it (readers read
    // names such as "C6d" as character codes). Without those, the widest
    // glyph sets it when it is far from 1000 units, so that readers see a
    // usual size.
    std::array<double, 256> widths{};
    double widest = 0;
    int m = -1, letter = -1, any = -1;
    for (int code = 0; code < 256; ++code) {
      widths[code] = std::max(0, font->GetCharWidthF(static_cast<DWORD>(code)));
      widest = std::max(widest, widths[code]);
      const std::string& name = names[code];
      wchar_t ch = name.size() == 1 ? static_cast<unsigned char>(name[0]) : 0;
      if (!name.empty() && name.size() != 1) {
        const CFX_WideString text = font->UnicodeFromCharCode(static_cast<DWORD>(code));
        if (text.GetLength() == 1 && text.GetAt(0) < 0x80) ch = static_cast<wchar_t>(text.GetAt(0));
      }
      if (ch == 'm' && m < 0) m = code;
      if (letter < 0 && ch < 0x80 && std::isalpha(static_cast<int>(ch))) letter = code;
      if (any < 0 && !name.empty() && widths[code] > 0) any = code;
    }
    double scale = widest > 2000 || (widest > 0 && widest < 500) ? 1000 / widest : 1.0;
    if (m >= 0 && widths[m] > 0)
      scale = 600 / widths[m];
    else if (letter >= 0 && widths[letter] > 0)
      scale = 500 / widths[letter];
    else if (any >= 0)
      scale = 500 / widths[any];
    // Advances stay within the program's 16-bit widths.
    if (widest * scale > 32767) scale = 32767 / widest;
    std::vector<uint16_t> advances;
    for (double w : widths) advances.push_back(static_cast<uint16_t>(std::lround(w * scale)));
    program = MakeBlankCff(advances, names);
    entry.blank = true;
    entry.unitsPerEm = 1000 * scale;
    face = NameText(WithoutSubsetTag(font->GetBaseFont()));
    if (face.empty()) face = "Type3";
    family = face;
    style = "Regular";
  } else if (font->IsEmbedded() && !font->IsFontSubstituted() && device &&
             device->GetFontData() && device->GetFontDataSize() > 0) {
    // The document's own program: glyph handles are its glyph indices.
    entry.face = device;
    program.assign(device->GetFontData(), device->GetFontData() + device->GetFontDataSize());
    // The engine draws an OpenType font's CFF program; the driver gets the
    // OpenType file the document carries when its glyph indices are the
    // same (name-keyed: CID-keyed programs are indexed by CIDs).
    if (FT_Face ft = device->GetFace(); ft && !FT_IS_SFNT(ft) && !FT_IS_CID_KEYED(ft)) {
      if (std::vector<uint8_t> otf = OpenTypeProgramOf(font); !otf.empty()) program = std::move(otf);
    }
    // A collection goes as the face the engine draws from it.
    if (FT_Face ft = device->GetFace(); ft && ft->num_faces > 1) {
      if (std::vector<uint8_t> single = FaceOfCollection(program, ft->face_index); !single.empty())
        program = std::move(single);
    }
    face = NameText(WithoutSubsetTag(font->GetBaseFont()));
    if (face.empty()) face = "Font" + std::to_string(id);
    family = NameText(font->GetFamilyName().AsStringView());
    if (family.empty()) family = face;
    const bool bold = (flags & PDFFONT_FORCEBOLD) || device->IsBold();
    const bool italic = (flags & PDFFONT_ITALIC) != 0;
    style = bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Regular";
  } else {
    // A system face in its place, as the font mapper picks it; the standard
    // fonts go by the Windows faces the mapper pairs with them.
    CFX_FontMapper* mapper = CFX_FontMapper::Get();
    mapper->LoadInstalledFonts();
    const CFX_ByteString standard = CPDF_Font::GetStandardFontName(font->GetBaseFont());
    std::string query = std::string(font->GetFamilyName().AsStringView());
    DWORD matchFlags = flags;
    if (WindowsFaceOf(standard, &family, &style)) {
      query = family;
      face = style == "Regular" ? family : family + " " + style;
      matchFlags = (style.find("Bold") != std::string::npos ? FXFONT_BOLD : 0) |
                   (style.find("Italic") != std::string::npos ? FXFONT_ITALIC : 0);
    } else if (!standard.IsEmpty()) {
      query = std::string(standard.AsStringView());
    }
    // Symbols and dingbats need a face that has them.
    const FX_FontMatchResult match =
        standard == "Symbol"         ? mapper->MatchFaceForChar(0x2211, query, matchFlags, 0)
        : standard == "ZapfDingbats" ? mapper->MatchFaceForChar(0x2701, query, matchFlags, 0)
                                     : mapper->MatchFace(query, matchFlags, 0, cjk >= 0 ? cjk : 0);
    const FX_SystemFontFace* system = mapper->GetFace(match.faceIndex);
    if (!system) return entry;
    const std::string key = system->filePath + ":" + std::to_string(system->faceIndex);
    CFX_Font* loaded = LoadSystemFace(system);
    if (!loaded) return entry;
    entry.face = loaded;
    entry.systemFace = true;
    entry.unitsPerEm = loaded->GetUnitsPerEm() > 0 ? loaded->GetUnitsPerEm() : 1000;
    const std::string definition = key + "|" + face;
    auto shared = fonts_->systemDefinitions.find(definition);
    if (shared != fonts_->systemDefinitions.end()) {
      entry.id = shared->second;
      entry.usable = true;
      return entry;
    }
    fonts_->systemDefinitions[definition] = id;
    program.assign(loaded->GetFontData(), loaded->GetFontData() + loaded->GetFontDataSize());
    index = system->faceIndex;
    // Names left out are the face's own (a face of a collection is found
    // by its full name).
  }
  if (!entry.systemFace) {
    // Each program is a font of its own, whatever it is called; its glyph
    // set is what its codes stand for.
    unique = face + " #" + std::to_string(id);
    std::set<char16_t> seen;
    // The glyph handles the program has: its glyph indices, or the CIDs of
    // a CID-keyed program (whose handles are CIDs). Codes of other glyphs
    // (most of a subset CID font's identity map) are passed over before
    // their text is looked up.
    FT_Face ft = !entry.blank && entry.face ? entry.face->GetFace() : nullptr;
    std::vector<bool> present;
    if (ft && ft->num_glyphs > 0) {
      if (FT_IS_CID_KEYED(ft)) {
        for (FT_Long g = 0; g < ft->num_glyphs; ++g) {
          FT_UInt cid = 0;
          if (FT_Get_CID_From_Glyph_Index(ft, static_cast<FT_UInt>(g), &cid) == 0 && cid < (1u << 20)) {
            if (cid >= present.size()) present.resize(cid + 1);
            present[cid] = true;
          }
        }
      } else {
        present.assign(static_cast<size_t>(ft->num_glyphs), true);
      }
    }
    auto visit = [&](DWORD code) {
      if (!entry.blank) {
        const int handle = font->GlyphFromCharCode(code);
        if (handle <= 0 || (!present.empty() && (static_cast<size_t>(handle) >= present.size() || !present[handle])))
          return;
      }
      const auto [glyph, unit] = FindGlyph(font, entry, code, false);
      if (unit == 0 || glyph == 0 || !seen.insert(unit).second) return;
      if (!cmap.empty()) cmap += ';';
      cmap += std::to_string(unit) + "," + std::to_string(glyph);
    };
    // An identity-mapped CID font has 65536 codes, most without a glyph;
    // only those up to its last glyph are looked at.
    if (const DWORD limit = ft ? IdentityCodeLimit(font, present.size(), FT_IS_CID_KEYED(ft)) : 0) {
      for (DWORD code = 0; code < limit; ++code) visit(code);
    } else {
      font->EnumCharCodes(visit);
    }
  }
  entry.id = id;
  fonts_->nextId++;
  if (!entry.systemFace && !entry.blank)
    entry.unitsPerEm = device->GetUnitsPerEm() > 0 ? device->GetUnitsPerEm() : 1000;
  const std::string file = prefix_ + "font" + std::to_string(id) + ".bin";
  (*files_)[file] = std::move(program);
  Call("font");
  out_->Field("id", id).Field("file", file).Field("index", index);
  if (!family.empty()) out_->Text("family", family);
  if (!style.empty()) out_->Text("style", style);
  if (!face.empty()) out_->Text("face", face);
  if (!unique.empty()) out_->Text("unique", unique);
  if (cjk >= 0) out_->Field("charset", cjk);
  out_->Field("pitch", PitchOf(flags));
  if (!cmap.empty()) out_->Field("cmap", cmap);
  entry.usable = true;
  return entry;
}

CFX_Font* PageWalker::LoadSystemFace(const FX_SystemFontFace* system) {
  const std::string key = system->filePath + ":" + std::to_string(system->faceIndex);
  std::unique_ptr<CFX_Font>& loaded = fonts_->systemFaces[key];
  if (!loaded) {
    loaded = std::make_unique<CFX_Font>();
    if (!loaded->LoadFile(CFX_ByteString(system->filePath), system->faceIndex)) loaded.reset();
  }
  return loaded && loaded->GetFontData() ? loaded.get() : nullptr;
}

const DocumentFonts::Impl::Font* PageWalker::FallbackFor(const DocumentFonts::Impl::Font& entry,
                                                         char16_t unit, DWORD flags) {
  const auto asked = std::make_pair(static_cast<const CFX_Font*>(entry.face), unit);
  if (auto found = fonts_->fallbacks.find(asked); found != fonts_->fallbacks.end()) return found->second;
  const DocumentFonts::Impl::Font*& result = fonts_->fallbacks[asked];
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  const FX_FontMatchResult match = mapper->MatchFaceForChar(unit, "", flags, 0);
  const FX_SystemFontFace* system = mapper->GetFace(match.faceIndex);
  CFX_Font* face = system ? LoadSystemFace(system) : nullptr;
  if (!face || face == entry.face || face->GetGlyphIndexFromUnicode(unit) == 0) return result = nullptr;
  const std::string key = system->filePath + ":" + std::to_string(system->faceIndex);
  auto [it, added] = fonts_->fallbackFonts.try_emplace(key);
  DocumentFonts::Impl::Font& fallback = it->second;
  if (added) {
    fallback.face = face;
    fallback.systemFace = true;
    fallback.unitsPerEm = face->GetUnitsPerEm() > 0 ? face->GetUnitsPerEm() : 1000;
    auto shared = fonts_->systemDefinitions.find(key + "|");
    if (shared != fonts_->systemDefinitions.end()) {
      fallback.id = shared->second;
    } else {
      fallback.id = fonts_->nextId++;
      fonts_->systemDefinitions[key + "|"] = fallback.id;
      const std::string file = prefix_ + "font" + std::to_string(fallback.id) + ".bin";
      (*files_)[file].assign(face->GetFontData(), face->GetFontData() + face->GetFontDataSize());
      Call("font");
      out_->Field("id", fallback.id).Field("file", file).Field("index", system->faceIndex);
      out_->Field("pitch", PitchOf(flags));
    }
    fallback.usable = true;
  }
  return result = &fallback;
}

std::pair<ULONG, char16_t> PageWalker::GlyphOf(CPDF_Font* font, DocumentFonts::Impl::Font& entry,
                                               DWORD code) {
  auto found = entry.codes.find(code);
  if (found != entry.codes.end()) return found->second;
  return entry.codes[code] = FindGlyph(font, entry, code, true);
}

std::pair<ULONG, char16_t> PageWalker::FindGlyph(CPDF_Font* font, DocumentFonts::Impl::Font& entry, DWORD code,
                                                 bool keepTexts) {
  const CFX_WideString text = font->UnicodeFromCharCode(code);
  char16_t unit = TextUnitOf(text);
  // A glyph of several characters that no ligature character stands for
  // gives them in full; its unit is the first (a face of the system draws
  // by the unit, so there it stays unknown).
  if (const std::u16string all = text.ToU16String();
      unit == 0 && all.size() > 1 && all.size() <= GLYPH_TEXT_MAX_CHARS &&
      std::all_of(all.begin(), all.end(), IsTextUnit)) {
    if (keepTexts) entry.texts[code] = all;
    if (!entry.systemFace) unit = all[0];
  } else if (unit == 0 && keepTexts && !all.empty() && all.size() <= GLYPH_TEXT_MAX_CHARS &&
             std::all_of(all.begin(), all.end(), [](char16_t c) { return (c > 0 && c < 0x20) || (c >= 0x7F && c <= 0x9F); })) {
    // Control characters only: the glyph has no text, but readers read the
    // document's code as these; they go with the code to the driver.
    entry.texts[code] = all;
  }
  ULONG glyph = 0;
  if (entry.blank) {
    glyph = code < 256 ? code + 1 : 0;
  } else if (entry.systemFace) {
    glyph = unit ? entry.face->GetGlyphIndexFromUnicode(unit) : 0;
  } else {
    const int g = font->GlyphFromCharCode(code);
    glyph = g > 0 ? static_cast<ULONG>(g) : 0;
  }
  return {glyph, unit};
}

bool PageWalker::WriteTextOut(CPDF_TextObject* obj, int render) {
  CPDF_Font* font = obj->GetFont();
  DocumentFonts::Impl::Font& entry = FontOf(font);
  if (!entry.usable) return false;
  const DeviceClip clip = ClipOf(obj);
  if (!clip.visible) return true;
  const CPDF_TextStateData* ts = obj->m_TextState.GetObject();
  const float hs = ts && ts->m_HorzScale != 0 ? ts->m_HorzScale : 1.0f;
  const float rise = ts ? ts->m_Rise : 0;
  const double size = obj->GetFontSize();
  const bool vertical = obj->IsVertical();
  CFX_Matrix originToDevice = obj->GetTextMatrix();
  originToDevice.Concat(levels_.back().toDevice);
  const std::vector<DWORD>& codes = obj->GetCharCodes();
  const std::vector<float>& positions = obj->GetCharPositions();
  // Font units (y up) to device pixels; the driver's transform takes
  // notional units with y down. The empty glyphs standing for Type 3 ones
  // turn as their font matrix does.
  CFX_Matrix turn;
  if (font->IsType3Font()) {
    const CFX_Matrix m = font->GetFontMatrix();
    const double det = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (det > 0)
      turn = CFX_Matrix(static_cast<float>(m.a / det), static_cast<float>(m.b / det),
                        static_cast<float>(m.c / det), static_cast<float>(m.d / det), 0, 0);
  }
  // Glyphs run by run of one face: a substitute face of the system that
  // lacks a character gives it to a face that has it.
  const DocumentFonts::Impl::Font* runFont = &entry;
  std::string glyphs, glyphTexts, advances, glyphCodes, offsets;
  bool anyOffset = false;
  std::u16string text;
  bool wrote = false;
  // Glyphs of the document's own font that stand for no character read by
  // their codes in the document; the driver keeps those codes. Those of a
  // simple font, and those of an identity-coded CID font that the document
  // gives no text at all (readers take such a code, its CID, for the
  // character; a glyph the document maps to nothing reads as nothing).
  const CFX_ByteString encoding = font->GetFontDict() ? font->GetFontDict()->GetString("Encoding") : CFX_ByteString();
  const bool identityCodes = font->IsCIDFont() && (encoding == "Identity-H" || encoding == "Identity-V");
  const bool sendCodes = !entry.systemFace && (!font->IsCIDFont() || identityCodes);
  // The document's widths go with the glyphs, where the face's may differ;
  // not for Type 3 text, whose glyphs are drawn elsewhere.
  const bool sendWidths = !font->IsType3Font() && !vertical;
  auto flush = [&] {
    if (text.empty()) return;
    const double em = runFont->unitsPerEm;
    CFX_Matrix glyphToDevice(static_cast<float>(size * hs / em), 0, 0, static_cast<float>(size / em), 0, 0);
    glyphToDevice.Concat(turn);
    glyphToDevice.Concat(originToDevice);
    const CPDF_Color* fillColor = obj->m_ColorState.GetFillColor();
    const CPDF_Color* strokeColor = obj->m_ColorState.GetStrokeColor();
    Call("TextOut");
    out_->Field("font", runFont->id)
        .Field("font-xform", Num(glyphToDevice.a) + "," + Num(glyphToDevice.b) + "," +
                                 Num(-glyphToDevice.c) + "," + Num(-glyphToDevice.d))
        .Field("glyphs", glyphs)
        .Text("text", Utf16ToUtf8(text))
        .Field("fore", Hex(colors_.ToBgr(render == TEXT_RENDER_STROKE ? strokeColor : fillColor)));
    ClipFields(clip);
    if (!glyphTexts.empty()) out_->Field("glyph-text", glyphTexts);
    if (!glyphCodes.empty()) out_->Field("glyph-code", glyphCodes);
    if (render != TEXT_RENDER_FILL) out_->Field("render", render);
    if (vertical) out_->Field("vertical", 1);
    if (render == TEXT_RENDER_STROKE || render == TEXT_RENDER_FILL_STROKE) {
      out_->Field("stroke", Hex(colors_.ToBgr(strokeColor)));
      LineFields(obj->m_GraphState.GetObject(), TextLineScale(obj));
    }
    if (sendWidths) out_->Field("advances", advances);
    if (anyOffset) out_->Field("subpixel", offsets);
    if (render != TEXT_RENDER_INVISIBLE) AlphaField();
    ++counts_.textOuts;
    wrote = true;
    glyphs.clear();
    glyphTexts.clear();
    advances.clear();
    glyphCodes.clear();
    offsets.clear();
    anyOffset = false;
    text.clear();
  };
  for (size_t k = 0; k < codes.size() && k < positions.size(); ++k) {
    if (codes[k] == PDF_TEXT_KERNING) continue;
    auto [glyph, unit] = GlyphOf(font, entry, codes[k]);
    const DocumentFonts::Impl::Font* glyphFont = &entry;
    if (entry.systemFace && glyph == 0 && unit != 0 && unit != 0x20) {
      if (const DocumentFonts::Impl::Font* fallback = FallbackFor(entry, unit, font->GetFlags())) {
        glyphFont = fallback;
        glyph = fallback->face->GetGlyphIndexFromUnicode(unit);
      }
    }
    if (glyphFont != runFont) {
      flush();
      runFont = glyphFont;
    }
    const bool sendCode = sendCodes && unit == 0 && glyph != 0 && glyphFont == &entry &&
                          (identityCodes ? codes[k] <= 0xFFFF && font->UnicodeFromCharCode(codes[k]).IsEmpty()
                                         : codes[k] < 256);
    if (auto all = entry.texts.find(codes[k]); all != entry.texts.end() && (unit != 0 || sendCode)) {
      if (!glyphTexts.empty()) glyphTexts += ';';
      glyphTexts += std::to_string(text.size());
      for (char16_t c : all->second) glyphTexts += "," + std::to_string(c);
    }
    if (sendCode) {
      if (!glyphCodes.empty()) glyphCodes += ';';
      glyphCodes += std::to_string(text.size()) + "," + std::to_string(codes[k]);
    }
    // Vertical text: each glyph below the last at the vertical origin it
    // gets in the printed font (half its advance across, 880/1000 em up
    // from its horizontal origin), wherever its own font put that.
    DevicePoint at = Map(originToDevice, positions[k], rise);
    if (vertical) {
      short vx = 0, vy = 0;
      font->GetVertOrigin(codes[k], vx, vy);
      const double half = font->GetCharWidthF(codes[k]) / 2.0;
      at = Map(originToDevice, (half - vx) * size / 1000.0,
               positions[k] + (880 - vy) * size / 1000.0 + rise);
    }
    if (!glyphs.empty()) glyphs += ';';
    glyphs += std::to_string(glyph) + "," + std::to_string(Round(at.x)) + "," + std::to_string(Round(at.y));
    // The fraction of a pixel the whole pixels round away.
    const long long fx = std::clamp<long long>(std::llround((at.x - Round(at.x)) * GLYPH_OFFSET_UNITS),
                                               -GLYPH_OFFSET_UNITS, GLYPH_OFFSET_UNITS),
                    fy = std::clamp<long long>(std::llround((at.y - Round(at.y)) * GLYPH_OFFSET_UNITS),
                                               -GLYPH_OFFSET_UNITS, GLYPH_OFFSET_UNITS);
    if (!offsets.empty()) offsets += ';';
    offsets += std::to_string(fx) + "," + std::to_string(fy);
    anyOffset = anyOffset || fx != 0 || fy != 0;
    if (sendWidths) {
      if (!advances.empty()) advances += ',';
      // The face of the system drawing for a missing character has its own.
      advances += glyphFont == &entry ? std::to_string(std::max(0, font->GetCharWidthF(codes[k]))) : "-1";
    }
    text.push_back(unit);
  }
  flush();
  if (wrote) ++counts_.texts;
  return true;
}

std::string PageWalker::AddPicture(const PrinterPicture& picture) {
  const char* kind = picture.format == PrinterPicture::Format::Jpeg  ? ".jpg"
                     : picture.format == PrinterPicture::Format::Jpx ? ".jpx"
                     : picture.format == PrinterPicture::Format::Bmp ? ".bmp"
                                                                     : ".png";
  const std::string name = prefix_ + std::to_string(nextFile_++) + kind;
  (*files_)[name] = picture.bytes;
  return name;
}

void PageWalker::WriteImage(CPDF_ImageObject* obj, float alpha) {
  CFX_Matrix toDevice = obj->m_Matrix;
  toDevice.Concat(levels_.back().toDevice);
  const CPDF_Stream* stream = obj->GetStream();
  if (!stream) return;
  const CPDF_Dictionary* dict = stream->GetDict();
  // Unit square corners: upper left (0, 1), upper right (1, 1), lower left
  // (0, 0); the image's first row is at the top.
  const DevicePoint ul = Map(toDevice, 0, 1), ur = Map(toDevice, 1, 1), ll = Map(toDevice, 0, 0);
  const bool upright = std::fabs(ur.y - ul.y) < 0.01 && std::fabs(ll.x - ul.x) < 0.01 &&
                       ur.x > ul.x && ll.y > ul.y;
  const bool stencil = IsStencil(obj);
  if (stencil) {
    const CPDF_Color* fillColor = obj->m_ColorState.GetFillColor();
    if (alpha < 0.999f || (fillColor && fillColor->IsPattern())) {
      WriteIsolated(obj);
      return;
    }
    std::unique_ptr<CFX_DIBitmap> mask = obj->LoadDIBitmap(doc_);
    if (mask) WriteStencil(obj, *mask, toDevice);
    return;
  }
  const bool masked =
      dict && (dict->KeyExist("SMask") || dict->KeyExist("Mask") || dict->KeyExist("SMaskInData"));
  const bool blended = masked || alpha < 0.999f;
  // A blend takes a rectangle: turned or sheared pictures with alpha are
  // drawn whole by the engine.
  if (blended && !upright) {
    WriteIsolated(obj);
    return;
  }
  const DeviceClip clip = ClipOf(obj);
  if (!clip.visible) return;
  RECTL dest = PixelsOf(ul.x, ul.y, ur.x, ll.y);
  if (dest.right == dest.left) dest.right = dest.left + 1;
  if (dest.bottom == dest.top) dest.bottom = dest.top + 1;
  // An image of far more pixels than the device gives it is brought down to
  // the device's resolution, as a printing application does.
  PictureOptions options;
  options.withAlpha = masked;
  options.maxWidth = static_cast<int>(std::ceil(std::hypot(ur.x - ul.x, ur.y - ul.y)));
  options.maxHeight = static_cast<int>(std::ceil(std::hypot(ll.x - ul.x, ll.y - ul.y)));
  options.resources = levels_.back().holder->GetResources();
  const PrinterPicture picture = PictureOfImage(doc_, obj, options);
  if (picture.format == PrinterPicture::Format::None) {
    // What cannot be read as a picture (a soft mask with a matte, say)
    // the engine draws.
    if (blended) WriteIsolated(obj);
    return;
  }
  const std::string name = AddPicture(picture);
  if (blended) {
    Call("AlphaBlend");
    out_->Field("dest", RectText(dest))
        .Field("src", name)
        .Field("alpha", std::clamp(static_cast<long long>(std::lround(alpha * 255)), 0LL, 255LL))
        .Field("alpha-format", picture.alpha ? 1 : 0);
  } else if (upright) {
    Call("StretchBlt");
    out_->Field("dest", RectText(dest)).Field("src", name);
    // Images the file asks to smooth are stretched in halftone mode.
    if (dict && dict->GetBoolean("Interpolate")) out_->Field("mode", HALFTONE);
  } else {
    Call("PlgBlt");
    out_->Field("points", std::to_string(ToFix(ul.x)) + "," + std::to_string(ToFix(ul.y)) + ";" +
                              std::to_string(ToFix(ur.x)) + "," + std::to_string(ToFix(ur.y)) +
                              ";" + std::to_string(ToFix(ll.x)) + "," + std::to_string(ToFix(ll.y)))
        .Field("src", name);
  }
  ClipFields(clip);
  AlphaField();
  if (upright) PlaceField(dest, ul.x, ul.y, ur.x, ll.y);
  ++counts_.images;
  if (picture.format == PrinterPicture::Format::Jpeg) ++counts_.jpegImages;
}

// A stencil mask paints the fill colour where the mask is set: a solid fill
// through the region of the mask and the object's clip.
void PageWalker::WriteStencil(CPDF_ImageObject* obj, const CFX_DIBitmap& mask,
                              const CFX_Matrix& toDevice) {
  // Upright: the mask's own bits blitted with the fill colour where they are
  // black, what lies below kept elsewhere (an image mask in the file).
  const DevicePoint ul = Map(toDevice, 0, 1), ur = Map(toDevice, 1, 1), ll = Map(toDevice, 0, 0);
  if (std::fabs(ur.y - ul.y) < 0.01 && std::fabs(ll.x - ul.x) < 0.01 && ur.x > ul.x && ll.y > ul.y) {
    const DeviceClip clip = ClipOf(obj);
    if (!clip.visible) return;
    RECTL dest = PixelsOf(ul.x, ul.y, ur.x, ll.y);
    if (dest.right == dest.left) dest.right = dest.left + 1;
    if (dest.bottom == dest.top) dest.bottom = dest.top + 1;
    const int w = mask.GetWidth(), h = mask.GetHeight();
    const int stride = (w + 7) / 8;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y) {
      const uint8_t* in = mask.GetScanline(y);
      for (int x = 0; x < w; ++x) {
        if (in[x] < 128) rows[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    PrinterPicture picture;
    picture.format = PrinterPicture::Format::Bmp;
    picture.bytes = EncodeBmp(w, h, 1, rows, stride, {0x000000, 0xFFFFFF});
    const std::string name = AddPicture(picture);
    Call("StretchBltROP");
    out_->Field("dest", RectText(dest))
        .Field("src", name)
        .Field("brush", Hex(colors_.ToBgr(obj->m_ColorState.GetFillColor())));
    const std::string inks = ColorResolver::CmykOf(obj->m_ColorState.GetFillColor());
    if (!inks.empty()) out_->Field("brush-cmyk", inks);
    out_->Field("rop", "0xB8B8");
    ClipFields(clip);
    PlaceField(dest, ul.x, ul.y, ur.x, ll.y);
    ++counts_.stencils;
    counts_.readsBackdrop = true;
    return;
  }
  std::vector<ClipItem> items = ObjectClips(obj);
  RECTL box = BoundsOf(toDevice, CFX_FloatRect(0, 0, 1, 1));
  if (!Intersect(&box, RECTL{0, 0, device_.width, device_.height})) return;
  for (const ClipItem& item : items) {
    if (item.path.GetPointCount() == 0) return;
    if (!Intersect(&box, BoundsOf(CFX_Matrix(), item.path.GetBoundingBox()))) return;
  }
  std::vector<RECTL> rects = RegionOf(items, box, &mask, &toDevice);
  if (rects.empty()) return;
  DeviceClip clip;
  clip.visible = true;
  if (rects.size() == 1) {
    clip.field = "rect:" + RectText(rects[0]);
    clip.bounds = rects[0];
  } else {
    clip.field = RegionField(rects, &clip.bounds);
  }
  clip.uniq = nextUniq_++;
  Call("BitBlt");
  out_->Field("dest", RectText(clip.bounds))
      .Field("brush", Hex(colors_.ToBgr(obj->m_ColorState.GetFillColor())))
      .Field("rop", "0xF0F0");
  ClipFields(clip);
  ++counts_.stencils;
}

std::vector<uint32_t> PageWalker::SampleColors(const CPDF_Object* shading, float t0, float t1) {
  // The shading's colour function drawn by the engine along a line: an
  // axial shading with the same colour space and function, one pixel per
  // sample.
  std::vector<uint32_t> colors;
  const CPDF_Dictionary* dict = shading->GetDict();
  if (!dict) return colors;
  auto* axial = new CPDF_Dictionary;
  ObjectPtr resources(new CPDF_Dictionary);
  auto* shadings = new CPDF_Dictionary;
  shadings->SetAt("Sh0", axial);
  static_cast<CPDF_Dictionary*>(resources.get())->SetAt("Shading", shadings);
  axial->SetAtInteger("ShadingType", 2);
  if (CPDF_Object* cs = dict->GetElement("ColorSpace")) axial->SetAt("ColorSpace", cs->Clone());
  if (CPDF_Object* fn = dict->GetElement("Function")) axial->SetAt("Function", fn->Clone());
  auto* domain = new CPDF_Array;
  domain->AddNumber(t0);
  domain->AddNumber(t1);
  axial->SetAt("Domain", domain);
  auto* coords = new CPDF_Array;
  for (float v : {0.0f, 0.0f, static_cast<float>(kShadingSamples), 0.0f}) coords->AddNumber(v);
  axial->SetAt("Coords", coords);
  auto* extend = new CPDF_Array;
  extend->Add(new CPDF_Boolean(TRUE));
  extend->Add(new CPDF_Boolean(TRUE));
  axial->SetAt("Extend", extend);
  CFX_DIBitmap bitmap;
  if (!bitmap.Create(kShadingSamples, 1, FXDIB_Rgb32)) return colors;
  bitmap.Clear(0xFFFFFFFF);
  CFX_FxgeDevice device;
  device.Attach(&bitmap);
  const std::string content = "/Sh0 sh";
  CFX_Matrix identity;
  if (!CPDF_RenderContext::RenderContentFragment(
          &device, doc_, reinterpret_cast<const BYTE*>(content.data()),
          static_cast<DWORD>(content.size()), static_cast<CPDF_Dictionary*>(resources.get()),
          &identity))
    return colors;
  Calibration calibration;
  const bool calibrated = CalibrationOf(dict->GetElementValue("ColorSpace"), &calibration);
  for (int i = 0; i < kShadingSamples; ++i) {
    const FX_ARGB c = bitmap.GetPixel(i, 0);
    const uint32_t bgr = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
    colors.push_back(calibrated ? Calibrated(calibration, bgr) : bgr);
  }
  return colors;
}

// Axial and radial shadings as Gouraud triangle meshes covering the clip,
// mesh shadings as their own triangles; false for the other kinds and
// meshes that cannot be read (the engine draws those).
bool PageWalker::WriteShading(const CPDF_Object* shading, const CFX_Matrix& toDevice,
                              std::vector<ClipItem> clips) {
  const CPDF_Dictionary* dict = shading ? shading->GetDict() : nullptr;
  if (!dict) return false;
  const int type = dict->GetInteger("ShadingType");
  const bool mesh = type >= 4 && type <= 7;
  if (type != 2 && type != 3 && !mesh) return false;
  const CPDF_Array* coords = dict->GetArray("Coords");
  if (!mesh && (!coords || coords->GetCount() < (type == 2 ? 4u : 6u))) return false;
  if (!toDevice.IsInvertible()) return true;
  if (dict->KeyExist("BBox")) {
    CFX_FloatRect bbox = dict->GetRect("BBox");
    bbox.Normalize();
    CFX_PathData box;
    box.AppendRect(bbox.left, bbox.bottom, bbox.right, bbox.top);
    box.Transform(&toDevice);
    clips.push_back(ClipItem{std::move(box), PDFFILL_WINDING});
  }
  std::string key;  // no cache: the shape of the fill is part of the clip
  const DeviceClip clip = ComputeClip(clips, key);
  if (!clip.visible) return true;
  if (mesh) return WriteMeshShading(shading, toDevice, clip);
  float t0 = 0, t1 = 1;
  if (const CPDF_Array* domain = dict->GetArray("Domain"); domain && domain->GetCount() >= 2) {
    t0 = domain->GetNumber(0);
    t1 = domain->GetNumber(1);
  }
  bool extend0 = false, extend1 = false;
  if (const CPDF_Array* extend = dict->GetArray("Extend"); extend && extend->GetCount() >= 2) {
    extend0 = extend->GetElementValue(0) && extend->GetElementValue(0)->GetInteger() != 0;
    extend1 = extend->GetElementValue(1) && extend->GetElementValue(1)->GetInteger() != 0;
    if (const CPDF_Object* e = extend->GetElementValue(0); e && e->IsBoolean())
      extend0 = e->GetString() == "true";
    if (const CPDF_Object* e = extend->GetElementValue(1); e && e->IsBoolean())
      extend1 = e->GetString() == "true";
  }
  const std::vector<uint32_t> samples = SampleColors(shading, t0, t1);
  if (samples.empty()) return false;
  auto colorAt = [&](double s) {
    const int i = std::clamp(static_cast<int>(s * kShadingSamples), 0, kShadingSamples - 1);
    return samples[i];
  };
  // The area to cover, a little beyond the clip so the mesh's quantised
  // corners leave no gap at its edges.
  RECTL area = clip.bounds;
  const LONG margin = std::max<LONG>(4, std::max(area.right - area.left, area.bottom - area.top) / 64);
  area = RECTL{area.left - margin, area.top - margin, area.right + margin, area.bottom + margin};
  const CFX_Matrix toShading = toDevice.GetInverse();
  const DevicePoint corners[4] = {Map(toShading, area.left, area.top), Map(toShading, area.right, area.top),
                                  Map(toShading, area.left, area.bottom),
                                  Map(toShading, area.right, area.bottom)};

  std::vector<GradientVertex> vertices;
  std::vector<std::array<size_t, 3>> triangles;
  auto quad = [&](DevicePoint a, DevicePoint b, DevicePoint c, DevicePoint d, uint32_t ca,
                  uint32_t cb) {
    // a-c on the first edge (colour ca), b-d on the second (colour cb).
    const size_t base = vertices.size();
    vertices.push_back({Map(toDevice, a.x, a.y), ca});
    vertices.push_back({Map(toDevice, b.x, b.y), cb});
    vertices.push_back({Map(toDevice, c.x, c.y), ca});
    vertices.push_back({Map(toDevice, d.x, d.y), cb});
    triangles.push_back({base, base + 1, base + 2});
    triangles.push_back({base + 1, base + 3, base + 2});
  };

  if (type == 2) {
    const double x0 = coords->GetNumber(0), y0 = coords->GetNumber(1);
    const double x1 = coords->GetNumber(2), y1 = coords->GetNumber(3);
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    if (len2 <= 0) return true;
    const double len = std::sqrt(len2);
    double smin = 1e300, smax = -1e300, nmin = 1e300, nmax = -1e300;
    for (const DevicePoint& c : corners) {
      const double s = ((c.x - x0) * dx + (c.y - y0) * dy) / len2;
      const double n = ((c.x - x0) * -dy + (c.y - y0) * dx) / len;
      smin = std::min(smin, s);
      smax = std::max(smax, s);
      nmin = std::min(nmin, n);
      nmax = std::max(nmax, n);
    }
    const double lo = extend0 ? smin : std::max(smin, 0.0);
    const double hi = extend1 ? smax : std::min(smax, 1.0);
    if (lo >= hi) return true;
    auto at = [&](double s, double n) {
      return DevicePoint{x0 + s * dx - n * dy / len, y0 + s * dy + n * dx / len};
    };
    std::vector<double> stops = {lo};
    for (int k = 1; k < kShadingSamples; ++k) {
      const double s = static_cast<double>(k) / kShadingSamples;
      if (s > lo && s < hi) stops.push_back(s);
    }
    if (lo < 0 && hi > 0) stops.push_back(0);
    if (lo < 1 && hi > 1) stops.push_back(1);
    stops.push_back(hi);
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    for (size_t k = 0; k + 1 < stops.size(); ++k) {
      const double sa = stops[k], sb = stops[k + 1];
      // Outside the axis the colour of its end holds.
      const uint32_t ca = colorAt(std::clamp(sa, 0.0, 1.0) - (sa >= 1 ? 1e-9 : 0));
      const uint32_t cb = sb <= 0 ? ca : colorAt(std::clamp(sb, 0.0, 1.0) - 1e-9);
      quad(at(sa, nmin), at(sb, nmin), at(sa, nmax), at(sb, nmax), sb <= 0 ? cb : ca,
           sa >= 1 ? ca : cb);
    }
  } else {
    const double x0 = coords->GetNumber(0), y0 = coords->GetNumber(1), r0 = coords->GetNumber(2);
    const double x1 = coords->GetNumber(3), y1 = coords->GetNumber(4), r1 = coords->GetNumber(5);
    if (r0 < 0 || r1 < 0) return true;
    auto centre = [&](double s) { return DevicePoint{x0 + s * (x1 - x0), y0 + s * (y1 - y0)}; };
    auto radius = [&](double s) { return r0 + s * (r1 - r0); };
    // How far a circle must reach to cover the area from its centre.
    auto covers = [&](double s) {
      const DevicePoint c = centre(s);
      double far = 0;
      for (const DevicePoint& p : corners) far = std::max(far, std::hypot(p.x - c.x, p.y - c.y));
      return radius(s) >= far;
    };
    double lo = 0, hi = 1;
    if (extend0) {
      if (r0 < r1) {
        lo = -r0 / (r1 - r0);
      } else {
        double step = 1;
        lo = -1;
        for (int i = 0; i < 60 && !covers(lo); ++i) lo -= (step *= 2);
      }
    }
    if (extend1) {
      if (r1 < r0) {
        hi = 1 + r1 / (r0 - r1);
      } else {
        double step = 1;
        hi = 2;
        for (int i = 0; i < 60 && !covers(hi); ++i) hi += (step *= 2);
      }
    }
    constexpr int kSegments = 72;
    std::vector<double> stops;
    const int rings = 96;
    if (lo < 0) {
      for (int k = 0; k < 24; ++k) stops.push_back(lo + (0 - lo) * k / 24.0);
    }
    for (int k = 0; k <= rings; ++k) stops.push_back(static_cast<double>(k) / rings);
    if (hi > 1) {
      for (int k = 1; k <= 24; ++k) stops.push_back(1 + (hi - 1) * k / 24.0);
    }
    for (size_t k = 0; k + 1 < stops.size(); ++k) {
      const double sa = stops[k], sb = stops[k + 1];
      const uint32_t ca = colorAt(std::clamp(sa, 0.0, 1.0) - (sa >= 1 ? 1e-9 : 0));
      const uint32_t cb = colorAt(std::clamp(sb, 0.0, 1.0) - (sb >= 1 ? 1e-9 : 0));
      const DevicePoint c0 = centre(sa), c1 = centre(sb);
      const double ra = std::max(0.0, radius(sa)), rb = std::max(0.0, radius(sb));
      for (int j = 0; j < kSegments; ++j) {
        const double a0 = 2 * M_PI * j / kSegments, a1 = 2 * M_PI * (j + 1) / kSegments;
        quad(DevicePoint{c0.x + ra * std::cos(a0), c0.y + ra * std::sin(a0)},
             DevicePoint{c1.x + rb * std::cos(a0), c1.y + rb * std::sin(a0)},
             DevicePoint{c0.x + ra * std::cos(a1), c0.y + ra * std::sin(a1)},
             DevicePoint{c1.x + rb * std::cos(a1), c1.y + rb * std::sin(a1)}, ca, cb);
      }
    }
  }
  WriteTriangles(vertices, triangles, clip);
  return true;
}

void PageWalker::WriteTriangles(const std::vector<GradientVertex>& vertices,
                                const std::vector<std::array<size_t, 3>>& triangles, const DeviceClip& clip) {
  if (triangles.empty()) return;
  RECTL extents{Round(vertices[0].p.x), Round(vertices[0].p.y), Round(vertices[0].p.x),
                Round(vertices[0].p.y)};
  std::string vertexText;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const LONG x = Round(vertices[i].p.x), y = Round(vertices[i].p.y);
    extents = Union(extents, RECTL{x, y, x, y});
    const uint32_t c = vertices[i].color;
    if (i) vertexText += ';';
    vertexText += std::to_string(x) + "," + std::to_string(y) + "," +
                  std::to_string((c & 0xFF) << 8) + "," + std::to_string(((c >> 8) & 0xFF) << 8) +
                  "," + std::to_string(((c >> 16) & 0xFF) << 8) + ",0";
  }
  if (extents.right == extents.left || extents.bottom == extents.top) return;
  std::string meshText;
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (i) meshText += ';';
    meshText += std::to_string(triangles[i][0]) + "," + std::to_string(triangles[i][1]) + "," +
                std::to_string(triangles[i][2]);
  }
  Call("GradientFill");
  out_->Field("gradient", "triangle")
      .Field("vertices", vertexText)
      .Field("mesh", meshText)
      .Field("extents", RectText(extents));
  ClipFields(clip);
  ++counts_.gradients;
}

bool PageWalker::WriteMeshShading(const CPDF_Object* shading, const CFX_Matrix& toDevice,
                                  const DeviceClip& clip) {
  // Patches are cut into cells of about 24 device pixels, at most 12 each
  // way; larger meshes the engine draws.
  constexpr double kCellPixels = 24;
  constexpr int kMaxPatchSteps = 12;
  constexpr size_t kMaxTriangles = 50000;
  const double scale = std::sqrt(std::fabs(static_cast<double>(toDevice.a) * toDevice.d -
                                           static_cast<double>(toDevice.b) * toDevice.c));
  if (!(scale > 0)) return true;
  const CPDF_Stream* stream = shading->AsStream();
  CPDF_StreamAcc acc;
  if (!stream || !acc.LoadAllData(stream)) return false;
  const CPDF_Dictionary* dict = stream->GetDict();
  MeshTriangles mesh;
  if (!DecodeMeshShading(dict->GetInteger("ShadingType"), dict, acc.GetData(), acc.GetSize(),
                         kCellPixels / scale, kMaxPatchSteps, kMaxTriangles + 1, &mesh) ||
      mesh.triangles.size() > kMaxTriangles)
    return false;
  std::vector<uint32_t> colors(mesh.vertices.size());
  if (dict->GetElementValue("Function")) {
    // One parametric value per vertex, coloured by the function.
    const CPDF_Array* decode = dict->GetArray("Decode");
    const float t0 = decode->GetNumber(4), t1 = decode->GetNumber(5);
    const std::vector<uint32_t> samples = SampleColors(shading, t0, t1);
    if (samples.empty()) return false;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const double t = mesh.vertices[i].color.empty() ? t0 : mesh.vertices[i].color[0];
      const double s = t1 != t0 ? (t - t0) / (t1 - t0) : 0;
      colors[i] = samples[std::clamp(static_cast<int>(s * kShadingSamples), 0, kShadingSamples - 1)];
    }
  } else {
    std::map<std::vector<float>, size_t> index;
    std::vector<std::vector<float>> unique;
    for (const MeshVertex& v : mesh.vertices) {
      if (index.emplace(v.color, unique.size()).second) unique.push_back(v.color);
    }
    const std::vector<uint32_t> drawn = ComponentColors(dict->GetElementValue("ColorSpace"), unique);
    if (drawn.size() != unique.size()) return false;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) colors[i] = drawn[index[mesh.vertices[i].color]];
  }
  std::vector<GradientVertex> vertices;
  vertices.reserve(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i)
    vertices.push_back({Map(toDevice, mesh.vertices[i].x, mesh.vertices[i].y), colors[i]});
  WriteTriangles(vertices, mesh.triangles, clip);
  return true;
}

std::vector<uint32_t> PageWalker::ComponentColors(const CPDF_Object* space,
                                                  const std::vector<std::vector<float>>& colors) {
  // One pixel per colour, each filled in the space by the engine.
  constexpr size_t kMaxColors = 65536;
  std::vector<uint32_t> out;
  if (!space || colors.empty() || colors.size() > kMaxColors) return out;
  ObjectPtr resources(new CPDF_Dictionary);
  std::string content;
  if (space->IsName()) {
    content = "/" + std::string(space->GetString().AsStringView()) + " cs\n";
  } else {
    auto* spaces = new CPDF_Dictionary;
    spaces->SetAt("CS0", space->Clone());
    static_cast<CPDF_Dictionary*>(resources.get())->SetAt("ColorSpace", spaces);
    content = "/CS0 cs\n";
  }
  for (size_t i = 0; i < colors.size(); ++i) {
    for (float c : colors[i]) content += Num(c) + " ";
    content += "scn " + std::to_string(i) + " 0 1 1 re f\n";
  }
  CFX_DIBitmap bitmap;
  if (!bitmap.Create(static_cast<int>(colors.size()), 1, FXDIB_Rgb32)) return out;
  bitmap.Clear(0xFFFFFFFF);
  CFX_FxgeDevice device;
  device.Attach(&bitmap);
  CFX_Matrix identity;
  if (!CPDF_RenderContext::RenderContentFragment(
          &device, doc_, reinterpret_cast<const BYTE*>(content.data()), static_cast<DWORD>(content.size()),
          static_cast<CPDF_Dictionary*>(resources.get()), &identity))
    return out;
  Calibration calibration;
  const bool calibrated = CalibrationOf(space, &calibration);
  for (size_t i = 0; i < colors.size(); ++i) {
    const FX_ARGB c = bitmap.GetPixel(static_cast<int>(i), 0);
    const uint32_t bgr = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
    out.push_back(calibrated ? Calibrated(calibration, bgr) : bgr);
  }
  return out;
}

bool PageWalker::WriteTilingPattern(CPDF_PathObject* obj, CPDF_Stream* pattern,
                                    const CFX_Matrix& patternToDevice) {
  const CPDF_Dictionary* dict = pattern->GetDict();
  const int paintType = dict->GetInteger("PaintType");
  if (paintType != 1 && paintType != 2) return false;
  CFX_FloatRect box = dict->GetRect("BBox");
  box.Normalize();
  const float xStep = std::fabs(dict->GetNumber("XStep")), yStep = std::fabs(dict->GetNumber("YStep"));
  if (box.Width() <= 0 || box.Height() <= 0 || !(xStep > 0) || !(yStep > 0)) return false;
  // An uncoloured cell paints in the colour given with the pattern: its
  // content is parsed in that colour, and any colour of its own keeps it
  // from being repeated.
  CPDF_AllStates states;
  const CPDF_Color* given = obj->m_ColorState.GetFillColor();
  std::vector<float> comps;
  if (paintType == 2) {
    const CPDF_Array* space = given && given->GetColorSpaceObject()
                                  ? given->GetColorSpaceObject()->GetDirect()->AsArray()
                                  : nullptr;
    CPDF_Object* base = space && space->GetCount() > 1 ? space->GetElementValue(1) : nullptr;
    int count = 0;
    const int family = base ? CPDF_Color::GetFamilyOf(base, &count) : 0;
    if (!family || family == PDFCS_PATTERN || static_cast<int>(given->GetComps().size()) < count)
      return false;
    comps.assign(given->GetComps().begin(), given->GetComps().begin() + count);
    CPDF_Color color;
    if (family == PDFCS_DEVICEGRAY || family == PDFCS_DEVICERGB || family == PDFCS_DEVICECMYK)
      color.SetDeviceColorSpace(family);
    else
      color.SetColorSpace(family, base, count);
    color.SetValue(comps.data(), count);
    states.m_ColorState.New();
    states.m_ColorState.GetModify()->m_FillColor = color;
    states.m_ColorState.GetModify()->m_StrokeColor = color;
    states.m_GraphState.New();
    states.m_GeneralState.New();
    states.m_TextState.New();
  }
  auto found = patternCells_.find({pattern, comps});
  if (found == patternCells_.end()) {
    auto form = std::make_unique<CPDF_Form>(doc_, page_->GetResources(), pattern);
    form->ParseContent(paintType == 2 ? &states : nullptr, static_cast<int>(levels_.size()));
    // Only paths, pictures and text of plain colours repeat as they are.
    bool plain = true;
    FX_POSITION pos = form->GetFirstObjectPosition();
    while (plain && pos) {
      const CPDF_PageObject* part = form->GetNextObject(pos);
      if (!part) continue;
      const int type = part->GetType();
      const CPDF_Color* fill = part->m_ColorState.GetFillColor();
      const CPDF_Color* stroke = part->m_ColorState.GetStrokeColor();
      plain = (type == PDFPAGE_PATH || type == PDFPAGE_IMAGE || type == PDFPAGE_TEXT) &&
              TransparencyOf(part) == Transparency::None && !(fill && fill->IsPattern()) &&
              !(stroke && stroke->IsPattern());
      if (plain && type == PDFPAGE_TEXT) {
        const CPDF_Font* font = static_cast<const CPDF_TextObject*>(part)->GetFont();
        plain = font && !font->IsType3Font();
      }
      if (plain && paintType == 2) {
        const CPDF_Color& color = states.m_ColorState.GetObject()->m_FillColor;
        plain = fill && *fill == color && stroke && *stroke == color &&
                (type != PDFPAGE_IMAGE || IsStencil(static_cast<const CPDF_ImageObject*>(part)));
      }
    }
    found = patternCells_.emplace(std::make_pair(pattern, comps), plain ? std::move(form) : nullptr).first;
  }
  CPDF_Form* cell = found->second.get();
  if (!cell) return false;
  // The cells that meet the fill's device area.
  RECTL region;
  DeviceClip clip;
  if (!RegionOf(obj, &region, &clip)) return true;
  const CFX_Matrix toPattern = patternToDevice.GetInverse();
  float left = 0, right = 0, bottom = 0, top = 0;
  const float corners[4][2] = {{static_cast<float>(region.left), static_cast<float>(region.top)},
                               {static_cast<float>(region.right), static_cast<float>(region.top)},
                               {static_cast<float>(region.left), static_cast<float>(region.bottom)},
                               {static_cast<float>(region.right), static_cast<float>(region.bottom)}};
  for (int k = 0; k < 4; ++k) {
    float x = corners[k][0], y = corners[k][1];
    toPattern.TransformPoint(x, y);
    left = k ? std::min(left, x) : x;
    right = k ? std::max(right, x) : x;
    bottom = k ? std::min(bottom, y) : y;
    top = k ? std::max(top, y) : y;
  }
  const double i0 = std::ceil((left - box.right) / xStep), i1 = std::floor((right - box.left) / xStep);
  const double j0 = std::ceil((bottom - box.top) / yStep), j1 = std::floor((top - box.bottom) / yStep);
  if (i1 < i0 || j1 < j0) return true;
  // Beyond this many the repeats outweigh a drawing of the whole fill.
  const double cells = (i1 - i0 + 1) * (j1 - j0 + 1);
  if (cells * std::max(1, cell->CountObjects()) > kMaxPatternRepeats) return false;
  std::vector<ClipItem> clips = ObjectClips(obj);
  CFX_PathData fill = obj->m_Path;
  CFX_Matrix pathToDevice = obj->m_Matrix;
  pathToDevice.Concat(levels_.back().toDevice);
  fill.Transform(&pathToDevice);
  clips.push_back(ClipItem{std::move(fill), obj->m_FillType == PDFFILL_WINDING ? PDFFILL_WINDING
                                                                               : PDFFILL_ALTERNATE});
  // The cell's objects carry the pattern's Matrix already (it is the
  // stream's Matrix): each cell is that space moved by its steps.
  const CFX_Matrix matrix = dict->GetMatrix("Matrix");
  CFX_Matrix patternOfCell = matrix.GetInverse();
  for (double j = j0; j <= j1; ++j) {
    for (double i = i0; i <= i1; ++i) {
      CFX_Matrix cellToDevice(1, 0, 0, 1, static_cast<float>(i * xStep), static_cast<float>(j * yStep));
      cellToDevice.Concat(patternToDevice);
      Level level;
      level.holder = cell;
      level.toDevice = patternOfCell;
      level.toDevice.Concat(cellToDevice);
      level.toParent = level.toDevice;
      level.toParent.Concat(levels_.back().toDevice.GetInverse());
      level.clips = clips;
      CFX_PathData cellBox;
      cellBox.AppendRect(box.left, box.bottom, box.right, box.top);
      cellBox.Transform(&cellToDevice);
      level.clips.push_back(ClipItem{std::move(cellBox), PDFFILL_WINDING});
      levels_.push_back(std::move(level));
      WalkLevel();
      levels_.pop_back();
    }
  }
  ++counts_.paths;
  return true;
}

bool PageWalker::RegionOf(const CPDF_PageObject* obj, RECTL* region, DeviceClip* clip) {
  const Level& level = levels_.back();
  RECTL r = BoundsOf(level.toDevice, obj->GetRect());
  // Strokes reach beyond the path's box by half their width.
  const double grow = 2 + (obj->m_GraphState.GetObject()
                               ? obj->m_GraphState.GetObject()->m_LineWidth * LengthScale(level.toDevice)
                               : 0);
  r = RECTL{r.left - static_cast<LONG>(grow), r.top - static_cast<LONG>(grow),
            r.right + static_cast<LONG>(grow), r.bottom + static_cast<LONG>(grow)};
  *clip = ClipOf(obj);
  if (!clip->visible || !Intersect(&r, clip->bounds)) return false;
  if (!Intersect(&r, RECTL{0, 0, device_.width, device_.height})) return false;
  *region = r;
  return true;
}

void PageWalker::AddFallback(const CPDF_PageObject* obj, bool backdrop) {
  // Only a blend mode needs what lies below; everything else the engine
  // draws alone.
  if (!backdrop && TransparencyOf(obj) != Transparency::Backdrop) {
    WriteIsolated(obj);
    return;
  }
  RECTL region;
  DeviceClip clip;
  if (!RegionOf(obj, &region, &clip)) return;
  // A pending area joins this one only when they overlap and this drawing
  // of what lies below also holds the earlier object (an annotation's
  // content does not hold another annotation's).
  if (fallback_.pending) {
    RECTL overlap = region;
    const bool sameRoot = fallback_.path.size() < 2 || levels_.size() < 2 ||
                          fallback_.path[1].opener || levels_[1].opener ||
                          fallback_.path[1].holder == levels_[1].holder;
    if (!Intersect(&overlap, fallback_.region) || !sameRoot) FlushFallback();
  }
  fallback_.region = fallback_.pending ? Union(fallback_.region, region) : region;
  fallback_.path = levels_;
  fallback_.pending = true;
}

void PageWalker::WriteIsolated(const CPDF_PageObject* obj) {
  RECTL r;
  DeviceClip clip;
  if (!RegionOf(obj, &r, &clip)) return;
  FragmentWriter writer(levels_.back().holder);
  BlendDrawn(writer.WriteAlone(obj), levels_.back().holder->GetResources(), levels_.back().toDevice,
             r, clip);
}

bool PageWalker::Drawing::Start(const RECTL& r, int dpi, const CFX_Matrix& toDevice, FXDIB_Format format,
                                FX_ARGB background) {
  // Drawn at the device's resolution up to 300 dpi, stretched above it.
  scale = dpi > kMaxRenderDpi ? static_cast<double>(kMaxRenderDpi) / dpi : 1.0;
  const int width = std::max(1, static_cast<int>(std::ceil((r.right - r.left) * scale)));
  const int height = std::max(1, static_cast<int>(std::ceil((r.bottom - r.top) * scale)));
  if (!bitmap.Create(width, height, format)) return false;
  bitmap.Clear(background);
  device.Attach(&bitmap);
  matrix = toDevice;
  matrix.Concat(CFX_Matrix(1, 0, 0, 1, -static_cast<float>(r.left), -static_cast<float>(r.top)));
  matrix.Concat(CFX_Matrix(static_cast<float>(scale), 0, 0, static_cast<float>(scale), 0, 0));
  options.m_Flags |= RENDER_PRINTING;
  return true;
}

void PageWalker::BlendDrawn(const std::string& content, CPDF_Dictionary* resources,
                            const CFX_Matrix& toDevice, const RECTL& r, const DeviceClip& clip) {
  Drawing drawing;
  if (!drawing.Start(r, device_.dpi, toDevice, FXDIB_Argb, 0x00000000)) return;
  DrawAsPage(content, resources, drawing.matrix, &drawing.device, &drawing.options);
  const double f = drawing.scale;
  const CFX_DIBitmap& bitmap = drawing.bitmap;
  const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
  // Only the part that was drawn goes to the printer.
  int top = height, bottom = -1, left = width, right = -1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bitmap.GetScanline(y);
    for (int x = 0; x < width; ++x) {
      if (row[4 * x + 3] == 0) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (bottom < 0) return;
  const RECTL dest{r.left + static_cast<LONG>(std::floor(left / f)),
                   r.top + static_cast<LONG>(std::floor(top / f)),
                   r.left + static_cast<LONG>(std::ceil((right + 1) / f)),
                   r.top + static_cast<LONG>(std::ceil((bottom + 1) / f))};
  const bool bare = !AnythingBelow(dest);
  CFX_DIBitmap part;
  if (!part.Create(right - left + 1, bottom - top + 1, bare ? FXDIB_Rgb32 : FXDIB_Argb)) return;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* in = bitmap.GetScanline(y) + 4 * left;
    uint8_t* out = part.GetScanline(y - top);
    if (!bare) {
      std::memcpy(out, in, 4 * (right - left + 1));
      continue;
    }
    for (int x = 0; x <= right - left; ++x) {
      const int a = in[4 * x + 3];
      for (int k = 0; k < 3; ++k) out[4 * x + k] = static_cast<uint8_t>((in[4 * x + k] * a + 255 * (255 - a) + 127) / 255);
      out[4 * x + 3] = 255;
    }
  }
  PictureOptions pictureOptions;
  pictureOptions.withAlpha = !bare;
  pictureOptions.rendered = true;
  const PrinterPicture picture = PictureOfBitmap(part, {}, pictureOptions);
  if (picture.format == PrinterPicture::Format::None) return;
  const std::string name = AddPicture(picture);
  if (bare) {
    Call("StretchBlt");
    out_->Field("dest", RectText(dest)).Field("src", name);
  } else {
    Call("AlphaBlend");
    out_->Field("dest", RectText(dest))
        .Field("src", name)
        .Field("alpha", 255)
        .Field("alpha-format", picture.alpha ? 1 : 0);
  }
  ClipFields(clip);
  AlphaField();
  ++counts_.rendered;
}

// Content drawn the way a page is drawn (a page of its own, added to the
// document for the drawing and taken out again): soft masks and groups need
// the page's drawing.
void PageWalker::DrawAsPage(const std::string& content, CPDF_Dictionary* resources,
                            const CFX_Matrix& matrix, CFX_RenderDevice* device,
                            const CPDF_RenderOptions* options) {
  const int index = doc_->GetPageCount();
  CPDF_Dictionary* dict = doc_->CreateNewPage(index);
  if (!dict) return;
  auto* stream = new CPDF_Stream(reinterpret_cast<const BYTE*>(content.data()),
                                 static_cast<DWORD>(content.size()), new CPDF_Dictionary);
  const DWORD contentNum = doc_->AddIndirectObject(stream);
  dict->SetAtReference("Contents", doc_, contentNum);
  if (resources) {
    if (resources->GetObjNum())
      dict->SetAtReference("Resources", doc_, resources->GetObjNum());
    else
      dict->SetAt("Resources", resources->Clone());
  }
  dict->SetAtRect("MediaBox", page_->GetPageBBox());
  {
    CPDF_Page page;
    if (page.Load(doc_, dict)) {
      CPDF_RenderContext context(&page);
      context.AppendObjectList(&page, &matrix);
      context.Render(device, options);
    }
  }
  const DWORD pageNum = dict->GetObjNum();
  doc_->DeletePage(index);
  if (pageNum) doc_->DeleteIndirectObject(pageNum);
  doc_->DeleteIndirectObject(contentNum);
}

void PageWalker::FlushFallback() {
  if (!fallback_.pending) return;
  fallback_.pending = false;
  const RECTL r = fallback_.region;
  Drawing drawing;
  if (!drawing.Start(r, device_.dpi, fallback_.path.front().toDevice, FXDIB_Rgb32, 0xFFFFFFFF)) return;
  const double f = drawing.scale;
  // What lies below and the object itself, in one piece of content so that
  // blending and soft masks see their backdrop: at each level the objects
  // before the one that leads further in (at the innermost level that one
  // too), the way in being a form that holds the next level's part.
  struct Made {
    CPDF_Dictionary* resources;
    CFX_ByteString name;
    DWORD objnum;
  };
  std::vector<Made> made;
  CPDF_Stream* inner = nullptr;
  std::string content;
  for (size_t i = fallback_.path.size(); i-- > 0;) {
    const Level& level = fallback_.path[i];
    const bool last = i + 1 == fallback_.path.size();
    const Level* next = last ? nullptr : &fallback_.path[i + 1];
    FragmentWriter writer(level.holder);
    CFX_ByteString name;
    content = writer.Write(last ? level.index + 1 : level.index, next ? next->opener : nullptr,
                           next && !next->opener ? &next->toParent : nullptr, inner, &name);
    if (inner) made.push_back(Made{level.holder->GetResources(), name, inner->GetObjNum()});
    inner = nullptr;
    if (i == 0) break;
    // This level's part as a form like the level's own: resources, group
    // and box. Its objects carry the level's matrix already, so the box is
    // the one that matrix gives and the form has no matrix of its own.
    const CPDF_Dictionary* original = level.holder->GetFormDict();
    auto* dict = new CPDF_Dictionary;
    for (const char* key : {"Resources", "Group"}) {
      if (CPDF_Object* value = original ? original->GetElement(key) : nullptr)
        dict->SetAt(key, value->Clone());
    }
    dict->SetAtRect("BBox", level.hasBox ? level.box : CFX_FloatRect(-1e6f, -1e6f, 1e6f, 1e6f));
    dict->SetAtName("Type", "XObject");
    dict->SetAtName("Subtype", "Form");
    auto* stream = new CPDF_Stream(reinterpret_cast<const BYTE*>(content.data()),
                                   static_cast<DWORD>(content.size()), dict);
    doc_->AddIndirectObject(stream);
    inner = stream;
  }
  DrawAsPage(content, fallback_.path.front().holder->GetResources(), drawing.matrix, &drawing.device,
             &drawing.options);
  // The forms made for this drawing go again.
  for (const Made& m : made) {
    if (CPDF_Dictionary* xobjects = m.resources ? m.resources->GetDict("XObject") : nullptr)
      xobjects->RemoveAt(std::string_view(m.name.c_str()));
    if (m.objnum) doc_->DeleteIndirectObject(m.objnum);
  }
  PictureOptions pictureOptions;
  pictureOptions.rendered = true;
  const PrinterPicture picture = PictureOfBitmap(drawing.bitmap, {}, pictureOptions);
  if (picture.format == PrinterPicture::Format::None) return;
  const std::string file = AddPicture(picture);
  out_->Call(f == 1.0 ? "BitBlt" : "StretchBlt");
  out_->Field("dest", RectText(r)).Field("src", file).Field("clip", "trivial");
  if (f == 1.0) out_->Field("rop", "0xCCCC");
  ++counts_.rendered;
}

}  // namespace

PageCallCounts WritePageCalls(CPDF_Document* doc, CPDF_Page* page, const PageDevice& device,
                              const std::string& filePrefix, RecordedJobWriter* out,
                              std::map<std::string, std::vector<uint8_t>>* files,
                              DocumentFonts* fonts) {
  if (!doc || !page || !out || !files || device.width <= 0 || device.height <= 0) return {};
  if (!page->IsParsed()) page->ParseContent();
  PageWalker walker(doc, page, device, filePrefix, out, files, fonts);
  return walker.Run();
}

}  // namespace platform
