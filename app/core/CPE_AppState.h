#pragma once

// The process-wide state record of the shell, built at program start.

#include "engine/core/CFX_WideString.h"

// The record's display font, as the UI layer creates it.
struct PDE_DisplayFont {
  int nHeight = 18;        // pixels
  int nWeight = 400;       // normal
  int bFixedPitch = 1;
  int bModernFamily = 1;
  int nCharSet = 1;        // the default character set
  CFX_WideString wsFace = u"Thanoma";
};

class CPE_AppState {
 public:
  static CPE_AppState& Get();

  int m_bFullScreen = 0;
  int m_nWorking1 = 0;
  int m_nWorking2 = 0;
  // A document path handed over by the command line or another instance.
  CFX_WideString m_wsPendingPath;
  PDE_DisplayFont m_DisplayFont;
  DWORD m_crColor1 = 0;
  DWORD m_crColor2 = 0xFFFFFF;
  int m_bFlag1 = 1;
  int m_bFlag2 = 1;
  int m_bFlag3 = 1;
  // Filled by GetAppDataFolder on first use.
  CFX_WideString m_wsAppDataFolder;
};
