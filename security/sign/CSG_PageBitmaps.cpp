/*
 * Draws a page into a bitmap and keeps the outcome, null included, under the document and the
 * page's object number. RenderPageBitmap runs the renderer in steps: CSG_Pause ends a step, and
 * between steps the elapsed time is held against the limit. Both use the same clock, so a replaced
 * clock governs pausing and giving up alike. The returned bitmap belongs to the cache and is gone
 * once the cache is cleared.
 */
#include "security/sign/CSG_PageBitmaps.h"

#include <chrono>
#include <cmath>

#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"

int64_t SG_SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// m_Last calls the member m_Clock, not the moved-from parameter. This relies on the class
// declaring m_Clock before m_Last.
CSG_Pause::CSG_Pause(int64_t intervalMs, SG_MillisecondClock clock)
    : m_Interval(intervalMs), m_Clock(std::move(clock)), m_Last(m_Clock()) {}

BOOL CSG_Pause::NeedToPauseNow() {
  // A pause only once more than the interval has passed.
  const int64_t now = m_Clock();
  // With an interval of 500 and a last pause at 1000, time 1500 goes on and 1501 pauses.
  if (now - m_Last <= m_Interval) return FALSE;
  m_Last = now;
  return TRUE;
}

CFX_DIBitmap* CSG_PageBitmaps::RenderPageBitmap(CPDF_Document* pDoc, CPDF_Dictionary* pPage, void* pOCContext) {
  // A page dictionary without an object number has no usable key, so it is neither drawn nor
  // cached.
  if (!pDoc || !pPage || !pPage->GetObjNum()) return nullptr;
  const auto key = std::make_pair(static_cast<const CPDF_Document*>(pDoc), pPage->GetObjNum());
  auto cached = m_Cache.find(key);
  if (cached != m_Cache.end()) return cached->second.get();
  std::unique_ptr<CFX_DIBitmap> result;
  CPDF_Page page;
  if (page.Load(pDoc, pPage)) {
    page.ParseContent();
    const int w = static_cast<int>(std::lround(page.GetPageWidth()));
    const int h = static_cast<int>(std::lround(page.GetPageHeight()));
    CFX_FxgeDevice device;
    if (w > 0 && h > 0 && device.Create(w, h, FXDIB_Rgb)) {
      device.GetBitmap()->Clear(0xFFFFFFFF);
      CFX_Matrix matrix;
      page.GetDisplayMatrix(matrix, 0, 0, w, h, 0);
      CPDF_RenderContext context(&page);
      context.AppendObjectList(&page, &matrix);
      // As on screen: annotations and form fields over the content.
      CPDF_AnnotDisplayList annots(&page);
      context.AppendAnnotList(&annots, &page, &matrix, FALSE, ANNOTLIST_DRAW_ANNOTS | ANNOTLIST_DRAW_WIDGETS);
      CPDF_RenderOptions options;
      options.m_bDrawAnnots = TRUE;
      options.m_pOCContext = pOCContext;
      CPDF_ProgressiveRenderer renderer(&context, &device, &options);
      const int64_t start = m_Clock();
      CSG_Pause pause(kPauseInterval, m_Clock);
      renderer.Start(&pause);
      bool late = false;
      while (renderer.GetStatus() == CPDF_ProgressiveRenderer::ToBeContinued) {
        // The limit is tested only between steps, so drawing can overrun it by the length of one
        // step. At exactly 5000 ms it still continues.
        if (m_Clock() - start > kTimeLimit) {
          late = true;
          break;
        }
        renderer.Continue(&pause);
      }
      if (!late && renderer.GetStatus() == CPDF_ProgressiveRenderer::Done) result = device.TakeBitmap();
    }
  }
  CFX_DIBitmap* out = result.get();
  m_Cache[key] = std::move(result);
  return out;
}
