/*
 * Declares the page, a fixed list of pages and a holder for plain text. A page begins with an
 * image only; CFRDocument adds the result after recognition and sets the folder for flushing. The
 * list and the text objects keep their own contents, so they remain usable after the document is
 * closed.
 */
#pragma once

// A page of an engine document, its page list and the plain text of pages.

#include <memory>
#include <string>
#include <vector>

#include "platform/ocrengine/CConnectionPoint.h"
#include "platform/ocrengine/CImageDocument.h"
#include "platform/ocrengine/fr_interfaces.h"
#include "platform/ocrengine/ocr_page_model.h"

namespace ocrengine {

class CFRPage : public platform::ComObject<IFRPage>, public IConnectionPointContainer {
 public:
  explicit CFRPage(platform::ComPtr<CImageDocument> image);

  // As the class has two interface bases, these forward to ComObject so that both share one
  // reference count.
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return ComObject<IFRPage>::QueryInterface(riid, ppv); }
  ULONG AddRef() override { return ComObject<IFRPage>::AddRef(); }
  ULONG Release() override { return ComObject<IFRPage>::Release(); }

  HRESULT get_Layout(ILayout** layout) override;
  HRESULT get_ImageDocument(IImageDocument** image) override;
  HRESULT get_PlainText(IPlainText** text) override;
  HRESULT DetectResolution(IObjectsExtractionParams* params, int32_t minResolution, int32_t maxResolution,
                           int32_t* resolution) override;
  HRESULT Flush(VARIANT_BOOL save, VARIANT_BOOL* flushed) override;
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

  // Lends the pointer without adding a reference; a caller that keeps it longer than the page has
  // to add its own.
  CImageDocument* Image() const { return m_Image.get(); }
  // Null until the page is recognised; CFRDocument::Process uses this to find the pages still to
  // do.
  const std::shared_ptr<const PageResult>& Result() const { return m_Result; }
  void SetResult(std::shared_ptr<const PageResult> result) { m_Result = std::move(result); }
  CConnectionPoint<IFRPageEvents>* Events() const { return m_Events.get(); }
  // Where Flush writes the image; empty keeps images in memory.
  void SetFlushFolder(std::string folder) { m_FlushFolder = std::move(folder); }

 protected:
  HRESULT QueryOther(REFIID riid, void** ppv) override;

 private:
  platform::ComPtr<CImageDocument> m_Image;
  // Shared and read-only, so a reader holding a copy of the pointer keeps its result even if the
  // page gets a new one.
  std::shared_ptr<const PageResult> m_Result;
  platform::ComPtr<CConnectionPoint<IFRPageEvents>> m_Events;
  std::string m_FlushFolder;
};

class CFRPages : public platform::ComObject<IFRPages> {
 public:
  // Takes the vector by value: pages added to the document later do not show up in a list already
  // handed out.
  explicit CFRPages(std::vector<platform::ComPtr<CFRPage>> pages) : m_Pages(std::move(pages)) {}
  HRESULT get_Count(int32_t* count) override;
  HRESULT Item(int32_t index, IFRPage** page) override;
  HRESULT get_Element(int32_t index, IFRPage** page) override { return Item(index, page); }

 private:
  std::vector<platform::ComPtr<CFRPage>> m_Pages;
};

class CPlainText : public platform::ComObject<IPlainText> {
 public:
  explicit CPlainText(std::u16string text) : m_Text(std::move(text)) {}
  HRESULT get_Text(BSTR* text) override;

 private:
  // A copy of the text as it was when the object was made; later processing does not change it.
  std::u16string m_Text;
};

}  // namespace ocrengine
