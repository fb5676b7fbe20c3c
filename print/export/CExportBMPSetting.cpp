/*
 * Gives the shared image settings dialog its bitmap template and setting names.
 */
#include "print/export/CExportBMPSetting.h"

CExportBMPSetting::CExportBMPSetting(IPDE_App* host, QWidget* parent)
    : CExportImageSettingBase(kTemplate, host, parent, u"Bmp_Colorspace", u"Bmp_Resolution") {}
