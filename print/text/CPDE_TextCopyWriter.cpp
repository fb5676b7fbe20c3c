/*
 * Turns selected page text into an RTF document and an HTML fragment, in two passes over one
 * layout. Gathering walks the characters, groups neighbours of equal look into runs and registers
 * their colours and fonts as RTF table text; writing puts those tables ahead of the runs, which
 * refer to them by number. The tables live in the writer and the runs in the caller's layout, so a
 * copy needs the order Reset, GatherRange and AppendBreak, then Write. A Reset in between would
 * leave runs pointing at entries that are gone.
 */
#include "print/text/CPDE_TextCopyWriter.h"

#include <cmath>
#include <cstdio>

#include "api/IReader_TextPage.h"
#include "api/IReader_UIProgress.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_SubstFont.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "engine/text/IPDF_TextPage.h"
#include "platform/sysinfo/code_page.h"
#include "platform/ui/clipboard.h"

namespace {

constexpr UINT kGbkCodePage = 936;
constexpr int kCharsetGB2312 = 134;

// RTF finds a font by its number and not by its place, so these may follow the run fonts in the
// table. An eighth entry here would collide with kFirstRunFont.
const char* const kFixedFonts =
    "{\\f0\\fnil\\fcharset0\\froman\\cpg1252 Times New Roman}{\\f1\\fswiss\\fcharset0\\cpg1252 Arial}"
    "{\\f2\\fmodern\\fcharset0\\cpg1252 Courier New}{\\f3\\fscript\\fcharset0\\cpg1252 Cursive}"
    "{\\f4\\fdecor\\fcharset0\\cpg1252 Old English}{\\f5\\ftech\\fcharset0\\cpg1252 Symbol}"
    "{\\f6\\fbidi\\fcharset0\\cpg1252 Miriam}";

// RTF finds a colour by its position, so these must come after the run colours. Put in front, they
// would shift the indexes that AddColour handed out.
const char* const kFixedColours =
    "\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;"
    "\\red255\\green255\\blue0;\\red255\\green0\\blue255;\\red0\\green255\\blue255;"
    "\\red255\\green255\\blue255;\\red128\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue128;"
    "\\red128\\green128\\blue0;\\red128\\green0\\blue128;\\red0\\green128\\blue128;"
    "\\red128\\green128\\blue128;";

const char* const kParagraphStart =
    "\\pard\\plain\\qj\\li0\\ri0\\nowidctlpar\\aspalpha\\aspnum\\adjustright\\lin0\\rin0\\itap0\\fs21\\kerning2"
    "\\dbch\\af1\\hich\\af0\\loch\\af0";

const char16_t* const kFinalBreak =
    u"<br style=\" font-style: normal; font-variant: normal; font-weight: normal; letter-spacing: normal; "
    u"line-height: normal; orphans: 2; text-align: -webkit-auto; text-indent: 0px; text-transform: none; "
    u"white-space: normal; widows: 2; word-spacing: 0px; -webkit-text-size-adjust: auto; "
    u"-webkit-text-stroke-width: 0px; \">";

// Goes by byte pattern: the lead byte gives the number of continuation bytes, which must look like
// 10xxxxxx. The bytes C4 E3 fail, since C4 asks for one continuation byte and E3 is not one. An
// empty string passes.
bool IsValidUtf8(const CFX_ByteString& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.c_str());
  const int n = bytes.GetLength();
  for (int i = 0; i < n;) {
    const unsigned char c = p[i];
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // A sequence cut off by the end of the string is rejected here, before the loop below could
    // read past it.
    if (extra < 0 || i + extra >= n + (extra == 0 ? 1 : 0))
      return false;
    for (int k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80)
        return false;
    }
    i += extra + 1;
  }
  return true;
}

CFX_WideString FontNameText(const CFX_ByteString& name) {
  if (IsValidUtf8(name))
    return CFX_WideString::FromUTF8(name.c_str(), name.GetLength());
  const std::u16string wide = platform::CodePageToWide(std::string_view(name.c_str(), name.GetLength()));
  return CFX_WideString(wide.c_str(), static_cast<int>(wide.size()));
}

