#pragma once

// Reading what one Tesseract recognition found on a page into a PageResult:
// its blocks, paragraphs, lines, words and characters, and the page's ALTO
// <Page> element.

#include "platform/ocrengine/ocr_page_model.h"

namespace tesseract {
class TessBaseAPI;
}

namespace ocrengine {

// The order the results are walked in.
enum class ResultWalkOrder {
  // Word after word as the words stand on the page, line after line; the
  // reading order of a page where no word holds a right-to-left character.
  kPlaced,
  // Tesseract's reading order.
  kReading,
};

// Reads the results of the last recognition of `api` (which must still hold
// them) into `page`: blocks with their paragraphs, and `altoPage` as
// Tesseract's ALTO writer writes it for page number `pageNumber` (0-based).
// `resolution` gives a point size to words whose row has none. The page's
// size and resolution are left as they are. With `kPlaced` the results are
// walked in placed order where that is the reading order, else in reading
// order. Returns the order taken.
ResultWalkOrder CollectRecognition(tesseract::TessBaseAPI* api, int resolution, int pageNumber,
                                   ResultWalkOrder order, PageResult* page);

}  // namespace ocrengine
