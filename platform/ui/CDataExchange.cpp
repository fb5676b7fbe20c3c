/*
 * Records a failed exchange and puts the focus on its control.
 */
#include "platform/ui/CDataExchange.h"

#include <QWidget>

#include "platform/ui/CDialog.h"

namespace platform {

void CDataExchange::Fail(UINT failedId) {
  // Later failures must not replace the first one.
  if (failed_) return;
  failed_ = TRUE;
  failed_id_ = failedId;
  if (m_pDlgWnd) {
    if (QWidget* control = m_pDlgWnd->GetDlgItem(failedId)) control->setFocus();
  }
}

}  // namespace platform
