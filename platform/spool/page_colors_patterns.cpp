/*
 * Turns the colours, shadings and tiling patterns of a page into values and calls of the recorded
 * job. Colours that need the engine are found by drawing small pieces of content through
 * DrawContentOn into tiny bitmaps and reading the pixels back; results of calibrated spaces are
 * then corrected through XYZ. Shadings enter at WriteShading, which settles the clip, builds
 * triangles or hands over to the function and mesh writers, and ends in WriteTriangles. Tiling
 * patterns enter at WriteTilingPattern, which defines a printer pattern through WritePatternCell
 * or pushes a Level on levels_ for a cell, walks it and pops it. The shading and pattern writers
 * return false before writing a call, so the caller can still draw another way; true also covers
 * fills that paint nothing.
 */
#include "platform/spool/page_calls_internal.h"

#include <cstdio>

#include "engine/pdf/CPDF_Boolean.h"
#include "platform/spool/mesh_shadings.h"

namespace platform {
namespace page_calls_internal {

namespace {

// A calibrated colour space (CalRGB, CalGray) as its parameters, to turn
// its values into sRGB the way the colour science of the format says
// (the engine takes its values as they are).
struct Calibration {
  // False for CalGray, which uses only gamma[0] and the white point.
  bool rgb = true;
  // Kept when the space has no WhitePoint of at least three numbers.
  double white[3] = {0.9505, 1, 1.089};
  double gamma[3] = {1, 1, 1};
  // Stored by columns: the first three numbers are the X, Y and Z of the first component at full
  // value. The default leaves linear components as XYZ.
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// The calibration of a colour space, or of the space its colours end in (a
// separation's or DeviceN's alternate, an indexed base); false when none.
bool CalibrationOf(const CPDF_Object* cs, Calibration* out, int depth = 0) {
  // Walks down nested spaces to the one the colours end in. On false `out` may already hold some
  // values, so callers use it only after true.
  const CPDF_Object* direct = cs ? cs->GetDirect() : nullptr;
  const CPDF_Array* array = direct ? direct->AsArray() : nullptr;
  // A bare name such as DeviceRGB is no array and has no calibration. The depth limit ends spaces
  // that refer to themselves: depths 0 to 4 are read, the next gives up.
  if (!array || array->GetCount() < 2 || depth > 4) return false;
  const CFX_ByteString name = array->GetString(0);
  if (name == "Separation" || name == "DeviceN")
    return array->GetCount() > 2 && CalibrationOf(array->GetElementValue(2), out, depth + 1);
  if (name == "Indexed" || name == "I") return CalibrationOf(array->GetElementValue(1), out, depth + 1);
  if (name != "CalRGB" && name != "CalGray") return false;
  const CPDF_Dictionary* dict = array->GetDict(1);
  if (!dict) return false;
  out->rgb = name == "CalRGB";
  // Copies the first n numbers, or nothing when the array is absent or shorter, so that the
  // defaults stay whole instead of being half replaced.
  auto numbers = [](const CPDF_Array* a, double* v, int n) {
    if (!a || static_cast<int>(a->GetCount()) < n) return;
    for (int i = 0; i < n; ++i) v[i] = a->GetNumber(i);
  };
  numbers(dict->GetArray("WhitePoint"), out->white, 3);
  if (out->rgb) {
    numbers(dict->GetArray("Gamma"), out->gamma, 3);
    numbers(dict->GetArray("Matrix"), out->matrix, 9);
  } else {
    // CalGray gives its gamma as a single number, not an array; without one it is linear.
    out->gamma[0] = dict->GetNumber("Gamma", 1);
  }
  // A white point without positive luminance is no basis for adaptation, so such a space counts as
  // uncalibrated.
  return out->white[1] > 0;
}

// Calibrated components (0..1) as sRGB 0x00BBGGRR: through XYZ, adapted
// from the space's white to D65 (Bradford), then the sRGB curve.
uint32_t CalibratedToBgr(const Calibration& c, const double* v) {
  double xyz[3];
  if (c.rgb) {
    double linear[3];
    // Clamped before the power, since a negative base with a fractional exponent would give NaN.
    for (int k = 0; k < 3; ++k) linear[k] = std::pow(std::clamp(v[k], 0.0, 1.0), c.gamma[k]);
    // The matrix is read by columns: X is matrix[0], matrix[3] and matrix[6] times the three
    // linear components.
    for (int r = 0; r < 3; ++r)
      xyz[r] = c.matrix[r] * linear[0] + c.matrix[3 + r] * linear[1] + c.matrix[6 + r] * linear[2];
  } else {
    const double l = std::pow(std::clamp(v[0], 0.0, 1.0), c.gamma[0]);
    // Gray is a fraction of the space's own white, so a value of 1 is exactly that white, which
    // the adaptation below takes to D65 and so to 0xFFFFFF.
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
  // Adaptation scales colours in cone space: the colour, the space's white and D65 are all taken
  // there, and each cone response is multiplied by the ratio of the two whites.
  double cone[3], whiteCone[3], d65Cone[3];
  apply(kBradford, xyz, cone);
  apply(kBradford, c.white, whiteCone);
  apply(kBradford, kD65, d65Cone);
  // A white with a zero cone response leaves that response unscaled, which avoids a division by
  // zero.
  for (int k = 0; k < 3; ++k) cone[k] *= whiteCone[k] != 0 ? d65Cone[k] / whiteCone[k] : 1;
  double adapted[3];
  apply(kBradfordInverse, cone, adapted);
  static const double kToSrgb[9] = {3.2404542, -1.5371385, -0.4985314, -0.9692660, 1.8760108,
                                    0.0415560, 0.0556434, -0.2040259, 1.0572252};
  double rgb[3];
  apply(kToSrgb, adapted, rgb);
  uint32_t bgr = 0;
  for (int k = 0; k < 3; ++k) {
    // Colours outside the sRGB gamut come out below 0 or above 1 and are held at the nearest end,
    // so that each fits its byte.
    const double x = std::clamp(rgb[k], 0.0, 1.0);
    // The curve is a straight line near black and a power above it. A linear 0.5 becomes about
    // 0.735, which is stored as 188. Red is k = 0 and lands in the low byte.
    const double e = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
    bgr |= static_cast<uint32_t>(std::lround(e * 255)) << (8 * k);
  }
  return bgr;
}

// A colour the engine drew from a calibrated space's values (taken as
// they are) turned into what they stand for.
uint32_t Calibrated(const Calibration& c, uint32_t bgr) {
  // Red is in the low byte, so it becomes v[0], the one value a gray calibration reads. The input
  // has already been rounded to 8 bits, and the result carries that rounding.
  const double v[3] = {(bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0};
  return CalibratedToBgr(c, v);
}

}  // namespace

// Builds the nested dictionaries by hand and returns the outermost one. `*axial` points into the
// returned resources, so it can be filled in only while those live, and must be filled in before
// the content is drawn.
ObjectPtr AxialShadingResources(float x0, float x1, CPDF_Dictionary** axial) {
  ObjectPtr resources(new CPDF_Dictionary);
  auto* shadings = new CPDF_Dictionary;
  *axial = new CPDF_Dictionary;
  shadings->SetAt("Sh0", *axial);
  static_cast<CPDF_Dictionary*>(resources.get())->SetAt("Shading", shadings);
  (*axial)->SetAtInteger("ShadingType", 2);
  auto* coords = new CPDF_Array;
  // The axis lies on y = 0, so the colour changes with x alone and a bitmap one pixel high is
  // enough to read it.
  for (float v : {x0, 0.0f, x1, 0.0f}) coords->AddNumber(v);
  (*axial)->SetAt("Coords", coords);
  auto* extend = new CPDF_Array;
  extend->Add(new CPDF_Boolean(TRUE));
  extend->Add(new CPDF_Boolean(TRUE));
  (*axial)->SetAt("Extend", extend);
  return resources;
}

// The bitmap must have been created by the caller. Pixels that the content does not paint keep the
// background, and a false result means that they should not be read as colours.
bool DrawContentOn(CPDF_Document* doc, CFX_DIBitmap* bitmap, FX_ARGB background, const std::string& content,
                   CPDF_Object* resources, const CFX_Matrix& matrix) {
  bitmap->Clear(background);
  CFX_FxgeDevice device;
  device.Attach(bitmap);
  // A copy of its own, because the engine takes the matrix through a pointer that is not const.
  CFX_Matrix toBitmap = matrix;
  return CPDF_RenderContext::RenderContentFragment(&device, doc, reinterpret_cast<const BYTE*>(content.data()),
                                                   static_cast<DWORD>(content.size()),
                                                   static_cast<CPDF_Dictionary*>(resources), &toBitmap);
}

namespace {

// A shading's BBox, where it has one, clips what it paints.
void ClipToShadingBox(const CPDF_Dictionary* dict, const CFX_Matrix& toDevice, std::vector<ClipItem>* clips) {
  // Adds to the clips and draws nothing, so it has to run before the clip is computed.
  if (!dict->KeyExist("BBox")) return;
  CFX_FloatRect bbox = dict->GetRect("BBox");
  // The corners of a PDF rectangle may come in either order.
  bbox.Normalize();
  CFX_PathData box;
  box.AppendRect(bbox.left, bbox.bottom, bbox.right, bbox.top);
  // Transformed as a path, not as a rectangle, so a box that is turned on the device clips along
  // its slanted edges and not by its bounding box.
  box.Transform(&toDevice);
  clips->push_back(ClipItem{std::move(box), PDFFILL_WINDING});
}

}  // namespace

// Only DeviceCMYK itself gives a text here; an ICC space with four components, or a separation
// over CMYK, gives the empty string and is written by its RGB value.
std::string ColorResolver::CmykOf(const CPDF_Color* color) {
  if (!color || color->IsNull() || color->GetFamily() != PDFCS_DEVICECMYK) return std::string();
  const std::vector<float>& v = color->GetComps();
  if (v.size() < 4) return std::string();
  uint32_t inks = 0;
  // Cyan is shifted in first and ends in the top byte: components 1, 0, 0, 0.5 give 0xFF000080.
  for (int i = 0; i < 4; ++i)
    inks = (inks << 8) | static_cast<uint32_t>(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255));
  return RecordedJobWriter::Hex(inks);
}

// Tries the cheap ways first: calibrated spaces by formula, gray and RGB by rounding, and the rest
// through a swatch drawn by the engine and kept in cache_.
uint32_t ColorResolver::ToBgr(const CPDF_Color* color) {
  // A missing colour is black, the format's initial colour.
  if (!color || color->IsNull()) return 0;
  const std::vector<float>& v = color->GetComps();
  // Rounds to the nearest byte: 0.5 becomes 128. Values out of range are held at 0 or 1.
  auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255 + 0.5f); };
  const int family = color->GetFamily();
  Calibration calibration;
  // A calibrated colour whose dictionary cannot be read is not refused: it falls through to the
  // gray and RGB cases below, which take its values as device values.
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
  // ICC colours of one or three components are taken as gray or RGB values directly, without their
  // profile. Those of four components go on to the swatch.
  if (family == PDFCS_ICCBASED && v.size() == 1) {
    const uint32_t g = byte(v[0]);
    return g | (g << 8) | (g << 16);
  }
  if (family == PDFCS_ICCBASED && v.size() == 3)
    return byte(v[0]) | (byte(v[1]) << 8) | (byte(v[2]) << 16);
  // The address only tells colour spaces apart; two equal spaces at different addresses are simply
  // drawn once each. Components are keyed in the same text that Swatch puts into its content, so
  // colours that share a key would also be drawn from the same numbers.
  std::string key = std::to_string(family) + ":" +
                    std::to_string(reinterpret_cast<uintptr_t>(color->GetColorSpaceObject()));
  for (float f : v) key += ":" + Num(f);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  const uint32_t bgr = Swatch(color);
  cache_.emplace(key, bgr);
  return bgr;
}

// Fills a 2 x 2 bitmap with the colour and reads one pixel. Whatever keeps it from being drawn
// leads to the engine's own approximate RGB value, so the caller gets a colour in each case.
uint32_t ColorResolver::Swatch(const CPDF_Color* color) {
  const FX_ARGB fallback = color->GetARGB();
  // The engine's order is 0xAARRGGBB and the job's 0x00BBGGRR, so red and blue change places:
  // 0xFF102030 becomes 0x302010.
  const uint32_t approx = ((fallback >> 16) & 0xFF) | (fallback & 0xFF00) | ((fallback & 0xFF) << 16);
  std::string content = "q ";
  ObjectPtr resources(new CPDF_Dictionary);
  const std::vector<float>& v = color->GetComps();
  std::string comps;
  for (float f : v) comps += Num(f) + " ";
  // The k operator selects DeviceCMYK by itself, so this case needs no entry in the resources.
  if (color->GetFamily() == PDFCS_DEVICECMYK && v.size() == 4) {
    content += comps + "k ";
  } else if (CPDF_Object* cs = color->GetColorSpaceObject()) {
    auto* spaces = new CPDF_Dictionary;
    // A clone, since the temporary resources free what they hold, and the document's colour space
    // must outlive them.
    spaces->SetAt("CS0", cs->Clone());
    static_cast<CPDF_Dictionary*>(resources.get())->SetAt("ColorSpace", spaces);
    content += "/CS0 cs " + comps + "sc ";
  } else {
    return approx;
  }
  // The rectangle runs from -1 to 3, a pixel beyond the 2 x 2 bitmap on all sides, so no softened
  // edge reaches the pixel that is read.
  content += "-1 -1 4 4 re f Q";
  CFX_DIBitmap bitmap;
  if (!bitmap.Create(2, 2, FXDIB_Rgb32)) return approx;
  if (!DrawContentOn(doc_, &bitmap, 0xFFFFFFFF, content, resources.get(), CFX_Matrix()))
    return approx;
  const FX_ARGB c = bitmap.GetPixel(0, 0);
  const uint32_t bgr = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
  // The engine paints calibrated values as if they were device values. The correction also applies
  // to a separation or an indexed space that ends in a calibrated one, because CalibrationOf
  // follows those.
  Calibration calibration;
  return CalibrationOf(color->GetColorSpaceObject(), &calibration) ? Calibrated(calibration, bgr)
                                                                    : bgr;
}

CFX_Matrix PageWalker::PatternToDevice(const CPDF_Dictionary* pattern) const {
  // Pattern space maps into the default space of the content that uses it:
  // the form's space (its Matrix applied) or the page's.
  CFX_Matrix toDevice = pattern->GetMatrix("Matrix");
  // The innermost level counts, so this has to be called before a level for the pattern's own cell
  // is pushed.
  const Level& level = levels_.back();
  if (level.holder->IsForm()) toDevice.Concat(static_cast<CPDF_Form*>(level.holder)->GetFormMatrix());
  toDevice.Concat(level.toDevice);
  return toDevice;
}

// Returns either kShadingSamples colours or none at all, so callers need only test for empty.
std::vector<uint32_t> PageWalker::SampleColors(const CPDF_Object* shading, float t0, float t1) {
  // The shading's colour function drawn by the engine along a line: an
  // axial shading with the same colour space and function, one pixel per
  // sample.
  std::vector<uint32_t> colors;
  const CPDF_Dictionary* dict = shading->GetDict();
  if (!dict) return colors;
  CPDF_Dictionary* axial = nullptr;
  // The axis is as long as the bitmap is wide, so pixel i shows the middle of its step: for a
  // domain of 0 to 1, pixel 0 stands for 0.5 / 256 and pixel 255 for 255.5 / 256.
  ObjectPtr resources = AxialShadingResources(0, static_cast<float>(kShadingSamples), &axial);
  if (CPDF_Object* cs = dict->GetElement("ColorSpace")) axial->SetAt("ColorSpace", cs->Clone());
  if (CPDF_Object* fn = dict->GetElement("Function")) axial->SetAt("Function", fn->Clone());
  // The domain is the range asked for, not necessarily the shading's own: mesh shadings pass the
  // range of their Decode array.
  auto* domain = new CPDF_Array;
  domain->AddNumber(t0);
  domain->AddNumber(t1);
  axial->SetAt("Domain", domain);
  CFX_DIBitmap bitmap;
  if (!bitmap.Create(kShadingSamples, 1, FXDIB_Rgb32)) return colors;
  if (!DrawContentOn(doc_, &bitmap, 0xFFFFFFFF, "/Sh0 sh", resources.get(), CFX_Matrix()))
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
  // Types 2 and 3 are axial and radial, 4 to 7 are meshes, and 1 is function-based and has a
  // writer of its own.
  const int type = dict->GetInteger("ShadingType");
  const bool mesh = type >= 4 && type <= 7;
  if (type == 1) return WriteFunctionShading(shading, toDevice, std::move(clips));
  if (type != 2 && type != 3 && !mesh) return false;
  const CPDF_Array* coords = dict->GetArray("Coords");
  if (!mesh && (!coords || coords->GetCount() < (type == 2 ? 4u : 6u))) return false;
  // A matrix that flattens the plane leaves no area to paint. This is true, not false, so that the
  // engine is not asked to draw nothing.
  if (!toDevice.IsInvertible()) return true;
  ClipToShadingBox(dict, toDevice, &clips);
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
    // Read as a number first; a real boolean then overrides that below, by its text. Extend
    // entries given either way are therefore understood.
    extend0 = extend->GetElementValue(0) && extend->GetElementValue(0)->GetInteger() != 0;
    extend1 = extend->GetElementValue(1) && extend->GetElementValue(1)->GetInteger() != 0;
    if (const CPDF_Object* e = extend->GetElementValue(0); e && e->IsBoolean())
      extend0 = e->GetString() == "true";
    if (const CPDF_Object* e = extend->GetElementValue(1); e && e->IsBoolean())
      extend1 = e->GetString() == "true";
  }
  const std::vector<uint32_t> samples = SampleColors(shading, t0, t1);
  if (samples.empty()) return false;
  // Takes s from 0 to 1 along the shading to one of the samples: 0.5 gives sample 128, and 1 would
  // give 256 and is held at 255.
  auto colorAt = [&](double s) {
    const int i = std::clamp(static_cast<int>(s * kShadingSamples), 0, kShadingSamples - 1);
    return samples[i];
  };
  // The area to cover, a little beyond the clip so the mesh's quantised
  // corners leave no gap at its edges.
  RECTL area = clip.bounds;
  // One 64th of the longer side, at least 4 pixels: a clip 1280 pixels wide gets 20 on each side.
  // The clip still cuts the surplus away.
  const LONG margin = std::max<LONG>(4, std::max(area.right - area.left, area.bottom - area.top) / 64);
  area = RECTL{area.left - margin, area.top - margin, area.right + margin, area.bottom + margin};
  // The device area is taken back into the shading's space, where it may lie turned or skewed; all
  // four corners are therefore kept, not just two.
  const CFX_Matrix toShading = toDevice.GetInverse();
  const DevicePoint corners[4] = {Map(toShading, area.left, area.top), Map(toShading, area.right, area.top),
                                  Map(toShading, area.left, area.bottom),
                                  Map(toShading, area.right, area.bottom)};

