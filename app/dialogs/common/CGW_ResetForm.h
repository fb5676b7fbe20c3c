#pragma once

// "Reset a Form": which fields a reset-form action resets, as a check-box
// tree of the document's fields (push buttons left out). Checking every
// field means "all fields".

#include "api/IGlobalWnd.h"
#include "platform/ui/CDialogEx.h"

class QTreeWidget;

class CGW_ResetForm : public platform::CDialogEx {
 public:
  CGW_ResetForm(IPDE_App* pApp, QWidget* parent, IPDE_PEDocument* pDoc, int bAllFields,
                const PDE_FormFieldArray& fields);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

  QTreeWidget* GetTree() const;

  // Out after IDOK: 1 and an empty list when every field is checked, else 0
  // and the checked fields in tree order.
  int m_bAllFields;
  PDE_FormFieldArray m_Fields;

 private:
  void UpdateButtons();

  IPDE_App* m_pApp;
  IPDE_PEDocument* m_pDoc;
};
