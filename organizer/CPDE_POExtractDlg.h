#pragma once

// "Extract Pages": the named pages of the active document go into one new
// document opened in its own window, or into one PDF file per page in a
// folder the user picks; optionally they are deleted afterwards.

#include <vector>

#include "organizer/CPDE_PODlg.h"

class CPDE_POExtractDlg : public CPDE_PODlg {
 public:
  // Without pages the dialog starts with the current page.
  CPDE_POExtractDlg(IPDE_App* pApp, const CFX_ArrayTemplate<int>& pages);

  // Extracts the ascending list as the check boxes say.
  void ExtractPages(const CFX_ArrayTemplate<int>& pages);

  // "<folder>/<base> <page number>.pdf" for each page: the document's file
  // name without its extension (empty without one).
  static CFX_WideString SeparateFilePath(const CFX_WideString& folder, const CFX_WideString& fileName,
                                         int nPage);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CFX_WideString FileName() const;
  void ExtractToOneDocument(const CFX_ArrayTemplate<int>& pages, bool bDelete);
  void ExtractToFiles(const CFX_ArrayTemplate<int>& pages, bool bDelete);
  void DeleteExtracted(const CFX_ArrayTemplate<int>& pages);

};
