#pragma once

// "URL Edit": the web address of a link, typed into an editable list that
// offers every address entered before (most recent first). The history is
// kept in the settings store ("WebLinkEditURL\WebLinkList", values L0, L1,
// ...).

#include "api/IPDE_App.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class QComboBox;

class CPDE_CMDlg_OpenURLDlg : public platform::CDialogEx {
 public:
  CPDE_CMDlg_OpenURLDlg(IPDE_App* pApp, QWidget* parent, const CFX_WideString& url);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // In: the current address; out after IDOK: the entered one, without
  // leading and trailing spaces.
  CFX_WideString m_URL;

 private:
  QComboBox* Box() const;
  void LoadHistory();
  void SaveHistory();

  IPDE_App* m_pApp;
};
