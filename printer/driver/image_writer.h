#pragma once

// Images of the page: source bitmaps of the blit hooks, parallelogram blits,
// and (with GDI punt mode) the areas the engine drew, captured from the
// surface.

#include "platform/ddi/driver_interface.h"

class CFXC_JobContext;

// Records a device rectangle the engine drew, clamped to the page; empty
// rectangles are dropped.
void AddDirtyRect(CFXC_JobContext* job, const RECTL& rect);
void AddDirtyLine(CFXC_JobContext* job, LONG x1, LONG y1, LONG x2, LONG y2);
void DrawImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo, const RECTL& dest,
               const RECTL& src);
// P0, P1, P2: the device points of the source's upper-left, upper-right and
// lower-left corners.
void DrawParallelogramImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
                            const POINTL points[3], const RECTL& src);
