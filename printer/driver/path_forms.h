#pragma once

// Outlines drawn again and again (the glyphs of fonts that reach the driver
// as paths, markers, symbols) are written once, as a form XObject, and each
// use paints that form moved to its place ("q 1 0 0 1 x y cm /FmN Do Q").
//
// An outline is known by its points relative to its first point and by how
// it is painted; instances of one outline at other places differ from each
// other by the rounding of device coordinates only (a few sixteenths of a
// pixel), which the match allows. Its first use on a page is written inline
// and becomes a use of the form when a second one follows on that page; an
// outline met on an earlier page gets its form at its next use.

#include <string>
#include <utility>
#include <vector>

#include "platform/ddi/driver_interface.h"

class CFXC_JobContext;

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

// Paths of fewer points are always written inline: their operators cost
// little more than a use of a form.
constexpr size_t FXC_MIN_FORM_POINTS = 8;

// Writes the path (in device space, mapped to the page) and its paint
// operator (`paint`, "f ", "S ", "B* "...) into `stream`, the page content,
// as a use of the form of its outline when it has one. `margin` (page
// units) is how far the paint reaches past the points (a stroke's half
// width and its joins); strokes of another reach are another outline.
void WritePathOnce(CFXC_JobContext* job, std::string& stream, const PathPoints& path,
                   const std::string& paint, double margin);
// The page starts: no first uses wait for a second.
void StartPathFormsPage(CFXC_JobContext* job);
// The page ends: first uses that were followed by others become uses of
// their forms in `content`, and the page's resources get the forms it uses
// (entries of its /XObject dictionary, appended to `xobjects`).
void FinishPathFormsPage(CFXC_JobContext* job, std::string& content, std::string& xobjects);
