/*
 * Turns GDI gradient meshes and described shadings into PDF shading objects, then adds the page
 * content that paints them. Each painter first flushes the queued images and, before appending its
 * own operators, the pending text, so the page keeps the drawing order. A mesh is packed into a
 * byte buffer and gets a fresh object on each call. A described shading is written as a sampled
 * function plus a dictionary, both shared across the job through m_WrittenShadings. Either way the
 * object number goes into m_PageShadings, and the content names the shading by that number.
 */
#include "printer/driver/shading_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/CFXC_Object.h"
#include "printer/driver/image_writer.h"
#include "printer/driver/path_writer.h"
#include "printer/driver/pdf_encoders.h"
#include "printer/driver/text_writer.h"

namespace {

// A coordinate of the extents as a byte: 0 on the near edge, 255 on the far
// one. Points outside are clamped rather than wrapped round.
uint8_t Quantise(LONG v, LONG from, LONG to) {
  // The span must not be 0, which DrawGradient ensures before any vertex is added. The 64-bit
  // arithmetic keeps the difference and the product with 255 from overflowing a LONG. With edges 0
  // and 100, 50 gives 12750 / 100 = 127 (the fraction is dropped) and 130 gives 331, clamped to
  // 255.
  const long long span = static_cast<long long>(to) - from;
  long long q = (static_cast<long long>(v) - from) * 255 / span;
  return static_cast<uint8_t>(std::clamp<long long>(q, 0, 255));
}

// The object of a function or shading written before with the same
// dictionary and data, or a new one.
int StoreShadingObject(CFXC_JobContext* job, CFXC_Object* object, CFXC_Dictionary& dict,
                       const std::string& data) {
  // The key is the serialised dictionary, a bar and the stream data, so two objects are shared
  // only when both parts match.
  std::string key;
  SerializeObject(key, &dict);
  key += '|';
  key += data;
  // A key not seen before starts at 0, which marks an object still to be written; later calls
  // return the stored number and write nothing.
  int& objnum = job->m_WrittenShadings[key];
  if (!objnum) {
    objnum = job->NextObjectNumber();
    job->WriteObject(objnum, object);
  }
  return objnum;
}

}  // namespace

void AppendShadingVertex(ShadingVertexBuffer& buffer, const TRIVERTEX& vertex,
                         const RECTL& extents, BYTE flag) {
  // The size is a capacity and m_nUsed the fill. The first 1024 bytes take 170 vertices (1020
  // bytes); the 171st finds 4 bytes left and makes the buffer grow. The write pointer is taken
  // afterwards because resizing can move the storage.
  if (buffer.m_Data.size() - buffer.m_nUsed < 6) buffer.m_Data.resize(buffer.m_Data.size() + 1024, 0);
  uint8_t* p = buffer.m_Data.data() + buffer.m_nUsed;
  p[0] = flag;
  p[1] = Quantise(vertex.x, extents.left, extents.right);
  p[2] = Quantise(vertex.y, extents.top, extents.bottom);
  p[3] = static_cast<uint8_t>(vertex.Red >> 8);
  p[4] = static_cast<uint8_t>(vertex.Green >> 8);
  p[5] = static_cast<uint8_t>(vertex.Blue >> 8);
  buffer.m_nUsed += 6;
}

