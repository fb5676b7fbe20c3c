/*
 * Recomputes a measuring comment's value from its dictionary and splices it into the comment's
 * text. Both update functions take the raw measure in points, read the scale with ReadMeasure,
 * split it into factors with DrawingTool_ParseScaleRatio and store the new text through
 * WriteContents. They parse the text left by the previous update, so the layout of the value line
 * (number, blank, unit) has to stay readable by AfterFirstSpace. DrawingTool_SetInchMeasure builds
 * a scale that this parser understands.
 */
#include "annot/drawing/drawing_measure.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "annot/framework/CPDE_Annot.h"
#include "api/IPDE_App.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace {

// The scale of the annotation: "Measure" "R" and the unit label
// "Measure" "D"[0] "U"; false when a piece is missing.
bool ReadMeasure(CPDF_Dictionary* pDict, CFX_WideString& ratio, CFX_WideString& unit) {
  CPDF_Dictionary* pMeasure = pDict ? pDict->GetDict("Measure") : nullptr;
  CPDF_Array* pFormats = pMeasure ? pMeasure->GetArray("D") : nullptr;
  CPDF_Dictionary* pFormat = pFormats && pFormats->GetCount() ? pFormats->GetDict(0) : nullptr;
  // On false both outputs are left as they were, and the callers return the raw measure without
  // touching the text.
  if (!pFormat || !pFormat->KeyExist("U")) return false;
  unit = pFormat->GetUnicodeText("U");
  ratio = pMeasure->GetUnicodeText("R");
  return true;
}

// The position of the first line break and the length of the break
// ("\r\n" counts as one); -1 without one.
int FindLineBreak(const CFX_WideString& text, int& breakLength) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'\n' || c == u'\r') {
      breakLength = c == u'\r' && i + 1 < text.GetLength() && text[i + 1] == u'\n' ? 2 : 1;
      return i;
    }
  }
  breakLength = 0;
  return -1;
}

// What follows the first blank, leading blanks trimmed; found is false
// without a blank.
CFX_WideString AfterFirstSpace(const CFX_WideString& text, bool& found) {
  const int space = text.Find(u' ');
  found = space >= 0;
  if (!found) return CFX_WideString();
  int start = space + 1;
  while (start < text.GetLength() && text[start] == u' ') ++start;
  return text.Mid(start);
}

// The blank after the number is part of the format: 4 gives "4.00 ", and the next update finds the
// unit behind that blank. The text is made with a point as separator first, then the application
// may change it.
CFX_WideString Number(IPDE_App* pApp, float value) {
  CFX_WideString text = CFX_WideString::FromUTF8(FX_FormatCLocale("%.2f ", value));
  if (pApp) pApp->ConvertDecimalSeparator(text, 0);
  return text;
}

void WriteContents(CPDE_Annot* pAnnot, const CFX_WideString& contents) {
  if (CPDF_Dictionary* pDict = pAnnot->GetAnnotDict()) pDict->RemoveAt("Contents");
  pAnnot->SetContents(contents);
}

std::string Utf8(const CFX_WideString& text) {
  const CFX_ByteString bytes = text.UTF8Encode();
  return std::string(bytes.c_str(), bytes.GetLength());
}

}  // namespace

// "1 in = 2 ft" loses the "= " and becomes "1 in 2 ft"; the tokens are "1", "in" and "2", so a =
// 1, b = 2 and f = 1. The second unit stays unread, since only the number before it enters the
// scale.
void DrawingTool_ParseScaleRatio(const CFX_WideString& ratio, float& a, float& b, float& f) {
  // The presets of the caller stay, which with 1 for each means 72 points count as 1.
  if (ratio.IsEmpty()) return;
  std::u16string text(ratio.c_str(), static_cast<size_t>(ratio.GetLength()));
  const size_t equal = text.find(u'=');
  if (equal != std::u16string::npos) text.erase(equal, 2);
  std::u16string tokens[3];
  for (std::u16string& token : tokens) {
    const size_t space = text.find(u' ');
    if (space == std::u16string::npos) {
      token = text;
      text.clear();
    } else {
      token = text.substr(0, space);
      text.erase(0, space + 1);
    }
  }
  a = static_cast<float>(FX_atof(Utf8(CFX_WideString(tokens[0]))));
  b = static_cast<float>(FX_atof(Utf8(CFX_WideString(tokens[2]))));
  const std::u16string& unit = tokens[1];
  // A unit that is not listed leaves f at the caller's value.
  if (unit == u"pt")
    f = 72;
  else if (unit == u"in")
    f = 1;
  else if (unit == u"mm")
    f = 25.4f;
  else if (unit == u"cm")
    f = 2.54f;
  else if (unit == u"p")
    f = 5.9f;
}