  std::vector<GradientVertex> vertices;
  std::vector<std::array<size_t, 3>> triangles;
  // Adds two triangles that share the edge b-c. Each quad has its own four vertices, so neighbours
  // can hold different colours along a common edge.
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
    // An axis without length has no direction to shade along and paints nothing.
    if (len2 <= 0) return true;
    const double len = std::sqrt(len2);
    double smin = 1e300, smax = -1e300, nmin = 1e300, nmax = -1e300;
    for (const DevicePoint& c : corners) {
      // s is the place along the axis in axis lengths and n the distance to its side. For an axis
      // from (0, 0) to (100, 0), the corner (150, 20) has s = 1.5 and n = 20.
      const double s = ((c.x - x0) * dx + (c.y - y0) * dy) / len2;
      const double n = ((c.x - x0) * -dy + (c.y - y0) * dx) / len;
      smin = std::min(smin, s);
      smax = std::max(smax, s);
      nmin = std::min(nmin, n);
      nmax = std::max(nmax, n);
    }
    // Without an extension the shading ends at its axis end. If nothing is left between the
    // limits, the whole area lies beyond an end that does not extend, and nothing is painted.
    const double lo = extend0 ? smin : std::max(smin, 0.0);
    const double hi = extend1 ? smax : std::min(smax, 1.0);
    if (lo >= hi) return true;
    // The reverse of the projection above: s = 1.5 and n = 20 on that axis give (150, 20) again.
    auto at = [&](double s, double n) {
      return DevicePoint{x0 + s * dx - n * dy / len, y0 + s * dy + n * dx / len};
    };
    std::vector<double> stops = {lo};
    // A stop at each sample boundary within the area, so that a strip on the axis never spans more
    // than one sample.
    for (int k = 1; k < kShadingSamples; ++k) {
      const double s = static_cast<double>(k) / kShadingSamples;
      if (s > lo && s < hi) stops.push_back(s);
    }
    // The axis ends become stops of their own, so that no strip mixes an extended part with a part
    // where the colour changes.
    if (lo < 0 && hi > 0) stops.push_back(0);
    if (lo < 1 && hi > 1) stops.push_back(1);
    stops.push_back(hi);
    // The ends were added out of order, and unique removes only neighbouring duplicates, so the
    // sort must come first. A duplicate would make a strip without width.
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    for (size_t k = 0; k + 1 < stops.size(); ++k) {
      const double sa = stops[k], sb = stops[k + 1];
      // Outside the axis the colour of its end holds.
      const uint32_t ca = colorAt(std::clamp(sa, 0.0, 1.0) - (sa >= 1 ? 1e-9 : 0));
      // The tiny step back keeps an end that lies on a sample boundary in the strip's own sample:
      // from 64/256 to 65/256 both ends take sample 64. Strips are thus flat, and the many samples
      // make the gradient.
      const uint32_t cb = sb <= 0 ? ca : colorAt(std::clamp(sb, 0.0, 1.0) - 1e-9);
      quad(at(sa, nmin), at(sb, nmin), at(sa, nmax), at(sb, nmax), sb <= 0 ? cb : ca,
           sa >= 1 ? ca : cb);
    }
  } else {
    const double x0 = coords->GetNumber(0), y0 = coords->GetNumber(1), r0 = coords->GetNumber(2);
    const double x1 = coords->GetNumber(3), y1 = coords->GetNumber(4), r1 = coords->GetNumber(5);
    // A negative radius describes no circle, so nothing is painted.
    if (r0 < 0 || r1 < 0) return true;
    // The shading is a family of circles: centre and radius both move linearly with s, from the
    // first circle at 0 to the second at 1, and beyond them where it is extended.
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
        // The circles shrink backwards, and the extension ends where the radius reaches zero:
        // radii 10 and 30 give -0.5, as 10 - 0.5 * 20 = 0.
        lo = -r0 / (r1 - r0);
      } else {
        double step = 1;
        lo = -1;
        // Circles that do not shrink are followed outwards in doubling steps, -1, -3, -7, -15,
        // until one covers the area. The limit of 60 rounds ends the search when none does, as
        // with equal radii that are too small.
        for (int i = 0; i < 60 && !covers(lo); ++i) lo -= (step *= 2);
      }
    }
    if (extend1) {
      if (r1 < r0) {
        // The same at the other end: radii 30 and 10 reach zero at 1.5.
        hi = 1 + r1 / (r0 - r1);
      } else {
        double step = 1;
        hi = 2;
        // Goes out by 2, 4, 8 and so on, under the same limit of rounds.
        for (int i = 0; i < 60 && !covers(hi); ++i) hi += (step *= 2);
      }
    }
    // The mesh stands in for the shading only where a driver does not take
    // the shading itself (which this one goes with): rings of 48 segments.
    constexpr int kSegments = 48;
    // Filled in rising order without duplicates, so no sort is needed: at most 12 stops before 0,
    // 49 from 0 to 1 and 12 after, 73 in all.
    std::vector<double> stops;
    const int rings = 48;
    if (lo < 0) {
      for (int k = 0; k < 12; ++k) stops.push_back(lo + (0 - lo) * k / 12.0);
    }
    for (int k = 0; k <= rings; ++k) stops.push_back(static_cast<double>(k) / rings);
    if (hi > 1) {
      for (int k = 1; k <= 12; ++k) stops.push_back(1 + (hi - 1) * k / 12.0);
    }
    // Rings go into the mesh in rising s, because in this kind of shading later circles lie over
    // earlier ones where they overlap.
    for (size_t k = 0; k + 1 < stops.size(); ++k) {
      const double sa = stops[k], sb = stops[k + 1];
      // Unlike the axial strips, a ring has different colours at its two edges and blends between
      // them, since 48 rings share 256 samples. Beyond 0 and 1 both edges get the colour of that
      // end.
      const uint32_t ca = colorAt(std::clamp(sa, 0.0, 1.0) - (sa >= 1 ? 1e-9 : 0));
      const uint32_t cb = colorAt(std::clamp(sb, 0.0, 1.0) - (sb >= 1 ? 1e-9 : 0));
      const DevicePoint c0 = centre(sa), c1 = centre(sb);
      // At a tip the computed radius can fall just below zero by rounding, which would turn the
      // ring inside out.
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
  // The shading itself goes with its mesh: a driver that knows axial and
  // radial shadings writes it as such, the colours as evenly spaced samples
  // from its start to its end.
  std::vector<std::pair<std::string, std::string>> fields;
  // The second number holds the extensions as bits, 1 for the start and 2 for the end: an axial
  // shading extended both ways is "2,3".
  fields.emplace_back("shading", std::to_string(type) + "," + std::to_string((extend0 ? 1 : 0) | (extend1 ? 2 : 0)));
  std::string coordText;
  // The coordinates stay in the shading's own space; the matrix in the next field takes them to
  // the device.
  for (int i = 0; i < (type == 2 ? 4 : 6); ++i) coordText += (i ? "," : "") + Num(coords->GetNumber(i));
  fields.emplace_back("shading-coords", coordText);
  const double m[6] = {toDevice.a, toDevice.b, toDevice.c, toDevice.d, toDevice.e, toDevice.f};
  std::string matrixText;
  for (int i = 0; i < 6; ++i) matrixText += (i ? "," : "") + Num(m[i]);
  fields.emplace_back("shading-matrix", matrixText);
  // Sample k stands for the middle of its step (k + 0.5) / n; the function's
  // sample j for j / (n - 1).
  std::string colorText;
  for (int j = 0; j < kShadingSamples; ++j) {
    const double at = std::clamp(j * static_cast<double>(kShadingSamples) / (kShadingSamples - 1) - 0.5, 0.0,
                                 kShadingSamples - 1.0);
    // Held at 254 so that k + 1 is still a sample. For j = 255 the place is 255, so k is 254 and
    // the weight 1, which gives the last sample whole; for j = 0 the weight is 0, which gives the
    // first.
    const int k = std::min(static_cast<int>(at), kShadingSamples - 2);
    const double w = at - k;
    uint32_t c = 0;
    // The bytes are mixed one by one, since mixing the packed numbers would carry from one colour
    // into the next.
    for (int b = 0; b < 3; ++b) {
      const double lo = (samples[k] >> (8 * b)) & 0xFF, hi = (samples[k + 1] >> (8 * b)) & 0xFF;
      c |= static_cast<uint32_t>(std::lround(lo + (hi - lo) * w)) << (8 * b);
    }
    colorText += (j ? "," : "") + std::to_string(c);
  }
  fields.emplace_back("shading-colors", colorText);
  WriteTriangles(vertices, triangles, clip, fields);
  return true;
}

