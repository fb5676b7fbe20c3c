/*
 * Keeps the six texts of a header and footer with their font, margins and number formats, converts
 * them to and from a settings document, and computes the matrices that place a text and shrink the
 * page. In the object a macro is plain text between << and >>; in the document a known date or
 * page macro is an element, and TextToXmlContent and XmlContentToText translate between the two.
 * Bates counting is separate state: BatesCounter selects a series, the number getters report on
 * the selected one, and CopyBatesState hands the series on, since Equals, Clone and the document
 * leave the counters out.
 */
#include "pagedesign/format/_tagPDE_PD_HAFSETTINGS.h"

#include <cmath>
#include <cstring>

#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/IPDE_PD_FormatServices.h"
#include "pagedesign/format/PageDesignFormats.h"
#include "pagedesign/format/settings_xml.h"

namespace {

// Compares the stored bytes: 0.0 and -0.0 differ, and a NaN equals an identical NaN, unlike with
// ==.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// Prefers the face name the services find for their default font and falls back to the default
// name itself when the search gives nothing.
CFX_WideString DefaultFace(IPDE_PD_FormatServices* services) {
  if (!services) return CFX_WideString();
  CFX_WideString face = services->GetDefaultFontName();
  const CFX_WideString mapped = services->FindFaceName(face);
  return mapped.IsEmpty() ? face : mapped;
}

}  // namespace

_tagPDE_PD_HAFSETTINGS::_tagPDE_PD_HAFSETTINGS(IPDE_PD_FormatServices* pServices) {
  Reset(pServices);
}

void _tagPDE_PD_HAFSETTINGS::Reset(IPDE_PD_FormatServices* pServices) {
  _tagPDE_PD_SETTINGS::Reset(pServices);
  for (CFX_WideString* text : {&m_HeaderLeft, &m_HeaderRight, &m_HeaderCenter, &m_FooterLeft,
                               &m_FooterRight, &m_FooterCenter})
    *text = CFX_WideString();
  m_FixedPrint = 0;
  m_Shrink = 0;
  m_Color = 0;
  // The default font can only come from the services, so without them both the name and the size
  // keep their present values.
  if (pServices) {
    m_FontName = DefaultFace(pServices);
    m_FontSize = 9.0f;
  }
  m_TopMargin = 36.0f;
  m_LeftMargin = 72.0f;
  m_BottomMargin = 36.0f;
  m_RightMargin = 72.0f;
  m_Embed = 0;
  m_Underline = 0;
  m_DateFormat = 0;
  m_PageNumberFormat = 0;
  m_PageNumberOffset = 0;
}

// Fixes the slot order the loops and GetSlotMatrix share: 0 to 2 are header left, centre and
// right, 3 to 5 the same for the footer. Another slot gives a static empty text, so the returned
// reference stays valid after the call.
const CFX_WideString& _tagPDE_PD_HAFSETTINGS::GetSlotText(int slot) const {
  static const CFX_WideString kEmpty;
  switch (slot) {
    case 0: return m_HeaderLeft;
    case 1: return m_HeaderCenter;
    case 2: return m_HeaderRight;
    case 3: return m_FooterLeft;
    case 4: return m_FooterCenter;
    case 5: return m_FooterRight;
    default: return kEmpty;
  }
}

// Looks at the texts alone; font, margins and formats do not make a record count as filled.
BOOL _tagPDE_PD_HAFSETTINGS::IsEmpty() const {
  for (int slot = 0; slot < 6; ++slot) {
    if (!GetSlotText(slot).IsEmpty()) return FALSE;
  }
  return TRUE;
}

BOOL _tagPDE_PD_HAFSETTINGS::Equals(const _tagPDE_PD_SETTINGS& other) const {
  const auto* o = dynamic_cast<const _tagPDE_PD_HAFSETTINGS*>(&other);
  if (!o) return FALSE;
  for (int slot = 0; slot < 6; ++slot) {
    if (GetSlotText(slot) != o->GetSlotText(slot)) return FALSE;
  }
  // Margins must match bit for bit, while font sizes may differ by up to 0.001: 9.0 and 9.0005 are
  // equal as sizes but not as margins.
  return m_FontName == o->m_FontName && m_Underline == o->m_Underline && m_Embed == o->m_Embed &&
         m_Color == o->m_Color && m_DateFormat == o->m_DateFormat &&
         m_PageNumberOffset == o->m_PageNumberOffset &&
         m_PageNumberFormat == o->m_PageNumberFormat && SameBits(m_TopMargin, o->m_TopMargin) &&
         SameBits(m_LeftMargin, o->m_LeftMargin) && SameBits(m_BottomMargin, o->m_BottomMargin) &&
         SameBits(m_RightMargin, o->m_RightMargin) && m_Shrink == o->m_Shrink &&
         m_FixedPrint == o->m_FixedPrint && m_PageRange == o->m_PageRange &&
         std::fabs(m_FontSize - o->m_FontSize) <= 0.001f;
}

