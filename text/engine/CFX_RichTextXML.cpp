/*
 * Converts between rich-text XML and an edit by way of a flat list of styled runs. Reading goes
 * from SetXML through ParseXML into LoadElement, which walks the element tree, copies the parent's
 * style at each level, overlays the element's own and adds runs; TidyRuns then reduces the
 * paragraph marks to separators. ImportToEdit and GetPlainText consume that list. Writing does not
 * use the runs: ExportFromEdit walks the edit word by word and groups words of equal formatting
 * into spans. Both directions share m_sSpec, which decides how vertical-align is read and which
 * writing a super- or subscript changes.
 */
#include "text/engine/CFX_RichTextXML.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/CXML_Element.h"
#include "engine/core/fx_number_text.h"
#include "engine/graphics/CFX_Font.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_FontMap.h"
#include "text/engine/IFX_Edit_Iterator.h"

// A const at namespace scope would have internal linkage; the extern declarations in the header
// are what make these two visible elsewhere. ExportFromEdit writes them, while reading goes by tag
// name and does not compare them.
const char kRichTextXHTMLNamespace[] = "http://www.w3.org/1999/xhtml";
const char kRichTextXFADataNamespace[] = "http://www.xfa.org/schema/xfa-data/1.0/";

namespace {

// A horizontal scale in whole percent. The text may give any number; held
// within ten thousand percent either way it still converts to an integer.
float WholeScale(float percent) {
  // The cast drops the fraction, so 87.9 becomes 87. Clamping comes first because converting an
  // out-of-range float to an integer is undefined. NaN would pass through the clamp, so callers
  // hand in finite values; ReadNumber sees to that for parsed styles.
  return static_cast<float>(static_cast<int32_t>(std::clamp(percent, -10000.0f, 10000.0f)));
}

bool IsStyleSpace(FX_WCHAR c) {
  return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == u' ';
}

// Quotes go along with the space, so a value written as 'bold' compares equal to bold.
// IsStyleSpace leaves quotes alone.
bool IsValueTrim(FX_WCHAR c) {
  return c == u'\'' || c == u'"' || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The result points into the characters of s and must not outlive them. When every character
// matches, both ends meet and the view is empty.
std::u16string_view TrimView(std::u16string_view s, bool (*pred)(FX_WCHAR)) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && pred(s[first]))
    ++first;
  while (last > first && pred(s[last - 1]))
    --last;
  return s.substr(first, last - first);
}

CFX_WideString TrimBy(const CFX_WideString& s, bool (*pred)(FX_WCHAR)) {
  FX_STRSIZE first = 0;
  FX_STRSIZE last = s.GetLength();
  while (first < last && pred(s.GetAt(first)))
    ++first;
  while (last > first && pred(s.GetAt(last - 1)))
    --last;
  return s.Mid(first, last - first);
}

// The leading number of a value (units after it ignored); 0 when there is
// none or it is not finite.
float ReadNumber(std::u16string_view value) {
  // Only ASCII can belong to a number: anything else ends it.
  std::string ascii;
  // At most 64 characters are looked at, so the cost stays fixed however long the value is.
  ascii.reserve(std::min<size_t>(value.size(), 64));
  for (size_t i = 0; i < value.size() && i < 64; ++i) {
    const FX_WCHAR c = value[i];
    ascii += c < 0x80 ? static_cast<char>(c) : '\x7F';
  }
  // The finite test is made on the float, so a number that becomes infinite only when narrowed is
  // caught too.
  const float f = static_cast<float>(FX_atof(ascii));
  return std::isfinite(f) ? f : 0.0f;
}

// Folds just the ASCII capitals of s, so the prefix itself must be given in lower case or it
// cannot match.
bool StartsWithNoCase(std::u16string_view s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (s.size() < n)
    return false;
  for (size_t i = 0; i < n; ++i) {
    FX_WCHAR c = s[i];
    if (c >= u'A' && c <= u'Z')
      c = static_cast<FX_WCHAR>(c - u'A' + u'a');
    if (c != static_cast<FX_WCHAR>(prefix[i]))
      return false;
  }
  return true;
}

