// Shadings are not written yet.

#include "printer/driver/shading_writer.h"

void DrawGradient(CFXC_JobContext* job, SURFOBJ* pso, TRIVERTEX* pVertex, ULONG nVertex,
                  PVOID pMesh, ULONG nMesh, const RECTL& extents, ULONG ulMode) {}
