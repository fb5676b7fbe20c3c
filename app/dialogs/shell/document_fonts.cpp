/*
 * Turns a document's font objects into the text records shown for them. GatherDocumentFonts
 * collects the font dictionaries and passes them to BuildDocumentFontRecords, which has
 * DescribeDocumentFont load and describe one font at a time, drops repeats and hands each finished
 * record to the sink. The type and encoding texts come straight from the dictionary, while the
 * embedded state and the substitute face need the loaded engine font. The document's mutex is held
 * for one description at a time, not for the whole run. The stop flag ends the work early, leaving
 * the records already delivered valid.
 */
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

// Checks lead bytes and continuation bytes. The lower bound 0xC2 rejects the overlong two-byte
// leads 0xC0 and 0xC1, and leads above 0xF4 are refused because they lie beyond Unicode. An empty
// string counts as valid.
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
    // The bounds test comes first, so a sequence cut off by the end of the string fails without
    // reading past it: a name ending in the single byte 0xE9 needs two more bytes and is rejected.
    for (int k = 1; k <= more; ++k)
      if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

// UTF-8 has to be tried first, because bytes that form valid UTF-8 would also convert through the
// ANSI code page, but into the wrong characters.
CFX_WideString DecodeName(const CFX_ByteString& bytes) {
  if (IsValidUtf8(bytes)) return CFX_WideString::FromUTF8(bytes.AsStringView());
  const std::u16string wide = platform::CodePageToWide(bytes.AsStringView(), platform::kCodePageAnsi);
  return CFX_WideString(std::u16string_view(wide));
}

CFX_WideString Latin(const CFX_ByteString& bytes) {
  return CFX_WideString::FromUTF8(bytes.AsStringView());
}

CFX_WideString PercentText(int i, int count) {
  // The fraction is cut, not rounded: 1 of 3 gives 33. A count of 0 gives 0 instead of dividing by
  // it.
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
  // Font resources that are not dictionaries are dropped here, so the list can be shorter than
  // what was collected.
  for (CPDF_Object* pObj : objects)
    if (CPDF_Dictionary* pFont = pObj->AsDictionary()) fonts.push_back(pFont);
  return fonts;
}

namespace {

CFX_WideString ShownEncodingName(const CFX_ByteString& name) {
  if (name == "MacRomanEncoding") return u"Roman";
  if (name == "MacExpertEncoding") return u"Expert";
  if (name == "WinAnsiEncoding") return u"Ansi";
  return Latin(name);
}

}  // namespace

CFX_WideString FontTypeText(CPDF_Dictionary* pFontDict) {
  if (!pFontDict) return CFX_WideString();
  CFX_ByteString subtype = pFontDict->GetString("Subtype");
  if (subtype == "Type0") {
    // A Type0 font is a wrapper whose own Subtype says nothing about the glyph format, so the
    // first descendant's Subtype is used. Without a descendant the text is empty.
    CPDF_Array* pDescendants = pFontDict->GetArray("DescendantFonts");
    CPDF_Dictionary* pDescendant = pDescendants ? pDescendants->GetDict(0) : nullptr;
    if (!pDescendant) return CFX_WideString();
    subtype = pDescendant->GetString("Subtype");
  }
  if (subtype == "CIDFontType0") return u"Type1 (CID)";
  if (subtype == "CIDFontType2") return u"TrueType (CID)";
  return Latin(subtype);
}

CFX_WideString FontEncodingText(CPDF_Dictionary* pFontDict) {
  if (!pFontDict) return CFX_WideString();
  CPDF_Object* pEncoding = pFontDict->GetElementValue("Encoding");
  if (pEncoding && pEncoding->IsName()) return ShownEncodingName(pEncoding->GetString());
  // Differences without a base encoding, or a CMap of the file's own that
  // does not name itself: the font's own code table.
  if (CPDF_Dictionary* pDict = pEncoding ? pEncoding->AsDictionary() : nullptr) {
    const CFX_ByteString base = pDict->GetString("BaseEncoding");
    return base.IsEmpty() ? CFX_WideString(u"Custom") : ShownEncodingName(base);
  }
  if (CPDF_Stream* pStream = pEncoding ? pEncoding->AsStream() : nullptr) {
    const CFX_ByteString cmap = pStream->GetDict() ? pStream->GetDict()->GetString("CMapName") : CFX_ByteString();
    return cmap.IsEmpty() ? CFX_WideString(u"Custom") : ShownEncodingName(cmap);
  }
  // A simple font without /Encoding uses the table its program (or the
  // standard font) brings; a composite font without one names nothing.
  if (pFontDict->GetString("Subtype") == "Type0") return CFX_WideString();
  return u"Built-in";
}

