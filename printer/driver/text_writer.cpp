// Text of the page: strings of the text hook as PDF text operators.

#include "printer/driver/text_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ddi/engine_services.h"
#include "printer/driver/CFXC_Font.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/path_writer.h"
#include "printer/driver/pdf_encoders.h"

namespace {

// The shared number form; a value that rounds to zero is written "0".
std::string N(double v) {
  std::string text(FormatNumber(v).AsStringView());
  return text == "-0" ? "0" : text;
}

// Closes an open string of the TJ array; a line feed keeps lines of the
// content near 100 bytes.
void CloseString(TextState& ts) {
  if (ts.state == 2) {
    ts.buffer += ")]TJ ";
    ts.state = 1;
  }
  if (static_cast<int>(ts.buffer.size() / 100) > ts.lineCount) ts.buffer += "\n";
  ts.lineCount = static_cast<int>(ts.buffer.size() / 100);
}

// A code of one or two bytes (high byte first) inside a string: control
// bytes, parentheses and the backslash as octal escapes.
void AppendCode(std::string& out, int code, int byteCount) {
  for (int k = byteCount - 1; k >= 0; --k) {
    const unsigned char byte = static_cast<unsigned char>(code >> (8 * k));
    if (byte < 32 || byte == '(' || byte == ')' || byte == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof(escaped), "\\%03o", byte);
      out += escaped;
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
}

}  // namespace

void TextState::Reset() {
  a = 1;
  b = 0;
  c = 0;
  d = 1;
  x = y = lineX = lineY = 0;
  state = 0;
  lineCount = 0;
  buffer.clear();
}

FX_WCHAR GlyphToUnicode(CFXC_Font* font, HGLYPH glyph) {
  return font ? font->GlyphToUnicode(glyph) : 0;
}

CFXC_Font* FindOrCreateFont(CFXC_JobContext* job, FONTOBJ* pfo) {
  const FXC_FONT_KEY key = FXC_GetFontKey(pfo);
  for (CFXC_Font* font : job->m_Fonts) {
    if (font->GetUniqueName() == key.uniqueName && font->GetFaceName() == key.faceName) return font;
  }
  std::unique_ptr<CFXC_Font> font = CFXC_Font::Create(job, pfo);
  if (!font) return nullptr;
  CFXC_Font* result = font.get();
  job->m_Fonts.push_back(result);
  job->AddDeferredObject(std::move(font));
  return result;
}

int EmitGlyph(CFXC_JobContext* job, FX_WCHAR unicode, HGLYPH glyph, const TextPaint& paint,
              double a, double b, double c, double d, CFXC_Font* font, double size, double x,
              double y, BOOL vertical) {
  int code = 0, byteCount = 0, objnum = 0, width = 0;
  font->EncodeChar(unicode, glyph, &code, &byteCount, &objnum, &width, vertical);
  if (byteCount == 0) return 0;
  TextState& ts = job->m_TextState;
  // A new text object states font, colour and render mode again.
  const bool fresh = ts.state == 0;
  if (a != ts.a || b != ts.b || c != ts.c || d != ts.d) {
    ts.a = a;
    ts.b = b;
    ts.c = c;
    ts.d = d;
    CloseString(ts);
    ts.x = ts.y = ts.lineX = ts.lineY = 0;
    ts.buffer += N(a) + " " + N(b) + " " + N(c) + " " + N(d) + " 0 0 Tm ";
  }
  if (fresh || objnum != ts.font) {
    CloseString(ts);
    ts.buffer += "/F" + std::to_string(objnum) + " " + N(size) + " Tf ";
    ts.font = objnum;
  }
  if (fresh || paint.fill != ts.colour || paint.stroke != ts.strokeColour) {
    CloseString(ts);
    auto rgb = [](uint32_t colour) {
      return N((colour & 0xFF) / 255.0) + " " + N(((colour >> 8) & 0xFF) / 255.0) + " " +
             N(((colour >> 16) & 0xFF) / 255.0);
    };
    ts.buffer += rgb(paint.fill) + " sc " + rgb(paint.stroke) + " SC ";
    ts.colour = paint.fill;
    ts.strokeColour = paint.stroke;
  }
  if (fresh || paint.mode != ts.mode || paint.pen != ts.pen) {
    CloseString(ts);
    ts.buffer += paint.pen + std::to_string(paint.mode) + " Tr ";
    ts.mode = paint.mode;
    ts.pen = paint.pen;
  }
  double px = x, py = y;
  DeviceToPage(job, px, py);
  const double f = job->m_dFactor;
  const double det = a * d - b * c;
  double X = (d * px - c * py) / det;
  const double Y = (a * py - b * px) / det;
  if (vertical && !paint.upright) {
    const int ascent = std::abs(font->GetAscent()), descent = std::abs(font->GetDescent());
    X += ((ascent + descent) / 2 - descent) / 1000.0;
  }
  auto newLine = [&] {
    CloseString(ts);
    ts.buffer += N(X - ts.lineX) + " " + N(Y - ts.lineY) + " TD [(";
    ts.x = ts.lineX = X;
    ts.y = ts.lineY = Y;
  };
  if (!vertical) {
    if (Y != ts.y || ts.state != 2) {
      newLine();
    } else if (std::fabs(X - ts.x) > std::fabs((d - c) * (f / 2) / det)) {
      ts.buffer += ")" + N(-(X - ts.x) * 1000 / size) + "(";
      ts.x = X;
    }
    AppendCode(ts.buffer, code, byteCount);
    ts.x += width * size / 1000;
  } else {
    if (X != ts.x || ts.state != 2) {
      newLine();
    } else if (std::fabs(Y - ts.y) > std::fabs((b - a) * (f / 2) / det)) {
      ts.buffer += ")" + N(-(Y - ts.y) * 1000 / size) + "(";
      ts.y = Y;
    }
    AppendCode(ts.buffer, code, byteCount);
    ts.y -= 1;
  }
  ts.state = 2;
  return objnum;
}

void FlushText(CFXC_JobContext* job) {
  TextState& ts = job->m_TextState;
  if (ts.buffer.empty()) return;
  std::string& content = job->GetPageContent();
  content += "BT ";
  if (ts.state == 2) ts.buffer += ")]TJ ";
  ts.buffer += "ET\n";
  content += ts.buffer;
  ts.Reset();
}

void DrawText(CFXC_JobContext* job, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo,
              RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, const TEXTRENDER* render) {
  if (!job || !pstro || !pfo) return;
  FlushPendingGraphics(job, pso);
  TextState& ts = job->m_TextState;
  ts.pointFactor = job->m_dFactor;
  ts.pageHeight = job->m_nPageHeight;
  std::string& content = job->GetPageContent();

  if (pboOpaque && prclOpaque) {
    FlushText(job);
    const uint32_t back = BRUSHOBJ_ulGetBrushColor(pboOpaque) & 0xFFFFFF;
    SetFillColor(job, content, back);
    SetStrokeColor(job, content, back);
    double left = prclOpaque->left, bottom = prclOpaque->bottom;
    DeviceToPage(job, left, bottom);
    content += N(left) + " " + N(bottom) + " " +
               N(DeviceLengthToPage(job, static_cast<double>(prclOpaque->right) - prclOpaque->left)) + " " +
               N(DeviceLengthToPage(job, static_cast<double>(prclOpaque->bottom) - prclOpaque->top)) +
               " re f ";
  }

  // The text operators set both colours; the cache learns it once a glyph
  // was written.
  if (job->m_bFillColorKnown) ts.colour = job->m_nFillColor;
  if (job->m_bStrokeColorKnown) ts.strokeColour = job->m_nStrokeColor;
  const uint32_t fore = pboFore ? BRUSHOBJ_ulGetBrushColor(pboFore) & 0xFFFFFF : 0;
  TextPaint paint;
  paint.fill = paint.stroke = fore;

  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (!ifi) return;
  const double s = ifi->fwdUnitsPerEm > 0 ? ifi->fwdUnitsPerEm : 1000;
  const double f = job->m_dFactor;
  double h[4] = {1, 0, 0, 1}, v[4] = {1, 0, 0, 1};
  double size = 1, boldWidth = 0;
  bool verticalFace = false;
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  XFORML m = {};
  if (pxo && XFORMOBJ_iGetXform(pxo, &m) != DDI_ERROR) {
    const double e11 = s * m.eM11 * f, e12 = s * m.eM12 * f, e21 = s * m.eM21 * f,
                 e22 = s * m.eM22 * f;
    const double k = (pfo->flFontType & FO_SIM_ITALIC) ? 0.342 : 0;
    h[0] = e11;
    h[1] = e21;
    h[2] = e12 + k * e11;
    h[3] = e22 + k * e21;
    v[0] = -(e21 - k * e22);
    v[1] = e11 - k * e12;
    v[2] = -e22;
    v[3] = e12;
    if (pfo->flFontType & FO_SIM_BOLD)
      boldWidth = e21 != 0 ? std::fabs(e21) * 0.02 : std::fabs(e22) * 0.02;
    verticalFace = (pfo->flFontType & FO_VERT_FACE) != 0;
  } else {
    size = pfo->ulStyleSize != 0 ? pfo->ulStyleSize
                                 : pfo->cxMax * s / (ifi->fwdMaxCharInc + 1) * f;
  }

  // Simulated bold fills and strokes the glyphs with a pen of 2 % of the em
  // size; the escape's painting goes before it.
  double lineWidth = 0;
  if (render && render->iMode != TEXT_RENDER_FILL) {
    paint.mode = static_cast<int>(render->iMode);
    if (paint.mode == TEXT_RENDER_STROKE || paint.mode == TEXT_RENDER_FILL_STROKE) {
      paint.stroke = render->iStrokeColor & 0xFFFFFF;
      lineWidth = std::fabs(DeviceLengthToPage(job, render->eWidth));
      paint.pen = std::string(render->iEndCap == ENDCAP_ROUND    ? "1 J "
                              : render->iEndCap == ENDCAP_SQUARE ? "2 J "
                                                                 : "0 J ") +
                  (render->iJoin == JOIN_ROUND   ? "1 j "
                   : render->iJoin == JOIN_BEVEL ? "2 j "
                                                 : "0 j " + N(std::max(1.0f, render->eMiterLimit)) + " M ");
    }
  } else if (boldWidth > 0) {
    paint.mode = TEXT_RENDER_FILL_STROKE;
    lineWidth = boldWidth;
  }
  paint.upright = render && (render->flOptions & TEXT_RENDER_VERTICAL);
  if (lineWidth > 0) {
    // A new width would change the stroke of text still pending.
    if (job->m_bLineWidthKnown && job->m_dLineWidth != lineWidth) FlushText(job);
    SetLineWidth(job, content, lineWidth);
  }

  CFXC_Font* font = FindOrCreateFont(job, pfo);
  if (!font) return;
  const bool useText = pstro->pwszOrg && !(pstro->flAccel & SO_GLYPHINDEX_TEXTOUT);
  bool vertical = verticalFace;
  bool emitted = false;
  int previous = 0;
  ULONG index = 0;
  STROBJ_vEnumStart(pstro);
  for (;;) {
    ULONG count = 0;
    GLYPHPOS* glyphs = nullptr;
    const BOOL more = STROBJ_bEnumPositionsOnly(pstro, &count, &glyphs);
    for (ULONG i = 0; glyphs && i < count; ++i, ++index) {
      const HGLYPH hg = glyphs[i].hg;
      FX_WCHAR unicode = 0;
      if (useText)
        unicode = index < pstro->cGlyphs ? pstro->pwszOrg[index] : 0;
      else
        unicode = GlyphToUnicode(font, hg);
      if (verticalFace) vertical = unicode >= 256;
      if (paint.upright) vertical = true;
      const double* mx = vertical && !paint.upright ? v : h;
      // A glyph under a flat transform has no place in text space.
      if (mx[0] * mx[3] - mx[1] * mx[2] == 0) continue;
      const int objnum = EmitGlyph(job, unicode, hg, paint, mx[0], mx[1], mx[2], mx[3], font, size,
                                   glyphs[i].ptl.x, glyphs[i].ptl.y, vertical);
      if (objnum == 0) continue;
      emitted = true;
      if (objnum != previous &&
          std::find(job->m_PageFonts.begin(), job->m_PageFonts.end(), objnum) == job->m_PageFonts.end())
        job->m_PageFonts.push_back(objnum);
      previous = objnum;
    }
    if (more != TRUE) break;
  }
  if (emitted) {
    job->m_bFillColorKnown = TRUE;
    job->m_nFillColor = paint.fill;
    job->m_bStrokeColorKnown = TRUE;
    job->m_nStrokeColor = paint.stroke;
  }
}
