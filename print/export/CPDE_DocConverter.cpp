/*
 * Converts PDF pages to office, HTML or text files by building a page model and handing it to the
 * recognition engine's writers. Convert takes the active document and calls ConvertDocument, which
 * picks the writer, lays out the requested pages through PageLayout under the document's lock and
 * exports the results after releasing it. PageLayout groups the page's characters into words,
 * lines and paragraphs, and turns to image recognition if that yields no words. The language
 * functions translate between the comma lists of the dialogs and the "+" lists of the recognizer.
 */
#include "print/export/CPDE_DocConverter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/text/IPDF_TextPage.h"
#include "platform/ocrengine/CTesseractRecognizer.h"
#include "platform/ocrengine/fr_interfaces.h"
#include "platform/ocrengine/ocr_export.h"
#include "platform/ocrengine/ocr_image.h"
#include "platform/ocrengine/ocr_languages.h"
#include "platform/ocrengine/ocr_page_model.h"
#include "print/export/CExportImages.h"

namespace {

// The layout's pixels per inch: boxes keep a quarter of a point.
constexpr int kResolution = 144;

// Image-only pages are recognised at this resolution.
constexpr int kRecognitionResolution = 300;
// Longest side of a page image for recognition.
constexpr int kMaxRecognitionSide = 8000;

// The recognition language of each user-interface language code.
constexpr struct {
  // Compared with the code given to GetLanguagesForUILanguage; the other column is the
  // recognizer's name for that language. A code without a row falls back to English there.
  const char* ui;
  const char* code;
} kUILanguages[] = {{"zh_cn", "chi_sim"}, {"zh_tw", "chi_tra"}, {"nl", "nld"}, {"fr", "fra"}, {"de", "deu"},
                    {"it", "ita"},        {"ko", "kor"},        {"ja", "jpn"}, {"en", "eng"}};

// The writer of a target type; false for types no writer makes. Word
// 97-2003 (-1) gets RTF, which every word processor opens under ".doc".
bool WriterFormat(int targetType, FileExportFormatEnum* pFormat) {
  // The numbers are those of the target table in CFXExport_Module.cpp, plus 4 for plain text. On
  // false *pFormat is left unset, so the caller must not go on with it.
  switch (targetType) {
    case -1:
    case 0: *pFormat = FEF_RTF; return true;
    case 1: *pFormat = FEF_HTMLUnicodeDefaults; return true;
    case 2: *pFormat = FEF_XLS; return true;
    case 4: *pFormat = FEF_TextUnicodeDefaults; return true;
    case 7: *pFormat = FEF_DOCX; return true;
    case 8: *pFormat = FEF_XLSX; return true;
    case 9: *pFormat = FEF_PPTX; return true;
    default: return false;
  }
}

struct Word {
  std::u16string text;
  // Kept in step with text: MakeParagraph makes one CharInfo from each box, and a missing one
  // would shift the characters after it.
  std::vector<ocrengine::Box> boxes;  // one per unit of the text
  ocrengine::Box box;
  // In twentieths of a point, the largest found among the word's characters.
  int fontSize = 0;
};

struct Line {
  std::vector<Word> words;
  ocrengine::Box box;
};

// The paragraph of consecutive lines.
ocrengine::ParagraphInfo MakeParagraph(const std::vector<Line>& lines) {
  // Keeps paragraph.chars parallel to paragraph.text, one entry per UTF-16 unit, with empty
  // entries for the blanks and line breaks added here. The lines "Hi you" and "ok" give the text
  // "Hi you\nok" with nine entries; the words start at positions 0, 3 and 7, and the second line
  // has firstWord 2 and wordCount 1.
  ocrengine::ParagraphInfo paragraph;
  for (size_t l = 0; l < lines.size(); ++l) {
    if (l) {
      paragraph.text += u'\n';
      paragraph.chars.emplace_back();
    }
    ocrengine::LineInfo info;
    info.box = lines[l].box;
    // Taken before the line's words are added, so it is the index of the first of them in the
    // paragraph's own word list.
    info.firstWord = static_cast<int>(paragraph.words.size());
    info.wordCount = static_cast<int>(lines[l].words.size());
    for (size_t w = 0; w < lines[l].words.size(); ++w) {
      const Word& word = lines[l].words[w];
      if (w) {
        paragraph.text += u' ';
        paragraph.chars.emplace_back();
      }
      ocrengine::WordInfo wordInfo;
      wordInfo.text = word.text;
      // Read after the blank is added and before the word is, so that it points at the word's
      // first character.
      wordInfo.firstPosition = static_cast<int>(paragraph.text.size());
      wordInfo.box = word.box;
      // This text comes from the PDF and not from recognition, so words and characters get full
      // confidence.
      wordInfo.confidence = 100;
      wordInfo.fontSize = word.fontSize;
      paragraph.words.push_back(wordInfo);
      paragraph.text += word.text;
      for (const ocrengine::Box& box : word.boxes) {
        ocrengine::CharInfo c;
        c.box = box;
        c.confidence = 100;
        c.fontSize = word.fontSize;
        paragraph.chars.push_back(c);
      }
    }
    paragraph.lines.push_back(info);
    paragraph.box.Unite(info.box);
  }
  return paragraph;
}

}  // namespace

