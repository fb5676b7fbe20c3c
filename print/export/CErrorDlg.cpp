/*
 * Asks whether the export should go on and reduces the reply to yes or no. The page number is only
 * carried along for the caller.
 */
#include "print/export/CErrorDlg.h"

#include "platform/ui/IModalService.h"
#include "platform/ui/win_ui_types.h"

CErrorDlg::CErrorDlg(IPDE_App* host, const CFX_WideString& message, int pageNumber, QWidget* parent)
    : m_pHost(host), m_Message(message), m_nPageNumber(pageNumber), m_pParent(parent) {}

int CErrorDlg::DoModal() {
  const int answer = platform::GetModalService()->MessageBox(m_pParent, m_Message, CFX_WideString(),
                                                             MB_OKCANCEL | MB_ICONEXCLAMATION);
  // Anything but IDOK counts as a refusal.
  return answer == IDOK ? IDOK : IDCANCEL;
}
