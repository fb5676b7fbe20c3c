#include "platform/spool/page_calls_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H
#include FT_TRUETYPE_TABLES_H

#include <functional>

#include "engine/core/fx_font_collection.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/spool/blank_font.h"

namespace platform {
namespace page_calls_internal {

namespace {

// Whether a character is text a reader may be given: not U+FFFD (a
// writer's "unknown"), not a control character.
bool IsTextUnit(char16_t c) { return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0xFFFD; }

// The one UTF-16 unit a glyph's text is given as: its character, the
// ligature character for the letters of a ligature, or 0 (unknown, no
// text, several other characters, or a character beyond the basic plane).
char16_t TextUnitOf(const CFX_WideString& text) {
  const std::u16string t = text.ToU16String();
  if (t.size() == 1 && (t[0] < 0xD800 || t[0] > 0xDFFF)) return IsTextUnit(t[0]) ? t[0] : 0;
  static const std::pair<std::u16string_view, char16_t> kLigatures[] = {
      {u"ff", 0xFB00}, {u"fi", 0xFB01}, {u"fl", 0xFB02},
      {u"ffi", 0xFB03}, {u"ffl", 0xFB04}, {u"st", 0xFB06}};
  for (const auto& ligature : kLigatures) {
    if (t == ligature.first) return ligature.second;
  }
  return 0;
}

// Whether a Type 3 glyph procedure starts with d1 (its glyph a shape
// painted in the text's fill colour) rather than d0.
bool IsShapeGlyph(CPDF_Stream* proc) {
  CPDF_StreamAcc acc;
  if (!acc.LoadAllData(proc)) return false;
  const std::string_view data(reinterpret_cast<const char*>(acc.GetData()),
                              std::min<size_t>(acc.GetSize(), 256));
  size_t at = 0;
  for (int token = 0; token < 8 && at < data.size(); ++token) {
    while (at < data.size() && (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == '%')) {
      if (data[at] == '%') {
        while (at < data.size() && data[at] != '\n' && data[at] != '\r') ++at;
      } else {
        ++at;
      }
    }
    const size_t start = at;
    while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    const std::string_view word = data.substr(start, at - start);
    if (word == "d1") return true;
    if (word == "d0") return false;
  }
  return false;
}

// A Type 3 glyph procedure as it can go into another file, in `out`: it
// starts with d0 or d1, draws only paths and image masks in the colour of
// the text, and names no resources but image masks, which `inlineOf` gives
// as inline images (empty: it cannot), and no colours of its own; `box`
// gets the box a d1 procedure gives its glyph (zeros for d0). False when
// the procedure cannot go so. Inline image data is stepped over by
// its size where it is unfiltered, else up to its EI.
bool SelfContainedGlyph(std::string_view data, const std::function<std::string(std::string_view)>& inlineOf,
                        std::string* out, std::array<double, 4>* box) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0'; };
  auto delimiter = [](char c) { return std::strchr("()<>[]{}/%", c) != nullptr; };
  static const std::set<std::string_view> kAllowed = {
      "q", "Q", "cm", "w", "J", "j", "M", "d", "i", "ri", "m", "l", "c", "v", "y", "h", "re",
      "f", "F", "f*", "n", "W", "W*", "BMC", "EMC", "MP", "S", "s", "B", "B*", "b", "b*"};
  static const std::set<std::string_view> kStrokes = {"S", "s", "B", "B*", "b", "b*"};
  size_t at = 0, copied = 0, nameAt = std::string_view::npos;
  std::vector<double> operands;
  out->clear();
  *box = {0, 0, 0, 0};
  bool started = false, shape = false;
  // The last few operands, for an inline image's dictionary.
  std::vector<std::string_view> words;
  auto token = [&]() -> std::string_view {
    for (;;) {
      while (at < data.size() && space(data[at])) ++at;
      if (at < data.size() && data[at] == '%') {
        while (at < data.size() && data[at] != '\n' && data[at] != '\r') ++at;
        continue;
      }
      break;
    }
    if (at >= data.size()) return {};
    const size_t start = at;
    const char c = data[at];
    if (c == '(') {
      int depth = 0;
      for (; at < data.size(); ++at) {
        if (data[at] == '\\') {
          ++at;
        } else if (data[at] == '(') {
          ++depth;
        } else if (data[at] == ')' && --depth == 0) {
          ++at;
          break;
        }
      }
    } else if (c == '<' && at + 1 < data.size() && data[at + 1] == '<') {
      at += 2;
    } else if (c == '>' && at + 1 < data.size() && data[at + 1] == '>') {
      at += 2;
    } else if (c == '<') {
      while (at < data.size() && data[at] != '>') ++at;
      at = std::min(data.size(), at + 1);
    } else if (c == '/' ) {
      ++at;
      while (at < data.size() && !space(data[at]) && !delimiter(data[at])) ++at;
    } else if (delimiter(c)) {
      ++at;
    } else {
      while (at < data.size() && !space(data[at]) && !delimiter(data[at])) ++at;
    }
    return data.substr(start, at - start);
  };
  auto isOperator = [](std::string_view t) {
    const char c = t[0];
    return !(c == '/' || c == '(' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
             c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || t == "true" || t == "false" ||
             t == "null");
  };
  for (std::string_view t = token(); !t.empty(); t = token()) {
    if (!isOperator(t)) {
      nameAt = t[0] == '/' ? static_cast<size_t>(t.data() - data.data()) : std::string_view::npos;
      if (!started) operands.push_back(std::strtod(std::string(t).c_str(), nullptr));
      continue;
    }
    if (t == "Do") {
      // An image mask of the font's resources goes in as an inline image.
      if (!started || nameAt == std::string_view::npos) return false;
      const size_t nameEnd = data.find_first_of(" \t\r\n\f/", nameAt + 1);
      const std::string image = inlineOf(data.substr(nameAt, std::min(nameEnd, data.size()) - nameAt));
      if (image.empty()) return false;
      out->append(data.substr(copied, nameAt - copied));
      out->append(image);
      copied = at;
      nameAt = std::string_view::npos;
      continue;
    }
    nameAt = std::string_view::npos;
    if (!started) {
      if (t != "d0" && t != "d1") return false;
      started = true;
      shape = t == "d1";
      // The glyph's box, corners in either order.
      if (shape && operands.size() == 6 && std::all_of(operands.begin(), operands.end(), [](double v) { return std::isfinite(v); }))
        *box = {std::min(operands[2], operands[4]), std::min(operands[3], operands[5]),
                std::max(operands[2], operands[4]), std::max(operands[3], operands[5])};
      continue;
    }
    if (t == "BI") {
      // The dictionary up to ID: a mask, its size and filters.
      std::vector<std::string_view> dict;
      for (std::string_view w = token(); w != "ID"; w = token()) {
        if (w.empty() || dict.size() > 64) return false;
        dict.push_back(w);
      }
      bool mask = false, filtered = false;
      long width = -1, height = -1;
      for (size_t k = 0; k + 1 < dict.size(); ++k) {
        const std::string_view key = dict[k], value = dict[k + 1];
        if (key[0] != '/') continue;
        if (key == "/IM" || key == "/ImageMask") mask = value == "true";
        if (key == "/F" || key == "/Filter") filtered = value != "[" || (k + 2 < dict.size() && dict[k + 2] != "]");
        if (key == "/W" || key == "/Width") width = std::strtol(std::string(value).c_str(), nullptr, 10);
        if (key == "/H" || key == "/Height") height = std::strtol(std::string(value).c_str(), nullptr, 10);
      }
      if (!mask) return false;
      ++at;  // the white space after ID
      if (!filtered && width > 0 && height > 0 && width < (1 << 16) && height < (1 << 16)) {
        at += static_cast<size_t>((width + 7) / 8) * static_cast<size_t>(height);
        if (at > data.size() || token() != "EI") return false;
      } else {
        size_t end = at;
        for (;; ++end) {
          end = data.find("EI", end);
          if (end == std::string_view::npos) return false;
          if (end > 0 && space(data[end - 1]) && (end + 2 == data.size() || space(data[end + 2]))) break;
        }
        at = end + 2;
      }
      continue;
    }
    if (!kAllowed.count(t)) return false;
    // A coloured glyph strokes in the stroke colour, which the text does
    // not carry.
    if (!shape && kStrokes.count(t)) return false;
  }
  out->append(data.substr(copied));
  return started;
}

// An image mask XObject as an inline image of its decoded rows; empty for
// anything else, or one too large to be part of a glyph.
std::string InlineMask(CPDF_Dictionary* resources, std::string_view name) {
  CPDF_Dictionary* xobjects = resources ? resources->GetDict("XObject") : nullptr;
  CPDF_Stream* image = xobjects ? xobjects->GetStream(CFX_ByteString(std::string(name.substr(1)))) : nullptr;
  CPDF_Dictionary* dict = image ? image->GetDict() : nullptr;
  if (!dict || dict->GetString("Subtype") != "Image" || !dict->GetBoolean("ImageMask")) return {};
  const int width = dict->GetInteger("Width"), height = dict->GetInteger("Height");
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return {};
  const size_t size = static_cast<size_t>((width + 7) / 8) * static_cast<size_t>(height);
  CPDF_StreamAcc acc;
  if (size > (1u << 20) || !acc.LoadAllData(image) || acc.GetSize() < size) return {};
  std::string text = "BI /W " + std::to_string(width) + " /H " + std::to_string(height) + " /IM true";
  if (const CPDF_Array* decode = dict->GetArray("Decode"); decode && decode->GetCount() == 2 && decode->GetNumber(0) == 1)
    text += " /D [1 0]";
  text += " ID ";
  text.append(reinterpret_cast<const char*>(acc.GetData()), size);
  return text + " EI";
}

// A PDF name's bytes as UTF-8 (bytes read as Latin-1).
std::string NameText(std::string_view bytes) {
  std::u16string wide;
  for (unsigned char c : bytes) wide.push_back(c);
  return Utf16ToUtf8(wide);
}

// The base font name without a subset tag ("ABCDEF+").
std::string WithoutSubsetTag(const CFX_ByteString& base) {
  std::string name(base.AsStringView());
  if (name.size() > 7 && name[6] == '+' &&
      std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; }))
    name.erase(0, 7);
  return name;
}