// "#RRGGBB" (the first character is dropped whatever it is) with red moved
// to the lowest byte; 0 when unreadable.
uint32_t ReadColor(std::u16string_view value) {
  uint64_t v = 0;
  bool bOverflow = false;
  for (size_t i = 1; i < value.size(); ++i) {
    const FX_WCHAR c = value[i];
    int digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      break;
    // A digit is about to be shifted in, so set top bits mean the next shift would lose one of
    // them. Leading zeros never trigger this.
    if (v >> 60)
      bOverflow = true;
    v = (v << 4) | static_cast<uint64_t>(digit);
  }
  // An overflowing number saturates, and the mask below then yields FFFFFF, which is white.
  if (bOverflow)
    v = UINT64_MAX;
  // Keeps the low 24 bits, then swaps the outer bytes: "#FF8000" gives 0xFF8000 here and 0x0080FF
  // as the result.
  const uint32_t rgb = static_cast<uint32_t>(v & 0xFFFFFF);
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The "font" shorthand of default-style strings: family names, then a size
// in points.
void ParseFontShorthand(const CFX_WideString& value, CFX_RichTextStyle& style) {
  // Walks back from "pt" over digits and dots to find where the number starts: in "Helvetica
  // 12.5pt" it stops at the 1 and reads 12.5. Without "pt" the size and its flag stay as they
  // were.
  const FX_STRSIZE nPt = value.Find(u"pt");
  if (nPt >= 0) {
    FX_STRSIZE start = nPt;
    while (start > 0 && ((value.GetAt(start - 1) >= u'0' && value.GetAt(start - 1) <= u'9') ||
                         value.GetAt(start - 1) == u'.')) {
      --start;
    }
    style.m_fFontSize =
        start < nPt ? ReadNumber(value.Mid(start, nPt - start).AsStringView()) : 0.0f;
    style.m_dwFlags |= FXRTS_FONTSIZE;
  }
  const FX_STRSIZE nLength = value.GetLength();
  FX_STRSIZE i = 0;
  while (i < nLength && (value.GetAt(i) == u' ' || value.GetAt(i) == u'\t'))
    ++i;
  // A name opened by a quote may hold spaces and runs to the closing quote or a comma; an unquoted
  // one ends at the first space, tab or comma. So "'Times New Roman' 12pt" gives Times New Roman.
  // Only the first name is taken.
  bool bQuoted = false;
  if (i < nLength && value.GetAt(i) == u'\'') {
    bQuoted = true;
    ++i;
  }
  CFX_WideString name;
  for (; i < nLength; ++i) {
    const FX_WCHAR c = value.GetAt(i);
    if (c == u'\'' && bQuoted)
      break;
    if (c == u',' || (!bQuoted && (c == u' ' || c == u'\t')))
      break;
    name += c;
  }
  if (!name.IsEmpty()) {
    style.m_FontFamilies.push_back(name);
    style.m_dwFlags |= FXRTS_FONTFAMILY;
  }
}

CFX_WideString Widen(const std::string& s) { return CFX_WideString::FromUTF8(s); }

CFX_WideString ShortDecimal(float value) { return Widen(FX_FloatToText(value)); }

bool IsTextBreak(const CFX_WideString& s) { return s == u"\n"; }

}  // namespace

CFX_RichTextXML::CFX_RichTextXML() = default;
CFX_RichTextXML::~CFX_RichTextXML() = default;

// Returns null for an index outside the list. The run stays owned by this object and is gone after
// the next ParseXML.
const CFX_RichTextRun* CFX_RichTextXML::GetRun(int32_t index) const {
  return index >= 0 && index < CountRuns() ? m_Runs[static_cast<size_t>(index)].get() : nullptr;
}

// Each run has its own heap block, so the returned pointer stays valid while m_Runs grows.
// LoadElement depends on this: it keeps a pointer to a paragraph start's style while later runs
// are added.
CFX_RichTextRun* CFX_RichTextXML::AddRun(const CFX_WideString& sText,
                                         const CFX_RichTextStyle& style, int32_t nMark) {
  auto pRun = std::make_unique<CFX_RichTextRun>();
  pRun->m_sText = sText;
  pRun->m_Style = style;
  pRun->m_nMark = nMark;
  m_Runs.push_back(std::move(pRun));
  return m_Runs.back().get();
}

// Reading --------------------------------------------------------------------

void CFX_RichTextXML::SetXML(const CFX_WideString& sXML, const CFX_WideString* pDefaultStyle) {
  m_sSource.Empty();
  // The default style has to be complete before ParseXML, which hands it to the root as the
  // inherited style. It is parsed before the document's own xfa:spec is known, so a vertical-align
  // in it is read under the spec held so far.
  if (pDefaultStyle)
    ParseStyle(*pDefaultStyle, m_DefaultStyle);
  m_sSource = sXML.UTF8Encode();
  ParseXML();
}

void CFX_RichTextXML::ParseXML() {
  m_Runs.clear();
  m_pBody = nullptr;
  // The tree lives only for this call. The runs copy what they need from it, and m_pBody, which
  // points into it, is cleared again at the end.
  std::unique_ptr<CXML_Element> pRoot(
      CXML_Element::Parse(m_sSource.c_str(), static_cast<size_t>(m_sSource.GetLength()), TRUE));
  if (!pRoot) {
    // Not XML: the whole string is one run of plain text.
    CFX_RichTextStyle style = m_DefaultStyle;
    if (style.m_FontFamilies.empty())
      style.m_FontFamilies.push_back(u"Helvetica");
    AddRun(m_sSource.UTF8Decode(), style, FXRTR_TEXT);
    return;
  }
  // The spec must be taken over before LoadElement, since ParseStyle consults it for
  // vertical-align. A missing or empty attribute keeps the value already held.
  if (pRoot->GetTagName() == "body") {
    const CFX_WideString spec = pRoot->GetAttrValue("xfa:spec");
    if (!spec.IsEmpty())
      m_sSpec = spec;
    const CFX_WideString api = pRoot->GetAttrValue("xfa:APIVersion");
    if (!api.IsEmpty())
      m_sAPIVersion = api;
  }
  LoadElement(pRoot.get(), m_DefaultStyle, nullptr, 0);
  m_pBody = nullptr;
}

