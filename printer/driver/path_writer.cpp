// The vector operators are not written yet: the operations keep only the
// state that the hooks and the page code rely on.

#include "printer/driver/path_writer.h"

#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/image_writer.h"

void DeviceToPage(CFXC_JobContext* job, double& x, double& y) {
  x = x * job->m_dFactor;
  y = (job->m_nPageHeight - y) * job->m_dFactor;
}

double DeviceLengthToPage(CFXC_JobContext* job, double v) { return v * job->m_dFactor; }

void ResetGraphicsCache(CFXC_JobContext* job) {}

void UpdateClip(CFXC_JobContext* job, SURFOBJ* pso, CLIPOBJ* pco, const RECTL* bounds) {}

void DrawPath(CFXC_JobContext* job, SURFOBJ* pso, PATHOBJ* ppo, XFORMOBJ* pxo,
              BRUSHOBJ* pboStroke, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg,
              LINEATTRS* plineattrs, MIX mix, FLONG flOptions) {}

void DrawLine(CFXC_JobContext* job, SURFOBJ* pso, LONG x1, LONG y1, LONG x2, LONG y2,
              BRUSHOBJ* pbo, MIX mix) {}

BOOL FillRect(CFXC_JobContext* job, SURFOBJ* pso, const RECTL& rect, BRUSHOBJ* pbo, ROP4 rop4) {
  return FALSE;
}

void FlushPendingGraphics(CFXC_JobContext* job, SURFOBJ* pso) { job->m_DirtyRects.clear(); }