// Another kind of settings is left to the base class. Clone relies on this list, so a new member
// left out here is missing in clones too.
void _tagPDE_PD_HAFSETTINGS::CopyFrom(const _tagPDE_PD_SETTINGS& other) {
  const auto* o = dynamic_cast<const _tagPDE_PD_HAFSETTINGS*>(&other);
  if (!o) {
    _tagPDE_PD_SETTINGS::CopyFrom(other);
    return;
  }
  m_PageRange = o->m_PageRange;
  m_FontName = o->m_FontName;
  m_FontSize = o->m_FontSize;
  m_Underline = o->m_Underline;
  m_Embed = o->m_Embed;
  m_TopMargin = o->m_TopMargin;
  m_LeftMargin = o->m_LeftMargin;
  m_BottomMargin = o->m_BottomMargin;
  m_RightMargin = o->m_RightMargin;
  m_Color = o->m_Color;
  m_Shrink = o->m_Shrink;
  m_FixedPrint = o->m_FixedPrint;
  m_PageNumberOffset = o->m_PageNumberOffset;
  m_PageNumberFormat = o->m_PageNumberFormat;
  m_DateFormat = o->m_DateFormat;
  m_HeaderLeft = o->m_HeaderLeft;
  m_HeaderRight = o->m_HeaderRight;
  m_HeaderCenter = o->m_HeaderCenter;
  m_FooterLeft = o->m_FooterLeft;
  m_FooterRight = o->m_FooterRight;
  m_FooterCenter = o->m_FooterCenter;
}

std::unique_ptr<_tagPDE_PD_SETTINGS> _tagPDE_PD_HAFSETTINGS::Clone() const {
  auto copy = std::make_unique<_tagPDE_PD_HAFSETTINGS>();
  copy->CopyFrom(*this);
  return copy;
}

// Alternates between plain stretches, which are escaped, and macros, which are looked up by name.
// With a<<x>>b, open is 1 and close is 4, the name is x and the search goes on at 6; the b is
// added after the loop.
CFX_ByteString _tagPDE_PD_HAFSETTINGS::TextToXmlContent(const CFX_WideString& text) const {
  PageDesignFormats formats;
  CFX_ByteString out;
  int i = 0;
  for (;;) {
    const int open = text.Find(u"<<", i);
    if (open < 0) break;
    const int close = text.Find(u">>", open + 2);
    // An opening mark without a closing one is ordinary text; the tail after the loop picks it up
    // from i.
    if (close < 0) break;
    out += XmlEscapeText(text.Mid(i, open - i));
    const CFX_WideString name = text.Mid(open + 2, close - open - 2);
    const int date = formats.GetDateFormatIndex(name);
    // Dates are tried first, and a hit skips the page lookup.
    const int page = date < 0 ? formats.GetPageFormatIndex(name) : -1;
    // A name neither lookup knows, such as a Bates macro with its # fields, is kept with its marks
    // as escaped text, so the reader meets it as plain content.
    CFX_ByteString macro;
    if (date >= 0)
      formats.DateFormatToXml(date, &macro);
    else if (page >= 0)
      formats.PageFormatToXml(page, m_PageNumberOffset, &macro);
    else
      macro = XmlEscapeText(text.Mid(open, close + 2 - open));
    out += macro;
    i = close + 2;
    if (i >= text.GetLength()) break;
  }
  out += XmlEscapeText(text.Mid(i));
  return out;
}

// Joins the content pieces and turns Page and Date elements back into macros; other elements add
// nothing, and a null element gives the empty text. An offset on these inner Page elements is not
// used: ReadXml takes it from a Page element directly under the root.
CFX_WideString _tagPDE_PD_HAFSETTINGS::XmlContentToText(const CXML_Element* element) {
  PageDesignFormats formats;
  CFX_WideString text;
  for (DWORD i = 0; element && i < element->CountChildren(); ++i) {
    switch (element->GetChildType(i)) {
      case CXML_Element::Content:
        text += element->GetContent(i);
        break;
      case CXML_Element::Element: {
        const CXML_Element* child = element->GetElement(i);
        CFX_WideString name;
        if (child->GetTagName() == "Page") {
          formats.PageXmlToFormatName(child, &name);
          text += u"<<";
          text += name;
          text += u">>";
        } else if (child->GetTagName() == "Date") {
          formats.DateXmlToFormatName(child, &name);
          text += u"<<";
          text += name;
          text += u">>";
        }
        break;
      }
      default:
        // A child that is neither content nor element discards all the text collected so far.
        return CFX_WideString();
    }
  }
  return text;
}

