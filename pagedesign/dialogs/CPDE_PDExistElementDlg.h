#pragma once

// Asked when the user adds a page element of a kind the document already
// carries: "Update Existing" (1) or "Add New" (2; also the close box and
// Escape).

#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class CPDE_PageDesignModule;

class CPDE_PDExistElementDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2448;
  enum : UINT { kIcon = 2451, kQuestion = 2452, kNote = 2453 };

  CPDE_PDExistElementDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner);

  // Text 4466 "Background", 6175 "Header&&Footer" or 4467 "Watermark".
  void SetKind(const CFX_WideString& kind);
  BOOL OnInitDialog() override;
  void OnOK() override { EndDialog(IDOK); }
  void OnCancel() override { EndDialog(IDCANCEL); }

 private:
  void RefreshTexts();

  CFX_WideString m_Kind;
  CPDE_PageDesignModule* m_pModule;
};
