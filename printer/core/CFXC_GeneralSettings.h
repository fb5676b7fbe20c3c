#pragma once

// The General page's settings: output folder, file naming, opening the
// result, image handling, PDF version and PDF/A-1b, resolution. The per-user
// store and the job settings file ("General") use their own names for three
// of them.

#include "engine/core/CFX_WideString.h"
#include "printer/core/CFXC_PageSettings.h"
#include "printer/core/page_messages.h"

class CFXC_GeneralSettings : public CFXC_PageSettings {
 public:
  int GetPageKind() const override { return FXC_PAGE_GENERAL; }
  UINT GetTemplateId() const override { return FXC_IDD_GENERAL; }
  // Needs the core and its printer context. "IgnoreBackground" always loads
  // as 0; the job file is written only when it exists.
  void LoadDefaults() override;
  void WriteJobFile() override;
  void StoreDefaults() override;

  // The folder as applied: a separator appended when the text is not empty
  // and does not end with one ('/' for a POSIX path, else a backslash).
  static CFX_WideString NormalizeFolder(const CFX_WideString& folder);
  // The highest resolution the resolution field accepts.
  static int MaximumResolution(BOOL gdiPunt) { return gdiPunt ? 300 : 2400; }
  // The PDF version list shows 1.7 at the top down to 1.3.
  static int VersionFromPosition(int position) { return 17 - position; }
  static int PositionFromVersion(int version) { return 17 - version; }

  CFX_WideString m_Folder;  // at most 260 units
  int m_bOverwrite = 1;
  int m_bUseDefFileName = 1;
  int m_bOpenFile = 1;
  int m_bGDIPunt = 1;
  int m_bImageCompress = 1;
  int m_bIgnoreBackground = 0;
  int m_bMergeImages = 1;
  int m_bPDFA1B = 0;
  int m_nPDFVersion = 17;
  int m_nDPI = 300;
  int m_bShowDialog = 1;
};
