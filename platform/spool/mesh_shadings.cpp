/*
 * Decodes the bit-packed data of PDF mesh shadings, types 4 to 7, into one indexed triangle list
 * with a colour per vertex. DecodeMeshShading checks the dictionary and fills a Layout, then a
 * BitReader walks the data once while the branch for the type emits vertices and triangles.
 * Triangle meshes and lattices are indexed directly; patches are cut into a grid by CutPatch, as
 * finely as StepsFor asks. Data that ends early keeps what was decoded before it, and the triangle
 * limit is enforced last by trimming.
 */
#include "platform/spool/mesh_shadings.h"

#include <algorithm>
#include <cmath>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace platform {
namespace {

// Reads big-endian bit fields that may cross byte borders. Read does not check the end of the
// data, so callers must ask Has for the full amount first.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Has(size_t bits) const { return position_ + bits <= size_ * 8; }
  // The highest bit comes first: the byte 0xA5 read as two 4-bit fields gives 10, then 5. A result
  // holds at most 32 bits.
  uint32_t Read(int bits) {
    uint32_t v = 0;
    for (int i = 0; i < bits; ++i, ++position_)
      v = (v << 1) | ((data_[position_ / 8] >> (7 - position_ % 8)) & 1);
    return v;
  }
  // Rounds up to the next byte border: position 13 becomes 16, and 16 stays.
  void Align() { position_ = (position_ + 7) / 8 * 8; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

bool ValidBits(int bits, std::initializer_list<int> allowed) {
  for (int a : allowed) {
    if (bits == a) return true;
  }
  return false;
}

struct Layout {
  int coordBits = 0, compBits = 0, flagBits = 0;
  int comps = 0;
  std::vector<double> decode;  // xmin xmax ymin ymax, then per component
};

// Maps the integer range linearly so that 0 gives lo and the largest value gives hi: 51 in 8 bits
// over 0 to 100 gives 51 * 100 / 255 = 20.
double Decoded(uint32_t v, int bits, double lo, double hi) {
  const double max = bits >= 32 ? 4294967295.0 : static_cast<double>((uint64_t{1} << bits) - 1);
  return lo + v * (hi - lo) / max;
}

MeshVertex ReadPoint(BitReader& r, const Layout& l) {
  MeshVertex v;
  v.x = Decoded(r.Read(l.coordBits), l.coordBits, l.decode[0], l.decode[1]);
  v.y = Decoded(r.Read(l.coordBits), l.coordBits, l.decode[2], l.decode[3]);
  return v;
}

// Component ranges follow the four coordinate limits in decode, so component 1 uses entries 6 and
// 7.
std::vector<float> ReadColor(BitReader& r, const Layout& l) {
  std::vector<float> c(l.comps);
  for (int i = 0; i < l.comps; ++i)
    c[i] = static_cast<float>(Decoded(r.Read(l.compBits), l.compBits, l.decode[4 + 2 * i], l.decode[5 + 2 * i]));
  return c;
}

// The length comes from a; b must have at least as many components.
std::vector<float> Mix(const std::vector<float>& a, const std::vector<float>& b, double t) {
  std::vector<float> m(a.size());
  for (size_t i = 0; i < a.size(); ++i) m[i] = static_cast<float>(a[i] + (b[i] - a[i]) * t);
  return m;
}

// A cubic Bezier point.
MeshVertex Bezier(const MeshVertex& p0, const MeshVertex& p1, const MeshVertex& p2, const MeshVertex& p3,
                  double t) {
  const double s = 1 - t, a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
  MeshVertex v;
  v.x = a * p0.x + b * p1.x + c * p2.x + d * p3.x;
  v.y = a * p0.y + b * p1.y + c * p2.y + d * p3.y;
  return v;
}

// A Coons patch of its 12 boundary points (p00 p01 p02 p03 p13 p23 p33 p32
// p31 p30 p20 p10) and corner colours (at p00, p03, p33, p30), as a grid.
void CutPatch(const std::array<MeshVertex, 12>& p, const std::array<std::vector<float>, 4>& c, int steps,
              MeshTriangles* out) {
  // Earlier patches already have vertices in the list, so this patch's indices start after them.
  const size_t base = out->vertices.size();
  for (int i = 0; i <= steps; ++i) {
    const double u = static_cast<double>(i) / steps;
    // C1 runs p00..p30 (v = 0), C2 p03..p33 (v = 1).
    const MeshVertex c1 = Bezier(p[0], p[11], p[10], p[9], u), c2 = Bezier(p[3], p[4], p[5], p[6], u);
    for (int j = 0; j <= steps; ++j) {
      const double v = static_cast<double>(j) / steps;
      // D1 runs p00..p03 (u = 0), D2 p30..p33 (u = 1).
      const MeshVertex d1 = Bezier(p[0], p[1], p[2], p[3], v), d2 = Bezier(p[9], p[8], p[7], p[6], v);
      MeshVertex s;
      // Adds the surfaces ruled between each pair of opposite edges and subtracts the bilinear
      // blend of the corners, which both contain. At u = v = 0 that is p00 + p00 - p00, so the
      // surface meets its corners and edges exactly.
      s.x = (1 - v) * c1.x + v * c2.x + (1 - u) * d1.x + u * d2.x -
            ((1 - v) * ((1 - u) * p[0].x + u * p[9].x) + v * ((1 - u) * p[3].x + u * p[6].x));
      s.y = (1 - v) * c1.y + v * c2.y + (1 - u) * d1.y + u * d2.y -
            ((1 - v) * ((1 - u) * p[0].y + u * p[9].y) + v * ((1 - u) * p[3].y + u * p[6].y));
      // Corner colours run p00, p03, p33, p30, hence c[0] with c[3] along v = 0 and c[1] with c[2]
      // along v = 1.
      s.color = Mix(Mix(c[0], c[3], u), Mix(c[1], c[2], u), v);
      out->vertices.push_back(std::move(s));
    }
  }
  const size_t row = static_cast<size_t>(steps) + 1;
  for (int i = 0; i < steps; ++i) {
    for (int j = 0; j < steps; ++j) {
      // Vertices were stored with v running fastest, so b is the next one in v and d the next in
      // u. Two steps give rows of 3, 9 vertices and 8 triangles.
      const size_t a = base + i * row + j, b = a + 1, d = a + row, e = d + 1;
      out->triangles.push_back({a, d, b});
      out->triangles.push_back({b, d, e});
    }
  }
}

// Cells each way for a patch: its control polygon's longest side over the
// cell length.
int StepsFor(const std::array<MeshVertex, 12>& p, double cell, int maxSteps) {
  double longest = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const MeshVertex& a = p[i];
    const MeshVertex& b = p[(i + 1) % p.size()];
    longest = std::max(longest, std::hypot(b.x - a.x, b.y - a.y));
  }
  // Each patch edge has three control sides, so three times the longest bounds the curve's length:
  // longest 10 with cell 4 gives ceil(7.5) = 8.
  const double steps = std::ceil(3 * longest / cell);
  // The limit is compared as a double before the cast, so a huge patch cannot overflow the int; a
  // patch shrunk to a point still gets one cell.
  return steps >= maxSteps ? maxSteps : std::max(1, static_cast<int>(steps));
}

}  // namespace

