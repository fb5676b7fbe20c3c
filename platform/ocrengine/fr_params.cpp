/*
 * Builds the default tree of parameter objects and checks the settings that have limits. A
 * document's parameters create their page parameters, which in turn create the preprocessing,
 * analysis, recogniser and extraction objects, so a new tree can be used without further setup.
 * Setters that check their input do so before they write, so a refused call leaves the former
 * value in place.
 */
#include "platform/ocrengine/fr_params.h"

#include "platform/ocrengine/ocr_failure_switch.h"

namespace ocrengine {

HRESULT CSynthesisParamsForDocument::put_PagePoolSize(int32_t size) {
  // Zero and negative sizes are refused; 1 is the smallest pool accepted.
  if (size < 1) return platform::ReportError(E_INVALIDARG, u"The page pool size must be at least 1.");
  return WriteValue(size, &m_PagePoolSize);
}

HRESULT CPagePreprocessingParams::put_CorrectOrientation(VARIANT_BOOL on) {
  FR_FAILURE_SWITCH("put_CorrectOrientation");
  return WriteFlag(on, &m_CorrectOrientation);
}

CPageAnalysisParams::CPageAnalysisParams() : m_Tables(new CTableAnalysisParams) {}

HRESULT CRecognizerParams::put_TextLanguage(ITextLanguage* language) {
  return TakeIn(language, &m_Language, u"No text language was given.");
}

CPageProcessingParams::CPageProcessingParams()
    : m_Preprocessing(new CPagePreprocessingParams),
      m_Analysis(new CPageAnalysisParams),
      m_Recognizer(new CRecognizerParams),
      m_Extraction(new CObjectsExtractionParams) {}

CDocumentProcessingParams::CDocumentProcessingParams()
    : m_Page(new CPageProcessingParams), m_Synthesis(new CSynthesisParamsForDocument) {}

HRESULT CDocumentProcessingParams::put_SynthesisParamsForDocument(ISynthesisParamsForDocument* params) {
  return TakeIn(params, &m_Synthesis, u"No synthesis parameters were given.");
}

HRESULT CIntsCollection::Add(int32_t value) {
  m_Values.push_back(value);
  return S_OK;
}

HRESULT CIntsCollection::get_Count(int32_t* count) { return ReadValue(static_cast<int32_t>(m_Values.size()), count); }

HRESULT CIntsCollection::Item(int32_t index, int32_t* value) {
  if (!value) return E_POINTER;
  // Indexes count from zero: with three values, 0 to 2 are valid, while 3 and -1 are refused and
  // *value stays untouched.
  if (index < 0 || index >= static_cast<int32_t>(m_Values.size()))
    return platform::ReportError(E_INVALIDARG, u"The index lies outside the collection.");
  *value = m_Values[static_cast<size_t>(index)];
  return S_OK;
}

HRESULT CRTFExportParams::put_PageSynthesisMode(PageSynthesisModeEnum mode) {
  // This tests a range, so it relies on the modes having consecutive numbers between these two.
  if (mode < PSM_RTFPlainText || mode > PSM_RTFEditableCopy)
    return platform::ReportError(E_INVALIDARG, u"Unknown page synthesis mode.");
  return WriteValue(mode, &m_Mode);
}

}  // namespace ocrengine
