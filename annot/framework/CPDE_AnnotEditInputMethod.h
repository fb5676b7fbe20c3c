#pragma once

// Connects the view's input method to a windowless edit that edits
// annotation text in place: committed text is typed into the edit, the
// composition window takes the edit's font and sits at its caret.

#include "api/IPDE_InputMethod.h"

class CPWL_EditCtrl;

class CPDE_AnnotEditInputMethod : public IPDE_InputMethodHandler {
 public:
  explicit CPDE_AnnotEditInputMethod(CPWL_EditCtrl* pEdit) : m_pEdit(pEdit) {}
  ~CPDE_AnnotEditInputMethod() override = default;

  void OnInputLanguageChanged(BYTE charset, UINT codePage) override;
  // Typed one by one, stopping at the first character the edit refuses.
  void OnCompositionResult(const FX_WCHAR* text, int count) override;
  void GetCompositionFont(PDE_FontDesc* pFont) override;
  void GetCaretPos(PDE_Point* pPoint) override;

  CPWL_EditCtrl* GetEdit() const { return m_pEdit; }

 private:
  CPWL_EditCtrl* m_pEdit;
};
