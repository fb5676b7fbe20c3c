#pragma once

// The page export's confirmation (a large bitmap, a page that does not fit
// the memory): the message with OK and Cancel, through the modal service.

#include "engine/core/CFX_WideString.h"

class IPDE_App;
class QWidget;

class CErrorDlg {
 public:
  CErrorDlg(IPDE_App* host, const CFX_WideString& message, int pageNumber, QWidget* parent = nullptr);
  // IDOK or IDCANCEL.
  int DoModal();
  int GetPageNumber() const { return m_nPageNumber; }

 private:
  IPDE_App* m_pHost;
  CFX_WideString m_Message;
  int m_nPageNumber;
  QWidget* m_pParent;
};
