#pragma once

// "Convert PDF to JPEG Settings" (6740): the gray and colour qualities.

#include "print/export/CExportImageSettingBase.h"

class CExportJPEGSettingDlg : public CExportImageSettingBase {
 public:
  static constexpr UINT kTemplate = 6740;
  static constexpr UINT kGrayQuality = 2903;
  static constexpr UINT kColorQuality = 2904;
  CExportJPEGSettingDlg(IPDE_App* host, QWidget* parent);

 protected:
  void InitOwnControls() override;
  void SaveOwnValues() override;
};
