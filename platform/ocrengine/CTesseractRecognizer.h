#pragma once

// Runs Tesseract 5 (LSTM) over page images and turns what it finds into a
// PageResult. One recognizer per engine; its Tesseract instances are kept
// between pages and made again only when the languages change.

#include <functional>
#include <memory>
#include <string>

#include "platform/ocrengine/com/com_types.h"
#include "platform/ocrengine/ocr_image.h"
#include "platform/ocrengine/ocr_page_model.h"

namespace tesseract {
class TessBaseAPI;
}

namespace ocrengine {

class CTesseractRecognizer {
 public:
  // Receives the page's progress, 0..100; answering false asks to stop.
  using ProgressFunc = std::function<bool(int percent)>;

  struct Options {
    std::string languages = "eng";   // recognition data codes joined by '+'
    bool correctOrientation = false;  // turn sideways or upside-down pages
  };

  CTesseractRecognizer();
  ~CTesseractRecognizer();
  CTesseractRecognizer(const CTesseractRecognizer&) = delete;
  CTesseractRecognizer& operator=(const CTesseractRecognizer&) = delete;

  // Recognises `pix` (square pixels at `resolution` dpi) as it is; with
  // `correctOrientation`, a page that reads doubtfully is read again turned
  // upright when that reads better. On success `page` holds the result,
  // measured on the image as turned upright. E_ABORT when the progress
  // function asked to stop; other failures leave error information.
  HRESULT Recognize(Pix* pix, int resolution, const Options& options, int pageNumber,
                    const ProgressFunc& progress, PageResult* page);

  // The quarter turns (clockwise) that may have been applied to an upright
  // page: by the shape of Latin text first and, when that says turned, or
  // gives no clear answer for lines that do not read across
  // (`readsAcross` false), by Tesseract's orientation detection.
  // `binary` is the page in black and white.
  int DetectOrientation(Pix* pix, Pix* binary, int resolution, bool readsAcross = false);

 private:
  HRESULT EnsureRecognizer(const std::string& languages);
  int DetectOrientationWithOsd(Pix* pix, int resolution);

  std::unique_ptr<tesseract::TessBaseAPI> m_pApi;
  std::string m_Languages;
  std::unique_ptr<tesseract::TessBaseAPI> m_pOsd;
  bool m_bOsdTried = false;
};

}  // namespace ocrengine