void CFX_RichTextXML::LoadElement(CXML_Element* pElement, const CFX_RichTextStyle& inherited,
                                  CFX_RichTextStyle* pPendingStart, int32_t nDepth) {
  // Bounds the recursion: an element nested deeper than the parser's limit is skipped with all its
  // children.
  if (!pElement || nDepth > CXML_Element::kMaxDepth)
    return;
  // A copy, so what this element sets reaches its children but not its siblings or its parent.
  CFX_RichTextStyle style = inherited;
  CFX_WideString sStyle;
  // The attribute is applied before the tag is looked at, so a "b" or "i" element wins over a
  // weight or style in its own attribute. Child elements can still override it.
  if (pElement->GetAttrValue("style", sStyle))
    ParseStyle(sStyle, style);
  const CFX_ByteString tag = pElement->GetTagName();
  const bool bParagraph = tag == "p";
  if (tag == "body") {
    m_pBody = pElement;
  } else if (bParagraph) {
    // Right-to-left passes down to the children through the copied style. The separate m_bRTLSeen
    // survives even when the paragraph leaves no run behind; ImportToEdit falls back on it then.
    if (pElement->GetAttrValue("dir").EqualNoCase(u"rtl")) {
      style.m_bRTL = 1;
      m_bRTLSeen = 1;
    }
    if (style.m_sTextAlign == u"center")
      m_bCenterSeen = 1;
    // From here on the pending style is that of this paragraph's own start run, replacing whatever
    // the caller passed in.
    pPendingStart = &AddRun(u"\n", style, FXRTR_PARAGRAPH_START)->m_Style;
  } else if (tag == "i") {
    style.m_sFontStyle = u"italic";
  } else if (tag == "b") {
    style.m_sFontWeight = u"bold";
  }
  const DWORD nChildren = pElement->CountChildren();
  for (DWORD i = 0; i < nChildren; ++i) {
    // Only the first child may still give the paragraph start its style.
    CFX_RichTextStyle* pPending = i == 0 ? pPendingStart : nullptr;
    switch (pElement->GetChildType(i)) {
      case CXML_Element::Content: {
        CFX_WideString text = pElement->GetContent(i);
        // Only line ends at the two edges of the text are dropped, such as those from a source
        // broken over several lines. Spaces are kept because they can be part of the text.
        text = TrimBy(text, [](FX_WCHAR c) { return c == u'\r' || c == u'\n'; });
        if (!text.IsEmpty())
          AddRun(text, style, FXRTR_TEXT);
        // The paragraph start takes the whole style of the text that opens the paragraph. For a
        // "p" whose first child is a span with font-size:18pt, the start run becomes 18 points
        // too. This happens even if trimming left no text.
        if (pPending)
          *pPending = style;
        break;
      }
      case CXML_Element::Element:
        // Passing pPending on lets the first text be found through nested first children, such as
        // a "b" inside a "span".
        LoadElement(pElement->GetElement(i), style, pPending, nDepth + 1);
        break;
      default:
        break;
    }
  }
  if (bParagraph) {
    // A paragraph holding only one xfa-spacerun space is how an empty
    // paragraph is written: it reads back empty.
    const size_t n = m_Runs.size();
    // Without the spacerun mark a lone space is real text and stays. The start run before it is
    // kept, so the paragraph itself still counts.
    if (n >= 2 && m_Runs[n - 2]->m_nMark == FXRTR_PARAGRAPH_START &&
        m_Runs[n - 1]->m_nMark == FXRTR_TEXT && m_Runs[n - 1]->m_sText == u" " &&
        m_Runs[n - 1]->m_Style.m_bSpaceRun) {
      m_Runs.pop_back();
    }
    AddRun(u"\n", style, FXRTR_PARAGRAPH_END);
  }
  // Runs once, when the body is finished and all its paragraphs have added their marks. A tree
  // without a "body" is not tidied and keeps its start and end marks.
  if (pElement == m_pBody)
    TidyRuns();
}