// The Windows CJK charset of a composite font's character collection; -1
// for others.
int CollectionCharset(CPDF_Font* font) {
  if (!font->IsCIDFont()) return -1;
  CPDF_Dictionary* dict = font->GetFontDict();
  CPDF_Array* descendants = dict ? dict->GetArray("DescendantFonts") : nullptr;
  CPDF_Object* first = descendants && descendants->GetCount() > 0 ? descendants->GetElementValue(0) : nullptr;
  CPDF_Dictionary* cid = first ? first->GetDict() : nullptr;
  CPDF_Dictionary* info = cid ? cid->GetDict("CIDSystemInfo") : nullptr;
  const CFX_ByteString ordering = info ? info->GetString("Ordering") : CFX_ByteString();
  if (ordering == "Japan1") return 128;
  if (ordering == "GB1") return 134;
  if (ordering == "CNS1") return 136;
  if (ordering == "Korea1" || ordering == "KR") return 129;
  return -1;
}

// For a composite font whose codes are its CIDs (the Identity-H and
// Identity-V CMaps) and whose CIDs are its glyph handles (a CID-keyed
// program, or glyph indices through an identity CIDToGIDMap), the codes
// past which no glyph lies: `handles` handles from 0 up. 0 for other fonts,
// whose codes are walked in full.
DWORD IdentityCodeLimit(CPDF_Font* font, size_t handles, bool cidKeyed) {
  CPDF_Dictionary* dict = font->IsCIDFont() ? font->GetFontDict() : nullptr;
  if (!dict || handles == 0 || handles > 0x10000) return 0;
  const CFX_ByteString encoding = dict->GetString("Encoding");
  if (encoding != "Identity-H" && encoding != "Identity-V") return 0;
  if (!cidKeyed) {
    CPDF_Array* descendants = dict->GetArray("DescendantFonts");
    CPDF_Object* first = descendants && descendants->GetCount() > 0 ? descendants->GetElementValue(0) : nullptr;
    CPDF_Dictionary* cid = first ? first->GetDict() : nullptr;
    if (!cid || cid->GetStream("CIDToGIDMap")) return 0;
  }
  return static_cast<DWORD>(handles);
}

// Whether a composite font is a TrueType CID font without its program
// whose codes are its CIDs and whose CIDs are the glyph indices of the font
// it names: Identity-H or Identity-V, no CIDToGIDMap stream.
bool IdentityTrueTypeWithoutProgram(CPDF_Font* font) {
  CPDF_Dictionary* dict = font->IsCIDFont() && !font->IsEmbedded() ? font->GetFontDict() : nullptr;
  if (!dict) return false;
  const CFX_ByteString encoding = dict->GetString("Encoding");
  if (encoding != "Identity-H" && encoding != "Identity-V") return false;
  CPDF_Array* descendants = dict->GetArray("DescendantFonts");
  CPDF_Object* first = descendants && descendants->GetCount() > 0 ? descendants->GetElementValue(0) : nullptr;
  CPDF_Dictionary* cid = first ? first->GetDict() : nullptr;
  return cid && cid->GetString("Subtype") == "CIDFontType2" && !cid->GetStream("CIDToGIDMap");
}

// Whether a face's advance is a document's width, within the rounding of
// faces of other units (thousandths of the em).
bool SameWidth(float advance, float width) { return std::fabs(advance - width) <= std::max(2.0f, width * 0.02f); }

// How far a face keeps the glyph order of the font a composite font
// names, by the widths the document gives its CIDs (/W, up to a few
// hundred): -1 when the document gives none, else the share of those that
// are the advances of the face's glyphs of those indices.
double GlyphOrderMatch(CPDF_Font* font, const CFX_Font& face) {
  CPDF_Dictionary* dict = font->GetFontDict();
  CPDF_Array* descendants = dict ? dict->GetArray("DescendantFonts") : nullptr;
  CPDF_Object* first = descendants && descendants->GetCount() > 0 ? descendants->GetElementValue(0) : nullptr;
  CPDF_Dictionary* cid = first ? first->GetDict() : nullptr;
  CPDF_Array* w = cid ? cid->GetArray("W") : nullptr;
  if (!w) return -1;
  int checked = 0, matching = 0;
  auto check = [&](float code, float width) {
    if (!(code >= 1 && code < 65536) || !(width > 0)) return;
    ++checked;
    if (SameWidth(static_cast<float>(face.GetGlyphWidth(static_cast<DWORD>(code))), width)) ++matching;
  };
  constexpr int kEnough = 300;
  for (DWORD i = 0; i + 1 < w->GetCount() && checked < kEnough;) {
    const float start = w->GetNumber(i);
    if (CPDF_Array* widths = w->GetArray(i + 1)) {
      for (DWORD k = 0; k < widths->GetCount() && checked < kEnough; ++k)
        check(start + static_cast<float>(k), widths->GetNumber(k));
      i += 2;
    } else if (i + 2 < w->GetCount()) {
      const float end = w->GetNumber(i + 1), width = w->GetNumber(i + 2);
      for (float c = start; c <= end && checked < kEnough; ++c) check(c, width);
      i += 3;
    } else {
      break;
    }
  }
  return checked == 0 ? -1 : static_cast<double>(matching) / checked;
}

