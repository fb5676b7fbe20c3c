#include "ocr/OCREventSinks.h"

#include <dlfcn.h>

#include "platform/ocrengine/com/message_pump.h"

namespace {

// A ready source that stays ready (an idle handler) would keep the pump
// going for ever; after this many dispatches it returns to the engine.
constexpr int kMaxPumpedDispatches = 10000;

// Runs the calling thread's waiting events: through the hook when the
// program installed one in this library, and through the thread's GLib main
// context, the event loop of Qt and GTK programs on Linux, looked up in the
// process at run time (a caller without GLib has none to run). The context
// of another thread is not acquired and dispatches nothing.
void PumpCallerEvents() {
  platform::PumpThreadMessages();
  using Iterate = int (*)(void*, int);
  using ThreadDefault = void* (*)();
  static const Iterate iterate = reinterpret_cast<Iterate>(dlsym(RTLD_DEFAULT, "g_main_context_iteration"));
  static const ThreadDefault threadDefault =
      reinterpret_cast<ThreadDefault>(dlsym(RTLD_DEFAULT, "g_main_context_get_thread_default"));
  if (!iterate) return;
  void* context = threadDefault ? threadDefault() : nullptr;  // null: the global default context
  for (int i = 0; i < kMaxPumpedDispatches && iterate(context, 0); ++i) {
  }
}

}  // namespace

HRESULT ForwardOCRProgress(OCRContext* context, int32_t percentage, VARIANT_BOOL* cancel) {
  const double value = static_cast<double>(percentage);
  int32_t answer = 1;
  if (context && context->progressParam && context->progressParam->progressCbk)
    answer = context->progressParam->progressCbk(context->progressParam->userData, value);
  if (cancel) *cancel = answer != 0 ? VARIANT_FALSE : VARIANT_TRUE;
  PumpCallerEvents();
  return S_OK;
}

// Each sink answers for IUnknown and its own event interface. (Handing a
// page sink out as document events would let the engine call page
// operations through the document's slots, whose arguments differ.)
HRESULT pageCallback::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IUnknown::kIid || riid == IFRPageEvents::kIid) {
    *ppv = static_cast<IFRPageEvents*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT pageCallback::OnProgress(IFRPage*, int32_t percentage, VARIANT_BOOL* cancel) {
  return ForwardOCRProgress(m_pContext, percentage, cancel);
}

HRESULT pageCallback::OnWarning(IFRPage*, int32_t, VARIANT_BOOL* cancel) {
  if (cancel) *cancel = VARIANT_FALSE;
  return S_OK;
}

HRESULT pageCallback::OnBlockProcessed(IFRPage*, int32_t, int32_t, VARIANT_BOOL* cancel) {
  if (cancel) *cancel = VARIANT_FALSE;
  return S_OK;
}

HRESULT pageCallback::OnStageChanged(IFRPage*, int32_t stage) {
  if (m_pContext && m_pContext->eventCbk) m_pContext->eventCbk(m_pContext->eventUserData, stage);
  return S_OK;
}

HRESULT docCallback::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IUnknown::kIid || riid == IFRDocumentEvents::kIid) {
    *ppv = static_cast<IFRDocumentEvents*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT docCallback::OnProgress(IFRDocument*, int32_t percentage, VARIANT_BOOL* cancel) {
  return ForwardOCRProgress(m_pContext, percentage, cancel);
}

HRESULT docCallback::OnPageProcessed(IFRDocument*, int32_t, VARIANT_BOOL* cancel) {
  if (!cancel) return E_POINTER;
  *cancel = VARIANT_FALSE;
  return S_OK;
}

HRESULT docCallback::OnProcessingStarted(int32_t, int32_t, int32_t) { return S_OK; }
