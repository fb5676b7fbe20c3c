#pragma once

// Writing recognised documents: one entry point that picks the writer for
// the format. Every writer builds the whole file first and writes it through
// a temporary file that is renamed over the target, so a failed export never
// leaves a half-written file.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ocrengine/fr_interfaces.h"
#include "platform/ocrengine/ocr_image.h"
#include "platform/ocrengine/ocr_page_model.h"

namespace ocrengine {

struct ExportPage {
  std::shared_ptr<const PageResult> result;
  // The page image as recognised (upright); null when it cannot be read.
  std::function<PixPtr()> loadImage;
  // The bytes of the file the image came from when they show it as
  // recognised (see LoadedPage::source); null otherwise.
  std::function<ImageBytes()> loadSource;
  // The image holds only black and white (1 bit per pixel).
  bool bilevel = false;
};

struct ExportRequest {
  std::string path;  // UTF-8
  FileExportFormatEnum format = FEF_TextUnicodeDefaults;
  IUnknown* params = nullptr;  // the format's parameter object, or null
  std::vector<ExportPage> pages;
};

HRESULT ExportDocument(const ExportRequest& request);

// Writers, one per format family (ocr_export_*.cpp). Each fills `bytes`.
HRESULT WritePlainTextFile(const ExportRequest& request, std::string* bytes);
HRESULT WriteRtfFile(const ExportRequest& request, std::string* bytes);
HRESULT WriteHtmlFile(const ExportRequest& request, std::string* bytes);
HRESULT WriteXmlFile(const ExportRequest& request, std::string* bytes);
HRESULT WriteFb2File(const ExportRequest& request, std::string* bytes);
HRESULT WriteAltoFile(const ExportRequest& request, std::string* bytes);
HRESULT WriteDocxFile(const ExportRequest& request, std::string* bytes);
HRESULT WriteXlsxFile(const ExportRequest& request, std::string* bytes);
HRESULT WritePptxFile(const ExportRequest& request, std::string* bytes);
HRESULT WriteEpubFile(const ExportRequest& request, std::string* bytes);
HRESULT WriteXlsFile(const ExportRequest& request, std::string* bytes);
// PDF goes through the engine's own writer, which writes the file itself.
HRESULT WritePdfFile(const ExportRequest& request);

// Shared helpers of the writers.
std::string Utf8(std::u16string_view text);
// Text for XML character data and attribute values: &, <, >, quotes
// escaped; characters XML cannot hold dropped.
std::string XmlText(std::u16string_view text);
// The file name of the target without folder and extension, for titles.
std::u16string DocumentTitle(const ExportRequest& request);

}  // namespace ocrengine