// Turns start and end marks into separators between paragraphs. Two paragraphs A and B arrive as
// start, A, end, start, B, end and leave as A, start, B, so GetPlainText gives A, one CR, B. An
// empty paragraph between them leaves two starts in a row and so two CRs.
void CFX_RichTextXML::TidyRuns() {
  if (!m_Runs.empty() && m_Runs.front()->m_nMark == FXRTR_PARAGRAPH_START)
    m_Runs.erase(m_Runs.begin());
  std::vector<std::unique_ptr<CFX_RichTextRun>> kept;
  for (auto& pRun : m_Runs) {
    if (pRun->m_nMark != FXRTR_PARAGRAPH_END)
      kept.push_back(std::move(pRun));
  }
  m_Runs = std::move(kept);
  // A paragraph mark or line break takes the size, family and line height of
  // the text after it.
  for (size_t i = 0; i + 1 < m_Runs.size(); ++i) {
    CFX_RichTextRun& g = *m_Runs[i];
    // Ordinary text keeps its own style; only marks and breaks go on.
    if (g.m_nMark == FXRTR_TEXT && !IsTextBreak(g.m_sText))
      continue;
    // The loop stops one short of the end, so a next run exists here. It moves forward, so in a
    // row of marks this one sees the next before that mark has been updated.
    const CFX_RichTextRun& h = *m_Runs[i + 1];
    CFX_RichTextStyle& gs = g.m_Style;
    const CFX_RichTextStyle& hs = h.m_Style;
    const bool bTextAfter = h.m_nMark == FXRTR_TEXT;
    // Text that follows overrides a value the mark already has; another mark only fills in one
    // that is not set. The same rule holds for size and family below.
    if ((hs.m_dwFlags & FXRTS_LINEHEIGHT) && (!(gs.m_dwFlags & FXRTS_LINEHEIGHT) || bTextAfter)) {
      gs.m_fLineHeight = hs.m_fLineHeight;
      gs.m_dwFlags |= FXRTS_LINEHEIGHT;
    }
    if ((hs.m_dwFlags & FXRTS_FONTSIZE) && (!(gs.m_dwFlags & FXRTS_FONTSIZE) || bTextAfter)) {
      gs.m_fFontSize = hs.m_fFontSize;
      gs.m_dwFlags |= FXRTS_FONTSIZE;
    }
    if ((hs.m_dwFlags & FXRTS_FONTFAMILY) && (!(gs.m_dwFlags & FXRTS_FONTFAMILY) || bTextAfter)) {
      gs.m_FontFamilies = hs.m_FontFamilies;
      gs.m_dwFlags |= FXRTS_FONTFAMILY;
    }
  }
}

// Overlays the declarations of sStyle on style: properties not named keep their inherited value,
// and a later declaration of the same property wins. The flags record what was named, even where
// the value was empty.
void CFX_RichTextXML::ParseStyle(const CFX_WideString& sStyle, CFX_RichTextStyle& style) const {
  if (sStyle.IsEmpty())
    return;
  // Names are matched as prefixes in this order, so "font" must stay behind the longer font names.
  // If it came first, "font-size:12pt" would be taken for the shorthand.
  static const char* const kProperties[] = {
      "text-align",   "vertical-align", "font-size",      "font-style",
      "font-weight",  "font-family",    "font-stretch",   "font",
      "color",        "text-decoration", "line-height",   "letter-spacing",
      "xfa-font-horizontal-scale"};
  // Works on views of the string: a style attribute is read once per
  // element of possibly long rich text.
  const std::u16string_view all = sStyle.AsStringView();
  size_t start = 0;
  // The comparison includes the end because a trailing semicolon leaves start equal to the size,
  // where substr is still valid and gives an empty declaration. After the last piece start is one
  // past the size and the loop ends.
  while (start <= all.size()) {
    size_t end = all.find(u';', start);
    if (end == std::u16string_view::npos)
      end = all.size();
    const std::u16string_view decl = TrimView(all.substr(start, end - start), IsStyleSpace);
    start = end + 1;
    if (decl.empty())
      continue;
    // Only "yes" has an effect. Nothing clears the mark again, so elements nested inside inherit
    // it.
    if (StartsWithNoCase(decl, "xfa-spacerun")) {
      const size_t at = decl.find(u':');
      if (at != std::u16string_view::npos &&
          CFX_WideString(TrimView(decl.substr(at + 1), IsValueTrim)).EqualNoCase(u"yes")) {
        style.m_bSpaceRun = 1;
      }
      continue;
    }
    const char* property = nullptr;
    for (const char* name : kProperties) {
      if (StartsWithNoCase(decl, name)) {
        property = name;
        break;
      }
    }
    if (!property)
      continue;
    const std::string prop = property;
    // A declaration without a colon counts as having an empty value: text properties then keep
    // what they had, and numeric ones read as 0.
    const size_t colon = decl.find(u':');
    // The font shorthand keeps its quotes: they delimit a name with spaces.
    const std::u16string_view value =
        colon == std::u16string_view::npos
            ? std::u16string_view()
            : TrimView(decl.substr(colon + 1), prop == "font" ? IsStyleSpace : IsValueTrim);
    if (prop == "text-align") {
      // An empty value leaves the inherited text in place, yet the flag is set all the same. The
      // other text properties do likewise.
      if (!value.empty())
        style.m_sTextAlign = CFX_WideString(value);
      style.m_dwFlags |= FXRTS_TEXTALIGN;
    } else if (prop == "vertical-align") {
      const CFX_WideString v(value);
      // Under this spec only the sign counts, giving super- or subscript and no rise. Otherwise
      // the number is the offset, and just the exact texts "+0.0pt" and "-0.0pt" mean a script:
      // "-3pt" gives an offset of -3 and script 0.
      if (m_sSpec.EqualNoCase(u"2.0.2")) {
        style.m_fVerticalAlign = 0;
        style.m_nScript = v.Find(u'+') >= 0 ? 1 : v.Find(u'-') >= 0 ? 2 : 0;
      } else {
        style.m_fVerticalAlign = ReadNumber(value);
        style.m_nScript = v.EqualNoCase(u"+0.0pt") ? 1 : v.EqualNoCase(u"-0.0pt") ? 2 : 0;
      }
      style.m_dwFlags |= FXRTS_VERTICALALIGN | FXRTS_SCRIPT;
    } else if (prop == "font-size") {
      style.m_fFontSize = ReadNumber(value);
      style.m_dwFlags |= FXRTS_FONTSIZE;
    } else if (prop == "font-style") {
      if (!value.empty())
        style.m_sFontStyle = CFX_WideString(value);
      style.m_dwFlags |= FXRTS_FONTSTYLE;
    } else if (prop == "font-weight") {
      if (!value.empty())
        style.m_sFontWeight = CFX_WideString(value);
      style.m_dwFlags |= FXRTS_FONTWEIGHT;
    } else if (prop == "font-family") {
      // The new list replaces the inherited one as a whole. Names are cut at the commas without
      // further trimming, and a trailing comma adds no empty name.
      std::vector<CFX_WideString> families;
      size_t from = 0;
      while (from < value.size()) {
        size_t comma = value.find(u',', from);
        if (comma == std::u16string_view::npos)
          comma = value.size();
        families.emplace_back(value.substr(from, comma - from));
        from = comma + 1;
      }
      if (!families.empty())
        style.m_FontFamilies = std::move(families);
      style.m_dwFlags |= FXRTS_FONTFAMILY;
    } else if (prop == "font-stretch") {
      if (!value.empty())
        style.m_sFontStretch = CFX_WideString(value);
      style.m_dwFlags |= FXRTS_FONTSTRETCH;
    } else if (prop == "font") {
      ParseFontShorthand(CFX_WideString(value), style);
    } else if (prop == "color") {
      style.m_dwColor = ReadColor(value);
      style.m_dwFlags |= FXRTS_COLOR;
    } else if (prop == "text-decoration") {
      if (!value.empty())
        style.m_sTextDecoration = CFX_WideString(value);
      style.m_dwFlags |= FXRTS_TEXTDECORATION;
    } else if (prop == "line-height") {
      style.m_fLineHeight = ReadNumber(value);
      style.m_dwFlags |= FXRTS_LINEHEIGHT;
    } else if (prop == "letter-spacing") {
      style.m_fLetterSpacing = ReadNumber(value);
      style.m_dwFlags |= FXRTS_LETTERSPACING;
    } else {
      // Only the horizontal scale is left at this point. A name added to kProperties needs its own
      // branch above, or its value would end up here.
      style.m_fHorzScale = ReadNumber(value);
      style.m_dwFlags |= FXRTS_HORZSCALE;
    }
  }
  // Readers of the first family can then count on one being there. The flag stays unset, so this
  // fallback is not mistaken for a declared family.
  if (style.m_FontFamilies.empty())
    style.m_FontFamilies.push_back(u"Helvetica");
}

