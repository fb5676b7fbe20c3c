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
