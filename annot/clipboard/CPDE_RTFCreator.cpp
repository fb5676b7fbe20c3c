/*
 * Builds an RTF text from styled runs in one pass and puts its bytes on the clipboard. For each
 * run, BuildDocument gets table numbers from ColorIndex and FontIndex, which append missing
 * entries to the table texts, and then adds the run's formatting and escaped characters to the
 * body. Header, tables and body are joined after the loop, because the tables are complete only
 * then.
 */
#include "annot/clipboard/CPDE_RTFCreator.h"

#include <cstdio>
#include <string>

#include "platform/sysinfo/code_page.h"
#include "platform/ui/clipboard.h"

namespace {

constexpr int kCharsetGB2312 = 134;

// Appends printf-formatted ASCII text.
template <typename... Args>
void AppendFormat(CFX_WideString& out, const char* format, Args... args) {
  char buffer[128];
  // snprintf returns the length the full text would have, so the loop is bounded by the buffer as
  // well: at most 127 characters are appended, and a negative result appends nothing.
  const int n = std::snprintf(buffer, sizeof(buffer), format, args...);
  for (int i = 0; i < n && i < static_cast<int>(sizeof(buffer)) - 1; ++i)
    out += static_cast<FX_WCHAR>(static_cast<unsigned char>(buffer[i]));
}

// RTF text of the characters: "\", "{", "}" and codes 0x80-0xFF as hex
// escapes of the code, larger codes as Unicode escapes; under the GB2312
// character set, characters that take two bytes in the system code page as
// the hex escapes of those bytes.
void AppendEscaped(CFX_WideString& out, std::u16string_view text, int nCharset) {
  for (const char16_t ch : text) {
    const unsigned code = ch;
    if (nCharset == kCharsetGB2312) {
      // Converted one character at a time, so the result's length tells whether this character
      // takes two bytes. The bytes D6 D0, for example, come out as \'d6\'d0.
      const std::string bytes = platform::WideToCodePage(std::u16string_view(&ch, 1));
      if (bytes.size() >= 2) {
        const unsigned lead = static_cast<unsigned char>(bytes[0]);
        const unsigned trail = static_cast<unsigned char>(bytes[1]);
        if (lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE)
          AppendFormat(out, "\\'%x\\'%x", lead, trail);
        else
          AppendFormat(out, "\\uc1\\u%u ?", code);
        continue;
      }
    }
    if (code > 0xFF)
      AppendFormat(out, "\\uc1\\u%u ?", code);
    else if (code >= 0x80 || ch == u'\\' || ch == u'{' || ch == u'}')
      AppendFormat(out, "\\'%x", code);
    else
      out += static_cast<FX_WCHAR>(ch);
  }
}

}  // namespace

int CPDE_RTFCreator::ColorIndex(COLORREF color) {
  for (size_t i = 0; i < m_Colors.size(); ++i)
    if (m_Colors[i] == color)
      return static_cast<int>(i);
  // The list and the table text grow together, so an index in m_Colors is also the entry's
  // position in the table. COLORREF keeps red in the low byte: 0x00FF8000 gives
  // \red0\green128\blue255;.
  m_Colors.push_back(color);
  AppendFormat(m_ColorTable, "\\red%d\\green%d\\blue%d;", static_cast<int>(color & 0xFF),
               static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF));
  return static_cast<int>(m_Colors.size() - 1);
}

int CPDE_RTFCreator::FontIndex(const PDE_RTFTextRun& run) {
  if (run.fontName.IsEmpty())
    return 0;
  for (size_t i = 0; i < m_FontNames.size(); ++i)
    if (m_FontNames[i].EqualNoCase(run.fontName.AsStringView()))
      return static_cast<int>(i);
  // Names are compared without case, so "Arial" and "ARIAL" share an entry, which keeps the
  // character set of the run that added it. A first font "Arial" with character set 0 gives
  // {\f0\fnil\fcharset0Arial;}.
  m_FontNames.push_back(run.fontName);
  const int index = static_cast<int>(m_FontNames.size() - 1);
  AppendFormat(m_FontTable, "{\\f%d\\%s\\fcharset%d", index, "fnil", run.nCharset);
  const std::u16string name = platform::CodePageToWide(std::string_view(run.fontName.c_str(), run.fontName.GetLength()));
  AppendEscaped(m_FontTable, name, run.nCharset);
  m_FontTable += u";}";
  return index;
}

const CFX_WideString& CPDE_RTFCreator::BuildDocument(const std::vector<PDE_RTFTextRun>& runs) {
  // The table numbers start from 0 in each document, so the texts and the lookup lists must be
  // cleared together.
  m_Body.Empty();
  m_FontTable.Empty();
  m_ColorTable.Empty();
  m_FontNames.clear();
  m_Colors.clear();
  for (const PDE_RTFTextRun& run : runs) {
    const int color = ColorIndex(run.color);
    const int font = FontIndex(run);
    // RTF counts font size in half points, \expnd in quarter points and \expndtw in twentieths:
    // size 12 with spacing 1.5 gives \fs24, \expnd6 and \expndtw30.
    AppendFormat(m_Body, "\\f%d\\fs%d\\cf%d\\expnd%d\\expndtw%d\\charscalex%d", font, run.nFontSize * 2, color,
                 static_cast<int>(run.charSpace * 4), static_cast<int>(run.charSpace * 20), run.nHorzScale * 100);
    // The runs share one RTF group, so formatting carries over from run to run; each style is
    // therefore switched off explicitly when a run lacks it.
    m_Body += run.bBold ? u"\\b " : u"\\b0 ";
    m_Body += run.bItalic ? u"\\i " : u"\\i0 ";
    m_Body += run.bStrikeOut ? u"\\strike " : u"\\strike0 ";
    m_Body += run.bRightToLeft ? u"\\rtlch " : u"\\ltrch ";
    m_Body += run.bUnderline ? u"\\ul" : u"\\ulnone";
    m_Body += run.bSuperscript ? u"\\super" : run.bSubscript ? u"\\sub" : u"\\nosupersub";
    // This space ends the last control word; without it, letters at the start of the run's text
    // would be read as part of that word.
    m_Body += u" ";
    AppendEscaped(m_Body, run.text.AsStringView(), run.nCharset);
    if (run.bParagraphEnd)
      m_Body += u"\\par";
  }
  m_Document = u"{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl";
  m_Document += m_FontTable;
  m_Document += u"}{\\colortbl";
  m_Document += m_ColorTable;
  m_Document += u"}\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1";
  m_Document += m_Body;
  m_Document += u"\\par}";
  return m_Document;
}

void CPDE_RTFCreator::SetClipboardRTF(const std::vector<PDE_RTFTextRun>& runs) {
  // AppendEscaped leaves no character above 0x7F in the document, so the conversion to the system
  // code page below loses nothing.
  BuildDocument(runs);
  // The MIME data carries its own length, so the text goes without the
  // zero-filled tail a global memory block would have.
  const std::string text = platform::WideToCodePage(m_Document.AsStringView());
  platform::SetClipboardItems(
      {{CFX_WideString(platform::kRichTextFormatName), CFX_ByteString(text.data(), static_cast<FX_STRSIZE>(text.size()))}});
}
