/*
 * Merges the viewer's fit zooms into the fixed zoom factors and finds the neighbour of a zoom in
 * that list. FindZoomStep stops at its first match, so it relies on the ascending order that
 * BuildZoomSteps keeps.
 */
#include "app/core/zoom_steps.h"

#include <algorithm>

#include "api/IPDE_PDViewer.h"
#include "app/core/CReader_Format.h"

namespace {
constexpr int kFitModes[] = {3, 4, 5, 7};
}  // namespace

std::vector<double> BuildZoomSteps(IPDE_PDViewer* pViewer) {
  std::vector<double> steps(std::begin(CReader_Format::kZoomFactors), std::end(CReader_Format::kZoomFactors));
  if (!pViewer)
    return steps;
  for (int mode : kFitModes) {
    const double fit = pViewer->GetFitZoom(mode);
    if (fit <= 0)
      continue;
    // A fit equal to a factor lands behind it as a duplicate; the strict comparisons in
    // FindZoomStep step over both.
    auto it = std::find_if(steps.begin(), steps.end(), [fit](double step) { return step > fit; });
    if (it != steps.end())
      steps.insert(it, fit);
  }
  return steps;
}

double FindZoomStep(const std::vector<double>& steps, int nDirection, double zoom, IPDE_PDViewer* pViewer,
                    int* pMode) {
  double result = 1.0;
  bool found = false;
  if (nDirection == 1) {
    for (double step : steps) {
      if (step > zoom) {
        result = step;
        found = true;
        break;
      }
    }
  } else if (nDirection == 2) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (*it < zoom) {
        result = *it;
        found = true;
        break;
      }
    }
  }
  (void)found;
  int mode = result == 1.0 ? 2 : 1;
  if (pViewer) {
    for (int fitMode : kFitModes) {
      // Exact comparison works because BuildZoomSteps stores the fit value itself, unrounded.
      if (pViewer->GetFitZoom(fitMode) == result) {
        mode = fitMode;
        break;
      }
    }
  }
  if (pMode)
    *pMode = mode;
  return result;
}
