/*
 * Loads and parses a page, collects its characters through PDFText_ReadPageCharsEx, has
 * CPDF_TextPageImpl turn them into one string and cuts that string at each CR LF pair. Each piece
 * then goes through AppendWrapped, which adds it whole or as several lines. Lines already in the
 * caller's vector stay there.
 */
#include "engine/text/text_lines.h"

#include <algorithm>
#include <string>

#include "engine/pdf/CPDF_Page.h"
#include "engine/text/CPDF_TextPageImpl.h"
#include "engine/text/text_page_reader.h"

namespace {

void AppendWrapped(std::vector<CFX_WideString>& lines, const std::u16string& line, size_t width,
                   bool autoWidth) {
  if (autoWidth || line.size() <= width) {
    lines.push_back(CFX_WideString(line));
    return;
  }
  size_t start = 0;
  while (line.size() - start > width) {
    // Break at the last blank that fits; a word longer than a line is cut.
    size_t cut = line.rfind(u' ', start + width);
    // A blank right at start + width counts too, since the line before it is exactly full. With
    // width 10, "hello brave world" gives "hello", "brave" and "world".
    if (cut == std::u16string::npos || cut <= start) cut = start + width;
    lines.push_back(CFX_WideString(line.substr(start, cut - start)));
    start = cut;
    while (start < line.size() && line[start] == u' ') ++start;
  }
  if (start < line.size()) lines.push_back(CFX_WideString(line.substr(start)));
}

}  // namespace

BOOL PDF_GetPageText_Unicode(std::vector<CFX_WideString>& lines, CPDF_Document* pDoc,
                             CPDF_Dictionary* pPage, DWORD lineWidth, DWORD flags) {
  if (!pDoc || !pPage) return FALSE;
  CPDF_Page page;
  if (!page.Load(pDoc, pPage)) return FALSE;
  page.ParseContent();
  DWORD options = PDFTEXT_READ_INSIDE_PAGE;
  if (!(flags & PDF2TXT_INCLUDE_INVISIBLE)) options |= PDFTEXT_READ_SKIP_INVISIBLE;
  std::vector<PDFTEXT_SourceChar> chars;
  PDFText_ReadPageCharsEx(&page, options, &chars);
  CPDF_TextPageImpl textPage(std::move(chars));
  textPage.ParseTextPage();
  CFX_WideString text = textPage.GetPageText();
  std::u16string all(text.c_str(), text.GetLength());
  size_t width = std::max<DWORD>(lineWidth, 10);
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(u"\r\n", start);
    if (end == std::u16string::npos) end = all.size();
    // An empty line between two breaks is kept, but text that ends in a break adds no empty line
    // after it.
    if (end > start || end < all.size())
      AppendWrapped(lines, all.substr(start, end - start), width, (flags & PDF2TXT_AUTO_WIDTH) != 0);
    if (end == all.size()) break;
    start = end + 2;
  }
  return TRUE;
}
