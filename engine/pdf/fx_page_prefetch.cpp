#include "engine/pdf/fx_page_prefetch.h"

#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/fx_render_workers.h"

void FX_RecordPageInBackground(const CPDF_Page* pPage) {
  if (!pPage || !pPage->GetDocument() || !pPage->GetFormDict()) return;
  // The reference holds the page's recording slot, not the page: a page
  // that goes first leaves a stale reference, and the job ends at once.
  auto pStop = std::make_shared<std::atomic<bool>>(false);
  engine::detail::PageRecordingRef ref = pPage->GetRecordingRef(FALSE);
  engine::detail::SubmitRenderJob(
      [ref, pStop] {
        bool stale = false;
        engine::detail::ObtainRecording(ref, pStop.get(), 0, &stale);
      },
      pPage->GetDocument(),
      [ref, pStop] {
        pStop->store(true, std::memory_order_release);
        engine::detail::StopRecording(ref);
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
  // Stopped from outside (the document closes, the process exits): the
  // recording under way is stopped too.
  auto cancel = [refs, pStop] {
    pStop->store(true, std::memory_order_release);
    for (const engine::detail::PageRecordingRef& ref : refs) engine::detail::StopRecording(ref);
  };
  const CPDF_Document* pOwner = refs.front().pDoc;
  engine::detail::SubmitRenderJob(
      [refs = std::move(refs), heapLimit, pStop = std::move(pStop)] {
        for (const engine::detail::PageRecordingRef& ref : refs) {
          if (pStop->load(std::memory_order_acquire)) return;
          bool stale = false;
          engine::detail::ObtainRecording(ref, pStop.get(), heapLimit, &stale);
        }
      },
      pOwner, std::move(cancel));
}

