// Engine start and stop, languages, profile and callbacks.

#include <dlfcn.h>

#include <regex>
#include <string>

#include "ocr/OCRContext.h"
#include "ocr/ocr_errors.h"
#include "ocr/ocr_functions.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/utf16_conversion.h"

OCRContext* g_pContext = nullptr;

namespace {

// Where the engine library lives, below the host program's folder.
const char kEngineFolder[] = "/Component/TextRecognizer/Engine/";
const char kEngineLibrary[] = "libFREngine.so";

// Code patterns and engine language names, in the order they are applied
// backwards.
const struct {
  const char* pattern;
  const char* name;
} kLanguages[] = {
    {"\\ben\\b", "English"},          {"\\bfr\\b", "French"},         {"\\bit\\b", "Italian"},
    {"\\bde\\b", "German"},           {"\\bes\\b", "Spanish"},        {"\\bpl\\b", "Polish"},
    {"\\bru\\b", "Russian"},          {"\\bzh_cn\\b", "ChinesePRC"},  {"\\bzh_tw\\b", "ChineseTaiwan"},
    {"\\bja\\b", "Japanese"},         {"\\bko\\b", "Korean"},         {"\\bpt\\b", "PortugueseStandard"},
    {"\\btr\\b", "Turkish"},          {"\\bnl\\b", "Dutch"},          {"\\blt\\b", "Lithuanian"},
    {"\\blv\\b", "Latvian"},          {"\\bet\\b", "Estonian"},       {"\\bfi\\b", "Finnish"},
    {"\\bth\\b", "Thai"},             {"\\bno\\b", "Norwegian"},      {"\\bda\\b", "Danish"},
    {"\\bis\\b", "Icelandic"},        {"\\bsv\\b", "Swedish"},        {"\\bhy\\b", "ArmenianEastern"},
    {"\\bro\\b", "Romanian"},         {"\\bsk\\b", "Slovak"},         {"\\bcs\\b", "Czech"},
    {"\\bhu\\b", "Hungarian"},        {"\\bar\\b", "Arabic"},         {"\\biw\\b", "Hebrew"},
};

template <class T>
void ReleaseField(T*& field) {
  if (field) {
    T* object = field;
    field = nullptr;
    object->Release();
  }
}

// Frees a context and all it holds. The engine library is opened so that it
// stays mapped after dlclose: its recognizer's worker threads may outlive the
// handle.
void FreeContext(OCRContext* context) {
  if (!context) return;
  ReleaseField(context->ptrDocProcessingParams);
  ReleaseField(context->frDocument);
  ReleaseField(context->Engine);
  if (context->pOCRFuncs && context->pOCRFuncs->hEngineModule) dlclose(context->pOCRFuncs->hEngineModule);
  delete context->progressParam;
  delete context->pOCRFuncs;
  delete context;
}

}  // namespace

std::u16string MakeEngineLanguageList(const char16_t* languages) {
  std::u16string list = u"English,";
  if (languages) list += languages;
  std::u16string compact;
  for (char16_t c : list)
    if (c != u' ') compact += c;
  // The patterns work on the UTF-8 form: bytes of characters outside ASCII
  // are not word characters, as those characters are not for the patterns.
  std::string text = platform::Utf16ToUtf8(compact);
  for (int i = static_cast<int>(std::size(kLanguages)) - 1; i >= 0; --i)
    text = std::regex_replace(text, std::regex(kLanguages[i].pattern, std::regex::ECMAScript), kLanguages[i].name);
  return platform::Utf8ToUtf16(text);
}

