#pragma once

// A source of pixel colours for the annotation placement aids (the box
// search of CPDE_AnnotFigureRecognition): the device rectangle it covers
// and the colour at a device point.

#include "platform/win_window_types.h"

class CPDE_AnnotImageSrc {
 public:
  virtual ~CPDE_AnnotImageSrc() = default;
  virtual RECT GetRect() = 0;
  // 0x00BBGGRR; the three bytes are compared channel by channel.
  virtual DWORD GetColor(int x, int y) = 0;
};