// The decoded OpenType program of a font's descriptor (FontFile3 of
// subtype OpenType); empty when it has none.
std::vector<uint8_t> OpenTypeProgramOf(CPDF_Font* font) {
  CPDF_Dictionary* dict = font->GetFontDict();
  if (!dict) return {};
  CPDF_Dictionary* descriptor = dict->GetDict("FontDescriptor");
  if (!descriptor && font->IsCIDFont()) {
    CPDF_Array* descendants = dict->GetArray("DescendantFonts");
    CPDF_Object* first = descendants && descendants->GetCount() > 0 ? descendants->GetElementValue(0) : nullptr;
    if (CPDF_Dictionary* cid = first ? first->GetDict() : nullptr) descriptor = cid->GetDict("FontDescriptor");
  }
  CPDF_Stream* file = descriptor ? descriptor->GetStream("FontFile3") : nullptr;
  if (!file || file->GetDict()->GetString("Subtype") != "OpenType") return {};
  CPDF_StreamAcc acc;
  if (!acc.LoadAllData(file)) return {};
  return std::vector<uint8_t>(acc.GetData(), acc.GetData() + acc.GetSize());
}

// The "CFF " table of an OpenType face; empty when it has none.
std::vector<uint8_t> CffTableOf(FT_Face face) {
  const FT_ULong tag = FT_MAKE_TAG('C', 'F', 'F', ' ');
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return {};
  std::vector<uint8_t> table(length);
  if (FT_Load_Sfnt_Table(face, tag, 0, table.data(), &length) != 0) return {};
  return table;
}

// The handle the driver is given for the engine's glyph index `glyph` of a
// font's face: the index, or the glyph's CID where the font's handles are
// CIDs; 0 for none.
ULONG HandleOf(const DocumentFonts::Impl::Font& entry, int glyph) {
  if (glyph <= 0) return 0;
  if (!entry.cidHandles) return static_cast<ULONG>(glyph);
  FT_UInt cid = 0;
  FT_Face face = entry.face ? entry.face->GetFace() : nullptr;
  return face && FT_Get_CID_From_Glyph_Index(face, static_cast<FT_UInt>(glyph), &cid) == 0 ? cid : 0;
}

// Pitch and family bits of the PDF font flags.
int PitchOf(DWORD flags) {
  if (flags & PDFFONT_FIXEDPITCH) return FIXED_PITCH | FF_MODERN;
  if (flags & PDFFONT_SCRIPT) return VARIABLE_PITCH | FF_SCRIPT;
  if (flags & PDFFONT_SERIF) return VARIABLE_PITCH | FF_ROMAN;
  return VARIABLE_PITCH | FF_SWISS;
}

// The Windows face a standard font stands for, as the font mapper pairs
// them ("Helvetica-Bold" is "Arial" in style "Bold"); false for the other
// standard fonts and other names.
bool WindowsFaceOf(const CFX_ByteString& standard, std::string* family, std::string* style) {
  const std::string name(standard.AsStringView());
  if (name.rfind("Helvetica", 0) == 0)
    *family = "Arial";
  else if (name.rfind("Times", 0) == 0)
    *family = "Times New Roman";
  else if (name.rfind("Courier", 0) == 0)
    *family = "Courier New";
  else
    return false;
  const bool bold = name.find("Bold") != std::string::npos;
  const bool italic = name.find("Italic") != std::string::npos || name.find("Oblique") != std::string::npos;
  *style = bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Regular";
  return true;
}

}  // namespace

void PageWalker::WriteText(CPDF_TextObject* obj) {
  const CPDF_TextStateData* ts = obj->m_TextState.GetObject();
  const int mode = ts ? ts->m_TextMode : PDFTEXT_FILL;
  CPDF_Font* font = obj->GetFont();
  if (!font || obj->CountChars() == 0) return;
  // The clipping modes paint as their plain modes (what they add to the
  // clip reaches the objects it clips through their clip paths); text that
  // only clips stays as invisible text.
  const bool fill = mode == PDFTEXT_FILL || mode == PDFTEXT_FILL_STROKE ||
                    mode == PDFTEXT_FILL_CLIP || mode == PDFTEXT_FILL_STROKE_CLIP;
  const bool stroke = mode == PDFTEXT_STROKE || mode == PDFTEXT_FILL_STROKE ||
                      mode == PDFTEXT_STROKE_CLIP || mode == PDFTEXT_FILL_STROKE_CLIP;
  const CPDF_Color* fillColor = obj->m_ColorState.GetFillColor();
  const CPDF_Color* strokeColor = obj->m_ColorState.GetStrokeColor();
  // Type 3 glyphs are drawn from their procedures, and the text goes over
  // them invisible; so does text filled or stroked with a pattern over what
  // the engine draws of it.
  if (font->IsType3Font()) {
    // The driver draws the glyphs of a font whose procedures it is given,
    // in the text's fill colour (what a pattern fills is drawn here).
    if (glyphDepth_ == 0 && FontOf(font).type3 && !(fill && fillColor && fillColor->IsPattern())) {
      if (WriteTextOut(obj, fill || stroke ? TEXT_RENDER_FILL : TEXT_RENDER_INVISIBLE)) {
        if (fill || stroke) ++counts_.texts;
        return;
      }
    }
    if ((fill || stroke) && !WriteType3Glyphs(obj)) AddFallback(obj);
    // Text drawn inside a glyph is part of the glyph's drawing: the text
    // is the outer glyph's.
    if (glyphDepth_ == 0) WriteTextOut(obj, TEXT_RENDER_INVISIBLE);
    return;
  }
  if ((fill && fillColor && fillColor->IsPattern()) ||
      (stroke && strokeColor && strokeColor->IsPattern())) {
    // Filled with a shading: the shading clipped to the glyphs' outlines
    // stays vector; other patterns are drawn by the engine.
    if (!WriteShadedText(obj, fill, stroke)) AddFallback(obj);
    WriteTextOut(obj, TEXT_RENDER_INVISIBLE);
    return;
  }
  const int render = fill && stroke ? TEXT_RENDER_FILL_STROKE
                     : stroke       ? TEXT_RENDER_STROKE
                     : fill         ? TEXT_RENDER_FILL
                                    : TEXT_RENDER_INVISIBLE;
  if (glyphDepth_ > 0 && render == TEXT_RENDER_INVISIBLE) return;
  if ((glyphDepth_ == 0 && WriteTextOut(obj, render)) || render == TEXT_RENDER_INVISIBLE) return;
  CFX_PathData outline;
  if (!TextOutline(obj, &outline)) return;
  const std::string records = PathRecords(outline, CFX_Matrix());
  if (records.empty()) return;
  const DeviceClip clip = ClipOf(obj);
  if (!clip.visible) return;
  PathCall(records, fill, stroke, strokeColor, fillColor, "2", clip);
  if (stroke) LineFields(obj->m_GraphState.GetObject(), TextLineScale(obj));
  ++counts_.texts;
}

