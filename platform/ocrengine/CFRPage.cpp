/*
 * Gives access to one page's image, layout and text, and to lists of pages. The layout and text
 * come from the result that CFRDocument::Process stores in the page, while the image is there from
 * the start. Flush and DetectResolution work on the image alone.
 */
#include "platform/ocrengine/CFRPage.h"

#include <algorithm>

#include "platform/ocrengine/fr_layout.h"
#include "platform/ocrengine/fr_params.h"
#include "platform/ocrengine/ocr_failure_switch.h"

namespace ocrengine {

CFRPage::CFRPage(platform::ComPtr<CImageDocument> image)
    : m_Image(std::move(image)), m_Events(new CConnectionPoint<IFRPageEvents>) {}

HRESULT CFRPage::QueryOther(REFIID riid, void** ppv) {
  if (riid == IConnectionPointContainer::kIid) {
    *ppv = static_cast<IConnectionPointContainer*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT CFRPage::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  if (riid != IFRPageEvents::kIid) return platform::ReportError(E_NOINTERFACE, u"The page has no such events.");
  *point = m_Events.CopyOut();
  return S_OK;
}

HRESULT CFRPage::get_Layout(ILayout** layout) {
  if (!layout) return E_POINTER;
  *layout = nullptr;
  FR_FAILURE_SWITCH("get_Layout");
  // A layout needs a result, so asking too early is an error, whereas get_PlainText answers with
  // empty text.
  if (!m_Result) return platform::ReportError(E_UNEXPECTED, u"The page has not been recognised yet.");
  *layout = new CLayout(m_Result);
  return S_OK;
}

HRESULT CFRPage::get_ImageDocument(IImageDocument** image) {
  if (!image) return E_POINTER;
  *image = m_Image.CopyOut();
  return S_OK;
}

HRESULT CFRPage::get_PlainText(IPlainText** text) {
  if (!text) return E_POINTER;
  *text = new CPlainText(m_Result ? m_Result->PlainText() : std::u16string());
  return S_OK;
}

HRESULT CFRPage::DetectResolution(IObjectsExtractionParams*, int32_t minResolution, int32_t maxResolution,
                                  int32_t* resolution) {
  if (!resolution) return E_POINTER;
  FR_FAILURE_SWITCH("DetectResolution");
  // A lower limit of at least 1 also means that a missing resolution, stored as 0, cannot pass as
  // fitting below.
  if (minResolution < 1 || maxResolution < minResolution)
    return platform::ReportError(E_INVALIDARG, u"The resolution limits are not a range.");
  Pix* pix = m_Image->GetPix();
  if (!pix) return platform::ReportError(HResultFromWin32(30), u"The page image cannot be read.");
  const int declared = m_Image->Resolution();
  const int estimate = EstimateResolutionFromText(pix);
  // The image's own resolution stands unless it is missing, outside the
  // limits, or twice as far off as the text's size suggests.
  const bool declaredFits = declared >= minResolution && declared <= maxResolution;
  // Both comparisons are strict: a declared 100 stands against an estimate of 199 but not of 200.
  // An estimate of 0 means that the text gave no answer and cannot overrule a fitting value.
  if (declaredFits && (estimate == 0 || (estimate < 2 * declared && declared < 2 * estimate))) return S_OK;
  // Without an estimate 300 is suggested, then held to the limits: with a maximum of 200 the
  // answer is 200.
  const int suggested = estimate > 0 ? estimate : 300;
  *resolution = std::clamp(suggested, static_cast<int>(minResolution), static_cast<int>(maxResolution));
  return S_OK;
}

HRESULT CFRPage::Flush(VARIANT_BOOL save, VARIANT_BOOL* flushed) {
  // Cleared first, so that each early return reports that nothing was flushed;
  // CFRDocument::KeepPagePool counts by this flag.
  if (flushed) *flushed = VARIANT_FALSE;
  FR_FAILURE_SWITCH("Flush");
  // Doing nothing counts as success when saving is not wanted, no folder is set or the image has
  // already left memory.
  if (!save || m_FlushFolder.empty() || !m_Image->IsInMemory()) return S_OK;
  HRESULT hr = m_Image->FlushTo(m_FlushFolder);
  if (FAILED(hr)) return hr;
  if (flushed) *flushed = VARIANT_TRUE;
  return S_OK;
}

HRESULT CFRPages::get_Count(int32_t* count) { return ReadValue(static_cast<int32_t>(m_Pages.size()), count); }

HRESULT CFRPages::Item(int32_t index, IFRPage** page) {
  if (!page) return E_POINTER;
  *page = nullptr;
  // Indexes start at 0, so with three pages 2 is the last one accepted.
  if (index < 0 || index >= static_cast<int32_t>(m_Pages.size()))
    return platform::ReportError(E_INVALIDARG, u"The document has no page with this index.");
  *page = m_Pages[static_cast<size_t>(index)].CopyOut();
  return S_OK;
}

HRESULT CPlainText::get_Text(BSTR* text) {
  if (!text) return E_POINTER;
  *text = SysAllocStringLen(m_Text.data(), static_cast<UINT>(m_Text.size()));
  return S_OK;
}

}  // namespace ocrengine
