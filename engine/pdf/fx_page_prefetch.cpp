#include "engine/pdf/fx_page_prefetch.h"

#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/fx_render_workers.h"

void FX_RecordPageInBackground(const CPDF_Page* pPage) {
  if (!pPage || !pPage->GetDocument() || !pPage->GetFormDict()) return;
  // The reference holds the page's recording slot, not the page: a page
  // that goes first leaves a stale reference, and the job ends at once.
  engine::detail::SubmitRenderJob([ref = pPage->GetRecordingRef(FALSE)] {
    bool stale = false;
    engine::detail::ObtainRecording(ref, nullptr, 0, &stale);
  });
}

void FX_RecordPagesInBackground(const std::vector<const CPDF_Page*>& pages, size_t heapLimit,
                                std::shared_ptr<std::atomic<bool>> pStop) {
  if (!pStop) return;
  std::vector<engine::detail::PageRecordingRef> refs;
  refs.reserve(pages.size());
  for (const CPDF_Page* pPage : pages) {
    if (pPage && pPage->GetDocument() && pPage->GetFormDict()) refs.push_back(pPage->GetRecordingRef(FALSE));
  }
  if (refs.empty()) return;
  engine::detail::SubmitRenderJob([refs = std::move(refs), heapLimit, pStop = std::move(pStop)] {
    for (const engine::detail::PageRecordingRef& ref : refs) {
      if (pStop->load(std::memory_order_acquire)) return;
      bool stale = false;
      engine::detail::ObtainRecording(ref, pStop.get(), heapLimit, &stale);
    }
  });
}

