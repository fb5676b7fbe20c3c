// ALTO: each page as Tesseract's ALTO writer produced it when the page was
// recognised, inside the ALTO document frame.

#include <tesseract/baseapi.h>

#include <string>

#include "platform/ocrengine/ocr_export.h"

namespace ocrengine {
namespace {

// Widens each byte to the code unit of the same number. The cast through unsigned char keeps a
// byte such as 0xE9 at U+00E9, where a signed char would be extended to U+FFE9. A null pointer
// gives an empty string.
std::u16string AsciiToUtf16(const char* text) {
  std::u16string out;
  for (; text && *text; ++text) out += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return out;
}

}  // namespace

HRESULT WriteAltoFile(const ExportRequest& request, std::string* bytes) {
  // Title and version go through XmlText, because a file name may hold signs such as & that would
  // break the markup.
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<alto xmlns=\"http://www.loc.gov/standards/alto/ns-v3#\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.loc.gov/standards/alto/ns-v3# "
      "http://www.loc.gov/alto/v3/alto-3-0.xsd\">\n"
      "\t<Description>\n\t\t<MeasurementUnit>pixel</MeasurementUnit>\n"
      "\t\t<sourceImageInformation>\n\t\t\t<fileName>" +
      XmlText(DocumentTitle(request)) +
      "</fileName>\n\t\t</sourceImageInformation>\n"
      "\t\t<OCRProcessing ID=\"OCR_0\">\n\t\t\t<ocrProcessingStep>\n\t\t\t\t<processingSoftware>\n"
      "\t\t\t\t\t<softwareName>tesseract " +
      XmlText(std::u16string(AsciiToUtf16(tesseract::TessBaseAPI::Version()))) +
      "</softwareName>\n\t\t\t\t</processingSoftware>\n\t\t\t</ocrProcessingStep>\n\t\t</OCRProcessing>\n"
      "\t</Description>\n\t<Layout>\n";
  for (const ExportPage& page : request.pages) {
    if (page.result->altoPage.empty()) {
      // A page without text still stands in the layout.
      out += "\t\t<Page WIDTH=\"" + std::to_string(page.result->width) + "\" HEIGHT=\"" +
             std::to_string(page.result->height) + "\">\n\t\t\t<PrintSpace HPOS=\"0\" VPOS=\"0\" WIDTH=\"" +
             std::to_string(page.result->width) + "\" HEIGHT=\"" + std::to_string(page.result->height) +
             "\"/>\n\t\t</Page>\n";
    } else {
      // The stored fragment goes in unescaped, as it is already markup. It has to be complete Page
      // elements, since only the enclosing Layout is opened and closed here.
      out += page.result->altoPage;
    }
  }
  // Closes what the head opened; with no pages the Layout element is simply empty.
  out += "\t</Layout>\n</alto>\n";
  *bytes = std::move(out);
  return S_OK;
}

}  // namespace ocrengine
