/*
 * Writes page-design settings as XML fragments, reads them back, and turns the same settings into
 * a page placement matrix. For writing, fragments from the ToXml functions are joined and wrapped
 * by ComposeXmlDocument; for reading, PDE_ParseSettingsDocument yields the element tree whose
 * children go to the readers. Several readers leave a target untouched when its attribute is
 * missing, so defaults belong in place before reading. Edge offsets are held inward in memory but
 * follow PDF axes (right and up) in the document and in the matrix, so the sign changes at both
 * borders.
 */
#include "pagedesign/format/settings_xml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/format/IPDE_PD_FormatServices.h"

// A const at namespace scope has internal linkage by default; the extern declaration in the
// included header is what lets other sources link to this one.
const char kPDE_XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

namespace {

// With content set, control characters and a space at either end become character references, so "
// a b" gives "&#x20;a b" while the inner space stays plain. Without it only the five entities are
// replaced.
CFX_ByteString Escape(const CFX_WideString& text, bool content) {
  CFX_ByteString out;
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    const FX_WCHAR c = text.GetAt(i);
    switch (c) {
      // Each continue here belongs to the for loop, not the switch, so an escaped character never
      // reaches the encoding below.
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
    // A high surrogate followed by a low one is encoded as one two-unit run, because the halves
    // mean a character only together. An unpaired half goes through alone.
    int run = 1;
    if ((c & 0xFC00) == 0xD800 && i + 1 < length && (text.GetAt(i + 1) & 0xFC00) == 0xDC00)
      run = 2;
    out += text.Mid(i, run).UTF8Encode();
    i += run - 1;
  }
  return out;
}

// One colour component: the decimal held to 0..1, times 255, truncated.
DWORD Component(const CFX_WideString& value) {
  // The clamp keeps each component within one byte, so PDE_ReadColor can add the shifted
  // components without a carry into the next. It relies on PDE_ParseDecimal never returning NaN,
  // which a clamp would let through. "0.5" gives 127 and "7" gives 255.
  const double fraction = std::clamp(PDE_ParseDecimal(value), 0.0, 1.0);
  return static_cast<DWORD>(fraction * 255.0);
}

}  // namespace

std::unique_ptr<CXML_Element> PDE_ParseSettingsDocument(const BYTE* data, size_t size,
                                                        BOOL keepSpaces) {
  // The limit is checked before the byte-order mark is removed, so those three bytes count towards
  // it; a document of exactly the maximum size is still accepted.
  if (!data || !size || size > kPDE_MaxSettingsDocumentSize) return nullptr;
  if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
    data += 3;
    size -= 3;
  }
  return std::unique_ptr<CXML_Element>(CXML_Element::Parse(data, size, keepSpaces));
}

double PDE_ParseDecimal(const CFX_WideString& text) {
  // The view passed on points into this local string, which therefore has to outlive the
  // conversion call.
  const CFX_ByteString utf8 = text.UTF8Encode();
  const double value = FX_atof(std::string_view(utf8.c_str(), utf8.GetLength()));
  // "inf", "nan" and overflowing exponents are not numbers a setting can hold.
  return std::isfinite(value) ? value : 0.0;
}

int PDE_ParseInteger(const CFX_WideString& text) {
  const CFX_ByteString utf8 = text.UTF8Encode();
  return FX_atoi(std::string_view(utf8.c_str(), utf8.GetLength()));
}

// The fragments are inserted as they are, so text in them must already have been through the
// escaping functions and their tags must balance.
CFX_ByteString ComposeXmlDocument(PDE_SettingsKind kind, const CFX_ByteString& fragments) {
  // Rows are picked by the numeric value of PDE_SettingsKind, so their order must match the
  // enumerators and a new kind needs a row at the same position.
  static const char* const kRoots[][2] = {
      {"<BackgroundSettings version=\"8.0\">", "</BackgroundSettings>"},
      {"<HeaderFooterSettings version=\"8.0\">", "</HeaderFooterSettings>"},
      {"<WatermarkSettings version = \"8.0\">", "</WatermarkSettings>"},
  };
  const auto& root = kRoots[static_cast<int>(kind)];
  CFX_ByteString out = kPDE_XmlDeclaration;
  out += root[0];
  out += fragments;
  out += root[1];
  return out;
}

