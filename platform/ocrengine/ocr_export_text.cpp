// Text-based export formats: plain text, RTF, HTML, the engine's own XML and
// FictionBook 2.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/fx_number_text.h"
#include "platform/ocrengine/fr_params.h"
#include "platform/ocrengine/ocr_export.h"
#include "platform/ocrengine/ocr_languages.h"
#include "platform/sysinfo/local_time.h"

namespace ocrengine {
namespace {

std::string Number(long long value) { return std::to_string(value); }

// A paragraph's lines joined into one flowing text.
std::u16string FlowingText(const ParagraphInfo& paragraph) {
  std::u16string text;
  for (const std::u16string& line : ParagraphLines(paragraph)) {
    if (!text.empty()) text += u' ';
    text += line;
  }
  return text;
}

// ISO 639-1 code of the document's first recognised word ("en" when none).
std::string DocumentLanguage(const ExportRequest& request) {
  for (const ExportPage& page : request.pages)
    for (const ParagraphInfo* p : page.result->Paragraphs())
      for (const CharInfo& c : p->chars)
        if (const EngineLanguage* language = FindLanguageById(c.languageId)) return language->iso;
  return "en";
}

const char* BlockTypeName(BlockTypeEnum type) {
  switch (type) {
    case BT_Text: return "text";
    case BT_Picture: return "picture";
    case BT_Table: return "table";
    case BT_Separator: return "separator";
    default: return "other";
  }
}

std::string BoxAttributes(const Box& box) {
  return " left=\"" + Number(box.left) + "\" top=\"" + Number(box.top) + "\" right=\"" + Number(box.right) +
         "\" bottom=\"" + Number(box.bottom) + "\"";
}

// ---- RTF ----

// RTF text: ASCII as it is (the control characters escaped), everything else
// as a Unicode escape with '?' for readers that do not know it.
std::string RtfText(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c == u'\n') {
      out += "\\line ";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c >= 0x20) {
      out += "\\u" + Number(static_cast<int16_t>(c)) + "?";
    }
  }
  return out;
}

int Twips(int pixels, int resolution) { return resolution > 0 ? pixels * 1440 / resolution : pixels * 1440 / 300; }

// ---- XML ----

void AppendXmlParagraph(const ParagraphInfo& paragraph, const PageResult& page, std::string* out) {
  *out += "      <paragraph" + BoxAttributes(paragraph.box) + ">\n";
  for (const LineInfo& line : paragraph.lines) {
    *out += "        <line" + BoxAttributes(line.box) + ">\n";
    for (int i = 0; i < line.wordCount; ++i) {
      const WordInfo& word = paragraph.words[static_cast<size_t>(line.firstWord + i)];
      const size_t font = static_cast<size_t>(word.fontIndex);
      const std::string size = FX_FormatCLocale("%.2f", word.fontSize / 20.0);
      *out += "          <word" + BoxAttributes(word.box) + " confidence=\"" + Number(word.confidence) +
              "\" font=\"" + XmlText(font < page.fontNames.size() ? page.fontNames[font] : u"Arial") +
              "\" size=\"" + size + "\">" +
              XmlText(word.text) + "</word>\n";
    }
    *out += "        </line>\n";
  }
  *out += "      </paragraph>\n";
}

void AppendXmlBlock(const BlockInfo& block, const PageResult& page, std::string* out) {
  *out += "    <block type=\"" + std::string(BlockTypeName(block.type)) + "\"" + BoxAttributes(block.box) +
          " rotation=\"" + Number(block.rotation) + "\">\n";
  for (const ParagraphInfo& p : block.paragraphs) AppendXmlParagraph(p, page, out);
  for (const BlockInfo& cell : block.cells) {
    *out += "    <cell>\n";
    AppendXmlBlock(cell, page, out);
    *out += "    </cell>\n";
  }
  *out += "    </block>\n";
}

}  // namespace

