/*
 * Loads and stores the PNG interlace choice as its list index, 0 for none and 1 for Adam7; the
 * base gets the colour space and resolution keys.
 */
#include "print/export/CExportPNGSettingDlg.h"

#include <QComboBox>

CExportPNGSettingDlg::CExportPNGSettingDlg(IPDE_App* host, QWidget* parent)
    : CExportImageSettingBase(kTemplate, host, parent, u"Png_ColorSpace", u"Png_Resolution") {}

void CExportPNGSettingDlg::InitOwnControls() {
  FillList(kInterlace, {Text(33448, u"None"), Text(33449, u"Adam7")}, ReadInt(u"Png_Interlace", 0));
}

void CExportPNGSettingDlg::SaveOwnValues() {
  WriteInt(u"Png_Interlace", Combo(kInterlace) ? std::max(0, Combo(kInterlace)->currentIndex()) : 0);
}
