#pragma once

// Connects the view's input method to an open paragraph edit: composed text
// is typed into the edit one character after the other, as keys type it,
// and the composition window sits at the caret in the typing font's face
// and size on the screen.

#include "api/IPDE_InputMethod.h"

class CPDE_CE_EditToolHandler;

class CPDE_CE_EditInputMethod : public IPDE_InputMethodHandler {
 public:
  explicit CPDE_CE_EditInputMethod(CPDE_CE_EditToolHandler* pTool) : m_pTool(pTool) {}
  ~CPDE_CE_EditInputMethod() override = default;

  void OnCompositionResult(const FX_WCHAR* text, int count) override;
  void GetCompositionFont(PDE_FontDesc* pFont) override;
  void GetCaretPos(PDE_Point* pPoint) override;

 private:
  CPDE_CE_EditToolHandler* m_pTool;
};
