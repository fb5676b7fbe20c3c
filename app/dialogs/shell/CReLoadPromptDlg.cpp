/*
 * Fills the prompt's two lines and, before the dialog ends, stores the answer and the check box in
 * members, from where RunReloadPrompt copies them to the caller. A remembered answer skips the
 * dialog altogether.
 */
#include "app/dialogs/shell/CReLoadPromptDlg.h"

#include "api/IPDE_PEDocument.h"
#include "app/core/app_routines.h"
#include "app/dialogs/shell/shell_dialog_routines.h"
#include "platform/ui/data_exchange.h"

namespace {

constexpr UINT kTemplate = 1802;
constexpr UINT kFirstLine = 1806;
constexpr UINT kSecondLine = 1807;
constexpr UINT kRemember = 1808;

}  // namespace

CReLoadPromptDlg::CReLoadPromptDlg(IPDE_PEDocument* pDoc, QWidget* parent, IPDE_App* host)
    : CPDE_Dialog(kTemplate, parent, shelldlg::HostOr(host), nullptr, "Quillon", TRUE, TRUE, TRUE),
      m_pDoc(pDoc) {}

BOOL CReLoadPromptDlg::OnInitDialog() {
  CPDE_Dialog::OnInitDialog();
  SetWindowText(GetProductName());
  CFX_WideString path;
  if (m_pDoc) m_pDoc->GetFilePath(path, 1, 0);
  SetDlgItemText(kFirstLine, shelldlg::FormatText(shelldlg::LoadText(GetApp(), 6117), path));
  // With unsaved changes the template's own second line stays; an unmodified or absent document
  // gets text 6118.
  if (!m_pDoc || !m_pDoc->IsModified())
    SetDlgItemText(kSecondLine, shelldlg::LoadText(GetApp(), 6118));
  UpdateData(FALSE);
  return TRUE;
}

void CReLoadPromptDlg::DoDataExchange(platform::CDataExchange* pDX) {
  platform::DDX_Check(pDX, kRemember, m_bRemember);
}

void CReLoadPromptDlg::OnOK() {
  UpdateData(TRUE);
  m_nDecision = 1;
  EndDialog(IDOK);
}

// The check box is read here too, so a remembered "No" is stored as 1 and 0, and later calls
// return FALSE without asking.
void CReLoadPromptDlg::OnCancel() {
  UpdateData(TRUE);
  m_nDecision = 0;
  EndDialog(IDCANCEL);
}

BOOL RunReloadPrompt(IPDE_PEDocument* pDoc, int* pRemember, int* pDecision, QWidget* parent,
                     IPDE_App* host) {
  if (!pRemember || !pDecision) return FALSE;
  if (*pRemember) return *pDecision == 1;
  CReLoadPromptDlg dialog(pDoc, parent, host);
  dialog.DoModal();
  *pRemember = dialog.m_bRemember;
  *pDecision = dialog.m_nDecision;
  return dialog.m_nDecision == 1;
}
