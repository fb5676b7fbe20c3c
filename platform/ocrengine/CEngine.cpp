/*
 * Implements the engine object from which callers get documents, parameter objects, collections
 * and page images. Most methods are plain factories that pass the out pointer to
 * platform::CreateOut with the class to make. OpenBitmap does real work: it turns a bitmap handle
 * into a Leptonica image with square pixels and wraps it in an image document. The engine owns one
 * recognizer, given to each document it creates, and registers itself in a global pointer that
 * Current() returns.
 */
#include "platform/ocrengine/CEngine.h"

#include <leptonica/allheaders.h>

#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ddi/gdi_bitmap.h"
#include "platform/ocrengine/CFRDocument.h"
#include "platform/ocrengine/CImageDocument.h"
#include "platform/ocrengine/CLanguageDatabase.h"
#include "platform/ocrengine/CTesseractRecognizer.h"
#include "platform/ocrengine/fr_layout.h"
#include "platform/ocrengine/fr_params.h"
#include "platform/ocrengine/ocr_failure_switch.h"
#include "platform/ocrengine/ocr_languages.h"

namespace ocrengine {
namespace {
// The engine constructed last, or null. It is a plain pointer that holds no reference and has no
// lock, so it does not keep the engine alive.
CEngine* g_pEngine = nullptr;
}

// Replaces any engine registered before. The message severity is a setting of Leptonica for the
// whole process, so it also silences other users of the library and is not restored by the
// destructor.
CEngine::CEngine() : m_pRecognizer(std::make_shared<CTesseractRecognizer>()) {
  g_pEngine = this;
  // Leptonica reports problems on stderr; the engine reports them through
  // its results instead.
  setMsgSeverity(L_SEVERITY_NONE);
}

CEngine::~CEngine() {
  // Clears the pointer only if it still names this engine. If A is made and then B, destroying A
  // leaves B current; destroying B first leaves null, even though A still exists.
  if (g_pEngine == this) g_pEngine = nullptr;
}

CEngine* CEngine::Current() { return g_pEngine; }

// The recognizer is passed as a shared_ptr, so documents from one engine work with the same
// instance instead of each loading its own.
HRESULT CEngine::CreateFRDocument(IFRDocument** document) {
  FR_FAILURE_SWITCH("CreateFRDocument");
  return platform::CreateOut<CFRDocument>(document, m_pRecognizer);
}

HRESULT CEngine::CreateDocumentProcessingParams(IDocumentProcessingParams** params) {
  FR_FAILURE_SWITCH("CreateDocumentProcessingParams");
  return platform::CreateOut<CDocumentProcessingParams>(params);
}

HRESULT CEngine::CreateSynthesisParamsForDocument(ISynthesisParamsForDocument** params) {
  FR_FAILURE_SWITCH("CreateSynthesisParamsForDocument");
  return platform::CreateOut<CSynthesisParamsForDocument>(params);
}

HRESULT CEngine::CreatePrepareImageMode(IPrepareImageMode** mode) {
  FR_FAILURE_SWITCH("CreatePrepareImageMode");
  return platform::CreateOut<CPrepareImageMode>(mode);
}

// Builds the page image in a fixed order: find the bitmap, copy it into a Pix, drop the colour if
// asked, scale to square pixels, then measure the skew. The out pointer is nulled early, so a
// later error leaves null there. The mask on the handle undoes sign extension: 0x80000001 widened
// to 0xFFFFFFFF80000001 becomes 0x80000001 again.
HRESULT CEngine::OpenBitmap(int64_t bitmap, int32_t xResolution, int32_t yResolution, IPrepareImageMode* mode,
                            IImageDocument** image) {
  if (!image) return E_POINTER;
  *image = nullptr;
  FR_FAILURE_SWITCH("OpenBitmap");
  // Zero is let through and reaches ScaleToSquarePixels as it is.
  if (xResolution < 0 || yResolution < 0)
    return platform::ReportError(E_INVALIDARG, u"The resolution of the bitmap cannot be negative.");
  // Handles are 32-bit values; callers widen them with their sign.
  const platform::HBITMAP handle = static_cast<platform::HBITMAP>(static_cast<uint64_t>(bitmap) & 0xFFFFFFFFu);
  std::shared_ptr<CFX_DIBitmap> source = platform::GetBitmapFromHandle(handle);
  if (!source) return platform::ReportError(E_HANDLE, u"The bitmap handle names no bitmap.");
  PixPtr pix = PixFromBitmap(*source);
  if (!pix) return platform::ReportError(E_OUTOFMEMORY, u"There is not enough memory for the page image.");
  // Gives null both for a null mode and for another implementation of the interface. Either way
  // the image keeps its colour and no skew is measured.
  auto* prepare = dynamic_cast<CPrepareImageMode*>(mode);
  // Only 32-bit images carry RGB here; those of lower depth stay as they are. The argument is
  // evaluated before reset frees the old image, so the conversion reads a live Pix.
  if (prepare && prepare->discardColorImage && pixGetDepth(pix.get()) == 32)
    pix.reset(pixConvertRGBToLuminance(pix.get()));
  int resolution = 0;
  // Takes over pix, which must not be used afterwards. The two resolutions become the single one
  // that the document is given.
  PixPtr square = ScaleToSquarePixels(std::move(pix), xResolution, yResolution, &resolution);
  if (!square) return platform::ReportError(E_OUTOFMEMORY, u"There is not enough memory for the page image.");
  auto* document = new CImageDocument(std::move(square), resolution);
  // The skew is measured here, while the image is being opened, for every correction mode except
  // CSM_DoNotCorrect.
  if (prepare && prepare->correctSkewMode != CSM_DoNotCorrect) document->MeasureSkewNow();
  *image = document;
  return S_OK;
}

HRESULT CEngine::CreateCharParams(ICharParams** params) {
  FR_FAILURE_SWITCH("CreateCharParams");
  return platform::CreateOut<CCharParams>(params);
}

HRESULT CEngine::CreateIntsCollection(IIntsCollection** collection) {
  FR_FAILURE_SWITCH("CreateIntsCollection");
  return platform::CreateOut<CIntsCollection>(collection);
}

HRESULT CEngine::CreateLanguageDatabase(ILanguageDatabase** database) {
  FR_FAILURE_SWITCH("CreateLanguageDatabase");
  return platform::CreateOut<CLanguageDatabase>(database);
}

// An unknown id is an error and leaves *lcid as the caller had it, so the result has to be checked
// before the value is used.
HRESULT CEngine::ConvertLanguageIdToLCID(int32_t languageId, int32_t* lcid) {
  if (!lcid) return E_POINTER;
  FR_FAILURE_SWITCH("ConvertLanguageIdToLCID");
  const EngineLanguage* language = FindLanguageById(languageId);
  if (!language) return platform::ReportError(E_INVALIDARG, u"Unknown language id.");
  *lcid = language->lcid;
  return S_OK;
}

// The export parameter factories from here on go straight to CreateOut, without the
// FR_FAILURE_SWITCH that the methods above contain.
HRESULT CEngine::CreateRTFExportParams(IRTFExportParams** p) { return platform::CreateOut<CRTFExportParams>(p); }
HRESULT CEngine::CreateHTMLExportParams(IHTMLExportParams** p) { return platform::CreateOut<CHTMLExportParams>(p); }
HRESULT CEngine::CreatePDFExportParams(IPDFExportParams** p) { return platform::CreateOut<CPDFExportParams>(p); }
HRESULT CEngine::CreateTextExportParams(ITextExportParams** p) { return platform::CreateOut<CTextExportParams>(p); }
HRESULT CEngine::CreateXMLExportParams(IXMLExportParams** p) { return platform::CreateOut<CXMLExportParams>(p); }
HRESULT CEngine::CreateXLExportParams(IXLExportParams** p) { return platform::CreateOut<CXLExportParams>(p); }
HRESULT CEngine::CreatePPTExportParams(IPPTExportParams** p) { return platform::CreateOut<CPPTExportParams>(p); }
HRESULT CEngine::CreateAltoExportParams(IAltoExportParams** p) { return platform::CreateOut<CAltoExportParams>(p); }
HRESULT CEngine::CreateEBookExportParams(IEBookExportParams** p) { return platform::CreateOut<CEBookExportParams>(p); }

}  // namespace ocrengine
