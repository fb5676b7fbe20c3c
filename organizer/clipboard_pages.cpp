/*
 * Builds one-page PDF documents in memory from the clipboard's image or text. The clipboard entry
 * point picks the source and passes it to the image or text builder; each of these writes a
 * content stream and a resources dictionary, and both end in one helper that creates the document
 * and its page. That helper takes over the resources even when it fails. Every failure comes back
 * as a null document.
 */
#include "organizer/clipboard_pages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <string>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"

namespace {

constexpr float kPointsPerPixel = 72.0f / 96.0f;
constexpr float kMargin = 72.0f;
constexpr float kFontSize = 12.0f;
constexpr float kLeading = 14.0f;
// The largest page is 14400 points a side (19200 pixels at 96 dpi); the
// samples of an image are held uncompressed once, so their count is capped.
constexpr int kMaxImageSide = 19200;
// At three bytes a pixel the cap means 120 million bytes of samples, which also keeps the later
// cast to DWORD in range.
constexpr qint64 kMaxImagePixels = 40'000'000;

std::string Number(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// A new document with one page of the size, its resources and content.
std::unique_ptr<CPDF_Document> NewOnePageDocument(float width, float height, CPDF_Dictionary* pResources,
                                                  const std::string& content) {
  auto pDoc = std::make_unique<CPDF_Document>();
  // pResources belongs to this function from the call on: it is deleted on both failures and
  // otherwise becomes part of the page, so callers must not delete it.
  if (!pDoc->CreateNewDoc()) {
    delete pResources;
    return nullptr;
  }
  CPDF_Dictionary* pPage = pDoc->CreateNewPage(0);
  if (!pPage) {
    delete pResources;
    return nullptr;
  }
  auto* pBox = new CPDF_Array;
  for (float v : {0.0f, 0.0f, width, height})
    pBox->AddNumber(v);
  pPage->SetAt("MediaBox", pBox);
  pPage->SetAt("Resources", pResources);
  auto* pContent = new CPDF_Stream;
  pContent->SetDataFlate(reinterpret_cast<const BYTE*>(content.data()), static_cast<DWORD>(content.size()));
  pPage->SetAtReference("Contents", pDoc.get(), pDoc->AddIndirectObject(pContent));
  return pDoc;
}

}  // namespace

std::unique_ptr<CPDF_Document> NewImagePageDocument(const QImage& image) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0 || image.width() > kMaxImageSide ||
      image.height() > kMaxImageSide || static_cast<qint64>(image.width()) * image.height() > kMaxImagePixels)
    return nullptr;
  // Transparent parts show the page's white.
  QImage rgb(image.size(), QImage::Format_RGB888);
  rgb.fill(Qt::white);
  {
    // The inner scope ends the painter before the pixels are read.
    QPainter painter(&rgb);
    painter.drawImage(0, 0, image);
  }
  std::string samples;
  samples.reserve(static_cast<size_t>(rgb.width()) * rgb.height() * 3);
  // Rows are copied one by one because QImage pads scan lines to four bytes: a row 5 pixels wide
  // has 15 bytes of samples in 16 bytes of storage.
  for (int y = 0; y < rgb.height(); ++y)
    samples.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), static_cast<size_t>(rgb.width()) * 3);
  const float width = rgb.width() * kPointsPerPixel;
  const float height = rgb.height() * kPointsPerPixel;
  auto* pImageDict = new CPDF_Dictionary;
  pImageDict->SetAtName("Type", "XObject");
  pImageDict->SetAtName("Subtype", "Image");
  pImageDict->SetAtInteger("Width", rgb.width());
  pImageDict->SetAtInteger("Height", rgb.height());
  pImageDict->SetAtName("ColorSpace", "DeviceRGB");
  pImageDict->SetAtInteger("BitsPerComponent", 8);
  auto* pImage = new CPDF_Stream(pImageDict);
  pImage->SetDataFlate(reinterpret_cast<const BYTE*>(samples.data()), static_cast<DWORD>(samples.size()));
  auto* pResources = new CPDF_Dictionary;
  // An image XObject fills the unit square, so the matrix scales it to the page: 800 by 600 pixels
  // gives "600.00 0 0 450.00 0 0 cm".
  const std::string content = "q " + Number(width) + " 0 0 " + Number(height) + " 0 0 cm /Im1 Do Q\n";
  std::unique_ptr<CPDF_Document> pDoc = NewOnePageDocument(width, height, pResources, content);
  // The resources are already gone here; only the image, not yet in a document, is left to free.
  if (!pDoc) {
    delete pImage;
    return nullptr;
  }
  auto* pXObjects = new CPDF_Dictionary;
  pXObjects->SetAtReference("Im1", pDoc.get(), pDoc->AddIndirectObject(pImage));
  // The page already holds this dictionary; it is completed late because the image needs the
  // document for its object number.
  pResources->SetAt("XObject", pXObjects);
  return pDoc;
}

std::unique_ptr<CPDF_Document> NewTextPageDocument(const CFX_WideString& text, float width, float height) {
  std::string content = "BT /F1 " + Number(kFontSize) + " Tf " + Number(kLeading) + " TL " + Number(kMargin) + " " +
                        Number(height - kMargin) + " Td\n";
  float y = height - kMargin;
  std::string line;
  auto flush = [&] {
    if (y >= kMargin - kLeading)
      content += "(" + line + ") Tj T*\n";
    // y falls for empty and skipped lines too, so once one line is left out all later ones are.
    y -= kLeading;
    line.clear();
  };
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      // A CR LF pair counts as one line break.
      if (i + 1 < text.GetLength() && text[i + 1] == u'\n')
        ++i;
      flush();
    } else if (c == u'\n') {
      flush();
    } else if (c == u'(' || c == u')' || c == u'\\') {
      // These three characters have a meaning inside a PDF string and need a backslash.
      line += '\\';
      line += static_cast<char>(c);
    } else if (c == u'\t') {
      line += "    ";
    } else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0xFF) {
      line += '?';
    } else {
      line += static_cast<char>(c);
    }
  }
  // Text ending in a line break adds no further empty line.
  if (!line.empty())
    flush();
  content += "ET\n";
  auto* pFont = new CPDF_Dictionary;
  pFont->SetAtName("Type", "Font");
  pFont->SetAtName("Subtype", "Type1");
  pFont->SetAtName("BaseFont", "Helvetica");
  pFont->SetAtName("Encoding", "WinAnsiEncoding");
  auto* pFonts = new CPDF_Dictionary;
  pFonts->SetAt("F1", pFont);
  auto* pResources = new CPDF_Dictionary;
  pResources->SetAt("Font", pFonts);
  return NewOnePageDocument(width, height, pResources, content);
}

std::unique_ptr<CPDF_Document> NewClipboardPageDocument(float textPageWidth, float textPageHeight) {
  QClipboard* pClipboard = QGuiApplication::clipboard();
  if (!pClipboard)
    return nullptr;
  const QImage image = pClipboard->image();
  // An image takes precedence: if it is refused for its size, the text is not tried.
  if (!image.isNull())
    return NewImagePageDocument(image);
  const QString text = pClipboard->text();
  if (text.isEmpty())
    return nullptr;
  return NewTextPageDocument(CFX_WideString(reinterpret_cast<const char16_t*>(text.utf16()),
                                            static_cast<FX_STRSIZE>(text.size())),
                             textPageWidth, textPageHeight);
}
