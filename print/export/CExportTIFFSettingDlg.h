#pragma once

// "Convert PDF to TIFF Settings" (6743): one file or a file per page.

#include "print/export/CExportImageSettingBase.h"

class CExportTIFFSettingDlg : public CExportImageSettingBase {
 public:
  static constexpr UINT kTemplate = 6743;
  static constexpr UINT kDestType = 2909;
  CExportTIFFSettingDlg(IPDE_App* host, QWidget* parent);

 protected:
  void InitOwnControls() override;
  void SaveOwnValues() override;
};
