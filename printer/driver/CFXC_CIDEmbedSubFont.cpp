#include "printer/driver/CFXC_CIDEmbedSubFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <map>
#include <set>

#include "printer/driver/CFXC_CIDEmbedFont.h"
#include "printer/driver/CffSubsetter.h"
#include "printer/driver/CFXC_Font.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/CFXC_Object.h"
#include "printer/driver/TrueTypeSubsetter.h"
#include "printer/driver/Type1Subsetter.h"
#include "printer/driver/font_charsets.h"
#include "printer/driver/pdf_encoders.h"
#include "printer/driver/standard_font_widths.h"
#include "printer/driver/type3_glyphs.h"

namespace {

bool IsNegative(HGLYPH glyph) { return static_cast<int32_t>(glyph) < 0; }

std::string Hex4(int value) {
  char text[8];
  std::snprintf(text, sizeof(text), "%04X", static_cast<unsigned>(value) & 0xFFFF);
  return text;
}

}  // namespace

namespace {

// Whether a character is text a reader may be given: not U+FFFD (a writer's
// "unknown"), not a control character.
bool IsText(char16_t c) { return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0xFFFD; }

}  // namespace

std::string FXC_BuildToUnicodeCMap(const std::vector<std::pair<int, FX_WCHAR>>& codes,
                                   int byteCount) {
  std::vector<std::pair<int, std::u16string>> texts;
  texts.reserve(codes.size());
  for (const auto& [code, c] : codes)
    texts.emplace_back(code, c ? std::u16string(1, static_cast<char16_t>(c)) : std::u16string());
  return FXC_BuildToUnicodeCMap(texts, byteCount);
}

