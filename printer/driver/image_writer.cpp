// Images are not written yet; the dirty rectangle list is kept.

#include "printer/driver/image_writer.h"

#include <algorithm>

#include "printer/driver/CFXC_JobContext.h"

void AddDirtyRect(CFXC_JobContext* job, const RECTL& rect) {
  RECTL r = rect;
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min(r.right, job->m_nPageWidth);
  r.bottom = std::min(r.bottom, job->m_nPageHeight);
  if (r.left < r.right && r.top < r.bottom) job->m_DirtyRects.push_back(r);
}

void AddDirtyLine(CFXC_JobContext* job, LONG x1, LONG y1, LONG x2, LONG y2) {
  AddDirtyRect(job, RECTL{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
}

void DrawImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo, const RECTL& dest,
               const RECTL& src) {}

void DrawParallelogramImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
                            const POINTL points[3], const RECTL& src) {}
