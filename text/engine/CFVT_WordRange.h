#pragma once

// A span of a variable text: the words after BeginPos up to and including
// the word at EndPos. Always kept with BeginPos not after EndPos.

#include "text/engine/CFVT_WordPlace.h"

struct CFVT_WordRange {
  CFVT_WordRange() = default;
  CFVT_WordRange(const CFVT_WordPlace& begin, const CFVT_WordPlace& end) { Set(begin, end); }

  void Default() {
    BeginPos.Default();
    EndPos.Default();
  }
  void Set(const CFVT_WordPlace& begin, const CFVT_WordPlace& end) {
    BeginPos = begin;
    EndPos = end;
    SwapWordPlace();
  }
  void SetBeginPos(const CFVT_WordPlace& begin) {
    BeginPos = begin;
    SwapWordPlace();
  }
  void SetEndPos(const CFVT_WordPlace& end) {
    EndPos = end;
    SwapWordPlace();
  }
  // Both places set and different.
  bool IsExist() const { return BeginPos != CFVT_WordPlace() && EndPos != CFVT_WordPlace() && BeginPos != EndPos; }
  bool operator==(const CFVT_WordRange& other) const {
    return BeginPos == other.BeginPos && EndPos == other.EndPos;
  }
  bool operator!=(const CFVT_WordRange& other) const { return !(*this == other); }

  CFVT_WordPlace BeginPos;
  CFVT_WordPlace EndPos;

 private:
  void SwapWordPlace() {
    if (BeginPos.WordCmp(EndPos) > 0) {
      CFVT_WordPlace place = BeginPos;
      BeginPos = EndPos;
      EndPos = place;
    }
  }
};