std::string FXC_BuildToUnicodeCMap(const std::vector<std::pair<int, std::u16string>>& given,
                                   int byteCount, bool controls) {
  // A ligature's letters; empty for other characters.
  auto letters = [](FX_WCHAR c) -> std::u16string {
    static const char16_t* const kLigatures[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl", u"st", u"st"};
    return c >= 0xFB00 && c <= 0xFB06 ? std::u16string(kLigatures[c - 0xFB00]) : std::u16string();
  };
  auto code = [&](int value) {
    char text[8];
    std::snprintf(text, sizeof(text), byteCount == 1 ? "%02X" : "%04X",
                  static_cast<unsigned>(value) & (byteCount == 1 ? 0xFF : 0xFFFF));
    return std::string(text);
  };
  // Codes of one character (0: none, or several: see `multiple`).
  std::vector<std::pair<int, FX_WCHAR>> codes;
  std::vector<std::pair<int, std::string>> pairs;
  for (const auto& [value, text] : given) {
    std::u16string kept;
    for (char16_t c : text)
      if (IsText(c) || (controls && c != 0 && c != 0xFFFD)) kept.push_back(c);
    if (kept.size() > 1) {
      std::string units;
      for (char16_t u : kept) units += Hex4(u);
      pairs.emplace_back(value, units);
      codes.emplace_back(value, 0);
    } else {
      codes.emplace_back(value, kept.empty() ? 0 : kept[0]);
    }
  }
  // Runs of codes whose codes and characters both go up by one; a lone
  // code is a pair, a longer run a range.
  std::vector<std::array<int, 3>> ranges;
  size_t i = 0;
  while (i < codes.size()) {
    const FX_WCHAR c = codes[i].second;
    if (c == 0) {
      ++i;
      continue;
    }
    if (const std::u16string l = letters(c); !l.empty()) {
      std::string units;
      for (char16_t u : l) units += Hex4(u);
      pairs.emplace_back(codes[i].first, units);
      ++i;
      continue;
    }
    size_t j = i;
    while (j + 1 < codes.size() && codes[j + 1].second != 0 && letters(codes[j + 1].second).empty() &&
           codes[j + 1].first == codes[j].first + 1 && codes[j + 1].second == codes[j].second + 1)
      ++j;
    if (j == i)
      pairs.emplace_back(codes[i].first, Hex4(c));
    else
      ranges.push_back({codes[i].first, codes[j].first, c});
    i = j + 1;
  }
  std::string t;
  for (const char* line : {"/CIDInit /ProcSet findresource begin", "12 dict begin", "begincmap",
                           "/CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> def",
                           "/CMapName /Adobe-Identity-UCS def", "/CMapType 2 def",
                           "1 begincodespacerange"}) {
    t += line;
    t += " \n";
  }
  t += byteCount == 1 ? "<00> <FF> \n" : "<0000> <FFFF> \n";
  t += "endcodespacerange \n";
  for (size_t at = 0; at < pairs.size(); at += 100) {
    const size_t count = std::min<size_t>(100, pairs.size() - at);
    t += std::to_string(count) + " beginbfchar \n";
    for (size_t k = at; k < at + count; ++k)
      t += "<" + code(pairs[k].first) + "><" + pairs[k].second + "> \n";
    t += "endbfchar \n";
  }
  for (size_t at = 0; at < ranges.size(); at += 100) {
    const size_t count = std::min<size_t>(100, ranges.size() - at);
    t += std::to_string(count) + " beginbfrange \n";
    for (size_t k = at; k < at + count; ++k)
      t += "<" + code(ranges[k][0]) + "><" + code(ranges[k][1]) + "><" + Hex4(ranges[k][2]) + "> \n";
    t += "endbfrange \n";
  }
  t += "endcmap \nCMapName currentdict /CMap difineresource pop \nend \nend \n";
  return t;
}

CFXC_CIDEmbedSubFont::CFXC_CIDEmbedSubFont(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job,
                                           const char* subtype)
    : m_pOwner(owner), m_pJob(job), m_Subtype(subtype) {
  m_nHorzObjNum = job->NextObjectNumber();
  m_nVertObjNum = job->NextObjectNumber();
  m_nFontFileObjNum = job->NextObjectNumber();
  m_Entries.push_back(Entry{0, 0, 0, owner->GetGlyphWidth(0), {}});
  m_ByUnicode[0] = 0;
  m_Cids.emplace(0, 0);
}

int CFXC_CIDEmbedSubFont::PrepareGlyph(HGLYPH glyph) {
  if (FXC_IsCJKCharset(m_pOwner->GetCurrentCharset())) m_bRangeWidths = true;
  return m_pOwner->GetGlyphWidth(glyph);
}

void CFXC_CIDEmbedSubFont::AddEntry(const Entry& entry) {
  m_Entries.push_back(entry);
  m_Cids.emplace(entry.cid, m_Entries.size() - 1);
  m_Entries.back().text = m_pJob->m_TextState.glyphText;
  // The first glyph drawn for a character stands for it.
  m_ByUnicode.emplace(static_cast<FX_WCHAR>(entry.unicode), m_Entries.size() - 1);
}

int CFXC_CIDEmbedSubFont::AddGlyph(FX_WCHAR unicode, HGLYPH glyph, int* byteCount, int* width) {
  *byteCount = 2;
  if (unicode != 0) {
    // A character drawn before with this glyph (or now without one) keeps
    // its code; another glyph for the same character gets its own.
    auto it = m_ByUnicode.find(unicode);
    if (it != m_ByUnicode.end() &&
        (IsNegative(glyph) || m_Entries[it->second].glyph == static_cast<int32_t>(glyph))) {
      *width = m_Entries[it->second].width;
      return m_Entries[it->second].cid;
    }
  }
  if (IsNegative(glyph)) return -1;
  // A glyph without text is written once, with the document's code when
  // it has one.
  const TextState& ts = m_pJob->m_TextState;
  const bool withoutText = unicode == 0 && std::none_of(ts.glyphText.begin(), ts.glyphText.end(), IsText);
  const int documentCode = withoutText && ts.glyphCode > 0 && ts.glyphCode <= 0xFFFF ? ts.glyphCode : -1;
  if (withoutText) {
    if (auto it = m_WithoutText.find({glyph, documentCode}); it != m_WithoutText.end()) {
      *width = m_Entries[it->second].width;
      return m_Entries[it->second].cid;
    }
  }
  *width = PrepareGlyph(glyph);
  const int gid = SubsetGlyph(glyph);
  if (gid == 0) {
    // The missing glyph (a space the font lacks, say) still reads as the
    // first character drawn with it, and has the width it was first drawn
    // with, not the program's: readers advance by the width CID 0 is
    // written with, and the text is placed by the width given here.
    if (m_Entries[0].unicode == 0) m_Entries[0].unicode = unicode;
    if (!m_bMissingGlyphDrawn) m_Entries[0].width = *width;
    m_bMissingGlyphDrawn = true;
    *width = m_Entries[0].width;
    return 0;
  }
  // The CID is the document's code or else the glyph's index; an index a
  // document's code took (for another glyph) gives way to the next free
  // CID. The same glyph drawn for another character gets a CID of its own
  // where /CIDToGIDMap can send it to the glyph (a font that draws every
  // letter with one glyph still reads as its text); otherwise, and for a
  // glyph without text, it shares the CID.
  const std::u16string text = !ts.glyphText.empty() ? ts.glyphText
                              : unicode             ? std::u16string(1, static_cast<char16_t>(unicode))
                                                    : std::u16string();
  const bool ownText = m_Subtype == "/CIDFontType2" && !text.empty();
  auto shares = [&](const Entry& e) {
    if (e.glyph != static_cast<int32_t>(glyph)) return false;
    const std::u16string other = e.Text();
    return !ownText || other.empty() || other == text;
  };
  int cid = documentCode > 0 && !m_Cids.count(documentCode) ? documentCode : gid;
  if (cid == gid) {
    auto taken = m_Cids.find(gid);
    while (taken != m_Cids.end() && !shares(m_Entries[taken->second]) && cid <= 0xFFFF)
      taken = m_Cids.find(++cid);
    if (cid > 0xFFFF) return -1;
    // A CID has one width, its first entry's.
    if (taken != m_Cids.end()) *width = m_Entries[taken->second].width;
  }
  AddEntry(Entry{static_cast<int32_t>(glyph), cid, unicode, *width, {}, cid != gid ? gid : -1});
  if (withoutText) m_WithoutText.emplace(std::make_pair(glyph, documentCode), m_Entries.size() - 1);
  return cid;
}

int CFXC_CIDEmbedSubFont::GetObjectNumber(BOOL vertical) {
  if (vertical) {
    m_bVerticalUsed = true;
    return m_nVertObjNum;
  }
  m_bHorizontalUsed = true;
  return m_nHorzObjNum;
}

CFX_ByteString CFXC_CIDEmbedSubFont::ComputeTag() const {
  // FNV-1a over the face name and the glyphs with their CIDs.
  uint64_t hash = 0xCBF29CE484222325ull;
  auto mix = [&](uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001B3ull;
  };
  for (char c : m_pOwner->GetFaceName().AsStringView()) mix(static_cast<uint8_t>(c));
  for (const Entry& e : m_Entries) {
    for (int32_t v : {e.glyph, e.cid}) {
      for (int k = 0; k < 4; ++k) mix(static_cast<uint8_t>(v >> (8 * k)));
    }
  }
  // Each program of the document gets a tag of its own: a tag another
  // program took goes on hashing until it is free.
  for (;;) {
    std::string tag;
    uint64_t letters = hash;
    for (int i = 0; i < 6; ++i) {
      tag.push_back(static_cast<char>('A' + letters % 26));
      letters /= 26;
    }
    if (m_pJob->m_SubsetTags.insert(tag).second) return CFX_ByteString(tag);
    mix(0xFF);
  }
}

std::string CFXC_CIDEmbedSubFont::BuildWidths() const {
  // By CID, each once (the first entry of a CID gives its width).
  std::map<int32_t, int32_t> widths;
  for (const Entry& e : m_Entries) widths.emplace(e.cid, e.width);
  std::string w;
  if (m_bRangeWidths) {
    w = "[";
    for (auto i = widths.begin(); i != widths.end();) {
      auto j = i, next = std::next(i);
      while (next != widths.end() && next->first == j->first + 1 && next->second == i->second) j = next++;
      w += std::to_string(i->first) + " " + std::to_string(j->first) + " " + std::to_string(i->second) + " ";
      i = next;
    }
    return w + "]";
  }
  w = "[";
  int32_t previous = -2;
  for (const auto& [cid, width] : widths) {
    if (cid != previous + 1) w += (previous < -1 ? "" : "] ") + std::to_string(cid) + "[";
    w += std::to_string(width) + " ";
    previous = cid;
  }
  return w + "]]";
}

std::string CFXC_CIDEmbedSubFont::BuildToUnicode() const {
  std::map<int, std::u16string> byCid;
  for (const Entry& e : m_Entries) byCid.emplace(e.cid, e.Text());
  return FXC_BuildToUnicodeCMap(std::vector<std::pair<int, std::u16string>>(byCid.begin(), byCid.end()), 2);
}

void CFXC_CIDEmbedSubFont::WriteToUnicode(int objnum) { WriteCMap(objnum, BuildToUnicode()); }

void CFXC_CIDEmbedSubFont::WriteCMap(int objnum, const std::string& text) {
  CFXC_Stream stream;
  stream.m_Data = DeflateBytes(text);
  if (stream.m_Data.empty())
    stream.m_Data = text;
  else
    SetLiteral(&stream.m_Dict, "/Filter", "/FlateDecode");
  m_pJob->WriteObject(objnum, &stream);
}

void CFXC_CIDEmbedSubFont::WriteProgram(
    const std::vector<uint8_t>& program,
    const std::vector<std::pair<const char*, std::string>>& entries) {
  CFXC_Stream stream;
  // Programs are written once and are most of a small file: the best
  // compression pays.
  stream.m_Data = DeflateBytes(program.data(), program.size(), Z_BEST_COMPRESSION);
  if (stream.m_Data.empty())
    stream.m_Data.assign(program.begin(), program.end());
  else
    SetLiteral(&stream.m_Dict, "/Filter", "/FlateDecode");
  for (const auto& entry : entries) SetLiteral(&stream.m_Dict, entry.first, CFX_ByteString(entry.second));
  m_pJob->WriteObject(m_nFontFileObjNum, &stream);
}

void CFXC_CIDEmbedSubFont::WriteFont() {
  if (!BuildFontFile()) m_nFontFileObjNum = 0;
  const int descriptor = m_pJob->NextObjectNumber();
  const int toUnicode = m_pJob->NextObjectNumber();
  const int descendant = m_pJob->NextObjectNumber();
  m_pOwner->SetTag(ComputeTag());
  m_pOwner->WriteDescriptor(descriptor, 0);
  const CFX_ByteString baseFont = "/" + EscapeName(m_pOwner->GetTaggedName());
  auto writeType0 = [&](int objnum, const char* encoding) {
    CFXC_Dictionary font;
    SetLiteral(&font, "/Type", "/Font");
    SetLiteral(&font, "/BaseFont", baseFont);
    SetLiteral(&font, "/Subtype", "/Type0");
    SetLiteral(&font, "/DescendantFonts", "[" + FormatInteger(descendant) + " 0 R]");
    SetLiteral(&font, "/Encoding", encoding);
    SetReference(&font, "/ToUnicode", toUnicode);
    m_pJob->WriteObject(objnum, &font);
  };
  if (m_bHorizontalUsed) writeType0(m_nHorzObjNum, "/Identity-H");
  if (m_bVerticalUsed) writeType0(m_nVertObjNum, "/Identity-V");
  CFXC_Dictionary cid;
  SetLiteral(&cid, "/CIDSystemInfo", "<</Registry (Adobe) /Ordering (Identity) /Supplement 0>>");
  SetLiteral(&cid, "/Type", "/Font");
  SetLiteral(&cid, "/Subtype", CFX_ByteString(m_Subtype));
  SetLiteral(&cid, "/BaseFont", baseFont);
  SetReference(&cid, "/FontDescriptor", descriptor);
  // CIDs that are not their glyphs' indices need a map (two bytes a CID).
  int32_t lastCid = 0;
  bool mapped = false;
  for (const Entry& e : m_Entries) {
    lastCid = std::max(lastCid, e.cid);
    mapped = mapped || e.gid >= 0;
  }
  const int map = mapped && m_Subtype == "/CIDFontType2" ? m_pJob->NextObjectNumber() : 0;
  if (map)
    SetReference(&cid, "/CIDToGIDMap", map);
  else
    SetLiteral(&cid, "/CIDToGIDMap", "/Identity");
  SetLiteral(&cid, "/W", CFX_ByteString(BuildWidths()));
  m_pJob->WriteObject(descendant, &cid);
  if (map) {
    std::string bytes(2 * (static_cast<size_t>(lastCid) + 1), '\0');
    for (const Entry& e : m_Entries) {
      const int32_t gid = e.gid >= 0 ? e.gid : e.cid;
      bytes[2 * e.cid] = static_cast<char>(gid >> 8);
      bytes[2 * e.cid + 1] = static_cast<char>(gid & 0xFF);
    }
    WriteCMap(map, bytes);
  }
  WriteToUnicode(toUnicode);
  WriteFontFile();
}

// ---- TrueType ----------------------------------------------------------------

CFXC_CIDEmbedTTFont::CFXC_CIDEmbedTTFont(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job,
                                         TrueTypeSubsetter* parser)
    : CFXC_CIDEmbedSubFont(owner, job, "/CIDFontType2"), m_pParser(parser) {}

int CFXC_CIDEmbedTTFont::SubsetGlyph(HGLYPH glyph) { return m_pParser->AddGlyph(glyph); }

bool CFXC_CIDEmbedTTFont::BuildFontFile() { return m_pParser->Build() == 0; }

void CFXC_CIDEmbedTTFont::WriteFontFile() {
  if (m_nFontFileObjNum == 0) return;
  const std::vector<uint8_t>& program = m_pParser->GetOutput();
  WriteProgram(program, {{"/Length1", std::to_string(program.size())}});
}

// ---- Type 1 ------------------------------------------------------------------

CFXC_CIDEmbedT1Font::CFXC_CIDEmbedT1Font(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job,
                                         Type1Subsetter* parser)
    : CFXC_CIDEmbedSubFont(owner, job, "/Type1"), m_pParser(parser) {}

int CFXC_CIDEmbedT1Font::SubsetGlyph(HGLYPH glyph) {
  return static_cast<int>(m_pParser->AddGlyph(glyph));
}

CFXC_CIDEmbedT1Font::SimpleFont& CFXC_CIDEmbedT1Font::AddSimpleFont(bool documentCodes) {
  SimpleFont font;
  font.objnum = m_Fonts.empty() ? m_nHorzObjNum : m_pJob->NextObjectNumber();
  font.documentCodes = documentCodes;
  m_Fonts.push_back(std::move(font));
  return m_Fonts.back();
}

int CFXC_CIDEmbedT1Font::AddGlyph(FX_WCHAR unicode, HGLYPH glyph, int* byteCount, int* width) {
  *byteCount = 1;
  const TextState& ts = m_pJob->m_TextState;
  // A glyph drawn for several characters gets a code of its own, also when
  // the glyph is drawn for one character elsewhere.
  const std::u16string& text = ts.glyphText;
  // A glyph without text keeps the document's code; the control characters
  // the document maps it to, if any, go with it.
  const int documentCode =
      unicode == 0 && std::none_of(text.begin(), text.end(), IsText) && !IsNegative(glyph) && ts.glyphCode < 256
          ? ts.glyphCode
          : -1;
  auto placed = m_ByGlyph.end();
  if (documentCode >= 0) {
    if (auto kept = m_ByDocumentCode.find({glyph, documentCode}); kept != m_ByDocumentCode.end()) {
      *width = m_Entries[kept->second.entry].width;
      m_nLastObjNum = kept->second.objnum;
      return kept->second.code;
    }
  } else {
    placed = m_ByGlyph.find({glyph, text});
  }
  if (placed == m_ByGlyph.end() && IsNegative(glyph) && unicode != 0) {
    // No glyph given: the one drawn for the character before.
    auto it = m_ByUnicode.find(unicode);
    if (it != m_ByUnicode.end())
      placed = m_ByGlyph.find({static_cast<HGLYPH>(m_Entries[it->second].glyph), m_Entries[it->second].text});
  }
  if (placed != m_ByGlyph.end()) {
    *width = m_Entries[placed->second.entry].width;
    m_nLastObjNum = placed->second.objnum;
    return placed->second.code;
  }
  if (IsNegative(glyph)) return -1;
  // The missing glyph gets a code only for a character (a space the font
  // lacks, say), so that the text still reads.
  const int kept = glyph == 0 ? 0 : SubsetGlyph(glyph);
  if (kept == 0 && (glyph != 0 || unicode == 0)) return -1;
  SimpleFont* font = nullptr;
  int code = 0;
  if (documentCode >= 0) {
    // The first font of the document's codes where the code is free.
    for (SimpleFont& f : m_Fonts)
      if (f.documentCodes && !f.entries.count(documentCode)) {
        font = &f;
        break;
      }
    if (!font) font = &AddSimpleFont(true);
    code = documentCode;
  } else {
    for (SimpleFont& f : m_Fonts)
      if (!f.documentCodes && f.entries.size() < kCodesPerFont) font = &f;
    if (!font) font = &AddSimpleFont(false);
    code = static_cast<int>(font->entries.size()) + 1;
  }
  *width = m_pOwner->GetGlyphWidth(glyph);
  AddEntry(Entry{static_cast<int32_t>(glyph), kept, unicode, *width, {}});
  font->entries.emplace(code, m_Entries.size() - 1);
  const Placed where{font->objnum, code, m_Entries.size() - 1};
  if (documentCode >= 0)
    m_ByDocumentCode.emplace(std::make_pair(glyph, documentCode), where);
  else
    m_ByGlyph.emplace(std::make_pair(glyph, text), where);
  m_nLastObjNum = where.objnum;
  return where.code;
}

void CFXC_CIDEmbedT1Font::WriteFont() {
  if (m_Fonts.empty()) return;
  if (!BuildFontFile()) m_nFontFileObjNum = 0;
  const int descriptor = m_pJob->NextObjectNumber();
  m_pOwner->SetTag(ComputeTag());
  m_pOwner->WriteDescriptor(descriptor, 0);
  const CFX_ByteString baseFont = "/" + EscapeName(m_pOwner->GetTaggedName());
  for (const SimpleFont& f : m_Fonts) {
    std::array<int, 256> widths{};
    std::vector<std::pair<int, std::u16string>> codes;
    const std::string differences = Differences(f, &widths, &codes);
    CFXC_Dictionary font;
    SetLiteral(&font, "/Type", "/Font");
    SetLiteral(&font, "/Subtype", "/Type1");
    SetLiteral(&font, "/BaseFont", baseFont);
    SetSimpleFontWidths(&font, widths);
    SetLiteral(&font, "/Encoding", CFX_ByteString(differences));
    SetReference(&font, "/FontDescriptor", descriptor);
    // The document's codes read as in the document.
    const int toUnicode = codes.empty() ? 0 : m_pJob->NextObjectNumber();
    if (toUnicode) SetReference(&font, "/ToUnicode", toUnicode);
    m_pJob->WriteObject(f.objnum, &font);
    if (toUnicode) WriteCMap(toUnicode, FXC_BuildToUnicodeCMap(codes, 1, f.documentCodes));
  }
  WriteFontFile();
}

std::string CFXC_CIDEmbedT1Font::Differences(const SimpleFont& f, std::array<int, 256>* widths,
                                             std::vector<std::pair<int, std::u16string>>* codes) {
  std::string differences = "<</Type /Encoding /Differences [";
  int next = -1;
  for (const auto& [code, entry] : f.entries) {
    const Entry& e = m_Entries[entry];
    (*widths)[code] = e.width;
    if (code != next) differences += (next < 0 ? "" : " ") + std::to_string(code);
    next = code + 1;
    differences += " /";
    differences += EscapeName(CFX_ByteString(GlyphName(static_cast<HGLYPH>(e.glyph)))).AsStringView();
    // A glyph without text reads as a blank: a reader would otherwise
    // take the code itself for its character. The document's codes
    // read by themselves, or as the control characters the document
    // maps them to.
    std::u16string text = e.Text();
    if (f.documentCodes) {
      if (!e.text.empty()) codes->emplace_back(code, e.text);
      continue;
    }
    if (std::none_of(text.begin(), text.end(), IsText)) text = u" ";
    codes->emplace_back(code, text);
  }
  return differences + "]>>";
}

bool CFXC_CIDEmbedT1Font::BuildFontFile() { return m_pParser->Build() == 0; }

std::string CFXC_CIDEmbedT1Font::GlyphName(HGLYPH glyph) { return m_pParser->GetRecordName(glyph); }

void CFXC_CIDEmbedT1Font::WriteFontFile() {
  if (m_nFontFileObjNum == 0) return;
  WriteProgram(m_pParser->GetOutput(), {{"/Length1", std::to_string(m_pParser->GetLength1())},
                                        {"/Length2", std::to_string(m_pParser->GetLength2())},
                                        {"/Length3", std::to_string(m_pParser->GetLength3())}});
}

// ---- Compact Type 1 (bare CFF) -----------------------------------------------

CFXC_CIDEmbedType1CFont::CFXC_CIDEmbedType1CFont(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job,
                                                 std::vector<uint8_t> program)
    : CFXC_CIDEmbedT1Font(owner, job, nullptr), m_Program(std::move(program)) {}

std::string CFXC_CIDEmbedType1CFont::GlyphName(HGLYPH glyph) {
  char name[128] = {};
  FT_Face face = m_pOwner->GetFace();
  if (!face || FT_Get_Glyph_Name(face, glyph, name, sizeof(name)) != 0) return ".notdef";
  return name[0] ? name : ".notdef";
}

bool CFXC_CIDEmbedType1CFont::BuildFontFile() {
  std::set<uint32_t> glyphs;
  for (const Entry& e : m_Entries) glyphs.insert(static_cast<uint32_t>(e.glyph));
  CffSubsetter subsetter;
  if (!subsetter.Open(m_Program.data(), m_Program.size()) || !subsetter.Build(glyphs, false, &m_Subset))
    m_Subset.clear();
  return true;
}

void CFXC_CIDEmbedType1CFont::WriteFontFile() {
  if (m_nFontFileObjNum == 0) return;
  WriteProgram(m_Subset.empty() ? m_Program : m_Subset, {{"/Subtype", "/Type1C"}});
}

// ---- Type 3 ------------------------------------------------------------------

namespace {

bool Finite(const double* v, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// A number as PDF content writes it: up to 9 significant digits, no
// exponent.
std::string Real(double v) {
  if (std::fabs(v) < 1e-12) return "0";
  char text[48];
  std::snprintf(text, sizeof(text), "%.*f", std::max(0, 8 - static_cast<int>(std::floor(std::log10(std::fabs(v))))), v);
  std::string t = text;
  if (t.find('.') != std::string::npos) {
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
  }
  return t == "-0" ? "0" : t;
}

}  // namespace

bool FXC_ReadType3Glyphs(const void* data, size_t size, FXC_Type3Glyphs* out) {
  TYPE3GLYPHS head = {};
  if (!data || size < sizeof(head)) return false;
  std::memcpy(&head, data, sizeof(head));
  if (head.cjSize != size || !Finite(head.matrix, 6) || !Finite(head.bbox, 4)) return false;
  // Glyph space must map onto the em with some width: the advances are
  // measured through it.
  if (std::fabs(head.matrix[0] * head.matrix[3] - head.matrix[1] * head.matrix[2]) < 1e-12 ||
      head.matrix[0] == 0)
    return false;
  FXC_Type3Glyphs glyphs;
  std::copy(head.matrix, head.matrix + 6, glyphs.matrix);
  std::copy(head.bbox, head.bbox + 4, glyphs.bbox);
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t at = sizeof(head);
  for (ULONG i = 0; i < head.cGlyphs; ++i) {
    TYPE3GLYPH glyph = {};
    if (size - at < sizeof(glyph)) return false;
    std::memcpy(&glyph, bytes + at, sizeof(glyph));
    at += sizeof(glyph);
    if (glyph.cjProc == 0 || glyph.cjProc > TYPE3_PROC_MAX || size - at < glyph.cjProc) return false;
    glyphs.procs.emplace(glyph.hg, std::string(reinterpret_cast<const char*>(bytes + at), glyph.cjProc));
    at += (glyph.cjProc + 3) & ~size_t{3};
    if (at > size) return false;
  }
  if (at != size) return false;
  *out = std::move(glyphs);
  return true;
}

CFXC_CIDEmbedType3Font::CFXC_CIDEmbedType3Font(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job,
                                               const FXC_Type3Glyphs& glyphs)
    : CFXC_CIDEmbedT1Font(owner, job, nullptr) {
  std::copy(glyphs.matrix, glyphs.matrix + 6, m_Matrix);
  std::copy(glyphs.bbox, glyphs.bbox + 4, m_Box);
  AddProcedures(glyphs);
}

void CFXC_CIDEmbedType3Font::AddProcedures(const FXC_Type3Glyphs& glyphs) {
  for (const auto& [glyph, proc] : glyphs.procs) m_Procs.emplace(glyph, proc);
}

std::string CFXC_CIDEmbedType3Font::GlyphName(HGLYPH glyph) {
  // The document's name of the glyph; a name another glyph took first (the
  // names of /CharProcs are keys) gives way to one made of the handle.
  if (auto named = m_Names.find(glyph); named != m_Names.end()) return named->second;
  char name[128] = {};
  FT_Face face = m_pOwner->GetFace();
  std::string given = face && FT_Get_Glyph_Name(face, glyph, name, sizeof(name)) == 0 && name[0]
                          ? std::string(name)
                          : std::string();
  if (given.empty() || m_Taken.count(given)) given = "g" + std::to_string(glyph);
  while (m_Taken.count(given)) given += "_";
  m_Taken.insert(given);
  return m_Names[glyph] = given;
}

void CFXC_CIDEmbedType3Font::WriteFont() {
  if (m_Fonts.empty()) return;
  m_pOwner->SetTag(ComputeTag());
  const std::string matrix = "[" + Real(m_Matrix[0]) + " " + Real(m_Matrix[1]) + " " + Real(m_Matrix[2]) + " " +
                             Real(m_Matrix[3]) + " " + Real(m_Matrix[4]) + " " + Real(m_Matrix[5]) + "]";
  const std::string box = "[" + Real(m_Box[0]) + " " + Real(m_Box[1]) + " " + Real(m_Box[2]) + " " +
                          Real(m_Box[3]) + "]";
  // One stream per procedure, whichever glyphs and fonts draw it.
  std::map<HGLYPH, int> streams;
  std::map<std::string, int> byProcedure;
  auto procedureOf = [&](HGLYPH glyph) -> const std::string& {
    static const std::string kAdvanceOnly = "0 0 d0";
    auto proc = m_Procs.find(glyph);
    // A glyph without a procedure only advances.
    return proc != m_Procs.end() ? proc->second : kAdvanceOnly;
  };
  for (const SimpleFont& f : m_Fonts) {
    std::array<int, 256> widths{};
    std::vector<std::pair<int, std::u16string>> codes;
    const std::string differences = Differences(f, &widths, &codes);
    std::string charProcs = "<<";
    std::string advances = "[";
    const int first = f.entries.begin()->first, last = f.entries.rbegin()->first;
    for (int code = first; code <= last; ++code) {
      // Advances are in glyph space: the em's thousandths through the
      // matrix back.
      advances += (code == first ? "" : " ") + FormatStreamNumber(widths[code] / 1000.0 / m_Matrix[0]);
    }
    advances += "]";
    for (const auto& [code, entry] : f.entries) {
      const HGLYPH glyph = static_cast<HGLYPH>(m_Entries[entry].glyph);
      auto [it, added] = streams.emplace(glyph, 0);
      if (added) {
        auto [shared, first] = byProcedure.emplace(procedureOf(glyph), 0);
        if (first) shared->second = m_pJob->NextObjectNumber();
        it->second = shared->second;
      }
      charProcs += "/" + std::string(EscapeName(CFX_ByteString(GlyphName(glyph))).AsStringView()) + " " +
                   std::to_string(it->second) + " 0 R";
    }
    charProcs += ">>";
    CFXC_Dictionary font;
    SetLiteral(&font, "/Type", "/Font");
    SetLiteral(&font, "/Subtype", "/Type3");
    SetLiteral(&font, "/FontBBox", CFX_ByteString(box));
    SetLiteral(&font, "/FontMatrix", CFX_ByteString(matrix));
    SetLiteral(&font, "/CharProcs", CFX_ByteString(charProcs));
    SetLiteral(&font, "/Encoding", CFX_ByteString(differences));
    SetLiteral(&font, "/FirstChar", FormatInteger(first));
    SetLiteral(&font, "/LastChar", FormatInteger(last));
    SetLiteral(&font, "/Widths", CFX_ByteString(advances));
    SetLiteral(&font, "/Resources", "<<>>");
    const int toUnicode = codes.empty() ? 0 : m_pJob->NextObjectNumber();
    if (toUnicode) SetReference(&font, "/ToUnicode", toUnicode);
    m_pJob->WriteObject(f.objnum, &font);
    if (toUnicode) WriteCMap(toUnicode, FXC_BuildToUnicodeCMap(codes, 1, f.documentCodes));
  }
  for (const auto& [procedure, objnum] : byProcedure) WriteCMap(objnum, procedure);
}

// ---- OpenType (CFF) ----------------------------------------------------------

CFXC_CIDEmbedOTFont::CFXC_CIDEmbedOTFont(CFXC_CIDEmbedFont* owner, CFXC_JobContext* job,
                                         std::vector<uint8_t> program, const char* programSubtype)
    : CFXC_CIDEmbedSubFont(owner, job, "/CIDFontType0"),
      m_Program(std::move(program)),
      m_ProgramSubtype(programSubtype) {}

int CFXC_CIDEmbedOTFont::AddGlyph(FX_WCHAR unicode, HGLYPH glyph, int* byteCount, int* width) {
  *byteCount = 2;
  if (IsNegative(glyph)) return -1;
  // A glyph keeps the width it was first drawn with (the document's, where
  // it gives one): the text is placed by it, and /W says it.
  const int given = PrepareGlyph(glyph);
  *width = m_DrawnWidths.emplace(glyph, given).first->second;
  auto [drawn, added] = m_Drawn.emplace(glyph, unicode);
  if (!added && drawn->second == 0) drawn->second = unicode;
  if (!m_pJob->m_TextState.glyphText.empty()) m_DrawnText.emplace(glyph, m_pJob->m_TextState.glyphText);
  return static_cast<int>(glyph);
}

void CFXC_CIDEmbedOTFont::WriteFont() {
  FT_Face face = m_pOwner->GetFace();
  // Widths and characters of the glyphs drawn, in index order: the others
  // are never shown, whatever the whole program holds.
  std::map<HGLYPH, FX_WCHAR> drawn(m_Drawn.begin(), m_Drawn.end());
  std::unordered_map<HGLYPH, size_t> entryOf;
  if (face) {
    for (const auto& [glyph, unicode] : drawn) {
      if (glyph == 0 || glyph >= 0x10000 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) continue;
      auto given = m_DrawnWidths.find(glyph);
      const int width = given != m_DrawnWidths.end()
                            ? given->second
                            : m_pOwner->Scale(static_cast<int>(face->glyph->metrics.horiAdvance));
      entryOf[glyph] = m_Entries.size();
      m_Entries.push_back(Entry{static_cast<int32_t>(glyph), static_cast<int32_t>(glyph), 0, width, {}});
    }
    // Glyphs drawn without a character take the one the character map gives
    // them: a Unicode map only (a font's own encoding gives codes, not text).
    FT_UInt glyph = 0;
    FT_ULong c = face->charmap && face->charmap->encoding == FT_ENCODING_UNICODE
                     ? FT_Get_First_Char(face, &glyph)
                     : 0;
    while (glyph != 0) {
      auto it = entryOf.find(glyph);
      if (c <= 0xFFFF && it != entryOf.end()) {
        if (m_Entries[it->second].unicode == 0) m_Entries[it->second].unicode = static_cast<int32_t>(c);
        m_ByUnicode[static_cast<FX_WCHAR>(c)] = it->second;
      }
      c = FT_Get_Next_Char(face, c, &glyph);
    }
  }
  // What a glyph was drawn for names it, over what the character map says.
  for (const auto& [glyph, unicode] : drawn) {
    auto it = entryOf.find(glyph);
    if (it != entryOf.end() && unicode != 0) m_Entries[it->second].unicode = unicode;
    if (glyph == 0 && unicode != 0) m_Entries[0].unicode = unicode;
    if (auto text = m_DrawnText.find(glyph); text != m_DrawnText.end() && it != entryOf.end())
      m_Entries[it->second].text = text->second;
  }
  if (auto missing = m_DrawnWidths.find(0); missing != m_DrawnWidths.end()) m_Entries[0].width = missing->second;
  CFXC_CIDEmbedSubFont::WriteFont();
}

bool CFXC_CIDEmbedOTFont::BuildFontFile() {
  // The CFF program: the OpenType file's table, or the program itself.
  const std::vector<uint8_t> table =
      m_ProgramSubtype == "/OpenType" ? CffSubsetter::TableOf(m_Program) : std::vector<uint8_t>();
  const std::vector<uint8_t>& cff = m_ProgramSubtype == "/OpenType" ? table : m_Program;
  std::set<uint32_t> glyphs;
  for (const auto& drawn : m_Drawn) glyphs.insert(static_cast<uint32_t>(drawn.first));
  CffSubsetter subsetter;
  if (cff.empty() || !subsetter.Open(cff.data(), cff.size()) || !subsetter.Build(glyphs, true, &m_Subset))
    m_Subset.clear();
  return true;
}

void CFXC_CIDEmbedOTFont::WriteFontFile() {
  if (m_nFontFileObjNum == 0) return;
  if (!m_Subset.empty())
    WriteProgram(m_Subset, {{"/Subtype", "/CIDFontType0C"}});
  else
    WriteProgram(m_Program, {{"/Subtype", m_ProgramSubtype}});
}

// ---- Standard faces ----------------------------------------------------------

CFXC_CIDEmbedStandardFont::CFXC_CIDEmbedStandardFont(CFXC_CIDEmbedFont* owner,
                                                     CFXC_JobContext* job,
                                                     TrueTypeSubsetter* parser,
                                                     const CFX_ByteString& standardName)
    : CFXC_CIDEmbedSubFont(owner, job, "/CIDFontType2"),
      m_StandardName(standardName),
      m_nType1ObjNum(job->NextObjectNumber()),
      m_pParser(parser) {}

CFXC_CIDEmbedStandardFont::~CFXC_CIDEmbedStandardFont() = default;

int CFXC_CIDEmbedStandardFont::AddGlyph(FX_WCHAR unicode, HGLYPH glyph, int* byteCount,
                                        int* width) {
  *byteCount = 1;
  auto it = m_Codes.find(unicode);
  if (it != m_Codes.end()) {
    *width = it->second.width;
    m_nLastObjNum = it->second.objnum;
    return it->second.code;
  }
  if (IsNegative(glyph)) return -1;
  *width = m_pOwner->GetGlyphWidth(glyph);
  const int code = unicode >= 1 && unicode <= 127 ? unicode
                   : unicode >= 128               ? FXC_WinAnsiCode(unicode)
                                                  : -1;
  // Readers draw the standard font from their own copy, at its own
  // advances: a glyph of other metrics stays in the subset.
  if (code > 0 && FXC_MatchesStandardWidth(m_StandardName, unicode, *width)) {
    m_bType1Used = true;
    m_nLastObjNum = m_nType1ObjNum;
    m_Codes[unicode] = Code{code, *width, m_nType1ObjNum};
    return code;
  }
  if (!m_pInner) m_pInner = std::make_unique<CFXC_CIDEmbedTTFont>(m_pOwner, m_pJob, m_pParser);
  m_nLastObjNum = m_pInner->GetObjectNumber(FALSE);
  return m_pInner->AddGlyph(unicode, glyph, byteCount, width);
}

void CFXC_CIDEmbedStandardFont::WriteFont() {
  if (m_bType1Used) {
    CFXC_Dictionary font;
    SetLiteral(&font, "/Type", "/Font");
    SetLiteral(&font, "/Subtype", "/Type1");
    SetLiteral(&font, "/BaseFont", "/" + EscapeName(m_StandardName));
    SetLiteral(&font, "/Encoding", "/WinAnsiEncoding");
    m_pJob->WriteObject(m_nType1ObjNum, &font);
  }
  if (m_pInner) m_pInner->WriteFont();
}

int CFXC_CIDEmbedStandardFont::GetFontFileObjectNumber() {
  return m_pInner ? m_pInner->GetFontFileObjectNumber() : 0;
}

int CFXC_CIDEmbedStandardFont::GetFontFileKind() {
  return m_pInner ? m_pInner->GetFontFileKind() : 0;
}
