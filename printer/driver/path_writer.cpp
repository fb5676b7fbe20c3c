// Paths, clipping and colours of the page content.

#include "printer/driver/path_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/ddi/engine_services.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/image_writer.h"
#include "printer/driver/path_points.h"
#include "printer/driver/pdf_encoders.h"
#include "printer/driver/text_writer.h"

namespace {

// Mix codes (R2_*) that have a vector form.
constexpr int kMixBlack = 1;
// Codes 4 and 13 take their colour from the brush, 1 and 16 are fixed colours, and 11 paints
// nothing; ColorOfMix refuses 11, so DrawLine tests for it first.
constexpr int kMixNotCopyPen = 4;
constexpr int kMixNop = 11;
constexpr int kMixCopyPen = 13;
constexpr int kMixWhite = 16;

std::string Compact(double v) { return std::string(FormatNumber(v).AsStringView()); }
std::string Stream(double v) { return FormatStreamNumber(v); }

// The colour a mix code paints with a brush; false when the code has no
// vector form.
bool ColorOfMix(int code, BRUSHOBJ* pbo, uint32_t* color) {
  switch (code) {
    case kMixBlack: *color = 0; return true;
    // The complement also sets the top byte, which ColorText never reads: ~0x0000FF is 0xFFFFFF00
    // and comes out as 0 1 1.
    case kMixNotCopyPen: *color = ~BRUSHOBJ_ulGetBrushColor(pbo); return true;
    case kMixCopyPen: *color = BRUSHOBJ_ulGetBrushColor(pbo); return true;
    case kMixWhite: *color = 0xFFFFFF; return true;
    default: return false;
  }
}

// The lowest byte is the first component, so 0x0000FF gives 1 0 0. Only the operands are returned;
// the caller adds SC, sc or a pattern name.
std::string ColorText(uint32_t c) {
  return Compact((c & 0xFF) / 255.0) + " " + Compact(((c >> 8) & 0xFF) / 255.0) + " " +
         Compact(((c >> 16) & 0xFF) / 255.0);
}

// Closes the clip bracket and forgets what "Q" restores.
void CloseBracket(CFXC_JobContext* job) {
  job->GetPageContent() += "Q ";
  ResetGraphicsCache(job);
}

}  // namespace

// Device y grows downwards and page y upwards, so y is taken from the page height, in pixels,
// before scaling. With a factor of 0.12 and a height of 6600, y = 400 becomes 6200 * 0.12 = 744.
void DeviceToPage(CFXC_JobContext* job, double& x, double& y) {
  x = x * job->m_dFactor;
  y = (job->m_nPageHeight - y) * job->m_dFactor;
}

double DeviceLengthToPage(CFXC_JobContext* job, double v) { return v * job->m_dFactor; }

// The cached colour mirrors what the content stream has in force. Call it only where the operator
// outlives the call or the cache is reset afterwards; otherwise a later call with the same colour
// writes nothing and the wrong colour paints.
void SetStrokeColor(CFXC_JobContext* job, std::string& stream, uint32_t color) {
  if (job->m_bStrokeColorKnown && job->m_nStrokeColor == color) return;
  stream += ColorText(color) + " SC ";
  job->m_bStrokeColorKnown = TRUE;
  job->m_nStrokeColor = color;
}

void SetFillColor(CFXC_JobContext* job, std::string& stream, uint32_t color) {
  if (job->m_bFillColorKnown && job->m_nFillColor == color) return;
  stream += ColorText(color) + " sc ";
  job->m_bFillColorKnown = TRUE;
  job->m_nFillColor = color;
}

// The width is compared as passed, in the units of the current matrix, and a negative one is
// written as its absolute value.
void SetLineWidth(CFXC_JobContext* job, std::string& stream, double width) {
  if (job->m_bLineWidthKnown && job->m_dLineWidth == width) return;
  stream += Compact(width < 0 ? -width : width) + " w ";
  job->m_bLineWidthKnown = TRUE;
  job->m_dLineWidth = width;
}

// `dash` is the whole operator text, not just the array, since it is appended as it stands.
void SetDash(CFXC_JobContext* job, std::string& stream, const CFX_ByteString& dash) {
  if (dash == job->m_LastDash) return;
  stream += dash.AsStringView();
  job->m_LastDash = dash;
}

