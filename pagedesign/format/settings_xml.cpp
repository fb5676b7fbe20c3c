#include "pagedesign/format/settings_xml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/fx_number_text.h"
#include "pagedesign/format/IPDE_PD_FormatServices.h"

const char kPDE_XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

namespace {

CFX_ByteString Escape(const CFX_WideString& text, bool content) {
  CFX_ByteString out;
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    const FX_WCHAR c = text.GetAt(i);
    switch (c) {
      case u'"': out += "&quot;"; continue;
      case u'&': out += "&amp;"; continue;
      case u'\'': out += "&apos;"; continue;
      case u'<': out += "&lt;"; continue;
      case u'>': out += "&gt;"; continue;
      default: break;
    }
    if (content && (c < 0x20 || (c == u' ' && (i == 0 || i == length - 1)))) {
      char ref[16];
      std::snprintf(ref, sizeof(ref), "&#x%02X;", static_cast<unsigned>(c));
      out += ref;
      continue;
    }
    int run = 1;
    if ((c & 0xFC00) == 0xD800 && i + 1 < length && (text.GetAt(i + 1) & 0xFC00) == 0xDC00)
      run = 2;
    out += text.Mid(i, run).UTF8Encode();
    i += run - 1;
  }
  return out;
}

// One colour component: the decimal times 255, truncated and held to 0..255.
DWORD Component(const CFX_WideString& value) {
  const double scaled = PDE_ParseDecimal(value) * 255.0;
  return static_cast<DWORD>(std::clamp(static_cast<int>(scaled), 0, 255));
}

}  // namespace

std::unique_ptr<CXML_Element> PDE_ParseSettingsDocument(const BYTE* data, size_t size,
                                                        BOOL keepSpaces) {
  if (!data || !size) return nullptr;
  if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
    data += 3;
    size -= 3;
  }
  return std::unique_ptr<CXML_Element>(CXML_Element::Parse(data, size, keepSpaces));
}

double PDE_ParseDecimal(const CFX_WideString& text) {
  const CFX_ByteString utf8 = text.UTF8Encode();
  return FX_atof(std::string_view(utf8.c_str(), utf8.GetLength()));
}

int PDE_ParseInteger(const CFX_WideString& text) {
  const CFX_ByteString utf8 = text.UTF8Encode();
  return FX_atoi(std::string_view(utf8.c_str(), utf8.GetLength()));
}

CFX_ByteString PDE_XmlEscapeText(const CFX_WideString& piece) { return Escape(piece, true); }

CFX_ByteString PDE_XmlEscapeName(const CFX_WideString& name) { return Escape(name, false); }

