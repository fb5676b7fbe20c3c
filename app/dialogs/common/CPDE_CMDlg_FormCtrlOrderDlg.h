#pragma once

// "Calculation Order": the user moves form fields up and down; OK is enabled
// only while the order differs from the one the dialog opened with.

#include "api/IGlobalWnd.h"
#include "platform/ui/CDialogEx.h"

class QListWidget;

class CPDE_CMDlg_FormCtrlOrderDlg : public platform::CDialogEx {
 public:
  CPDE_CMDlg_FormCtrlOrderDlg(IPDE_App* pApp, QWidget* parent, const PDE_FormFieldArray& fields);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

  // In: the fields in their current order; out after IDOK: the new order.
  PDE_FormFieldArray m_Order;

 private:
  QListWidget* List() const;
  void Move(int delta);
  void UpdateButtons();
  bool OrderDiffers() const;

  IPDE_App* m_pApp;
  PDE_FormFieldArray m_Initial;
};
