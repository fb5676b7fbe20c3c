#pragma once

// The page list RecognizeOCRLayout builds and the caller owns: one OCRPage
// per engine page with its words.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ocrengine/fr_interfaces.h"

struct WordUnit {
  std::u16string text;
  std::u16string fontName;
  int32_t charset = 0;
  double fontSize = 0.0;
  int32_t rect[4] = {-1, -1, -1, -1};  // left, top, right, bottom in bitmap pixels
  uint8_t uncertain = 0;
  int32_t orientation = 1;
  int32_t flags = 0;
};

// A paragraph the walk found, with the text orientation of its block. The
// list keeps both engine objects until it is freed.
struct ParagraphEntry {
  platform::ComPtr<IParagraph> paragraph;
  platform::ComPtr<ITextOrientation> orientation;
};

struct OCRPage {
  double skewAngle = 0.0;
  int32_t rotation = 0;
  std::vector<WordUnit> words;
  std::vector<ParagraphEntry> paragraphs;
};

using OCRPageList = std::vector<OCRPage>;