CFX_WideString Widen(const char* text) { return CFX_WideString::FromUTF8(std::string_view(text)); }

// The run's font: name, family keyword and character set as the copy
// writes them.
void DescribeFont(CPDF_Font* pFont, CFX_WideString& name, const char*& family, int& charset) {
  // Defaults for a null font and for what the branches below leave alone. A font that is neither
  // Type 3, embedded nor CID keeps the empty name, which AddFont maps to font 0.
  name.Empty();
  charset = -1;
  family = "fswiss";
  if (!pFont)
    return;
  const DWORD flags = pFont->GetFlags();
  family = (flags & PDFFONT_SERIF) ? "froman" : (flags & PDFFONT_FIXEDPITCH) ? "fmodern" : "fswiss";
  if (pFont->IsType3Font() || pFont->IsEmbedded()) {
    name = FontNameText(pFont->GetBaseFont());
    // Drops the tag of an embedded subset, six characters and a plus sign: "ABCDEF+Arial" has the
    // plus at index 6 and becomes "Arial". The length test makes sure that some name is left.
    if (name.GetLength() > 7 && name.GetAt(6) == u'+')
      name = name.Mid(7);
  }
  if (pFont->IsCIDFont()) {
    // For a CID font the substitute's family replaces the embedded name, and its character set
    // decides how EscapeRtf writes the run's characters.
    if (CFX_SubstFont* pSubst = pFont->GetSubstFont()) {
      if (!pSubst->m_Family.IsEmpty())
        name = FontNameText(pSubst->m_Family);
      charset = pSubst->m_Charset;
    }
  }
}

}  // namespace

void CPDE_TextCopyWriter::Reset() {
  m_FontTable.Empty();
  m_FontNames.clear();
  m_ColourTable.Empty();
  m_Colours.clear();
}

// An entry's position in m_Colours is its RTF colour number, so the vector and the table text must
// grow together. The packed key has red lowest: 255, 128, 0 gives 0x000080FF.
int CPDE_TextCopyWriter::AddColour(int red, int green, int blue) {
  const DWORD packed = static_cast<DWORD>(red) | (static_cast<DWORD>(green) << 8) | (static_cast<DWORD>(blue) << 16);
  for (size_t i = 0; i < m_Colours.size(); ++i) {
    if (m_Colours[i] == packed)
      return static_cast<int>(i);
  }
  char entry[64];
  std::snprintf(entry, sizeof(entry), "\\red%d\\green%d\\blue%d;", red, green, blue);
  m_ColourTable += entry;
  m_Colours.push_back(packed);
  return static_cast<int>(m_Colours.size()) - 1;
}

// Entries are matched by name alone: a repeated name gets the first entry's number, with the
// family and character set it was added with. The third distinct name becomes \f9, from 7 + 2.
int CPDE_TextCopyWriter::AddFont(const CFX_ByteString& name, const char* family, int charset) {
  if (name.IsEmpty())
    return 0;
  for (size_t i = 0; i < m_FontNames.size(); ++i) {
    if (m_FontNames[i] == name)
      return kFirstRunFont + static_cast<int>(i);
  }
  const int index = kFirstRunFont + static_cast<int>(m_FontNames.size());
  const CFX_ByteString escaped = EscapeRtf(CFX_WideString::FromUTF8(name.c_str(), name.GetLength()), charset);
  char head[96];
  // An unknown character set is written as the ANSI one.
  std::snprintf(head, sizeof(head), "{\\f%d\\%s\\fcharset%d ", index, family, charset < 0 ? 0 : charset);
  m_FontTable += head;
  m_FontTable += escaped;
  m_FontTable += ";}";
  m_FontNames.push_back(name);
  return index;
}

// Write recognises a break by the exact text "\r\n". The run's font index of -1 keeps the style
// comparison in GatherRange from merging later text into it.
void CPDE_TextCopyWriter::AppendBreak(PDE_CopyLayout& layout) {
  auto pRun = std::make_unique<_tagPDE_TEXTOBJ_DATA>();
  pRun->text = u"\r\n";
  layout.runs.push_back(std::move(pRun));
  layout.text += u"\r\n";
}

