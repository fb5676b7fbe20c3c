#pragma once

// "Show/Hide a field": one field of the document and whether a show/hide
// action shows or hides it.

#include "api/IGlobalWnd.h"
#include "platform/ui/CDialogEx.h"

class QListWidget;

class CGW_ShowHideField : public platform::CDialogEx {
 public:
  CGW_ShowHideField(IPDE_App* pApp, QWidget* parent, IPDE_PEDocument* pDoc, int bShow,
                    CPDF_FormField* pField);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

  QListWidget* GetList() const;

  int m_bShow;
  CPDF_FormField* m_pField;

 private:
  IPDE_App* m_pApp;
  IPDE_PEDocument* m_pDoc;
};
