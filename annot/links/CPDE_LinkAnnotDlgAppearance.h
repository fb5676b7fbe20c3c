#pragma once

// The link page of the Properties box: it applies when every selected
// annotation is a link and carries no controls of its own (link properties
// are edited through the create-link dialog, the designer and the box's
// other pages), so it never makes a window.

#include <vector>

#include "api/IPropertyBox.h"

class IPDE_App;

class CPDE_LinkAnnotDlgAppearance : public IRP_PropertyPage {
 public:
  explicit CPDE_LinkAnnotDlgAppearance(IPDE_App* pApp) : m_pApp(pApp) {}

  void GetCaption(CFX_WideString& caption) override { caption = u"Link Apperance"; }
  void GetName(CFX_WideString& name) override { name = u"Appearance"; }
  int GetOrder() override { return 0; }
  int IsApplicable(int nKind, IRP_PropertySource* pSource) override {
    if (nKind != 0)
      return 0;
    std::vector<CFX_ByteString> keys;
    if (pSource)
      pSource->GetAll(keys);
    for (const CFX_ByteString& key : keys) {
      if (key != "Link")
        return 0;
    }
    return 1;
  }
  int CreatePage(HWND) override { return 0; }
  int CanDeactivate() override { return 1; }

 private:
  IPDE_App* m_pApp;
};
