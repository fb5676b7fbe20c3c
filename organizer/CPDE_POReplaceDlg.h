#pragma once

// "Replace Pages": pages of the active document from a first page on are
// replaced, one for one, by the pages of another PDF file typed under "With
// Pages"; pages that would fall beyond the end of the document are left
// out.

#include <memory>

#include "organizer/CPDE_PODlg.h"
#include "organizer/FileInfo.h"

class CPDF_Parser;

class CPDE_POReplaceDlg : public CPDE_PODlg {
 public:
  // The replacement file and the pages to replace (the current page
  // without them).
  CPDE_POReplaceDlg(IPDE_App* pApp, const FileInfo& file, const CFX_ArrayTemplate<int>& pages);
  ~CPDE_POReplaceDlg() override;

  // Replaces from the first listed page on; 0 when the dialog stays open.
  int ReplacePages();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  // The replacement file parsed with its open password (for the dialog's
  // view of it, the permission password when there is one); null (a
  // message shown) when it cannot be opened.
  std::unique_ptr<CPDF_Parser> OpenReplacement(bool bAnyPassword);

  FileInfo m_File;
  std::unique_ptr<CPDF_Parser> m_pParser;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pFrom;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pTo;
};
