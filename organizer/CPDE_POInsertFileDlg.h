#pragma once

// "Insert Pages" after a PDF file was picked: where its pages go, after or
// before the first, the last or a numbered page of the active document.

#include "organizer/CPDE_PODlg.h"

class CPDE_POInsertFileDlg : public CPDE_PODlg {
 public:
  explicit CPDE_POInsertFileDlg(IPDE_App* pApp);

  void SetSourcePath(const CFX_WideString& path) { m_SourcePath = path; }
  // The zero-based position chosen on OK, within 0..page count.
  int GetInsertIndex() const { return m_nInsertIndex; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  CFX_WideString m_SourcePath;
  int m_nAnchor = 0;
  int m_nInsertIndex = 0;
};