bool PageWalker::TextOutline(CPDF_TextObject* obj, CFX_PathData* outline) const {
  CPDF_Font* font = obj->GetFont();
  CFX_Font* face = font ? font->GetFont() : nullptr;
  if (!face) return false;
  const CPDF_TextStateData* ts = obj->m_TextState.GetObject();
  const float hs = ts && ts->m_HorzScale != 0 ? ts->m_HorzScale : 1.0f;
  const bool vertical = obj->IsVertical();
  std::vector<FXTEXT_CHARPOS> chars;
  const std::vector<DWORD>& codes = obj->GetCharCodes();
  const std::vector<float>& positions = obj->GetCharPositions();
  const float size = obj->GetFontSize();
  for (size_t k = 0; k < codes.size() && k < positions.size(); ++k) {
    if (codes[k] == PDF_TEXT_KERNING) continue;
    FXTEXT_CHARPOS cp;
    cp.m_GlyphIndex = static_cast<DWORD>(font->GlyphFromCharCode(codes[k]));
    const float rise = ts ? ts->m_Rise : 0;
    if (vertical) {
      short vx = 0, vy = 0;
      font->GetVertOrigin(codes[k], vx, vy);
      cp.m_OriginX = (rise - vx * size / 1000.0f) / hs;
      cp.m_OriginY = positions[k] - vy * size / 1000.0f;
    } else {
      cp.m_OriginX = positions[k] / hs;
      cp.m_OriginY = rise;
    }
    chars.push_back(cp);
  }
  CFX_Matrix textToDevice(hs, 0, 0, 1, 0, 0);
  textToDevice.Concat(obj->GetTextMatrix());
  textToDevice.Concat(levels_.back().toDevice);
  return CFX_RenderDevice::GetTextPath(static_cast<int>(chars.size()), chars.data(), face, size,
                                       &textToDevice, outline) &&
         outline->GetPointCount() > 0;
}

bool PageWalker::WriteShadedText(CPDF_TextObject* obj, bool fill, bool stroke) {
  const CPDF_Color* fillColor = obj->m_ColorState.GetFillColor();
  const CPDF_Color* strokeColor = obj->m_ColorState.GetStrokeColor();
  if (obj->GetFont()->IsType3Font()) return false;
  // The shading pattern a colour paints with (null: a plain colour); false
  // for another pattern.
  auto shadingOf = [](const CPDF_Color* color, const CPDF_Dictionary** dict) {
    *dict = nullptr;
    if (!color || !color->IsPattern()) return true;
    const CPDF_Object* pattern = color->GetPattern();
    *dict = pattern ? pattern->GetDict() : nullptr;
    return *dict && (*dict)->GetInteger("PatternType") == 2 && (*dict)->GetElementValue("Shading");
  };
  const CPDF_Dictionary* fillPattern = nullptr;
  const CPDF_Dictionary* strokePattern = nullptr;
  if ((fill && !shadingOf(fillColor, &fillPattern)) || (stroke && !shadingOf(strokeColor, &strokePattern)))
    return false;
  if (!fill) fillPattern = nullptr;
  if (!stroke) strokePattern = nullptr;
  CFX_PathData outline, strokeOutline;
  if (!TextOutline(obj, &outline)) return false;
  if (strokePattern && !TextStrokeOutline(obj, outline, &strokeOutline)) return false;
  const DeviceClip clip = ClipOf(obj);
  const std::string records = PathRecords(outline, CFX_Matrix());
  if (fillPattern) {
    std::vector<ClipItem> clips = ObjectClips(obj);
    clips.push_back(ClipItem{outline, PDFFILL_WINDING});
    if (!WriteShading(fillPattern->GetElementValue("Shading"), PatternToDevice(fillPattern), std::move(clips)))
      return false;
  } else if (fill && clip.visible && !records.empty()) {
    PathCall(records, true, false, strokeColor, fillColor, "2", clip);
  }
  // The stroke goes over the glyphs: a shading in its outline, or a plain
  // colour as outlines.
  if (strokePattern) {
    std::vector<ClipItem> clips = ObjectClips(obj);
    clips.push_back(ClipItem{std::move(strokeOutline), PDFFILL_WINDING});
    if (!WriteShading(strokePattern->GetElementValue("Shading"), PatternToDevice(strokePattern),
                      std::move(clips)))
      return false;
  } else if (stroke && clip.visible && !records.empty()) {
    PathCall(records, false, true, strokeColor, fillColor, "2", clip);
    LineFields(obj->m_GraphState.GetObject(), TextLineScale(obj));
  }
  ++counts_.texts;
  return true;
}

double PageWalker::TextLineScale(const CPDF_TextObject* obj) const {
  const CPDF_TextStateData* ts = obj->m_TextState.GetObject();
  CFX_Matrix ctm = ts ? CFX_Matrix(ts->m_CTM[0], ts->m_CTM[1], ts->m_CTM[2], ts->m_CTM[3], 0, 0)
                      : CFX_Matrix();
  ctm.Concat(levels_.back().toDevice);
  return LengthScale(ctm);
}

void PageWalker::WriteClipTexts(const CPDF_PageObject* obj) {
  const CPDF_ClipPath& clip = obj->m_ClipPath;
  if (clip.IsNull()) return;
  for (int i = 0; i < clip.GetTextCount(); ++i) {
    CPDF_TextObject* text = clip.GetText(i);
    if (!text || !clipTexts_.insert(text).second) continue;
    const CPDF_TextStateData* ts = text->m_TextState.GetObject();
    if (ts && ts->m_TextMode == PDFTEXT_CLIP && text->GetFont() && text->CountChars() > 0)
      WriteTextOut(text, TEXT_RENDER_INVISIBLE);
  }
}

CPDF_Form* PageWalker::Type3GlyphOf(CPDF_TextObject* obj, DWORD code) {
  CPDF_Font* font = obj->GetFont();
  CPDF_Stream* proc = font->GetCharProc(code);
  if (!proc) return nullptr;
  const auto key = std::make_tuple(static_cast<const CPDF_Stream*>(proc),
                                   static_cast<const void*>(obj->m_ColorState.GetObject()),
                                   static_cast<const void*>(obj->m_GeneralState.GetObject()));
  std::unique_ptr<CPDF_Form>& form = glyphForms_[key];
  if (!form) {
    // The glyph paints in the text's colours, with the font's resources or
    // else the page's; a glyph of shape only (d1) is a stencil of the fill
    // colour, whatever its paths fill or stroke.
    CPDF_Dictionary* resources = font->GetType3Resources();
    form = std::make_unique<CPDF_Form>(doc_, resources ? resources : page_->GetResources(), proc);
    CPDF_AllStates states;
    states.m_GraphState = obj->m_GraphState;
    states.m_ColorState = obj->m_ColorState;
    if (IsShapeGlyph(proc) && obj->m_ColorState.GetFillColor())
      states.m_ColorState.GetModify()->m_StrokeColor = *obj->m_ColorState.GetFillColor();
    states.m_GeneralState = obj->m_GeneralState;
    states.m_TextState.New();
    if (!states.m_GraphState.GetObject()) states.m_GraphState.New();
    if (!states.m_GeneralState.GetObject()) states.m_GeneralState.New();
    form->ParseContent(&states, static_cast<int>(levels_.size()));
  }
  return form.get();
}

bool PageWalker::WriteType3Glyphs(CPDF_TextObject* obj) {
  CPDF_Font* font = obj->GetFont();
  const std::vector<DWORD>& codes = obj->GetCharCodes();
  const std::vector<float>& positions = obj->GetCharPositions();
  // Glyphs of paths and images only; anything else is the engine's.
  std::vector<std::pair<CPDF_Form*, float>> glyphs;
  for (size_t k = 0; k < codes.size() && k < positions.size(); ++k) {
    if (codes[k] == PDF_TEXT_KERNING) continue;
    CPDF_Form* form = Type3GlyphOf(obj, codes[k]);
    if (!form) continue;
    FX_POSITION pos = form->GetFirstObjectPosition();
    while (pos) {
      const CPDF_PageObject* part = form->GetNextObject(pos);
      if (!part) continue;
      // Text in a glyph (glyphs of another Type 3 font, say) is drawn as
      // its glyphs are, to a bounded depth.
      const bool drawable = part->GetType() == PDFPAGE_PATH || part->GetType() == PDFPAGE_IMAGE ||
                            (part->GetType() == PDFPAGE_TEXT && glyphDepth_ < kMaxGlyphDepth);
      if (!drawable || TransparencyOf(part) != Transparency::None) return false;
    }
    glyphs.emplace_back(form, positions[k]);
  }
  const CPDF_TextStateData* ts = obj->m_TextState.GetObject();
  const float hs = ts && ts->m_HorzScale != 0 ? ts->m_HorzScale : 1.0f;
  const float rise = ts ? ts->m_Rise : 0;
  const float size = obj->GetFontSize();
  const std::vector<ClipItem> clips = ObjectClips(obj);
  for (const auto& [form, position] : glyphs) {
    // Glyph space through the font matrix to text space at the glyph's
    // place, then as the text goes.
    Level level;
    level.holder = form;
    level.toParent = font->GetFontMatrix();
    level.toParent.Concat(CFX_Matrix(size * hs, 0, 0, size, position, rise));
    level.toParent.Concat(obj->GetTextMatrix());
    level.toDevice = level.toParent;
    level.toDevice.Concat(levels_.back().toDevice);
    level.clips = clips;
    level.id = obj;
    levels_.push_back(std::move(level));
    ++glyphDepth_;
    WalkLevel();
    --glyphDepth_;
    levels_.pop_back();
  }
  ++counts_.texts;
  return true;
}

