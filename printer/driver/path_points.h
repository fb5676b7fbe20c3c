#pragma once

// A path as the engine enumerates it, and its path operators.

#include <string>
#include <utility>
#include <vector>

#include "platform/ddi/driver_interface.h"

// A path's records as the engine enumerates them: per record its flags and
// number of points, and all points in device 28.4 fixed point.
struct PathPoints {
  std::vector<std::pair<FLONG, ULONG>> records;
  std::vector<POINTFIX> points;
};
void ReadPathPoints(PATHOBJ* ppo, PathPoints* path);

// The path operators of the records, each point given to `point` (which
// returns its text).
template <typename PointText>
std::string PathOperators(const PathPoints& path, PointText point) {
  std::string out;
  size_t at = 0;
  for (const auto& [flags, count] : path.records) {
    const POINTFIX* p = path.points.data() + at;
    at += count;
    for (ULONG j = 0; j < count;) {
      if (j == 0 && (flags & PD_BEGINSUBPATH)) {
        out += point(p[j]) + " m ";
        ++j;
        continue;
      }
      if ((flags & PD_BEZIERS) && j + 2 < count) {
        out += point(p[j]) + " " + point(p[j + 1]) + " " + point(p[j + 2]) + " c ";
        j += 3;
      } else {
        out += point(p[j]) + " l ";
        ++j;
      }
      if (j == count && (flags & PD_CLOSEFIGURE)) out += "h ";
    }
  }
  return out;
}