// Samples the function over a grid through the engine and writes the grid twice: as triangles, and
// as fields that describe the shading for a driver that can take it.
bool PageWalker::WriteFunctionShading(const CPDF_Object* shading, const CFX_Matrix& toDevice,
                                      std::vector<ClipItem> clips) {
  const CPDF_Dictionary* dict = shading->GetDict();
  if (!dict || !dict->GetElementValue("Function")) return false;
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
  if (const CPDF_Array* domain = dict->GetArray("Domain"); domain && domain->GetCount() >= 4) {
    x0 = domain->GetNumber(0);
    x1 = domain->GetNumber(1);
    y0 = domain->GetNumber(2);
    y1 = domain->GetNumber(3);
  }
  // Written as negated comparisons so that NaN limits are refused too, along with empty, reversed
  // and infinite ranges.
  if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0)) return false;
  // The domain's space: the shading's matrix, then its space's to the device.
  CFX_Matrix domainToDevice = dict->GetMatrix("Matrix");
  domainToDevice.Concat(toDevice);
  if (!domainToDevice.IsInvertible()) return true;
  // The shading paints its domain only (and its box, when it has one).
  CFX_PathData area;
  area.AppendRect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                  static_cast<float>(y1));
  area.Transform(&domainToDevice);
  clips.push_back(ClipItem{std::move(area), PDFFILL_WINDING});
  // The box is given in the space outside the shading's Matrix, so it goes through toDevice and
  // not through domainToDevice like the domain.
  ClipToShadingBox(dict, toDevice, &clips);
  const DeviceClip clip = ComputeClip(clips, std::string());
  if (!clip.visible) return true;
  // The function drawn by the engine over a grid of the domain, one pixel
  // a cell: each cell's colour is the function's at the cell's middle. The
  // grid is as fine as the device gives the domain, up to 64 x 64 cells.
  const DevicePoint o = Map(domainToDevice, x0, y0), ex = Map(domainToDevice, x1, y0),
                    ey = Map(domainToDevice, x0, y1);
  // One cell for about two device pixels: a side of 100 pixels gets 50 columns, one of 300 is held
  // at 64, and a tiny one still gets 2.
  const int columns =
      std::clamp(static_cast<int>(std::ceil(std::hypot(ex.x - o.x, ex.y - o.y) / 2)), 2, 64);
  const int rows =
      std::clamp(static_cast<int>(std::ceil(std::hypot(ey.x - o.x, ey.y - o.y) / 2)), 2, 64);
  // The entries removed below belong to the document's shading, so they are removed from a copy.
  ObjectPtr copy(shading->Clone());
  auto* plain = copy->GetDict();
  if (!plain) return false;
  // toGrid maps the domain straight to the bitmap, so a Matrix left in would be applied on top of
  // it. The box and the background would change pixels that should show the function alone.
  plain->RemoveAt("Matrix");
  plain->RemoveAt("BBox");
  plain->RemoveAt("Background");
  ObjectPtr resources(new CPDF_Dictionary);
  auto* shadings = new CPDF_Dictionary;
  // The dictionary takes over the copy, and `plain` must not be used after the resources are gone.
  shadings->SetAt("Sh0", copy.release());
  static_cast<CPDF_Dictionary*>(resources.get())->SetAt("Shading", shadings);
  CFX_DIBitmap bitmap;
  if (!bitmap.Create(columns, rows, FXDIB_Rgb32)) return false;
  // Scales and shifts the domain onto the bitmap: for x from -1 to 1 and 50 columns, sx is 25 and
  // the shift 25, so -1 falls on 0 and 1 on 50.
  const double sx = columns / (x1 - x0), sy = rows / (y1 - y0);
  const CFX_Matrix toGrid(static_cast<float>(sx), 0, 0, static_cast<float>(sy),
                          static_cast<float>(-x0 * sx), static_cast<float>(-y0 * sy));
  if (!DrawContentOn(doc_, &bitmap, 0xFFFFFFFF, "/Sh0 sh", resources.get(), toGrid))
    return false;
  Calibration calibration;
  const bool calibrated = CalibrationOf(dict->GetElementValue("ColorSpace"), &calibration);
  // Row by row, starting at y0. The colours in the fields below keep this order.
  std::vector<uint32_t> grid(static_cast<size_t>(columns) * rows);
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      const FX_ARGB c = bitmap.GetPixel(i, j);
      const uint32_t bgr = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
      grid[static_cast<size_t>(j) * columns + i] = calibrated ? Calibrated(calibration, bgr) : bgr;
    }
  }
  // The mesh a driver without shadings paints: the grid's cells as pairs
  // of triangles, each corner in the colour of the nearest cell.
  std::vector<GradientVertex> vertices;
  std::vector<std::array<size_t, 3>> triangles;
  // A grid of cells has one more corner than cells each way, hence the limits that include rows
  // and columns. The last corners have no cell of their own and take the colour of the last one.
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i <= columns; ++i) {
      const uint32_t c =
          grid[static_cast<size_t>(std::min(j, rows - 1)) * columns + std::min(i, columns - 1)];
      vertices.push_back(
          {Map(domainToDevice, x0 + (x1 - x0) * i / columns, y0 + (y1 - y0) * j / rows), c});
      if (i < columns && j < rows) {
        // Corners are numbered row by row, columns + 1 to a row. With 2 columns, the second cell
        // of the first row starts at 1 and gives the triangles 1, 2, 4 and 2, 5, 4. Some of these
        // corners are added only later in the loop, but all exist before the mesh is written.
        const size_t at = static_cast<size_t>(j) * (columns + 1) + i;
        triangles.push_back({at, at + 1, at + columns + 1});
        triangles.push_back({at + 1, at + columns + 2, at + columns + 1});
      }
    }
  }
  std::vector<std::pair<std::string, std::string>> fields;
  // Type 1 with no extension bits, as a function-based shading has none.
  fields.emplace_back("shading", "1,0");
  // The domain comes first and then the grid's size, without which the flat list of colours could
  // not be divided into rows.
  fields.emplace_back("shading-coords", Num(x0) + "," + Num(x1) + "," + Num(y0) + "," + Num(y1) +
                                            "," + std::to_string(columns) + "," +
                                            std::to_string(rows));
  const double m[6] = {domainToDevice.a, domainToDevice.b, domainToDevice.c,
                       domainToDevice.d, domainToDevice.e, domainToDevice.f};
  std::string matrixText;
  for (int i = 0; i < 6; ++i) matrixText += (i ? "," : "") + Num(m[i]);
  fields.emplace_back("shading-matrix", matrixText);
  std::string colorText;
  for (size_t k = 0; k < grid.size(); ++k) colorText += (k ? "," : "") + std::to_string(grid[k]);
  fields.emplace_back("shading-colors", colorText);
  WriteTriangles(vertices, triangles, clip, fields);
  return true;
}