// Resets the result first, so a bad index or a page that fails to load leaves a model with a
// resolution and no blocks. It takes no lock itself; ConvertDocument holds the document's mutex
// around the call.
void CPDE_DocConverter::PageLayout(CPDF_Document* pDoc, int pageIndex, ocrengine::PageResult* pResult,
                                   ocrengine::CTesseractRecognizer* pRecognizer, const std::string& languages) {
  *pResult = ocrengine::PageResult();
  pResult->resolution = kResolution;
  CPDF_Dictionary* pDict = pDoc && pageIndex >= 0 && pageIndex < pDoc->GetPageCount() ? pDoc->GetPage(pageIndex)
                                                                                     : nullptr;
  CPDF_Page page;
  if (!pDict || !page.Load(pDoc, pDict))
    return;
  page.ParseContent();
  // 144 / 72 makes two pixels per point: a page of 612 by 792 points becomes 1224 by 1584. The
  // lower limit of 1 keeps a tiny page from getting a side of zero.
  const int width = std::max(1, static_cast<int>(std::lround(page.GetPageWidth() * kResolution / 72.0)));
  const int height = std::max(1, static_cast<int>(std::lround(page.GetPageHeight() * kResolution / 72.0)));
  pResult->width = width;
  pResult->height = height;
  CFX_Matrix toPixels;
  page.GetDisplayMatrix(toPixels, 0, 0, width, height, 0);
  std::unique_ptr<IPDF_TextPage> pText(IPDF_TextPage::CreateTextPage(&page, FPDFTEXT_NORMALIZE_SPACES));
  if (!pText || !pText->ParseTextPage())
    return;

  // Characters into words (at blanks) and lines (at line breaks).
  std::vector<Line> lines(1);
  Word word;
  auto endWord = [&]() {
    if (!word.text.empty()) {
      lines.back().box.Unite(word.box);
      lines.back().words.push_back(std::move(word));
    }
    // The word may just have been moved from, so it is replaced by a fresh one before more
    // characters are added.
    word = Word();
  };
  auto endLine = [&]() {
    endWord();
    // A new line is opened only if the current one has words. "\r\n" and blank lines therefore
    // leave no empty lines behind.
    if (!lines.back().words.empty())
      lines.emplace_back();
  };
  const int count = pText->CountChars();
  for (int i = 0; i < count; ++i) {
    FPDF_CHAR_INFO info;
    pText->GetCharInfo(i, info);
    const FX_WCHAR unit = info.m_Unicode;
    if (unit == u'\r' || unit == u'\n') {
      endLine();
      continue;
    }
    if (unit == u' ' || unit == u'\t' || unit == 0xA0) {
      endWord();
      continue;
    }
    // These characters are dropped without ending the word. Tab, CR and LF were dealt with above,
    // so the second test catches the remaining control codes.
    if (info.m_Flag == FPDFTEXT_CHAR_HYPHEN || unit < 0x20)
      continue;
    CFX_FloatRect rect = info.m_CharBox;
    toPixels.TransformRect(rect);
    ocrengine::Box box;
    // Rounds outwards so the box covers the whole glyph, and keeps it at least one pixel wide and
    // high. A span from 10.2 to 14.6 becomes 10 to 15.
    box.left = static_cast<int>(std::floor(rect.left));
    box.right = std::max(box.left + 1, static_cast<int>(std::ceil(rect.right)));
    // Display space may turn the rectangle upside down, so the smaller of the two values is taken
    // as the top.
    box.top = static_cast<int>(std::floor(std::min(rect.bottom, rect.top)));
    box.bottom = std::max(box.top + 1, static_cast<int>(std::ceil(std::max(rect.bottom, rect.top))));
    word.text += static_cast<char16_t>(unit);
    word.boxes.push_back(box);
    word.box.Unite(box);
    const CFX_Matrix& m = info.m_Matrix;
    // The root of the determinant is the matrix's mean scale and is not changed by rotation. A 12
    // point font under a matrix that doubles both axes gives sqrt(4) = 2, thus 12 * 2 * 20 = 480
    // twentieths, or 24 points. A scale of zero counts as 1, and the result is held between 1 and
    // 400 points.
    const double scale = std::sqrt(std::fabs(static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c));
    const int size = static_cast<int>(std::lround(info.m_FontSize * (scale > 0 ? scale : 1.0) * 20));
    word.fontSize = std::max(word.fontSize, std::clamp(size, 20, 20 * 400));
  }
  // Text need not end in a line break, so the last word and line are closed here. The open line
  // left over is then removed, which makes lines empty exactly when no word was found.
  endLine();
  if (lines.back().words.empty())
    lines.pop_back();
  if (lines.empty()) {
    // No text: what the page shows goes through recognition.
    const double scale = kRecognitionResolution / 72.0;
    const int side = kMaxRecognitionSide;
    // Without a recognizer there is no image either, and the page keeps its size but has no
    // blocks.
    std::unique_ptr<CFX_DIBitmap> pBitmap =
        pRecognizer ? CExportImages::DrawPage(
                          &page, std::clamp(static_cast<int>(std::lround(page.GetPageWidth() * scale)), 1, side),
                          std::clamp(static_cast<int>(std::lround(page.GetPageHeight() * scale)), 1, side), nullptr)
                    : nullptr;
    ocrengine::PixPtr pix = pBitmap ? ocrengine::PixFromBitmap(*pBitmap) : nullptr;
    // At 300 pixels per inch a page of 612 by 792 points is drawn as 2550 by 3300 pixels.
    ocrengine::CTesseractRecognizer::Options options;
    options.languages = languages;
    ocrengine::PageResult recognised;
    // The recognised page replaces the whole result, its size and resolution included, and does so
    // only on success. After a failure the empty page from above stays, and ConvertDocument still
    // passes it to the writer.
    if (pix && SUCCEEDED(pRecognizer->Recognize(pix.get(), kRecognitionResolution, options, pageIndex + 1,
                                                 nullptr, &recognised)))
      *pResult = std::move(recognised);
    return;
  }

  // Lines into paragraphs: a gap above a line wider than its height starts
  // a new one.
  ocrengine::BlockInfo block;
  block.type = BT_Text;
  std::vector<Line> current;
  for (const Line& line : lines) {
    if (!current.empty()) {
      const ocrengine::Box& before = current.back().box;
      const int gap = line.box.top - before.bottom;
      const int lineHeight = std::max(before.Height(), line.box.Height());
      if (gap > lineHeight || line.box.bottom <= before.top) {
        block.paragraphs.push_back(MakeParagraph(current));
        current.clear();
      }
    }
    current.push_back(line);
  }
  // The loop leaves the last group open. It cannot be empty, because lines is not empty here.
  block.paragraphs.push_back(MakeParagraph(current));
  for (const ocrengine::ParagraphInfo& paragraph : block.paragraphs)
    block.box.Unite(paragraph.box);
  pResult->blocks.push_back(std::move(block));
}