// Each run becomes one InsertText call, in order. Section properties go only with runs that open a
// paragraph or line; a null there lets the text continue the current one.
void CFX_RichTextXML::ImportToEdit(IFX_Edit* pEdit, IFX_Edit_FontMap* pFontMap,
                                   int32_t bApplyDirection) {
  if (!pEdit)
    return;
  pEdit->SetFontSize(m_DefaultStyle.m_fFontSize, 1);
  bool bFirst = true;
  for (const auto& pRun : m_Runs) {
    const CFX_RichTextStyle& style = pRun->m_Style;
    const bool bItalic = style.m_sFontStyle.EqualNoCase(u"italic");
    const bool bBold =
        style.m_sFontWeight.EqualNoCase(u"bold") || style.m_sFontWeight.EqualNoCase(u"700");
    CFX_WideString family = u"Helvetica";
    if (!style.m_FontFamilies.empty())
      family = style.m_FontFamilies.front();
    else if (!m_DefaultStyle.m_FontFamilies.empty())
      family = m_DefaultStyle.m_FontFamilies.front();
    int32_t nFlags = (bItalic ? PVTWORD_STYLE_ITALIC : 0) | (bBold ? PVTWORD_STYLE_BOLD : 0);
    int32_t nFontIndex = -1;
    if (pFontMap) {
      // The font is picked for the run's first character and then used for the whole run. An empty
      // run asks with character 0.
      const uint16_t first = pRun->m_sText.IsEmpty() ? 0 : pRun->m_sText.GetAt(0);
      nFontIndex = pFontMap->GetWordFontIndex(first, family.UTF8Encode(), nFlags, 1, 0, 0);
    }
    // With no font map, or no match in it, the text goes in with font 0.
    if (nFontIndex == -1)
      nFontIndex = 0;
    uint32_t nStyle = static_cast<uint32_t>(nFlags);
    const CFX_WideString& deco = style.m_sTextDecoration;
    if (deco.Find(u"underline") >= 0)
      nStyle |= FXFONT_UNDERLINE;
    if (deco.Find(u"line-through") >= 0)
      nStyle |= FXFONT_LINETHROUGH;
    // The word and double variants have no style bit of their own here and come in as a plain
    // underline.
    if (deco.Find(u"double word") >= 0 || deco.Find(u"word") >= 0 || deco.Find(u"double") >= 0)
      nStyle |= FXFONT_UNDERLINE;
    int32_t nAlignment = 0;
    if (style.m_sTextAlign.EqualNoCase(u"center"))
      nAlignment = 1;
    else if (style.m_sTextAlign.EqualNoCase(u"right"))
      nAlignment = 2;
    float fLeading = 0;
    if (CFX_Font* pFont = pFontMap ? pFontMap->GetFXFont(nFontIndex) : nullptr) {
      // Ascent and descent are in thousandths of the font size. With ascent 800 and descent -200 a
      // 12 point font is 12 high, so a line height of 15 leaves a leading of 3. A line height at
      // or below the font's adds none.
      const float fFontHeight =
          static_cast<float>(pFont->GetAscent() - pFont->GetDescent()) * style.m_fFontSize / 1000;
      if (fFontHeight < style.m_fLineHeight)
        fLeading = style.m_fLineHeight - fFontHeight;
    }
    const CFVT_SecProps secProps(fLeading, 0, nAlignment, 1, style.m_bRTL);
    CFVT_WordProps wordProps;
    wordProps.nFontIndex = nFontIndex;
    wordProps.fFontSize = style.m_fFontSize;
    wordProps.dwWordColor = style.m_dwColor;
    wordProps.dwStrokeColor = style.m_dwColor;
    wordProps.nScriptType = style.m_nScript;
    wordProps.nWordStyle = nStyle;
    wordProps.fCharSpace = style.m_fLetterSpacing;
    wordProps.fHorzScale = WholeScale(style.m_fHorzScale);
    // The sign flips between the two models; BuildSpanStyle flips it back when writing.
    wordProps.fRise = -style.m_fVerticalAlign;
    const bool bSection = bFirst || pRun->m_nMark != FXRTR_TEXT || IsTextBreak(pRun->m_sText);
    pEdit->InsertText(pRun->m_sText, 1, bSection ? &secProps : nullptr, &wordProps, 0, 1, 0);
    bFirst = false;
  }
  // A body with a single empty paragraph leaves no run after tidying, so no section properties
  // were passed on. The direction seen while loading is set on the edit itself instead.
  if (m_Runs.empty()) {
    pEdit->SetDirectionRTL(m_bRTLSeen, 1, 0);
    // A centered paragraph keeps its alignment; otherwise right-to-left text aligns right (2) and
    // other text left (0).
    if (bApplyDirection && !m_bCenterSeen)
      pEdit->SetRichTextAlignment(m_bRTLSeen ? 2 : 0);
  }
  pEdit->Paint();
}

