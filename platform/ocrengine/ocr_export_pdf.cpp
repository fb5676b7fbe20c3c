// PDF: every page as its image with the recognised words laid over it as
// invisible text, so the file looks like the scan and its text can be
// searched, selected and copied. The image keeps the form it came in where
// it can (ocr_pdf_image.h); the text uses a font without glyph shapes
// (ocr_invisible_font.h) whose codes map to the characters through ToUnicode.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/fx_number_text.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "platform/ocrengine/ocr_export.h"
#include "platform/ocrengine/ocr_invisible_font.h"
#include "platform/ocrengine/ocr_pdf_image.h"
#include "platform/paths/utf16_conversion.h"

namespace ocrengine {
namespace {

const char kFontName[] = "OCRTextLayer";

void AppendHex4(std::string* out, unsigned value) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) *out += kDigits[(value >> shift) & 15];
}

DWORD AddFlateStream(CPDF_Document* doc, CPDF_Dictionary* dict, const void* data, size_t size) {
  auto* stream = new CPDF_Stream(dict);
  stream->SetDataFlate(static_cast<const BYTE*>(data), static_cast<DWORD>(size));
  return doc->AddIndirectObject(stream);
}

// The text layer's font: a Type 0 font over the invisible TrueType font.
// Each character the document uses gets a two-byte code of its own, in the
// order they come; every code draws the one empty glyph.
class TextLayerFont {
 public:
  explicit TextLayerFont(CPDF_Document* doc) : m_pDoc(doc) {
    m_pType0 = new CPDF_Dictionary();
    m_ObjNum = doc->AddIndirectObject(m_pType0);
  }
  DWORD ObjNum() const { return m_ObjNum; }

