#pragma once

// The tick spacing of the rulers for a unit at a zoom: units per tick, half
// the ticks of a labelled interval and the tick distance in points on screen.

// Ruler units: the commands of the ruler menu.
constexpr int kRulerPoints = 3277;
constexpr int kRulerPicas = 3278;
constexpr int kRulerMillimeters = 3279;
constexpr int kRulerCentimeters = 3280;
constexpr int kRulerInches = 3281;

struct RulerTicks {
  double unitsPerTick = 0;  // p
  int halfTicks = 0;        // n: a label every 2n ticks, a half tick at n
  double tickPoints = 0;    // t: points on screen between ticks
};

// 0 with the ticks filled in; -1 for another unit (no useful scale).
int ComputeRulerTicks(int nUnit, double scale, RulerTicks& ticks);

// The first tick at or after pixel 0 of a ruler whose zero point is at
// origin, ticks d pixels apart: its position and its tick number (negative
// before the zero point).
void FindFirstTick(int origin, double d, double* pPosition, int* pNumber);
