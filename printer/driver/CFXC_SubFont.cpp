/*
 * Writes the PDF font objects for the character sets of one font and keeps the codes and widths
 * they need. Object numbers are taken at construction, so a font can be referred to before it is
 * written. Drawing then records state: which writing directions were used, which widths were read,
 * which codes were handed out. WriteFont turns that state into objects, so it has to come after
 * the last use of the subfont.
 */
#include "printer/driver/CFXC_SubFont.h"

#include <algorithm>
#include <string>

#include "printer/driver/CFXC_Font.h"
#include "printer/driver/CFXC_Object.h"
#include "printer/driver/font_charsets.h"
#include "printer/driver/pdf_encoders.h"

namespace {

// The CMap names carry their slash because they are written as literals; the ordering has none,
// since it goes inside a parenthesised string.
struct CMapInfo {
  const char* horizontal;
  const char* vertical;
  const char* ordering;
  int supplement;
};

CMapInfo CMapOf(int charset) {
  switch (charset) {
    case 128: return {"/UniJIS-UCS2-H", "/UniJIS-UCS2-V", "Japan1", 5};
    case 129:
    case 130: return {"/UniKS-UCS2-H", "/UniKS-UCS2-V", "Korea1", 2};
    case 134: return {"/UniGB-UCS2-H", "/UniGB-UCS2-V", "GB1", 4};
    case 136: return {"/UniCNS-UCS2-H", "/UniCNS-UCS2-V", "CNS1", 4};
    default: return {"/Identity-H", "/Identity-V", "Identity", 0};
  }
}

// A space or delimiter in the face name would end a PDF name early, hence the escaping.
CFX_ByteString BaseFontName(CFXC_Font* owner) { return "/" + EscapeName(owner->GetFaceName()); }

}  // namespace

CFXC_SubFont::CFXC_SubFont(CFXC_Font* owner, int charset)
    : m_pOwner(owner), m_nCharset(charset), m_nObjNum(owner->GetJob()->NextObjectNumber()) {}

CFXC_CIDSubFont::CFXC_CIDSubFont(CFXC_Font* owner, int charset)
    : CFXC_SubFont(owner, charset), m_nVerticalObjNum(owner->GetJob()->NextObjectNumber()) {}

// Asking for a number also marks that direction as used. WriteFont writes only marked directions,
// so a number obtained any other way could refer to an object that is never written.
int CFXC_CIDSubFont::GetObjectNumber(BOOL vertical) {
  if (vertical) {
    m_bVerticalUsed = true;
    return m_nVerticalObjNum;
  }
  m_bHorizontalUsed = true;
  return m_nObjNum;
}

void CFXC_CIDSubFont::WriteFont(int descriptorNum) {
  CFXC_JobContext* job = m_pOwner->GetJob();
  const CMapInfo cmap = CMapOf(m_nCharset);
  // Both directions share this one descendant, so its number is taken before either Type 0 font is
  // written.
  const int descendant = job->NextObjectNumber();
  const CFX_ByteString descendants = "[" + FormatInteger(descendant) + " 0 R]";
  auto writeType0 = [&](int objnum, const char* encoding) {
    CFXC_Dictionary font;
    SetLiteral(&font, "/Type", "/Font");
    SetLiteral(&font, "/BaseFont", BaseFontName(m_pOwner));
    SetLiteral(&font, "/Subtype", "/Type0");
    SetLiteral(&font, "/DescendantFonts", descendants);
    SetLiteral(&font, "/Encoding", encoding);
    job->WriteObject(objnum, &font);
  };
  if (m_bHorizontalUsed) writeType0(m_nObjNum, cmap.horizontal);
  if (m_bVerticalUsed) writeType0(m_nVerticalObjNum, cmap.vertical);
  CFXC_Dictionary cid;
  SetLiteral(&cid, "/CIDSystemInfo",
             CFX_ByteString("<</Registry (Adobe) /Ordering (") + cmap.ordering + ") /Supplement " +
                 FormatInteger(cmap.supplement) + ">>");
  SetLiteral(&cid, "/Type", "/Font");
  SetLiteral(&cid, "/Subtype", "/CIDFontType2");
  SetLiteral(&cid, "/BaseFont", BaseFontName(m_pOwner));
  SetReference(&cid, "/FontDescriptor", descriptorNum);
  job->WriteObject(descendant, &cid);
}