// A text run that is exactly CR, LF or CR LF counts as one break. Breaks inside longer text are
// copied as they are.
CFX_WideString CFX_RichTextXML::GetPlainText() const {
  CFX_WideString text;
  for (const auto& pRun : m_Runs) {
    const CFX_WideString& s = pRun->m_sText;
    if (pRun->m_nMark != FXRTR_TEXT || s == u"\n" || s == u"\r" || s == u"\r\n")
      text += u'\r';
    else
      text += s;
  }
  return text;
}

// Writing --------------------------------------------------------------------

CFX_WideString CFX_RichTextXML::BuildParagraphStyle(const CFVT_SecProps& secProps,
                                                    IFX_Edit_FontMap* pFontMap,
                                                    const CFVT_WordProps& wordProps) const {
  CFX_WideString style;
  if (secProps.fLineLeading > 0.01f && pFontMap) {
    if (CFX_Font* pFont = pFontMap->GetFXFont(wordProps.nFontIndex)) {
      // The reverse of the leading computed in ImportToEdit: a leading of 3 on a 12 point font
      // with ascent 800 and descent -200 is written as 15pt.
      const double height = secProps.fLineLeading +
                            static_cast<double>(pFont->GetAscent() - pFont->GetDescent()) *
                                wordProps.fFontSize / 1000;
      style = Widen("line-height:" + FX_FormatG(static_cast<float>(height)) + "pt");
    }
  }
  if (!style.IsEmpty())
    style += u";";
  style += u"text-align:";
  switch (secProps.nAlignment) {
    case 0:
      style += u"left";
      break;
    case 1:
      style += u"center";
      break;
    case 2:
      style += u"right";
      break;
    default:
      break;
  }
  // The closing semicolon is relied on by ExportFromEdit, which appends the span style directly.
  style += u";";
  return style;
}