CFX_ByteString XmlEscapeText(const CFX_WideString& piece) { return Escape(piece, true); }

CFX_ByteString PDE_XmlEscapeName(const CFX_WideString& name) { return Escape(name, false); }

// Without services, or when they know no localised name, the face is written unchanged;
// MapFontNameFromXml falls back the same way, so an unknown font name survives a round trip.
CFX_WideString MapFontNameForXml(const CFX_WideString& face, IPDE_PD_FormatServices* pServices) {
  const CFX_WideString localized = pServices ? pServices->GetLocalizedName(face) : CFX_WideString();
  return localized.IsEmpty() ? face : localized;
}

CFX_WideString MapFontNameFromXml(const CFX_WideString& name, IPDE_PD_FormatServices* pServices) {
  const CFX_WideString face = pServices ? pServices->FindFaceName(name) : CFX_WideString();
  return face.IsEmpty() ? name : face;
}

// Red sits in the lowest byte and blue in the third; the top byte is ignored. 0x000000FF is
// written as b 0.000000, r 1.000000, g 0.000000.
CFX_ByteString PDE_ColorToXml(DWORD color) {
  CFX_ByteString text;
  text.Format("<Color b=\"%f\" r=\"%f\" g=\"%f\"/>", ((color >> 16) & 0xFF) / 255.0,
              (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0);
  return text;
}

// Two decimals are kept, so 0.333 is stored as 0.33. The element name goes in unescaped and must
// be a valid tag name.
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

// Offsets measured from the right (horizalign 2) or top (vertalign 0) edge are negated, since
// inward there means left or down: 10 from the top is written as -10. PDE_ReadAlignment applies
// the same two flips in reverse, so the pair must change together.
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

// Unlike the other readers, this one replaces the whole target whenever an element is given: an
// element with no r, g or b sets black. Attribute names are matched with exact case.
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

void PDE_ReadAppearanceFlags(const CXML_Element* element,
                             std::initializer_list<std::pair<const char*, int*>> flags) {
  if (!element) return;
  for (DWORD i = 0; i < element->CountAttrs(); ++i) {
    CFX_ByteString space, name;
    CFX_WideString value;
    element->GetAttrByIndex(static_cast<int>(i), space, name, value);
    for (const auto& [flagName, target] : flags) {
      // Only the exact text "0" clears a flag, so "00", "false" or an empty value sets it. Flags
      // whose attribute is absent keep their value; the target pointers must not be null.
      if (name == flagName) *target = value == u"0" ? 0 : 1;
    }
  }
}

// A missing attribute keeps the old value, but one that is present without a leading number stores
// 0.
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
  // The flips wait until all attributes are read, because the sign depends on the alignment and
  // PDE_AlignmentToXml writes the offsets ahead of it.
  if (a->horizalign == 2) a->horizvalue = -a->horizvalue;
  if (a->vertalign == 0) a->vertvalue = -a->vertvalue;
}

// Indexes count from 0, so an odd index is an even page: start 0, end 4 with only even set accepts
// indexes 1 and 3. Both bounds negative means no limit, and with neither parity flag set nothing
// matches.
BOOL _tagPDE_PD_PAGERANGE::Contains(int index) const {
  const bool inRange = (start < 0 && end < 0) || (start <= index && index <= end);
  const bool parity = (even && index % 2 == 1) || (odd && index % 2 == 0);
  return inRange && parity;
}

BOOL _tagPDE_PD_PAGERANGE::SelectsAnyPage(int pageCount) const {
  if (odd && even) return TRUE;
  // Two or more pages include both parities; a single page has index 0, which only the odd flag
  // selects.
  if (start < 0 && end < 0) return pageCount >= 2 ? TRUE : (odd ? TRUE : FALSE);
  // A range of at least two neighbouring indexes holds one of each parity. A one-page range is
  // left to the parity test below: index 3 is page 4 and needs the even flag.
  if (end - start > 0) return TRUE;
  return (even && start % 2 == 1) || (odd && start % 2 == 0);
}

