/*
 * Picks the form in which a font program goes into the PDF and passes the font's work on to the
 * subfont built for that form. ChooseEmbedding has to succeed first: until then EncodeChar reports
 * no bytes and WriteFont writes nothing. EncodeChar then collects the glyphs, and WriteFont has
 * the subfont build and write its program from them. While writing, the subfont calls back into
 * this object for the tag, the name and the descriptor. The parsers are owned here and the
 * subfonts hold plain pointers to them, so a parser must outlive its subfont.
 */
#include "printer/driver/CFXC_CIDEmbedFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_FONT_FORMATS_H

#include <cstring>

#include "engine/core/fx_font_collection.h"
#include "printer/driver/CFXC_CIDEmbedSubFont.h"
#include "printer/driver/font_charsets.h"

namespace {

constexpr struct {
  const char* face;
  const char* standard;
} kStandardFaces[] = {
    {"Arial", "Helvetica"},
    {"Arial Bold", "Helvetica-Bold"},
    {"Arial Italic", "Helvetica-Oblique"},
    {"Arial Bold Italic", "Helvetica-BoldOblique"},
    {"Times New Roman", "Times-Roman"},
    {"Times New Roman Bold", "Times-Bold"},
    {"Times New Roman Italic", "Times-Italic"},
    {"Times New Roman Bold Italic", "Times-BoldItalic"},
    {"Courier New", "Courier"},
    {"Courier New Bold", "Courier-Bold"},
    {"Courier New Italic", "Courier-Oblique"},
    {"Courier New Bold Italic", "Courier-BoldOblique"},
};

}  // namespace

// The whole name has to match, ignoring case: "arial bold" gives Helvetica-Bold, while "Arial
// Black" gives false and leaves the output untouched.
bool FXC_IsStandardFace(const CFX_ByteString& faceName, CFX_ByteString* standardName) {
  for (const auto& item : kStandardFaces) {
    if (faceName.EqualNoCase(item.face)) {
      if (standardName) *standardName = item.standard;
      return true;
    }
  }
  return false;
}

CFXC_CIDEmbedFont::CFXC_CIDEmbedFont(CFXC_JobContext* job, int embedMode)
    : CFXC_Font(job), m_nEmbedMode(embedMode) {}

CFXC_CIDEmbedFont::~CFXC_CIDEmbedFont() {
  // The subfont uses the parsers.
  m_pSubFont.reset();
}

BOOL CFXC_CIDEmbedFont::Init(IFIMETRICS* metrics) {
  m_nOwnCharset = metrics->jWinCharSet;
  m_nCurrentCharset = m_nOwnCharset;
  return TRUE;
}

// Until a subfont has set its tag the placeholder stands in, as in "AAAAAA+Arial". Subfonts
// therefore set the tag before they write the descriptor or read this name.
CFX_ByteString CFXC_CIDEmbedFont::GetTaggedName() const {
  return (m_Tag.IsEmpty() ? CFX_ByteString("AAAAAA") : m_Tag) + "+" + m_FaceName;
}

// Tries the forms in a fixed order and keeps the first that works: Type 3 procedures, TrueType,
// Type 1, bare CFF, then the CFF table of an OpenType file.
BOOL CFXC_CIDEmbedFont::ChooseEmbedding() {
  if (m_pJob->m_pType3Glyphs) {
    m_pSubFont = std::make_unique<CFXC_CIDEmbedType3Font>(this, m_pJob, *m_pJob->m_pType3Glyphs);
    return TRUE;
  }
  const std::vector<uint8_t>& file = GetFontFile();
  const FXC_FontFileReader reader(file.data(), file.size());
  m_pTrueType = std::make_unique<TrueTypeSubsetter>();
  if (GetFaceIndex() >= 0 && m_pTrueType->Open(GetFaceIndex(), reader) == 0) {
    const uint16_t fsType = m_pTrueType->GetEmbeddingFlags();
    // Embedding goes on when no licence bit is set or when editing (0x0008) or preview (0x0004) is
    // allowed. So 0x0006 passes through its preview bit, while 0x0002 alone fails all three tests.
    if ((fsType & 0x000E) == 0 || (fsType & 0x0008) || (fsType & 0x0004)) {
      m_pTrueType->SetTableFlags(TrueTypeSubsetter::kHorizontalMetrics |
                                 TrueTypeSubsetter::kVerticalMetrics);
      CFX_ByteString standard;
      if (m_nEmbedMode == 3 && FXC_IsStandardFace(m_FaceName, &standard))
        m_pSubFont = std::make_unique<CFXC_CIDEmbedStandardFont>(this, m_pJob, m_pTrueType.get(),
                                                                 standard);
      else
        m_pSubFont = std::make_unique<CFXC_CIDEmbedTTFont>(this, m_pJob, m_pTrueType.get());
      return TRUE;
    }
  }
  // Dropping the unused parser makes GetTrueTypeParser return null for the forms below.
  m_pTrueType.reset();
  m_pType1 = std::make_unique<Type1Subsetter>();
  if (m_pType1->Open(reader) == 0) {
    m_pType1->SetOutputForm(Type1Subsetter::kTextForm);
    m_pSubFont = std::make_unique<CFXC_CIDEmbedT1Font>(this, m_pJob, m_pType1.get());
    return TRUE;
  }
  m_pType1.reset();
  // A restricted licence (no preview or editing rights) forbids embedding.
  if ((m_nFsType & 0x000E) == 0x0002) return FALSE;
  FT_Face face = GetFace();
  // A bare CFF program (as PDF files embed them) goes in whole, as its kind:
  // a CID-keyed one under a CID font, another under simple fonts that name
  // its glyphs.
  if (face && !FT_IS_SFNT(face) && std::strcmp(FT_Get_Font_Format(face), "CFF") == 0) {
    // The simple fonts list glyph names in their /Differences, so a font without names goes the
    // CID way, where the glyph index is the code.
    if (!FT_IS_CID_KEYED(face) && FT_HAS_GLYPH_NAMES(face))
      m_pSubFont = std::make_unique<CFXC_CIDEmbedType1CFont>(this, m_pJob, file);
    else
      m_pSubFont = std::make_unique<CFXC_CIDEmbedOTFont>(
          this, m_pJob, file, FT_IS_CID_KEYED(face) ? "/CIDFontType0C" : "/Type1C");
    return TRUE;
  }
  FT_ULong length = 0;
  // With no buffer and a length of 0 FreeType only reports the table's size, which the second call
  // then uses to read it.
  if (!face || FT_Load_Sfnt_Table(face, FT_MAKE_TAG('C', 'F', 'F', ' '), 0, nullptr, &length) != 0 ||
      length == 0)
    return FALSE;
  // Below PDF 1.6 an OpenType file cannot be embedded: its CFF table goes in
  // as a bare program of its kind (subset where that can be built).
  if (m_pJob->m_nPDFVersion < 16) {
    std::vector<uint8_t> table(length);
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('C', 'F', 'F', ' '), 0, table.data(), &length) != 0)
      return FALSE;
    m_pSubFont = std::make_unique<CFXC_CIDEmbedOTFont>(
        this, m_pJob, std::move(table), FT_IS_CID_KEYED(face) ? "/CIDFontType0C" : "/Type1C");
    return TRUE;
  }
  // From 1.6 on the whole OpenType file stands in for a subset that cannot
  // be built.
  std::vector<uint8_t> program = FX_FaceOfFontCollection(file, GetFaceIndex());
  if (program.empty()) return FALSE;
  m_pSubFont = std::make_unique<CFXC_CIDEmbedOTFont>(this, m_pJob, std::move(program));
  return TRUE;
}

