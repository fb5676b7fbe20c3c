#pragma once

// "Security" (template 1110): the reminder that security takes effect when
// the document is saved, with "Do not show this message again".

#include "app/dialogs/controls/CPDE_Dialog.h"

class CPDE_ProtectorSaveHintDlg : public CPDE_Dialog {
 public:
  static constexpr UINT kTemplate = 1110;
  static constexpr UINT kDontShow = 1113;

  CPDE_ProtectorSaveHintDlg(IPDE_App* pApp, QWidget* parent);
  int IsDontShowChecked() const { return m_bDontShow; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  int m_bDontShow = 0;
};
