#pragma once

// Gradient fills of the page as shadings.

#include "platform/ddi/driver_interface.h"

class CFXC_JobContext;

void DrawGradient(CFXC_JobContext* job, SURFOBJ* pso, TRIVERTEX* pVertex, ULONG nVertex,
                  PVOID pMesh, ULONG nMesh, const RECTL& extents, ULONG ulMode);