HRESULT WritePlainTextFile(const ExportRequest& request, std::string* bytes) {
  std::u16string text;
  for (size_t i = 0; i < request.pages.size(); ++i) {
    if (i) text += u'\f';
    text += request.pages[i].result->PlainText();
  }
  *bytes = Utf8(text);
  return S_OK;
}

HRESULT WriteRtfFile(const ExportRequest& request, std::string* bytes) {
  PageSynthesisModeEnum mode = PSM_RTFEditableCopy;
  if (request.params) {
    platform::ComPtr<IRTFExportParams> params;
    if (SUCCEEDED(request.params->QueryInterface(IRTFExportParams::kIid, params.GetQIBuffer())))
      params->get_PageSynthesisMode(&mode);
  }
  // Font table from every font the pages name.
  std::vector<std::u16string> fonts;
  auto fontNumber = [&fonts](const std::u16string& name) {
    for (size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i] == name) return static_cast<int>(i);
    fonts.push_back(name);
    return static_cast<int>(fonts.size() - 1);
  };
  fontNumber(u"Arial");
  std::string body;
  for (size_t pageIndex = 0; pageIndex < request.pages.size(); ++pageIndex) {
    const PageResult& page = *request.pages[pageIndex].result;
    if (pageIndex && mode != PSM_RTFPlainText) body += "\\page\n";
    if (mode == PSM_RTFEditableCopy || mode == PSM_RTFExactCopy) {
      body += "\\sectd\\pgwsxn" + Number(Twips(page.width, page.resolution)) + "\\pghsxn" +
              Number(Twips(page.height, page.resolution)) + "\n";
    }
    for (const ParagraphInfo* p : page.Paragraphs()) {
      const WordInfo& first = p->words.front();
      const size_t fontIndex = static_cast<size_t>(first.fontIndex);
      const int font = fontNumber(fontIndex < page.fontNames.size() ? page.fontNames[fontIndex] : u"Arial");
      const int halfPoints = first.fontSize > 0 ? first.fontSize / 10 : 24;
      switch (mode) {
        case PSM_RTFPlainText:
          body += "\\pard\\plain " + RtfText(FlowingText(*p)) + "\\par\n";
          break;
        case PSM_RTFFormatParagraphs:
          body += "\\pard\\plain\\sa120\\f" + Number(font) + "\\fs" + Number(halfPoints) + " " +
                  RtfText(FlowingText(*p)) + "\\par\n";
          break;
        case PSM_RTFExactCopy: {
          // Each paragraph in a frame at its place on the page.
          std::u16string lines;
          for (const std::u16string& line : ParagraphLines(*p)) {
            if (!lines.empty()) lines += u'\n';
            lines += line;
          }
          body += "\\pard\\plain\\pvpg\\phpg\\posx" + Number(Twips(p->box.left, page.resolution)) + "\\posy" +
                  Number(Twips(p->box.top, page.resolution)) + "\\absw" +
                  Number(Twips(p->box.Width() + 2, page.resolution)) + "\\f" + Number(font) + "\\fs" +
                  Number(halfPoints) + " " + RtfText(lines) + "\\par\n";
          break;
        }
        default: {
          std::u16string lines;
          for (const std::u16string& line : ParagraphLines(*p)) {
            if (!lines.empty()) lines += u'\n';
            lines += line;
          }
          body += "\\pard\\plain\\sa120\\f" + Number(font) + "\\fs" + Number(halfPoints) + " " + RtfText(lines) +
                  "\\par\n";
        }
      }
    }
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i)
    out += "{\\f" + Number(static_cast<long long>(i)) + "\\fnil\\fcharset0 " + RtfText(fonts[i]) + ";}";
  out += "}\n";
  out += body;
  out += "}\n";
  *bytes = std::move(out);
  return S_OK;
}