// Builds the vertex and mesh texts before the call is opened, so a mesh that covers nothing leaves
// neither a call nor a count behind.
void PageWalker::WriteTriangles(const std::vector<GradientVertex>& vertices,
                                const std::vector<std::array<size_t, 3>>& triangles, const DeviceClip& clip,
                                const std::vector<std::pair<std::string, std::string>>& fields) {
  // Also protects the read of vertices[0] just below.
  if (triangles.empty()) return;
  RECTL extents{Round(vertices[0].p.x), Round(vertices[0].p.y), Round(vertices[0].p.x),
                Round(vertices[0].p.y)};
  std::string vertexText;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const LONG x = Round(vertices[i].p.x), y = Round(vertices[i].p.y);
    extents = Union(extents, RECTL{x, y, x, y});
    const uint32_t c = vertices[i].color;
    if (i) vertexText += ';';
    // A vertex is x, y, red, green, blue and alpha, with colours widened to 16 bits by a shift of
    // 8. The point (10, 20) in 0x000080FF becomes "10,20,65280,32768,0,0"; the alpha is written as
    // 0.
    for (const long long v : {static_cast<long long>(x), static_cast<long long>(y),
                              static_cast<long long>((c & 0xFF) << 8), static_cast<long long>(((c >> 8) & 0xFF) << 8),
                              static_cast<long long>(((c >> 16) & 0xFF) << 8)}) {
      AppendInteger(vertexText, v);
      vertexText += ',';
    }
    vertexText += '0';
  }
  // Once rounded to whole pixels, a mesh without width or height paints nothing.
  if (extents.right == extents.left || extents.bottom == extents.top) return;
  std::string meshText;
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (i) meshText += ';';
    for (int k = 0; k < 3; ++k) {
      if (k) meshText += ',';
      AppendInteger(meshText, static_cast<long long>(triangles[i][k]));
    }
  }
  Call("GradientFill");
  out_->Field("gradient", "triangle")
      .Field("vertices", vertexText)
      .Field("mesh", meshText)
      .Field("extents", RectText(extents));
  // The description of the shading, where there is one, stands in the same call as its mesh, so a
  // driver can choose between the two.
  for (const auto& [key, value] : fields) out_->Field(key, value);
  ClipFields(clip);
  ++counts_.gradients;
}