// "Vertices" takes precedence: once the array exists "L" is not looked at, even if there are too
// few points for a length. A lone last number is dropped by the division by 2.
float DrawingTool_RawLength(CPDF_Dictionary* pDict) {
  if (!pDict) return 0;
  float length = 0;
  if (CPDF_Array* pVertices = pDict->GetArray("Vertices")) {
    const DWORD n = pVertices->GetCount() / 2;
    for (DWORD i = 1; i < n; ++i) {
      const float dx = pVertices->GetNumber(2 * i) - pVertices->GetNumber(2 * i - 2);
      const float dy = pVertices->GetNumber(2 * i + 1) - pVertices->GetNumber(2 * i - 1);
      length += std::sqrt(dx * dx + dy * dy);
    }
    return length;
  }
  CPDF_Array* pLine = pDict->GetArray("L");
  float p[4] = {0, 0, 0, 0};
  // Numbers missing from a short "L" count as 0; without "L" the length is 0.
  for (DWORD i = 0; pLine && i < 4 && i < pLine->GetCount(); ++i) p[i] = pLine->GetNumber(i);
  return std::sqrt((p[2] - p[0]) * (p[2] - p[0]) + (p[3] - p[1]) * (p[3] - p[1]));
}

// Adds up signed triangles that all start at the first vertex, so the closing edge needs no step
// of its own. For (0,0), (4,0), (4,3) the only triangle that counts gives 4 * 3 - 4 * 0 = 12,
// halved to 6.
float DrawingTool_RawArea(CPDF_Dictionary* pDict) {
  CPDF_Array* pVertices = pDict ? pDict->GetArray("Vertices") : nullptr;
  if (!pVertices) return 0;
  const DWORD count = pVertices->GetCount() / 2;
  if (count < 3) return 0;
  auto coordinate = [&](DWORD i, int64_t& out) {
    const float v = pVertices->GetNumber(i);
    // The range is tested before the cast because converting a float that does not fit an int32_t
    // is undefined.
    if (!std::isfinite(v) || v >= 2147483648.0f || v < -2147483648.0f) return false;
    out = static_cast<int64_t>(static_cast<int32_t>(v));
    return true;
  };
  int64_t x0 = 0, y0 = 0;
  if (!coordinate(0, x0) || !coordinate(1, y0)) return 0;
  int64_t sum = 0;
  for (DWORD i = 0; i + 1 < count; ++i) {
    int64_t xi = 0, yi = 0, xn = 0, yn = 0;
    if (!coordinate(2 * i, xi) || !coordinate(2 * i + 1, yi) || !coordinate(2 * i + 2, xn) ||
        !coordinate(2 * i + 3, yn))
      return 0;
    int64_t a = 0, b = 0, term = 0;
    // Differences of 32-bit values need up to 33 bits, so their product can exceed 64 bits; the
    // checked operations avoid undefined signed overflow.
    if (__builtin_mul_overflow(xi - x0, yn - y0, &a) ||
        __builtin_mul_overflow(xn - x0, yi - y0, &b) || __builtin_sub_overflow(a, b, &term) ||
        __builtin_add_overflow(sum, term / 2, &sum))
      return 0;
  }
  // The sign only tells the direction in which the vertices run. Negating as a double also works
  // for the smallest 64-bit value.
  return static_cast<float>(sum < 0 ? -static_cast<double>(sum) : static_cast<double>(sum));
}

