/*
 * Turns the engine's flat list of installed font names into sorted entries and answers name
 * lookups from them. Both constructors fill the entries through Build; later lookups walk them in
 * order, so the first match in family order wins. Questions about styles and character sets go to
 * the font mapper's faces instead, through CollectFaces, which keeps TrueType-outline faces alone.
 * EnumFontStyles and MatchSystemFont call it directly, and GetFontCharset reaches it through
 * EnumFontStyles.
 */
#include "app/dialogs/format/CPDE_FormatToolSysFontImpl.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/graphics/CFX_FontMapper.h"
#include "engine/graphics/fx_font_tables.h"
#include "platform/sysinfo/code_page.h"

namespace {

constexpr uint8_t kAnsiCharset = 0;
constexpr uint8_t kDefaultCharset = 1;
constexpr int kFaceNameLength = 31;

// Gives names a common form for comparison: "Times New-Roman" and "TimesNewRoman" both become
// "TimesNewRoman". Letter case is kept.
CFX_WideString StripBlanksAndDashes(const CFX_WideString& text) {
  std::u16string out;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    const FX_WCHAR c = text[i];
    if (c != u' ' && c != u'-') out.push_back(c);
  }
  return CFX_WideString(out.c_str(), static_cast<FX_STRSIZE>(out.size()));
}

// Orders by plain code-unit value, with no locale: "Z" (0x5A) comes before "a" (0x61). The lengths
// are passed explicitly, so the views do not depend on a terminator.
bool LessByCodeUnits(const CFX_WideString& a, const CFX_WideString& b) {
  const std::u16string_view va(a.c_str(), static_cast<size_t>(a.GetLength()));
  const std::u16string_view vb(b.c_str(), static_cast<size_t>(b.GetLength()));
  return va < vb;
}

bool Contains(const CFX_WideString& text, const FX_WCHAR* part) { return text.Find(part) >= 0; }

// A font record of an installed face.
PDE_FontDesc RecordOf(const FX_SystemFontFace& face, int charset) {
  PDE_FontDesc font;
  font.lfWeight = face.weight;
  font.lfItalic = face.italic ? 1 : 0;
  // The caller passes the character set because one face can serve several, each with its own
  // record.
  font.lfCharSet = static_cast<uint8_t>(charset);
  font.lfOutPrecision = 7;  // OUT_TT_ONLY_PRECIS
  font.lfQuality = 0;
  // Pitch (1 fixed, 2 variable) and family (FF_MODERN for fixed pitch, else
  // FF_DONTCARE).
  font.lfPitchAndFamily = face.fixedPitch ? (1 | 0x30) : 2;
  const CFX_WideString family = CFX_WideString::FromUTF8(face.family);
  // Longer names are cut to 31 code units, which leaves the last of the 32 slots for the
  // terminator.
  const int length = std::min<int>(family.GetLength(), kFaceNameLength);
  for (int i = 0; i < length; ++i) font.lfFaceName[i] = family[i];
  font.lfFaceName[length] = 0;
  return font;
}

CFX_WideString FaceNameOf(const PDE_FontDesc& font) {
  int length = 0;
  while (length < 32 && font.lfFaceName[length]) ++length;
  // The bound of 32 in the loop ends the name even when the field is full and has no terminator.
  return CFX_WideString(font.lfFaceName, length);
}

