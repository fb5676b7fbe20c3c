/*
 * Turns an export request into a file on disk and supplies the text helpers the format writers
 * share. ExportDocument picks the writer by format, lets it fill a byte string in memory and
 * writes that string to the target in one go. PDF takes another path, since its writer creates the
 * file itself. Errors come back as HRESULTs, with a text for an unknown format or a failed write.
 */
#include "platform/ocrengine/ocr_export.h"

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/fx_codec.h"
#include "platform/paths/utf16_conversion.h"

namespace ocrengine {

std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

std::string XmlText(std::u16string_view text) {
  std::u16string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // XML 1.0 holds tab, line feed, carriage return and everything from
    // U+0020 but the surrogate halves of broken pairs, U+FFFE and U+FFFF.
    if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) continue;
    if (c == 0xFFFE || c == 0xFFFF) continue;
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A high half is kept only with its low half right behind it: D83D DE00 stays as one
      // character, while D83D followed by a letter is dropped and the letter kept. The inner ++i
      // steps over the low half, which the test further down would otherwise discard.
      if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        clean += c;
        clean += text[++i];
      }
      continue;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) continue;
    clean += c;
  }
  std::string utf8 = platform::Utf16ToUtf8(clean);
  std::string out;
  out.reserve(utf8.size());
  // Escaping byte by byte works because each byte of a multi-byte UTF-8 character is 0x80 or above
  // and so never equals one of these ASCII signs.
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::u16string DocumentTitle(const ExportRequest& request) {
  std::string name = request.path;
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  // Only the last extension goes: "/out/report.v2.pdf" gives "report.v2". A dot in first place is
  // kept, so ".pdf" does not become an empty title.
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return platform::Utf8ToUtf16(name);
}

HRESULT ExportDocument(const ExportRequest& request) {
  std::string bytes;
  HRESULT hr = S_OK;
  switch (request.format) {
    case FEF_RTF: hr = WriteRtfFile(request, &bytes); break;
    case FEF_HTMLUnicodeDefaults: hr = WriteHtmlFile(request, &bytes); break;
    case FEF_XLS: hr = WriteXlsFile(request, &bytes); break;
    case FEF_PDF: return WritePdfFile(request);
    case FEF_TextUnicodeDefaults: hr = WritePlainTextFile(request, &bytes); break;
    case FEF_XML: hr = WriteXmlFile(request, &bytes); break;
    case FEF_DOCX: hr = WriteDocxFile(request, &bytes); break;
    case FEF_XLSX: hr = WriteXlsxFile(request, &bytes); break;
    case FEF_PPTX: hr = WritePptxFile(request, &bytes); break;
    case FEF_ALTO: hr = WriteAltoFile(request, &bytes); break;
    case FEF_EPUB: hr = WriteEpubFile(request, &bytes); break;
    case FEF_FB2: hr = WriteFb2File(request, &bytes); break;
    default: return platform::ReportError(E_INVALIDARG, u"Unknown export format.");
  }
  // A writer's failure ends the export here, before the target is touched.
  if (FAILED(hr)) return hr;
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  if (!FXCodec_WriteFile(CFX_ByteString(request.path.c_str()), data))
    return platform::ReportError(HResultFromWin32(29),
                                 u"The file cannot be written: " + platform::Utf8ToUtf16(request.path));
  return S_OK;
}

}  // namespace ocrengine
