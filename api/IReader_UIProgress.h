#pragma once

// The progress window of a long operation: a message line, a bar and an
// optional Cancel button, modal over its owner while it exists. The operation
// keeps the window alive by calling PumpMessages from its own loop and polls
// IsCancelled. Made by IReader_UIMgr::CreateProgress and freed with
// DestroyProgress or Release.

#include "api/pde_ui_types.h"

class IReader_UIProgress {
 public:
  virtual ~IReader_UIProgress() = default;
  // The text is shown literally.
  virtual void SetText(CFX_WideString text) { (void)text; }
  virtual void SetRange(int nLower, int nUpper) { (void)nLower; (void)nUpper; }
  virtual int SetPos(int nPos) { (void)nPos; return 0; }
  // Handles the waiting input; Esc and the Cancel button cancel.
  virtual void PumpMessages() {}
  virtual int IsCancelled() { return 0; }
  virtual int GetPos() { return 0; }
  // With bRunCommand the window is also hidden, as by the Cancel button.
  virtual int Cancel(int bRunCommand) { (void)bRunCommand; return 0; }
  virtual void Release() { delete this; }
};