void _tagPDE_PD_HAFSETTINGS::WriteXml(CFX_ByteString& out, IPDE_PD_FormatServices* pServices) {
  const CFX_ByteString name = PDE_XmlEscapeName(MapFontNameForXml(m_FontName, pServices));
  // Size and margins are written with one decimal, so 9.04 comes back as 9.0 and the record no
  // longer compares equal after a round trip.
  const double size = m_FontSize;
  CFX_ByteString part;
  if (m_Underline && m_Embed)
    part.Format("<Font name=\"%s\" size=\"%.1f\" underline=\"true\" Embed =\"true\"/>", name.c_str(), size);
  else if (m_Underline)
    part.Format("<Font name=\"%s\" size=\"%.1f\" underline=\"true\"/>", name.c_str(), size);
  else if (m_Embed)
    part.Format("<Font name=\"%s\" size=\"%.1f\" Embed =\"true\"/>", name.c_str(), size);
  else
    part.Format("<Font name=\"%s\" size=\"%.1f\"/>", name.c_str(), size);
  // Copied out first, because part is formatted again for each of the next elements.
  CFX_ByteString body = part;
  body += PDE_ColorToXml(m_Color);
  part.Format("<Margin top=\"%.1f\" left=\"%.1f\" right=\"%.1f\" bottom=\"%.1f\" />",
              static_cast<double>(m_TopMargin), static_cast<double>(m_LeftMargin),
              static_cast<double>(m_RightMargin), static_cast<double>(m_BottomMargin));
  body += part;
  part.Format("<Appearance shrink=\"%d\" fixedprint=\"%d\" />", m_Shrink, m_FixedPrint);
  body += part;
  body += PDE_PageRangeToXml(m_PageRange);
  PageDesignFormats formats;
  formats.PageFormatToXml(m_PageNumberFormat, m_PageNumberOffset, &part);
  body += part;
  // An index out of range gives no Date element, and a reader then keeps the format it had.
  if (formats.DateFormatToXml(m_DateFormat, &part)) body += part;
  body += "<Header><Left>" + TextToXmlContent(m_HeaderLeft) + "</Left><Center>" +
         TextToXmlContent(m_HeaderCenter) + "</Center><Right>" + TextToXmlContent(m_HeaderRight) +
         "</Right></Header>";
  body += "<Footer><Left>" + TextToXmlContent(m_FooterLeft) + "</Left><Center>" +
         TextToXmlContent(m_FooterCenter) + "</Center><Right>" + TextToXmlContent(m_FooterRight) +
         "</Right></Footer>";
  out = ComposeXmlDocument(PDE_SettingsKind::HeaderFooter, body);
}