CFX_WideString CFX_RichTextXML::BuildSpanStyle(const CFVT_WordProps& wordProps,
                                               IFX_Edit_FontMap* pFontMap,
                                               const CFX_RichTextStyle& reference) {
  CFX_WideString style;
  auto add = [&](const char16_t* name, const CFX_WideString& value) {
    if (!style.IsEmpty())
      style += u";";
    style += name;
    style += u":";
    style += value;
  };
  // A property is left out only if the default style declared it with the same value. The flag
  // test matters because the fields start with values such as 12 points that no declaration gave.
  const uint32_t dwRef = reference.m_dwFlags;
  if (!(dwRef & FXRTS_FONTSIZE) || reference.m_fFontSize != wordProps.fFontSize)
    add(u"font-size", ShortDecimal(wordProps.fFontSize) + u"pt");
  const CFX_WideString fontStyle =
      (wordProps.nWordStyle & PVTWORD_STYLE_ITALIC) ? u"italic" : u"normal";
  if (!(dwRef & FXRTS_FONTSTYLE) || reference.m_sFontStyle != fontStyle)
    add(u"font-style", fontStyle);
  const CFX_WideString fontWeight =
      (wordProps.nWordStyle & PVTWORD_STYLE_BOLD) ? u"bold" : u"normal";
  if (!(dwRef & FXRTS_FONTWEIGHT) || reference.m_sFontWeight != fontWeight)
    add(u"font-weight", fontWeight);
  if (!(dwRef & FXRTS_COLOR) || reference.m_dwColor != wordProps.dwWordColor) {
    // Red sits in the lowest byte, so 0x0080FF is written as #FF8000, the inverse of ReadColor.
    const uint32_t c = wordProps.dwWordColor;
    add(u"color", Widen(FX_FormatCLocale("#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF,
                                         (c >> 16) & 0xFF)));
  }
  const CFX_WideString family =
      pFontMap ? pFontMap->GetFontName(wordProps.nFontIndex).UTF8Decode() : CFX_WideString();
  if (!(dwRef & FXRTS_FONTFAMILY) || reference.m_FontFamilies.empty() ||
      reference.m_FontFamilies.front() != family) {
    add(u"font-family", family);
  }
  CFX_WideString deco;
  if (wordProps.nWordStyle & FXFONT_UNDERLINE)
    deco = u"underline";
  if (wordProps.nWordStyle & FXFONT_LINETHROUGH)
    deco += deco.IsEmpty() ? u"line-through" : u" line-through";
  if (!deco.IsEmpty() && (!(dwRef & FXRTS_TEXTDECORATION) || reference.m_sTextDecoration != deco))
    add(u"text-decoration", deco);
  CFX_WideString vertical;
  // A script takes precedence over a rise: when both are set, only the script is written.
  if (wordProps.nScriptType == PVTWORD_SCRIPT_SUPER || wordProps.nScriptType == PVTWORD_SCRIPT_SUB) {
    vertical = wordProps.nScriptType == PVTWORD_SCRIPT_SUPER ? u"+0.0pt" : u"-0.0pt";
    // The signed zero offsets are read purely by sign under this spec, so the document has to
    // announce it. This changes the object, which is why ExportFromEdit writes the spec attribute
    // after the last span.
    m_sSpec = u"2.0.2";
    m_sAPIVersion = u"Acrobat:11.0.0";
  } else if (std::fabs(wordProps.fRise) > 0.01f) {
    vertical = Widen(FX_FormatG(-wordProps.fRise) + "pt");
  }
  if (!vertical.IsEmpty())
    add(u"vertical-align", vertical);
  // Spacing and scale are compared without looking at the flags, so the initial 0 and 100 count as
  // the reference when nothing was declared.
  if (std::fabs(wordProps.fCharSpace - reference.m_fLetterSpacing) > 0.01f)
    add(u"letter-spacing", ShortDecimal(wordProps.fCharSpace) + u"pt");
  if (wordProps.fHorzScale != WholeScale(reference.m_fHorzScale))
    add(u"xfa-font-horizontal-scale", ShortDecimal(wordProps.fHorzScale) + u"%");
  return style;
}

