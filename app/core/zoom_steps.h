#pragma once

// The zoom ladder of the page views: the standard factors with the viewer's
// fit zooms (fit page, width, height and visible) put in their places, and
// the next step up or down from a zoom.

#include <vector>

class IPDE_PDViewer;

// The 19 standard factors in order, each fit zoom of modes 3, 4, 5 and 7
// inserted before the first factor strictly greater than it (a fit zoom at
// or above the largest factor is left out).
std::vector<double> BuildZoomSteps(IPDE_PDViewer* pViewer);

// Direction 1: the first step greater than zoom; 2: the last step smaller
// than zoom. 1.0 when there is none (or for another direction). *pMode is
// 3, 4, 5 or 7 when the step is that mode's fit zoom (checked in that order),
// else 2 for 1.0, else 1.
double FindZoomStep(const std::vector<double>& steps, int nDirection, double zoom, IPDE_PDViewer* pViewer,
                    int* pMode);