BOOL _tagPDE_PD_HAFSETTINGS::ReadXml(const BYTE* data, size_t size,
                                     IPDE_PD_FormatServices* pServices) {
  std::unique_ptr<CXML_Element> root = PDE_ParseSettingsDocument(data, size, TRUE);
  if (!root) return FALSE;
  // Some version attribute must be 8.0 or higher. This is settled before any field changes, so a
  // rejected document leaves the object as it was.
  bool accepted = false;
  for (DWORD i = 0; i < root->CountAttrs() && !accepted; ++i) {
    CFX_ByteString space, name;
    CFX_WideString value;
    root->GetAttrByIndex(static_cast<int>(i), space, name, value);
    accepted = name == "version" && static_cast<float>(PDE_ParseDecimal(value)) >= 8.0f;
  }
  if (!accepted) return FALSE;

  PageDesignFormats formats;
  for (DWORD i = 0; i < root->CountChildren(); ++i) {
    const CXML_Element* child = root->GetElement(i);
    if (!child) continue;
    const CFX_ByteString tag = child->GetTagName();
    if (tag == "Font") {
      // Attribute names are matched without case here, but exactly for Margin and Appearance.
      for (DWORD a = 0; a < child->CountAttrs(); ++a) {
        CFX_ByteString space, name;
        CFX_WideString value;
        child->GetAttrByIndex(static_cast<int>(a), space, name, value);
        if (name.EqualNoCase("name") && !value.IsEmpty()) {
          m_FontName = MapFontNameFromXml(value, pServices);
        } else if (name.EqualNoCase("size") && !value.IsEmpty()) {
          m_FontSize = static_cast<float>(PDE_ParseDecimal(value));
        } else if (name.EqualNoCase("underline") && value.EqualNoCase(u"true")) {
          // Only the value true is acted on, here and for Embed: a document can switch the flag on
          // but not off, so one set earlier stays set unless Reset ran before the load.
          m_Underline = 1;
        } else if (name.EqualNoCase("Embed") && value.EqualNoCase(u"true")) {
          m_Embed = 1;
        }
      }
    } else if (tag == "Color") {
      PDE_ReadColor(child, &m_Color);
    } else if (tag == "PageRange") {
      PDE_ReadPageRange(child, &m_PageRange);
    } else if (tag == "Margin") {
      for (DWORD a = 0; a < child->CountAttrs(); ++a) {
        CFX_ByteString space, name;
        CFX_WideString value;
        child->GetAttrByIndex(static_cast<int>(a), space, name, value);
        if (value.IsEmpty()) continue;
        const float number = static_cast<float>(PDE_ParseDecimal(value));
        if (name == "top") m_TopMargin = number;
        else if (name == "left") m_LeftMargin = number;
        else if (name == "right") m_RightMargin = number;
        else if (name == "bottom") m_BottomMargin = number;
      }
    } else if (tag == "Appearance") {
      for (DWORD a = 0; a < child->CountAttrs(); ++a) {
        CFX_ByteString space, name;
        CFX_WideString value;
        child->GetAttrByIndex(static_cast<int>(a), space, name, value);
        if (name == "shrink") m_Shrink = PDE_ParseInteger(value) ? 1 : 0;
        else if (name == "fixedprint") m_FixedPrint = PDE_ParseInteger(value) ? 1 : 0;
      }
    } else if (tag == "Page") {
      CFX_WideString offset;
      // Without an offset attribute the present offset stays, while the format below is set in
      // either case.
      if (child->GetAttrValue("offset", offset)) m_PageNumberOffset = PDE_ParseInteger(offset);
      CFX_WideString name;
      formats.PageXmlToFormatName(child, &name);
      m_PageNumberFormat = formats.GetPageFormatIndex(name);
    } else if (tag == "Date") {
      CFX_WideString name;
      formats.DateXmlToFormatName(child, &name);
      m_DateFormat = formats.GetDateFormatIndex(name);
    } else if (tag == "Header" || tag == "Footer") {
      const bool header = tag == "Header";
      for (DWORD c = 0; c < child->CountChildren(); ++c) {
        const CXML_Element* part = child->GetElement(c);
        if (!part) continue;
        const CFX_ByteString which = part->GetTagName();
        CFX_WideString* target = nullptr;
        if (which == "Left") target = header ? &m_HeaderLeft : &m_FooterLeft;
        else if (which == "Center") target = header ? &m_HeaderCenter : &m_FooterCenter;
        else if (which == "Right") target = header ? &m_HeaderRight : &m_FooterRight;
        // The whole slot is replaced, so an empty Left element clears its text, while a missing
        // one leaves the text as it was.
        if (target) *target = XmlContentToText(part);
      }
    }
  }
  return TRUE;
}

void _tagPDE_PD_HAFSETTINGS::GetSlotMatrix(CFX_Matrix& matrix, const CFX_FloatRect& textBox,
                                           const CPDF_Page* pPage, int slot) const {
  CFX_FloatRect p;
  const int turn = GetDisplayedPageBox(pPage, &p);
  const float tw = std::fabs(textBox.right - textBox.left);
  const float th = std::fabs(textBox.top - textBox.bottom);
  // The box edges may run either way, top below bottom or right before left, so each margin is
  // added or subtracted to move inward from its edge.
  const bool up = p.top > p.bottom;
  float y = 0;
  int column = slot;
  if (slot <= 2) {
    y = up ? p.top - m_TopMargin + th : p.top + m_TopMargin - th;
  } else {
    y = up ? p.bottom + m_BottomMargin : p.bottom - m_BottomMargin;
    // Footer slots 3 to 5 become columns 0 to 2, so header and footer share the choice of x.
    column = slot - 3;
  }
  const bool rightward = p.right > p.left;
  float x = 0;
  if (slot > 5) {
    x = 0;
  } else if (column == 0) {
    x = rightward ? p.left + m_LeftMargin : p.left - m_LeftMargin;
  } else if (column == 2) {
    x = rightward ? p.right - m_RightMargin - tw : p.right + m_RightMargin + tw;
  } else {
    // g is the free space on each side of a centred text between the margins. With edges 0 and
    // 612, margins of 72 and a text 100 wide, g is (612 - 144 - 100) / 2 = 184 and x is 72 + 184 =
    // 256.
    const float g =
        (std::fabs(p.right - p.left) - std::fabs(m_LeftMargin + m_RightMargin) - tw) / 2;
    x = p.left < p.right ? p.left + m_LeftMargin + g : p.left - m_LeftMargin - g;
  }
  // The cases turn the text by one, two or three quarters counter-clockwise. For 1 and 3 it runs
  // along the other page axis, so x and y change places in the translation.
  switch (turn) {
    case 1: matrix = CFX_Matrix(0, 1, -1, 0, y, x); break;
    case 2: matrix = CFX_Matrix(-1, 0, 0, -1, x, y); break;
    case 3: matrix = CFX_Matrix(0, -1, 1, 0, y, x); break;
    default: matrix = CFX_Matrix(1, 0, 0, 1, x, y); break;
  }
}

