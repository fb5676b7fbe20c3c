/*
 * Loads and stores the TIFF destination as its list index: 0 is a single file, 1 is multiple
 * files, so the entry order must stay.
 */
#include "print/export/CExportTIFFSettingDlg.h"

#include <QComboBox>

CExportTIFFSettingDlg::CExportTIFFSettingDlg(IPDE_App* host, QWidget* parent)
    : CExportImageSettingBase(kTemplate, host, parent, u"Tiff_Colorspace", u"Tiff_Resolution") {}

void CExportTIFFSettingDlg::InitOwnControls() {
  FillList(kDestType, {Text(33450, u"Single File"), Text(33451, u"Multiple Files")}, ReadInt(u"Tiff_DestType", 0));
}

void CExportTIFFSettingDlg::SaveOwnValues() {
  WriteInt(u"Tiff_DestType", Combo(kDestType) ? std::max(0, Combo(kDestType)->currentIndex()) : 0);
}
