#include "platform/ocrengine/ocr_result_walk.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ocrengine/ocr_languages.h"
#include "platform/paths/utf16_conversion.h"

namespace ocrengine {
namespace {

using tesseract::PageIteratorLevel;
using tesseract::RIL_BLOCK;
using tesseract::RIL_PARA;
using tesseract::RIL_SYMBOL;
using tesseract::RIL_TEXTLINE;
using tesseract::RIL_WORD;

// The library is loaded at the first recognition (cmake/LazyLibrary.cmake),
// so only its functions may be named here, never its class tables: an
// iterator is neither copied here nor destroyed through the inline
// destructor of its class, which would need them at link time, but through
// its base class, whose destructor the library holds.
struct DeleteIterator {
  void operator()(tesseract::ResultIterator* p) const { delete static_cast<tesseract::PageIterator*>(p); }
};
using IteratorPtr = std::unique_ptr<tesseract::ResultIterator, DeleteIterator>;

// The steps of one walk over the results. Tesseract's reading-order
// iterator works the reading order of the current line out afresh at every
// step and test, each time going from the start of the page to the line:
// on a page of 800 words, walking the results that way took nearly a third
// as long as recognising them. Where no word reads right to left, the reading
// order is the order the words stand in, and the plain steps of the
// iterator's base classes (from a word to the next) walk the same way.
class Walk {
 public:
  Walk(tesseract::ResultIterator& it, bool plain) : m_It(it), m_bPlain(plain) {}

  tesseract::ResultIterator& It() const { return m_It; }
  bool Next(PageIteratorLevel level) { return m_bPlain ? m_It.PageIterator::Next(level) : m_It.Next(level); }
  bool IsAtBeginningOf(PageIteratorLevel level) const {
    return m_bPlain ? m_It.PageIterator::IsAtBeginningOf(level) : m_It.IsAtBeginningOf(level);
  }
  bool IsAtFinalElement(PageIteratorLevel level, PageIteratorLevel element) const {
    return m_bPlain ? m_It.PageIterator::IsAtFinalElement(level, element) : m_It.IsAtFinalElement(level, element);
  }
  // UTF-8, for delete[]; null where there is no text.
  char* GetUTF8Text(PageIteratorLevel level) const {
    return m_bPlain ? m_It.LTRResultIterator::GetUTF8Text(level) : m_It.GetUTF8Text(level);
  }