CFX_ByteString PDE_ColorToXml(DWORD color) {
  CFX_ByteString text;
  text.Format("<Color b=\"%f\" r=\"%f\" g=\"%f\"/>", ((color >> 16) & 0xFF) / 255.0,
              (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0);
  return text;
}

CFX_ByteString PDE_ValueToXml(const char* element, float value) {
  CFX_ByteString text;
  text.Format("<%s value=\"%.2f\"/>", element, static_cast<double>(value));
  return text;
}

CFX_ByteString PDE_LocationToXml(int onTop) {
  CFX_ByteString text;
  text.Format("<Location ontop=\"%d\"/>", onTop);
  return text;
}

CFX_ByteString PDE_PageRangeToXml(const _tagPDE_PD_PAGERANGE& range) {
  CFX_ByteString text;
  text.Format("<PageRange end=\"%d\" start=\"%d\" even=\"%d\" odd=\"%d\" />", range.end,
              range.start, range.even, range.odd);
  return text;
}

CFX_ByteString PDE_AlignmentToXml(const _tagPDE_PD_ALIGNMENT& a) {
  // The document holds displacements in PDF directions.
  const double horizontal = a.horizalign == 2 ? -a.horizvalue : a.horizvalue;
  const double vertical = a.vertalign == 0 ? -a.vertvalue : a.vertvalue;
  CFX_ByteString text;
  text.Format("<Alignment unit=\"%d\" horizvalue=\"%f\" vertvalue=\"%f\" horizalign=\"%d\" "
              "vertalign=\"%d\"/>",
              a.unit, horizontal, vertical, a.horizalign, a.vertalign);
  return text;
}

void PDE_ReadColor(const CXML_Element* element, DWORD* color) {
  if (!element || !color) return;
  DWORD r = 0, g = 0, b = 0;
  for (DWORD i = 0; i < element->CountAttrs(); ++i) {
    CFX_ByteString space, name;
    CFX_WideString value;
    element->GetAttrByIndex(static_cast<int>(i), space, name, value);
    if (name == "r") r = Component(value);
    else if (name == "g") g = Component(value);
    else if (name == "b") b = Component(value);
  }
  *color = r + g * 256 + b * 65536;
}

void PDE_ReadValue(const CXML_Element* element, float* value) {
  CFX_WideString text;
  if (element && value && element->GetAttrValue("value", text))
    *value = static_cast<float>(PDE_ParseDecimal(text));
}

void PDE_ReadLocation(const CXML_Element* element, int* onTop) {
  CFX_WideString text;
  if (element && onTop && element->GetAttrValue("ontop", text)) *onTop = PDE_ParseInteger(text);
}

void PDE_ReadPageRange(const CXML_Element* element, _tagPDE_PD_PAGERANGE* range) {
  if (!element || !range) return;
  for (DWORD i = 0; i < element->CountAttrs(); ++i) {
    CFX_ByteString space, name;
    CFX_WideString value;
    element->GetAttrByIndex(static_cast<int>(i), space, name, value);
    if (name == "end") range->end = PDE_ParseInteger(value);
    else if (name == "start") range->start = PDE_ParseInteger(value);
    else if (name == "even") range->even = PDE_ParseInteger(value);
    else if (name == "odd") range->odd = PDE_ParseInteger(value);
  }
}

void PDE_ReadAlignment(const CXML_Element* element, _tagPDE_PD_ALIGNMENT* a) {
  if (!element || !a) return;
  for (DWORD i = 0; i < element->CountAttrs(); ++i) {
    CFX_ByteString space, name;
    CFX_WideString value;
    element->GetAttrByIndex(static_cast<int>(i), space, name, value);
    if (name.EqualNoCase("unit")) a->unit = PDE_ParseInteger(value);
    else if (name.EqualNoCase("horizvalue")) a->horizvalue = static_cast<float>(PDE_ParseDecimal(value));
    else if (name.EqualNoCase("vertvalue")) a->vertvalue = static_cast<float>(PDE_ParseDecimal(value));
    else if (name.EqualNoCase("horizalign")) a->horizalign = PDE_ParseInteger(value);
    else if (name.EqualNoCase("vertalign")) a->vertalign = PDE_ParseInteger(value);
  }
  if (a->horizalign == 2) a->horizvalue = -a->horizvalue;
  if (a->vertalign == 0) a->vertvalue = -a->vertvalue;
}

BOOL _tagPDE_PD_PAGERANGE::Contains(int index) const {
  const bool inRange = (start < 0 && end < 0) || (start <= index && index <= end);
  const bool parity = (even && index % 2 == 1) || (odd && index % 2 == 0);
  return inRange && parity;
}

BOOL _tagPDE_PD_PAGERANGE::SelectsAnyPage(int pageCount) const {
  if (odd && even) return TRUE;
  if (start < 0 && end < 0) return pageCount >= 2 ? TRUE : (odd ? TRUE : FALSE);
  if (end - start > 0) return TRUE;
  return (even && start % 2 == 1) || (odd && start % 2 == 0);
}

int _tagPDE_PD_PAGERANGE::Ordinal(int index) const {
  const int p = index - (start > 0 ? start : 0);
  return (!even) != (!odd) ? p / 2 : p;
}

void _tagPDE_PD_ALIGNMENT::Reset(IPDE_PD_FormatServices* pServices) {
  const int preference = pServices ? pServices->GetUnitType() : 1;
  unit = preference == 0 ? 0 : preference == 2 ? 3 : preference == 3 ? 4 : 1;
  horizalign = 1;
  vertalign = 1;
  horizvalue = 0;
  vertvalue = 0;
}

bool _tagPDE_PD_ALIGNMENT::operator==(const _tagPDE_PD_ALIGNMENT& o) const {
  return unit == o.unit && horizalign == o.horizalign && vertalign == o.vertalign &&
         std::memcmp(&horizvalue, &o.horizvalue, sizeof(float)) == 0 &&
         std::memcmp(&vertvalue, &o.vertvalue, sizeof(float)) == 0;
}
