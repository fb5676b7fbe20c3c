#pragma once

// "File Format": picks one of the formats a caller offers. Format numbers
// are positions in the list "FDF, XML, Text, XFDF, XDP" (text 6417); others
// are left out. OK is enabled only while a format is chosen.

#include <vector>

#include "api/IPDE_App.h"
#include "platform/ui/CDialogEx.h"

class CPDE_CMDlg_FileFormatDlg : public platform::CDialogEx {
 public:
  CPDE_CMDlg_FileFormatDlg(IPDE_App* pApp, QWidget* parent, const std::vector<int>& formats,
                           int nCurrent);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // In: the caller's format; out after IDOK: the chosen one.
  int m_nFormat;

 private:
  IPDE_App* m_pApp;
  std::vector<int> m_Formats;
};
