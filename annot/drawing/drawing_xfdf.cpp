/*
 * Translates border, colour, dash and ending properties between a markup annotation and the
 * attributes of its XFDF element. The text scanners at the top rest on ReadOne, which tells a
 * missing number from one that is not finite: the first reads as 0, the second makes the scan
 * fail. Importers that scan numbers change the annotation only after the scan succeeded. Export
 * and import functions mirror each other, so a change of format has to be made on both sides.
 */
#include "annot/drawing/drawing_xfdf.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace drawing {

namespace {

// One number at pos the way "%f" reads it: 1 read (finite), 0 nothing that
// reads as a number there, -1 a number that is not finite.
int ReadOne(const std::string& text, size_t& pos, float& value) {
  // std::from_chars accepts neither leading white space nor a plus sign, so both are skipped by
  // hand. It is used because it ignores the locale.
  while (pos < text.size() &&
         (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
    ++pos;
  size_t start = pos;
  if (start < text.size() && text[start] == '+') ++start;
  double parsed = 0;
  const auto result = std::from_chars(text.data() + start, text.data() + text.size(), parsed);
  if (result.ec == std::errc::result_out_of_range) return -1;
  if (result.ec != std::errc()) return 0;
  // "inf" and "nan" parse without an error and are caught here. The limit lies just below the
  // largest float, so the cast cannot overflow.
  if (!std::isfinite(parsed) || std::fabs(parsed) > 3.4e38) return -1;
  pos = static_cast<size_t>(result.ptr - text.data());
  value = static_cast<float>(parsed);
  return 1;
}

std::string Utf8(const CFX_WideString& text) {
  const CFX_ByteString bytes = text.UTF8Encode();
  return std::string(bytes.c_str(), bytes.GetLength());
}

int Truncated(float v) {
  // As a float 2147483647 rounds to 2147483648, so this comparison catches each value from 2^31
  // up, whose cast would be undefined. Values in between lose their fraction: 2.9 gives 2.
  if (v >= 2147483647.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

CFX_WideString FormatF(float value) {
  return CFX_WideString::FromUTF8(FX_FormatCLocale("%f", value));
}

// Reads up to n numbers separated by commas into out, which must have room for n. Reading stops
// quietly at the first gap and the rest stays 0: for n = 2 "5" gives 5 and 0. False is only for a
// number that is not finite.
bool ScanNumbers(const CFX_WideString& text, int n, float* out) {
  for (int i = 0; i < n; ++i) out[i] = 0;
  const std::string bytes = Utf8(text);
  size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      if (pos >= bytes.size() || bytes[pos] != ',') return true;
      ++pos;
    }
    float value = 0;
    const int result = ReadOne(bytes, pos, value);
    if (result < 0) return false;
    if (result == 0) return true;
    out[i] = value;
  }
  return true;
}

bool ScanNumberList(const CFX_WideString& text, std::vector<float>& out) {
  out.clear();
  const std::string bytes = Utf8(text);
  if (bytes.empty()) return true;
  size_t start = 0;
  while (true) {
    const size_t comma = bytes.find(',', start);
    const std::string piece =
        bytes.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t pos = 0;
    float value = 0;
    // A piece without a number still adds its 0, so the later values keep their places: "3,,5"
    // gives 3, 0, 5.
    if (ReadOne(piece, pos, value) < 0) return false;
    out.push_back(value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

bool ScanPointList(const CFX_WideString& text, std::vector<std::pair<float, float>>& out) {
  out.clear();
  const CFX_WideString all = text;
  int start = 0;
  while (start <= all.GetLength()) {
    int semicolon = all.Find(u';', start);
    const bool bLast = semicolon < 0;
    if (bLast) semicolon = all.GetLength();
    const CFX_WideString piece = all.Mid(start, semicolon - start);
    // An empty piece at the end is no point, so "1,2;3,4;" gives two. An empty piece between
    // semicolons counts as (0, 0).
    if (!bLast || !piece.IsEmpty()) {
      float xy[2];
      if (!ScanNumbers(piece, 2, xy)) return false;
      out.emplace_back(xy[0], xy[1]);
    }
    if (bLast) break;
    start = semicolon + 1;
  }
  return true;
}

void ExportBorderStyle(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement) {
  // Indexed by the style number itself, hence the unused first slot; a style outside 1 to 5 writes
  // no attribute.
  static constexpr const char16_t* kStyles[6] = {nullptr,     u"solid", u"dash",
                                                 u"bevelled", u"inset", u"underline"};
  int style = 1;
  pAnnot->GetBorderStyle(style);
  if (style >= 1 && style <= 5) pElement->SetAttrValue("style", CFX_WideString(kStyles[style]));
}

void ExportWidth(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement) {
  int width = 1;
  pAnnot->GetBorderWidth(width);
  pElement->SetAttrValue("width", CFX_WideString::FromUTF8(FX_FormatCLocale("%d", width)));
}

void ExportDashes(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement, bool bDefaultPair) {
  CPDE_MarkupAnnotDashPattern pattern;
  pAnnot->GetDashPattern(pattern);
  std::string text;
  for (uint32_t i = 0; i < pattern.GetCount(); ++i) {
    if (i) text += ",";
    text += FX_FormatCLocale("%d,%d", pattern.At(i).dash, pattern.At(i).gap);
  }
  // Without the default pair an empty pattern still writes the attribute, with empty text.
  if (text.empty() && bDefaultPair) text = "3,3";
  pElement->SetAttrValue("dashes", CFX_WideString::FromUTF8(text));
}

void ExportInteriorColor(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement) {
  COLORREF color = 0;
  int bNone = 0;
  if (!pAnnot->GetInteriorColor(color, bNone) || bNone) return;
  // A COLORREF holds red in its lowest byte, so 0x0000FF is written as "#FF0000".
  pElement->SetAttrValue("interior-color", CFX_WideString::FromUTF8(FX_FormatCLocale(
                                               "#%02X%02X%02X", static_cast<unsigned>(color & 0xFF),
                                               static_cast<unsigned>((color >> 8) & 0xFF),
                                               static_cast<unsigned>((color >> 16) & 0xFF))));
}

void ImportWidth(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement) {
  CFX_WideString text;
  if (!pElement->GetAttrValue("width", text)) return;
  float width = 0;
  if (ScanNumbers(text, 1, &width)) pAnnot->SetBorderWidth(Truncated(width));
}

void ImportDashes(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement) {
  CFX_WideString text;
  if (!pElement->GetAttrValue("dashes", text)) return;
  std::vector<float> values;
  if (!ScanNumberList(text, values)) return;
  CPDE_MarkupAnnotDashPattern pattern;
  for (size_t k = 0; k < values.size(); k += 2) {
    const int dash = Truncated(values[k]);
    // A lone last dash serves as its own gap: "5,2,4" gives the pairs (5, 2) and (4, 4).
    pattern.AddPair(dash, k + 1 < values.size() ? Truncated(values[k + 1]) : dash);
  }
  pattern.SetPhase(0);
  pAnnot->SetDashPattern(pattern);
}

// A missing attribute changes nothing, while an unknown word means solid. "cloudy" sets the border
// effect and leaves the style itself solid.
void ImportBorderStyle(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement, bool bCloudy) {
  CFX_WideString text;
  if (!pElement->GetAttrValue("style", text)) return;
  int style = 1;
  if (text.EqualNoCase(u"dash"))
    style = 2;
  else if (text.EqualNoCase(u"bevelled"))
    style = 3;
  else if (text.EqualNoCase(u"inset"))
    style = 4;
  else if (text.EqualNoCase(u"underline"))
    style = 5;
  else if (bCloudy && text.EqualNoCase(u"cloudy"))
    pAnnot->SetBorderEffect(1);
  pAnnot->SetBorderStyle(style);
}

void ImportInteriorColor(CPDE_MarkupAnnot* pAnnot, CXML_Element* pElement) {
  CFX_WideString text;
  if (!pElement->GetAttrValue("interior-color", text)) {
    // No attribute means no fill, so an existing one is removed; a malformed colour further down
    // leaves it alone.
    if (CPDF_Dictionary* pDict = pAnnot->GetAnnotDict()) pDict->RemoveAt("IC");
    return;
  }
  unsigned rgb = 0;
  if (text.GetLength() != 7 || !annot::ParseHexColor(text.Mid(1), rgb)) return;
  // Swaps red and blue to get a COLORREF: "#123456" becomes 0x563412.
  const COLORREF color = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
  pAnnot->SetInteriorColor(color, 0);
}

void ImportEndings(CPDF_Dictionary* pDict, CXML_Element* pElement) {
  // The head decides: without it the present "LE" stays, whatever the tail says.
  if (!pDict || !pElement->HasAttr("head")) return;
  CFX_WideString head, tail;
  pElement->GetAttrValue("head", head);
  pElement->GetAttrValue("tail", tail);
  auto* pLE = new CPDF_Array;
  // "LE" lists the ending of the start before that of the end, so the head has to be added first.
  if (!head.IsEmpty()) pLE->AddName(head.UTF8Encode());
  if (!tail.IsEmpty()) pLE->AddName(tail.UTF8Encode());
  pDict->SetAt("LE", pLE);
}

}  // namespace drawing