int32_t InitOCREngine(void* caller, void*, const char16_t* languages, void*) {
  if (g_pContext) return 0;
  // Without the program's folder there is no engine to load (a relative
  // path would load whatever the current folder holds).
  const std::string programDir = platform::GetProgramLibraryDir();
  if (programDir.empty()) return -2;
  const std::string path = programDir + kEngineFolder + kEngineLibrary;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!module) return -2;

  auto* context = new OCRContext;
  context->pOCRFuncs = new OCREngineFuncs;
  context->pOCRFuncs->hEngineModule = module;
  context->pOCRFuncs->pGetEngineObjectEx = reinterpret_cast<GetEngineObjectExFunc>(dlsym(module, "GetEngineObjectEx"));
  context->pOCRFuncs->pDeinitializeEngine = reinterpret_cast<DeinitializeEngineFunc>(dlsym(module, "DeinitializeEngine"));
  if (!context->pOCRFuncs->pGetEngineObjectEx) {
    FreeContext(context);
    return -7;
  }
  try {
    HRESULT res = context->pOCRFuncs->pGetEngineObjectEx(nullptr, nullptr, 0, &context->Engine);
    CHECK_ABBYY(u"res", res);
    if (res != 0 || !context->Engine) {
      FreeContext(context);
      return -7;
    }
    g_pContext = context;
    CHECK_ABBYY(u"g_pContext->Engine->CreateFRDocument(&g_pContext->frDocument)",
                g_pContext->Engine->CreateFRDocument(&g_pContext->frDocument));
    CHECK_ABBYY(u"g_pContext->Engine->CreateDocumentProcessingParams(&g_pContext->ptrDocProcessingParams)",
                g_pContext->Engine->CreateDocumentProcessingParams(&g_pContext->ptrDocProcessingParams));
    CHECK_ABBYY(u"g_pContext->frDocument->put_PageFlushingPolicy(PFP_FlushToDisk)",
                g_pContext->frDocument->put_PageFlushingPolicy(PFP_FlushToDisk));
    platform::ComPtr<ISynthesisParamsForDocument> ptrSPFD;
    CHECK_ABBYY(u"g_pContext->Engine->CreateSynthesisParamsForDocument(&ptrSPFD)",
                g_pContext->Engine->CreateSynthesisParamsForDocument(ptrSPFD.GetBuffer()));
    CHECK_ABBYY(u"ptrSPFD->put_PagePoolSize(32)", ptrSPFD->put_PagePoolSize(32));
    CHECK_ABBYY(u"ptrSPFD->put_LowMemoryMode(VARIANT_TRUE)", ptrSPFD->put_LowMemoryMode(VARIANT_TRUE));
    CHECK_ABBYY(u"g_pContext->ptrDocProcessingParams->put_SynthesisParamsForDocument(ptrSPFD)",
                g_pContext->ptrDocProcessingParams->put_SynthesisParamsForDocument(ptrSPFD.get()));
  } catch (const CAbbyyException& e) {
    WriteOCRExceptionLog(e.Text());
    FreeContext(context);
    g_pContext = nullptr;
    return -8;
  }
  SetOCRLanguages(caller, languages);
  return 0;
}

void DeinitOCREngine(void*) {
  if (!g_pContext) return;
  OCRContext* context = g_pContext;
  ReleaseField(context->ptrDocProcessingParams);
  ReleaseField(context->frDocument);
  ReleaseField(context->Engine);
  if (context->pOCRFuncs && context->pOCRFuncs->pDeinitializeEngine) {
    try {
      CHECK_ABBYY(u"g_pContext->pOCRFuncs->pDeinitializeEngine()", context->pOCRFuncs->pDeinitializeEngine());
    } catch (const CAbbyyException& e) {
      WriteOCRExceptionLog(e.Text());
    }
  }
  g_pContext = nullptr;
  FreeContext(context);
}

int32_t SetOCRLanguages(void*, const char16_t* languages) {
  if (!g_pContext) return 0;
  // The list is kept as given; a language the engine cannot recognise is
  // named in the exception log when a recognition asks for it.
  g_pContext->curLang = MakeEngineLanguageList(languages);
  return 1;
}

int32_t SetOCRProfile(void*, const char16_t* profile) {
  if (!profile || !*profile) return -10;
  std::u16string name;
  for (const char16_t* c = profile; *c; ++c)
    if (*c != u' ') name += *c;
  if (name != u"DocumentConversion_Accuracy" && name != u"DocumentConversion_Speed") return -10;
  // Before the start there is no context to keep it in; the name is valid.
  if (g_pContext) g_pContext->profileName = name;
  return 0;
}

int32_t SetOCRProgressCallback(OCRProgressCallback progressCbk, void* userData) {
  if (!g_pContext) return 0;
  delete g_pContext->progressParam;  // a later registration replaces an unused one
  g_pContext->progressParam = new OCRProgressParam{userData, progressCbk};
  return 1;
}

uint8_t SetOCREventCallback(OCREventCallback eventCbk, void* eventUserData) {
  if (!g_pContext) return 0;
  g_pContext->eventCbk = eventCbk;
  g_pContext->eventUserData = eventUserData;
  return 1;
}
