#pragma once

// The adapter's table functions and the workers behind them. Callers outside
// the library reach the table functions through GetOCRFuncs only.

#include <cstdint>
#include <string>

#include "ocr/OCRFunctionTable.h"
#include "ocr/OCRPage.h"

// Engine information (no engine needed).
OCREngineInfo* GetOCREngineInfo(void* caller);
void FreeOCREngineInfo(void* caller, OCREngineInfo* info);
const char16_t* GetOCREngineName(void* caller, OCREngineInfo* info);
const char16_t* GetOCREngineVendor(void* caller, OCREngineInfo* info);
int32_t GetOCRInfoCountA(void* caller, OCREngineInfo* info);
int32_t GetOCRInfoCountB(void* caller, OCREngineInfo* info);
const char16_t* GetOCRLanguageCode(void* caller, OCREngineInfo* info, int32_t index);

// Engine start, stop and settings. InitOCREngine answers 0 (started or
// running), -2 (no engine library), -7 (no engine object), -8 (an engine call
// failed). SetOCRLanguages answers 1 (set) or 0 (no engine). A language the
// engine cannot recognise (unknown, or its recognition data not installed)
// fails the recognition that uses it; the exception log names it.
int32_t InitOCREngine(void* caller, void* reserved1, const char16_t* languages, void* reserved2);
void DeinitOCREngine(void* caller);
int32_t SetOCRProgressCallback(OCRProgressCallback progressCbk, void* userData);
int32_t SetOCRLanguages(void* caller, const char16_t* languages);
int32_t SetOCRProfile(void* caller, const char16_t* profile);
uint8_t SetOCREventCallback(OCREventCallback eventCbk, void* eventUserData);
// The language list as SetOCRLanguages stores it.
std::u16string MakeEngineLanguageList(const char16_t* languages);

// Recognition.
int32_t RecognizeBitmap(void* caller, const FXImage* image, int32_t keepDocument);
ITextLanguage* makeTextLanguage();
// The engine's text language for a language list (engine names); null, with
// the engine's reason in the exception log, when the engine refuses it.
ITextLanguage* MakeTextLanguageFromList(const std::u16string& list);
int32_t RecognizeOCRText(void* caller, const FXImage* image, IPlainText** plainText, int32_t keepDocument);
double DetectOCRImageSkew(void* caller, uint32_t hBitmap, int32_t xResolution, int32_t yResolution);
// Skew in degrees from the engine's slope and rotation code.
double SkewDegrees(double slope, int32_t rotation, double pi);

// Layout records: 0 with the page list in the slot (also when only the
// engine document's final close failed), the worker's -5 or -8, or -8 with
// the slot untouched when the walk over the pages failed or there is no slot.
int32_t RecognizeOCRLayout(void* caller, const FXImage* image, void** pageList, int32_t keepDocument);
// The walk over the document's pages after recognition (steps 2 to 7 of
// RecognizeOCRLayout).
int32_t CollectOCRLayout(const FXImage* image, void** pageList);
void FreeOCRLayout(void* caller, void* pageList);
int32_t GetOCRPageCount(void* caller, void* pageList);
int32_t GetOCRWordCount(void* caller, void* pageList, uint32_t page);
const char16_t* GetOCRWordText(void* caller, void* pageList, uint32_t page, uint32_t word);
const int32_t* GetOCRWordRect(void* caller, void* pageList, uint32_t page, uint32_t word);
const char16_t* GetOCRWordFontName(void* caller, void* pageList, uint32_t page, uint32_t word);
double GetOCRWordFontSize(void* caller, void* pageList, uint32_t page, uint32_t word);
uint8_t IsOCRWordUncertain(void* caller, void* pageList, uint32_t page, uint32_t word);
double GetOCRPageSkewAngle(void* caller, void* pageList, uint32_t page);
int32_t GetOCRWordOrientation(void* caller, void* pageList, uint32_t page, uint32_t word);
int32_t GetOCRWordCharset(void* caller, void* pageList, uint32_t page, uint32_t word);
int32_t GetOCRWordFlags(void* caller, void* pageList, uint32_t page, uint32_t word);

// Export: the workers' codes are -3 (no engine), -8 (an engine failure,
// also an input file the engine cannot open or decode: the exception log
// names the file) and -9 (the engine answers the add with another result).
int32_t RecognizeImageFile(const char16_t* inputFile, const int32_t* pageIndexes, int32_t pageCount,
                           const char16_t* password, int32_t keepDocument, int32_t splitTablesBySeparators);
int32_t ExportOCRDocument(void* caller, uint32_t format, const int32_t* pageIndexes, int32_t pageCount,
                          const char16_t* inputFile, const char16_t* outputFile, const char16_t* password,
                          int32_t keepDocument, int32_t splitTablesBySeparators, int32_t rtfMode);

// The Windows character set of a locale (TranslateCharsetInfo with
// TCI_SRCLOCALE); false when the locale has none.
bool TranslateLocaleCharset(int32_t lcid, int32_t* charset);
