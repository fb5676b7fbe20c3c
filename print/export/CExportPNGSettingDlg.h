/*
 * Adds a single interlace list, with its filling and saving, to the settings dialog provided by
 * the base class.
 */
#pragma once

// "Convert PDF to PNG Settings" (6742): interlacing.

#include "print/export/CExportImageSettingBase.h"

class CExportPNGSettingDlg : public CExportImageSettingBase {
 public:
  static constexpr UINT kTemplate = 6742;
  static constexpr UINT kInterlace = 2920;
  CExportPNGSettingDlg(IPDE_App* host, QWidget* parent);

 protected:
  void InitOwnControls() override;
  void SaveOwnValues() override;
};
