#include "platform/spool/page_calls_internal.h"

namespace platform {
namespace page_calls_internal {

namespace {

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

using Polygon = std::vector<DevicePoint>;

// The subpaths of a device path as closed polygons, curves flattened to
// within a quarter of a pixel; subpaths of fewer than three points left
// out (they enclose nothing).
std::vector<Polygon> PolygonsOf(const CFX_PathData& path) {
  std::vector<Polygon> polygons;
  const int n = path.GetPointCount();
  const FX_PATHPOINT* pts = path.GetPoints();
  for (int i = 0; i < n; ++i) {
    const int type = pts[i].m_Flag & FXPT_TYPE;
    const DevicePoint p{pts[i].m_PointX, pts[i].m_PointY};
    if (type == FXPT_MOVETO || polygons.empty()) {
      polygons.push_back({p});
    } else if (type == FXPT_BEZIERTO && i + 2 < n) {
      const DevicePoint a = polygons.back().back(), b = p, c{pts[i + 1].m_PointX, pts[i + 1].m_PointY},
                        d{pts[i + 2].m_PointX, pts[i + 2].m_PointY};
      // Uniform steps keep within the tolerance when their count grows with
      // the square root of the control polygon's bend.
      const double bend = std::max(std::hypot(a.x - 2 * b.x + c.x, a.y - 2 * b.y + c.y),
                                   std::hypot(b.x - 2 * c.x + d.x, b.y - 2 * c.y + d.y));
      const int steps = std::clamp(static_cast<int>(std::ceil(std::sqrt(bend * 3.0))), 1, 256);
      for (int k = 1; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps, u = 1 - t;
        polygons.back().push_back(DevicePoint{
            u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
      }
      i += 2;
    } else {
      polygons.back().push_back(p);
    }
  }
  polygons.erase(std::remove_if(polygons.begin(), polygons.end(), [](const Polygon& p) { return p.size() < 3; }),
                 polygons.end());
  return polygons;
}

double Cross(const DevicePoint& o, const DevicePoint& a, const DevicePoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The path as one convex polygon turning with positive cross products, or
// empty when it is not one (several subpaths that enclose something, a
// bend the other way, a polygon winding round more than once).
Polygon ConvexOf(const CFX_PathData& path) {
  std::vector<Polygon> polygons = PolygonsOf(path);
  if (polygons.size() != 1) return {};
  Polygon poly;
  for (const DevicePoint& p : polygons[0])
    if (poly.empty() || std::hypot(p.x - poly.back().x, p.y - poly.back().y) > 1e-6) poly.push_back(p);
  while (poly.size() > 1 && std::hypot(poly.front().x - poly.back().x, poly.front().y - poly.back().y) <= 1e-6)
    poly.pop_back();
  if (poly.size() < 3) return {};
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) area += Cross(DevicePoint{0, 0}, poly[i], poly[(i + 1) % poly.size()]);
  if (std::fabs(area) < 1e-9) return {};
  if (area < 0) std::reverse(poly.begin(), poly.end());
  double turned = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const DevicePoint& a = poly[i];
    const DevicePoint& b = poly[(i + 1) % poly.size()];
    const DevicePoint& c = poly[(i + 2) % poly.size()];
    // Straight runs bend by rounding only.
    if (Cross(a, b, c) < -1e-6 * std::hypot(b.x - a.x, b.y - a.y) * std::hypot(c.x - b.x, c.y - b.y)) return {};
    turned += std::atan2(Cross(a, b, c), (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y));
  }
  if (turned > 2 * M_PI + 0.01) return {};
  return poly;
}

// The part of a polygon inside a convex one (Sutherland-Hodgman). Within
// the convex polygon every point keeps the winding number the polygon gave
// it, outside it every point has none, so either fill rule holds.
Polygon ClipToConvex(Polygon subject, const Polygon& convex) {
  for (size_t e = 0; e < convex.size() && !subject.empty(); ++e) {
    const DevicePoint& a = convex[e];
    const DevicePoint& b = convex[(e + 1) % convex.size()];
    Polygon out;
    for (size_t i = 0; i < subject.size(); ++i) {
      const DevicePoint& p = subject[i];
      const DevicePoint& q = subject[(i + 1) % subject.size()];
      const double dp = Cross(a, b, p), dq = Cross(a, b, q);
      if (dp >= 0) out.push_back(p);
      if ((dp >= 0) != (dq >= 0)) {
        const double t = dp / (dp - dq);
        out.push_back(DevicePoint{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
      }
    }
    subject.swap(out);
  }
  return subject.size() >= 3 ? subject : Polygon();
}

// The intersection of clip shapes as one path, where all but one of them
// are convex polygons: that one's polygons cut by each convex one, in its
// fill rule. False when two of them are not convex.
bool IntersectShapes(const std::vector<const ClipItem*>& shapes, CFX_PathData* path, int* fill) {
  std::vector<Polygon> convex(shapes.size());
  const ClipItem* subject = nullptr;
  for (size_t i = 0; i < shapes.size(); ++i) {
    convex[i] = ConvexOf(shapes[i]->path);
    if (!convex[i].empty()) continue;
    if (subject) return false;
    subject = shapes[i];
  }
  size_t first = 0;
  if (!subject) subject = shapes[first++];
  *fill = subject->fill;
  path->Clear();
  for (Polygon polygon : PolygonsOf(subject->path)) {
    for (size_t i = first; i < shapes.size() && !polygon.empty(); ++i)
      if (shapes[i] != subject) polygon = ClipToConvex(std::move(polygon), convex[i]);
    if (polygon.empty()) continue;
    path->MoveTo(static_cast<float>(polygon[0].x), static_cast<float>(polygon[0].y));
    for (size_t k = 1; k < polygon.size(); ++k)
      path->LineTo(static_cast<float>(polygon[k].x), static_cast<float>(polygon[k].y));
    path->ClosePath();
  }
  return true;
}

// Keeps of the points first..last those a polyline through them needs to
// stay within `tolerance` of all of them (Douglas-Peucker).
void KeepNeeded(const Polygon& points, size_t first, size_t last, double tolerance, std::vector<bool>* keep) {
  if (last <= first + 1) return;
  const DevicePoint& a = points[first];
  const DevicePoint& b = points[last % points.size()];
  const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
  double farthest = -1;
  size_t at = first;
  for (size_t i = first + 1; i < last; ++i) {
    const DevicePoint& p = points[i];
    const double d = length > 0 ? std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length
                                : std::hypot(p.x - a.x, p.y - a.y);
    if (d > farthest) {
      farthest = d;
      at = i;
    }
  }
  if (farthest <= tolerance) return;
  (*keep)[at] = true;
  KeepNeeded(points, first, at, tolerance, keep);
  KeepNeeded(points, at, last, tolerance, keep);
}

// A stroke's outline (closed polygons) with the points that lie within
// `tolerance` pixels of the line through their neighbours left out, the
// others on a grid of quarter pixels: the engine flattens curves and joins
// them finely, far more than a clip needs.
CFX_PathData SimplifiedOutline(const CFX_PathData& outline, double tolerance) {
  CFX_PathData out;
  for (const Polygon& polygon : PolygonsOf(outline)) {
    // Split at the point farthest from the first, each half kept as needed.
    size_t far = 0;
    double best = -1;
    for (size_t i = 1; i < polygon.size(); ++i) {
      const double d = std::hypot(polygon[i].x - polygon[0].x, polygon[i].y - polygon[0].y);
      if (d > best) {
        best = d;
        far = i;
      }
    }
    std::vector<bool> keep(polygon.size(), false);
    keep[0] = keep[far] = true;
    KeepNeeded(polygon, 0, far, tolerance, &keep);
    KeepNeeded(polygon, far, polygon.size(), tolerance, &keep);
    bool first = true;
    DevicePoint last;
    for (size_t i = 0; i < polygon.size(); ++i) {
      if (!keep[i]) continue;
      const DevicePoint p{std::round(polygon[i].x * 4) / 4, std::round(polygon[i].y * 4) / 4};
      if (!first && p.x == last.x && p.y == last.y) continue;
      if (first)
        out.MoveTo(static_cast<float>(p.x), static_cast<float>(p.y));
      else
        out.LineTo(static_cast<float>(p.x), static_cast<float>(p.y));
      first = false;
      last = p;
    }
    out.ClosePath();
  }
  return out;
}

// How far a stroke's outline may move when simplified: an eighth of its
// width in pixels, at most three quarters of a pixel (the outlines of
// stroked text are most of a page that strokes it with a shading; within a
// device pixel no renderer draws them otherwise).
double OutlineTolerance(const CFX_GraphStateData& line, double scale) {
  return std::clamp(line.m_LineWidth * scale / 8, 0.05, 0.75);
}

bool SamePath(const CFX_PathData& a, const CFX_PathData& b) {
  if (a.GetPointCount() != b.GetPointCount()) return false;
  const FX_PATHPOINT* p = a.GetPoints();
  const FX_PATHPOINT* q = b.GetPoints();
  for (int i = 0; i < a.GetPointCount(); ++i)
    if (p[i].m_PointX != q[i].m_PointX || p[i].m_PointY != q[i].m_PointY || p[i].m_Flag != q[i].m_Flag)
      return false;
  return true;
}

}  // namespace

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
  // The shapes that are not rectangles, each once.
  std::vector<const ClipItem*> shapes;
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
      if (std::none_of(shapes.begin(), shapes.end(), [&](const ClipItem* s) {
            return s->fill == item.fill && SamePath(s->path, item.path);
          }))
        shapes.push_back(&item);
      if (!Intersect(&box, BoundsOf(CFX_Matrix(), item.path.GetBoundingBox()))) break;
    }
  }
  // Paths within rectangles go to the driver as one outline in their
  // common box: a shape as it is (curves kept), several as the one's
  // polygons cut by the others where those are convex. Only other shapes
  // together become a region.
  CFX_PathData joined;
  int joinedFill = PDFFILL_WINDING;
  const bool empty = !(box.left < box.right && box.top < box.bottom);
  const ClipItem* single = !empty && shapes.size() == 1 ? shapes[0] : nullptr;
  const bool cut = !empty && shapes.size() > 1 && IntersectShapes(shapes, &joined, &joinedFill);
  if (single || cut) {
    const int fill = single ? single->fill : joinedFill;
    std::string records = PathRecords(single ? single->path : joined, CFX_Matrix());
    if (!records.empty()) {
      clip.path = std::make_shared<const std::string>(std::move(records));
      clip.visible = true;
      clip.bounds = box;
      clip.field = std::string(fill == PDFFILL_WINDING ? "outline:" : "outline-eo:") + RectText(box);
    }
  } else if (!empty) {
    if (shapes.empty()) {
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
  // A clip met before is not made again from the object's clip paths.
  if (!key.empty()) {
    auto it = clipCache_.find(key);
    if (it != clipCache_.end()) return it->second;
  }
  return ComputeClip(ObjectClips(obj), key);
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

bool PageWalker::WriteShadedStroke(CPDF_PathObject* obj, const CFX_Matrix& toDevice) {
  const CPDF_Object* pattern = obj->m_ColorState.GetStrokeColor()->GetPattern();
  const CPDF_Dictionary* dict = pattern ? pattern->GetDict() : nullptr;
  const CFX_GraphStateData* line = obj->m_GraphState.GetObject();
  if (!dict || dict->GetInteger("PatternType") != 2 || !line) return false;
  const CPDF_Object* shading = dict->GetElementValue("Shading");
  CFX_PathData outline;
  if (!shading || !CFX_RenderDevice::GetStrokeOutline(obj->m_Path, &toDevice, *line, &outline)) return false;
  std::vector<ClipItem> clips = ObjectClips(obj);
  clips.push_back(
      ClipItem{SimplifiedOutline(outline, OutlineTolerance(*line, LengthScale(toDevice))), PDFFILL_WINDING});
  return WriteShading(shading, PatternToDevice(dict), std::move(clips));
}

bool PageWalker::TextStrokeOutline(CPDF_TextObject* obj, const CFX_PathData& glyphs, CFX_PathData* outline) const {
  // The pen is round in user space: the glyphs' outlines go back there
  // (through the text's CTM and the level's space) and are stroked there.
  const CFX_GraphStateData* line = obj->m_GraphState.GetObject();
  if (!line) return false;
  const CPDF_TextStateData* ts = obj->m_TextState.GetObject();
  CFX_Matrix userToDevice = ts ? CFX_Matrix(ts->m_CTM[0], ts->m_CTM[1], ts->m_CTM[2], ts->m_CTM[3], 0, 0)
                               : CFX_Matrix();
  userToDevice.Concat(levels_.back().toDevice);
  if (!userToDevice.IsInvertible()) return false;
  CFX_PathData user;
  user.Copy(glyphs);
  const CFX_Matrix toUser = userToDevice.GetInverse();
  user.Transform(&toUser);
  CFX_PathData stroked;
  if (!CFX_RenderDevice::GetStrokeOutline(user, &userToDevice, *line, &stroked)) return false;
  *outline = SimplifiedOutline(stroked, OutlineTolerance(*line, LengthScale(userToDevice)));
  return outline->GetPointCount() > 0;
}

void PageWalker::WritePath(CPDF_PathObject* obj) {
  bool fill = obj->m_FillType != PDFFILL_NONE;
  const bool stroke = obj->m_bStroke != FALSE;
  if (!fill && !stroke) return;
  const CPDF_Color* fillColor = obj->m_ColorState.GetFillColor();
  const CPDF_Color* strokeColor = obj->m_ColorState.GetStrokeColor();
  CFX_Matrix toDevice = obj->m_Matrix;
  toDevice.Concat(levels_.back().toDevice);
  // A stroke alone with a shading pattern is that shading clipped to the
  // stroke's outline.
  if (!fill && stroke && strokeColor && strokeColor->IsPattern() && WriteShadedStroke(obj, toDevice)) return;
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
                               obj->m_FillType == PDFFILL_WINDING ? PDFFILL_WINDING : PDFFILL_ALTERNATE});
      const CPDF_Object* shading = dict->GetElementValue("Shading");
      if (shading && WriteShading(shading, PatternToDevice(dict), std::move(clips))) return;
    }
    if (dict && dict->GetInteger("PatternType") == 1 && pattern->AsStream() &&
        WriteTilingPattern(obj, const_cast<CPDF_Stream*>(pattern->AsStream()), PatternToDevice(dict))) {
      // A plain stroke goes over the pattern's fill, as strokes do below.
      if (!stroke) return;
      fill = false;
    } else {
      AddFallback(obj);
      return;
    }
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

}  // namespace page_calls_internal
}  // namespace platform
