#pragma once

// The prompt (template 6723) shown before the sign tool takes over: it tells
// the user to drag out the signature rectangle. The result is the button:
// IDOK "Drag New Signature Rectangle" or IDCANCEL.

#include "app/dialogs/controls/CPDE_DialogEx.h"
#include "engine/core/CFX_WideString.h"

class CPDE_SignPromptDlg : public CPDE_DialogEx {
 public:
  static constexpr UINT kTemplate = 6723;
  static constexpr UINT kText = 2858;
  static constexpr COLORREF kBackground = 0xFAFAFA;

  CPDE_SignPromptDlg(IPDE_App* pApp, QWidget* parent);

  // A text in place of the standard one (empty: the standard one).
  void SetPromptText(const CFX_WideString& text) { m_Prompt = text; }

 protected:
  BOOL OnInitDialog() override;

 private:
  CFX_WideString m_Prompt;
};