void DrawGradient(CFXC_JobContext* job, SURFOBJ* pso, TRIVERTEX* pVertex, ULONG nVertex,
                  PVOID pMesh, ULONG nMesh, const RECTL& extents, ULONG ulMode) {
  if (ulMode != GRADIENT_FILL_RECT_H && ulMode != GRADIENT_FILL_RECT_V &&
      ulMode != GRADIENT_FILL_TRIANGLE)
    return;
  // Extents without width or height have no coordinate space for the mesh.
  if (extents.right == extents.left || extents.bottom == extents.top) return;
  // An index is checked against nVertex below, but the arrays themselves must exist as soon as
  // there is a mesh entry to read.
  if (nMesh && (!pMesh || !pVertex)) return;
  // Queued images were drawn before this gradient: they go first.
  FlushImageQueue(job);

  ShadingVertexBuffer buffer;
  // An index past the vertex array gives null, and the mesh entry that uses it is skipped while
  // the others are still drawn.
  auto vertex = [&](ULONG i) -> const TRIVERTEX* { return i < nVertex ? &pVertex[i] : nullptr; };
  for (ULONG m = 0; m < nMesh; ++m) {
    if (ulMode == GRADIENT_FILL_TRIANGLE) {
      const GRADIENT_TRIANGLE& t = static_cast<GRADIENT_TRIANGLE*>(pMesh)[m];
      const TRIVERTEX* a = vertex(t.Vertex1);
      const TRIVERTEX* b = vertex(t.Vertex2);
      const TRIVERTEX* c = vertex(t.Vertex3);
      if (!a || !b || !c) continue;
      // Flag 0 starts a new triangle, so each one stands alone with three vertices, 18 bytes.
      AppendShadingVertex(buffer, *a, extents, 0);
      AppendShadingVertex(buffer, *b, extents, 0);
      AppendShadingVertex(buffer, *c, extents, 0);
      continue;
    }
    const GRADIENT_RECT& r = static_cast<GRADIENT_RECT*>(pMesh)[m];
    const TRIVERTEX* ul = vertex(r.UpperLeft);
    const TRIVERTEX* lr = vertex(r.LowerRight);
    if (!ul || !lr) continue;
    const bool horizontal = ulMode == GRADIENT_FILL_RECT_H;
    // Makes a corner that takes its place from one vertex and its colour from another, since a
    // rectangle is given by two opposite corners only.
    auto corner = [&](LONG x, LONG y, const TRIVERTEX& color) {
      TRIVERTEX v = color;
      v.x = x;
      v.y = y;
      return v;
    };
    // Two triangles from four vertices, in the order upper left, lower left, upper right, lower
    // right. Flag 1 on the last one reuses the previous two vertices as the shared diagonal. A
    // horizontal gradient has the first colour on both left corners; a vertical one has it on both
    // upper corners.
    AppendShadingVertex(buffer, corner(ul->x, ul->y, *ul), extents, 0);
    AppendShadingVertex(buffer, corner(ul->x, lr->y, horizontal ? *ul : *lr), extents, 0);
    AppendShadingVertex(buffer, corner(lr->x, ul->y, horizontal ? *lr : *ul), extents, 0);
    AppendShadingVertex(buffer, corner(lr->x, lr->y, *lr), extents, 1);
  }

  CFXC_Stream stream;
  CFXC_Dictionary& dict = stream.m_Dict;
  SetNumber(&dict, "/ShadingType", 4);
  SetNumber(&dict, "/BitsPerCoordinate", 8);
  SetNumber(&dict, "/BitsPerComponent", 8);
  SetNumber(&dict, "/BitsPerFlag", 8);
  SetReference(&dict, "/ColorSpace", job->m_nColorSpaceObjNum);
  // Maps the coordinate bytes back to pixels relative to the extents' corner: for extents from 10
  // to 110, byte 255 decodes to 100. The colour bytes decode to 0..1.
  SetLiteral(&dict, "/Decode",
             CFX_ByteString("[0 " + std::to_string(int64_t{extents.right} - extents.left) + " 0 " +
                            std::to_string(int64_t{extents.bottom} - extents.top) + " 0 1 0 1 0 1]"));
  SetLiteral(&dict, "/Filter", "/FlateDecode");
  stream.m_Data = DeflateBytes(buffer.m_Data.data(), buffer.m_nUsed);
  const int objnum = job->NextObjectNumber();
  job->WriteObject(objnum, &stream);
  job->m_PageShadings.push_back(objnum);

  FlushText(job);
  const double s = job->m_dFactor;
  // The corner of the extents becomes the origin of the mesh. The vertical scale is negative
  // because the mesh's y runs downwards and the page's upwards.
  double x = extents.left, y = extents.top;
  DeviceToPage(job, x, y);
  job->GetPageContent() += "q " + FormatStreamNumber(s) + " 0 0 -" + FormatStreamNumber(s) + " " +
                           FormatStreamNumber(x) + " " + FormatStreamNumber(y) + " cm  BX /Sh" +
                           std::to_string(objnum) + " sh EX Q \n";
}

