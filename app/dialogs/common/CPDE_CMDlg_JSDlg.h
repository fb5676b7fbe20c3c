#pragma once

// "JavaScript Edition": the resizable dialog in which the user writes the
// script of a JavaScript action, in a code box with line numbers. It cannot
// be made smaller than it opens; OK and Cancel keep to the bottom right and
// the box fills the rest. OK hands back the text as it is (no checking).

#include "api/IPDE_App.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class CPDE_CMDlg_LineNumberEdit;

class CPDE_CMDlg_JSDlg : public platform::CDialogEx {
 public:
  CPDE_CMDlg_JSDlg(IPDE_App* pApp, QWidget* parent, const CFX_WideString& script);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CPDE_CMDlg_LineNumberEdit* GetCodeBox() const;
  // The edited script after OK (line breaks as the script came in).
  CFX_WideString m_Script;
  int m_nMinWidth = 0;
  int m_nMinHeight = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutControls();

  IPDE_App* m_pApp;
  bool m_bCrLf = false;
};
