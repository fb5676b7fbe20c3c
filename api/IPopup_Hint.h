#pragma once

// The hover hint of a comment: a heading above a word-wrapped text, shown
// as a child window of the page view beside the mouse.

#include "engine/core/CFX_WideString.h"
#include "platform/win_window_types.h"

class IPopup_Hint {
 public:
  virtual ~IPopup_Hint() = default;
  // Lays out and shows the window (nonzero) or hides it.
  virtual void Show(int bShow) { (void)bShow; }
  // The top-left corner in the owner's client pixels.
  virtual void SetAnchor(const POINT& point) { (void)point; }
  // The word-wrapped text (trailing white space dropped).
  virtual void SetTitle(const CFX_WideString& text) { (void)text; }
  // The heading (cut to 30 characters and "...").
  virtual void SetContents(const CFX_WideString& text) { (void)text; }
  virtual void OnReserved5() {}
  // The right-to-left flag used by the next Show.
  virtual void SetTransparency(int bRTL) { (void)bRTL; }
};