uint32_t ReadBigEndian32(const unsigned char* p) {
  // Font files store numbers with the high byte first. The casts come before the shifts so that a
  // first byte of 0x80 or more is not shifted into the sign bit of an int.
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// The TrueType faces of a family (any of its names) for a charset (1: any),
// narrowed to weight 700 and to italic faces when asked: one record per face
// and charset.
void CollectFaces(CFX_FontMapper* pMapper, const CFX_WideString& face, int charset, bool bBold,
                  bool bItalic, CPDE_FormatToolLogFontsImpl* pList) {
  // On Windows a leading "@" marks the vertical-writing form of a font; such names are left out
  // here and again for each face found. The empty test must come first, since face[0] needs a
  // character.
  if (!pMapper || face.IsEmpty() || face[0] == u'@') return;
  const std::string family = face.UTF8Encode().ToStdString();
  for (int index : pMapper->EnumFaces(family, charset == kDefaultCharset ? 1 : charset)) {
    const FX_SystemFontFace* pFace = pMapper->GetFace(index);
    if (!pFace || pFace->family.empty() || pFace->family[0] == '@') continue;
    // "Bold" asks for FW_BOLD itself: semibold and heavier faces do not answer.
    if (bBold && pFace->weight != 700) continue;
    if (bItalic && !pFace->italic) continue;
    // This test opens the font file, so it comes after the tests that need memory alone.
    if (!IsTrueTypeFontFile(pFace->filePath, pFace->faceIndex)) continue;
    // A request for one character set gives one record per face, marked with that set. A request
    // for any (1) gives one per set served: a face serving 0, 204 and 238 adds three records.
    if (charset != kDefaultCharset) {
      pList->Add(RecordOf(*pFace, charset));
      continue;
    }
    // A face that lists no character sets still gives one record, as ANSI; otherwise the family
    // would look as if it were not installed.
    if (pFace->charsets.empty()) {
      pList->Add(RecordOf(*pFace, kAnsiCharset));
      continue;
    }
    for (int served : pFace->charsets) pList->Add(RecordOf(*pFace, served));
  }
}

}  // namespace

// Decides by the four-byte tag at the start of the font, not by the file name. OpenType fonts with
// CFF outlines start with 'OTTO' and so give false, as do files that cannot be opened or are
// shorter than 12 bytes.
bool IsTrueTypeFontFile(const std::string& path, int faceIndex) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  unsigned char header[12] = {};
  bool result = false;
  if (std::fread(header, 1, sizeof(header), file) == sizeof(header)) {
    uint32_t tag = ReadBigEndian32(header);
    if (tag == 0x74746366 /* 'ttcf' */) {
      const uint32_t count = ReadBigEndian32(header + 8);
      unsigned char offset[4] = {};
      // Cleared so that a bad index or a failed seek or read below ends in false.
      tag = 0;
      // A collection's header is 12 bytes, followed by one four-byte offset per face: for face 2
      // the offset is read at 12 + 4 * 2 = 20, and the tag of that face at the offset found there.
      // The index is checked against the count before it is used to seek.
      if (faceIndex >= 0 && static_cast<uint32_t>(faceIndex) < count &&
          std::fseek(file, 12 + 4L * faceIndex, SEEK_SET) == 0 && std::fread(offset, 1, 4, file) == 4 &&
          std::fseek(file, static_cast<long>(ReadBigEndian32(offset)), SEEK_SET) == 0 &&
          std::fread(header, 1, 4, file) == 4)
        tag = ReadBigEndian32(header);
    }
    result = tag == 0x00010000 || tag == 0x74727565 /* 'true' */;
  }
  std::fclose(file);
  return result;
}

CPDE_FormatToolSysFontImpl::CPDE_FormatToolSysFontImpl() {
  Build(CFX_FontMapper::Get()->GetInstalledFontList());
}

CPDE_FormatToolSysFontImpl::CPDE_FormatToolSysFontImpl(const std::vector<CFX_ByteString>& items,
                                                       CFX_FontMapper* pMapper)
    : m_pMapper(pMapper) {
  // The mapper is kept as a plain pointer and not deleted here, so it has to outlive this object.
  Build(items);
}

CPDE_FormatToolSysFontImpl::~CPDE_FormatToolSysFontImpl() {
  m_Entries.clear();
  m_FamilyNames.clear();
}

CFX_FontMapper* CPDE_FormatToolSysFontImpl::Mapper() const {
  // Resolved at each call, so a list built without a mapper uses the process-wide one.
  return m_pMapper ? m_pMapper : CFX_FontMapper::Get();
}

