#pragma once

// "Insert Pages" (template 1641) in three modes: blank pages, which the
// dialog inserts itself on OK; the clipboard and open files, for which it
// only computes where the pages go. The destination is before or after a
// page, the beginning or the end of the document.

#include <memory>

#include "organizer/CPDE_PODlg.h"

class CPDE_CMDlg_NumberSpinEdit;
class CPDF_Document;

class CPDE_POInsertDlg : public CPDE_PODlg {
 public:
  enum Mode { kBlankPages = 0, kClipboard = 1, kOpenFiles = 2 };

  CPDE_POInsertDlg(IPDE_App* pApp, int nCurrentPage, int nMode);
  ~CPDE_POInsertDlg() override;

  // The zero-based position chosen on OK (the page count appends).
  int GetInsertIndex() const { return m_nInsertIndex; }
  // The box of new blank pages inserted before the page at the index: the
  // page's own MediaBox (else its CropBox, else right 612 and top 792),
  // with right and top from the "Settings\CreatePDF" page size; a box that
  // ends up empty becomes (0, 0, 612, 792).
  static CFX_FloatRect BlankPageBox(IPDE_App* pApp, CPDF_Document* pDoc, int nIndex);
  // The "Settings\CreatePDF" page size in points (612 x 792 unless set).
  static void CreatePDFPageSize(IPDE_App* pApp, float* pWidth, float* pHeight);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  int ComputeInsertIndex();
  void InsertBlankPages();

  int m_nCurrentPage;
  int m_nMode;
  int m_nChoice = 0;
  int m_nInsertIndex = 0;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pBefore;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pAfter;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pCount;
};
