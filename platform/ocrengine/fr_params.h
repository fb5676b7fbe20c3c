/*
 * Gives each group of engine settings a COM object whose fields start at usable defaults. Getters
 * and setters go through a few small templates: ReadValue and WriteValue for plain values,
 * WriteFlag for switches, GiveOut and TakeIn for sub-objects. A client walks from the document's
 * parameters down through page, analysis and table parameters and writes at the level it needs.
 * Setters with a body of their own are in fr_params.cpp, mostly because they check their input
 * first.
 */
#pragma once

// The engine's parameter objects: plain holders of the settings that
// processing and export read. Sub-objects are shared, so a setting written
// through one path is seen through every other.

#include <vector>

#include "platform/ocrengine/fr_interfaces.h"

namespace ocrengine {

// A holder's out-argument for one of its sub-objects.
template <class T>
HRESULT GiveOut(const platform::ComPtr<T>& held, T** out) {
  // The caller gets the very object the holder uses, not a clone, so what it sets there counts at
  // once and needs no put call afterwards.
  if (!out) return E_POINTER;
  *out = held.CopyOut();
  return S_OK;
}

// Reads and writes of plain values.
template <class V>
HRESULT ReadValue(V value, V* out) {
  // Getters built on this fail only for a null out-pointer, so a caller that passes a real address
  // may ignore the result.
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// No range check happens here. A setter whose value has limits must test it before calling, as
// put_PagePoolSize and put_PageSynthesisMode do; setters that call this directly accept any number
// of the type.
template <class V>
HRESULT WriteValue(V value, V* field) {
  *field = value;
  return S_OK;
}

// Turns any non-zero value into VARIANT_TRUE.
inline VARIANT_BOOL AsVariantBool(VARIANT_BOOL value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// Writes of on/off settings: any non-zero value is stored as VARIANT_TRUE.
inline HRESULT WriteFlag(VARIANT_BOOL on, VARIANT_BOOL* field) { return WriteValue(AsVariantBool(on), field); }

// A holder's in-argument for one of its sub-objects: E_INVALIDARG with
// `missing` as the error text for none, else the holder keeps a reference.
template <class T>
HRESULT TakeIn(T* given, platform::ComPtr<T>* held, const char16_t* missing) {
  if (!given) return platform::ReportError(E_INVALIDARG, missing);
  // This is the reference the holder keeps. It is taken before the assignment lets go of the
  // former object, so handing in the object that is already held cannot drop its last reference.
  given->AddRef();
  *held = platform::ComPtr<T>(given);
  return S_OK;
}

class CSynthesisParamsForDocument : public platform::ComObject<ISynthesisParamsForDocument> {
 public:
  // Refuses sizes below 1, so the field holds a positive number at all times, starting from its
  // default.
  HRESULT put_PagePoolSize(int32_t size) override;
  HRESULT get_PagePoolSize(int32_t* size) override { return ReadValue(m_PagePoolSize, size); }
  // VARIANT_TRUE is -1, so a client that passes 1 here reads back -1. Comparing with VARIANT_FALSE
  // works for either form; comparing with 1 does not.
  HRESULT put_LowMemoryMode(VARIANT_BOOL on) override { return WriteFlag(on, &m_LowMemoryMode); }
  HRESULT get_LowMemoryMode(VARIANT_BOOL* on) override { return ReadValue(m_LowMemoryMode, on); }

 private:
  int32_t m_PagePoolSize = 16;
  VARIANT_BOOL m_LowMemoryMode = VARIANT_FALSE;
};

class CPagePreprocessingParams : public platform::ComObject<IPagePreprocessingParams> {
 public:
  HRESULT put_CorrectOrientation(VARIANT_BOOL on) override;
  HRESULT get_CorrectOrientation(VARIANT_BOOL* on) override { return ReadValue(m_CorrectOrientation, on); }

 private:
  VARIANT_BOOL m_CorrectOrientation = VARIANT_FALSE;
};

class CTableAnalysisParams : public platform::ComObject<ITableAnalysisParams> {
 public:
  HRESULT put_SplitOnlyBySeparators(VARIANT_BOOL on) override { return WriteFlag(on, &m_SplitOnlyBySeparators); }
  HRESULT get_SplitOnlyBySeparators(VARIANT_BOOL* on) override { return ReadValue(m_SplitOnlyBySeparators, on); }

 private:
  VARIANT_BOOL m_SplitOnlyBySeparators = VARIANT_FALSE;
};

// Besides its own switches this object owns the table settings. There is no setter for them, so
// the sub-object made in the constructor stays the same for the holder's whole life.
class CPageAnalysisParams : public platform::ComObject<IPageAnalysisParams> {
 public:
  CPageAnalysisParams();
  HRESULT put_NoShadowsMode(VARIANT_BOOL on) override { return WriteFlag(on, &m_NoShadowsMode); }
  HRESULT get_NoShadowsMode(VARIANT_BOOL* on) override { return ReadValue(m_NoShadowsMode, on); }
  HRESULT put_EnableTextExtractionMode(VARIANT_BOOL on) override { return WriteFlag(on, &m_TextExtraction); }
  HRESULT get_EnableTextExtractionMode(VARIANT_BOOL* on) override { return ReadValue(m_TextExtraction, on); }
  HRESULT put_DetectPictures(VARIANT_BOOL on) override { return WriteFlag(on, &m_DetectPictures); }
  HRESULT get_DetectPictures(VARIANT_BOOL* on) override { return ReadValue(m_DetectPictures, on); }
  HRESULT get_TableAnalysisParams(ITableAnalysisParams** params) override { return GiveOut(m_Tables, params); }

 private:
  VARIANT_BOOL m_NoShadowsMode = VARIANT_FALSE;
  VARIANT_BOOL m_TextExtraction = VARIANT_FALSE;
  // On by default, unlike the other switches of this class, so a client has to turn picture
  // detection off explicitly.
  VARIANT_BOOL m_DetectPictures = VARIANT_TRUE;
  platform::ComPtr<ITableAnalysisParams> m_Tables;
};

// The language is the one sub-object here that no constructor creates: it comes from the client
// through put_TextLanguage, which refuses null, so once set it can be replaced but not cleared.
class CRecognizerParams : public platform::ComObject<IRecognizerParams> {
 public:
  HRESULT put_TextLanguage(ITextLanguage* language) override;
  // Reports S_OK even before a language has been set, so success alone does not tell the caller
  // that it received one.
  HRESULT get_TextLanguage(ITextLanguage** language) override { return GiveOut(m_Language, language); }
  HRESULT put_ErrorHighlightLevel(ErrorHighlightLevelEnum level) override { return WriteValue(level, &m_HighlightLevel); }
  HRESULT get_ErrorHighlightLevel(ErrorHighlightLevelEnum* level) override { return ReadValue(m_HighlightLevel, level); }

 private:
  platform::ComPtr<ITextLanguage> m_Language;
  ErrorHighlightLevelEnum m_HighlightLevel = 1;
};

class CObjectsExtractionParams : public platform::ComObject<IObjectsExtractionParams> {
 public:
  HRESULT put_FullTextIndexDA(VARIANT_BOOL on) override { return WriteFlag(on, &m_FullTextIndex); }
  HRESULT put_EnableAggressiveTextExtraction(VARIANT_BOOL on) override { return WriteFlag(on, &m_Aggressive); }
  HRESULT get_EnableAggressiveTextExtraction(VARIANT_BOOL* on) override { return ReadValue(m_Aggressive, on); }
  HRESULT put_DetectTextOnPictures(VARIANT_BOOL on) override { return WriteFlag(on, &m_TextOnPictures); }
  HRESULT get_DetectTextOnPictures(VARIANT_BOOL* on) override { return ReadValue(m_TextOnPictures, on); }

 private:
  VARIANT_BOOL m_FullTextIndex = VARIANT_FALSE;
  VARIANT_BOOL m_Aggressive = VARIANT_FALSE;
  VARIANT_BOOL m_TextOnPictures = VARIANT_FALSE;
};

// The four sub-objects are created together in the constructor and cannot be replaced, so a
// pointer fetched once keeps showing the settings of this object.
class CPageProcessingParams : public platform::ComObject<IPageProcessingParams> {
 public:
  CPageProcessingParams();
  HRESULT get_PagePreprocessingParams(IPagePreprocessingParams** p) override { return GiveOut(m_Preprocessing, p); }
  HRESULT get_PageAnalysisParams(IPageAnalysisParams** p) override { return GiveOut(m_Analysis, p); }
  HRESULT get_RecognizerParams(IRecognizerParams** p) override { return GiveOut(m_Recognizer, p); }
  HRESULT get_ObjectsExtractionParams(IObjectsExtractionParams** p) override { return GiveOut(m_Extraction, p); }

 private:
  platform::ComPtr<IPagePreprocessingParams> m_Preprocessing;
  platform::ComPtr<IPageAnalysisParams> m_Analysis;
  platform::ComPtr<IRecognizerParams> m_Recognizer;
  platform::ComPtr<IObjectsExtractionParams> m_Extraction;
};

class CDocumentProcessingParams : public platform::ComObject<IDocumentProcessingParams> {
 public:
  CDocumentProcessingParams();
  HRESULT get_PageProcessingParams(IPageProcessingParams** p) override { return GiveOut(m_Page, p); }
  // Swaps the held object for the client's. A pointer fetched earlier through the getter then
  // still refers to the former object, and writes to it no longer reach this document's settings.
  // One object given to two holders is shared by both.
  HRESULT put_SynthesisParamsForDocument(ISynthesisParamsForDocument* params) override;
  HRESULT get_SynthesisParamsForDocument(ISynthesisParamsForDocument** p) override { return GiveOut(m_Synthesis, p); }

 private:
  platform::ComPtr<IPageProcessingParams> m_Page;
  platform::ComPtr<ISynthesisParamsForDocument> m_Synthesis;
};

// The interface methods here only write. The two public fields let C++ code that holds the class
// itself read the values back without a getter.
class CPrepareImageMode : public platform::ComObject<IPrepareImageMode> {
 public:
  HRESULT put_CorrectSkewMode(CorrectSkewModeEnum mode) override { return WriteValue(mode, &correctSkewMode); }
  HRESULT put_CreatePreview(VARIANT_BOOL on) override { return WriteFlag(on, &m_CreatePreview); }
  HRESULT put_DiscardColorImage(VARIANT_BOOL on) override { return WriteFlag(on, &discardColorImage); }
  HRESULT put_ImageCompression(ImageCompressionEnum compression) override { return WriteValue(compression, &m_Compression); }
  HRESULT put_UseFastBinarization(VARIANT_BOOL on) override { return WriteFlag(on, &m_FastBinarization); }

  CorrectSkewModeEnum correctSkewMode = CSM_DoNotCorrect;
  VARIANT_BOOL discardColorImage = VARIANT_FALSE;

 private:
  // On by default, while the other switches of this class start off.
  VARIANT_BOOL m_CreatePreview = VARIANT_TRUE;
  ImageCompressionEnum m_Compression = IC_NoCompression;
  VARIANT_BOOL m_FastBinarization = VARIANT_FALSE;
};

class CIntsCollection : public platform::ComObject<IIntsCollection> {
 public:
  HRESULT Add(int32_t value) override;
  HRESULT get_Count(int32_t* count) override;
  HRESULT Item(int32_t index, int32_t* value) override;
  // Returns the live vector, not a copy. A later Add may reallocate it, so iterators and element
  // references must not be kept across one; the collection must also outlive the returned
  // reference.
  const std::vector<int>& Values() const { return m_Values; }

 private:
  std::vector<int> m_Values;
};

// Export parameter objects.
class CRTFExportParams : public platform::ComObject<IRTFExportParams> {
 public:
  // Accepts only modes from PSM_RTFPlainText to PSM_RTFEditableCopy; the default is the upper end
  // of that range.
  HRESULT put_PageSynthesisMode(PageSynthesisModeEnum mode) override;
  HRESULT get_PageSynthesisMode(PageSynthesisModeEnum* mode) override { return ReadValue(m_Mode, mode); }

 private:
  PageSynthesisModeEnum m_Mode = PSM_RTFEditableCopy;
};
// Classes with an empty body carry no settings of their own. They still give their format a
// distinct object and interface, which a client can create and pass like the others.
class CHTMLExportParams : public platform::ComObject<IHTMLExportParams> {};
class CPDFExportParams : public platform::ComObject<IPDFExportParams> {};
class CTextExportParams : public platform::ComObject<ITextExportParams> {};
class CXMLExportParams : public platform::ComObject<IXMLExportParams> {};
class CXLExportParams : public platform::ComObject<IXLExportParams> {
 public:
  HRESULT put_BackgroundColorMode(BackgroundColorModeEnum mode) override { return WriteValue(mode, &m_Background); }
  HRESULT put_ConvertStringsToNumbers(VARIANT_BOOL on) override { return WriteFlag(on, &m_Numbers); }
  // WriteXlsxFile reads this through the interface to decide whether cell texts that look like
  // numbers are stored as numbers.
  HRESULT get_ConvertStringsToNumbers(VARIANT_BOOL* on) override { return ReadValue(m_Numbers, on); }
  HRESULT put_PaperSize(XLPaperSizeEnum size) override { return WriteValue(size, &m_Paper); }

 private:
  BackgroundColorModeEnum m_Background = 0;
  VARIANT_BOOL m_Numbers = VARIANT_FALSE;
  XLPaperSizeEnum m_Paper = 0;
};
class CPPTExportParams : public platform::ComObject<IPPTExportParams> {
 public:
  HRESULT put_KeepLines(VARIANT_BOOL on) override { return WriteFlag(on, &m_KeepLines); }
  // WritePptxFile reads this to choose between line breaks as recognised and paragraphs that flow
  // freely.
  HRESULT get_KeepLines(VARIANT_BOOL* on) override { return ReadValue(m_KeepLines, on); }
  HRESULT put_WrapTextInBlock(VARIANT_BOOL on) override { return WriteFlag(on, &m_Wrap); }

 private:
  VARIANT_BOOL m_KeepLines = VARIANT_FALSE;
  VARIANT_BOOL m_Wrap = VARIANT_FALSE;
};
class CAltoExportParams : public platform::ComObject<IAltoExportParams> {};
class CEBookExportParams : public platform::ComObject<IEBookExportParams> {};

}  // namespace ocrengine