HRESULT WriteHtmlFile(const ExportRequest& request, std::string* bytes) {
  std::string out =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"" + DocumentLanguage(request) +
      "\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" + XmlText(DocumentTitle(request)) +
      "</title>\n<style>div.page { margin-bottom: 2em; } table { border-collapse: collapse; } "
      "td { border: 1px solid #888; padding: 0.2em; }</style>\n</head>\n<body>\n";
  for (size_t i = 0; i < request.pages.size(); ++i) {
    const PageResult& page = *request.pages[i].result;
    out += "<div class=\"page\" id=\"page" + Number(static_cast<long long>(i + 1)) + "\">\n";
    auto paragraph = [&out](const ParagraphInfo& p) {
      const int size = p.words.front().fontSize;
      out += "<p style=\"font-size: " + Number(size > 0 ? size / 20 : 12) + "pt\">" + XmlText(FlowingText(p)) +
             "</p>\n";
    };
    for (const BlockInfo& block : page.blocks) {
      if (block.type == BT_Table) {
        out += "<table>\n<tr>";
        for (const BlockInfo& cell : block.cells) {
          out += "<td>\n";
          for (const ParagraphInfo& p : cell.paragraphs) paragraph(p);
          out += "</td>";
        }
        out += "</tr>\n</table>\n";
      } else {
        for (const ParagraphInfo& p : block.paragraphs) paragraph(p);
      }
    }
    out += "</div>\n";
  }
  out += "</body>\n</html>\n";
  *bytes = std::move(out);
  return S_OK;
}

HRESULT WriteXmlFile(const ExportRequest& request, std::string* bytes) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document xmlns=\"urn:folivane:ocr:document:1\" pages=\"" +
                    Number(static_cast<long long>(request.pages.size())) + "\">\n";
  for (size_t i = 0; i < request.pages.size(); ++i) {
    const PageResult& page = *request.pages[i].result;
    const std::string skew = FX_FormatCLocale("%.4f", page.skewSlope);
    out += "  <page index=\"" + Number(static_cast<long long>(i)) + "\" width=\"" + Number(page.width) +
           "\" height=\"" + Number(page.height) + "\" resolution=\"" + Number(page.resolution) + "\" rotation=\"" +
           Number(page.rotation) + "\" skew=\"" + skew + "\">\n";
    for (const BlockInfo& block : page.blocks) AppendXmlBlock(block, page, &out);
    out += "  </page>\n";
  }
  out += "</document>\n";
  *bytes = std::move(out);
  return S_OK;
}

HRESULT WriteFb2File(const ExportRequest& request, std::string* bytes) {
  const platform::SystemTime now = platform::GetLocalTime();
  char date[32];
  std::snprintf(date, sizeof date, "%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
  // A document id from the text (FNV-1a), so the same text keeps its id.
  uint64_t hash = 1469598103934665603ull;
  std::string body;
  for (size_t i = 0; i < request.pages.size(); ++i) {
    body += "<section>\n<title><p>" + Number(static_cast<long long>(i + 1)) + "</p></title>\n";
    bool any = false;
    for (const ParagraphInfo* p : request.pages[i].result->Paragraphs()) {
      std::string text = XmlText(FlowingText(*p));
      for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
      body += "<p>" + text + "</p>\n";
      any = true;
    }
    if (!any) body += "<empty-line/>\n";
    body += "</section>\n";
  }
  char id[40];
  std::snprintf(id, sizeof id, "ocr-%016llx", static_cast<unsigned long long>(hash));
  const std::string title = XmlText(DocumentTitle(request));
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
      "xmlns:l=\"http://www.w3.org/1999/xlink\">\n<description>\n<title-info>\n<genre>reference</genre>\n"
      "<author><nickname>" + title + "</nickname></author>\n<book-title>" + title + "</book-title>\n<lang>" +
      DocumentLanguage(request) + "</lang>\n</title-info>\n<document-info>\n"
      "<author><nickname>Folivane OCR</nickname></author>\n<program-used>Folivane OCR</program-used>\n"
      "<date value=\"" + date + "\">" + date + "</date>\n<id>" + id + "</id>\n<version>1.0</version>\n"
      "</document-info>\n</description>\n<body>\n<title><p>" + title + "</p></title>\n" + body +
      "</body>\n</FictionBook>\n";
  *bytes = std::move(out);
  return S_OK;
}

}  // namespace ocrengine