// An empty result tells the caller to paint with the RGB colour instead. That happens for brushes
// without CMYK, mixes other than a plain copy, and PDF/A-1b jobs.
std::string CmykColorOperator(CFXC_JobContext* job, BRUSHOBJ* pbo, int mix, bool stroke) {
  if (!pbo || !(pbo->flColorType & BR_CMYKCOLOR) || mix != kMixCopyPen || job->m_bPDFA1B)
    return std::string();
  const ULONG inks = BRUSHOBJ_ulGetCmykColor(pbo);
  std::string text;
  // Inks are read from the top byte down, so 0xFF000000 gives "1 0 0 0" before the operator.
  for (int shift = 24; shift >= 0; shift -= 8) text += Compact(((inks >> shift) & 0xFF) / 255.0) + " ";
  return text + (stroke ? "K " : "k ");
}

// Needed after every "Q" that may have undone cached state. The stored colours and width may stay,
// because their flags gate them; the next setter then writes its operator again.
void ResetGraphicsCache(CFXC_JobContext* job) {
  job->m_bStrokeColorKnown = FALSE;
  job->m_bFillColorKnown = FALSE;
  job->m_bLineWidthKnown = FALSE;
  job->m_LastDash = CFX_ByteString();
}

namespace {

// Points are 28.4 fixed point, so 168 * 0.0625 is pixel 10.5. Without `convert` they stay in
// device units, for use under a matrix that does the mapping itself.
std::string PagePathText(CFXC_JobContext* job, const PathPoints& path, bool convert) {
  return PathOperators(path, [&](const POINTFIX& p) {
    double x = p.x * 0.0625, y = p.y * 0.0625;
    if (convert) DeviceToPage(job, x, y);
    return Stream(x) + " " + Stream(y);
  });
}

// Whether a clip is the one `source` was read from: the same bounds, rule
// and page space, and a path of the same records and points (compared as
// the engine enumerates them, without a copy).
bool IsClipOf(CFXC_JobContext* job, CLIPOBJ* pco, PATHOBJ* ppo, const CFXC_JobContext::ClipSource& source) {
  // The factor and page height count too, because the cached text holds page coordinates: the same
  // clip on a page of another height needs new text.
  const RECTL& b = pco->rclBounds;
  if (b.left != source.bounds.left || b.top != source.bounds.top || b.right != source.bounds.right ||
      b.bottom != source.bounds.bottom || pco->iMode != source.mode || pco->fjOptions != source.options ||
      job->m_dFactor != source.factor || job->m_nPageHeight != source.pageHeight)
    return false;
  const PathPoints& path = source.path;
  // ReadPathPoints stores a null path as no records, so only such a source matches here.
  if (!ppo) return path.records.empty();
  size_t record = 0, at = 0;
  PATHOBJ_vEnumStart(ppo);
  for (BOOL more = TRUE; more;) {
    PATHDATA data = {};
    more = PATHOBJ_bEnum(ppo, &data);
    const ULONG count = data.pptfx ? data.count : 0;
    if (count == 0) continue;
    // The size tests come first, so that memcmp stays within the stored points. Leaving in
    // mid-enumeration does no harm, as ReadPathPoints starts it anew.
    if (record >= path.records.size() || at + count > path.points.size() ||
        path.records[record] != std::make_pair(data.flags & (PD_BEGINSUBPATH | PD_CLOSEFIGURE | PD_BEZIERS), count) ||
        std::memcmp(path.points.data() + at, data.pptfx, sizeof(POINTFIX) * count) != 0)
      return false;
    ++record;
    at += count;
  }
  // A path that ends early matched only a leading part of the stored one, so it is a different
  // clip.
  return record == path.records.size();
}

}  // namespace

CFX_ByteString BuildPathString(CFXC_JobContext* job, PATHOBJ* ppo, BOOL bConvert) {
  if (!ppo) return CFX_ByteString();
  PathPoints path;
  ReadPathPoints(ppo, &path);
  return CFX_ByteString(PagePathText(job, path, bConvert != FALSE));
}

