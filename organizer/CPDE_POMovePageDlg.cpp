#include "organizer/CPDE_POMovePageDlg.h"

#include "api/IPDE_PEDocument.h"
#include "app/dialogs/common/CGW_PageInputEdit.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1430;
constexpr UINT kRangeEdit = 1408;
// "This operation has no effect."
constexpr UINT kNoEffect = 6451;

CPDE_POPreviewDlg::PreviewIds MovePreview() {
  return {1441, 1442, 1443, 1451, u"MoveFileShowPreview", false, {1444, 1446, 1403}, {1446, 1439, 1453, 1458}, 1436, 5, true, false};
}

}  // namespace

CPDE_POMovePageDlg::CPDE_POMovePageDlg(IPDE_App* pApp, int nTarget, const CFX_ArrayTemplate<int>& pages)
    : CPDE_POMovePageDlg(kTemplate, pApp, nTarget, pages, MovePreview(), {1431, 1434, 1447, 1454, 1409}) {}

CPDE_POMovePageDlg::CPDE_POMovePageDlg(UINT templateId, IPDE_App* pApp, int nTarget,
                                       const CFX_ArrayTemplate<int>& pages, PreviewIds preview, RangeIds range)
    : CPDE_POPreviewDlg(templateId, pApp, std::move(preview)), m_Range(range), m_nTarget(nTarget) {
  SetInitialPages(pages);
  UsePageEdit(kRangeEdit);
}

CPDE_POMovePageDlg::~CPDE_POMovePageDlg() = default;

BOOL CPDE_POMovePageDlg::OnInitDialog() {
  CPDE_POPreviewDlg::OnInitDialog();
  const int count = m_pDocument ? m_pDocument->GetPageCount() : 1;
  const int n = count > 0 ? count : 1;
  m_pBefore = CreateSpinEdit(m_Range.beforePlace, m_Range.firstRadio, 1, n, m_nPreviewPage);
  m_pAfter = CreateSpinEdit(m_Range.afterPlace, m_Range.firstRadio + 1, 1, n, m_nPreviewPage);
  FillPageEdit(m_Pages, 0);
  CheckRadioButton(m_Range.firstRadio, m_Range.lastRadio, m_Range.firstRadio);
  DrawNoteImage(m_Range.noteImage);
  return TRUE;
}

BOOL CPDE_POMovePageDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && id >= m_Range.firstRadio && id <= m_Range.lastRadio) {
    OnDestinationClicked(static_cast<int>(id - m_Range.firstRadio));
    return TRUE;
  }
  return CPDE_POPreviewDlg::OnCommand(id, code);
}

void CPDE_POMovePageDlg::OnDestinationClicked(int nChoice) {
  if (nChoice == 0 && m_pBefore) {
    m_pBefore->Enable(TRUE);
    m_pBefore->setFocus();
  } else if (nChoice == 1 && m_pAfter) {
    m_pAfter->Enable(TRUE);
    m_pAfter->setFocus();
  } else {
    if (m_pBefore)
      m_pBefore->Enable(FALSE);
    if (m_pAfter)
      m_pAfter->Enable(FALSE);
  }
}

int CPDE_POMovePageDlg::ComputeTarget() {
  m_nTarget = DestinationIndex(CheckedRadioIndex(m_Range.firstRadio), m_pBefore.get(), m_pAfter.get(),
                               m_pDocument ? m_pDocument->GetPageCount() : 0);
  return m_nTarget;
}

int CPDE_POMovePageDlg::ReadRangeAndTarget() {
  if (!IsDocumentActive()) {
    EndDialog(IDOK);
    return 0;
  }
  m_Pages.RemoveAll();
  if (m_pPageEdit)
    m_pPageEdit->ParsePageRange(m_Pages);
  ComputeTarget();
  if (!CheckPages(m_Pages, m_nTarget))
    return 0;
  if (m_pPageEdit && m_pPageEdit->ShowRangeError(2))
    return 0;
  return 1;
}

int CPDE_POMovePageDlg::CheckPages(const CFX_ArrayTemplate<int>& pages, int nTarget) {
  if (pages.GetSize() == 0) {
    if (m_pPageEdit)
      m_pPageEdit->ShowRangeError(0);
    return 0;
  }
  for (int i = 1; i < pages.GetSize(); ++i) {
    if (pages[i] != pages[i - 1] + 1)
      return 1;
  }
  const int first = pages[0], last = pages[pages.GetSize() - 1];
  if (first <= nTarget && nTarget <= last + 1) {
    ShowText(kNoEffect, MB_OK);
    return 0;
  }
  return 1;
}

void CPDE_POMovePageDlg::OnOK() {
  if (!ReadRangeAndTarget())
    return;
  EndDialog(IDOK);
  MovePages(m_nTarget, m_Pages);
}

int CPDE_POMovePageDlg::MovePages(int nTarget, const CFX_ArrayTemplate<int>& pages) {
  if (!m_pDocument || pages.GetSize() == 0 || nTarget < 0 || nTarget > m_pDocument->GetPageCount())
    return 0;
  const PDE_PageIndexList list = ToIndexList(pages);
  if (!m_pDocument->MovePages(nTarget, list))
    return 0;
  m_pDocument->SetModified();
  return 1;
}
