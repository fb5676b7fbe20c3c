#include "organizer/CPDE_PODuplicateDlg.h"

#include "api/IPDE_PEDocument.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1387;
constexpr int kMaxCopies = 50;

CPDE_POPreviewDlg::PreviewIds DuplicatePreview() {
  return {1399, 1400, 1401, 1415, u"DupFileShowPreview", false, {1406, 1402, 1403}, {1402, 1395, 1413, 1417}, 1392, 0, false, true};
}

}  // namespace

CPDE_PODuplicateDlg::CPDE_PODuplicateDlg(IPDE_App* pApp, int nTarget, const CFX_ArrayTemplate<int>& pages)
    : CPDE_POMovePageDlg(kTemplate, pApp, nTarget, pages, DuplicatePreview(), {1388, 1391, 1404, 1414, 1409}) {}

CPDE_PODuplicateDlg::~CPDE_PODuplicateDlg() = default;

BOOL CPDE_PODuplicateDlg::OnInitDialog() {
  CPDE_POMovePageDlg::OnInitDialog();
  m_pCopies = CreateSpinEdit(1405, 1396, 1, kMaxCopies, 1);
  if (m_pAfter)
    m_pAfter->Enable(FALSE);
  return TRUE;
}

void CPDE_PODuplicateDlg::OnDestinationClicked(int nChoice) {
  CPDE_POMovePageDlg::OnDestinationClicked(nChoice);
  // One destination edit at a time.
  if (nChoice == 0 && m_pAfter)
    m_pAfter->Enable(FALSE);
  if (nChoice == 1 && m_pBefore)
    m_pBefore->Enable(FALSE);
}

void CPDE_PODuplicateDlg::OnOK() {
  if (!IsDocumentActive()) {
    EndDialog(IDOK);
    return;
  }
  ComputeTarget();
  // Any non-empty range is accepted, also around the target.
  if (!ReadPageEdit(m_Pages))
    return;
  EndDialog(IDOK);
  DuplicatePages(m_nTarget, m_Pages);
}

int CPDE_PODuplicateDlg::DuplicatePages(int nTarget, const CFX_ArrayTemplate<int>& pages) {
  if (!m_pDocument || pages.GetSize() == 0 || nTarget < 0 || nTarget > m_pDocument->GetPageCount())
    return 0;
  const PDE_PageIndexList list = ToIndexList(pages);
  CPDF_Document copy;
  if (!copy.CreateNewDoc() || !m_pDocument->ExtractPage(list, &copy))
    return 0;
  const int copies = m_pCopies ? SpinValue(m_pCopies.get(), 1) : 1;
  PDE_InsertPagesRequest request;
  request.nPosition = nTarget;
  request.pSource = &copy;
  for (int i = 0; i < copy.GetPageCount(); ++i)
    request.pages.Add(static_cast<WORD>(i));
  int done = 0;
  for (int i = 0; i < copies; ++i)
    done |= m_pDocument->InsertPagesFromFile(request);
  if (done)
    m_pDocument->SetModified();
  return done;
}
