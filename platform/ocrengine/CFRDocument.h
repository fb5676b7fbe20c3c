/*
 * Declares the document class, which joins a list of pages to a shared recogniser. Pages are added
 * first, then processed, then read or exported; the flushing policy decides whether their images
 * may leave memory in between. Callers can subscribe to its events through FindConnectionPoint.
 */
#pragma once

// An engine document: page images, their recognition and export.

#include <memory>
#include <string>
#include <vector>

#include "platform/ocrengine/CConnectionPoint.h"
#include "platform/ocrengine/CFRPage.h"
#include "platform/ocrengine/fr_interfaces.h"

namespace ocrengine {

class CTesseractRecognizer;

class CFRDocument : public platform::ComObject<IFRDocument>, public IConnectionPointContainer {
 public:
  explicit CFRDocument(std::shared_ptr<CTesseractRecognizer> recognizer);

  // Both bases are COM interfaces, so these three forward to ComObject: a call through either one
  // then meets the same identity and the same reference count.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    return ComObject<IFRDocument>::QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return ComObject<IFRDocument>::AddRef(); }
  ULONG Release() override { return ComObject<IFRDocument>::Release(); }

  HRESULT put_PageFlushingPolicy(PageFlushingPolicyEnum policy) override;
  HRESULT AddImageFile(BSTR path, IPrepareImageMode* mode, IIntsCollection* pageIndexes) override;
  HRESULT AddImageFileWithPassword(BSTR path, BSTR password, IPrepareImageMode* mode,
                                   IIntsCollection* pageIndexes) override;
  HRESULT AddImageDocument(IImageDocument* image) override;
  HRESULT Process(IDocumentProcessingParams* params) override;
  HRESULT get_Pages(IFRPages** pages) override;
  HRESULT get_PlainText(IPlainText** text) override;
  HRESULT Export(BSTR path, FileExportFormatEnum format, IUnknown* params) override;
  HRESULT Close() override;
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

 protected:
  ~CFRDocument() override;
  HRESULT QueryOther(REFIID riid, void** ppv) override;

 private:
  // Shared by both AddImageFile methods; a null password means that none was given.
  HRESULT AddFile(BSTR path, const std::u16string* password, IIntsCollection* pageIndexes);
  void AppendPage(platform::ComPtr<CImageDocument> image);
  // The private folder flushed page images go to; made on first use.
  std::string FlushFolder();
  // Flushes the oldest recognised pages held in memory beyond `poolSize`.
  void KeepPagePool(int poolSize);

  // Held jointly, so the recogniser lasts as long as the document does.
  std::shared_ptr<CTesseractRecognizer> m_pRecognizer;
  // In document order; the position is the page index used in events.
  std::vector<platform::ComPtr<CFRPage>> m_Pages;
  platform::ComPtr<CConnectionPoint<IFRDocumentEvents>> m_Events;
  PageFlushingPolicyEnum m_FlushingPolicy = PFP_KeepInMemory;
  // Empty until a page first needs a flush folder.
  std::string m_CacheFolder;
};

}  // namespace ocrengine
