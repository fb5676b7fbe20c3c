/*
 * Computes the spacing of ruler ticks and where the first visible one lies. ComputeRulerTicks
 * starts from a base interval for the unit and rescales it until the ticks are neither too dense
 * nor too sparse; FindFirstTick then places ticks of a given pixel distance. Both are pure
 * calculations without shared state.
 */
#include "app/shell/ruler_ticks.h"

#include <algorithm>
#include <cmath>

namespace {

// The intervals are products of factors such as 1 / 1.5, so they are compared with a tolerance,
// not exactly.
bool Near(double a, double b) { return std::fabs(a - b) < 1e-9 * std::max(1.0, std::fabs(b)); }

}  // namespace

int ComputeRulerTicks(int nUnit, double s, RulerTicks& ticks) {
  double p = 0;
  int n = 0;
  double t = 0;
  // Scales p, t and the labelled interval a together, which keeps a = 2 * n * p; n never changes.
  auto scale = [&](double a, double& units, double factor) {
    p *= factor;
    t *= factor;
    units = a * factor;
  };
  double a = 0;
  switch (nUnit) {
    case kRulerPoints:
      p = 6, n = 6, t = 6 * s, a = p * 2 * n;
      // Steps down through 72, 36, 24, 12, 6, 4, 2, 1. At s = 4, t is 24, so one halving gives p =
      // 3, t = 12, a = 36.
      while (t > 15) {
        if (Near(a, 72) || Near(a, 24) || Near(a, 12) || Near(a, 4) || Near(a, 2))
          scale(a, a, 0.5);
        else if (Near(a, 36) || Near(a, 6))
          scale(a, a, 1 / 1.5);
        else
          break;
      }
      // The limit on a ends the loop even at scale 0, where t never grows.
      while (t < 5 && a <= 1152)
        scale(a, a, 2);
      break;
    case kRulerPicas:
      p = 0.5, n = 6, t = 6 * s, a = p * 2 * n;
      while (a > 0.125 && t > 15)
        scale(a, a, Near(a, 6) ? 1.0 / 3 : 0.5);
      while (t < 5 && a <= 96)
        scale(a, a, 2);
      break;
    case kRulerInches:
      p = 0.125, n = 4, t = 9 * s, a = p * 2 * n;
      if (s != 1) {
        while (a > 0.0625 && t > 20)
          scale(a, a, 0.5);
        while (t < 4 && a <= 16)
          scale(a, a, 2);
      }
      break;
    case kRulerMillimeters:
      p = 1, n = 5, t = 2.834645669291339 * s, a = p * 2 * n;
      if (s != 1) {
        while (t > 15 && a > 0.1) {
          if (Near(a, 10) || Near(a, 1))
            scale(a, a, 0.5);
          else if (Near(a, 5) || Near(a, 0.5))
            scale(a, a, 0.2);
          else
            break;
        }
        if (t < 2.5) {
          bool doubling = true;
          // Alternates 2 and 5 to keep round intervals. At s = 0.5, t goes from 1.42 to 2.83 to
          // 14.2, and a from 10 to 20 to 100.
          while (a <= 500 && t < 3) {
            scale(a, a, doubling ? 2 : 5);
            doubling = !doubling;
          }
        }
      }
      break;
    case kRulerCentimeters: {
      p = 0.1, n = 5, t = 2.8346456692913384 * s, a = p * 2 * n;
      while (a > 0.1 && t > 15)
        scale(a, a, 0.5);
      bool doubling = true;
      while (t < 2.5 && a <= 50) {
        scale(a, a, doubling ? 2 : 5);
        doubling = !doubling;
      }
      break;
    }
    default:
      return -1;
  }
  ticks.unitsPerTick = p;
  ticks.halfTicks = n;
  ticks.tickPoints = t;
  return 0;
}

void FindFirstTick(int origin, double d, double* pPosition, int* pNumber) {
  double position = origin;
  int number = 0;
  if (d > 0) {
    // Whole steps at once, then settle into [0, d).
    const double steps = std::floor(position / d);
    // Origin 25 with d = 10 gives position 5, number -2; origin -7 gives 3 and 1. The loops below
    // only correct rounding. With d <= 0 the origin itself is returned as tick 0.
    position -= steps * d;
    number -= static_cast<int>(steps);
    while (position < 0) {
      position += d;
      ++number;
    }
    while (position >= d) {
      position -= d;
      --number;
    }
  }
  if (pPosition)
    *pPosition = position;
  if (pNumber)
    *pNumber = number;
}