// Zero-based position of a selected page within the selection, meant for indexes that Contains
// accepts. A negative start counts from 0. With exactly one parity flag every second page is
// skipped, so the distance is halved: from start 0 with only even set, indexes 1 and 3 give 0 and
// 1.
int _tagPDE_PD_PAGERANGE::Ordinal(int index) const {
  const int p = index - (start > 0 ? start : 0);
  // The negations turn the int flags into bools, so two different nonzero values still count as
  // both set.
  return (!even) != (!odd) ? p / 2 : p;
}

void _tagPDE_PD_ALIGNMENT::Reset(IPDE_PD_FormatServices* pServices) {
  const int preference = pServices ? pServices->GetUnitType() : 1;
  // The service's preference numbers differ from the stored unit numbers: 0 stays 0, 2 becomes 3,
  // 3 becomes 4, and anything else, as well as missing services, becomes 1.
  unit = preference == 0 ? 0 : preference == 2 ? 3 : preference == 3 ? 4 : 1;
  horizalign = 1;
  vertalign = 1;
  horizvalue = 0;
  vertvalue = 0;
}

// Offsets are compared bit by bit, so 0.0 and -0.0 count as different and values that are merely
// close are not equal.
bool _tagPDE_PD_ALIGNMENT::operator==(const _tagPDE_PD_ALIGNMENT& o) const {
  return unit == o.unit && horizalign == o.horizalign && vertalign == o.vertalign &&
         std::memcmp(&horizvalue, &o.horizvalue, sizeof(float)) == 0 &&
         std::memcmp(&vertvalue, &o.vertvalue, sizeof(float)) == 0;
}

// Moves the content, as already transformed by the matrix, to its place in the target. With a
// target from 0 to 612, a box from 0 to 100, horizalign 2 and an offset of 20, the shift is 612 -
// 100 - 20 = 492.
void _tagPDE_PD_ALIGNMENT::ApplyToMatrix(CFX_Matrix& matrix, const CFX_FloatRect& content,
                                         const CFX_FloatRect& target) const {
  float hx = horizalign == 2 ? -horizvalue : horizvalue;
  float vy = vertalign == 0 ? -vertvalue : vertvalue;
  CFX_FloatRect box = content;
  matrix.TransformRect(box);
  // For unit 10 the offset is a fraction of the target's size, so 0.1 across a width of 600 moves
  // by 60. Offsets in any other unit are used as they are, with no conversion here.
  if (unit == 10) {
    hx *= target.right - target.left;
    vy *= target.top - target.bottom;
  }
  float e = 0;
  float f = 0;
  switch (horizalign) {
    case 0: e = target.left - box.left + hx; break;
    case 1: {
      const float targetCentre = target.left + (target.right - target.left) / 2;
      const float boxCentre = box.left + (box.right - box.left) / 2;
      e = targetCentre - boxCentre + hx;
      break;
    }
    case 2: e = target.right - box.right + hx; break;
    // An unknown alignment on either axis returns before the matrix is touched, so a valid
    // horizontal shift is not applied alone.
    default: return;
  }
  switch (vertalign) {
    case 0: f = target.top - box.top + vy; break;
    case 1: {
      const float targetCentre = target.bottom + (target.top - target.bottom) / 2;
      const float boxCentre = box.bottom + (box.top - box.bottom) / 2;
      f = targetCentre - boxCentre + vy;
      break;
    }
    case 2: f = target.bottom - box.bottom + vy; break;
    default: return;
  }
  matrix.Concat(CFX_Matrix(1, 0, 0, 1, e, f));
}

