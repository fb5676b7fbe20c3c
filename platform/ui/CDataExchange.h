#pragma once

// The state of one UpdateData pass: its direction and whether a field has
// failed validation. After a failure the remaining exchanges do nothing.

#include "engine/core/fx_system.h"

namespace platform {

class CDialog;

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  // Marks the pass failed and gives the control the focus.
  void Fail(UINT failedId);
  BOOL HasFailed() const { return failed_; }
  UINT FailedId() const { return failed_id_; }

  BOOL m_bSaveAndValidate;
  CDialog* m_pDlgWnd;
  // The control of the latest exchange; validation routines report on it.
  UINT m_idLastControl = 0;

 private:
  BOOL failed_ = FALSE;
  UINT failed_id_ = 0;
};

}  // namespace platform
