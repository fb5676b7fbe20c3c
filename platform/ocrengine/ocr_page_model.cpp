/*
 * Joins boxes and turns a page's nested blocks into a flat paragraph list and plain text. The list
 * holds pointers into the page, so it is valid only while the page's blocks live unchanged.
 */
#include "platform/ocrengine/ocr_page_model.h"

#include <algorithm>

namespace ocrengine {

void Box::Unite(const Box& other) {
  // An empty box must not count: uniting (10, 10, 20, 20) with a default box would otherwise pull
  // left and top to 0.
  if (other.Empty()) return;
  if (Empty()) {
    *this = other;
    return;
  }
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

namespace {

void CollectParagraphs(const BlockInfo& block, std::vector<const ParagraphInfo*>* out) {
  for (const ParagraphInfo& p : block.paragraphs) out->push_back(&p);
  for (const BlockInfo& cell : block.cells) CollectParagraphs(cell, out);
}

}  // namespace

std::vector<const ParagraphInfo*> PageResult::Paragraphs() const {
  std::vector<const ParagraphInfo*> out;
  for (const BlockInfo& block : blocks) CollectParagraphs(block, &out);
  return out;
}

std::u16string PageResult::PlainText() const {
  std::u16string text;
  for (const ParagraphInfo* p : Paragraphs()) {
    // Each line already ends in a line feed, so one more here makes the empty line between
    // paragraphs.
    if (!text.empty()) text += u'\n';
    for (const std::u16string& line : ParagraphLines(*p)) {
      text += line;
      text += u'\n';
    }
  }
  return text;
}

std::vector<std::u16string> ParagraphLines(const ParagraphInfo& paragraph) {
  std::vector<std::u16string> lines;
  for (const LineInfo& line : paragraph.lines) {
    std::u16string text;
    for (int i = 0; i < line.wordCount; ++i) {
      if (i) text += u' ';
      text += paragraph.words[static_cast<size_t>(line.firstWord + i)].text;
    }
    lines.push_back(std::move(text));
  }
  return lines;
}

}  // namespace ocrengine
