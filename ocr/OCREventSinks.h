#pragma once

// The event sinks a recognition or export connects while the engine works:
// they pass progress and page events to the caller's callbacks and let the
// caller's thread run its waiting messages. They live on the stack of the
// call that connects them and are not reference counted.

#include "ocr/OCRContext.h"
#include "platform/ocrengine/fr_interfaces.h"

class pageCallback : public IFRPageEvents {
 public:
  explicit pageCallback(OCRContext* context) : m_pContext(context) {}
  virtual ~pageCallback() = default;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT OnProgress(IFRPage* sender, int32_t percentage, VARIANT_BOOL* cancel) override;
  HRESULT OnWarning(IFRPage* sender, int32_t reason, VARIANT_BOOL* cancel) override;
  HRESULT OnBlockProcessed(IFRPage* sender, int32_t blockIndex, int32_t blockCount, VARIANT_BOOL* cancel) override;
  HRESULT OnStageChanged(IFRPage* sender, int32_t stage) override;

 private:
  OCRContext* m_pContext;
};

class docCallback : public IFRDocumentEvents {
 public:
  explicit docCallback(OCRContext* context) : m_pContext(context) {}
  virtual ~docCallback() = default;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT OnProgress(IFRDocument* sender, int32_t percentage, VARIANT_BOOL* cancel) override;
  HRESULT OnPageProcessed(IFRDocument* sender, int32_t pageIndex, VARIANT_BOOL* cancel) override;
  HRESULT OnProcessingStarted(int32_t firstPage, int32_t pageCount, int32_t reserved) override;

 private:
  OCRContext* m_pContext;
};

// Forwards one progress value to the caller's callback and sets the stop
// flag from its answer (0 asks to stop), then runs the thread's messages.
HRESULT ForwardOCRProgress(OCRContext* context, int32_t percentage, VARIANT_BOOL* cancel);