bool DrawShading(CFXC_JobContext* job, const SHADINGDATA& shading, const std::vector<uint32_t>& colors) {
  // All checks come before the first flush or write, so a false return leaves the job as it was.
  if (colors.size() < 2 || (shading.iType != SHADING_AXIAL && shading.iType != SHADING_RADIAL &&
                            shading.iType != SHADING_FUNCTION))
    return false;
  const bool grid = shading.iType == SHADING_FUNCTION;
  // Only a grid keeps its column and row counts in coords[4] and coords[5]; its first four numbers
  // are the domain as x0 x1 y0 y1.
  const int columns = grid ? static_cast<int>(shading.coords[4]) : 0,
            rows = grid ? static_cast<int>(shading.coords[5]) : 0;
  if (grid &&
      (columns < 1 || rows < 1 || static_cast<size_t>(columns) * rows != colors.size() ||
       !(shading.coords[1] > shading.coords[0]) || !(shading.coords[3] > shading.coords[2])))
    return false;
  const double* m = shading.matrix;
  // The matrix must be invertible. Written as a negated comparison, the test also refuses a
  // determinant that is not a number, as the domain checks above do.
  if (!(std::fabs(m[0] * m[3] - m[1] * m[2]) > 1e-12)) return false;
  if (shading.iType == SHADING_RADIAL && (shading.coords[2] < 0 || shading.coords[5] < 0)) return false;
  FlushImageQueue(job);

  // The colours as a sampled function of one input, 8 bits a sample; a
  // grid's as a function of two whose samples lie at the middles of their
  // cells (the encoding maps the domain's edges half a sample outwards).
  CFXC_Stream function;
  std::string samples;
  samples.reserve(colors.size() * 3);
  for (uint32_t c : colors) {
    // The lowest byte is the first component: 0x00030201 gives the samples 1, 2, 3. The top byte
    // is ignored.
    samples.push_back(static_cast<char>(c & 0xFF));
    samples.push_back(static_cast<char>((c >> 8) & 0xFF));
    samples.push_back(static_cast<char>((c >> 16) & 0xFF));
  }
  SetNumber(&function.m_Dict, "/FunctionType", 0);
  std::string domain = "[0 1]";
  if (grid) {
    domain = "[";
    for (int i = 0; i < 4; ++i) domain += (i ? " " : "") + FormatStreamNumber(shading.coords[i]);
    domain += "]";
    // With 4 columns the domain runs from -0.5 to 3.5, so the middle of the first cell, an eighth
    // of the way in, falls on sample 0. Without a grid the default encoding puts the first and
    // last colours exactly on 0 and 1.
    SetLiteral(&function.m_Dict, "/Encode",
               CFX_ByteString("[-0.5 " + FormatStreamNumber(columns - 0.5) + " -0.5 " +
                              FormatStreamNumber(rows - 0.5) + "]"));
  }
  SetLiteral(&function.m_Dict, "/Domain", CFX_ByteString(domain));
  SetLiteral(&function.m_Dict, "/Range", "[0 1 0 1 0 1]");
  SetLiteral(&function.m_Dict, "/Size",
             CFX_ByteString(grid ? "[" + std::to_string(columns) + " " + std::to_string(rows) + "]"
                                 : "[" + std::to_string(colors.size()) + "]"));
  SetNumber(&function.m_Dict, "/BitsPerSample", 8);
  std::string z = DeflateBytes(reinterpret_cast<const uint8_t*>(samples.data()), samples.size());
  // Short sample data can grow when deflated (two colours are only 6 bytes), so the filter is
  // named only when the packed form is used.
  if (!z.empty() && z.size() < samples.size()) {
    function.m_Data = std::move(z);
    SetLiteral(&function.m_Dict, "/Filter", "/FlateDecode");
  } else {
    function.m_Data = samples;
  }
  // The function is stored before the shading: equal functions then have equal numbers, which
  // makes the dictionaries that refer to them equal and shareable too.
  const int functionNum = StoreShadingObject(job, &function, function.m_Dict, function.m_Data);

  CFXC_Dictionary dict;
  // The type value goes out unchanged, so the SHADING_ constants must equal the PDF type numbers:
  // 1 function-based, 2 axial, 3 radial.
  SetNumber(&dict, "/ShadingType", static_cast<double>(shading.iType));
  SetReference(&dict, "/ColorSpace", job->m_nColorSpaceObjNum);
  if (grid) {
    SetLiteral(&dict, "/Domain", CFX_ByteString(domain));
    // The matrix is optional (identity), but some readers fail on a
    // function-based shading without one.
    SetLiteral(&dict, "/Matrix", "[1 0 0 1 0 0]");
    SetReference(&dict, "/Function", functionNum);
  } else {
    // Axial coordinates are two points; radial ones are two circles of x, y and radius.
    const int count = shading.iType == SHADING_AXIAL ? 4 : 6;
    std::string coords = "[";
    for (int i = 0; i < count; ++i)
      coords += (i ? " " : "") + FormatStreamNumber(shading.coords[i]);
    SetLiteral(&dict, "/Coords", CFX_ByteString(coords + "]"));
    SetReference(&dict, "/Function", functionNum);
    // Bit 0 extends the shading before its start, bit 1 beyond its end.
    SetLiteral(&dict, "/Extend",
               CFX_ByteString(std::string("[") + ((shading.fExtend & 1) ? "true" : "false") + " " +
                              ((shading.fExtend & 2) ? "true" : "false") + "]"));
  }
  const int objnum = StoreShadingObject(job, &dict, dict, std::string());
  // A shared shading may already be listed for this page, so it is added only once.
  if (std::find(job->m_PageShadings.begin(), job->m_PageShadings.end(), objnum) == job->m_PageShadings.end())
    job->m_PageShadings.push_back(objnum);

  // The shading's space in page space: its matrix to the device, then the
  // device's pixels as points (y turned upwards).
  double ox = 0, oy = 0, ax = 1, ay = 0, bx = 0, by = 1;
  // Mapping the origin and the two unit points yields the whole device-to-page transform. If a
  // pixel is half a point on a page 800 high, they land on (0,800), (0.5,800) and (0,799.5), and
  // an identity matrix gives "0.5 0 0 -0.5 0 800". As the placement is only in the content, one
  // shading object serves different matrices.
  DeviceToPage(job, ox, oy);
  DeviceToPage(job, ax, ay);
  DeviceToPage(job, bx, by);
  const double da = ax - ox, db = ay - oy, dc = bx - ox, dd = by - oy;
  const double page[6] = {m[0] * da + m[1] * dc,        m[0] * db + m[1] * dd,
                          m[2] * da + m[3] * dc,        m[2] * db + m[3] * dd,
                          m[4] * da + m[5] * dc + ox,   m[4] * db + m[5] * dd + oy};
  FlushText(job);
  std::string cm = "q ";
  for (double v : page) cm += FormatStreamNumber(v) + " ";
  // "sh" fills the whole current clip; q and Q keep the matrix from reaching later content.
  job->GetPageContent() += cm + "cm /Sh" + std::to_string(objnum) + " sh Q \n";
  return true;
}
