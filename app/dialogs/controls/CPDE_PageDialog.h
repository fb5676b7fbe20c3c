#pragma once

// The base of pages embedded in another window (the Properties box and the
// preferences): CPDE_Dialog's services, and ApplyLanguage to put the texts
// of a changed interface language on a page that already exists. Built with
// a resource source, the page window is made at once as a child of the
// parent from the pack's template.

#include "app/dialogs/controls/CPDE_DialogBase.h"

class CPDE_PageDialog : public CPDE_DialogBase<platform::CDialog> {
 public:
  CPDE_PageDialog(UINT templateId, QWidget* parent, IPDE_App* host, IPDE_ResourceSource* source,
                  const CFX_ByteString& section, BOOL theme, BOOL scrollBars, BOOL language,
                  const CFX_ByteString& resourceSection = CFX_ByteString());

  // The language step alone, whatever the language flag says.
  void ApplyLanguage() { RunLanguageStep(); }
};