// Walks the items, taking one or two per entry. For " ArialMT", "Arial", "Verdana" it makes two
// entries: Arial with the other name ArialMT, and Verdana with its own name in both fields.
void CPDE_FormatToolSysFontImpl::Build(const std::vector<CFX_ByteString>& items) {
  std::vector<std::unique_ptr<TB_SYSFONTDATA>> entries;
  for (size_t i = 0; i < items.size(); ++i) {
    CFX_ByteString item = items[i];
    if (item == "MicrosoftYaHei") item = "Microsoft YaHei";
    auto pEntry = std::make_unique<TB_SYSFONTDATA>();
    if (!item.IsEmpty() && item[0] == ' ') {
      // A PostScript name for the family named by the next item.
      item.TrimLeft();
      pEntry->altName = CFX_WideString::FromUTF8(item.AsStringView());
      // A blank-led item at the very end has no family to go with, so its entry is dropped and the
      // loop ends.
      if (i + 1 >= items.size()) break;
      // The step forward consumes the family item; without it the family would get a second entry
      // of its own.
      CFX_ByteString family = items[++i];
      if (family == "MicrosoftYaHei") family = "Microsoft YaHei";
      pEntry->familyName = CFX_WideString::FromUTF8(family.AsStringView());
    } else {
      pEntry->familyName = CFX_WideString::FromUTF8(item.AsStringView());
      pEntry->altName = pEntry->familyName;
    }
    pEntry->shortName = pEntry->familyName.Left(4);
    entries.push_back(std::move(pEntry));
  }
  // The stable sort keeps equal family names in item order, which decides whose other name
  // GetLocalizedName returns.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return LessByCodeUnits(a->familyName, b->familyName);
  });
  for (auto& pEntry : entries) {
    // Both vectors grow together, so an index means the same font in each.
    m_FamilyNames.push_back(pEntry->familyName);
    m_Entries.push_back(std::move(pEntry));
  }
}

const TB_SYSFONTDATA* CPDE_FormatToolSysFontImpl::GetEntry(int index) const {
  if (index < 0 || index >= static_cast<int>(m_Entries.size())) return nullptr;
  return m_Entries[static_cast<size_t>(index)].get();
}

void CPDE_FormatToolSysFontImpl::GetFont(int index, CFX_WideString& familyName,
                                         CFX_WideString& altName) {
  const TB_SYSFONTDATA* pEntry = GetEntry(index);
  // An index out of range leaves both output strings as the caller had them.
  if (!pEntry) return;
  familyName = pEntry->familyName;
  altName = pEntry->altName;
}

CFX_WideString CPDE_FormatToolSysFontImpl::GetLocalizedName(const CFX_WideString& familyName) {
  for (const auto& pEntry : m_Entries) {
    if (pEntry->familyName == familyName) return pEntry->altName;
  }
  return CFX_WideString();
}

// Returns the family name whichever of the two names matched. An unknown name comes back
// unchanged, so the result alone does not tell whether the font is installed; IsKnownFont does, by
// exact family name.
CFX_WideString CPDE_FormatToolSysFontImpl::FindFaceName(const CFX_WideString& name) {
  const CFX_WideString wanted = StripBlanksAndDashes(name);
  for (const auto& pEntry : m_Entries) {
    if (StripBlanksAndDashes(pEntry->altName) == wanted ||
        StripBlanksAndDashes(pEntry->familyName) == wanted)
      return pEntry->familyName;
  }
  return name;
}

bool CPDE_FormatToolSysFontImpl::IsKnownFont(const CFX_WideString& faceName) {
  return std::find(m_FamilyNames.begin(), m_FamilyNames.end(), faceName) != m_FamilyNames.end();
}