void CPDE_TextCopyWriter::GatherRange(IReader_TextPage* pTextPage, int first, int count, PDE_CopyLayout& layout,
                                      CPDF_TextObject*& pLastObject) {
  IPDF_TextPage* pEngine = pTextPage ? pTextPage->GetEngineTextPage() : nullptr;
  if (!pEngine)
    return;
  CFX_WideString rangeText;
  for (int index = first; index < first + count; ++index) {
    FPDF_CHAR_INFO info;
    pEngine->GetCharInfo(index, info);
    CFX_WideString text;
    CPDF_TextObject* pObject = info.m_pTextObj;
    // No style check is needed, since font, colour and size are read from the object as a whole.
    // Generated characters clear pLastObject below, so text after them is compared by style
    // instead.
    if (pObject && pObject == pLastObject && !layout.runs.empty()) {
      // Same text object: the character joins the last run.
      if (info.m_Unicode)
        text = pTextPage->GetPageText(index, 1);
      layout.runs.back()->text += text;
    } else if (pObject) {
      auto pRun = std::make_unique<_tagPDE_TEXTOBJ_DATA>();
      int red = 0;
      int green = 0;
      int blue = 0;
      if (const CPDF_Color* pFill = pObject->m_ColorState.GetFillColor()) {
        const FX_ARGB argb = pFill->GetARGB();
        red = static_cast<int>((argb >> 16) & 0xFF);
        green = static_cast<int>((argb >> 8) & 0xFF);
        blue = static_cast<int>(argb & 0xFF);
      }
      pRun->colourIndex = AddColour(red, green, blue);
      pRun->colour = static_cast<DWORD>(red) | (static_cast<DWORD>(green) << 8) | (static_cast<DWORD>(blue) << 16);
      CPDF_Font* pFont = pObject->GetFont();
      CFX_WideString name;
      const char* family = "fswiss";
      int charset = -1;
      DescribeFont(pFont, name, family, charset);
      pRun->fontName = name.UTF8Encode();
      pRun->charset = charset;
      pRun->fontIndex = AddFont(pRun->fontName, family, charset);
      if (pFont && !pFont->IsType3Font()) {
        if (CFX_Font* pDevice = pFont->GetFont()) {
          pRun->bold = pDevice->IsBold() ? 1 : 0;
          pRun->italic = pDevice->IsItalic() ? 1 : 0;
        }
      }
      const int size = static_cast<int>(pObject->GetFontSize());
      // The length of (c, d) is the matrix's vertical scale. Size 12 with c = 0 and d = 1.5 gives
      // floor(36.5) = 36 half points, or 18 pt; a size below 1 keeps the default of 24.
      if (size > 0) {
        const CFX_Matrix m = pObject->GetTextMatrix();
        const double scale = std::sqrt(static_cast<double>(m.c) * m.c + static_cast<double>(m.d) * m.d);
        pRun->sizeHalfPoints = static_cast<int>(std::floor(2.0 * size * scale + 0.5));
      }
      if (info.m_Unicode)
        text = pTextPage->GetPageText(index, 1);
      pRun->text = text;
      // A new object that looks like the last run extends that run and its own is dropped, so a
      // line built from many small objects can end up as one run.
      _tagPDE_TEXTOBJ_DATA* pPrev = layout.runs.empty() ? nullptr : layout.runs.back().get();
      if (pPrev && pPrev->bold == pRun->bold && pPrev->italic == pRun->italic && pPrev->colour == pRun->colour &&
          pPrev->fontIndex == pRun->fontIndex && pPrev->sizeHalfPoints == pRun->sizeHalfPoints)
        pPrev->text += text;
      else
        layout.runs.push_back(std::move(pRun));
    } else {
      // Characters the engine put in: line breaks and spaces.
      const FX_WCHAR ch = info.m_Unicode;
      text = ch == u'\r' ? u"\r" : ch == u'\n' ? u"\n" : ch == u' ' ? u" " : u"";
      _tagPDE_TEXTOBJ_DATA* pPrev = layout.runs.empty() ? nullptr : layout.runs.back().get();
      // A generated space takes the look of the run before it. At the start or after a break it
      // joins no run, though the plain text still gets it.
      if (ch == u' ') {
        if (pPrev && pPrev->text != u"\r\n")
          pPrev->text += text;
      } else if (ch == u'\n' && pPrev && pPrev->text == u"\r") {
        // Completes "\r\n" in one run, the form that Write takes as a line break.
        pPrev->text += text;
      } else {
        auto pRun = std::make_unique<_tagPDE_TEXTOBJ_DATA>();
        pRun->text = text;
        layout.runs.push_back(std::move(pRun));
      }
    }
    pLastObject = pObject;
    rangeText += text;
  }
  // The change is made to the plain text; the runs keep U+00A0.
  for (int i = 0; i < rangeText.GetLength(); ++i) {
    if (rangeText.GetAt(i) == 0x00A0)
      rangeText.SetAt(i, u' ');
  }
  layout.text += rangeText;
}

