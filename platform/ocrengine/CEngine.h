/*
 * Declares the COM class through which callers get their other engine objects. The interface
 * methods return an HRESULT and pass what they make or find back through their last argument. The
 * recogniser is held by shared pointer, the same type that the CFRDocument constructor takes.
 */
#pragma once

// The engine object: the factory of documents, images and parameter objects.
// One per process; GetEngineObjectEx hands out references to it.

#include <memory>

#include "platform/ocrengine/fr_interfaces.h"

namespace ocrengine {

// A forward declaration is enough here, since a shared_ptr member may name an incomplete type;
// code that creates or calls the recogniser needs its full header.
class CTesseractRecognizer;

class CEngine : public platform::ComObject<IEngine> {
 public:
  CEngine();

  HRESULT CreateFRDocument(IFRDocument** document) override;
  HRESULT CreateDocumentProcessingParams(IDocumentProcessingParams** params) override;
  HRESULT CreateSynthesisParamsForDocument(ISynthesisParamsForDocument** params) override;
  HRESULT CreatePrepareImageMode(IPrepareImageMode** mode) override;
  HRESULT OpenBitmap(int64_t bitmap, int32_t xResolution, int32_t yResolution, IPrepareImageMode* mode,
                     IImageDocument** image) override;
  HRESULT CreateCharParams(ICharParams** params) override;
  HRESULT CreateIntsCollection(IIntsCollection** collection) override;
  HRESULT CreateLanguageDatabase(ILanguageDatabase** database) override;
  HRESULT ConvertLanguageIdToLCID(int32_t languageId, int32_t* lcid) override;
  HRESULT CreateRTFExportParams(IRTFExportParams** params) override;
  HRESULT CreateHTMLExportParams(IHTMLExportParams** params) override;
  HRESULT CreatePDFExportParams(IPDFExportParams** params) override;
  HRESULT CreateTextExportParams(ITextExportParams** params) override;
  HRESULT CreateXMLExportParams(IXMLExportParams** params) override;
  HRESULT CreateXLExportParams(IXLExportParams** params) override;
  HRESULT CreatePPTExportParams(IPPTExportParams** params) override;
  HRESULT CreateAltoExportParams(IAltoExportParams** params) override;
  HRESULT CreateEBookExportParams(IEBookExportParams** params) override;

  // The living engine object, if any (not a new reference).
  static CEngine* Current();

 protected:
  // Being protected, the destructor keeps outside code from deleting the engine or placing it on
  // the stack; its lifetime follows the reference count.
  ~CEngine() override;

 private:
  // Whoever holds a copy of this pointer keeps the recogniser alive, even after the engine object
  // is gone.
  std::shared_ptr<CTesseractRecognizer> m_pRecognizer;
};

}  // namespace ocrengine