BOOL DescribeDocumentFont(CPDF_Document* pDoc, CPDF_Dictionary* pFontDict, DocumentFontInfo* pInfo) {
  if (!pDoc || !pFontDict || !pInfo) return FALSE;
  // Held until return, since both loading the font and reading its dictionary touch the document.
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  CPDF_Font* pFont = CPDF_Font::LoadFont(pDoc, pFontDict);
  // Nothing has been written to pInfo at this point, so a failed load leaves the caller's values
  // as they were.
  if (!pFont) return FALSE;
  pInfo->name = DecodeName(pFontDict->GetString("BaseFont"));
  pInfo->type = FontTypeText(pFontDict);
  pInfo->encoding = FontEncodingText(pFontDict);
  pInfo->embedded = pFont->IsType3Font() || pFont->IsEmbedded();
  // Cleared even for embedded fonts, so that a reused pInfo does not keep the previous font's
  // substitute.
  pInfo->actualFont.Empty();
  pInfo->actualFontType.Empty();
  if (!pInfo->embedded) {
    CReader_DlgDocumentFonts::GetActualFontType(pFont, pInfo->actualFontType);
    if (CFX_Font* pDevice = pFont->GetFont()) {
      // When a substitution record exists, its angle and weight decide the style: weight 400 is
      // not bold, 700 is. An italic bold face reads "Name-Italic-Bold".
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
  std::vector<CPDF_Dictionary*> fonts = CollectDocumentFontObjects(pDoc, &stop);
  BuildDocumentFontRecords(pDoc, fonts, texts, stop, sink);
}

void BuildDocumentFontRecords(CPDF_Document* pDoc, std::vector<CPDF_Dictionary*>& fonts,
                              const DocumentFontTexts& texts, const std::atomic<bool>& stop,
                              const std::function<void(DocumentFontRecord&&)>& sink) {
  // The shown texts of fonts[0..i-1]; a font that did not load has none and
  // equals nothing.
  struct Shown {
    bool loaded;
    CFX_WideString name, type, encoding;
  };
  std::vector<Shown> earlier;
  size_t i = 0;
  while (i < fonts.size()) {
    if (stop.load(std::memory_order_relaxed)) return;
    DocumentFontInfo info;
    if (!DescribeDocumentFont(pDoc, fonts[i], &info)) {
      // The placeholder keeps `earlier` in step with the fonts before index i; its false flag
      // stops it from matching on its empty texts.
      earlier.push_back({false, {}, {}, {}});
      ++i;
      continue;
    }
    CFX_WideString name = info.name;
    // Added before the comparison, so an embedded font and one of the same name that is not
    // embedded stay two entries.
    if (info.embedded) name += texts.embeddedSuffix;
    bool duplicate = false;
    for (const Shown& font : earlier) {
      if (stop.load(std::memory_order_relaxed)) return;
      if (font.loaded && font.name == name && font.type == info.type && font.encoding == info.encoding) {
        duplicate = true;
        break;
      }
    }
    if (duplicate) {
      // The next font slides into position i, so the index must not advance.
      fonts.erase(fonts.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    DocumentFontRecord record;
    record.name = name;
    record.typeLine = texts.type + info.type;
    record.encodingLine = texts.encoding + info.encoding;
    record.bNoActualFont = info.embedded ? 1 : 0;
    if (!info.embedded) {
      record.actualFontLine = texts.actualFont + u" " + info.actualFont;
      record.actualFontTypeLine = texts.actualFontType + u" " + info.actualFontType;
    }
    // Duplicates shrink the list, so the percentage is taken from its present size: index 2 of 5
    // gives 40%. As i is below the size, 100% is not reached here.
    record.progress = cmdlg::ReplaceFirst(texts.progress, u"%s",
                                          PercentText(static_cast<int>(i), static_cast<int>(fonts.size())));
    // The strings are moved out only now, after the record has taken its own copies of them.
    earlier.push_back({true, std::move(name), std::move(info.type), std::move(info.encoding)});
    ++i;
    sink(std::move(record));
  }
}
