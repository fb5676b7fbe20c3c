/*
 * Builds the inputs of recognition tests and measures the text that comes back. A fixture goes
 * from paragraphs through WriteTextPdf to a PDF in the given folder, and RenderPdfPage draws that
 * file into a bitmap. The bitmap can then be turned or scaled by way of a Leptonica Pix, written
 * as an image file or handed to ScopedBitmapHandle. ExpectedWords splits the paragraphs with the
 * same Words function that fills the PDF's lines, so WordAccuracy can compare against exactly the
 * words drawn. Two pieces of process-wide state are touched: the thread limit and TESSDATA_PREFIX,
 * both environment variables.
 */
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_png.h"
#include "engine/graphics/fx_codec_tiff.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/pdf/CPDF_Stream.h"
#include "ocr/ocr_errors.h"
#include "ocr/tests/OcrTestSupport.h"
#include "platform/paths/utf16_conversion.h"

namespace {

// Recognition in tests runs on one thread: many test processes run at once.
struct SingleThreadedRecognition {
  // Runs when the global below is constructed; the final 0 keeps a limit that is already set in
  // the environment.
  SingleThreadedRecognition() { setenv("OMP_THREAD_LIMIT", "1", 0); }
} g_SingleThreaded;

// Two hex digits per byte for a PDF hex string, so 0x3A becomes "3A". The loop goes by length, not
// by a terminator, so zero bytes in the encoded text are kept.
std::string Hex(const CFX_ByteString& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < bytes.GetLength(); ++i) {
    // Through a signed char, bytes from 0x80 up would give a negative index into kDigits.
    const unsigned char c = static_cast<unsigned char>(bytes.c_str()[i]);
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

}  // namespace

namespace ocrtest {

// The old prefix has to be read before m_Env replaces it, since the links point into that folder.
// m_Env is declared after m_Dir and is therefore destroyed first, while the folder still exists.
ScopedRecognitionData::ScopedRecognitionData(const std::vector<std::string>& standIns) {
  // Where the engine looks without TESSDATA_PREFIX (Debian's tesseract-ocr-eng).
  const char* prefix = std::getenv("TESSDATA_PREFIX");
  // An empty variable counts as unset.
  const std::string system = prefix && *prefix ? prefix : "/usr/share/tesseract-ocr/5/tessdata";
  for (const char* code : {"eng", "osd"}) {
    const std::string name = std::string(code) + ".traineddata";
    // ADD_FAILURE marks the test as failed but lets the constructor go on. symlink does not check
    // its target, so missing language data is not reported here.
    if (symlink((system + "/" + name).c_str(), m_Dir.Child(name).c_str()) != 0) ADD_FAILURE() << name;
  }
  // The temporary stream creates an empty file and closes it at once. The codes should differ from
  // "eng" and "osd", whose names are already links.
  for (const std::string& code : standIns) std::ofstream(m_Dir.Child(code + ".traineddata"));
  m_Env = std::make_unique<fvtest::ScopedEnv>("TESSDATA_PREFIX", m_Dir.path());
}

const std::vector<TextParagraph>& PageParagraphs() {
  static const std::vector<TextParagraph> paragraphs = {
      {"Liberation Serif", 12,
       "The quick brown fox jumps over the lazy dog while seven wizards quietly judge the boxing match. "
       "Every morning the baker sells fresh bread and warm rolls to the people of the village."},
      {"Liberation Sans", 10,
       "Scanned pages become searchable text when the recognition engine reads each line, word and "
       "character with care and reports what it found on the page."},
  };
  return paragraphs;
}

const std::vector<TextParagraph>& SnippetParagraphs() {
  static const std::vector<TextParagraph> paragraphs = {
      {"Liberation Serif", 12, "Quillon reads this short line of text."},
  };
  return paragraphs;
}

// Returns the path on success and an empty string on failure, which the bitmap fixtures test for.
// A paragraph's size should be a whole number: the width check uses it as it is, while the Tf
// operator gets it cut to an int.
std::string WriteTextPdf(const std::string& path, const std::vector<TextParagraph>& paragraphs, float width,
                         float height, const std::string& password) {
  CPDF_Document doc;
  if (!doc.CreateNewDoc()) return std::string();
  std::map<std::string, CPDF_EmbeddedFont*> fonts;
  std::string content;
  auto* fontResources = new CPDF_Dictionary();
  const float margin = 36;
  // PDF coordinates start at the bottom left, so y begins below the top edge and shrinks. On the
  // 252 pt page it starts at 216, and the first 12 pt line has its baseline at 216 - 15 = 201.
  float y = height - margin;
  int fontNumber = 0;
  for (const TextParagraph& paragraph : paragraphs) {
    // A reference into the map: a face used by several paragraphs is embedded once, though each
    // paragraph gets its own resource name.
    CPDF_EmbeddedFont*& font = fonts[paragraph.face];
    std::string name;
    if (!font) {
      font = CPDF_EmbeddedFont::AddSystemFont(&doc, paragraph.face, 400, FALSE, 0, FALSE, TRUE);
      if (!font) return std::string();
    }
    name = "F" + std::to_string(fontNumber++);
    fontResources->SetAtReference(name, &doc, font->GetFontDict()->GetObjNum());
    // Lines filled word by word to the margin.
    std::vector<std::string> words = Words(std::string(paragraph.text));
    std::string line;
    // Moves down before drawing, so y is the baseline of the line just written. It captures by
    // reference and uses the font, name and size of the current paragraph.
    auto flush = [&](const std::string& text) {
      y -= paragraph.size * 1.25f;
      CFX_WideString wide(platform::Utf8ToUtf16(text));
      content += "BT /" + name + " " + std::to_string(static_cast<int>(paragraph.size)) + " Tf " +
                 std::to_string(static_cast<int>(margin)) + " " + std::to_string(y) + " Td <" +
                 Hex(font->EncodeText(wide)) + "> Tj ET\n";
    };
    for (const std::string& word : words) {
      std::string candidate = line.empty() ? word : line + " " + word;
      CFX_WideString wide(platform::Utf8ToUtf16(candidate));
      // String widths are in thousandths of the font size, hence the division by 1000. On a 360 pt
      // page the limit is 360 - 72 = 288 pt. A single word wider than that still gets a line of
      // its own, because an empty line is never flushed.
      if (font->GetStringWidth(wide) / 1000.0f * paragraph.size > width - 2 * margin && !line.empty()) {
        flush(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    // The loop flushes only when a word does not fit, so the last line is still pending here.
    if (!line.empty()) flush(line);
    y -= paragraph.size * 0.8f;
  }
  CPDF_Dictionary* page = doc.CreateNewPage(0);
  page->SetAtRect("MediaBox", CFX_FloatRect(0, 0, width, height));
  auto* resources = new CPDF_Dictionary();
  resources->SetAt("Font", fontResources);
  page->SetAt("Resources", resources);
  auto* stream = new CPDF_Stream(new CPDF_Dictionary());
  stream->SetData(reinterpret_cast<const BYTE*>(content.data()), static_cast<DWORD>(content.size()));
  // PDF requires streams to be indirect objects, so the page refers to the content by number.
  page->SetAtReference("Contents", &doc, doc.AddIndirectObject(stream));
  // Comes after the last EncodeText call and before the file is written.
  CPDF_EmbeddedFont::FinishDocument(&doc);
  CPDF_Creator creator(&doc);
  if (!password.empty())
    creator.SetStandardSecurity(FPDFCREATE_SECURITY_AES_256, password.c_str(), password.c_str(), 0xFFFFFFFC);
  const bool ok = creator.Create(path.c_str());
  CPDF_Font::ReleaseDocumentFonts(&doc);
  return ok ? path : std::string();
}

// Passes no password to the parser and gives null when the file does not parse or the page does
// not load.
std::unique_ptr<CFX_DIBitmap> RenderPdfPage(const std::string& path, int dpi) {
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) return nullptr;
  CPDF_Document* doc = parser.GetDocument();
  std::unique_ptr<CFX_DIBitmap> bitmap;
  {
    CPDF_Page page;
    if (!page.Load(doc, doc->GetPage(0))) return nullptr;
    // A point is 1/72 inch, so 360 pt at 300 dpi gives 360 * 300 / 72 = 1500 pixels.
    const int width = static_cast<int>(std::lround(page.GetPageWidth() * dpi / 72.0));
    const int height = static_cast<int>(std::lround(page.GetPageHeight() * dpi / 72.0));
    auto target = std::make_unique<CFX_DIBitmap>();
    target->Create(width, height, FXDIB_Rgb32);
    // The page draws nothing but text, so the white background has to come from here.
    target->Clear(0xFFFFFFFF);
    CFX_FxgeDevice device;
    device.Attach(target.get());
    CFX_Matrix matrix;
    page.GetDisplayMatrix(matrix, 0, 0, width, height, 0);
    CPDF_RenderOptions options;
    CPDF_RenderContext context(&page);
    context.AppendObjectList(&page, &matrix);
    CPDF_ProgressiveRenderer renderer(&context, &device, &options);
    renderer.Start(nullptr);
    while (renderer.GetStatus() == CPDF_ProgressiveRenderer::ToBeContinued) renderer.Continue(nullptr);
    // The 32-bit drawing surface is copied to the 24-bit format that the tests receive. The block
    // then ends the page, context and renderer before the document's fonts are released.
    bitmap = target->CloneConvert(FXDIB_Rgb);
  }
  CPDF_Font::ReleaseDocumentFonts(doc);
  return bitmap;
}

ScopedBitmapHandle::ScopedBitmapHandle(std::unique_ptr<CFX_DIBitmap> bitmap)
    : m_Handle(platform::CreateBitmapHandle(std::move(bitmap))) {}

ScopedBitmapHandle::~ScopedBitmapHandle() {
  // A zero handle means there is nothing to delete.
  if (m_Handle) platform::DeleteObject(m_Handle);
}

std::unique_ptr<CFX_DIBitmap> TextPageBitmap(const std::string& folder, int dpi) {
  const std::string pdf = WriteTextPdf(folder + "/page.pdf", PageParagraphs(), 360, 252);
  return pdf.empty() ? nullptr : RenderPdfPage(pdf, dpi);
}

std::unique_ptr<CFX_DIBitmap> SnippetBitmap(const std::string& folder, int dpi) {
  const std::string pdf = WriteTextPdf(folder + "/snippet.pdf", SnippetParagraphs(), 300, 60);
  return pdf.empty() ? nullptr : RenderPdfPage(pdf, dpi);
}

namespace {

// The caller owns the Pix and must call pixDestroy on it. Alpha is dropped.
Pix* ToPix(const CFX_DIBitmap& bitmap) {
  Pix* pix = pixCreate(bitmap.GetWidth(), bitmap.GetHeight(), 32);
  for (int y = 0; y < bitmap.GetHeight(); ++y)
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      FX_ARGB c = bitmap.GetPixel(x, y);
      pixSetRGBPixel(pix, x, y, FXARGB_R(c), FXARGB_G(c), FXARGB_B(c));
    }
  return pix;
}

// Takes its size from the Pix, so turned and scaled images need no extra arithmetic. The Pix stays
// with the caller.
std::unique_ptr<CFX_DIBitmap> FromPix(Pix* pix) {
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  bitmap->Create(pixGetWidth(pix), pixGetHeight(pix), FXDIB_Rgb);
  for (int y = 0; y < pixGetHeight(pix); ++y)
    for (int x = 0; x < pixGetWidth(pix); ++x) {
      l_int32 r, g, b;
      pixGetRGBPixel(pix, x, y, &r, &g, &b);
      bitmap->SetPixel(x, y, ArgbEncode(255, r, g, b));
    }
  return bitmap;
}

}  // namespace

std::unique_ptr<CFX_DIBitmap> RotateBitmap(const CFX_DIBitmap& bitmap, double degrees) {
  Pix* pix = ToPix(bitmap);
  // Leptonica takes radians: 3 degrees is about 0.052. The two zeros keep the original size, so
  // corners turned past the edge are cut off.
  Pix* turned = pixRotate(pix, static_cast<float>(degrees * M_PI / 180.0), L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0);
  auto out = FromPix(turned);
  pixDestroy(&pix);
  pixDestroy(&turned);
  return out;
}

std::unique_ptr<CFX_DIBitmap> TurnBitmap(const CFX_DIBitmap& bitmap, int quarterTurns) {
  Pix* pix = ToPix(bitmap);
  // Leptonica accepts 0 to 3 quarter turns. An odd number swaps the sides: 1500 x 1050 becomes
  // 1050 x 1500.
  Pix* turned = pixRotateOrth(pix, quarterTurns);
  auto out = FromPix(turned);
  pixDestroy(&pix);
  pixDestroy(&turned);
  return out;
}

std::unique_ptr<CFX_DIBitmap> ScaleBitmap(const CFX_DIBitmap& bitmap, double sx, double sy) {
  Pix* pix = ToPix(bitmap);
  Pix* scaled = pixScale(pix, static_cast<float>(sx), static_cast<float>(sy));
  auto out = FromPix(scaled);
  pixDestroy(&pix);
  pixDestroy(&scaled);
  return out;
}

void WritePng(const CFX_DIBitmap& bitmap, int dpi, const std::string& path) {
  CFX_DIBAttribute attr;
  attr.m_nXDPI = attr.m_nYDPI = dpi;
  attr.m_wDPIUnit = FXCODEC_RESUNIT_INCH;
  std::vector<uint8_t> png;
  FXCodec_PngEncode(&bitmap, FALSE, &attr, &png);
  FXCodec_WriteFile(CFX_ByteString(path.c_str()), png);
}

void WriteTiff(const std::vector<const CFX_DIBitmap*>& pages, int dpi, const std::string& path) {
  CFX_DIBAttribute attr;
  attr.m_nXDPI = attr.m_nYDPI = dpi;
  attr.m_wDPIUnit = FXCODEC_RESUNIT_INCH;
  // Every page shares the one attribute object, which must stay alive until the encoder returns.
  std::vector<const CFX_DIBAttribute*> attrs(pages.size(), &attr);
  std::vector<uint8_t> tiff;
  FXCodec_TiffEncode(pages.data(), static_cast<int>(pages.size()), attrs.data(), FXCODEC_TIFF_DEFLATE, &tiff);
  FXCodec_WriteFile(CFX_ByteString(path.c_str()), tiff);
}

void WriteGrayImage(const CFX_DIBitmap& bitmap, GrayForm form, int dpi, const std::string& path) {
  Pix* colour = ToPix(bitmap);
  Pix* gray = pixConvertRGBToLuminance(colour);
  // Values below 128 turn black: 127 is black, 128 is white. pixClone only adds a reference, so
  // out and gray may be the same image and each still needs its own pixDestroy.
  Pix* out = form == GrayForm::kPng1 ? pixThresholdToBinary(gray, 128) : pixClone(gray);
  pixSetResolution(out, dpi, dpi);
  if (form == GrayForm::kJpeg)
    pixWriteJpeg(path.c_str(), out, 75, 0);
  else
    pixWrite(path.c_str(), out, IFF_PNG);
  pixDestroy(&out);
  pixDestroy(&gray);
  pixDestroy(&colour);
}

// Extraction skips runs of white space, so no empty words appear, and punctuation stays attached
// to its word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

std::vector<std::string> Words(const std::u16string& text) { return Words(platform::Utf16ToUtf8(text)); }

// Order does not matter, but spelling and case must match exactly, and surplus recognised words
// cost nothing. Expected "the the dog" against "the dog cat" finds one "the" and "dog", so the
// result is 2/3.
double WordAccuracy(const std::vector<std::string>& expected, const std::vector<std::string>& recognised) {
  // Avoids dividing zero by zero when nothing is expected.
  if (expected.empty()) return 0.0;
  std::map<std::string, int> available;
  for (const std::string& w : recognised) ++available[w];
  int found = 0;
  for (const std::string& w : expected)
    if (available[w] > 0) {
      --available[w];
      ++found;
    }
  return static_cast<double>(found) / static_cast<double>(expected.size());
}

std::vector<std::string> ExpectedWords(const std::vector<TextParagraph>& paragraphs) {
  std::vector<std::string> words;
  for (const TextParagraph& p : paragraphs)
    for (std::string& w : Words(std::string(p.text))) words.push_back(std::move(w));
  return words;
}

// A file that cannot be opened reads as an empty string. Binary mode keeps the "\r\n" that
// CountLogEntries looks for.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string Utf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

std::string ReadExceptionLog() {
  const std::string path = OCRExceptionLogPath();
  return path.empty() ? std::string() : ReadFile(path);
}

// Counts lines of 83 asterisks that end in "\r\n". The search resumes behind each match, so one
// marker is not counted twice.
int CountLogEntries(const std::string& log) {
  const std::string marker = std::string(83, '*') + "\r\n";
  int count = 0;
  for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + marker.size())) ++count;
  return count;
}

}  // namespace ocrtest
