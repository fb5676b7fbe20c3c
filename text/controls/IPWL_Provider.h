#pragma once

// What a host that creates windowless controls serves them: the matrix from
// page space to its window's device pixels, the texts of an edit's context
// menu, the text-direction submenu, and undo and redo.

#include <cstdint>

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_Matrix.h"

class CPWL_Wnd;
class IFX_Edit;

// Commands of the direction submenu, handled by the edit control.
constexpr uint32_t kPWLCommandLeftToRight = 32759;
constexpr uint32_t kPWLCommandRightToLeft = 32758;

class IPWL_Provider {
 public:
  // Maps the root control's space into the host window's device pixels; a
  // host that cannot resolve the data returns the identity.
  virtual CFX_Matrix GetWindowMatrix(void* pAttachedData) = 0;
  // Context-menu texts: 0 undo, 1 redo, 2 cut, 3 copy, 4 paste, 5 delete,
  // 6 select all, 7 the direction submenu's caption (empty: no submenu),
  // 8 and 9 its two items.
  virtual CFX_WideString LoadPopupMenuString(CPWL_Wnd* pWnd, int32_t nIndex) = 0;
  // Appends the direction submenu to the menu, its item checked for the
  // direction of the paragraph where the edit's selection (or caret) is.
  // pEdit is the edit engine of the control pWnd.
  virtual void AppendDirectionMenu(HMENU hMenu, CPWL_Wnd* pWnd, IFX_Edit* pEdit);
  virtual bool IsDirectionMenuEnabled() { return true; }
  virtual bool CanUndo(CPWL_Wnd* pWnd) { return false; }
  virtual bool CanRedo(CPWL_Wnd* pWnd) { return false; }
  virtual void Undo(CPWL_Wnd* pWnd) {}
  virtual void Redo(CPWL_Wnd* pWnd) {}

 protected:
  ~IPWL_Provider() = default;
};