// Compares with the four-character short name: "Aria" finds the first family that begins with it,
// while "Arial" finds nothing. The result is empty when there is no match.
CFX_WideString CPDE_FormatToolSysFontImpl::FindByAltName(const CFX_WideString& name) {
  for (const auto& pEntry : m_Entries) {
    if (pEntry->shortName == name) return pEntry->familyName;
  }
  return CFX_WideString();
}

void CPDE_FormatToolSysFontImpl::EnumFontStyles(const CFX_WideString& name,
                                                CPDE_FormatToolLogFontsImpl* pList) {
  if (!pList) return;
  CFX_WideString face = name;
  bool bBold = false;
  bool bItalic = false;
  // A style may follow the face after a comma: "Arial,BoldItalic" asks for faces of Arial that are
  // both bold and italic. Without a comma no style is filtered out.
  const FX_STRSIZE comma = name.Find(u',');
  if (comma >= 0) {
    face = name.Left(comma);
    const CFX_WideString style = name.Mid(comma + 1);
    bBold = Contains(style, u"Bold");
    bItalic = Contains(style, u"Italic");
  }
  // The face name field holds 31 characters.
  face = face.Left(kFaceNameLength);
  CollectFaces(Mapper(), face, kDefaultCharset, bBold, bItalic, pList);
}

uint8_t CPDE_FormatToolSysFontImpl::GetScreenCharset() {
  const int charset = FX_GetCharsetFromCodePage(static_cast<int>(platform::GetSystemCodePage()));
  // Value 1 means "any" in this code and is no set a record could be matched against, so ANSI
  // stands in for it.
  return static_cast<uint8_t>(charset == kDefaultCharset ? kAnsiCharset : charset);
}

// Picks one set from those the face serves: a single record's own, else the screen's if served,
// else ANSI, else the last record's. With screen set 134, records 0 and 204 give 0, and records
// 204 and 238 give 238. A face with no records gets the screen's set.
void CPDE_FormatToolSysFontImpl::GetFontCharset(uint8_t& charset, const CFX_WideString& faceName) {
  const uint8_t screen = GetScreenCharset();
  CPDE_FormatToolLogFontsImpl styles;
  EnumFontStyles(faceName, &styles);
  if (styles.GetCount() == 1) {
    charset = styles.GetAt(0)->lfCharSet;
    return;
  }
  if (styles.GetCount() == 0) {
    charset = screen;
    return;
  }
  bool bAnsi = false;
  for (int i = 0; i < styles.GetCount(); ++i) {
    if (styles.GetAt(i)->lfCharSet == screen) {
      charset = screen;
      return;
    }
    bAnsi = bAnsi || styles.GetAt(i)->lfCharSet == kAnsiCharset;
  }
  charset = bAnsi ? kAnsiCharset : styles.GetAt(styles.GetCount() - 1)->lfCharSet;
}

BOOL MatchSystemFont(PDE_FontDesc* pFont) {
  if (!pFont) return FALSE;
  CPDE_FormatToolLogFontsImpl matches;
  // Name and character set are the whole filter; the weight and slant in the record are not looked
  // at but overwritten by those of the first match.
  CollectFaces(CFX_FontMapper::Get(), FaceNameOf(*pFont), pFont->lfCharSet, false, false, &matches);
  if (matches.GetCount() == 0) return FALSE;
  // Refers into the local list, so the fields are copied out one by one before it goes. Fields not
  // named here, such as lfQuality, keep the caller's values.
  const PDE_FontDesc& found = *matches.GetAt(0);
  pFont->lfWeight = found.lfWeight;
  pFont->lfItalic = found.lfItalic;
  pFont->lfCharSet = found.lfCharSet;
  pFont->lfOutPrecision = found.lfOutPrecision;
  pFont->lfPitchAndFamily = found.lfPitchAndFamily;
  std::copy(std::begin(found.lfFaceName), std::end(found.lfFaceName), std::begin(pFont->lfFaceName));
  return TRUE;
}