// Decodes the stream into triangles in the shading's space, colours the vertices and only then
// maps them to the device. Shadings with a function carry one parameter for a vertex, the others
// its colour components.
bool PageWalker::WriteMeshShading(const CPDF_Object* shading, const CFX_Matrix& toDevice,
                                  const DeviceClip& clip) {
  // Patches are cut into cells of about 24 device pixels, at most 12 each
  // way; larger meshes the engine draws.
  constexpr double kCellPixels = 24;
  constexpr int kMaxPatchSteps = 12;
  constexpr size_t kMaxTriangles = 50000;
  // Worked out in double so that the products of float entries keep their precision before the
  // subtraction.
  const double scale = std::sqrt(std::fabs(static_cast<double>(toDevice.a) * toDevice.d -
                                           static_cast<double>(toDevice.b) * toDevice.c));
  if (!(scale > 0)) return true;
  const CPDF_Stream* stream = shading->AsStream();
  CPDF_StreamAcc acc;
  if (!stream || !acc.LoadAllData(stream)) return false;
  const CPDF_Dictionary* dict = stream->GetDict();
  MeshTriangles mesh;
  // The cell size is wanted in the shading's units: at a scale of 2 device pixels to a unit, 24
  // pixels are 12 units. The decoder's limit is one above the accepted one, so a mesh of exactly
  // 50000 triangles can be told from a larger one.
  if (!DecodeMeshShading(dict->GetInteger("ShadingType"), dict, acc.GetData(), acc.GetSize(),
                         kCellPixels / scale, kMaxPatchSteps, kMaxTriangles + 1, &mesh) ||
      mesh.triangles.size() > kMaxTriangles)
    return false;
  std::vector<uint32_t> colors(mesh.vertices.size());
  if (dict->GetElementValue("Function")) {
    // One parametric value per vertex, coloured by the function.
    const CPDF_Array* decode = dict->GetArray("Decode");
    // Decode holds the ranges of x and y in its first four numbers, so the parameter's range
    // follows at 4 and 5.
    const float t0 = decode->GetNumber(4), t1 = decode->GetNumber(5);
    const std::vector<uint32_t> samples = SampleColors(shading, t0, t1);
    if (samples.empty()) return false;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const double t = mesh.vertices[i].color.empty() ? t0 : mesh.vertices[i].color[0];
      // The samples span t0 to t1, so the parameter is brought to 0 to 1 first: with a range of 0
      // to 2, a value of 1 gives 0.5 and sample 128. An empty range takes the first sample.
      const double s = t1 != t0 ? (t - t0) / (t1 - t0) : 0;
      colors[i] = samples[std::clamp(static_cast<int>(s * kShadingSamples), 0, kShadingSamples - 1)];
    }
  } else {
    // Each different colour is drawn once. emplace succeeds only for a new colour and stores its
    // place in `unique`: colours A, B, A leave A, B there, and the vertices use 0, 1, 0.
    std::map<std::vector<float>, size_t> index;
    std::vector<std::vector<float>> unique;
    for (const MeshVertex& v : mesh.vertices) {
      if (index.emplace(v.color, unique.size()).second) unique.push_back(v.color);
    }
    const std::vector<uint32_t> drawn = ComponentColors(dict->GetElementValue("ColorSpace"), unique);
    // ComponentColors returns nothing when it cannot draw, or when there are too many colours; the
    // engine then draws the shading.
    if (drawn.size() != unique.size()) return false;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) colors[i] = drawn[index[mesh.vertices[i].color]];
  }
  std::vector<GradientVertex> vertices;
  vertices.reserve(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i)
    vertices.push_back({Map(toDevice, mesh.vertices[i].x, mesh.vertices[i].y), colors[i]});
  // No description goes with this call: the triangles are all the driver gets of a mesh shading.
  WriteTriangles(vertices, mesh.triangles, clip);
  return true;
}

