#pragma once

// The page organizer as the rest of the editor calls it: page operations on
// the active document, most of them through their dialogs. The host keeps
// one (IPDE_App::GetPageOrganizeMgr); without it page commands do nothing.
// Every operation that changes the pages raises the page-organisation
// events through the host.

#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"

class IReader_PageOrganizeMgr {
 public:
  virtual ~IReader_PageOrganizeMgr() = default;
  // Page lists are zero-based page indexes, ascending. Nonzero = done.
  // With bShowDialog the Delete Pages dialog, without it a confirmation.
  virtual int DeletePages(const CFX_ArrayTemplate<int>& pages, int bShowDialog) { (void)pages; (void)bShowDialog; return 0; }
  virtual int ExtractPages(const CFX_ArrayTemplate<int>& pages) { (void)pages; return 0; }
  virtual int ReplacePages(const CFX_ArrayTemplate<int>& pages) { (void)pages; return 0; }
  virtual int CropPages(const CFX_ArrayTemplate<int>& pages) { (void)pages; return 0; }
  virtual int ShowRotateDialog(const CFX_ArrayTemplate<int>& pages) { (void)pages; return 0; }
  // Dialogs that insert pages at the index; their result is not used.
  virtual int InsertPagesFromFile(int nIndex) { (void)nIndex; return 0; }
  virtual int InsertPagesFromOpenFiles(int nIndex) { (void)nIndex; return 0; }
  virtual int InsertBlankPages(int nIndex) { (void)nIndex; return 0; }
  virtual int InsertPagesFromClipboard(int nIndex) { (void)nIndex; return 0; }
  virtual int Reserved5(int nIndex) { (void)nIndex; return 0; }
  virtual int Reserved6(int nIndex) { (void)nIndex; return 0; }
  virtual int SplitDocument() { return 0; }
  // With bShowDialog the dialog pre-filled with the arguments, else the
  // change at once. Nonzero = done.
  virtual int SwapPages(int nPage, int nOther, int bShowDialog) { (void)nPage; (void)nOther; (void)bShowDialog; return 0; }
  // Copies of the pages inserted before the position nTarget.
  virtual int DuplicatePages(int nTarget, const CFX_ArrayTemplate<int>& pages, int bShowDialog) {
    (void)nTarget; (void)pages; (void)bShowDialog; return 0;
  }
  virtual int MovePages(int nTarget, const CFX_ArrayTemplate<int>& pages, int bShowDialog) {
    (void)nTarget; (void)pages; (void)bShowDialog; return 0;
  }
  // A quarter turn clockwise (direction 0), a half turn (1) or a quarter
  // turn counter-clockwise (2) for each listed page; a null document is the
  // active one. Clears undo.
  virtual int RotatePages(IPDE_PEDocument* pDoc, const CFX_ArrayTemplate<int>& pages, int nDirection) {
    (void)pDoc; (void)pages; (void)nDirection; return 0;
  }
  // All pages of the PDF at the path, inserted before the page at the
  // position (the page count appends), asking its password when it has one.
  virtual int InsertFileAt(int nPosition, const CFX_WideString& path) { (void)nPosition; (void)path; return 0; }
};
