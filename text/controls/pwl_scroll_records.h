#pragma once

// The records of scroll bars: a float range, the bar's position record and
// the scroll information an owner sends its bar.

struct PWL_FloatRange {
  PWL_FloatRange() = default;
  PWL_FloatRange(float min, float max) { Set(min, max); }

  void Reset() { fMin = fMax = 0; }
  // Stores the smaller value as min.
  void Set(float min, float max);
  // Above min or within 0.0001 of it, and below max or within 0.0001 of it.
  bool In(float x) const;
  float GetWidth() const { return fMax - fMin; }

  float fMin = 0;
  float fMax = 0;
};

// The position of a scroll bar within the positions its content may take.
struct PWL_ScrollState {
  // Stores the range, then brings the position into it.
  void SetScrollRange(float min, float max);
  void SetClientWidth(float width) { fClientWidth = width; }
  void SetSmallStep(float step) { fSmallStep = step; }
  void SetBigStep(float step) { fBigStep = step; }
  // Only a position inside the range is taken.
  bool SetPos(float pos);
  // Position plus or minus a step; the range's end when that is refused.
  void AddSmall();
  void SubSmall();
  void AddBig();
  void SubBig();

  PWL_FloatRange ScrollRange;
  float fClientWidth = 0;  // the visible extent
  float fScrollPos = 0;
  float fBigStep = 10;
  float fSmallStep = 1;
};

// What an owner tells its bar: the content's extent, the visible extent and
// the steps.
struct PWL_ScrollInfo {
  bool operator==(const PWL_ScrollInfo& o) const {
    return fContentMin == o.fContentMin && fContentMax == o.fContentMax &&
           fPlateWidth == o.fPlateWidth && fBigStep == o.fBigStep && fSmallStep == o.fSmallStep;
  }
  bool operator!=(const PWL_ScrollInfo& o) const { return !(*this == o); }

  float fContentMin = 0;
  float fContentMax = 0;
  float fPlateWidth = 0;
  float fBigStep = 0;
  float fSmallStep = 0;
};
