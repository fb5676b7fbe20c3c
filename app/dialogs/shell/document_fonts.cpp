#include "app/dialogs/shell/document_fonts.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_set>

#include "app/dialogs/common/cmdlg_routines.h"
#include "app/dialogs/shell/CReader_DlgDocumentFonts.h"
#include "app/ui/fonts/document_resources.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Stream.h"
#include "platform/sysinfo/code_page.h"

namespace {

bool IsValidUtf8(const CFX_ByteString& bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.c_str());
  const FX_STRSIZE n = bytes.GetLength();
  for (FX_STRSIZE i = 0; i < n;) {
    const unsigned char c = s[i];
    int more = 0;
    if (c < 0x80) more = 0;
    else if ((c & 0xE0) == 0xC0 && c >= 0xC2) more = 1;
    else if ((c & 0xF0) == 0xE0) more = 2;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4) more = 3;
    else return false;
    for (int k = 1; k <= more; ++k)
      if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

CFX_WideString DecodeName(const CFX_ByteString& bytes) {
  if (IsValidUtf8(bytes)) return CFX_WideString::FromUTF8(bytes.AsStringView());
  const std::u16string wide = platform::CodePageToWide(bytes.AsStringView(), platform::kCodePageAnsi);
  return CFX_WideString(std::u16string_view(wide));
}

CFX_WideString Latin(const CFX_ByteString& bytes) {
  return CFX_WideString::FromUTF8(bytes.AsStringView());
}

CFX_WideString PercentText(int i, int count) {
  const int percent = count > 0 ? static_cast<int>(static_cast<double>(i) / count * 100.0) : 0;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d%s", percent, "%");
  return CFX_WideString::FromUTF8(buffer);
}

}  // namespace

std::vector<CPDF_Dictionary*> CollectDocumentFontObjects(CPDF_Document* pDoc,
                                                         const std::atomic<bool>* pStop) {
  if (!pDoc) return {};
  std::vector<CPDF_Object*> objects;
  CollectDocumentResources(pDoc, "Font", &objects, pStop);
  std::vector<CPDF_Dictionary*> fonts;
  for (CPDF_Object* pObj : objects)
    if (CPDF_Dictionary* pFont = pObj->AsDictionary()) fonts.push_back(pFont);
  return fonts;
}

namespace {

// The dictionary that describes the glyphs: the descendant of a Type 0 font,
// else the font itself.
CPDF_Dictionary* GlyphFontDict(CPDF_Dictionary* pFontDict) {
  if (pFontDict->GetString("Subtype") != "Type0") return pFontDict;
  CPDF_Array* pDescendants = pFontDict->GetArray("DescendantFonts");
  return pDescendants ? pDescendants->GetDict(0) : nullptr;
}

// The kind of the embedded program: "FontFile", "FontFile2", or the
// Subtype of a FontFile3 ("Type1C", "CIDFontType0C", "OpenType"); empty
// without a program.
CFX_ByteString ProgramKind(CPDF_Dictionary* pGlyphFont) {
  CPDF_Dictionary* pDescriptor = pGlyphFont ? pGlyphFont->GetDict("FontDescriptor") : nullptr;
  if (!pDescriptor) return CFX_ByteString();
  if (pDescriptor->GetStream("FontFile")) return "FontFile";
  if (pDescriptor->GetStream("FontFile2")) return "FontFile2";
  CPDF_Stream* pFile3 = pDescriptor->GetStream("FontFile3");
  CPDF_Dictionary* pFile3Dict = pFile3 ? pFile3->GetDict() : nullptr;
  return pFile3Dict ? pFile3Dict->GetString("Subtype") : CFX_ByteString();
}

bool IsSubsetName(const CFX_ByteString& name) {
  if (name.GetLength() < 7 || name[6] != '+') return false;
  for (int i = 0; i < 6; ++i)
    if (name[i] < 'A' || name[i] > 'Z') return false;
  return true;
}

CFX_WideString ShownEncodingName(const CFX_ByteString& name) {
  if (name == "MacRomanEncoding") return u"Roman";
  if (name == "MacExpertEncoding") return u"Expert";
  if (name == "WinAnsiEncoding") return u"Ansi";
  return Latin(name);
}

}  // namespace

CFX_WideString FontTypeText(CPDF_Dictionary* pFontDict) {
  if (!pFontDict) return CFX_WideString();
  CPDF_Dictionary* pGlyphFont = GlyphFontDict(pFontDict);
  if (!pGlyphFont) return CFX_WideString();
  const CFX_ByteString subtype = pGlyphFont->GetString("Subtype");
  const CFX_ByteString program = ProgramKind(pGlyphFont);
  const bool openType = program == "OpenType";
  // An embedded program names the kind of its glyphs: a compact (CFF)
  // program is "Type1C" whatever the dictionary calls the font.
  if (pGlyphFont != pFontDict) {
    CFX_WideString type;
    if (program == "CIDFontType0C" || program == "Type1C")
      type = u"Type1C (CID";
    else if (program == "FontFile2" || (subtype == "CIDFontType2" && program != "FontFile"))
      type = u"TrueType (CID";
    else if (subtype == "CIDFontType0" || program == "FontFile")
      type = openType ? u"Type1C (CID" : u"Type1 (CID";
    else
      return Latin(subtype);
    return type + (openType ? u", OpenType)" : u")");
  }
  if (subtype == "Type1" || subtype == "MMType1") {
    if (program == "Type1C") return u"Type1C";
    if (openType) return u"Type1C (OpenType)";
    if (program == "FontFile2") return u"TrueType";
  }
  if (subtype == "TrueType" && openType) return u"TrueType (OpenType)";
  return Latin(subtype);
}

