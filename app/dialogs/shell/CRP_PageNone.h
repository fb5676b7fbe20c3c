#pragma once

// The placeholder page of the Properties box: the tab "Info" shown when no
// page applies. It never gets a window.

#include "api/IPropertyBox.h"
#include "app/dialogs/controls/CPDE_PageDialog.h"

class CRP_PageNone : public CPDE_PageDialog, public IRP_PropertyPage {
 public:
  explicit CRP_PageNone(IPDE_App* host);

  void GetCaption(CFX_WideString& caption) override { caption = u"Info"; }
  void GetName(CFX_WideString& name) override { name = u"None"; }
  int GetOrder() override { return 0; }
  int IsApplicable(int, IRP_PropertySource*) override { return 0; }
  HWND GetHwnd() override { return nullptr; }
  int GetPageSize(int&, int&) override { return 0; }
  int CreatePage(HWND) override { return 0; }
  int CanDeactivate() override { return 1; }
  void ApplyLanguage() override {
    if (IsCreated()) CPDE_PageDialog::ApplyLanguage();
  }
};