void CFXC_CIDEmbedFont::EncodeChar(FX_WCHAR unicode, HGLYPH glyph, int* code, int* byteCount,
                                   int* objnum, int* width, BOOL vertical) {
  *byteCount = 0;
  *objnum = 0;
  *width = 0;
  // The outputs are already zeroed, so a byte count of 0 tells the caller that nothing was
  // encoded.
  if (!m_pSubFont) return;
  // The charset is settled before the glyph is added, because the subfont reads it then to choose
  // the range form of widths for CJK.
  if (m_nCurrentCharset != SYMBOL_CHARSET) {
    // The charset only decides the form of the width array.
    int c = 0, n = 0;
    bool found = false;
    // The first charset that can encode the character wins and becomes the first one tried for the
    // next character; later calls do nothing once one is found.
    auto tryCharset = [&](int charset) {
      if (found || !EncodeForCharset(unicode, charset, &c, &n)) return;
      m_nCurrentCharset = charset;
      found = true;
    };
    tryCharset(m_nCurrentCharset);
    if (m_nOwnCharset != m_nCurrentCharset) tryCharset(m_nOwnCharset);
    for (int charset : m_CharSets) tryCharset(charset);
    for (int charset : FXC_GetFallbackCharsets()) tryCharset(charset);
    if (!found) m_nCurrentCharset = 255;
  }
  // A local count is needed because AddGlyph sets its count even when it then refuses the glyph,
  // and the caller's must stay 0.
  int n = 0;
  // The object number is asked for only after this call: a subfont that spreads glyphs over
  // several fonts knows it only once the glyph is placed. Asking also marks the direction as used,
  // so that its Type 0 font gets written.
  const int result = m_pSubFont->AddGlyph(unicode, glyph, &n, width);
  if (result < 0) return;
  *code = result;
  *byteCount = n;
  *objnum = m_pSubFont->GetObjectNumber(vertical);
}

void CFXC_CIDEmbedFont::WriteFont() {
  if (m_pSubFont) m_pSubFont->WriteFont();
}

// Procedures are only added: a glyph that already has one keeps it. False means the font was not
// embedded as Type 3.
bool CFXC_CIDEmbedFont::TakeType3Glyphs(const FXC_Type3Glyphs& glyphs) {
  auto* type3 = dynamic_cast<CFXC_CIDEmbedType3Font*>(m_pSubFont.get());
  if (!type3) return false;
  type3->AddProcedures(glyphs);
  return true;
}

void CFXC_CIDEmbedFont::AddDescriptorEntries(CFXC_Dictionary* descriptor) {
  if (!m_pSubFont) return;
  const int objnum = m_pSubFont->GetFontFileObjectNumber();
  // The number is 0 when the program could not be built, or when a standard face needed no subset;
  // the descriptor then names no font file.
  if (objnum == 0) return;
  switch (m_pSubFont->GetFontFileKind()) {
    case FXC_FONTFILE2: SetReference(descriptor, "/FontFile2", objnum); break;
    case FXC_FONTFILE: SetReference(descriptor, "/FontFile", objnum); break;
    case FXC_FONTFILE3: SetReference(descriptor, "/FontFile3", objnum); break;
    default: break;
  }
}
