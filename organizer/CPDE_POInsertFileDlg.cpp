#include "organizer/CPDE_POInsertFileDlg.h"

#include <QComboBox>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1500;
constexpr UINT kFileName = 2794;
constexpr UINT kLocation = 2795;
constexpr UINT kFirst = 2796;
constexpr UINT kLast = 2797;
constexpr UINT kPage = 2798;
constexpr UINT kPageNumber = 2799;
constexpr UINT kPageCount = 2800;
// "of %d", "After", "Before"
constexpr UINT kOfCount = 19867;
constexpr UINT kAfter = 19868;
constexpr UINT kBefore = 19869;

}  // namespace

CPDE_POInsertFileDlg::CPDE_POInsertFileDlg(IPDE_App* pApp) : CPDE_PODlg(kTemplate, pApp) {}

BOOL CPDE_POInsertFileDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  EnableDlgItem(kPageNumber, m_nAnchor == 2);
  SetDlgItemInt(kPageNumber, 1);
  const int count = m_pDocument ? m_pDocument->GetPageCount() : 0;
  CFX_WideString text;
  if (m_pApp)
    m_pApp->LoadLangString(text, "Quillon", kOfCount);
  const FX_STRSIZE at = text.Find(u"%d");
  if (at >= 0)
    text = text.Left(at) + CFX_WideString::FromUTF8(std::to_string(count)) + text.Mid(at + 2);
  SetDlgItemText(kPageCount, text);
  CheckRadioButton(kFirst, kPage, kFirst);
  if (auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(kLocation))) {
    for (UINT id : {kAfter, kBefore}) {
      CFX_WideString item;
      if (m_pApp)
        m_pApp->LoadLangString(item, "Quillon", id);
      pCombo->addItem(platform::ToQString(item));
    }
    pCombo->setCurrentIndex(0);
  }
  const CFX_WideString name = AfterLastSeparator(m_SourcePath);
  if (name.GetLength() < m_SourcePath.GetLength() - 1)
    SetDlgItemText(kFileName, name);
  return TRUE;
}

BOOL CPDE_POInsertFileDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && id >= kFirst && id <= kPage) {
    m_nAnchor = static_cast<int>(id - kFirst);
    EnableDlgItem(kPageNumber, m_nAnchor == 2);
    return TRUE;
  }
  return CPDE_PODlg::OnCommand(id, code);
}

void CPDE_POInsertFileDlg::OnOK() {
  const int count = m_pDocument ? m_pDocument->GetPageCount() : 0;
  m_nAnchor = CheckedRadioIndex(kFirst);
  int p = 0;
  if (m_nAnchor == 1)
    p = count - 1;
  else if (m_nAnchor == 2)
    p = GetDlgItemInt(kPageNumber) - 1;
  auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(kLocation));
  if (!pCombo || pCombo->currentIndex() == 0)
    ++p;
  m_nInsertIndex = p < 0 ? 0 : p > count ? count : p;
  EndDialog(IDOK);
}
