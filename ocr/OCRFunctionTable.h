#pragma once

// The OCR adapter's interface for its callers: the four exports of
// libquillon_ocr.so, the table of numbered functions GetOCRFuncs hands out,
// and the records and callbacks the table functions take. Texts are UTF-16,
// zero-terminated.

#include <cstdint>

#include "platform/ocrengine/fr_interfaces.h"

extern "C" {

// Progress: called with values 0..100 while the engine works and 1.0 at the
// end of a recognition; answering 0 asks the engine to stop.
typedef int32_t (*OCRProgressCallback)(void* userData, double value);
// Events of the engine and of the layout walk (7 for each page walked).
typedef void (*OCREventCallback)(void* eventUserData, int32_t value);

// One entry of the function table: the function's id and its address.
struct OCRFunctionEntry {
  int32_t id;
  void* function;
};

// Engine information (GetOCREngineInfo); free it with FreeOCREngineInfo.
struct OCREngineInfo {
  const char16_t* engineName;
  const char16_t* vendor;
  int32_t countA;
  int32_t countB;                       // entries of languageCodes
  const char16_t (*languageCodes)[8];   // zero-terminated codes, 8 units each
};

// A page image handed to recognition. The bitmap stays the caller's.
struct FXImage {
  uint32_t hBitmap;       // GDI bitmap handle (platform/ddi)
  int32_t horizontalDPI;
  int32_t verticalDPI;
};

// The exports.
__attribute__((visibility("default"))) int32_t GetOCRFuncs(void* caller, const OCRFunctionEntry** table,
                                                           int32_t* count);
__attribute__((visibility("default"))) uint32_t GetOCRVersion(void* caller);
__attribute__((visibility("default"))) int32_t StartRecognizePage(void* unused);
__attribute__((visibility("default"))) void EndRecognizePage(void* unused);
}

// Function ids of the table.
enum OCRFunctionId : int32_t {
  OCRF_GetOCREngineInfo = 0x00,
  OCRF_FreeOCREngineInfo = 0x01,
  OCRF_GetOCREngineName = 0x02,
  OCRF_GetOCREngineVendor = 0x03,
  OCRF_GetOCRInfoCountA = 0x04,
  OCRF_GetOCRInfoCountB = 0x05,
  OCRF_GetOCRLanguageCode = 0x06,
  OCRF_InitOCREngine = 0x14,
  OCRF_DeinitOCREngine = 0x16,
  OCRF_SetOCRProgressCallback = 0x17,
  OCRF_SetOCRLanguages = 0x18,
  OCRF_SetOCREventCallback = 0x19,
  OCRF_RecognizeOCRLayout = 0x29,
  OCRF_FreeOCRLayout = 0x2A,
  OCRF_GetOCRPageCount = 0x2B,
  OCRF_GetOCRWordCount = 0x2C,
  OCRF_GetOCRWordText = 0x2D,
  OCRF_GetOCRWordRect = 0x2E,
  OCRF_GetOCRWordFontName = 0x2F,
  OCRF_GetOCRWordFontSize = 0x30,
  OCRF_IsOCRWordUncertain = 0x31,
  OCRF_GetOCRPageSkewAngle = 0x32,
  OCRF_GetOCRWordOrientation = 0x33,
  OCRF_GetOCRWordCharset = 0x34,
  OCRF_GetOCRWordFlags = 0x35,
  OCRF_RecognizeOCRText = 0x3C,
  OCRF_ExportOCRDocument = 0x5A,
  OCRF_SetOCRProfile = 0x5E,
  OCRF_DetectOCRImageSkew = 0x5F,
};

// The signatures of the table functions, for callers that look them up.
using GetOCREngineInfoFunc = OCREngineInfo* (*)(void* caller);
using FreeOCREngineInfoFunc = void (*)(void* caller, OCREngineInfo* info);
using GetOCREngineTextFunc = const char16_t* (*)(void* caller, OCREngineInfo* info);
using GetOCRInfoCountFunc = int32_t (*)(void* caller, OCREngineInfo* info);
using GetOCRLanguageCodeFunc = const char16_t* (*)(void* caller, OCREngineInfo* info, int32_t index);
using InitOCREngineFunc = int32_t (*)(void* caller, void* reserved1, const char16_t* languages, void* reserved2);
using DeinitOCREngineFunc = void (*)(void* caller);
using SetOCRProgressCallbackFunc = int32_t (*)(OCRProgressCallback callback, void* userData);
using SetOCRLanguagesFunc = int32_t (*)(void* caller, const char16_t* languages);
using SetOCREventCallbackFunc = uint8_t (*)(OCREventCallback callback, void* eventUserData);
using RecognizeOCRLayoutFunc = int32_t (*)(void* caller, const FXImage* image, void** pageList,
                                           int32_t keepDocument);
using FreeOCRLayoutFunc = void (*)(void* caller, void* pageList);
using GetOCRPageCountFunc = int32_t (*)(void* caller, void* pageList);
using GetOCRWordCountFunc = int32_t (*)(void* caller, void* pageList, uint32_t page);
using GetOCRWordTextFunc = const char16_t* (*)(void* caller, void* pageList, uint32_t page, uint32_t word);
using GetOCRWordRectFunc = const int32_t* (*)(void* caller, void* pageList, uint32_t page, uint32_t word);
using GetOCRWordFontSizeFunc = double (*)(void* caller, void* pageList, uint32_t page, uint32_t word);
using IsOCRWordUncertainFunc = uint8_t (*)(void* caller, void* pageList, uint32_t page, uint32_t word);
using GetOCRPageSkewAngleFunc = double (*)(void* caller, void* pageList, uint32_t page);
using GetOCRWordValueFunc = int32_t (*)(void* caller, void* pageList, uint32_t page, uint32_t word);
using RecognizeOCRTextFunc = int32_t (*)(void* caller, const FXImage* image, IPlainText** plainText,
                                         int32_t keepDocument);
using SetOCRProfileFunc = int32_t (*)(void* caller, const char16_t* profile);
using ExportOCRDocumentFunc = int32_t (*)(void* caller, uint32_t format, const int32_t* pageIndexes,
                                          int32_t pageCount, const char16_t* inputFile, const char16_t* outputFile,
                                          const char16_t* password, int32_t keepDocument,
                                          int32_t splitTablesBySeparators, int32_t rtfMode);
using DetectOCRImageSkewFunc = double (*)(void* caller, uint32_t hBitmap, int32_t xResolution, int32_t yResolution);