CFX_ByteString CFX_RichTextXML::ExportFromEdit(IFX_Edit* pEdit,
                                               const CFX_WideString* pDefaultStyle,
                                               int32_t bCompatible) {
  if (bCompatible) {
    m_sSpec = u"2.0.2";
    m_sAPIVersion = u"Acrobat:11.0.0";
  }
  IFX_Edit_Iterator* pIt = pEdit ? pEdit->GetIterator() : nullptr;
  IFX_Edit_FontMap* pFontMap = pEdit ? pEdit->GetFontMap() : nullptr;
  // Text can't be read without the iterator, nor fonts named without the map, so the result is
  // empty.
  if (!pIt || !pFontMap)
    return CFX_ByteString();
  CFX_RichTextStyle reference;
  if (pDefaultStyle && !pDefaultStyle->IsEmpty())
    ParseStyle(*pDefaultStyle, reference);

  CXML_Element body("body");
  body.SetAttrValue("xmlns", CFX_WideString::FromUTF8(kRichTextXHTMLNamespace));
  body.SetAttrValue("xmlns:xfa", CFX_WideString::FromUTF8(kRichTextXFADataNamespace));
  // Paragraphs and spans are handed to their parent element as soon as they are made; this
  // function deletes none of them itself.
  CXML_Element* pParagraph = new CXML_Element("p");
  body.AddChildElement(pParagraph);

  CFVT_WordProps prev;
  // No section has this index, so the first word always starts a new span. The flush that comes
  // with it finds no text and writes nothing.
  int32_t nPrevSection = -1;
  CFX_WideString text;
  CFVT_Section section;
  auto setDirection = [](CXML_Element* p, const CFVT_Section& sec) {
    p->SetAttrValue("dir", sec.SecProps.nDirection ? CFX_WideString(u"rtl")
                                                   : CFX_WideString(u"ltr"));
  };
  // Writes the collected text as one span into the current pParagraph, which is captured by
  // reference. It therefore has to run before pParagraph moves on to the next paragraph.
  auto flush = [&](const CFX_WideString& sStyle) {
    if (text.IsEmpty())
      return;
    CXML_Element* pSpan = new CXML_Element("span");
    pSpan->SetAttrValue("style", sStyle);
    pSpan->AddChildContent(text);
    pParagraph->AddChildElement(pSpan);
    text.Empty();
  };
  // Keeps the iterator's place as the caller left it.
  const CFVT_WordPlace saved = pIt->GetAt();
  pIt->SetAtIndex(0);
  CFVT_Word word;
  while (pIt->NextWord()) {
    const int32_t nSection = pIt->GetAt().nSecIndex;
    if (pIt->GetWord(word)) {
      // Reached for the first paragraph only, as later ones get their direction when created. It
      // also fills section, which the first flush needs.
      if (!pParagraph->HasAttr("dir")) {
        pIt->GetSection(section);
        setDirection(pParagraph, section);
      }
      const CFVT_WordProps& props = word.WordProps;
      const bool bNewSpan =
          nSection != nPrevSection || props.fLeadOffset != 0 ||
          props.nFontIndex != prev.nFontIndex || props.fFontSize != prev.fFontSize ||
          props.dwWordColor != prev.dwWordColor || props.dwStrokeColor != prev.dwStrokeColor ||
          props.nScriptType != prev.nScriptType || props.nWordStyle != prev.nWordStyle ||
          props.fCharSpace != prev.fCharSpace || props.fHorzScale != prev.fHorzScale ||
          props.nRenderStyle != prev.nRenderStyle || std::fabs(props.fRise - prev.fRise) > 0.01f;
      if (bNewSpan) {
        if (bCompatible && nSection != nPrevSection && nPrevSection != -1)
          text += u'\n';
        // The pending text belongs to the span that just ended, so it is written with prev and
        // with the section as it was before this word.
        flush(BuildParagraphStyle(section.SecProps, pFontMap, prev) +
              BuildSpanStyle(prev, pFontMap, reference));
        // prev holds the formatting of the span's first word. Later words are compared with that,
        // so small differences in rise cannot add up unnoticed.
        prev = props;
      }
      // The character may be added before its new paragraph exists, because text reaches
      // pParagraph only at the next flush.
      text += static_cast<FX_WCHAR>(word.Word);
      if (nSection != nPrevSection && nPrevSection != -1) {
        pParagraph = new CXML_Element("p");
        pIt->GetSection(section);
        setDirection(pParagraph, section);
        body.AddChildElement(pParagraph);
      }
      // Only places with a word update this, so the gap to the current section shows whether
      // sections without text were passed: from 0 to 2, section 1 lies between.
      nPrevSection = nSection;
    } else if (nPrevSection != -1 && nSection - nPrevSection >= 2) {
      // A paragraph without characters between two with text.
      CFVT_Section empty;
      pIt->GetSection(empty);
      const CFX_WideString para = BuildParagraphStyle(empty.SecProps, pFontMap, prev);
      const CFX_WideString span = BuildSpanStyle(prev, pFontMap, reference);
      if (bCompatible && nSection != nPrevSection)
        text += u'\n';
      // The pending text keeps the paragraph style of its own paragraph.
      flush(BuildParagraphStyle(section.SecProps, pFontMap, prev) + span);
      pParagraph = new CXML_Element("p");
      setDirection(pParagraph, empty);
      body.AddChildElement(pParagraph);
      // The single marked space stands for the empty paragraph; LoadElement takes it out again on
      // reading.
      text = u" ";
      flush(span.IsEmpty() ? para + u"xfa-spacerun:yes" : para + span + u";xfa-spacerun:yes");
    }
  }
  // The loop flushes only when something changes, so the last span is still pending here.
  if (!text.IsEmpty()) {
    pIt->GetSection(section);
    flush(BuildParagraphStyle(section.SecProps, pFontMap, prev) +
          BuildSpanStyle(prev, pFontMap, reference));
  }
  pIt->SetAt(saved);
  // These come last because BuildSpanStyle may have changed both values on the way.
  body.SetAttrValue("xfa:APIVersion", m_sAPIVersion);
  body.SetAttrValue("xfa:spec", m_sSpec);
  CFX_ByteString xml = "<?xml version=\"1.0\"?>";
  xml += body.OutputStream();
  // Works on the finished string, so line ends within the text go as well as those between tags.
  xml.Remove('\n');
  xml.Remove('\r');
  return xml;
}