DocumentFonts::Impl::Font& PageWalker::FontOf(CPDF_Font* font, bool engineFace) {
  std::map<const CPDF_Font*, DocumentFonts::Impl::Font>& table = engineFace ? fonts_->engineFaces : fonts_->fonts;
  auto found = table.find(font);
  if (found != table.end()) return found->second;
  DocumentFonts::Impl::Font& entry = table[font];
  entry.engineFace = engineFace;
  if (engineFace && (font->IsType3Font() || !font->IsFontSubstituted())) return entry;
  const DWORD flags = font->GetFlags();
  const int cjk = CollectionCharset(font);
  CFX_Font* device = font->GetFont();
  std::string family, style, face, unique;
  std::vector<uint8_t> program;
  int index = 0;
  std::string cmap;
  std::string type3File, type3Matrix, type3Box;
  const long long id = fonts_->nextId;
  if (font->IsType3Font()) {
    // The glyphs are drawn from their procedures; the text goes in a font
    // of empty glyphs with their advances, named as in the document's
    // /Differences: a glyph without text then keeps its code and name in
    // the printed file, and readers read it as they read the document.
    std::vector<std::string> names(256);
    const CPDF_Dictionary* encoding = font->GetFontDict() ? font->GetFontDict()->GetDict("Encoding") : nullptr;
    if (const CPDF_Array* differences = encoding ? encoding->GetArray("Differences") : nullptr) {
      long long code = 0;
      for (DWORD i = 0; i < differences->GetCount(); ++i) {
        const CPDF_Object* item = differences->GetElementValue(i);
        if (item && item->IsNumber()) {
          const float v = item->GetNumber();
          code = v == v ? static_cast<long long>(std::clamp(v, -1.0e9f, 1.0e9f)) : -1;
        } else if (item && item->IsName()) {
          if (code >= 0 && code < 256) names[code] = std::string(item->GetString().AsStringView());
          ++code;
        }
      }
    }
    // The em is what readers take a Type 3 font's to be, as the size of
    // its text decides where they see words and lines: 0.6 of it the
    // width of its "m", else half of it that of its first letter, else of
    // its first named glyph. A glyph is the letter its one-letter name
    // says, or else the one the document's text gives it (readers read
    // names such as "C6d" as character codes). Without those, the widest
    // glyph sets it when it is far from 1000 units, so that readers see a
    // usual size.
    std::array<double, 256> widths{};
    double widest = 0;
    int m = -1, letter = -1, any = -1;
    for (int code = 0; code < 256; ++code) {
      widths[code] = std::max(0, font->GetCharWidthF(static_cast<DWORD>(code)));
      widest = std::max(widest, widths[code]);
      const std::string& name = names[code];
      wchar_t ch = name.size() == 1 ? static_cast<unsigned char>(name[0]) : 0;
      if (!name.empty() && name.size() != 1) {
        const CFX_WideString text = font->UnicodeFromCharCode(static_cast<DWORD>(code));
        if (text.GetLength() == 1 && text.GetAt(0) < 0x80) ch = static_cast<wchar_t>(text.GetAt(0));
      }
      if (ch == 'm' && m < 0) m = code;
      if (letter < 0 && ch < 0x80 && std::isalpha(static_cast<int>(ch))) letter = code;
      if (any < 0 && !name.empty() && widths[code] > 0) any = code;
    }
    double scale = widest > 2000 || (widest > 0 && widest < 500) ? 1000 / widest : 1.0;
    if (m >= 0 && widths[m] > 0)
      scale = 600 / widths[m];
    else if (letter >= 0 && widths[letter] > 0)
      scale = 500 / widths[letter];
    else if (any >= 0)
      scale = 500 / widths[any];
    // Advances stay within the program's 16-bit widths.
    if (widest * scale > 32767) scale = 32767 / widest;
    std::vector<uint16_t> advances;
    for (double w : widths) advances.push_back(static_cast<uint16_t>(std::lround(w * scale)));
    program = MakeBlankCff(advances, names);
    entry.blank = true;
    // Glyph procedures that can go into the printed file as they are keep
    // the font a Type 3 font there (the driver is given them with the
    // text); the glyphs of any other are drawn here. The font matrix may
    // scale and mirror, not turn or slant, as the printed glyphs turn
    // through the text's transform.
    const CFX_Matrix fm = font->GetFontMatrix();
    bool writable = fm.b == 0 && fm.c == 0 && fm.a != 0 && fm.d != 0;
    std::vector<uint8_t> procs;
    auto put32 = [&](uint32_t v) {
      for (int k = 0; k < 4; ++k) procs.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    CPDF_Dictionary* resources = font->GetType3Resources();
    // The font's box, grown to hold every glyph's own (readers that cache
    // glyphs by the font's box refuse glyphs outside it); zeros where the
    // document gives none.
    std::array<double, 4> fontBox = {0, 0, 0, 0};
    if (const CPDF_Array* b = font->GetFontDict() ? font->GetFontDict()->GetArray("FontBBox") : nullptr;
        b && b->GetCount() == 4)
      fontBox = {std::min(b->GetNumber(0), b->GetNumber(2)), std::min(b->GetNumber(1), b->GetNumber(3)),
                 std::max(b->GetNumber(0), b->GetNumber(2)), std::max(b->GetNumber(1), b->GetNumber(3))};
    const bool knownBox = fontBox[0] != 0 || fontBox[1] != 0 || fontBox[2] != 0 || fontBox[3] != 0;
    for (DWORD code = 0; code < 256 && writable; ++code) {
      CPDF_Stream* proc = font->GetCharProc(code);
      if (!proc) continue;
      CPDF_StreamAcc acc;
      std::string content;
      std::array<double, 4> box = {0, 0, 0, 0};
      writable = acc.LoadAllData(proc) && acc.GetSize() > 0 &&
                 SelfContainedGlyph(std::string_view(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()),
                                    [&](std::string_view name) { return InlineMask(resources, name); }, &content,
                                    &box) &&
                 content.size() <= TYPE3_PROC_MAX;
      if (!writable) break;
      if (knownBox && box[2] > box[0] && box[3] > box[1])
        fontBox = {std::min(fontBox[0], box[0]), std::min(fontBox[1], box[1]), std::max(fontBox[2], box[2]),
                   std::max(fontBox[3], box[3])};
      put32(code + 1);
      put32(static_cast<uint32_t>(content.size()));
      procs.insert(procs.end(), content.begin(), content.end());
    }
    if (writable && !procs.empty()) {
      entry.type3 = true;
      type3File = prefix_ + "font" + std::to_string(id) + ".t3";
      // Glyph space to the em of the empty glyphs (1000 of their units, the
      // text's em times `scale`), which turn as the font matrix does.
      const double r = scale * std::sqrt(std::fabs(static_cast<double>(fm.a) * fm.d));
      auto exact = [](double v) { return FX_FormatG(v, 10); };
      type3Matrix = exact(r) + ",0,0," + exact(r) + "," + exact(fm.e * r / fm.a) + "," + exact(fm.f * r / fm.d);
      type3Box = exact(fontBox[0]) + "," + exact(fontBox[1]) + "," + exact(fontBox[2]) + "," + exact(fontBox[3]);
      (*files_)[type3File] = std::move(procs);
    }
    entry.unitsPerEm = 1000 * scale;
    face = NameText(WithoutSubsetTag(font->GetBaseFont()));
    if (face.empty()) face = "Type3";
    family = face;
    style = "Regular";
  } else if ((engineFace || (font->IsEmbedded() && !font->IsFontSubstituted())) && device &&
             device->GetFontData() && device->GetFontDataSize() > 0) {
    // The document's own program, or the engine's face of a font without
    // one: glyph handles are its glyph indices.
    entry.face = device;
    program.assign(device->GetFontData(), device->GetFontData() + device->GetFontDataSize());
    // The engine draws an OpenType font's CFF program; the driver gets the
    // OpenType file the document carries when its glyph indices are the
    // same (name-keyed: CID-keyed programs are indexed by CIDs).
    if (FT_Face ft = device->GetFace(); ft && !FT_IS_SFNT(ft) && !FT_IS_CID_KEYED(ft)) {
      if (std::vector<uint8_t> otf = OpenTypeProgramOf(font); !otf.empty()) program = std::move(otf);
    }
    // A collection goes as the face the engine draws from it.
    if (FT_Face ft = device->GetFace(); ft && ft->num_faces > 1) {
      if (std::vector<uint8_t> single = FX_FaceOfFontCollection(program, ft->face_index); !single.empty())
        program = std::move(single);
    }
    // The engine's OpenType face goes as its CFF program, which the driver
    // embeds whatever the PDF version; a CID-keyed one is then indexed by
    // CIDs.
    if (FT_Face ft = device->GetFace(); engineFace && ft) {
      bool outlines = !FT_IS_SFNT(ft);  // CFF or Type 1, not TrueType
      if (std::vector<uint8_t> cff = FT_IS_SFNT(ft) ? CffTableOf(ft) : std::vector<uint8_t>(); !cff.empty()) {
        program = std::move(cff);
        entry.cidHandles = FT_IS_CID_KEYED(ft);
        outlines = true;
      }
      entry.namedGlyphs = outlines && !FT_IS_CID_KEYED(ft);
    }
    face = NameText(WithoutSubsetTag(font->GetBaseFont()));
    if (face.empty()) face = "Font" + std::to_string(id);
    family = NameText(font->GetFamilyName().AsStringView());
    if (family.empty()) family = face;
    const bool bold = (flags & PDFFONT_FORCEBOLD) || device->IsBold();
    const bool italic = (flags & PDFFONT_ITALIC) != 0;
    style = bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Regular";
  } else if (engineFace) {
    return entry;
  } else {
    // A system face in its place, as the font mapper picks it; the standard
    // fonts go by the Windows faces the mapper pairs with them.
    CFX_FontMapper* mapper = CFX_FontMapper::Get();
    mapper->LoadInstalledFonts();
    const CFX_ByteString standard = CPDF_Font::GetStandardFontName(font->GetBaseFont());
    std::string query = std::string(font->GetFamilyName().AsStringView());
    DWORD matchFlags = flags;
    if (WindowsFaceOf(standard, &family, &style)) {
      query = family;
      face = style == "Regular" ? family : family + " " + style;
      matchFlags = (style.find("Bold") != std::string::npos ? FXFONT_BOLD : 0) |
                   (style.find("Italic") != std::string::npos ? FXFONT_ITALIC : 0);
    } else if (!standard.IsEmpty()) {
      query = std::string(standard.AsStringView());
    }
    // Symbols and dingbats need a face that has them.
    const FX_FontMatchResult match =
        standard == "Symbol"         ? mapper->MatchFaceForChar(0x2211, query, matchFlags, 0)
        : standard == "ZapfDingbats" ? mapper->MatchFaceForChar(0x2701, query, matchFlags, 0)
                                     : mapper->MatchFace(query, matchFlags, 0, cjk >= 0 ? cjk : 0);
    const FX_SystemFontFace* system = mapper->GetFace(match.faceIndex);
    if (!system) return entry;
    const std::string key = system->filePath + ":" + std::to_string(system->faceIndex);
    CFX_Font* loaded = LoadSystemFace(system);
    if (!loaded) return entry;
    entry.face = loaded;
    entry.systemFace = true;
    // A face that orders most of the glyphs the document gives widths
    // otherwise draws none of them.
    if (IdentityTrueTypeWithoutProgram(font) && loaded->GetFace() && FT_IS_SFNT(loaded->GetFace())) {
      const double match = GlyphOrderMatch(font, *loaded);
      if (match < 0 || match >= 0.8) {
        entry.glyphUnicodes = loaded->GetGlyphUnicodes();
        entry.checkWidths = match >= 0;
      }
    }
    entry.unitsPerEm = loaded->GetUnitsPerEm() > 0 ? loaded->GetUnitsPerEm() : 1000;
    const std::string definition = key + "|" + face;
    auto shared = fonts_->systemDefinitions.find(definition);
    if (shared != fonts_->systemDefinitions.end()) {
      entry.id = shared->second;
      entry.usable = true;
      return entry;
    }
    fonts_->systemDefinitions[definition] = id;
    program.assign(loaded->GetFontData(), loaded->GetFontData() + loaded->GetFontDataSize());
    index = system->faceIndex;
    // Names left out are the face's own (a face of a collection is found
    // by its full name).
  }
  if (!entry.systemFace) {
    // Each program is a font of its own, whatever it is called; its glyph
    // set is what its codes stand for.
    unique = face + " #" + std::to_string(id);
    std::set<char16_t> seen;
    // The glyph handles the program has: its glyph indices, or the CIDs of
    // a CID-keyed program (whose handles are CIDs). Codes of other glyphs
    // (most of a subset CID font's identity map) are passed over before
    // their text is looked up.
    FT_Face ft = !entry.blank && entry.face ? entry.face->GetFace() : nullptr;
    std::vector<bool> present;
    if (ft && ft->num_glyphs > 0) {
      if (FT_IS_CID_KEYED(ft)) {
        for (FT_Long g = 0; g < ft->num_glyphs; ++g) {
          FT_UInt cid = 0;
          if (FT_Get_CID_From_Glyph_Index(ft, static_cast<FT_UInt>(g), &cid) == 0 && cid < (1u << 20)) {
            if (cid >= present.size()) present.resize(cid + 1);
            present[cid] = true;
          }
        }
      } else {
        present.assign(static_cast<size_t>(ft->num_glyphs), true);
      }
    }
    auto visit = [&](DWORD code) {
      if (!entry.blank) {
        const ULONG handle = HandleOf(entry, font->GlyphFromCharCode(code));
        if (handle == 0 || (!present.empty() && (handle >= present.size() || !present[handle]))) return;
      }
      const auto [glyph, unit] = FindGlyph(font, entry, code, false);
      if (unit == 0 || glyph == 0 || !seen.insert(unit).second) return;
      if (!cmap.empty()) cmap += ';';
      cmap += std::to_string(unit) + "," + std::to_string(glyph);
    };
    // An identity-mapped CID font has 65536 codes, most without a glyph;
    // only those up to its last glyph are looked at.
    if (const DWORD limit = ft ? IdentityCodeLimit(font, present.size(), FT_IS_CID_KEYED(ft)) : 0) {
      for (DWORD code = 0; code < limit; ++code) visit(code);
    } else {
      font->EnumCharCodes(visit);
    }
  }
  entry.id = id;
  fonts_->nextId++;
  if (!entry.systemFace && !entry.blank)
    entry.unitsPerEm = device->GetUnitsPerEm() > 0 ? device->GetUnitsPerEm() : 1000;
  const std::string file = prefix_ + "font" + std::to_string(id) + ".bin";
  (*files_)[file] = std::move(program);
  Call("font");
  out_->Field("id", id).Field("file", file).Field("index", index);
  if (!family.empty()) out_->Text("family", family);
  if (!style.empty()) out_->Text("style", style);
  if (!face.empty()) out_->Text("face", face);
  if (!unique.empty()) out_->Text("unique", unique);
  if (cjk >= 0) out_->Field("charset", cjk);
  out_->Field("pitch", PitchOf(flags));
  if (!cmap.empty()) out_->Field("cmap", cmap);
  if (!type3File.empty())
    out_->Field("type3", type3File).Field("type3-matrix", type3Matrix).Field("type3-box", type3Box);
  entry.usable = true;
  return entry;
}

CFX_Font* PageWalker::LoadSystemFace(const FX_SystemFontFace* system) {
  const std::string key = system->filePath + ":" + std::to_string(system->faceIndex);
  std::unique_ptr<CFX_Font>& loaded = fonts_->systemFaces[key];
  if (!loaded) {
    loaded = std::make_unique<CFX_Font>();
    if (!loaded->LoadFile(CFX_ByteString(system->filePath), system->faceIndex)) loaded.reset();
  }
  return loaded && loaded->GetFontData() ? loaded.get() : nullptr;
}

const DocumentFonts::Impl::Font* PageWalker::FallbackFor(const DocumentFonts::Impl::Font& entry,
                                                         char16_t unit, DWORD flags) {
  const auto asked = std::make_pair(static_cast<const CFX_Font*>(entry.face), unit);
  if (auto found = fonts_->fallbacks.find(asked); found != fonts_->fallbacks.end()) return found->second;
  const DocumentFonts::Impl::Font*& result = fonts_->fallbacks[asked];
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  const FX_FontMatchResult match = mapper->MatchFaceForChar(unit, "", flags, 0);
  const FX_SystemFontFace* system = mapper->GetFace(match.faceIndex);
  CFX_Font* face = system ? LoadSystemFace(system) : nullptr;
  if (!face || face == entry.face || face->GetGlyphIndexFromUnicode(unit) == 0) return result = nullptr;
  const std::string key = system->filePath + ":" + std::to_string(system->faceIndex);
  auto [it, added] = fonts_->fallbackFonts.try_emplace(key);
  DocumentFonts::Impl::Font& fallback = it->second;
  if (added) {
    fallback.face = face;
    fallback.systemFace = true;
    fallback.unitsPerEm = face->GetUnitsPerEm() > 0 ? face->GetUnitsPerEm() : 1000;
    auto shared = fonts_->systemDefinitions.find(key + "|");
    if (shared != fonts_->systemDefinitions.end()) {
      fallback.id = shared->second;
    } else {
      fallback.id = fonts_->nextId++;
      fonts_->systemDefinitions[key + "|"] = fallback.id;
      const std::string file = prefix_ + "font" + std::to_string(fallback.id) + ".bin";
      (*files_)[file].assign(face->GetFontData(), face->GetFontData() + face->GetFontDataSize());
      Call("font");
      out_->Field("id", fallback.id).Field("file", file).Field("index", system->faceIndex);
      out_->Field("pitch", PitchOf(flags));
    }
    fallback.usable = true;
  }
  return result = &fallback;
}

std::pair<ULONG, char16_t> PageWalker::GlyphOf(CPDF_Font* font, DocumentFonts::Impl::Font& entry,
                                               DWORD code) {
  auto found = entry.codes.find(code);
  if (found != entry.codes.end()) return found->second;
  return entry.codes[code] = FindGlyph(font, entry, code, true);
}

std::pair<ULONG, char16_t> PageWalker::FindGlyph(CPDF_Font* font, DocumentFonts::Impl::Font& entry, DWORD code,
                                                 bool keepTexts) {
  const CFX_WideString text = font->UnicodeFromCharCode(code);
  char16_t unit = TextUnitOf(text);
  // A glyph of several characters that no ligature character stands for
  // gives them in full; its unit is the first (a face of the system draws
  // by the unit, so there it stays unknown).
  if (const std::u16string all = text.ToU16String();
      unit == 0 && all.size() > 1 && all.size() <= GLYPH_TEXT_MAX_CHARS &&
      std::all_of(all.begin(), all.end(), IsTextUnit)) {
    if (keepTexts) entry.texts[code] = all;
    if (!entry.systemFace) unit = all[0];
  } else if (unit == 0 && keepTexts && !all.empty() && all.size() <= GLYPH_TEXT_MAX_CHARS &&
             std::all_of(all.begin(), all.end(), [](char16_t c) { return (c > 0 && c < 0x20) || (c >= 0x7F && c <= 0x9F); })) {
    // Control characters only: the glyph has no text, but readers read the
    // document's code as these; they go with the code to the driver.
    entry.texts[code] = all;
  }
  ULONG glyph = 0;
  if (entry.blank) {
    glyph = code < 256 ? code + 1 : 0;
  } else if (entry.systemFace) {
    glyph = unit ? entry.face->GetGlyphIndexFromUnicode(unit) : 0;
    if (unit == 0 && !entry.glyphUnicodes.empty()) {
      // A code without text is the named font's glyph: the substitute's
      // glyph of that index, read as the character the substitute gives it.
      // Where the document gives the glyph a width, the substitute's glyph
      // of that index has it (a face that orders its glyphs otherwise,
      // past its first ones, draws other letters there).
      const DWORD cid = font->CIDFromCharCode(code);
      const float width = static_cast<float>(font->GetCharWidthF(code));
      if (cid > 0 && cid < entry.glyphUnicodes.size() &&
          (!entry.checkWidths || SameWidth(static_cast<float>(entry.face->GetGlyphWidth(cid)), width))) {
        glyph = cid;
        const DWORD u = entry.glyphUnicodes[cid];
        unit = u < 0x10000 && IsTextUnit(static_cast<char16_t>(u)) ? static_cast<char16_t>(u) : 0;
      }
    }
  } else {
    glyph = HandleOf(entry, font->GlyphFromCharCode(code));
  }
  return {glyph, unit};
}

bool PageWalker::WriteTextOut(CPDF_TextObject* obj, int render) {
  CPDF_Font* font = obj->GetFont();
  DocumentFonts::Impl::Font& entry = FontOf(font);
  if (!entry.usable) return false;
  const DeviceClip clip = ClipOf(obj);
  if (!clip.visible) return true;
  const CPDF_TextStateData* ts = obj->m_TextState.GetObject();
  const float hs = ts && ts->m_HorzScale != 0 ? ts->m_HorzScale : 1.0f;
  const float rise = ts ? ts->m_Rise : 0;
  const double size = obj->GetFontSize();
  const bool vertical = obj->IsVertical();
  CFX_Matrix originToDevice = obj->GetTextMatrix();
  originToDevice.Concat(levels_.back().toDevice);
  const std::vector<DWORD>& codes = obj->GetCharCodes();
  const std::vector<float>& positions = obj->GetCharPositions();
  // Font units (y up) to device pixels; the driver's transform takes
  // notional units with y down. The empty glyphs standing for Type 3 ones
  // turn as their font matrix does.
  CFX_Matrix turn;
  if (font->IsType3Font()) {
    const CFX_Matrix m = font->GetFontMatrix();
    const double det = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (det > 0)
      turn = CFX_Matrix(static_cast<float>(m.a / det), static_cast<float>(m.b / det),
                        static_cast<float>(m.c / det), static_cast<float>(m.d / det), 0, 0);
  }
  // Glyphs run by run of one face: a substitute face of the system that
  // lacks a character gives it to a face that has it.
  const DocumentFonts::Impl::Font* runFont = &entry;
  std::string glyphs, glyphTexts, advances, glyphCodes, offsets;
  bool anyOffset = false;
  std::u16string text;
  bool wrote = false;
  // Glyphs of the document's own font that stand for no character read by
  // their codes in the document; the driver keeps those codes. Those of a
  // simple font, and those of an identity-coded CID font that the document
  // gives no text at all (readers take such a code, its CID, for the
  // character; a glyph the document maps to nothing reads as nothing).
  const CFX_ByteString encoding = font->GetFontDict() ? font->GetFontDict()->GetString("Encoding") : CFX_ByteString();
  const bool identityCodes = font->IsCIDFont() && (encoding == "Identity-H" || encoding == "Identity-V");
  const bool sendCodes = !entry.systemFace && (!font->IsCIDFont() || identityCodes);
  // The document's widths go with the glyphs, where the face's may differ;
  // not for Type 3 text, whose glyphs are drawn elsewhere.
  const bool sendWidths = !font->IsType3Font() && !vertical;
  auto flush = [&] {
    if (text.empty()) return;
    const double em = runFont->unitsPerEm;
    CFX_Matrix glyphToDevice(static_cast<float>(size * hs / em), 0, 0, static_cast<float>(size / em), 0, 0);
    glyphToDevice.Concat(turn);
    glyphToDevice.Concat(originToDevice);
    const CPDF_Color* fillColor = obj->m_ColorState.GetFillColor();
    const CPDF_Color* strokeColor = obj->m_ColorState.GetStrokeColor();
    Call("TextOut");
    out_->Field("font", runFont->id)
        .Field("font-xform", Num(glyphToDevice.a) + "," + Num(glyphToDevice.b) + "," +
                                 Num(-glyphToDevice.c) + "," + Num(-glyphToDevice.d))
        .Field("glyphs", glyphs)
        .Text("text", Utf16ToUtf8(text))
        .Field("fore", Hex(colors_.ToBgr(render == TEXT_RENDER_STROKE ? strokeColor : fillColor)));
    ClipFields(clip);
    if (!glyphTexts.empty()) out_->Field("glyph-text", glyphTexts);
    if (!glyphCodes.empty()) out_->Field("glyph-code", glyphCodes);
    if (render != TEXT_RENDER_FILL) out_->Field("render", render);
    if (vertical) out_->Field("vertical", 1);
    if (render == TEXT_RENDER_STROKE || render == TEXT_RENDER_FILL_STROKE) {
      out_->Field("stroke", Hex(colors_.ToBgr(strokeColor)));
      LineFields(obj->m_GraphState.GetObject(), TextLineScale(obj));
    }
    if (sendWidths) out_->Field("advances", advances);
    if (anyOffset) out_->Field("subpixel", offsets);
    if (render != TEXT_RENDER_INVISIBLE) AlphaField();
    ++counts_.textOuts;
    wrote = true;
    glyphs.clear();
    glyphTexts.clear();
    advances.clear();
    glyphCodes.clear();
    offsets.clear();
    anyOffset = false;
    text.clear();
  };
  for (size_t k = 0; k < codes.size() && k < positions.size(); ++k) {
    if (codes[k] == PDF_TEXT_KERNING) continue;
    auto [glyph, unit] = GlyphOf(font, entry, codes[k]);
    const DocumentFonts::Impl::Font* glyphFont = &entry;
    if (entry.systemFace && glyph == 0 && unit != 0x20) {
      const DocumentFonts::Impl::Font* fallback = unit != 0 ? FallbackFor(entry, unit, font->GetFlags()) : nullptr;
      if (fallback) {
        glyphFont = fallback;
        glyph = fallback->face->GetGlyphIndexFromUnicode(unit);
      } else if (const int drawn = font->GlyphFromCharCode(codes[k]); drawn > 0) {
        // What no face of the system has (a code of no known character, in
        // a font whose glyph order is not the substitute's) is drawn as the
        // engine draws it on screen.
        const DocumentFonts::Impl::Font& engine = FontOf(font, true);
        if (const ULONG handle = engine.usable ? HandleOf(engine, drawn) : 0) {
          glyphFont = &engine;
          glyph = handle;
        }
      }
    }
    if (glyphFont != runFont) {
      flush();
      runFont = glyphFont;
    }
    // The document's own font and the engine's face of it take the
    // document's widths and keep its codes of glyphs without text (the
    // engine's where the driver does not name them by the face's names,
    // which would read as other letters); a face of the system has widths
    // of its own.
    const bool documentFace = glyphFont == &entry || glyphFont->engineFace;
    const bool codedFace = glyphFont == &entry ? sendCodes
                                               : glyphFont->engineFace && !glyphFont->namedGlyphs &&
                                                     (!font->IsCIDFont() || identityCodes);
    const bool sendCode = codedFace && unit == 0 && glyph != 0 &&
                          (identityCodes ? codes[k] <= 0xFFFF && font->UnicodeFromCharCode(codes[k]).IsEmpty()
                                         : codes[k] < 256);
    if (auto all = entry.texts.find(codes[k]); all != entry.texts.end() && (unit != 0 || sendCode)) {
      if (!glyphTexts.empty()) glyphTexts += ';';
      AppendInteger(glyphTexts, static_cast<long long>(text.size()));
      for (char16_t c : all->second) {
        glyphTexts += ',';
        AppendInteger(glyphTexts, c);
      }
    }
    if (sendCode) {
      if (!glyphCodes.empty()) glyphCodes += ';';
      AppendInteger(glyphCodes, static_cast<long long>(text.size()));
      glyphCodes += ',';
      AppendInteger(glyphCodes, codes[k]);
    }
    // Vertical text: each glyph below the last at the vertical origin it
    // gets in the printed font (half its advance across, 880/1000 em up
    // from its horizontal origin), wherever its own font put that.
    DevicePoint at = Map(originToDevice, positions[k], rise);
    if (vertical) {
      short vx = 0, vy = 0;
      font->GetVertOrigin(codes[k], vx, vy);
      const double half = font->GetCharWidthF(codes[k]) / 2.0;
      at = Map(originToDevice, (half - vx) * size / 1000.0,
               positions[k] + (880 - vy) * size / 1000.0 + rise);
    }
    if (!glyphs.empty()) glyphs += ';';
    AppendInteger(glyphs, glyph);
    glyphs += ',';
    AppendInteger(glyphs, Round(at.x));
    glyphs += ',';
    AppendInteger(glyphs, Round(at.y));
    // The fraction of a pixel the whole pixels round away.
    const long long fx = std::clamp<long long>(std::llround((at.x - Round(at.x)) * GLYPH_OFFSET_UNITS),
                                               -GLYPH_OFFSET_UNITS, GLYPH_OFFSET_UNITS),
                    fy = std::clamp<long long>(std::llround((at.y - Round(at.y)) * GLYPH_OFFSET_UNITS),
                                               -GLYPH_OFFSET_UNITS, GLYPH_OFFSET_UNITS);
    if (!offsets.empty()) offsets += ';';
    AppendInteger(offsets, fx);
    offsets += ',';
    AppendInteger(offsets, fy);
    anyOffset = anyOffset || fx != 0 || fy != 0;
    if (sendWidths) {
      if (!advances.empty()) advances += ',';
      // The face of the system drawing for a missing character has its own.
      AppendInteger(advances, documentFace ? std::max(0, font->GetCharWidthF(codes[k])) : -1);
    }
    text.push_back(unit);
  }
  flush();
  if (wrote) ++counts_.texts;
  return true;
}

}  // namespace page_calls_internal
}  // namespace platform
