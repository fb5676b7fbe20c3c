#pragma once

// The modal dialog "Go to a Named Position" (template 6709): the document's
// named destinations, sorted, to pick one from.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class IPDE_App;

class CPDE_LinkAnnotDlgNamedPosition : public platform::CDialogEx {
 public:
  static constexpr UINT kDialogId = 6709;

  CPDE_LinkAnnotDlgNamedPosition(IPDE_App* pApp, QWidget* pParent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::vector<CFX_WideString>& GetNames() { return m_Names; }
  const CFX_WideString& GetChosenName() const { return m_Chosen; }

 private:
  IPDE_App* m_pApp;
  std::vector<CFX_WideString> m_Names;
  CFX_WideString m_Chosen;
};
