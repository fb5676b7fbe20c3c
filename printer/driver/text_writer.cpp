// Text of the page: strings of the text hook as PDF text operators.

#include "printer/driver/text_writer.h"

#include "printer/driver/type3_glyphs.h"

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
      const char escaped[4] = {'\\', static_cast<char>('0' + (byte >> 6)),
                               static_cast<char>('0' + ((byte >> 3) & 7)), static_cast<char>('0' + (byte & 7))};
      out.append(escaped, 4);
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

namespace {

// A glyph of a string, encoded in its PDF font.
struct PlacedGlyph {
  FX_WCHAR unicode = 0;
  HGLYPH glyph = 0;
  const double* m = nullptr;  // a, b, c, d of its text matrix
  double x = 0, y = 0;        // device position
  BOOL vertical = FALSE;
  int code = 0, byteCount = 0, objnum = 0, width = 0;
  double X = 0, Y = 0;        // position in its text space
  bool exact = false;         // placed within its pixel (else a whole pixel)
};

// Where a device point lies in the text space of matrix m.
void ToTextSpace(CFXC_JobContext* job, const double* m, double x, double y, double* X, double* Y) {
  DeviceToPage(job, x, y);
  const double det = m[0] * m[3] - m[1] * m[2];
  *X = (m[3] * x - m[2] * y) / det;
  *Y = (m[0] * y - m[1] * x) / det;
}

// One device pixel along the baseline of matrix m, in its text space.
double PixelInTextSpace(CFXC_JobContext* job, const double* m) {
  const double det = std::fabs(m[0] * m[3] - m[1] * m[2]);
  return det > 0 ? job->m_dFactor * std::hypot(m[2], m[3]) / det : 0;
}

// The character spacing that spaces a horizontal string's glyphs as it
// places them: the gap most glyphs leave after their advance, when nearly
// all non-space glyphs leave it (within a pixel) and it is less than a
// space of the font; 0 otherwise.
double EvenSpacing(CFXC_JobContext* job, CFXC_Font* font, const std::vector<PlacedGlyph>& glyphs,
                   double size) {
  std::vector<double> gaps;
  for (size_t k = 0; k + 1 < glyphs.size(); ++k) {
    const PlacedGlyph& g = glyphs[k];
    const PlacedGlyph& next = glyphs[k + 1];
    if (g.vertical || next.vertical || g.m != next.m || std::fabs(next.Y - g.Y) > 1e-9) return 0;
    // What follows a space is word spacing.
    if (g.unicode != 0x20) gaps.push_back(next.X - (g.X + g.width * size / 1000));
  }
  if (gaps.size() < 2) return 0;
  std::vector<double> sorted = gaps;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double median = sorted[sorted.size() / 2];
  const double pixel = PixelInTextSpace(job, glyphs[0].m);
  const double tolerance = std::max(pixel, size * 0.01);
  if (std::fabs(median) <= tolerance) return 0;
  const HGLYPH space = font->GlyphOfChar(0x20);
  const int spaceWidth = space != HGLYPH_INVALID ? font->GetGlyphWidth(space) : 0;
  const double limit = (spaceWidth > 0 ? spaceWidth : 250) * size / 1000;
  if (median >= limit || median <= -limit) return 0;
  const size_t even = static_cast<size_t>(
      std::count_if(gaps.begin(), gaps.end(), [&](double gap) { return std::fabs(gap - median) <= tolerance; }));
  return even * 10 >= gaps.size() * 9 ? median : 0;
}

// Writes one encoded glyph at its place.
void WriteGlyph(CFXC_JobContext* job, const PlacedGlyph& g, const TextPaint& paint, CFXC_Font* font,
                double size, double spacing) {
  TextState& ts = job->m_TextState;
  const double a = g.m[0], b = g.m[1], c = g.m[2], d = g.m[3];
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
  if (fresh || g.objnum != ts.font) {
    CloseString(ts);
    ts.buffer += "/F" + std::to_string(g.objnum) + " " + N(size) + " Tf ";
    ts.font = g.objnum;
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
  if (spacing != ts.spacing) {
    CloseString(ts);
    ts.buffer += N(spacing) + " Tc ";
    ts.spacing = spacing;
  }
  double X = g.X;
  const double Y = g.Y;
  if (g.vertical && !paint.upright) {
    const int ascent = std::abs(font->GetAscent()), descent = std::abs(font->GetDescent());
    X += ((ascent + descent) / 2 - descent) / 1000.0;
  }
  auto newLine = [&] {
    CloseString(ts);
    ts.buffer += N(X - ts.lineX) + " " + N(Y - ts.lineY) + " TD [(";
    ts.x = ts.lineX = X;
    ts.y = ts.lineY = Y;
  };
  const double det = a * d - b * c;
  const double f = job->m_dFactor;
  if (!g.vertical) {
    if (Y != ts.y || ts.state != 2) {
      newLine();
    } else if (std::fabs(X - ts.x) > PixelInTextSpace(job, g.m) / (g.exact ? 16 : 1)) {
      ts.buffer += ")" + N(-(X - ts.x) * 1000 / size) + "(";
      ts.x = X;
    }
    AppendCode(ts.buffer, g.code, g.byteCount);
    ts.x += g.width * size / 1000 + spacing;
  } else {
    if (X != ts.x || ts.state != 2) {
      newLine();
    } else if (std::fabs(Y - ts.y) > std::fabs((b - a) * (f / 2) / det)) {
      ts.buffer += ")" + N(-(Y - ts.y) * 1000 / size) + "(";
      ts.y = Y;
    }
    AppendCode(ts.buffer, g.code, g.byteCount);
    ts.y -= 1 + spacing;
  }
  ts.state = 2;
}

}  // namespace

void FlushText(CFXC_JobContext* job) {
  TextState& ts = job->m_TextState;
  if (ts.buffer.empty()) return;
  std::string& content = job->GetPageContent();
  content += "BT ";
  if (ts.state == 2) ts.buffer += ")]TJ ";
  // Character spacing is part of the graphics state: none is left behind.
  if (ts.spacing != 0) ts.buffer += "0 Tc ";
  ts.spacing = 0;
  ts.buffer += "ET\n";
  content += ts.buffer;
  ts.Reset();
}

void DrawText(CFXC_JobContext* job, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo,
              RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, const TEXTRENDER* render,
              const std::vector<std::pair<ULONG, std::u16string>>& glyphTexts,
              const std::vector<LONG>& glyphWidths,
              const std::vector<std::pair<ULONG, int>>& glyphCodes,
              const std::vector<std::pair<LONG, LONG>>& glyphOffsets,
              const FXC_Type3Glyphs* type3) {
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

  job->m_pType3Glyphs = type3;
  CFXC_Font* font = FindOrCreateFont(job, pfo);
  job->m_pType3Glyphs = nullptr;
  if (!font) return;
  if (type3) font->TakeType3Glyphs(*type3);
  const bool useText = pstro->pwszOrg && !(pstro->flAccel & SO_GLYPHINDEX_TEXTOUT);
  bool vertical = verticalFace;
  ULONG index = 0;
  std::vector<PlacedGlyph> placed;
  STROBJ_vEnumStart(pstro);
  for (;;) {
    ULONG count = 0;
    GLYPHPOS* glyphs = nullptr;
    const BOOL more = STROBJ_bEnumPositionsOnly(pstro, &count, &glyphs);
    for (ULONG i = 0; glyphs && i < count; ++i, ++index) {
      PlacedGlyph g;
      g.glyph = glyphs[i].hg;
      if (useText)
        g.unicode = index < pstro->cGlyphs ? pstro->pwszOrg[index] : 0;
      else
        g.unicode = GlyphToUnicode(font, g.glyph);
      if (verticalFace) vertical = g.unicode >= 256;
      if (paint.upright) vertical = true;
      g.vertical = vertical ? TRUE : FALSE;
      g.m = vertical && !paint.upright ? v : h;
      // A glyph under a flat transform has no place in text space.
      if (g.m[0] * g.m[3] - g.m[1] * g.m[2] == 0) continue;
      g.x = glyphs[i].ptl.x;
      g.y = glyphs[i].ptl.y;
      if (index < glyphOffsets.size()) {
        g.exact = true;
        g.x += static_cast<double>(glyphOffsets[index].first) / GLYPH_OFFSET_UNITS;
        g.y += static_cast<double>(glyphOffsets[index].second) / GLYPH_OFFSET_UNITS;
      }
      if (index < glyphWidths.size() && glyphWidths[index] >= 0)
        font->SetGlyphWidth(g.glyph, static_cast<int>(glyphWidths[index]));
      ts.glyphText.clear();
      for (const auto& [at, text] : glyphTexts)
        if (at == index) ts.glyphText = text;
      ts.glyphCode = -1;
      if (g.unicode == 0)
        for (const auto& [at, code] : glyphCodes)
          if (at == index) ts.glyphCode = code;
      font->EncodeChar(g.unicode, g.glyph, &g.code, &g.byteCount, &g.objnum, &g.width, g.vertical);
      ts.glyphText.clear();
      ts.glyphCode = -1;
      if (g.byteCount == 0) continue;
      ToTextSpace(job, g.m, g.x, g.y, &g.X, &g.Y);
      placed.push_back(g);
    }
    if (more != TRUE) break;
  }
  const double spacing = EvenSpacing(job, font, placed, size);
  bool emitted = false;
  int previous = 0;
  for (const PlacedGlyph& g : placed) {
    WriteGlyph(job, g, paint, font, size, g.vertical ? 0 : spacing);
    emitted = true;
    if (g.objnum != previous &&
        std::find(job->m_PageFonts.begin(), job->m_PageFonts.end(), g.objnum) == job->m_PageFonts.end())
      job->m_PageFonts.push_back(g.objnum);
    previous = g.objnum;
  }
  if (emitted) {
    job->m_bFillColorKnown = TRUE;
    job->m_nFillColor = paint.fill;
    job->m_bStrokeColorKnown = TRUE;
    job->m_nStrokeColor = paint.stroke;
  }
}
