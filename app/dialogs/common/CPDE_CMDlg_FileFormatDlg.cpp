/*
 * Fills a combo box with the offered formats and keeps m_nFormat in step with the selection.
 * OnInitDialog sets the starting choice, and OnCommand follows later changes.
 */
#include "app/dialogs/common/CPDE_CMDlg_FileFormatDlg.h"

#include <QComboBox>

#include "app/dialogs/common/cmdlg_routines.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 2134;
constexpr UINT kFormatBox = 2135;

}  // namespace

CPDE_CMDlg_FileFormatDlg::CPDE_CMDlg_FileFormatDlg(IPDE_App* pApp, QWidget* parent,
                                                   const std::vector<int>& formats, int nCurrent)
    : platform::CDialogEx(kTemplate, "Quillon", parent),
      m_nFormat(nCurrent),
      m_pApp(pApp),
      m_Formats(formats) {}

BOOL CPDE_CMDlg_FileFormatDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  auto* box = qobject_cast<QComboBox*>(GetDlgItem(kFormatBox));
  if (!box) return TRUE;
  const QStringList names =
      platform::ToQString(cmdlg::LoadText(m_pApp, 6417)).split(QLatin1Char('\n'));
  int selected = -1;
  for (int format : m_Formats) {
    if (format < 0 || format >= names.size()) continue;
    // The format number travels as item data because box positions differ from it: for the formats
    // 3 and 0, the first item carries 3.
    box->addItem(names[format], format);
    if (format == m_nFormat) selected = box->count() - 1;
  }
  // If the caller's format is not offered, the first entry takes its place, and m_nFormat changes
  // with it even before the user acts.
  if (selected < 0 && box->count() > 0) selected = 0;
  box->setCurrentIndex(selected);
  if (selected >= 0) m_nFormat = box->itemData(selected).toInt();
  EnableDlgItem(IDOK, m_nFormat >= 0);
  return TRUE;
}

BOOL CPDE_CMDlg_FileFormatDlg::OnCommand(UINT id, UINT code) {
  if (id == kFormatBox && code == platform::CBN_SELCHANGE) {
    auto* box = qobject_cast<QComboBox*>(GetDlgItem(kFormatBox));
    if (box && box->currentIndex() >= 0) m_nFormat = box->currentData().toInt();
    return TRUE;
  }
  return platform::CDialogEx::OnCommand(id, code);
}
