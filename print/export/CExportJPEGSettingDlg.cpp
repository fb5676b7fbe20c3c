/*
 * Fills the two JPEG quality lists from the settings store and writes the chosen entries back as
 * list indexes. The colour space and resolution keys go to the base class, and the gray and colour
 * lists share one set of texts.
 */
#include "print/export/CExportJPEGSettingDlg.h"

#include <QComboBox>

#include <functional>

namespace {

// The five JPEG qualities from the lowest to the highest.
std::vector<CFX_WideString> JpegQualities(
    const std::function<CFX_WideString(UINT, const FX_WCHAR*)>& text) {
  std::vector<CFX_WideString> entries;
  // The position here is the saved value: 2, the default, is the medium entry, so reordering the
  // entries would change what stored settings mean.
  const UINT words[] = {33441, 33443, 33444, 33445, 33446};
  const FX_WCHAR* fallbacks[] = {u"(Quality: Minimum)", u"(Quality: Low)", u"(Quality: Medium)",
                                 u"(Quality: High)", u"(Quality: Maxium)"};
  for (int i = 0; i < 5; ++i)
    entries.push_back(u"JPEG " + text(words[i], fallbacks[i]));
  return entries;
}

}  // namespace

CExportJPEGSettingDlg::CExportJPEGSettingDlg(IPDE_App* host, QWidget* parent)
    : CExportImageSettingBase(kTemplate, host, parent, u"Jpeg_Colorspace", u"Jpeg_Resolution") {}

void CExportJPEGSettingDlg::InitOwnControls() {
  auto text = [this](UINT id, const FX_WCHAR* fallback) { return Text(id, fallback); };
  const std::vector<CFX_WideString> entries = JpegQualities(text);
  FillList(kGrayQuality, entries, ReadInt(u"Jpeg_Quality_GRAY", 2));
  FillList(kColorQuality, entries, ReadInt(u"Jpeg_Quality_Color", 2));
}

void CExportJPEGSettingDlg::SaveOwnValues() {
  // An empty selection (index -1) is stored as 0; a missing list stores the default 2.
  WriteInt(u"Jpeg_Quality_Color", Combo(kColorQuality) ? std::max(0, Combo(kColorQuality)->currentIndex()) : 2);
  WriteInt(u"Jpeg_Quality_GRAY", Combo(kGrayQuality) ? std::max(0, Combo(kGrayQuality)->currentIndex()) : 2);
}
