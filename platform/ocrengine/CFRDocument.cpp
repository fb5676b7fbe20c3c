/*
 * Collects page images, runs recognition over them and exports what was found. AddFile and
 * AddImageDocument both end in AppendPage, which wraps an image in a CFRPage. Process gives pages
 * their results; get_PlainText and Export read those results and skip pages without one, so
 * Process has to run first. Progress and cancelling go through the events of the page and of the
 * document. Under a flushing policy other than PFP_KeepInMemory, recognised images can move to a
 * temporary folder shared by the pages.
 */
#include "platform/ocrengine/CFRDocument.h"

#include <leptonica/allheaders.h>
#include <unistd.h>

#include <cstdio>

#include "platform/ocrengine/CLanguageDatabase.h"
#include "platform/ocrengine/CTesseractRecognizer.h"
#include "platform/ocrengine/fr_params.h"
#include "platform/ocrengine/ocr_export.h"
#include "platform/ocrengine/ocr_failure_switch.h"
#include "platform/ocrengine/ocr_languages.h"
#include "platform/paths/temp_files.h"
#include "platform/paths/utf16_conversion.h"

namespace ocrengine {

namespace {

// The settings of a processing run, read from the parameter objects.
struct RunSettings {
  std::string languages;
  bool correctOrientation = false;
  int pagePoolSize = 16;
};

// Walks from the document parameters down to the preprocessing, language and synthesis objects;
// the first of these getters to fail ends the walk, and its code is returned. Null parameters mean
// English with the defaults of RunSettings, provided the English data is installed.
HRESULT ReadSettings(IDocumentProcessingParams* params, RunSettings* settings) {
  if (!params) {
    if (!IsLanguageInstalled("eng"))
      return platform::ReportError(E_INVALIDARG, u"No processing parameters and no English recognition data.");
    settings->languages = "eng";
    return S_OK;
  }
  platform::ComPtr<IPageProcessingParams> page;
  platform::ComPtr<IPagePreprocessingParams> preprocessing;
  platform::ComPtr<IRecognizerParams> recognizer;
  platform::ComPtr<ITextLanguage> language;
  platform::ComPtr<ISynthesisParamsForDocument> synthesis;
  HRESULT hr = params->get_PageProcessingParams(page.GetBuffer());
  if (SUCCEEDED(hr)) hr = page->get_PagePreprocessingParams(preprocessing.GetBuffer());
  if (SUCCEEDED(hr)) hr = page->get_RecognizerParams(recognizer.GetBuffer());
  if (SUCCEEDED(hr)) hr = recognizer->get_TextLanguage(language.GetBuffer());
  if (SUCCEEDED(hr)) hr = params->get_SynthesisParamsForDocument(synthesis.GetBuffer());
  if (FAILED(hr)) return hr;
  VARIANT_BOOL orientation = VARIANT_FALSE;
  preprocessing->get_CorrectOrientation(&orientation);
  settings->correctOrientation = orientation != VARIANT_FALSE;
  int32_t pool = 16;
  synthesis->get_PagePoolSize(&pool);
  settings->pagePoolSize = pool;
  // CodeList belongs to the engine's own language class, not to the interface, hence the cast.
  // Another implementation, or a null language, falls back to English.
  if (auto* text = dynamic_cast<CTextLanguage*>(language.get())) {
    settings->languages = text->CodeList();
  } else if (IsLanguageInstalled("eng")) {
    settings->languages = "eng";
  } else {
    return platform::ReportError(E_INVALIDARG, u"No recognition language is set.");
  }
  return S_OK;
}

}  // namespace

CFRDocument::CFRDocument(std::shared_ptr<CTesseractRecognizer> recognizer)
    : m_pRecognizer(std::move(recognizer)), m_Events(new CConnectionPoint<IFRDocumentEvents>) {}

CFRDocument::~CFRDocument() {
  // The pages go before the folder because rmdir removes only an empty one, and an image deletes
  // its cache files when its last reference is released.
  m_Pages.clear();
  if (!m_CacheFolder.empty()) ::rmdir(m_CacheFolder.c_str());
}

// The cast matters: the second base lies at another address than the first, and a void pointer
// cannot be adjusted later. The added reference belongs to the caller.
HRESULT CFRDocument::QueryOther(REFIID riid, void** ppv) {
  if (riid == IConnectionPointContainer::kIid) {
    *ppv = static_cast<IConnectionPointContainer*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT CFRDocument::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  if (riid != IFRDocumentEvents::kIid)
    return platform::ReportError(E_NOINTERFACE, u"The document has no such events.");
  *point = m_Events.CopyOut();
  return S_OK;
}

// Moves no image itself; it only tells the pages where a later Flush may write. An empty folder
// makes CFRPage::Flush leave the image in memory. Pages added afterwards get their folder in
// AppendPage.
HRESULT CFRDocument::put_PageFlushingPolicy(PageFlushingPolicyEnum policy) {
  FR_FAILURE_SWITCH("put_PageFlushingPolicy");
  if (policy < PFP_KeepInMemory || policy > PFP_Auto)
    return platform::ReportError(E_INVALIDARG, u"Unknown page flushing policy.");
  m_FlushingPolicy = policy;
  for (auto& page : m_Pages) page->SetFlushFolder(m_FlushingPolicy == PFP_KeepInMemory ? "" : FlushFolder());
  return S_OK;
}

std::string CFRDocument::FlushFolder() {
  if (m_CacheFolder.empty()) m_CacheFolder = platform::CreateTempDir("", "ocrpages");
  return m_CacheFolder;
}

// Takes over the reference to the image. The folder is set here because put_PageFlushingPolicy
// reaches only the pages that exist when it is called.
void CFRDocument::AppendPage(platform::ComPtr<CImageDocument> image) {
  platform::ComPtr<CFRPage> page(new CFRPage(std::move(image)));
  if (m_FlushingPolicy != PFP_KeepInMemory) page->SetFlushFolder(FlushFolder());
  m_Pages.push_back(std::move(page));
}

HRESULT CFRDocument::AddImageFile(BSTR path, IPrepareImageMode*, IIntsCollection* pageIndexes) {
  return AddFile(path, nullptr, pageIndexes);
}

HRESULT CFRDocument::AddImageFileWithPassword(BSTR path, BSTR password, IPrepareImageMode*,
                                              IIntsCollection* pageIndexes) {
  // A null password is handed on as no password, an empty one as a password of no characters.
  const std::u16string secret(platform::BStrView(password));
  return AddFile(path, password ? &secret : nullptr, pageIndexes);
}

// Loads the chosen pages of a file, makes their pixels square, settles a resolution and appends
// them in the order loaded. Loading comes before the first append, so a file that cannot be read
// adds no page.
HRESULT CFRDocument::AddFile(BSTR path, const std::u16string* password, IIntsCollection* pageIndexes) {
  FR_FAILURE_SWITCH("AddImageFile");
  if (!path || !*path) return platform::ReportError(E_INVALIDARG, u"No file name was given.");
  std::vector<int> chosen;
  // Null stands for no choice having been made, which differs from a choice that turns out empty.
  const std::vector<int>* indexes = nullptr;
  if (pageIndexes) {
    int32_t count = 0;
    pageIndexes->get_Count(&count);
    for (int32_t i = 0; i < count; ++i) {
      int32_t value = 0;
      if (SUCCEEDED(pageIndexes->Item(i, &value))) chosen.push_back(value);
    }
    // An empty choice takes nothing: the file is not added (S_FALSE).
    if (chosen.empty()) return S_FALSE;
    indexes = &chosen;
  }
  std::vector<LoadedPage> pages;
  HRESULT hr = LoadImageFilePages(std::u16string(platform::BStrView(path)), password, indexes, &pages);
  if (FAILED(hr)) return hr;
  for (LoadedPage& loaded : pages) {
    int resolution = 0;
    // Pixels made square no longer match the file's.
    ImageBytes source = loaded.xResolution == loaded.yResolution ? loaded.source : nullptr;
    PixPtr square = ScaleToSquarePixels(std::move(loaded.pix), loaded.xResolution, loaded.yResolution, &resolution);
    if (!square) return platform::ReportError(E_OUTOFMEMORY, u"There is not enough memory for the page image.");
    if (resolution <= 0) {
      // Files without a resolution: the size of their text tells it.
      const int estimate = EstimateResolutionFromText(square.get());
      // An estimate is believed only from 70 to 1200 dpi: 150 is kept, while 0 or 1500 gives 300.
      resolution = estimate >= 70 && estimate <= 1200 ? estimate : 300;
    }
    AppendPage(platform::ComPtr<CImageDocument>(new CImageDocument(std::move(square), resolution, std::move(source))));
  }
  return S_OK;
}

HRESULT CFRDocument::AddImageDocument(IImageDocument* image) {
  FR_FAILURE_SWITCH("AddImageDocument");
  // A null image fails the cast too and gets the same error. The page shares the caller's object
  // rather than a copy, so a ChangeResolution made before Process still counts.
  auto* own = dynamic_cast<CImageDocument*>(image);
  if (!own) return platform::ReportError(E_INVALIDARG, u"The image was not opened by this engine.");
  // ComPtr takes over a reference without adding one, so one is added for it here; otherwise the
  // page would release the caller's.
  own->AddRef();
  AppendPage(platform::ComPtr<CImageDocument>(own));
  return S_OK;
}

// Counts the images in memory, then flushes recognised ones from the first page on until no more
// than the pool remain. Pages still waiting for recognition are counted but left alone. With 20
// loaded pages and a pool of 16, the first four calls during Process flush one page each, and the
// fifth finds 16 and stops.
void CFRDocument::KeepPagePool(int poolSize) {
  if (m_FlushingPolicy == PFP_KeepInMemory) return;
  int inMemory = 0;
  for (auto& page : m_Pages) inMemory += page->Image()->IsInMemory() ? 1 : 0;
  for (auto& page : m_Pages) {
    if (inMemory <= poolSize) break;
    if (!page->Result() || !page->Image()->IsInMemory()) continue;
    VARIANT_BOOL flushed = VARIANT_FALSE;
    // A page that could not be written stays in the count, and the loop tries the next one.
    if (SUCCEEDED(page->Flush(VARIANT_TRUE, &flushed)) && flushed) --inMemory;
  }
}

// Recognises the pages that have no result yet, one after another. Pages finished before an abort
// or error keep their results, so a further call goes on with the rest. Parameters are read first,
// so that bad ones raise no event.
HRESULT CFRDocument::Process(IDocumentProcessingParams* params) {
  FR_FAILURE_SWITCH("Process");
  RunSettings settings;
  HRESULT hr = ReadSettings(params, &settings);
  if (FAILED(hr)) return hr;

  // Holds document indexes, which differ from the running number n once some pages are done: with
  // pages 0 and 1 recognised, n = 0 means page 2.
  std::vector<size_t> todo;
  for (size_t i = 0; i < m_Pages.size(); ++i)
    if (!m_Pages[i]->Result()) todo.push_back(i);
  const int total = static_cast<int>(todo.size());
  if (total > 0)
    m_Events->ForEach([&](IFRDocumentEvents* sink) {
      sink->OnProcessingStarted(static_cast<int32_t>(todo.front()), total, 0);
    });

  auto aborted = [] { return platform::ReportError(E_ABORT, u"Processing was stopped by the caller."); };
  for (int n = 0; n < total; ++n) {
    CFRPage* page = m_Pages[todo[static_cast<size_t>(n)]].get();
    CImageDocument* image = page->Image();
    page->Events()->ForEach([&](IFRPageEvents* sink) { sink->OnStageChanged(page, PageStagePreprocessing); });
    bool stop = false;
    auto progress = [&](int percent) {
      page->Events()->ForEach([&](IFRPageEvents* sink) {
        VARIANT_BOOL cancel = VARIANT_FALSE;
        sink->OnProgress(page, percent, &cancel);
        // A request to stop sticks: a later sink that leaves its flag unset does not undo it.
        stop = stop || cancel != VARIANT_FALSE;
      });
      if (percent == 5)
        page->Events()->ForEach([&](IFRPageEvents* sink) { sink->OnStageChanged(page, PageStageRecognition); });
      m_Events->ForEach([&](IFRDocumentEvents* sink) {
        VARIANT_BOOL cancel = VARIANT_FALSE;
        // Document progress spreads over the pages of this run: with four to do, the second at 50
        // percent gives (100 + 50) / 4 = 37.
        sink->OnProgress(this, (n * 100 + percent) / total, &cancel);
        stop = stop || cancel != VARIANT_FALSE;
      });
      return !stop;
    };
    // Reads a flushed image back and keeps it in memory; the image object still owns the pixels.
    Pix* pix = image->GetPix();
    if (!pix) return platform::ReportError(HResultFromWin32(30), u"The page image cannot be read.");
    int resolution = image->Resolution();
    // An image given through AddImageDocument may have no resolution. The substitute serves this
    // recognition only and is not stored in the image.
    if (resolution <= 0) {
      const int estimate = EstimateResolutionFromText(pix);
      resolution = estimate >= 70 && estimate <= 1200 ? estimate : 300;
    }
    CTesseractRecognizer::Options options;
    options.languages = settings.languages;
    options.correctOrientation = settings.correctOrientation;
    auto result = std::make_shared<PageResult>();
    hr = m_pRecognizer->Recognize(pix, resolution, options, static_cast<int>(todo[static_cast<size_t>(n)]),
                                  progress, result.get());
    if (hr == E_ABORT) return aborted();
    if (FAILED(hr)) return hr;
    image->SetProcessed(result->rotation, result->skewSlope);
    // Has to be worked out before the result is moved into the page, which leaves the local
    // pointer empty.
    const bool noText = result->Paragraphs().empty();
    // The result is stored before the events go out, so a handler told that the page is finished
    // can already read its layout and text.
    page->SetResult(std::move(result));
    page->Events()->ForEach([&](IFRPageEvents* sink) {
      if (noText) {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        sink->OnWarning(page, PageWarningNoText, &ignored);
      }
      sink->OnStageChanged(page, PageStageFinished);
    });
    m_Events->ForEach([&](IFRDocumentEvents* sink) {
      VARIANT_BOOL cancel = VARIANT_FALSE;
      sink->OnPageProcessed(this, static_cast<int32_t>(todo[static_cast<size_t>(n)]), &cancel);
      stop = stop || cancel != VARIANT_FALSE;
    });
    // Runs after SetResult because only pages with a result are flushed; this page may thus be
    // among them.
    KeepPagePool(settings.pagePoolSize);
    // A stop during the last page changes nothing here, as no work is left to cancel, and the call
    // succeeds.
    if (stop && n + 1 < total) return aborted();
  }
  return S_OK;
}

HRESULT CFRDocument::get_Pages(IFRPages** pages) {
  if (!pages) return E_POINTER;
  *pages = nullptr;
  FR_FAILURE_SWITCH("get_Pages");
  *pages = new CFRPages(m_Pages);
  return S_OK;
}

HRESULT CFRDocument::get_PlainText(IPlainText** text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  FR_FAILURE_SWITCH("get_PlainText");
  std::u16string all;
  // A flag instead of a test for empty text, so that a recognised blank page keeps its place: a
  // blank page followed by "B" gives a form feed and then "B".
  bool first = true;
  for (auto& page : m_Pages) {
    if (!page->Result()) continue;
    if (!first) all += u'\f';
    first = false;
    all += page->Result()->PlainText();
  }
  *text = new CPlainText(std::move(all));
  return S_OK;
}

// Gathers the recognised pages in document order and hands them to ExportDocument. Images are
// passed as functions, so that each is loaded only when asked for.
HRESULT CFRDocument::Export(BSTR path, FileExportFormatEnum format, IUnknown* params) {
  FR_FAILURE_SWITCH("Export");
  if (!path || !*path) return platform::ReportError(E_INVALIDARG, u"No file name was given.");
  ExportRequest request;
  request.path = platform::Utf16ToUtf8(platform::BStrView(path));
  request.format = format;
  request.params = params;
  for (auto& page : m_Pages) {
    if (!page->Result()) continue;
    ExportPage out;
    out.result = page->Result();
    platform::ComPtr<CImageDocument> image(page->Image());
    // The functions below copy this pointer and so keep the image alive on their own; the extra
    // reference is the one ComPtr takes over.
    image->AddRef();
    out.loadImage = [image, result = out.result]() -> PixPtr {
      // LoadCopy, unlike GetPix, does not put a flushed image back into the page, so exporting a
      // long document does not fill memory again.
      PixPtr pix = image->LoadCopy();
      if (!pix) return nullptr;
      // Recognition measured the page turned upright; so is the exported image.
      int quarterTurns = 0;
      switch (result->rotation) {
        // Three quarter turns one way equal a single one the other way, so the two sideways cases
        // are opposites.
        case RT_Clockwise: quarterTurns = 3; break;
        case RT_Upsidedown: quarterTurns = 2; break;
        case RT_Counterclockwise: quarterTurns = 1; break;
        default: return pix;
      }
      return RotateQuarterTurns(pix.get(), quarterTurns);
    };
    // Known since the image was created, so asking does not load a flushed page.
    out.bilevel = image->IsBilevel();
    out.loadSource = [image, result = out.result]() -> ImageBytes {
      // The source bytes show the page as it came in, so they fit the recognised text only when no
      // rotation was found.
      return result->rotation == RT_NoRotation ? image->LoadSource() : nullptr;
    };
    request.pages.push_back(std::move(out));
  }
  if (request.pages.empty())
    return platform::ReportError(E_UNEXPECTED, u"The document holds no recognised page to export.");
  return ExportDocument(request);
}

// Lets go of the pages but keeps the cache folder and the event sinks, so new pages can be added
// afterwards; the folder is removed with the document.
HRESULT CFRDocument::Close() {
  FR_FAILURE_SWITCH("Close");
  m_Pages.clear();
  return S_OK;
}

}  // namespace ocrengine