// GetEncoding is virtual, so predefined and custom subfonts share this writer and differ only in
// the encoding they supply.
void CFXC_SingleByteSubFont::WriteSingleByteFont(int descriptorNum) {
  CFXC_Dictionary font;
  SetLiteral(&font, "/Type", "/Font");
  SetLiteral(&font, "/BaseFont", BaseFontName(m_pOwner));
  SetLiteral(&font, "/Subtype", "/TrueType");
  SetLiteral(&font, "/Encoding", GetEncoding());
  SetReference(&font, "/FontDescriptor", descriptorNum);
  SetSimpleFontWidths(&font, m_Widths);
  m_pOwner->GetJob()->WriteObject(m_nObjNum, &font);
}

CFXC_PredefinedSubFont::CFXC_PredefinedSubFont(CFXC_Font* owner, int charset)
    : CFXC_SingleByteSubFont(owner, charset) {
  const FX_WCHAR* table = FXC_GetCharsetTable(charset);
  for (int code = 0; code < 256; ++code) {
    // Codes below 128 stand for themselves, the rest go through the table: code 65 is 'A', code
    // 200 reads table[72]. An upper code without a character gets width 0.
    const FX_WCHAR c = code < 128 ? static_cast<FX_WCHAR>(code) : (table ? table[code - 128] : 0);
    m_Widths[code] = (code >= 128 && c == 0) ? 0 : owner->GetCharWidth(c);
  }
}

int CFXC_PredefinedSubFont::GetWidth(FX_WCHAR unicode, int code) {
  if (code < 0 || code >= 256) return 0;
  // The width is read again only on the first draw; later draws return the stored one. A zero
  // character keeps the constructor's width but still counts as drawn.
  if (!m_Drawn[code] && unicode != 0) m_Widths[code] = m_pOwner->GetCharWidth(unicode);
  m_Drawn[code] = true;
  return m_Widths[code];
}

int CFXC_PredefinedSubFont::GetFirstWidth() {
  for (int w : m_Widths) {
    if (w != 0) return w;
  }
  return 0;
}

CFX_ByteString CFXC_PredefinedSubFont::GetEncoding() {
  if (m_nCharset == 0) return "/WinAnsiEncoding";
  const FX_WCHAR* table = FXC_GetCharsetTable(m_nCharset);
  const FX_WCHAR* ansi = FXC_GetCharsetTable(0);
  std::string text = "<</BaseEncoding /WinAnsiEncoding /Differences [";
  // Differs from every code minus one, so the first difference always writes its number.
  int previous = -2;
  for (int code = 128; code < 256 && table; ++code) {
    const FX_WCHAR c = table[code - 128];
    // The base encoding already covers characters equal to the ANSI ones. Skipping leaves previous
    // unchanged, so the next name starts a new run.
    if (c == 0 || c == ansi[code - 128]) continue;
    // In /Differences a number sets the code of the next name, and further names take the codes
    // after it. Differences at 128, 129 and 131 give " 128 /a /b 131 /c".
    if (code != previous + 1) text += " " + std::to_string(code);
    text += " /";
    text += FXC_GlyphNameOf(c).AsStringView();
    previous = code;
  }
  text += "] >>";
  return CFX_ByteString(text);
}

CFXC_CustomSubFont::CFXC_CustomSubFont(CFXC_Font* owner)
    : CFXC_SingleByteSubFont(owner, FXC_CUSTOM_CHARSET) {}

// A character seen before gets its old code back, even when the font is full. New ones get 1, 2
// and so on up to 255; code 0 is never handed out, so it can mean that there is no room.
int CFXC_CustomSubFont::AddChar(FX_WCHAR unicode) {
  for (int code = 1; code < m_nNextCode; ++code) {
    if (m_Unicodes[code] == unicode) return code;
  }
  if (m_nNextCode >= 256) return 0;
  const int code = m_nNextCode++;
  m_Unicodes[code] = unicode;
  m_Widths[code] = m_pOwner->GetCharWidth(unicode);
  return code;
}

int CFXC_CustomSubFont::GetWidth(FX_WCHAR unicode, int code) {
  return code >= 0 && code < 256 ? m_Widths[code] : 0;
}

int CFXC_CustomSubFont::GetFirstWidth() {
  for (int w : m_Widths) {
    if (w != 0) return w;
  }
  return 0;
}

CFX_ByteString CFXC_CustomSubFont::GetEncoding() {
  // One starting number is enough, because codes are handed out from 1 without gaps.
  std::string text = "<</BaseEncoding /WinAnsiEncoding /Differences [1 ";
  for (int code = 1; code < m_nNextCode; ++code) {
    text += " /";
    text += FXC_GlyphNameOf(m_Unicodes[code]).AsStringView();
  }
  text += "] >>";
  return CFX_ByteString(text);
}