std::string CPDE_DocConverter::RecognitionLanguages(const CFX_WideString& languages) {
  std::string joined;
  std::string code;
  // The added comma closes the last code, so "deu,eng" and "deu,eng," are read alike.
  const std::string text = languages.UTF8Encode().ToStdString() + ",";
  for (char c : text) {
    if (c != ',' && c != ' ' && c != '+' && c != '\t' && c != '\n' && c != '\r') {
      code += c;
      continue;
    }
    // Plus signs around both sides make the search match whole codes, so "chi_sim" is not taken as
    // present because of "chi_sim_vert". With both languages installed, "deu, eng,deu" gives
    // "deu+eng", in the order of first mention.
    if (!code.empty() && ocrengine::IsLanguageInstalled(code) && ("+" + joined + "+").find("+" + code + "+") ==
                                                                     std::string::npos)
      joined += (joined.empty() ? "" : "+") + code;
    code.clear();
  }
  return joined.empty() ? "eng" : joined;
}

// Returns 0 before any page is read if the document, the path or a writer for the type is missing.
int CPDE_DocConverter::ConvertDocument(CPDF_Document* pDoc, int targetType, const CFX_WideString& outputPath,
                                       const CFX_ArrayTemplate<int>& pages, const CFX_WideString& languages) {
  ocrengine::ExportRequest request;
  if (!pDoc || outputPath.IsEmpty() || !WriterFormat(targetType, &request.format))
    return 0;
  request.path = outputPath.UTF8Encode().ToStdString();
  std::vector<int> indexes;
  ocrengine::CTesseractRecognizer recognizer;
  const std::string recognition = RecognitionLanguages(languages);
  {
    // Held while the pages are read, because PageLayout loads and parses them from the shared
    // document. The page results are separate objects, so the writing below needs no lock.
    std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
    const int pageCount = pDoc->GetPageCount();
    if (pages.GetSize() == 0) {
      for (int i = 0; i < pageCount; ++i)
        indexes.push_back(i);
    }
    // Indexes outside the document are skipped; order and repeats are kept. In a three-page
    // document the list 2, 5, 0 gives pages 2 and 0, and a list with no valid index ends in a
    // return of 0.
    for (int i = 0; i < pages.GetSize(); ++i) {
      if (pages.GetAt(i) >= 0 && pages.GetAt(i) < pageCount)
        indexes.push_back(pages.GetAt(i));
    }
    for (int index : indexes) {
      auto result = std::make_shared<ocrengine::PageResult>();
      PageLayout(pDoc, index, result.get(), &recognizer, recognition);
      ocrengine::ExportPage page;
      page.result = std::move(result);
      request.pages.push_back(std::move(page));
    }
  }
  if (request.pages.empty())
    return 0;
  return ocrengine::ExportDocument(request) >= 0 ? 1 : 0;
}