// Keeps at most one clip bracket open in the page content; m_nClipId is nonzero while it is. Each
// new clip replaces the old bracket rather than nesting in it, since nested clips would intersect.
void UpdateClip(CFXC_JobContext* job, SURFOBJ* pso, CLIPOBJ* pco, const RECTL* bounds) {
  bool needed = false;
  if (pco && pco->iDComplexity != DC_TRIVIAL) {
    const RECTL& c = pco->rclBounds;
    // A plain rectangle that covers the bounds cuts nothing off and needs no bracket. One pixel is
    // spared at the right and bottom: for bounds ending at 100, a clip ending at 99 still covers
    // them.
    needed = pco->iDComplexity != DC_RECT || !bounds ||
             !(c.left <= bounds->left && c.top <= bounds->top && c.right >= bounds->right - 1 &&
               c.bottom >= bounds->bottom - 1);
  }
  std::string& stream = job->GetPageContent();
  if (needed) {
    // Read before the id is overwritten, as it decides below whether an old bracket must be
    // closed. A clip without a unique number gets -1, because 0 means that no bracket is open.
    const bool open = job->m_nClipId != 0;
    job->m_nClipId = pco->iUniq ? static_cast<int>(pco->iUniq) : -1;
    // The clip's own path (a region's rectangles, a rectangle again, or an
    // outline) within its bounds, in page space.
    PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
    // The text is rebuilt only when the clip differs from the one last read, which saves
    // formatting every point of a clip that comes with call after call.
    if (job->m_LastClipSourceText.IsEmpty() || !IsClipOf(job, pco, ppo, job->m_LastClipSource)) {
      CFXC_JobContext::ClipSource& source = job->m_LastClipSource;
      source.bounds = pco->rclBounds;
      source.mode = pco->iMode;
      source.options = pco->fjOptions;
      source.factor = job->m_dFactor;
      source.pageHeight = job->m_nPageHeight;
      ReadPathPoints(ppo, &source.path);
      double x = pco->rclBounds.left, y = pco->rclBounds.bottom;
      double r = pco->rclBounds.right, t = pco->rclBounds.top;
      DeviceToPage(job, x, y);
      DeviceToPage(job, r, t);
      // The bounds are clipped first and the path second; successive clips intersect, which keeps
      // the path within the bounds.
      std::string text = Compact(x) + " " + Compact(y) + " " + Compact(r - x) + " " +
                         Compact(t - y) + " re W* n ";
      text += PagePathText(job, source.path, true);
      // A region's rectangles never overlap, so even-odd is exact for them;
      // an outline (glyphs, a shape) keeps its own rule, as even-odd would
      // cut holes into its overlapping parts.
      const bool winding = pco->iMode == TC_PATHOBJ && !(pco->fjOptions & OC_EVEN_ODD_OUTLINE);
      text += winding ? "W n" : "W* n";
      job->m_LastClipSourceText = CFX_ByteString(text);
    }
    // The path object is released here on both branches; the cache keeps its own copy of the
    // points.
    if (ppo) EngDeletePath(ppo);
    const CFX_ByteString& text = job->m_LastClipSourceText;
    // The same clip is already in force, so the bracket stays open and nothing pending has to be
    // flushed.
    if (text == job->m_ClipText) return;
    // Pending graphics and text belong under the old clip, so they must reach the stream before
    // its "Q".
    FlushPendingGraphics(job, pso);
    FlushText(job);
    if (open) CloseBracket(job);
    job->m_ClipText = text;
    stream += "q ";
    stream += text.AsStringView();
    stream += "\n";
    return;
  }
  // No clip is needed now. The text is emptied with the id, or the same clip coming back would
  // look as if it were still in force.
  if (job->m_nClipId != 0) {
    FlushPendingGraphics(job, pso);
    FlushText(job);
    CloseBracket(job);
    job->m_nClipId = 0;
    job->m_ClipText = CFX_ByteString();
  }
}

