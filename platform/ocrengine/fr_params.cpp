#include "platform/ocrengine/fr_params.h"

#include "platform/ocrengine/ocr_failure_switch.h"

namespace ocrengine {

HRESULT CSynthesisParamsForDocument::put_PagePoolSize(int32_t size) {
  if (size < 1) return platform::ReportError(E_INVALIDARG, u"The page pool size must be at least 1.");
  m_PagePoolSize = size;
  return S_OK;
}

HRESULT CSynthesisParamsForDocument::put_LowMemoryMode(VARIANT_BOOL on) {
  m_LowMemoryMode = AsVariantBool(on);
  return S_OK;
}

HRESULT CPagePreprocessingParams::put_CorrectOrientation(VARIANT_BOOL on) {
  FR_FAILURE_SWITCH("put_CorrectOrientation");
  m_CorrectOrientation = AsVariantBool(on);
  return S_OK;
}

HRESULT CTableAnalysisParams::put_SplitOnlyBySeparators(VARIANT_BOOL on) {
  m_SplitOnlyBySeparators = AsVariantBool(on);
  return S_OK;
}

CPageAnalysisParams::CPageAnalysisParams() : m_Tables(new CTableAnalysisParams) {}

HRESULT CPageAnalysisParams::put_NoShadowsMode(VARIANT_BOOL on) {
  m_NoShadowsMode = AsVariantBool(on);
  return S_OK;
}

HRESULT CPageAnalysisParams::put_EnableTextExtractionMode(VARIANT_BOOL on) {
  m_TextExtraction = AsVariantBool(on);
  return S_OK;
}

HRESULT CPageAnalysisParams::put_DetectPictures(VARIANT_BOOL on) {
  m_DetectPictures = AsVariantBool(on);
  return S_OK;
}

HRESULT CRecognizerParams::put_TextLanguage(ITextLanguage* language) {
  if (!language) return platform::ReportError(E_INVALIDARG, u"No text language was given.");
  language->AddRef();
  m_Language = platform::ComPtr<ITextLanguage>(language);
  return S_OK;
}

HRESULT CRecognizerParams::put_ErrorHighlightLevel(ErrorHighlightLevelEnum level) {
  m_HighlightLevel = level;
  return S_OK;
}

HRESULT CObjectsExtractionParams::put_FullTextIndexDA(VARIANT_BOOL on) {
  m_FullTextIndex = AsVariantBool(on);
  return S_OK;
}

HRESULT CObjectsExtractionParams::put_EnableAggressiveTextExtraction(VARIANT_BOOL on) {
  m_Aggressive = AsVariantBool(on);
  return S_OK;
}

HRESULT CObjectsExtractionParams::put_DetectTextOnPictures(VARIANT_BOOL on) {
  m_TextOnPictures = AsVariantBool(on);
  return S_OK;
}

CPageProcessingParams::CPageProcessingParams()
    : m_Preprocessing(new CPagePreprocessingParams),
      m_Analysis(new CPageAnalysisParams),
      m_Recognizer(new CRecognizerParams),
      m_Extraction(new CObjectsExtractionParams) {}

CDocumentProcessingParams::CDocumentProcessingParams()
    : m_Page(new CPageProcessingParams), m_Synthesis(new CSynthesisParamsForDocument) {}

HRESULT CDocumentProcessingParams::put_SynthesisParamsForDocument(ISynthesisParamsForDocument* params) {
  if (!params) return platform::ReportError(E_INVALIDARG, u"No synthesis parameters were given.");
  params->AddRef();
  m_Synthesis = platform::ComPtr<ISynthesisParamsForDocument>(params);
  return S_OK;
}

HRESULT CPrepareImageMode::put_CorrectSkewMode(CorrectSkewModeEnum mode) {
  correctSkewMode = mode;
  return S_OK;
}

HRESULT CPrepareImageMode::put_CreatePreview(VARIANT_BOOL on) {
  m_CreatePreview = AsVariantBool(on);
  return S_OK;
}

HRESULT CPrepareImageMode::put_DiscardColorImage(VARIANT_BOOL on) {
  discardColorImage = AsVariantBool(on);
  return S_OK;
}

HRESULT CPrepareImageMode::put_ImageCompression(ImageCompressionEnum compression) {
  m_Compression = compression;
  return S_OK;
}

HRESULT CPrepareImageMode::put_UseFastBinarization(VARIANT_BOOL on) {
  m_FastBinarization = AsVariantBool(on);
  return S_OK;
}

HRESULT CIntsCollection::Add(int32_t value) {
  m_Values.push_back(value);
  return S_OK;
}

HRESULT CIntsCollection::get_Count(int32_t* count) { return ReadValue(static_cast<int32_t>(m_Values.size()), count); }

HRESULT CIntsCollection::Item(int32_t index, int32_t* value) {
  if (!value) return E_POINTER;
  if (index < 0 || index >= static_cast<int32_t>(m_Values.size()))
    return platform::ReportError(E_INVALIDARG, u"The index lies outside the collection.");
  *value = m_Values[static_cast<size_t>(index)];
  return S_OK;
}

HRESULT CRTFExportParams::put_PageSynthesisMode(PageSynthesisModeEnum mode) {
  if (mode < PSM_RTFPlainText || mode > PSM_RTFEditableCopy)
    return platform::ReportError(E_INVALIDARG, u"Unknown page synthesis mode.");
  m_Mode = mode;
  return S_OK;
}

HRESULT CXLExportParams::put_BackgroundColorMode(BackgroundColorModeEnum mode) {
  m_Background = mode;
  return S_OK;
}

HRESULT CXLExportParams::put_ConvertStringsToNumbers(VARIANT_BOOL on) {
  m_Numbers = AsVariantBool(on);
  return S_OK;
}

HRESULT CXLExportParams::put_PaperSize(XLPaperSizeEnum size) {
  m_Paper = size;
  return S_OK;
}

HRESULT CPPTExportParams::put_KeepLines(VARIANT_BOOL on) {
  m_KeepLines = AsVariantBool(on);
  return S_OK;
}

HRESULT CPPTExportParams::put_WrapTextInBlock(VARIANT_BOOL on) {
  m_Wrap = AsVariantBool(on);
  return S_OK;
}

}  // namespace ocrengine
