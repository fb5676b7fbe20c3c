// The records and points of a path.

#include "printer/driver/path_points.h"

#include "platform/ddi/engine_services.h"

// Copies the engine's path into flat arrays, starting a fresh enumeration. Empty batches are
// skipped, other flags are masked off, and a null path leaves both arrays empty, with nothing
// stale.
void ReadPathPoints(PATHOBJ* ppo, PathPoints* path) {
  path->records.clear();
  path->points.clear();
  if (!ppo) return;
  PATHOBJ_vEnumStart(ppo);
  BOOL more = TRUE;
  while (more) {
    PATHDATA data = {};
    more = PATHOBJ_bEnum(ppo, &data);
    const ULONG count = data.pptfx ? data.count : 0;
    if (count == 0) continue;
    path->records.emplace_back(data.flags & (PD_BEGINSUBPATH | PD_CLOSEFIGURE | PD_BEZIERS), count);
    path->points.insert(path->points.end(), data.pptfx, data.pptfx + count);
  }
}