bool DrawPath(CFXC_JobContext* job, SURFOBJ* pso, PATHOBJ* ppo, XFORMOBJ* pxo,
              BRUSHOBJ* pboStroke, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg,
              LINEATTRS* plineattrs, MIX mix, FLONG flOptions) {
  FlushPendingGraphics(job, pso);
  uint32_t stroke = 0, fill = 0;
  // The low byte of the mix goes with the stroke brush and the next byte with the fill brush. An
  // absent brush counts as paintable.
  const bool strokeOk = !pboStroke || ColorOfMix(mix & 0xFF, pboStroke, &stroke);
  const bool fillOk = strokeOk && (!pboFill || ColorOfMix((mix >> 8) & 0xFF, pboFill, &fill));
  if (!strokeOk || !fillOk) {
    if (job->m_bGDIPunt && ppo) {
      RECTFX box = {0, 0, 0, 0};
      PATHOBJ_vGetBounds(ppo, &box);
      // 28.4 bounds become whole pixels, rounded outwards at the right and bottom: a right edge of
      // 33 gives (33 + 15) / 16 = 3. FlushPendingGraphics captures the area later.
      AddDirtyRect(job, RECTL{box.xLeft / 16, box.yTop / 16, (box.xRight + 15) / 16,
                              (box.yBottom + 15) / 16});
    }
    return false;
  }
  FlushText(job);
  std::string& stream = job->GetPageContent();
  const double s = job->m_dFactor;
  double k = 1.0;
  if (pxo) {
    // The matrix does what DeviceToPage does, flip included, so the path is written below in
    // unconverted device units. Line widths inside it are therefore scaled by k, not by the page
    // factor.
    stream += "q " + Stream(s) + " 0 0 " + Stream(-s) + " 0 " + Stream(job->m_nPageHeight * s) +
              " cm ";
    XFORML m = {};
    XFORMOBJ_iGetXform(pxo, &m);
    k = (m.eM11 + m.eM22) * 0.5;
  }
  const double scale = pxo ? k : s;
  if (!plineattrs) {
    SetLineWidth(job, stream, s);
  } else if (plineattrs->fl & LA_GEOMETRIC) {
    SetLineWidth(job, stream, plineattrs->elWidth.e * scale);
    switch (plineattrs->iEndCap) {
      case ENDCAP_ROUND: stream += "1 J "; break;
      case ENDCAP_SQUARE: stream += "2 J "; break;
      case ENDCAP_BUTT: stream += "0 J "; break;
      default: break;
    }
    switch (plineattrs->iJoin) {
      case JOIN_ROUND: stream += "1 j "; break;
      case JOIN_BEVEL: stream += "2 j "; break;
      case JOIN_MITER: stream += "0 j " + Stream(plineattrs->eMiterLimit) + " M "; break;
      default: break;
    }
  } else {
    SetLineWidth(job, stream, plineattrs->elWidth.l * scale);
    // Caps and joins are not cached and stay in force in the stream, so those of an earlier
    // geometric pen are put back here.
    stream += "0 J 0 j ";
  }
  // Styled pens are drawn solid: they get no dash operator of their own.
  if (!plineattrs || !plineattrs->pstyle) SetDash(job, stream, CFX_ByteString("[] 0 d "));
  // A fill with the tiling pattern just drawn: the pattern as the colour,
  // the page's colour space back after it. The path goes inline, as the
  // pattern lies in the page's space (not in a path form's).
  if (const int pattern = std::exchange(job->m_nPendingPattern, 0); pattern && pboFill && !pboStroke && !pxo) {
    const std::string name = "/P" + std::to_string(pattern);
    stream += job->m_bPendingPatternUncoloured ? "/CSP cs " + ColorText(fill) + " " + name + " scn "
                                               : "/Pattern cs " + name + " scn ";
    stream += BuildPathString(job, ppo, TRUE).AsStringView();
    stream += (flOptions & FP_WINDINGMODE) ? "f " : "f* ";
    stream += "/CS1 cs\n";
    // Choosing a colour space resets the fill colour, so the cached one no longer holds.
    job->m_bFillColorKnown = FALSE;
    return true;
  }
  // Colours given in CMYK are painted in CMYK, inside a bracket that gives
  // the page's colour space back.
  const std::string cmykStroke = CmykColorOperator(job, pboStroke, mix & 0xFF, true);
  const std::string cmykFill = CmykColorOperator(job, pboFill, (mix >> 8) & 0xFF, false);
  const bool cmyk = !cmykStroke.empty() || !cmykFill.empty();
  if (cmyk) {
    stream += "q ";
    // Colours are written directly here, not through the setters: the closing "Q" undoes them, and
    // the cache would go on claiming them. A brush without CMYK gets its RGB colour in the same
    // bracket.
    if (pboStroke) stream += cmykStroke.empty() ? ColorText(stroke) + " SC " : cmykStroke;
    if (pboFill) stream += cmykFill.empty() ? ColorText(fill) + " sc " : cmykFill;
  } else {
    if (pboStroke) SetStrokeColor(job, stream, stroke);
    if (pboFill) SetFillColor(job, stream, fill);
  }
  const char* paint = "n ";
  if (pboStroke)
    paint = (flOptions & FP_WINDINGMODE) ? "B " : (flOptions & FP_ALTERNATEMODE) ? "B* " : "S ";
  else
    paint = (flOptions & FP_WINDINGMODE) ? "f " : (flOptions & FP_ALTERNATEMODE) ? "f* " : "n ";
  stream += BuildPathString(job, ppo, pxo ? FALSE : TRUE).AsStringView();
  stream += paint;
  if (cmyk) stream += "Q ";
  // Width, dash and colours set inside the matrix bracket end with it, so the cache is cleared as
  // well. An outer clip bracket stays open.
  if (pxo) CloseBracket(job);
  stream += "\n";
  return true;
}

