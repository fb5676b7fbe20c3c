/*
 * Declares a dialog that is built from an integer template id only and takes its initialisation
 * steps from the shared dialog base.
 */
#pragma once

// CPDE_Dialog's services over the extended platform dialog.

#include "app/dialogs/controls/CPDE_DialogBase.h"
#include "platform/ui/CDialogEx.h"

class CPDE_DialogEx : public CPDE_DialogBase<platform::CDialogEx> {
 public:
  CPDE_DialogEx(UINT templateId, QWidget* parent, IPDE_App* host, IPDE_ResourceSource* source,
                const CFX_ByteString& section, BOOL theme, BOOL scrollBars, BOOL language,
                const CFX_ByteString& resourceSection = CFX_ByteString());
};