CFX_ByteString CPDE_TextCopyWriter::EscapeRtf(const CFX_WideString& text, int charset) {
  CFX_ByteString out;
  char piece[32];
  for (int i = 0; i < text.GetLength(); ++i) {
    const FX_WCHAR ch = text.GetAt(i);
    const std::u16string one(1, ch);
    if (charset == kCharsetGB2312 && ch > 0xFF) {
      const std::string gbk = platform::WideToCodePage(one, kGbkCodePage);
      const auto lead = gbk.size() == 2 ? static_cast<unsigned char>(gbk[0]) : 0;
      const auto trail = gbk.size() == 2 ? static_cast<unsigned char>(gbk[1]) : 0;
      if (gbk.size() == 2 && lead >= 129 && lead <= 254 && trail >= 64 && trail <= 254)
        std::snprintf(piece, sizeof(piece), "\\'%x\\'%x", lead, trail);
      else
        std::snprintf(piece, sizeof(piece), "\\uc1\\u%u ?", static_cast<unsigned>(ch));
      out += piece;
      continue;
    }
    // Backslash and braces are RTF syntax and take the hex form along with 0x80 to 0xFF: "{"
    // becomes \'7b. Values that get there are 0x5C or more, so %x gives the two digits that \'
    // needs.
    if (ch <= 0x7F && ch != u'\\' && ch != u'{' && ch != u'}') {
      out += static_cast<char>(ch);
    } else if (ch <= 0xFF) {
      std::snprintf(piece, sizeof(piece), "\\'%x", static_cast<unsigned>(ch));
      out += piece;
    } else {
      std::snprintf(piece, sizeof(piece), "\\uc1\\u%u ?", static_cast<unsigned>(ch));
      out += piece;
    }
  }
  return out;
}

CFX_WideString CPDE_TextCopyWriter::EscapeHtml(const CFX_WideString& text) {
  CFX_WideString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const FX_WCHAR ch = text.GetAt(i);
    if (ch == u'&')
      out += u"&amp;";
    else if (ch == u'<')
      out += u"&lt;";
    else if (ch == u'>')
      out += u"&gt;";
    else
      out += ch;
  }
  return out;
}

// The name ends up inside a double-quoted style attribute, where a quote would end the attribute
// and a semicolon the font-family property.
CFX_WideString CPDE_TextCopyWriter::CleanCssFontName(const CFX_WideString& name) {
  CFX_WideString out;
  for (int i = 0; i < name.GetLength(); ++i) {
    const FX_WCHAR ch = name.GetAt(i);
    if (ch < 0x20 || ch == 0x7F || ch == u'"' || ch == u'\'' || ch == u'<' || ch == u'>' || ch == u'&' ||
        ch == u';' || ch == u'\\')
      continue;
    out += ch;
  }
  return out;
}

CFX_ByteString CPDE_TextCopyWriter::WrapHtml(const CFX_WideString& fragment) {
  CFX_WideString body = fragment;
  body += u"<br class=\"Apple-interchange-newline\">";
  return platform::BuildCFHtml(body.UTF8Encode());
}

