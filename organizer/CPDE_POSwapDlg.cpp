/*
 * Lets the user pick two pages and exchanges them in the active document. The spin edits count
 * from 1, while the members and SwapPages count from 0, so the conversion happens in OnInitDialog
 * and OnOK.
 */
#include "organizer/CPDE_POSwapDlg.h"

#include "api/IPDE_PEDocument.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1361;
// "Please select two different pages."
constexpr UINT kSamePages = 6567;

// The values fill PreviewIds by position, so they must follow the order of its fields. Control
// 1372 is in both lists: it belongs to the block and shows the page count.
CPDE_POPreviewDlg::PreviewIds SwapPreview() {
  return {1368, 1369, 1370, 1374, u"SwapFileShowPreview", true, {1371, 1372, 1373}, {1372, 1376}, 0, 5, false, false};
}

}  // namespace

CPDE_POSwapDlg::CPDE_POSwapDlg(IPDE_App* pApp, int nPage, int nOther)
    : CPDE_POPreviewDlg(kTemplate, pApp, SwapPreview()), m_nPage(nPage), m_nOther(nOther) {}

CPDE_POSwapDlg::~CPDE_POSwapDlg() = default;

BOOL CPDE_POSwapDlg::OnInitDialog() {
  const int count = m_pDocument ? m_pDocument->GetPageCount() : 1;
  // At least 1, so that the edits get a valid range without a document or pages.
  const int n = count > 0 ? count : 1;
  CPDE_POPreviewDlg::OnInitDialog();
  m_pSwapEdit = CreateSpinEdit(1365, 1362, 1, n, m_nPage + 1);
  m_pForEdit = CreateSpinEdit(1366, 1363, 1, n, m_nOther + 1);
  return TRUE;
}

void CPDE_POSwapDlg::OnOK() {
  if (!IsDocumentActive()) {
    EndDialog(IDOK);
    return;
  }
  const int page = SpinValue(m_pSwapEdit.get(), 1);
  const int other = SpinValue(m_pForEdit.get(), 1);
  // Equal pages only bring up a message; the dialog stays open.
  if (page == other) {
    ShowText(kSamePages, MB_OK);
    return;
  }
  EndDialog(IDOK);
  SwapPages(page - 1, other - 1);
}

int CPDE_POSwapDlg::SwapPages(int nPage, int nOther) {
  if (!m_pDocument)
    return 0;
  const int count = m_pDocument->GetPageCount();
  // Checked here as well because the method is public and can be called without OnOK's checks.
  if (nPage < 0 || nOther < 0 || nPage >= count || nOther >= count || nPage == nOther)
    return 0;
  if (!m_pDocument->SwapPages(nPage, nOther))
    return 0;
  m_pDocument->SetModified();
  return 1;
}