float DrawingTool_UpdateLengthMeasure(IPDE_App* pApp, CPDE_Annot* pAnnot) {
  CPDF_Dictionary* pDict = pAnnot ? pAnnot->GetAnnotDict() : nullptr;
  const float length = DrawingTool_RawLength(pDict);
  CFX_WideString ratio, unit;
  // Past this line pAnnot is not null, since ReadMeasure succeeds only with a dictionary.
  if (!ReadMeasure(pDict, ratio, unit)) return length;
  float a = 1, b = 1, f = 1;
  DrawingTool_ParseScaleRatio(ratio, a, b, f);

  // The user's comment stays before the value line; text without a line
  // break is all comment.
  const CFX_WideString contents = pAnnot->GetContents();
  int breakLength = 0;
  const int lineBreak = FindLineBreak(contents, breakLength);
  CFX_WideString first = lineBreak >= 0 ? contents.Left(lineBreak) : contents;
  CFX_WideString rest = lineBreak >= 0 ? contents.Mid(lineBreak + breakLength) : CFX_WideString();
  bool found = false;
  // Of the old value line only the part behind the number survives: "3.00 ft" leaves "ft".
  rest = AfterFirstSpace(rest, found);

  float value = length;
  CFX_WideString text;
  if (std::fabs(a) > 1e-7) {
    // Points / 72 are inches, times f the first unit, times b / a the second. With "1 in = 2 ft"
    // 144 points give 144 * 1 * 2 / 72 = 4.
    value = length * f * b / (a * 72);
    text = Number(pApp, value);
  } else {
    text = Number(pApp, 0) + unit;
  }
  WriteContents(pAnnot, first + u"\n" + text + rest);
  return value;
}

float DrawingTool_UpdateAreaMeasure(IPDE_App* pApp, CPDE_Annot* pAnnot) {
  CPDF_Dictionary* pDict = pAnnot ? pAnnot->GetAnnotDict() : nullptr;
  const float area = DrawingTool_RawArea(pDict);
  CFX_WideString ratio, unit;
  if (!ReadMeasure(pDict, ratio, unit)) return area;
  float a = 1, b = 1, f = 1;
  DrawingTool_ParseScaleRatio(ratio, a, b, f);

  const CFX_WideString contents = pAnnot->GetContents();
  int breakLength = 0;
  const int lineBreak = FindLineBreak(contents, breakLength);
  CFX_WideString first = lineBreak >= 0 ? contents.Left(lineBreak) : contents;
  // Unlike in the length update the line break stays in rest here; it goes away when the text
  // behind the first blank replaces rest.
  CFX_WideString rest = lineBreak >= 0 ? contents.Mid(lineBreak) : CFX_WideString();
  bool found = false;
  const CFX_WideString unitText = AfterFirstSpace(rest, found);
  if (found) rest = unitText;

  float value = area;
  CFX_WideString text = u"\n";
  if (std::fabs(a) > 1e-8) {
    const double scale = static_cast<double>(b) * f / (static_cast<double>(a) * 72);
    // An area scales by the square of the length factor: 5184 square points with "1 in = 2 ft"
    // give (2 / 72) squared * 5184 = 4.
    value = static_cast<float>(scale * scale * area);
    // This puts two blanks before the unit; they do not pile up over repeated updates because
    // AfterFirstSpace skips the whole run.
    text += Number(pApp, value) + u" ";
  } else {
    text += Number(pApp, 0) + u"sq ";
    if (unit != u"custom") text += unit;
  }
  WriteContents(pAnnot, first + u"\n" + text + rest);
  return value;
}

namespace {

// Returns a newly allocated array with one format dictionary; the caller has to place it in a
// dictionary.
CPDF_Array* NumberFormat(const char16_t* unit, float factor) {
  auto* pFormat = new CPDF_Dictionary;
  pFormat->SetAtName("Type", "NumberFormat");
  pFormat->SetAtString("U", CFX_WideString(unit));
  pFormat->SetAtNumber("C", factor);
  auto* pArray = new CPDF_Array;
  pArray->Add(pFormat);
  return pArray;
}

}  // namespace

void DrawingTool_SetInchMeasure(CPDF_Dictionary* pAnnotDict) {
  if (!pAnnotDict) return;
  auto* pMeasure = new CPDF_Dictionary;
  pMeasure->SetAtName("Type", "Measure");
  pMeasure->SetAtName("Subtype", "RL");
  pMeasure->SetAtString("R", CFX_WideString(u"1 in = 1 in"));
  // Default space is in points, so 144 units times 1/72 are 2 in; "D" and "A" start from inches
  // and use the factor 1.
  pMeasure->SetAt("X", NumberFormat(u"in", 1.0f / 72));
  pMeasure->SetAt("D", NumberFormat(u"in", 1));
  pMeasure->SetAt("A", NumberFormat(u"sq in", 1));
  pAnnotDict->SetAt("Measure", pMeasure);
}