void DrawLine(CFXC_JobContext* job, SURFOBJ* pso, LONG x1, LONG y1, LONG x2, LONG y2,
              BRUSHOBJ* pbo, MIX mix) {
  FlushPendingGraphics(job, pso);
  const int code = mix & 0x0F;
  if (code == kMixNop) return;
  uint32_t color = 0;
  if (!ColorOfMix(code, pbo, &color)) {
    // A mix without a vector form is only recorded as a dirty area, to be captured from the
    // surface by a later flush.
    AddDirtyLine(job, x1, y1, x2, y2);
    return;
  }
  FlushText(job);
  std::string& stream = job->GetPageContent();
  SetStrokeColor(job, stream, color);
  // Half a pixel moves the ends to pixel centres, so that a line one pixel wide covers the pixels
  // it names: column 10 is drawn at 10.5.
  double X1 = x1 + 0.5, Y1 = y1 + 0.5, X2 = x2 + 0.5, Y2 = y2 + 0.5;
  DeviceToPage(job, X1, Y1);
  DeviceToPage(job, X2, Y2);
  SetLineWidth(job, stream, job->m_dFactor);
  SetDash(job, stream, CFX_ByteString("[] 0 d "));
  stream += Stream(X1) + " " + Stream(Y1) + " m " + Stream(X2) + " " + Stream(Y2) + " l S ";
}

BOOL FillRect(CFXC_JobContext* job, SURFOBJ* pso, const RECTL& rect, BRUSHOBJ* pbo, ROP4 rop4) {
  const bool solid = pbo && pbo->iSolidColor != 0xFFFFFFFF;
  uint32_t color = 0;
  // Black and white need no brush; the two brush codes need a solid one. Every refusal returns
  // before anything is flushed or written, leaving the stream and pending graphics as they were.
  switch (rop4 & 0xFF) {
    case 0x00: color = 0; break;
    case 0x0F:
      if (!solid) return FALSE;
      color = ~BRUSHOBJ_ulGetBrushColor(pbo);
      break;
    case 0xF0:
      if (!solid) return FALSE;
      color = BRUSHOBJ_ulGetBrushColor(pbo);
      break;
    case 0xFF: color = 0xFFFFFF; break;
    default: return FALSE;
  }
  FlushPendingGraphics(job, pso);
  // The bottom edge gives the origin, as it is the lower one on the page. With factor 0.12 and
  // height 6600, the rectangle (100, 200, 300, 400) becomes 12 744 24 24.
  double x = rect.left, y = rect.bottom, r = rect.right, t = rect.top;
  DeviceToPage(job, x, y);
  DeviceToPage(job, r, t);
  FlushText(job);
  std::string& stream = job->GetPageContent();
  const std::string box = Stream(x) + " " + Stream(y) + " " + Stream(r - x) + " " + Stream(t - y) + " re f";
  // Only the plain copy can use the brush's inks; an inverted brush keeps its complemented RGB
  // colour.
  const std::string cmyk = (rop4 & 0xFF) == 0xF0 ? CmykColorOperator(job, pbo, kMixCopyPen, false) : "";
  if (!cmyk.empty()) {
    stream += "q " + cmyk + box + " Q\n";
    return TRUE;
  }
  SetFillColor(job, stream, color);
  stream += box + "\n";
  return TRUE;
}

// Callers run this before adding their own operators, so that earlier images and captured areas
// lie beneath what they draw.
void FlushPendingGraphics(CFXC_JobContext* job, SURFOBJ* pso) {
  if (!job->m_bGDIPunt) {
    FlushImageQueue(job);
    // Areas recorded without GDI punt mode are never captured.
    job->m_DirtyRects.clear();
    return;
  }
  // Without a surface there is nothing to capture from, and the recorded areas are dropped below
  // all the same.
  if (pso && !job->m_DirtyRects.empty()) {
    NormalizeRectList(job->m_DirtyRects);
    for (const RECTL& rect : job->m_DirtyRects) CaptureSurfaceRect(job, pso, rect);
  }
  job->m_DirtyRects.clear();
}