 private:
  tesseract::ResultIterator& m_It;
  bool m_bPlain;
};

// Whether no word of the page holds a right-to-left character.
bool ReadsLeftToRight(tesseract::TessBaseAPI* api) {
  IteratorPtr it(api->GetIterator());
  if (!it) return true;
  do {
    const tesseract::StrongScriptDirection direction = it->WordDirection();
    if (direction == tesseract::DIR_RIGHT_TO_LEFT || direction == tesseract::DIR_MIX) return false;
  } while (it->PageIterator::Next(RIL_WORD));
  return true;
}

RotationTypeEnum RotationFromOrientation(tesseract::Orientation orientation) {
  switch (orientation) {
    case tesseract::ORIENTATION_PAGE_RIGHT: return RT_Clockwise;
    case tesseract::ORIENTATION_PAGE_DOWN: return RT_Upsidedown;
    case tesseract::ORIENTATION_PAGE_LEFT: return RT_Counterclockwise;
    default: return RT_NoRotation;
  }
}

Box IteratorBox(const tesseract::ResultIterator& it, PageIteratorLevel level) {
  Box box;
  if (!it.BoundingBox(level, &box.left, &box.top, &box.right, &box.bottom)) return Box();
  return box;
}

std::u16string TakeText(char* utf8) {
  if (!utf8) return std::u16string();
  std::u16string text = platform::Utf8ToUtf16(utf8);
  delete[] utf8;
  return text;
}

int FontIndex(PageResult* page, const char* name) {
  if (!name || !*name) return 0;
  std::u16string wide = platform::Utf8ToUtf16(name);
  for (size_t i = 0; i < page->fontNames.size(); ++i)
    if (page->fontNames[i] == wide) return static_cast<int>(i);
  page->fontNames.push_back(wide);
  return static_cast<int>(page->fontNames.size() - 1);
}

// The paragraphs of the text block the iterator stands at the start of.
void CollectText(const tesseract::ResultIterator& start, bool plain, int resolution, PageResult* page,
                 std::vector<ParagraphInfo>* paragraphs) {
  if (start.Empty(RIL_SYMBOL)) return;
  // A new iterator from the start of the block's first paragraph, made in
  // the library rather than copied here (see IteratorPtr).
  const IteratorPtr own(tesseract::ResultIterator::StartOfParagraph(start));
  if (!own) return;
  tesseract::ResultIterator& it = *own;
  Walk walk(it, plain);
  ParagraphInfo* para = nullptr;
  WordInfo* word = nullptr;
  int wordFontSize = 0, wordFont = 0, wordLanguage = 0;
  Box wordBox;  // the engine's box of the current word
  do {
    if (!para || walk.IsAtBeginningOf(RIL_PARA)) {
      paragraphs->emplace_back();
      para = &paragraphs->back();
      para->box = IteratorBox(it, RIL_PARA);
      word = nullptr;
    }
    if (para->lines.empty() || walk.IsAtBeginningOf(RIL_TEXTLINE)) {
      if (!para->text.empty()) {
        para->text += u'\n';
        para->chars.emplace_back();
      }
      LineInfo line;
      line.box = IteratorBox(it, RIL_TEXTLINE);
      line.firstWord = static_cast<int>(para->words.size());
      para->lines.push_back(line);
      word = nullptr;
    }
    if (!word || walk.IsAtBeginningOf(RIL_WORD)) {
      LineInfo& line = para->lines.back();
      if (line.wordCount > 0) {
        para->text += u' ';
        para->chars.emplace_back();
      }
      para->words.emplace_back();
      word = &para->words.back();
      ++line.wordCount;
      word->firstPosition = static_cast<int>(para->text.size());
      word->confidence = static_cast<int>(std::lround(std::max(0.0f, it.Confidence(RIL_WORD))));
      bool bold, italic, underlined, monospace, serif, smallcaps;
      int pointSize = 0, fontId = 0;
      const char* fontName = it.WordFontAttributes(&bold, &italic, &underlined, &monospace, &serif,
                                                   &smallcaps, &pointSize, &fontId);
      // Without a size from the row, the line's height gives it.
      if (pointSize <= 0 && resolution > 0)
        pointSize = static_cast<int>(std::lround(IteratorBox(it, RIL_TEXTLINE).Height() * 72.0 / resolution));
      wordFontSize = std::max(0, pointSize) * 20;
      wordFont = FontIndex(page, fontName);
      const char* language = it.WordRecognitionLanguage();
      const EngineLanguage* known = language ? FindLanguageByCode(language) : nullptr;
      wordLanguage = known ? known->id : 0;
      word->fontSize = wordFontSize;
      word->fontIndex = wordFont;
      wordBox = IteratorBox(it, RIL_WORD);
    }
    std::u16string symbol = TakeText(walk.GetUTF8Text(RIL_SYMBOL));
    CharInfo info;
    info.box = IteratorBox(it, RIL_SYMBOL);
    const float confidence = it.Confidence(RIL_SYMBOL);
    info.confidence = confidence < 0 ? -1 : std::min(100, static_cast<int>(std::lround(confidence)));
    info.fontSize = wordFontSize;
    info.fontIndex = wordFont;
    info.languageId = wordLanguage;
    for (char16_t unit : symbol) {
      para->text += unit;
      para->chars.push_back(info);
    }
    word->text += symbol;
    word->box.Unite(info.box);
    // Some recognised words have no character boxes; the word's own box
    // places them then.
    if (word->box.Empty()) word->box = wordBox;
    para->lines.back().box.Unite(info.box);
    if (walk.IsAtFinalElement(RIL_BLOCK, RIL_SYMBOL)) break;
  } while (walk.Next(RIL_SYMBOL));
  // Paragraphs whose every word came out empty carry nothing.
  paragraphs->erase(std::remove_if(paragraphs->begin(), paragraphs->end(),
                                   [](const ParagraphInfo& p) { return p.words.empty(); }),
                    paragraphs->end());
}

void CollectBlocks(tesseract::TessBaseAPI* api, bool plain, int resolution, PageResult* page) {
  IteratorPtr it(api->GetIterator());
  if (!it) return;
  Walk walk(*it, plain);
  do {
    BlockInfo block;
    block.box = IteratorBox(*it, RIL_BLOCK);
    bool text = false;
    switch (it->BlockType()) {
      case tesseract::PT_FLOWING_TEXT:
      case tesseract::PT_HEADING_TEXT:
      case tesseract::PT_PULLOUT_TEXT:
      case tesseract::PT_VERTICAL_TEXT:
      case tesseract::PT_CAPTION_TEXT:
      case tesseract::PT_EQUATION:
      case tesseract::PT_INLINE_EQUATION:
      case tesseract::PT_UNKNOWN:
        block.type = BT_Text;
        text = true;
        break;
      case tesseract::PT_TABLE:
        block.type = BT_Table;
        text = true;
        break;
      case tesseract::PT_FLOWING_IMAGE:
      case tesseract::PT_HEADING_IMAGE:
      case tesseract::PT_PULLOUT_IMAGE:
        block.type = BT_Picture;
        break;
      case tesseract::PT_HORZ_LINE:
      case tesseract::PT_VERT_LINE:
        block.type = BT_Separator;
        break;
      default:
        continue;  // noise
    }
    tesseract::Orientation orientation = tesseract::ORIENTATION_PAGE_UP;
    tesseract::WritingDirection direction;
    tesseract::TextlineOrder order;
    float deskew = 0;
    if (text) {
      it->Orientation(&orientation, &direction, &order, &deskew);
      block.rotation = RotationFromOrientation(orientation);
      std::vector<ParagraphInfo> paragraphs;
      CollectText(*it, plain, resolution, page, &paragraphs);
      if (paragraphs.empty()) continue;
      if (block.type == BT_Table) {
        // Tesseract finds the table's area, not its cells: the whole table
        // becomes one cell.
        BlockInfo cell;
        cell.box = block.box;
        cell.rotation = block.rotation;
        cell.paragraphs = std::move(paragraphs);
        block.cells.push_back(std::move(cell));
      } else {
        block.paragraphs = std::move(paragraphs);
      }
    }
    page->blocks.push_back(std::move(block));
  } while (walk.Next(RIL_BLOCK));
}

std::string AltoEscape(const char* text) {
  std::string out;
  for (; *text; ++text) {
    switch (*text) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += *text;
    }
  }
  return out;
}

// The position and size attributes of the object at `level`; a word's
// confidence follows them, other objects' tags are closed.
void AppendAltoBox(const tesseract::ResultIterator& it, PageIteratorLevel level, std::string* out) {
  int left = 0, top = 0, right = 0, bottom = 0;
  it.BoundingBox(level, &left, &top, &right, &bottom);
  *out += " HPOS=\"" + std::to_string(left) + "\" VPOS=\"" + std::to_string(top) + "\" WIDTH=\"" +
          std::to_string(right - left) + "\" HEIGHT=\"" + std::to_string(bottom - top) + "\"";
  if (level == RIL_WORD) {
    // Tesseract writes the whole percent after "0.", as its writer does.
    *out += " WC=\"0." + std::to_string(static_cast<int>(it.Confidence(RIL_WORD))) + "\"";
  } else {
    *out += ">";
  }
}

// The page's ALTO <Page> element as Tesseract's own writer words it, from
// the plain walk: element for element, number for number, what
// TessBaseAPI::GetAltoText gives, without its reading-order steps.
std::string AltoPageLeftToRight(tesseract::TessBaseAPI* api, int pageNumber, int width, int height) {
  const std::string w = std::to_string(width), h = std::to_string(height), n = std::to_string(pageNumber);
  std::string out = "\t\t<Page WIDTH=\"" + w + "\" HEIGHT=\"" + h + "\" PHYSICAL_IMG_NR=\"" + n + "\" ID=\"page_" + n +
                    "\">\n\t\t\t<PrintSpace HPOS=\"0\" VPOS=\"0\" WIDTH=\"" + w + "\" HEIGHT=\"" + h + "\">\n";
  IteratorPtr own(api->GetIterator());
  if (own) {
    tesseract::ResultIterator& it = *own;
    Walk walk(it, true);
    int lines = 0, textBlocks = 0, blocks = 0, words = 0;
    while (!it.Empty(RIL_BLOCK)) {
      if (it.Empty(RIL_WORD)) {
        walk.Next(RIL_WORD);
        continue;
      }
      bool skip = false;
      switch (it.BlockType()) {
        case tesseract::PT_FLOWING_IMAGE:
        case tesseract::PT_HEADING_IMAGE:
        case tesseract::PT_PULLOUT_IMAGE:
          out += "\t\t\t\t<Illustration ID=\"cblock_" + std::to_string(blocks++) + "\"";
          AppendAltoBox(it, RIL_BLOCK, &out);
          out += "</Illustration>\n";
          skip = true;
          break;
        case tesseract::PT_HORZ_LINE:
        case tesseract::PT_VERT_LINE:
          out += "\t\t\t\t<GraphicalElement ID=\"cblock_" + std::to_string(blocks++) + "\"";
          AppendAltoBox(it, RIL_BLOCK, &out);
          out += "</GraphicalElement >\n";
          skip = true;
          break;
        case tesseract::PT_NOISE:
          // Tesseract's writer stops the process on words in noise; noise
          // carries no text of the page.
          skip = true;
          break;
        default:
          break;
      }
      if (skip) {
        walk.Next(RIL_BLOCK);
        continue;
      }
      if (walk.IsAtBeginningOf(RIL_BLOCK)) {
        out += "\t\t\t\t<ComposedBlock ID=\"cblock_" + std::to_string(blocks) + "\"";
        AppendAltoBox(it, RIL_BLOCK, &out);
        out += "\n";
      }
      if (walk.IsAtBeginningOf(RIL_PARA)) {
        out += "\t\t\t\t\t<TextBlock ID=\"block_" + std::to_string(textBlocks) + "\"";
        AppendAltoBox(it, RIL_PARA, &out);
        out += "\n";
      }
      if (walk.IsAtBeginningOf(RIL_TEXTLINE)) {
        out += "\t\t\t\t\t\t<TextLine ID=\"line_" + std::to_string(lines) + "\"";
        AppendAltoBox(it, RIL_TEXTLINE, &out);
        out += "\n";
      }
      out += "\t\t\t\t\t\t\t<String ID=\"string_" + std::to_string(words) + "\"";
      AppendAltoBox(it, RIL_WORD, &out);
      out += " CONTENT=\"";
      const bool lastInLine = walk.IsAtFinalElement(RIL_TEXTLINE, RIL_WORD);
      const bool lastInTextBlock = walk.IsAtFinalElement(RIL_PARA, RIL_WORD);
      const bool lastInBlock = walk.IsAtFinalElement(RIL_BLOCK, RIL_WORD);
      int left = 0, top = 0, right = 0, bottom = 0;
      it.BoundingBox(RIL_WORD, &left, &top, &right, &bottom);
      do {
        const std::unique_ptr<const char[]> grapheme(walk.GetUTF8Text(RIL_SYMBOL));
        if (grapheme && grapheme[0] != 0) out += AltoEscape(grapheme.get());
        walk.Next(RIL_SYMBOL);
      } while (!it.Empty(RIL_BLOCK) && !walk.IsAtBeginningOf(RIL_WORD));
      out += "\"/>";
      ++words;
      if (lastInLine) {
        out += "\n\t\t\t\t\t\t</TextLine>\n";
        ++lines;
      } else {
        // The space up to the next word of the line.
        const int hpos = right, vpos = top;
        it.BoundingBox(RIL_WORD, &left, &top, &right, &bottom);
        out += "<SP WIDTH=\"" + std::to_string(left - hpos) + "\" VPOS=\"" + std::to_string(vpos) + "\" HPOS=\"" +
               std::to_string(hpos) + "\"/>\n";
      }
      if (lastInTextBlock) {
        out += "\t\t\t\t\t</TextBlock>\n";
        ++textBlocks;
      }
      if (lastInBlock) {
        out += "\t\t\t\t</ComposedBlock>\n";
        ++blocks;
      }
    }
  }
  out += "\t\t\t</PrintSpace>\n\t\t</Page>\n";
  return out;
}

}  // namespace

ResultWalkOrder CollectRecognition(tesseract::TessBaseAPI* api, int resolution, int pageNumber,
                                   ResultWalkOrder order, PageResult* page) {
  const bool plain = order == ResultWalkOrder::kPlaced && ReadsLeftToRight(api);
  CollectBlocks(api, plain, resolution, page);
  if (plain) {
    page->altoPage = AltoPageLeftToRight(api, pageNumber, page->width, page->height);
  } else if (char* alto = api->GetAltoText(pageNumber)) {
    page->altoPage = alto;
    delete[] alto;
  }
  return plain ? ResultWalkOrder::kPlaced : ResultWalkOrder::kReading;
}

}  // namespace ocrengine
