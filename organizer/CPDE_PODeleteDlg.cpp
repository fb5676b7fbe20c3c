/*
 * On OK, checks the typed pages, closes the dialog, deletes the pages and marks the document as
 * modified.
 */
#include "organizer/CPDE_PODeleteDlg.h"

#include "api/IPDE_PEDocument.h"
#include "organizer/CPDE_POMgr.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1379;
constexpr UINT kRangeEdit = 1386;
constexpr UINT kPageCount = 1382;
// "You cannot delete all pages."
constexpr UINT kCannotDeleteAll = 6449;

}  // namespace

CPDE_PODeleteDlg::CPDE_PODeleteDlg(IPDE_App* pApp, const CFX_ArrayTemplate<int>& pages)
    : CPDE_PODlg(kTemplate, pApp, pages, kRangeEdit, kPageCount) {}

void CPDE_PODeleteDlg::OnOK() {
  if (!ReadPagesOnOK())
    return;
  // In a document of 5 pages a list of 5 is refused and the dialog stays open; 4 go through.
  if (m_Pages.GetSize() >= m_pDocument->GetPageCount()) {
    ShowText(kCannotDeleteAll, MB_OK);
    return;
  }
  EndDialog(IDOK);
  DeletePages(m_Pages);
}

void CPDE_PODeleteDlg::DeletePages(const CFX_ArrayTemplate<int>& pages) {
  // An empty list must not mark the document as modified.
  if (!m_pDocument || pages.GetSize() == 0)
    return;
  CPDE_POMgr::DeletePageList(m_pDocument, pages);
  m_pDocument->SetModified();
}
