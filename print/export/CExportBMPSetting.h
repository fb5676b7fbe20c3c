#pragma once

// "Convert Page to Bitmap Settings" (6739).

#include "print/export/CExportImageSettingBase.h"

class CExportBMPSetting : public CExportImageSettingBase {
 public:
  static constexpr UINT kTemplate = 6739;
  CExportBMPSetting(IPDE_App* host, QWidget* parent);
};
