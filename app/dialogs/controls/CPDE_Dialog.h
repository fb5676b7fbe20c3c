#pragma once

// The base of the program's stand-alone dialogs: a platform dialog with the
// program's scroll bars, theme, language texts and mirroring (see
// CPDE_DialogBase). Constructed with the host, an optional resource source
// (a resource pack holding the template), the language section ("Quillon"
// for the program's dialogs) and the three flags.

#include "app/dialogs/controls/CPDE_DialogBase.h"

class CPDE_Dialog : public CPDE_DialogBase<platform::CDialog> {
 public:
  CPDE_Dialog(UINT templateId, QWidget* parent, IPDE_App* host, IPDE_ResourceSource* source,
              const CFX_ByteString& section, BOOL theme, BOOL scrollBars, BOOL language,
              const CFX_ByteString& resourceSection = CFX_ByteString());
  CPDE_Dialog(PDE_ResName templateName, QWidget* parent, IPDE_App* host,
              IPDE_ResourceSource* source, const CFX_ByteString& section, BOOL theme,
              BOOL scrollBars, BOOL language,
              const CFX_ByteString& resourceSection = CFX_ByteString());
};
