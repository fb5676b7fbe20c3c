// PDF: every page as its image with the recognised words laid over it as
// invisible text, so the file looks like the scan and its text can be
// searched, selected and copied.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/fx_number_text.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/fx_codec_jpeg.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Stream.h"
#include "platform/ocrengine/ocr_export.h"
#include "platform/paths/utf16_conversion.h"

namespace ocrengine {
namespace {

std::string Hex(const CFX_ByteString& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < bytes.GetLength(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes.c_str()[i]);
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Releases the document's fonts before the document goes.
struct FontRelease {
  CPDF_Document* doc;
  ~FontRelease() { CPDF_Font::ReleaseDocumentFonts(doc); }
};

// The invisible text of one page: each word on its line's baseline, sized to
// the line and stretched to the width of its box.
std::string TextLayer(const PageResult& page, double scale, double pageHeight, CPDF_EmbeddedFont* font) {
  std::string content = "BT\n3 Tr\n";
  for (const ParagraphInfo* p : page.Paragraphs()) {
    for (const LineInfo& line : p->lines) {
      const double lineHeight = std::max(1.0, line.box.Height() * scale);
      const double size = lineHeight;
      // Liberation Sans descends 0.212 em below its baseline.
      const double baseline = pageHeight - line.box.bottom * scale + 0.212 * size * 0.85;
      for (int i = 0; i < line.wordCount; ++i) {
        const WordInfo& word = p->words[static_cast<size_t>(line.firstWord + i)];
        if (word.text.empty() || word.box.Empty()) continue;
        CFX_WideString text(word.text.c_str());
        const double natural = font->GetStringWidth(text) / 1000.0 * size;
        const double wanted = word.box.Width() * scale;
        const double stretch = natural > 0 ? std::clamp(wanted / natural * 100.0, 1.0, 1000.0) : 100.0;
        content += FX_FormatCLocale("/F0 %.2f Tf %.2f Tz 1 0 0 1 %.2f %.2f Tm <", size, stretch,
                                    word.box.left * scale, baseline);
        content += Hex(font->EncodeText(text));
        content += "> Tj\n";
      }
    }
  }
  content += "ET\n";
  return content;
}

}  // namespace

HRESULT WritePdfFile(const ExportRequest& request) {
  CPDF_Document doc;
  if (!doc.CreateNewDoc()) return platform::ReportError(E_OUTOFMEMORY, u"The PDF document cannot be made.");
  FontRelease release{&doc};
  CPDF_EmbeddedFont* font = CPDF_EmbeddedFont::AddSystemFont(&doc, "Arial", 400, FALSE, 1, FALSE, TRUE);
  if (!font) return platform::ReportError(E_FAIL, u"No font for the text layer is installed.");

  for (size_t i = 0; i < request.pages.size(); ++i) {
    const PageResult& page = *request.pages[i].result;
    PixPtr pix = request.pages[i].loadImage ? request.pages[i].loadImage() : nullptr;
    std::unique_ptr<CFX_DIBitmap> bitmap = pix ? BitmapFromPix(pix.get()) : nullptr;
    if (!bitmap) return platform::ReportError(HResultFromWin32(30), u"A page image cannot be read.");
    const int resolution = page.resolution > 0 ? page.resolution : 300;
    const double scale = 72.0 / resolution;
    const double width = bitmap->GetWidth() * scale;
    const double height = bitmap->GetHeight() * scale;

    std::vector<uint8_t> jpeg;
    CFX_DIBAttribute attr;
    attr.m_nXDPI = attr.m_nYDPI = resolution;
    attr.m_wDPIUnit = FXCODEC_RESUNIT_INCH;
    CPDF_ImageObject image;
    if (!FXCodec_JpegEncode(bitmap.get(), 85, &attr, &jpeg) ||
        !image.SetJpegImage(jpeg.data(), static_cast<DWORD>(jpeg.size()), &doc) || !image.GetStream())
      return platform::ReportError(E_FAIL, u"A page image cannot be stored in the PDF file.");

    CPDF_Dictionary* dict = doc.CreateNewPage(static_cast<int>(i));
    if (!dict) return platform::ReportError(E_OUTOFMEMORY, u"A PDF page cannot be made.");
    dict->SetAtRect("MediaBox", CFX_FloatRect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    auto* resources = new CPDF_Dictionary();
    auto* xobjects = new CPDF_Dictionary();
    xobjects->SetAtReference("Im0", &doc, image.GetStream()->GetObjNum());
    resources->SetAt("XObject", xobjects);
    auto* fonts = new CPDF_Dictionary();
    fonts->SetAtReference("F0", &doc, font->GetFontDict()->GetObjNum());
    resources->SetAt("Font", fonts);
    dict->SetAt("Resources", resources);

    std::string content = FX_FormatCLocale("q %.4f 0 0 %.4f 0 0 cm /Im0 Do Q\n", width, height);
    content += TextLayer(page, scale, height, font);
    auto* stream = new CPDF_Stream(new CPDF_Dictionary());
    stream->SetDataFlate(reinterpret_cast<const BYTE*>(content.data()), static_cast<DWORD>(content.size()));
    dict->SetAtReference("Contents", &doc, doc.AddIndirectObject(stream));
  }
  if (!CPDF_EmbeddedFont::FinishDocument(&doc))
    return platform::ReportError(E_FAIL, u"The font of the text layer cannot be written.");
  CPDF_Creator creator(&doc);
  if (!creator.Create(request.path.c_str()))
    return platform::ReportError(HResultFromWin32(29),
                                 u"The PDF file cannot be written: " + platform::Utf8ToUtf16(request.path));
  return S_OK;
}

}  // namespace ocrengine