CFX_WideString FontEncodingText(CPDF_Dictionary* pFontDict) {
  if (!pFontDict) return CFX_WideString();
  CPDF_Object* pEncoding = pFontDict->GetElementValue("Encoding");
  // A CID font's encoding is its CMap: a predefined one by name, else the
  // file's own.
  if (pFontDict->GetString("Subtype") == "Type0")
    return pEncoding && pEncoding->IsName() ? Latin(pEncoding->GetString()) : CFX_WideString(u"Custom");
  auto isBase = [](const CFX_ByteString& name) {
    return name == "WinAnsiEncoding" || name == "MacRomanEncoding" || name == "MacExpertEncoding";
  };
  CFX_ByteString base;
  if (pEncoding && pEncoding->IsName()) {
    base = pEncoding->GetString();
  } else if (CPDF_Dictionary* pDict = pEncoding ? pEncoding->AsDictionary() : nullptr) {
    // Codes given their own glyph names make the encoding the font's own.
    if (pDict->GetArray("Differences")) return u"Custom";
    base = pDict->GetString("BaseEncoding");
  }
  if (isBase(base)) return ShownEncodingName(base);
  // Without a usable name the glyphs follow the font's own encoding: the
  // program's for an embedded Type 1 font, the standard font's for a
  // standard one, else Ansi for TrueType and the standard encoding.
  const CFX_ByteString subtype = pFontDict->GetString("Subtype");
  const CFX_ByteString program = ProgramKind(pFontDict);
  const bool type1 = subtype == "Type1" || subtype == "MMType1";
  if (type1 && (program == "FontFile" || program == "Type1C")) return u"Builtin";
  if (program.IsEmpty()) {
    const CFX_ByteString standard = CPDF_Font::GetStandardFontName(pFontDict->GetString("BaseFont"));
    if (standard == "Symbol") return u"Symbol";
    if (standard == "ZapfDingbats") return u"ZapfDingbats";
    if (!standard.IsEmpty()) return u"Standard";
  }
  if (subtype == "TrueType") return ShownEncodingName("WinAnsiEncoding");
  return u"Standard";
}

BOOL DescribeDocumentFont(CPDF_Document* pDoc, CPDF_Dictionary* pFontDict, DocumentFontInfo* pInfo) {
  if (!pDoc || !pFontDict || !pInfo) return FALSE;
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  CPDF_Font* pFont = CPDF_Font::LoadFont(pDoc, pFontDict);
  if (!pFont) return FALSE;
  pInfo->name = DecodeName(pFontDict->GetString("BaseFont"));
  pInfo->type = FontTypeText(pFontDict);
  pInfo->encoding = FontEncodingText(pFontDict);
  pInfo->embedded = pFont->IsType3Font() || pFont->IsEmbedded();
  pInfo->subset = IsSubsetName(pFontDict->GetString("BaseFont"));
  pInfo->actualFont.Empty();
  pInfo->actualFontType.Empty();
  if (!pInfo->embedded) {
    CReader_DlgDocumentFonts::GetActualFontType(pFont, pInfo->actualFontType);
    if (CFX_Font* pDevice = pFont->GetFont()) {
      const CFX_SubstFont* pSubst = pDevice->GetSubstFont();
      const BOOL italic = pSubst ? pSubst->m_ItalicAngle != 0 : pDevice->IsItalic();
      const BOOL bold = pSubst ? pSubst->m_Weight > 400 : pDevice->IsBold();
      CFX_WideString face = Latin(pDevice->GetFamilyName());
      if (italic) face += u"-Italic";
      if (bold) face += u"-Bold";
      pInfo->actualFont = face;
    }
  }
  return TRUE;
}

void GatherDocumentFonts(CPDF_Document* pDoc, const DocumentFontTexts& texts,
                         const std::atomic<bool>& stop,
                         const std::function<void(DocumentFontRecord&&)>& sink) {
  BuildDocumentFontRecords(pDoc, CollectDocumentFontObjects(pDoc, &stop), texts, stop, sink);
}

void BuildDocumentFontRecords(CPDF_Document* pDoc, std::vector<CPDF_Dictionary*> fonts,
                              const DocumentFontTexts& texts, const std::atomic<bool>& stop,
                              const std::function<void(DocumentFontRecord&&)>& sink) {
  std::vector<DocumentFontInfo> described;  // the fonts kept so far, in list order
  size_t i = 0;
  while (i < fonts.size()) {
    if (stop.load(std::memory_order_relaxed)) return;
    DocumentFontInfo info;
    if (!DescribeDocumentFont(pDoc, fonts[i], &info)) {
      fonts.erase(fonts.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    bool duplicate = false;
    for (const DocumentFontInfo& earlier : described) {
      if (stop.load(std::memory_order_relaxed)) return;
      if (earlier.name == info.name && earlier.type == info.type &&
          earlier.encoding == info.encoding) {
        duplicate = true;
        break;
      }
    }
    if (duplicate) {
      fonts.erase(fonts.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    DocumentFontRecord record;
    record.name = info.name;
    if (info.embedded) record.name += info.subset ? texts.embeddedSuffix : texts.embeddedWholeSuffix;
    record.typeLine = texts.type + u" " + info.type;
    record.encodingLine = texts.encoding + u" " + info.encoding;
    record.bNoActualFont = info.embedded ? 1 : 0;
    if (!info.embedded) {
      record.actualFontLine = texts.actualFont + u" " + info.actualFont;
      record.actualFontTypeLine = texts.actualFontType + u" " + info.actualFontType;
    }
    record.progress = cmdlg::ReplaceFirst(texts.progress, u"%s",
                                          PercentText(static_cast<int>(i), static_cast<int>(fonts.size())));
    described.push_back(std::move(info));
    ++i;
    sink(std::move(record));
  }
}
