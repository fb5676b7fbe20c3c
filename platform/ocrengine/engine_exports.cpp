// The engine library's exports.

#include <tesseract/baseapi.h>

#include "platform/ocrengine/CEngine.h"
#include "platform/ocrengine/ocr_failure_switch.h"
#include "platform/ocrengine/ocr_languages.h"
#include "platform/paths/utf16_conversion.h"

// Callers share one engine object while CEngine::Current() gives one, and each receives a
// reference to release. On failure *engine stays null and the reason waits in the calling thread's
// error slot.
extern "C" __attribute__((visibility("default"))) HRESULT GetEngineObjectEx(const OLECHAR*, const OLECHAR*, int32_t,
                                                                           IEngine** engine) {
  if (!engine) return E_POINTER;
  *engine = nullptr;
  FR_FAILURE_SWITCH("GetEngineObjectEx");
  if (ocrengine::CEngine* current = ocrengine::CEngine::Current()) {
    current->AddRef();
    *engine = current;
    return S_OK;
  }
  // One installed language is enough; once any is true, the || skips the remaining checks.
  bool any = false;
  for (const ocrengine::EngineLanguage& language : ocrengine::EngineLanguages())
    any = any || ocrengine::IsLanguageInstalled(language.code);
  if (!any)
    return platform::ReportError(
        E_FAIL, u"No recognition data is installed in " + platform::Utf8ToUtf16(ocrengine::RecognitionDataDir()) + u".");
  *engine = new ocrengine::CEngine();
  return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DeinitializeEngine() {
  FR_FAILURE_SWITCH("DeinitializeEngine");
  // Every engine object must be released first, because the next step frees data that Tesseract
  // caches for the whole process.
  if (ocrengine::CEngine::Current())
    return platform::ReportError(E_UNEXPECTED, u"The engine object is still in use.");
  tesseract::TessBaseAPI::ClearPersistentCache();
  return S_OK;
}