int CPDE_DocConverter::Convert(int targetType, const CFX_WideString& outputPath, const CFX_ArrayTemplate<int>& pages,
                               int reserved, const CFX_WideString& languages) {
  (void)reserved;
  // With no host or active document a null pointer goes on, which ConvertDocument answers with 0.
  IPDE_PEDocument* pDoc = m_pHost ? m_pHost->GetActiveDocument() : nullptr;
  return ConvertDocument(pDoc ? pDoc->GetPDFDocument() : nullptr, targetType, outputPath, pages, languages);
}

// The three lists run in parallel, one entry per engine language whether installed or not. Keys
// and codes are the same strings here, so a key can be passed straight to IsLanguageInstalled.
void CPDE_DocConverter::GetLanguageList(std::vector<CFX_WideString>& names, std::vector<CFX_WideString>& keys,
                                        std::vector<CFX_WideString>& codes) {
  names.clear();
  keys.clear();
  codes.clear();
  for (const ocrengine::EngineLanguage& language : ocrengine::EngineLanguages()) {
    names.push_back(CFX_WideString(language.name));
    keys.push_back(CFX_WideString::FromUTF8(language.code));
    codes.push_back(CFX_WideString::FromUTF8(language.code));
  }
}

int CPDE_DocConverter::IsLanguageInstalled(const CFX_WideString& key) {
  return ocrengine::IsLanguageInstalled(key.UTF8Encode().ToStdString()) ? 1 : 0;
}

// Gives the list in the form RecognitionLanguages reads, with a comma after each code: "de" gives
// "deu,eng,", while "en" and unknown codes give "eng,". Whether the languages are installed is not
// checked here.
CFX_WideString CPDE_DocConverter::GetLanguagesForUILanguage(const CFX_ByteString& code) {
  for (const auto& language : kUILanguages) {
    if (code == language.ui) {
      // English goes with every other language.
      std::string codes = std::string(language.code) + ",";
      if (std::string(language.code) != "eng")
        codes += "eng,";
      return CFX_WideString::FromUTF8(codes.c_str());
    }
  }
  return u"eng,";
}
