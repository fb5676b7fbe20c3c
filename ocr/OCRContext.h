#pragma once

// The adapter's one global context: the engine, its processing parameters and
// document, and the settings every recognition uses. Null while the engine
// is not started. One caller thread; no lock.

#include <string>

#include "ocr/OCRFunctionTable.h"
#include "platform/ocrengine/fr_interfaces.h"

// The caller's progress callback; owned by the context.
struct OCRProgressParam {
  void* userData = nullptr;
  OCRProgressCallback progressCbk = nullptr;
};

// The loaded engine library.
struct OCREngineFuncs {
  void* hEngineModule = nullptr;
  GetEngineObjectExFunc pGetEngineObjectEx = nullptr;
  DeinitializeEngineFunc pDeinitializeEngine = nullptr;
};

struct OCRContext {
  IEngine* Engine = nullptr;                                // one reference
  IDocumentProcessingParams* ptrDocProcessingParams = nullptr;  // one reference
  IFRDocument* frDocument = nullptr;                        // one reference
  std::u16string curLang;                                   // engine language names, comma-separated
  OCRProgressParam* progressParam = nullptr;                // owned
  void* eventUserData = nullptr;
  OCREventCallback eventCbk = nullptr;
  OCREngineFuncs* pOCRFuncs = nullptr;                      // owned
  std::u16string profileName;
};

extern OCRContext* g_pContext;