// The bits in steps choose which stages run, but their order is fixed: rotate, scale, align. Each
// stage measures the content through the matrix built so far, so scaling fits the rotated box and
// alignment places the scaled one.
CFX_Matrix PDE_PlacementMatrix(float rotation, float scale, bool relativeScale,
                               const _tagPDE_PD_ALIGNMENT& alignment,
                               const CFX_FloatRect& content, float pageWidth, float pageHeight,
                               int steps) {
  CFX_Matrix matrix;
  if (steps & kPDE_PlaceRotate) {
    CFX_FloatRect box = content;
    matrix.TransformRect(box);
    const float w = box.right - box.left;
    const float h = box.top - box.bottom;
    // A box without width or height is left unrotated.
    if (w > 0 && h > 0) {
      const float t = rotation * 3.1415925f / 180.0f;
      matrix.Concat(CFX_Matrix(1, 0, 0, 1, w / 2, h / 2));
      matrix.Concat(CFX_Matrix(std::cos(t), std::sin(t), -std::sin(t), std::cos(t), -w / 2, -h / 2));
    }
  }
  if (steps & kPDE_PlaceScale) {
    float s = scale;
    // A negative scale with relativeScale is a share of the largest size that fits the page. For
    // -0.5, a 200 by 100 box and a 600 by 800 page, the smaller ratio is 3, giving -1.5; the sign
    // is dropped below and the box becomes 300 wide, half the page.
    if (scale < 0 && relativeScale) {
      CFX_FloatRect box = content;
      matrix.TransformRect(box);
      const float w = box.right - box.left;
      const float h = box.top - box.bottom;
      // An empty content box has no size to fit; its scale is taken as is.
      if (w > 0 && h > 0) s = scale * std::min(pageWidth / w, pageHeight / h);
    }
    matrix.Concat(CFX_Matrix(std::fabs(s), 0, 0, std::fabs(s), 0, 0));
  }
  // Alignment has to come last: it measures the box again and cancels any displacement that
  // rotation and scaling left behind.
  if (steps & kPDE_PlaceAlign)
    alignment.ApplyToMatrix(matrix, content, CFX_FloatRect(0, 0, pageWidth, pageHeight));
  return matrix;
}

CFX_Matrix PDE_PlacementMatrix(float rotation, float scale, bool relativeScale,
                               const _tagPDE_PD_ALIGNMENT& alignment,
                               const CFX_FloatRect& content, const CPDF_Page* pPage, int steps) {
  return PDE_PlacementMatrix(rotation, scale, relativeScale, alignment, content,
                             pPage ? pPage->GetPageWidth() : 0, pPage ? pPage->GetPageHeight() : 0,
                             steps);
}

// TRUE means the tag was recognised, not that a value was stored. The readers ignore a null
// target, so a caller can leave out a fragment it does not want. Tag names are matched with exact
// case.
BOOL PDE_ReadImageFragment(const CXML_Element* child, const PDE_ImageFragments& t) {
  if (!child) return FALSE;
  const CFX_ByteString tag = child->GetTagName();
  if (tag == "Scale") PDE_ReadValue(child, t.scale);
  else if (tag == "Rotation") PDE_ReadValue(child, t.rotation);
  else if (tag == "Opacity") PDE_ReadValue(child, t.opacity);
  else if (tag == "Location") PDE_ReadLocation(child, t.onTop);
  else if (tag == "Color") PDE_ReadColor(child, t.color);
  else if (tag == "Alignment") PDE_ReadAlignment(child, t.alignment);
  else if (tag == "PageRange") PDE_ReadPageRange(child, t.pageRange);
  else return FALSE;
  return TRUE;
}

CFX_ByteString PDE_ImageFragmentsToXml(float scale, float rotation, float opacity, int onTop,
                                       DWORD color, const _tagPDE_PD_ALIGNMENT& alignment) {
  return PDE_ValueToXml("Scale", scale) + PDE_ValueToXml("Rotation", rotation) +
         PDE_ValueToXml("Opacity", opacity) + PDE_LocationToXml(onTop) + PDE_ColorToXml(color) +
         PDE_AlignmentToXml(alignment);
}
