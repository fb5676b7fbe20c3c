#include "platform/ocrengine/CTesseractRecognizer.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <system_error>
#include <vector>

#include "platform/ocrengine/ocr_languages.h"
#include "platform/ocrengine/ocr_result_walk.h"
#include "platform/paths/utf16_conversion.h"

namespace ocrengine {
namespace {

// Tesseract's own messages go nowhere: library code prints nothing.
int InitQuietly(tesseract::TessBaseAPI* api, const std::string& languages, tesseract::OcrEngineMode mode) {
  std::vector<std::string> names = {"debug_file"};
  std::vector<std::string> values = {"/dev/null"};
  return api->Init(RecognitionDataDir().c_str(), languages.c_str(), mode, nullptr, 0, &names, &values,
                   false);
}

// The progress monitor Tesseract reports to while it recognises words.
struct Monitor : public tesseract::ETEXT_DESC {
  const CTesseractRecognizer::ProgressFunc* report = nullptr;
  int last = -1;
  bool cancelled = false;
  // The span of page progress a recognition pass fills.
  int from = 5, to = 95;

  // Page progress 0..100: 0 and 100 are the start and end of the whole page,
  // recognition fills 5..95 (a second pass over the page turned upright
  // fills what is left below 100).
  bool Report(int percent) {
    if (cancelled || percent <= last) return !cancelled;
    last = percent;
    if (*report && !(*report)(percent)) cancelled = true;
    return !cancelled;
  }
  static bool OnProgress(tesseract::ETEXT_DESC* self, int, int, int, int) {
    auto* monitor = static_cast<Monitor*>(self);
    monitor->Report(monitor->from + std::clamp<int>(self->progress, 0, 100) * (monitor->to - monitor->from) / 100);
    return true;
  }
  static bool OnCancel(void* self, int) { return static_cast<Monitor*>(self)->cancelled; }
};

RotationTypeEnum RotationFromQuarterTurns(int quarterTurns) {
  switch (quarterTurns) {
    case 1: return RT_Clockwise;
    case 2: return RT_Upsidedown;
    case 3: return RT_Counterclockwise;
    default: return RT_NoRotation;
  }
}

// One pass of recognition over `image` into `page` (its size, resolution,
// blocks and ALTO text). `imageSet` runs once Tesseract holds its own copy
// of the image, before it reads it.
HRESULT RecognizeOnce(tesseract::TessBaseAPI* api, Pix* image, int resolution, int pageNumber, Monitor* monitor,
                      PageResult* page, const std::function<void()>& imageSet = nullptr) {
  page->width = pixGetWidth(image);
  page->height = pixGetHeight(image);
  page->resolution = resolution;
  api->SetImage(image);
  api->SetSourceResolution(resolution);
  if (imageSet) imageSet();
  const int status = api->Recognize(monitor);
  if (monitor->cancelled) {
    api->Clear();
    return platform::ReportError(E_ABORT, u"Recognition was cancelled.");
  }
  if (status < 0) {
    api->Clear();
    return platform::ReportError(E_FAIL, u"The page could not be recognised.");
  }
  CollectRecognition(api, resolution, pageNumber, ResultWalkOrder::kPlaced, page);
  api->Clear();
  return S_OK;
}

// A black-and-white copy of a page for the orientation measure, and the
// slope of its lines.
struct PageMeasures {
  PixPtr binary;
  int resolution = 0;  // of `binary`
  double skewSlope = 0.0;
};

PageMeasures MeasurePage(Pix* pix, int resolution) {
  PageMeasures measures;
  measures.resolution = resolution;
  measures.binary = BinarizeForMeasures(pix, &measures.resolution);
  if (measures.binary) measures.skewSlope = MeasureSkewSlope(measures.binary.get());
  return measures;
}

// How a page reads: the mean confidence of its words, each weighing as many
// as its characters (-1 without words), and the share of its words of three
// characters or more that stand taller than wide, as text running down the
// page does.
struct Reading {
  double confidence = -1;
  double tallShare = 0;
  // Text read the right way up comes out with a mean confidence of 80 to
  // 95; a page turned upside down or the wrong way sideways reads as 25 to
  // 45. Tesseract reads text turned clockwise as running down the page.
  bool Good() const { return confidence >= 60; }
  bool Across() const { return tallShare < 0.5; }
};

Reading ReadingOf(const PageResult& page) {
  double sum = 0;
  size_t count = 0, tall = 0, measured = 0;
  for (const ParagraphInfo* paragraph : page.Paragraphs())
    for (const WordInfo& word : paragraph->words) {
      sum += static_cast<double>(word.confidence) * word.text.size();
      count += word.text.size();
      if (word.text.size() < 3 || word.box.Empty()) continue;
      measured += word.text.size();
      if (word.box.Height() > word.box.Width()) tall += word.text.size();
    }
  Reading reading;
  if (count > 0) reading.confidence = sum / static_cast<double>(count);
  if (measured > 0) reading.tallShare = static_cast<double>(tall) / static_cast<double>(measured);
  return reading;
}

}  // namespace

CTesseractRecognizer::CTesseractRecognizer() = default;
CTesseractRecognizer::~CTesseractRecognizer() {
  if (m_pApi) m_pApi->End();
  if (m_pOsd) m_pOsd->End();
}

HRESULT CTesseractRecognizer::EnsureRecognizer(const std::string& languages) {
  if (m_pApi && languages == m_Languages) return S_OK;
  if (m_pApi) m_pApi->End();
  m_pApi = std::make_unique<tesseract::TessBaseAPI>();
  m_Languages.clear();
  if (InitQuietly(m_pApi.get(), languages, tesseract::OEM_LSTM_ONLY) != 0) {
    m_pApi.reset();
    return platform::ReportError(E_FAIL, u"The recognition data for \"" + platform::Utf8ToUtf16(languages) +
                                             u"\" cannot be loaded.");
  }
  m_pApi->SetPageSegMode(tesseract::PSM_AUTO);
  m_Languages = languages;
  return S_OK;
}

int CTesseractRecognizer::DetectOrientationWithOsd(Pix* pix, int resolution) {
  if (!m_bOsdTried) {
    m_bOsdTried = true;
    if (IsLanguageInstalled("osd")) {
      m_pOsd = std::make_unique<tesseract::TessBaseAPI>();
      if (InitQuietly(m_pOsd.get(), "osd", tesseract::OEM_TESSERACT_ONLY) != 0) m_pOsd.reset();
      else m_pOsd->SetPageSegMode(tesseract::PSM_OSD_ONLY);
    }
  }
  if (!m_pOsd) return -1;
  // Half of a 300 dpi page is plenty for telling the direction of text.
  PixPtr scaled;
  Pix* input = pix;
  int inputResolution = resolution;
  if (resolution > 200) {
    const float factor = 150.0f / resolution;
    scaled.reset(pixScale(pix, factor, factor));
    if (scaled) {
      input = scaled.get();
      inputResolution = 150;
    }
  }
  m_pOsd->SetImage(input);
  m_pOsd->SetSourceResolution(std::max(70, inputResolution));
  int degrees = 0;
  float confidence = 0, scriptConfidence = 0;
  const char* script = nullptr;
  const bool found = m_pOsd->DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
  m_pOsd->Clear();
  if (!found || confidence < 1.5f) return -1;
  return ((degrees / 90) % 4 + 4) % 4;
}

int CTesseractRecognizer::DetectOrientation(Pix* pix, Pix* binary, int resolution, bool readsAcross) {
  const int byShape = DetectOrientationByTextShape(binary, resolution);
  if (byShape == 0) return 0;
  // Lines that read across with no clear text shape are digits, leaders,
  // capitals or tables, which fool the orientation detection as much: the
  // page is taken as it stands.
  if (byShape < 0 && readsAcross) return 0;
  const int byOsd = DetectOrientationWithOsd(pix, resolution);
  if (byOsd >= 0) return byOsd;
  return byShape > 0 ? byShape : 0;
}

HRESULT CTesseractRecognizer::Recognize(Pix* pix, int resolution, const Options& options, int pageNumber,
                                        const ProgressFunc& progress, PageResult* page) {
  Monitor monitor;
  monitor.report = &progress;
  monitor.progress_callback2 = &Monitor::OnProgress;
  monitor.cancel = &Monitor::OnCancel;
  monitor.cancel_this = &monitor;
  auto cancelled = [] { return platform::ReportError(E_ABORT, u"Recognition was cancelled."); };
  if (!monitor.Report(0)) return cancelled();

  HRESULT hr = EnsureRecognizer(options.languages);
  if (FAILED(hr)) return hr;

  *page = PageResult();
  if (!monitor.Report(5)) return cancelled();

  // The page is read as it is, the way the tesseract command reads it: the
  // same image, resolution and page segmentation. Only a page whose words
  // read doubtfully or run down the page is looked at for its orientation,
  // and the page turned upright replaces it only when that reads well, across
  // the page, and better: digits, capitals and tables fool the orientation
  // measures, and a page wrongly turned reads as nonsense ("1111" upside
  // down is "TTTT").
  //
  // One black-and-white copy serves the orientation and skew measures. It
  // is made, and the skew measured, on a thread of its own while Tesseract
  // recognises the page: once the image is set, Tesseract works on a copy
  // of its own and holds no reference to `pix`.
  std::future<PageMeasures> measuring;
  hr = RecognizeOnce(m_pApi.get(), pix, resolution, pageNumber, &monitor, page, [&] {
    try {
      measuring = std::async(std::launch::async, MeasurePage, pix, resolution);
    } catch (const std::system_error&) {
      // No thread to spare: the measures are taken after recognition.
    }
  });
  if (FAILED(hr)) return hr;
  PageMeasures measures = measuring.valid() ? measuring.get() : MeasurePage(pix, resolution);
  PixPtr binary = std::move(measures.binary);
  int quarterTurns = 0;
  const Reading asGiven = ReadingOf(*page);
  if (options.correctOrientation && binary && asGiven.confidence >= 0 && !(asGiven.Good() && asGiven.Across())) {
    int turns = DetectOrientation(pix, binary.get(), measures.resolution, asGiven.Across());
    // Text running down the page was turned one way or the other.
    if (turns == 0 && !asGiven.Across()) turns = asGiven.Good() ? 1 : 3;
    if (turns > 0) {
      PixPtr upright = RotateQuarterTurns(pix, 4 - turns);
      PageResult turned;
      monitor.from = std::max(monitor.from, monitor.last);
      monitor.to = 99;
      hr = upright ? RecognizeOnce(m_pApi.get(), upright.get(), resolution, pageNumber, &monitor, &turned)
                   : E_OUTOFMEMORY;
      if (hr == E_ABORT) return hr;
      const Reading reading = SUCCEEDED(hr) ? ReadingOf(turned) : Reading();
      if (reading.Good() && reading.Across() && (reading.confidence > asGiven.confidence || !asGiven.Across())) {
        *page = std::move(turned);
        quarterTurns = turns;
        binary = RotateQuarterTurns(binary.get(), 4 - turns);
        measures.skewSlope = binary ? MeasureSkewSlope(binary.get()) : 0.0;
      }
    }
  }
  page->rotation = RotationFromQuarterTurns(quarterTurns);
  page->skewSlope = measures.skewSlope;
  if (!monitor.Report(100)) return cancelled();
  return S_OK;
}

}  // namespace ocrengine
