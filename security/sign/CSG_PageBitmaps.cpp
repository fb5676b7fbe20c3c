#include "security/sign/CSG_PageBitmaps.h"

#include <chrono>
#include <cmath>

#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"

int64_t SG_SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

CSG_Pause::CSG_Pause(int64_t intervalMs, SG_MillisecondClock clock)
    : m_Interval(intervalMs), m_Clock(std::move(clock)), m_Last(m_Clock()) {}

BOOL CSG_Pause::NeedToPauseNow() {
  const int64_t now = m_Clock();
  if (now - m_Last < m_Interval) return FALSE;
  m_Last = now;
  return TRUE;
}

CFX_DIBitmap* CSG_PageBitmaps::RenderPageBitmap(CPDF_Document* pDoc, CPDF_Dictionary* pPage) {
  if (!pDoc || !pPage) return nullptr;
  auto cached = m_Cache.find(pPage);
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
      CPDF_ProgressiveRenderer renderer(&context, &device, nullptr);
      const int64_t start = m_Clock();
      CSG_Pause pause(kPauseInterval, m_Clock);
      renderer.Start(&pause);
      bool late = false;
      while (renderer.GetStatus() == CPDF_ProgressiveRenderer::ToBeContinued) {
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
  m_Cache[pPage] = std::move(result);
  return out;
}