  // The codes of a text as hex digits; `count` receives its characters.
  std::string Encode(const std::u16string& text, int* count) {
    std::string hex;
    *count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        c = 0xFFFD;  // half of a pair
      }
      AppendHex4(&hex, CodeOf(c));
      ++*count;
    }
    return hex;
  }

  // Writes the font's objects once every page is encoded.
  void Finish() {
    CPDF_Document* doc = m_pDoc;
    const std::vector<uint8_t> program = MakeInvisibleTrueTypeFont();
    auto* fileDict = new CPDF_Dictionary();
    fileDict->SetAtInteger("Length1", static_cast<int>(program.size()));
    const DWORD file = AddFlateStream(doc, fileDict, program.data(), program.size());

    auto* descriptor = new CPDF_Dictionary();
    descriptor->SetAtName("Type", "FontDescriptor");
    descriptor->SetAtName("FontName", kFontName);
    descriptor->SetAtInteger("Flags", 5);  // fixed pitch, symbolic
    descriptor->SetAtRect("FontBBox", CFX_FloatRect(0, kInvisibleFontDescent, kInvisibleFontAdvance,
                                                    kInvisibleFontAscent));
    descriptor->SetAtInteger("ItalicAngle", 0);
    descriptor->SetAtInteger("Ascent", kInvisibleFontAscent);
    descriptor->SetAtInteger("Descent", kInvisibleFontDescent);
    descriptor->SetAtInteger("CapHeight", kInvisibleFontAscent);
    descriptor->SetAtInteger("StemV", 80);
    descriptor->SetAtReference("FontFile2", doc, file);
    const DWORD descriptorNum = doc->AddIndirectObject(descriptor);

    // Code 0 stays .notdef; every other code draws glyph 1.
    std::vector<uint8_t> map(2 * (m_Chars.size() + 1), 0);
    for (size_t code = 1; code <= m_Chars.size(); ++code) map[2 * code + 1] = 1;
    const DWORD mapNum = AddFlateStream(doc, new CPDF_Dictionary(), map.data(), map.size());

    auto* cidFont = new CPDF_Dictionary();
    cidFont->SetAtName("Type", "Font");
    cidFont->SetAtName("Subtype", "CIDFontType2");
    cidFont->SetAtName("BaseFont", kFontName);
    auto* info = new CPDF_Dictionary();
    info->SetAtString("Registry", CFX_ByteString("Adobe"));
    info->SetAtString("Ordering", CFX_ByteString("Identity"));
    info->SetAtInteger("Supplement", 0);
    cidFont->SetAt("CIDSystemInfo", info);
    cidFont->SetAtReference("FontDescriptor", doc, descriptorNum);
    cidFont->SetAtInteger("DW", kInvisibleFontAdvance);
    cidFont->SetAtReference("CIDToGIDMap", doc, mapNum);
    const DWORD cidNum = doc->AddIndirectObject(cidFont);

    m_pType0->SetAtName("Type", "Font");
    m_pType0->SetAtName("Subtype", "Type0");
    m_pType0->SetAtName("BaseFont", kFontName);
    m_pType0->SetAtName("Encoding", "Identity-H");
    auto* descendants = new CPDF_Array();
    descendants->AddReference(doc, cidNum);
    m_pType0->SetAt("DescendantFonts", descendants);
    const std::string cmap = ToUnicodeCMap();
    m_pType0->SetAtReference("ToUnicode", doc, AddFlateStream(doc, new CPDF_Dictionary(), cmap.data(), cmap.size()));
  }

 private:
  unsigned CodeOf(char32_t c) {
    auto found = m_Codes.find(c);
    if (found != m_Codes.end()) return found->second;
    if (m_Chars.size() >= 0xFFFE) return 0;  // no code left: drawn, not extracted
    m_Chars.push_back(c);
    const unsigned code = static_cast<unsigned>(m_Chars.size());
    m_Codes.emplace(c, code);
    return code;
  }

  std::string ToUnicodeCMap() const {
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (size_t first = 0; first < m_Chars.size(); first += 100) {
      const size_t count = std::min<size_t>(100, m_Chars.size() - first);
      cmap += std::to_string(count) + " beginbfchar\n";
      for (size_t i = first; i < first + count; ++i) {
        cmap += '<';
        AppendHex4(&cmap, static_cast<unsigned>(i + 1));
        cmap += "> <";
        const char32_t c = m_Chars[i];
        if (c >= 0x10000) {
          AppendHex4(&cmap, 0xD800 + ((c - 0x10000) >> 10));
          AppendHex4(&cmap, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
          AppendHex4(&cmap, c);
        }
        cmap += ">\n";
      }
      cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
  }

  CPDF_Document* m_pDoc;
  CPDF_Dictionary* m_pType0;
  DWORD m_ObjNum;
  std::map<char32_t, unsigned> m_Codes;
  std::vector<char32_t> m_Chars;  // code - 1 -> character
};

// A number with at most two decimals and no trailing zeros.
std::string Number(double value) {
  std::string text = FX_FormatCLocale("%.2f", value);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// The invisible text of one page: each word on its line's baseline, sized to
// the line (the font's em box spans the line's height) and stretched to the
// width of its box. Every word carries a space after it, so that text taken
// from the page has its word breaks, also where a word ends a line next to
// the start of another; the word and its space together span the word's box,
// which leaves the gap to the next word open (text readers join words whose
// glyphs touch). Words are
// placed by moves from the one before, in hundredths of a point, which keeps
// the content small.
std::string TextLayer(const PageResult& page, double scale, double pageHeight, TextLayerFont* font) {
  std::string content = "BT\n3 Tr\n";
  const double advance = kInvisibleFontAdvance / 1000.0;
  const double descent = -kInvisibleFontDescent / 1000.0;
  auto hundredths = [](double value) { return std::lround(value * 100.0); };
  long lastX = 0, lastY = 0, lastSize = -1, lastStretch = -1;
  for (const ParagraphInfo* p : page.Paragraphs()) {
    for (const LineInfo& line : p->lines) {
      const long size = hundredths(std::max(1.0, line.box.Height() * scale));
      const long y = hundredths(pageHeight - line.box.bottom * scale + descent * size / 100.0);
      const WordInfo* words = p->words.data() + line.firstWord;
      for (int i = 0; i < line.wordCount; ++i) {
        const WordInfo& word = words[i];
        if (word.text.empty() || word.box.Empty()) continue;
        int count = 0;
        const std::string codes = font->Encode(word.text + u' ', &count);
        const double natural = count * advance * size / 100.0;
        const long stretch = hundredths(std::clamp(word.box.Width() * scale / natural * 100.0, 1.0, 1000.0));
        const long x = hundredths(word.box.left * scale);
        if (size != lastSize) content += "/F0 " + Number(size / 100.0) + " Tf ";
        if (stretch != lastStretch) content += Number(stretch / 100.0) + " Tz ";
        content += Number((x - lastX) / 100.0) + " " + Number((y - lastY) / 100.0) + " Td <" + codes + "> Tj\n";
        lastX = x;
        lastY = y;
        lastSize = size;
        lastStretch = stretch;
      }
    }
  }
  content += "ET\n";
  return content;
}

// The image as an XObject of the document.
DWORD AddImage(CPDF_Document* doc, const PdfImage& image) {
  auto* dict = new CPDF_Dictionary();
  dict->SetAtName("Type", "XObject");
  dict->SetAtName("Subtype", "Image");
  dict->SetAtInteger("Width", image.width);
  dict->SetAtInteger("Height", image.height);
  dict->SetAtInteger("BitsPerComponent", image.bitsPerComponent);
  if (!image.palette.empty()) {
    auto* space = new CPDF_Array();
    space->AddName("Indexed");
    space->AddName("DeviceRGB");
    space->AddInteger(static_cast<int>(image.palette.size() / 3) - 1);
    space->Add(new CPDF_String(
        CFX_ByteString(image.palette.data(), static_cast<FX_STRSIZE>(image.palette.size())), TRUE));
    dict->SetAt("ColorSpace", space);
  } else {
    dict->SetAtName("ColorSpace", image.colors == 3 ? "DeviceRGB" : "DeviceGray");
  }
  if (image.blackIsOne) {
    auto* decode = new CPDF_Array();
    decode->AddInteger(1);
    decode->AddInteger(0);
    dict->SetAt("Decode", decode);
  }
  switch (image.filter) {
    case PdfImage::kDct:
      dict->SetAtName("Filter", "DCTDecode");
      break;
    case PdfImage::kFlate:
      dict->SetAtName("Filter", "FlateDecode");
      if (image.pngPredictor) {
        auto* parms = new CPDF_Dictionary();
        parms->SetAtInteger("Predictor", 15);
        parms->SetAtInteger("Colors", image.palette.empty() ? image.colors : 1);
        parms->SetAtInteger("BitsPerComponent", image.bitsPerComponent);
        parms->SetAtInteger("Columns", image.width);
        dict->SetAt("DecodeParms", parms);
      }
      break;
    case PdfImage::kCcittG4: {
      dict->SetAtName("Filter", "CCITTFaxDecode");
      auto* parms = new CPDF_Dictionary();
      parms->SetAtInteger("K", -1);
      parms->SetAtInteger("Columns", image.width);
      parms->SetAtInteger("Rows", image.height);
      dict->SetAt("DecodeParms", parms);
      break;
    }
  }
  auto* stream = new CPDF_Stream(dict);
  stream->SetData(image.data.data(), static_cast<DWORD>(image.data.size()), TRUE);
  return doc->AddIndirectObject(stream);
}

// The page's image in the form it goes into the file.
HRESULT PageImage(const ExportPage& page, PdfImage* image) {
  const PageResult& result = *page.result;
  ImageBytes source = page.loadSource ? page.loadSource() : nullptr;
  PdfImage kept;
  const bool hasSource = source && PdfImageFromFile(source->data(), source->size(), &kept) &&
                         kept.width == result.width && kept.height == result.height;
  // A JPEG file goes in as it is; other forms are weighed against encodings
  // of the pixels.
  if (hasSource && kept.filter == PdfImage::kDct && !page.bilevel) {
    *image = std::move(kept);
    return S_OK;
  }
  PixPtr pix = page.loadImage ? page.loadImage() : nullptr;
  if (!pix) return platform::ReportError(HResultFromWin32(30), u"A page image cannot be read.");
  if (!MakePageImage(pix.get(), hasSource ? &kept : nullptr, image))
    return platform::ReportError(E_FAIL, u"A page image cannot be stored in the PDF file.");
  return S_OK;
}

}  // namespace

HRESULT WritePdfFile(const ExportRequest& request) {
  CPDF_Document doc;
  if (!doc.CreateNewDoc()) return platform::ReportError(E_OUTOFMEMORY, u"The PDF document cannot be made.");
  TextLayerFont font(&doc);

  for (size_t i = 0; i < request.pages.size(); ++i) {
    const PageResult& page = *request.pages[i].result;
    PdfImage image;
    HRESULT hr = PageImage(request.pages[i], &image);
    if (FAILED(hr)) return hr;
    // The image's own resolution sets the page size.
    const int resolution = page.resolution > 0 ? page.resolution : 300;
    const double scale = 72.0 / resolution;
    const double width = image.width * scale;
    const double height = image.height * scale;

    CPDF_Dictionary* dict = doc.CreateNewPage(static_cast<int>(i));
    if (!dict) return platform::ReportError(E_OUTOFMEMORY, u"A PDF page cannot be made.");
    dict->SetAtRect("MediaBox", CFX_FloatRect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    auto* resources = new CPDF_Dictionary();
    auto* xobjects = new CPDF_Dictionary();
    xobjects->SetAtReference("Im0", &doc, AddImage(&doc, image));
    resources->SetAt("XObject", xobjects);
    auto* fonts = new CPDF_Dictionary();
    fonts->SetAtReference("F0", &doc, font.ObjNum());
    resources->SetAt("Font", fonts);
    dict->SetAt("Resources", resources);

    std::string content = FX_FormatCLocale("q %.4f 0 0 %.4f 0 0 cm /Im0 Do Q\n", width, height);
    content += TextLayer(page, scale, height, &font);
    dict->SetAtReference("Contents", &doc, AddFlateStream(&doc, new CPDF_Dictionary(), content.data(), content.size()));
  }
  font.Finish();
  CPDF_Creator creator(&doc);
  if (!creator.Create(request.path.c_str()))
    return platform::ReportError(HResultFromWin32(29),
                                 u"The PDF file cannot be written: " + platform::Utf8ToUtf16(request.path));
  return S_OK;
}

}  // namespace ocrengine