// Returns one colour for each entry, in the order given, or an empty list. Callers compare the
// sizes to notice a failure.
std::vector<uint32_t> PageWalker::ComponentColors(const CPDF_Object* space,
                                                  const std::vector<std::vector<float>>& colors) {
  // One pixel per colour, each filled in the space by the engine.
  constexpr size_t kMaxColors = 65536;
  std::vector<uint32_t> out;
  if (!space || colors.empty() || colors.size() > kMaxColors) return out;
  ObjectPtr resources(new CPDF_Dictionary);
  std::string content;
  // A space given by name is selected by that name; one given as an object needs a resource entry
  // to be named by.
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
    // Colour i fills the unit square at x = i, exactly the pixel read back below. The space
    // selected at the start stays in force for all the fills.
    content += "scn " + std::to_string(i) + " 0 1 1 re f\n";
  }
  CFX_DIBitmap bitmap;
  if (!bitmap.Create(static_cast<int>(colors.size()), 1, FXDIB_Rgb32)) return out;
  if (!DrawContentOn(doc_, &bitmap, 0xFFFFFFFF, content, resources.get(), CFX_Matrix()))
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

// Checks everything that can refuse the pattern or leave nothing to paint before BeginPattern is
// written, because from there on the cell and EndPattern have to follow.
bool PageWalker::WritePatternCell(CPDF_PathObject* obj, const CPDF_Dictionary* dict, CPDF_Form* cell,
                                  const CPDF_Color* tint, const CFX_Matrix& patternToDevice) {
  CFX_FloatRect box = dict->GetRect("BBox");
  box.Normalize();
  // The sign of a step does not change which places the cells repeat at, so the sizes are enough.
  const float xStep = std::fabs(dict->GetNumber("XStep")), yStep = std::fabs(dict->GetNumber("YStep"));
  // The cell at the fill's scale and turn (smaller where it would not fit),
  // its box in the middle of the device, so that it lies on the page whole.
  CFX_Matrix cellToDevice(patternToDevice.a, patternToDevice.b, patternToDevice.c, patternToDevice.d, 0, 0);
  // A cell squeezed to a line has no inverse, and its own space could not be recovered from the
  // drawing.
  if (!(std::fabs(cellToDevice.a * cellToDevice.d - cellToDevice.b * cellToDevice.c) > 1e-9)) return false;
  CFX_FloatRect area = box;
  cellToDevice.TransformRect(area);
  // Never enlarges, and leaves a small border: a cell 2000 pixels wide on a device of 1000 gets
  // 0.95 * 1000 / 2000 = 0.475. One factor serves both directions, so the cell keeps its shape.
  const float fit = std::min({1.0f, 0.95f * device_.width / area.Width(), 0.95f * device_.height / area.Height()});
  if (!(fit > 0)) return false;
  if (fit < 1) {
    cellToDevice =
        CFX_Matrix(cellToDevice.a * fit, cellToDevice.b * fit, cellToDevice.c * fit, cellToDevice.d * fit, 0, 0);
    // Measured again from the box, since the centring below needs the bounds at the reduced size.
    area = box;
    cellToDevice.TransformRect(area);
  }
  // Moves the middle of the cell's bounds to the middle of the device, by whole pixels. Only works
  // because the matrix has had no shift until here.
  cellToDevice.e = std::round(device_.width / 2.0f - (area.left + area.right) / 2);
  cellToDevice.f = std::round(device_.height / 2.0f - (area.bottom + area.top) / 2);
  const DeviceClip clip = ClipOf(obj);
  if (!clip.visible) return true;
  CFX_Matrix toDevice = obj->m_Matrix;
  toDevice.Concat(levels_.back().toDevice);
  // The path is prepared before the pattern begins, so a path without segments does not leave a
  // pattern that nothing uses.
  const std::string records = PathRecords(obj->m_Path, toDevice);
  if (records.empty()) return true;
  // Numbers at full float precision: the cell's drawing goes back into its
  // own space through the inverse of cell-matrix.
  auto list = [](std::initializer_list<double> values) {
    std::string text;
    for (double v : values) text += (text.empty() ? "" : ",") + FX_FormatG(v, 9);
    return text;
  };
  auto matrix = [&](const CFX_Matrix& m) { return list({m.a, m.b, m.c, m.d, m.e, m.f}); };
  // The cells' origin on the 1/16 pixel the path's points are rounded to,
  // so that cell edges on the path's edges stay there.
  auto sixteenths = [](double v) {
    return FX_FormatF(std::round(v * 16) / 16, 4);
  };
  Call("BeginPattern");
  // 2 stands for an uncoloured cell, whose colour comes with the fill at the end, and 1 for a cell
  // with colours of its own.
  out_->Field("paint", tint ? 2 : 1)
      .Field("tiling", std::clamp(dict->GetInteger("TilingType", 1), 1, 3))
      .Field("bbox", list({box.left, box.bottom, box.right, box.top}))
      .Field("step", list({xStep, yStep}))
      .Field("matrix", list({patternToDevice.a, patternToDevice.b, patternToDevice.c, patternToDevice.d}) + "," +
                           sixteenths(patternToDevice.e) + "," + sixteenths(patternToDevice.f))
      .Field("cell-matrix", matrix(cellToDevice));
  // The cell's objects carry the pattern's Matrix (the stream's): its space
  // is theirs with the Matrix undone.
  Level level;
  // The level gets no clips from the fill: the cell is recorded whole, and the fill's clip goes
  // with the PathCall after it.
  level.holder = cell;
  level.toDevice = dict->GetMatrix("Matrix").GetInverse();
  level.toDevice.Concat(cellToDevice);
  // From the cell's space to the device and back into the space of the level below. It reads
  // levels_.back(), so it must be worked out before the new level is pushed.
  level.toParent = level.toDevice;
  level.toParent.Concat(levels_.back().toDevice.GetInverse());
  levels_.push_back(std::move(level));
  // WalkLevel works on the innermost level, so the push and the pop around it belong together.
  WalkLevel();
  levels_.pop_back();
  Call("EndPattern");
  // Only the fill is written here, in the object's fill rule: "2" for nonzero winding, "1" for
  // even-odd.
  PathCall(records, true, false, nullptr, tint, obj->m_FillType == PDFFILL_WINDING ? "2" : "1", clip);
  ++counts_.paths;
  return true;
}