bool DecodeMeshShading(int type, const CPDF_Dictionary* dict, const uint8_t* data, size_t size,
                       double cell, int maxSteps, size_t maxTriangles, MeshTriangles* out) {
  // Writing the test as !(cell > 0) also rejects NaN, which would spoil the division in StepsFor.
  if (!dict || !data || type < 4 || type > 7 || !(cell > 0) || maxSteps < 1) return false;
  Layout l;
  l.coordBits = dict->GetInteger("BitsPerCoordinate");
  l.compBits = dict->GetInteger("BitsPerComponent");
  // Lattices carry no flags; zero bits here lets the size sum below serve both vertex formats.
  l.flagBits = type == 5 ? 0 : dict->GetInteger("BitsPerFlag");
  const CPDF_Array* decode = dict->GetArray("Decode");
  if (!ValidBits(l.coordBits, {1, 2, 4, 8, 12, 16, 24, 32}) || !ValidBits(l.compBits, {1, 2, 4, 8, 12, 16}) ||
      (type != 5 && !ValidBits(l.flagBits, {2, 4, 8})) || !decode || decode->GetCount() < 6 ||
      decode->GetCount() % 2 != 0)
    return false;
  for (DWORD i = 0; i < decode->GetCount(); ++i) l.decode.push_back(decode->GetNumber(i));
  // Two pairs belong to x and y and the rest to colour: 10 entries mean 3 components.
  l.comps = static_cast<int>(decode->GetCount() - 4) / 2;
  if (l.comps > 32) return false;
  // With 8 flag bits, 16-bit coordinates and three 8-bit components a vertex takes 8 + 32 + 24 =
  // 64 bits.
  const size_t vertexBits = l.flagBits + 2 * l.coordBits + l.comps * l.compBits;
  BitReader r(data, size);
  out->vertices.clear();
  out->triangles.clear();

  if (type == 4) {
    // Each vertex starts on a byte; flag 0 starts a triangle, 1 and 2 make
    // one of the last vertex and two before.
    size_t a = 0, b = 0, c = 0, count = 0;
    while (r.Has(vertexBits) && out->triangles.size() < maxTriangles) {
      const uint32_t flag = r.Read(l.flagBits);
      MeshVertex v = ReadPoint(r, l);
      v.color = ReadColor(r, l);
      r.Align();
      const size_t n = out->vertices.size();
      out->vertices.push_back(std::move(v));
      // Until three vertices are collected the flag has no effect and the vertex just fills the
      // next corner. Afterwards flag 0 resets the count, so this vertex becomes corner a of a new
      // triangle.
      if (flag == 0 || count < 3) {
        if (flag == 0 && count >= 3) count = 0;
        (count == 0 ? a : count == 1 ? b : c) = n;
        if (++count == 3) out->triangles.push_back({a, b, c});
        continue;
      }
      // After triangle 0 1 2, vertex 3 with flag 1 gives 1 2 3 and with flag 2 gives 0 2 3. The
      // order matters: a must take b before b is overwritten.
      if (flag == 1) a = b;
      b = c;
      c = n;
      out->triangles.push_back({a, b, c});
    }
  } else if (type == 5) {
    const int perRow = dict->GetInteger("VerticesPerRow");
    if (perRow < 2) return false;
    // Rows enough for the triangles allowed, no more.
    const size_t maxVertices = (maxTriangles / 2 / static_cast<size_t>(perRow - 1) + 2) * perRow;
    while (r.Has(vertexBits) && out->vertices.size() < maxVertices) {
      MeshVertex v = ReadPoint(r, l);
      v.color = ReadColor(r, l);
      out->vertices.push_back(std::move(v));
    }
    // The division drops an incomplete last row, so the indices below stay inside the list.
    const size_t rows = out->vertices.size() / perRow;
    for (size_t y = 0; y + 1 < rows && out->triangles.size() < maxTriangles; ++y) {
      for (int x = 0; x + 1 < perRow; ++x) {
        const size_t a = y * perRow + x, b = a + 1, d = a + perRow, e = d + 1;
        out->triangles.push_back({a, b, d});
        out->triangles.push_back({b, e, d});
      }
    }
  } else {
    const int points = type == 6 ? 12 : 16;
    std::array<MeshVertex, 12> prev;
    std::array<std::vector<float>, 4> prevColors;
    bool havePrev = false;
    while (r.Has(l.flagBits) && out->triangles.size() < maxTriangles) {
      const uint32_t flag = r.Read(l.flagBits);
      // A nonzero flag needs an earlier patch to share an edge with. Decoding stops here, since
      // the size of what follows is unknown, and the patches so far are kept.
      if (flag > 3 || (flag != 0 && !havePrev)) break;
      const int fresh = flag == 0 ? points : points - 4;
      const int freshColors = flag == 0 ? 4 : 2;
      // Checked for the whole patch, so a truncated one is dropped before any of it is read. A
      // first type 6 patch with 16-bit coordinates and three 8-bit components needs 384 + 96 = 480
      // bits.
      if (!r.Has(static_cast<size_t>(fresh) * 2 * l.coordBits +
                 static_cast<size_t>(freshColors) * l.comps * l.compBits))
        break;
      std::array<MeshVertex, 12> p;
      std::array<std::vector<float>, 4> c;
      int at = 0, colorAt = 0;
      if (flag != 0) {
        // The edge shared with the patch before.
        static const int kEdge[3][4] = {{3, 4, 5, 6}, {6, 7, 8, 9}, {9, 10, 11, 0}};
        static const int kColors[3][2] = {{1, 2}, {2, 3}, {3, 0}};
        // Flag 1 takes over points 3 to 6 of the last patch, its edge from p03 to p33, as the new
        // points 0 to 3, with the colours of those two corners.
        for (int k = 0; k < 4; ++k) p[at++] = prev[kEdge[flag - 1][k]];
        c[colorAt++] = prevColors[kColors[flag - 1][0]];
        c[colorAt++] = prevColors[kColors[flag - 1][1]];
      }
      for (; at < 12; ++at) p[at] = ReadPoint(r, l);
      // A tensor patch's four inner points are passed over.
      if (type == 7) {
        // They must still be read, because the colours come after them in the data.
        for (int k = 0; k < 4; ++k) ReadPoint(r, l);
      }
      for (; colorAt < 4; ++colorAt) c[colorAt] = ReadColor(r, l);
      CutPatch(p, c, StepsFor(p, cell, maxSteps), out);
      prev = p;
      prevColors = c;
      havePrev = true;
    }
  }
  // Lattice rows and patches are added whole and can pass the limit; vertices of trimmed triangles
  // stay in the list.
  if (out->triangles.size() > maxTriangles) out->triangles.resize(maxTriangles);
  return !out->triangles.empty();
}

}  // namespace platform
