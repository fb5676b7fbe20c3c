#pragma once

// Input-method (IME) forwarding for the editors the program draws inside a
// document view. The view window owns one IPDE_InputMethod; an editor that
// starts in-place editing sets itself as the handler and activates it, and
// deactivates it and clears the handler when editing ends. While a handler
// is active the composition window sits at the handler's caret in its font,
// committed text reaches the handler once, and input-language changes are
// told to it.

#include "api/PDE_FontDesc.h"
#include "api/pde_types.h"
#include "platform/ui/win_ui_types.h"

// What an editor implements to take input-method text.
class IPDE_InputMethodHandler {
 public:
  virtual ~IPDE_InputMethodHandler() = default;
  // The character set and ANSI code page of the input language.
  virtual void OnInputLanguageChanged(BYTE charset, UINT codePage) { (void)charset; (void)codePage; }
  // Finished composition text, to be typed into the editor one character
  // after the other.
  virtual void OnCompositionResult(const FX_WCHAR* text, int count) { (void)text; (void)count; }
  // Face, height (negative: pixel size) and character set for the
  // composition window.
  virtual void GetCompositionFont(PDE_FontDesc* pFont) { (void)pFont; }
  // The caret in the view window's client pixels.
  virtual void GetCaretPos(PDE_Point* pPoint) { (void)pPoint; }
};

class IPDE_InputMethod {
 public:
  virtual ~IPDE_InputMethod() = default;
  // A window message of the view; nonzero when consumed.
  virtual BOOL HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) { (void)message; (void)wParam; (void)lParam; return 0; }
  virtual void SetHandler(IPDE_InputMethodHandler* pHandler) { (void)pHandler; }
  virtual void ClearHandler() {}
  virtual void Activate() {}
  virtual void Deactivate() {}
};