void _tagPDE_PD_HAFSETTINGS::GetShrinkMatrix(CFX_Matrix& matrix, CPDF_Page* pPage) const {
  matrix.SetIdentity();
  if (!pPage) return;
  pPage->ParseContent();
  const CFX_FloatRect box = pPage->GetPageBBox();
  // A box without height would divide by zero below; the identity set above is then the result.
  if (box.right <= box.left || box.top <= box.bottom) return;
  // Only the top and bottom margins set the factor: a height of 792 with margins of 36 gives 720 /
  // 792, about 0.909. The width shrinks by the same factor, and half of what it frees, about 27.8
  // of 612, becomes the shift to the right. m_Shrink is not looked at, so that choice is the
  // caller's.
  const float s = std::fabs((box.top - m_TopMargin) - (box.bottom + m_BottomMargin)) /
                  std::fabs(box.top - box.bottom);
  matrix.Scale(s, s);
  matrix.Translate(box.left + (box.right - box.left) * (1 - s) / 2, box.bottom + m_BottomMargin);
}

// Makes the given number the selected series and returns its counter for the caller to advance. A
// series met for the first time gets a new counter with first 0 and last -1.
_tagPDE_PD_BATESCOUNTER& _tagPDE_PD_HAFSETTINGS::BatesCounter(
    const _tagPDE_PD_BATESNUMBER& number) {
  if (!(number == m_BatesNumber)) m_BatesNumber = number;
  const CFX_ByteString key = PageDesignFormats::BuildBatesKey(number);
  return m_BatesCounters[std::string(key.c_str(), key.GetLength())];
}

// Searches without creating, so asking for a number does not start a series; null until the
// selected one has a counter.
const _tagPDE_PD_BATESCOUNTER* _tagPDE_PD_HAFSETTINGS::KeptCounter() const {
  const CFX_ByteString key = PageDesignFormats::BuildBatesKey(m_BatesNumber);
  const auto it = m_BatesCounters.find(std::string(key.c_str(), key.GetLength()));
  return it == m_BatesCounters.end() ? nullptr : &it->second;
}

int64_t _tagPDE_PD_HAFSETTINGS::GetBatesFirstNumber() const {
  const _tagPDE_PD_BATESCOUNTER* counter = KeptCounter();
  return counter ? m_BatesNumber.start + counter->first : -1;
}

// With start 100 and offsets 0 to 2 used, the last number is 102 and the first 100. A counter not
// used yet has last -1 and gives 99, below the first number; a series without a counter gives -1.
int64_t _tagPDE_PD_HAFSETTINGS::GetBatesLastNumber() const {
  const _tagPDE_PD_BATESCOUNTER* counter = KeptCounter();
  return counter ? m_BatesNumber.start + counter->last : -1;
}

// Goes on where the other record stopped instead of repeating its numbers. Series known only to
// this record stay, and those with the same key are overwritten.
void _tagPDE_PD_HAFSETTINGS::CopyBatesState(const _tagPDE_PD_HAFSETTINGS& other) {
  m_BatesNumber = other.m_BatesNumber;
  for (const auto& [key, counter] : other.m_BatesCounters) {
    _tagPDE_PD_BATESCOUNTER next;
    // A counter with first 0 and last 4 continues with first 5. One with last below first has
    // given out nothing and keeps its first, so copying twice without use in between skips no
    // numbers.
    next.first = counter.last >= counter.first ? counter.last + 1 : counter.first;
    next.last = -1;
    m_BatesCounters[key] = next;
  }
}