void CPDE_TextCopyWriter::Write(const PDE_CopyLayout& layout, IReader_UIProgress* pProgress, CFX_ByteString& rtf,
                                CFX_WideString& html) {
  rtf.Empty();
  html.Empty();
  if (layout.runs.empty())
    return;
  if (pProgress) {
    pProgress->SetRange(0, static_cast<int>(layout.runs.size()));
    pProgress->SetText(u"Copying");
  }
  std::vector<CFX_ByteString> rtfPieces;
  CFX_ByteString head = "{\\rtf1\\ansi\\ansicpg936\\uc1\\deff0{\\fonttbl";
  head += m_FontTable;
  head += kFixedFonts;
  head += "}{\\colortbl";
  head += m_ColourTable;
  head += kFixedColours;
  head += "}";
  // The header is the first piece, so rtfPieces.back() below is valid even when the layout opens
  // with a break.
  rtfPieces.push_back(head);
  std::vector<CFX_WideString> htmlPieces;
  bool bFirstText = true;
  for (size_t i = 0; i < layout.runs.size(); ++i) {
    if (pProgress) {
      pProgress->SetPos(static_cast<int>(i));
      // Leaving the loop still runs the closing code, so a cancelled copy gives balanced RTF and
      // whole spans.
      if (pProgress->IsCancelled())
        break;
    }
    const _tagPDE_TEXTOBJ_DATA& run = *layout.runs[i];
    const bool bBreak = run.text == u"\r\n" ||
                        (run.text == u"\r" && i + 1 < layout.runs.size() && layout.runs[i + 1]->text == u"\n");
    if (bBreak) {
      rtfPieces.back() += "\\par";
      htmlPieces.push_back(u"<br>");
      if (run.text == u"\r")
        ++i;  // the "\n" of the pair
      continue;
    }
    if (run.text.IsEmpty() || run.text == u"\n" || run.text == u"\r")
      continue;
    if (bFirstText) {
      rtfPieces.push_back(kParagraphStart);
      bFirstText = false;
    }
    // The span is closed after its text, so the fragment stays well formed.
    char style[160];
    // The CSS size is in whole points, rounded up: 21 half points give 11. The colour is unpacked
    // from 0x00BBGGRR, red from the low byte.
    std::snprintf(style, sizeof(style),
                  ";font-size:%dpt;color:rgb(%d,%d,%d);font-style:normal;font-variant:normal;\">",
                  (run.sizeHalfPoints + 1) / 2, static_cast<int>(run.colour & 0xFF),
                  static_cast<int>((run.colour >> 8) & 0xFF), static_cast<int>((run.colour >> 16) & 0xFF));
    CFX_WideString span = u"<span style=\"font-family: ";
    span += CleanCssFontName(CFX_WideString::FromUTF8(run.fontName.c_str(), run.fontName.GetLength()));
    span += Widen(style);
    if (run.bold)
      span += u"<b>";
    if (run.italic)
      span += u"<i>";
    span += EscapeHtml(run.text);
    if (run.italic)
      span += u"</i>";
    if (run.bold)
      span += u"</b>";
    span += u"</span>";
    htmlPieces.push_back(span);
    char format[96];
    // Runs are not enclosed in braces, so each states its full format or it would inherit from the
    // one before. The trailing space ends the last control word and is not shown as text.
    std::snprintf(format, sizeof(format), "\\f%d\\fs%d\\cf%d\\b%d\\i%d ", run.fontIndex < 0 ? 0 : run.fontIndex,
                  run.sizeHalfPoints, run.colourIndex, run.bold, run.italic);
    CFX_ByteString piece = format;
    piece += EscapeRtf(run.text, run.charset);
    rtfPieces.push_back(piece);
  }
  if (!htmlPieces.empty()) {
    for (const CFX_WideString& piece : htmlPieces)
      html += piece;
    html += kFinalBreak;
  }
  rtfPieces.push_back("\\par}");
  for (const CFX_ByteString& piece : rtfPieces)
    rtf += piece;
}
