/*
 * Keeps a scroll position inside its range: a new range pulls the position in, a position from
 * outside is refused, and a refused step lands on the range's end.
 */
#include "text/controls/pwl_scroll_records.h"

#include <algorithm>

namespace {
constexpr float kTolerance = 0.0001f;
}  // namespace

void PWL_FloatRange::Set(float min, float max) {
  fMin = std::min(min, max);
  fMax = std::max(min, max);
}

bool PWL_FloatRange::In(float x) const {
  // With fMin 0, -0.00005 still counts as inside.
  return x - fMin > -kTolerance && fMax - x > -kTolerance;
}

void PWL_ScrollState::SetScrollRange(float min, float max) {
  ScrollRange.Set(min, max);
  // A position less than 0.0001 outside stays as it is, matching what In accepts.
  if (ScrollRange.fMin - fScrollPos >= kTolerance) fScrollPos = ScrollRange.fMin;
  if (fScrollPos - ScrollRange.fMax >= kTolerance) fScrollPos = ScrollRange.fMax;
}

bool PWL_ScrollState::SetPos(float pos) {
  if (!ScrollRange.In(pos)) return false;
  fScrollPos = pos;
  return true;
}

void PWL_ScrollState::AddSmall() {
  if (!SetPos(fScrollPos + fSmallStep)) SetPos(ScrollRange.fMax);
}

void PWL_ScrollState::SubSmall() {
  if (!SetPos(fScrollPos - fSmallStep)) SetPos(ScrollRange.fMin);
}

void PWL_ScrollState::AddBig() {
  if (!SetPos(fScrollPos + fBigStep)) SetPos(ScrollRange.fMax);
}

void PWL_ScrollState::SubBig() {
  if (!SetPos(fScrollPos - fBigStep)) SetPos(ScrollRange.fMin);
}
