#pragma once

// What recognition found on one page: blocks, paragraphs, lines, words and
// characters with their boxes, in pixels of the processed page image (after
// orientation correction and after scaling to square pixels). Layout objects
// and exports read it; it does not change once made.

#include <memory>
#include <string>
#include <vector>

#include "platform/ocrengine/fr_interfaces.h"

namespace ocrengine {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool Empty() const { return right <= left || bottom <= top; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  void Unite(const Box& other);
};

// One UTF-16 unit of a paragraph's text.
struct CharInfo {
  Box box;               // empty for blanks and line breaks
  int confidence = -1;   // 0..100; -1 when there is no recognition variant
  int fontSize = 0;      // twentieths of a point
  int languageId = 0;    // see ocr_languages.h; 0 unknown
  int fontIndex = 0;     // into PageResult::fontNames
};

struct WordInfo {
  std::u16string text;
  int firstPosition = 0;  // in the paragraph's text
  Box box;
  int confidence = 0;     // mean of its characters
  int fontSize = 0;       // twentieths of a point
  int fontIndex = 0;
};

struct LineInfo {
  Box box;
  int firstWord = 0;
  int wordCount = 0;
};

struct ParagraphInfo {
  // Words separated by blanks, lines by line feeds.
  std::u16string text;
  std::vector<CharInfo> chars;  // one per unit of `text`
  std::vector<WordInfo> words;
  std::vector<LineInfo> lines;
  Box box;
};

struct BlockInfo {
  BlockTypeEnum type = BT_Text;
  Box box;
  RotationTypeEnum rotation = RT_NoRotation;  // of the block's text
  std::vector<ParagraphInfo> paragraphs;      // text blocks
  std::vector<BlockInfo> cells;               // table blocks: one block per cell
};

struct PageResult {
  int width = 0;   // processed image
  int height = 0;
  int resolution = 0;  // dpi of the processed image (square pixels)
  double skewSlope = 0.0;
  RotationTypeEnum rotation = RT_NoRotation;
  std::vector<BlockInfo> blocks;
  std::vector<std::u16string> fontNames{u"Arial"};
  // The page's ALTO <Page> element as the recognizer wrote it (UTF-8).
  std::string altoPage;

  // The page's text: lines of a paragraph on lines of their own, an empty
  // line between paragraphs.
  std::u16string PlainText() const;
  // Every text paragraph in reading order, table cells included.
  std::vector<const ParagraphInfo*> Paragraphs() const;
};

// A paragraph's lines as texts.
std::vector<std::u16string> ParagraphLines(const ParagraphInfo& paragraph);

}  // namespace ocrengine