// Parses the cell once, finds which repeats of it meet the fill, and then picks the way to paint
// it. True also means that nothing of the fill is visible.
bool PageWalker::WriteTilingPattern(CPDF_PathObject* obj, CPDF_Stream* pattern,
                                    const CFX_Matrix& patternToDevice) {
  const CPDF_Dictionary* dict = pattern->GetDict();
  const int paintType = dict->GetInteger("PaintType");
  if (paintType != 1 && paintType != 2) return false;
  CFX_FloatRect box = dict->GetRect("BBox");
  box.Normalize();
  const float xStep = std::fabs(dict->GetNumber("XStep")), yStep = std::fabs(dict->GetNumber("YStep"));
  // Sizes of zero would give no cells or divide by zero further down; the negated tests refuse NaN
  // steps as well.
  if (box.Width() <= 0 || box.Height() <= 0 || !(xStep > 0) || !(yStep > 0)) return false;
  // An uncoloured cell paints in the colour given with the pattern: its
  // content is parsed in that colour, and any colour of its own keeps it
  // from being repeated.
  CPDF_AllStates states;
  const CPDF_Color* given = obj->m_ColorState.GetFillColor();
  std::vector<float> comps;
  if (paintType == 2) {
    // The colour space of an uncoloured pattern is an array whose second entry is the space its
    // colour is given in.
    const CPDF_Array* space = given && given->GetColorSpaceObject()
                                  ? given->GetColorSpaceObject()->GetDirect()->AsArray()
                                  : nullptr;
    CPDF_Object* base = space && space->GetCount() > 1 ? space->GetElementValue(1) : nullptr;
    int count = 0;
    const int family = base ? CPDF_Color::GetFamilyOf(base, &count) : 0;
    // Without a usable base space, or with fewer components than it needs, there is no colour to
    // paint the cell in.
    if (!family || family == PDFCS_PATTERN || static_cast<int>(given->GetComps().size()) < count)
      return false;
    comps.assign(given->GetComps().begin(), given->GetComps().begin() + count);
    CPDF_Color color;
    if (family == PDFCS_DEVICEGRAY || family == PDFCS_DEVICERGB || family == PDFCS_DEVICECMYK)
      color.SetDeviceColorSpace(family);
    else
      color.SetColorSpace(family, base, count);
    color.SetValue(comps.data(), count);
    // The cell's content starts from these states. Fill and stroke both get the given colour, so
    // lines in the cell are tinted like its areas.
    states.m_ColorState.New();
    states.m_ColorState.GetModify()->m_FillColor = color;
    states.m_ColorState.GetModify()->m_StrokeColor = color;
    states.m_GraphState.New();
    states.m_GeneralState.New();
    states.m_TextState.New();
  }
  // For a coloured cell `comps` is empty, so it is parsed once for its stream; an uncoloured one
  // is parsed once for each colour it is used in.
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
        // Type 3 glyphs are content of their own and may hold anything, so text in such a font
        // does not count as plain.
        const CPDF_Font* font = static_cast<const CPDF_TextObject*>(part)->GetFont();
        plain = font && !font->IsType3Font();
      }
      if (plain && paintType == 2) {
        // An object whose colours differ from the given one has set its own. Pictures pass only as
        // stencil masks, which are painted in the fill colour.
        const CPDF_Color& color = states.m_ColorState.GetObject()->m_FillColor;
        plain = fill && *fill == color && stroke && *stroke == color &&
                (type != PDFPAGE_IMAGE || IsStencil(static_cast<const CPDF_ImageObject*>(part)));
      }
    }
    // Cells that are not plain are kept too, so they are not parsed again at their next use. The
    // map owns the form, and `cell` below only borrows it.
    found = patternCells_.emplace(std::make_pair(pattern, comps), PatternCellForm{std::move(form), plain}).first;
  }
  CPDF_Form* cell = found->second.form.get();
  const bool plain = found->second.plain;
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
  // The area may lie turned in pattern space, so its bounds need all four corners. The first
  // corner sets the limits and the others widen them.
  for (int k = 0; k < 4; ++k) {
    float x = corners[k][0], y = corners[k][1];
    toPattern.TransformPoint(x, y);
    left = k ? std::min(left, x) : x;
    right = k ? std::max(right, x) : x;
    bottom = k ? std::min(bottom, y) : y;
    top = k ? std::max(top, y) : y;
  }
  // A cell that meets the area only within a device pixel of its edge
  // (the area is rounded out to whole pixels) adds nothing to it.
  const float pixel = std::max(std::fabs(toPattern.a) + std::fabs(toPattern.c),
                               std::fabs(toPattern.b) + std::fabs(toPattern.d));
  // An area no more than two pixels wide or high is left as it is, since the cut would turn its
  // limits around.
  if (right - left > 2 * pixel && top - bottom > 2 * pixel) {
    left += pixel;
    right -= pixel;
    bottom += pixel;
    top -= pixel;
  }
  // Cell i covers box.left + i * xStep to box.right + i * xStep. With a box from 0 to 10, a step
  // of 10 and an area from 12 to 35, i runs from ceil(0.2) = 1 to floor(3.5) = 3. Boxes wider than
  // their step are counted where they overlap.
  const double i0 = std::ceil((left - box.right) / xStep), i1 = std::floor((right - box.left) / xStep);
  const double j0 = std::ceil((bottom - box.top) / yStep), j1 = std::floor((top - box.bottom) / yStep);
  // The fill lies wholly in a gap between cells, so it paints nothing.
  if (i1 < i0 || j1 < j0) return true;
  // Counted in double, because tiny steps can give more cells than an integer holds.
  const double cells = (i1 - i0 + 1) * (j1 - j0 + 1);
  // One such cell can be walked in place, but repeats are left to the engine.
  if (!plain && cells > 1) return false;
  // More than one cell: a pattern of the file (one cell costs less drawn
  // where it lies).
  if (cells > 1 &&
      WritePatternCell(obj, dict, cell, paintType == 2 ? &states.m_ColorState.GetObject()->m_FillColor : nullptr,
                       patternToDevice))
    return true;
  // Beyond this many the repeats outweigh a drawing of the whole fill.
  if (cells * std::max(1, cell->CountObjects()) > kMaxPatternRepeats) return false;
  // The object's clips and the path itself bound all the cells, so they are collected once and
  // copied into each level below.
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
  // An object's point is first freed of the Matrix, then moved by the cell's steps in pattern
  // space, and then taken to the device; the order of the Concat calls below follows this.
  CFX_Matrix patternOfCell = matrix.GetInverse();
  for (double j = j0; j <= j1; ++j) {
    for (double i = i0; i <= i1; ++i) {
      // The steps count in pattern space, so the shift comes before patternToDevice; after it,
      // they would be taken as device pixels.
      CFX_Matrix cellToDevice(1, 0, 0, 1, static_cast<float>(i * xStep), static_cast<float>(j * yStep));
      cellToDevice.Concat(patternToDevice);
      Level level;
      level.holder = cell;
      level.toDevice = patternOfCell;
      level.toDevice.Concat(cellToDevice);
      level.toParent = level.toDevice;
      level.toParent.Concat(levels_.back().toDevice.GetInverse());
      level.clips = clips;
      // The cell's own box is a further clip, so that content reaching beyond it does not spill
      // into the neighbouring cells.
      CFX_PathData cellBox;
      cellBox.AppendRect(box.left, box.bottom, box.right, box.top);
      cellBox.Transform(&cellToDevice);
      level.clips.push_back(ClipItem{std::move(cellBox), PDFFILL_WINDING});
      levels_.push_back(std::move(level));
      WalkLevel();
      levels_.pop_back();
    }
  }
  // The whole fill counts as one path, however many cells were walked for it.
  ++counts_.paths;
  return true;
}

}  // namespace page_calls_internal
}  // namespace platform
