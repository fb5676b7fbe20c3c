#pragma once

// The page organizer service the host hands to every module
// (IPDE_App::GetPageOrganizeMgr): page operations on the active document,
// most of them through their dialogs, and the routines the module's buttons
// and the dialogs share. Successful page changes clear the document's undo
// stack: page operations cannot be undone.

#include "api/IReader_PageOrganizeMgr.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Parser;
struct FileInfo;

class CPDE_POMgr : public IReader_PageOrganizeMgr {
 public:
  explicit CPDE_POMgr(IPDE_App* pApp) : m_pApp(pApp) {}

  int DeletePages(const CFX_ArrayTemplate<int>& pages, int bShowDialog) override;
  int ExtractPages(const CFX_ArrayTemplate<int>& pages) override;
  // Picks a PDF file, asks where its pages go and inserts them all.
  int InsertPagesFromFile(int nIndex) override;
  int InsertFileAt(int nPosition, const CFX_WideString& path) override;
  int InsertBlankPages(int nIndex) override;
  // One page holding the clipboard's image or text, where the user says.
  int InsertPagesFromClipboard(int nIndex) override;
  // All pages of an open document the user picks, where the user says.
  int InsertPagesFromOpenFiles(int nIndex) override;
  int ShowRotateDialog(const CFX_ArrayTemplate<int>& pages) override;
  // The Crop Pages dialog on the pages (none: the current page).
  int CropPages(const CFX_ArrayTemplate<int>& pages) override;
  int SwapPages(int nPage, int nOther, int bShowDialog) override;
  int MovePages(int nTarget, const CFX_ArrayTemplate<int>& pages, int bShowDialog) override;
  int DuplicatePages(int nCount, const CFX_ArrayTemplate<int>& pages, int bShowDialog) override;
  // The warnings before a split (attachments, unless switched off, and
  // protection), then the Split Document dialog, which splits on OK.
  int SplitDocument() override;
  // Picks the replacement file, then the Replace Pages dialog.
  int ReplacePages(const CFX_ArrayTemplate<int>& pages) override;
  int RotatePages(IPDE_PEDocument* pDoc, const CFX_ArrayTemplate<int>& pages, int nDirection) override;

  // 1 when pages of the document may be copied out (extracted, split).
  static int CanCopyPagesOut(IPDE_PEDocument* pDoc, IPDE_App* pApp);
  // Deletes the ascending, non-empty list run by run from the last page, so
  // no later run is shifted by an earlier one.
  static void DeletePageList(IPDE_PEDocument* pDoc, const CFX_ArrayTemplate<int>& pages);
  // 1 with at least one page listed, else tells the user (6481) and 0.
  static int EnsurePagesSelected(IPDE_App* pApp, const CFX_ArrayTemplate<int>& pages);
  // The page's own "Rotate" (an inherited one is not consulted) in quarter
  // turns, 0 to 3.
  static int QuarterTurns(CPDF_Dictionary* pPage);
  // Those turns plus the step, brought into -0..4 as the document's rotate
  // operation takes them (it stores the value modulo 4).
  static int TurnedQuarters(CPDF_Dictionary* pPage, int nStep);
  // Lets the user pick a PDF file and describes it; 0 when cancelled or not
  // a PDF (told the user).
  static int PickReplacementFile(IPDE_App* pApp, FileInfo* pInfo);
  // Clears the undo stack of the host's active document.
  static void ClearUndo(IPDE_App* pApp);
  // The user's answer to a message box of the section "PageOrganizer_DLL".
  static int ShowMessage(IPDE_App* pApp, UINT nTextId, UINT nStyle);

 private:
  // Parses the file, asking its password up to four times; 1 when parsed,
  // with the password that opened it.
  int OpenAskingPassword(CPDF_Parser* pParser, const CFX_WideString& path, CFX_ByteString* pPassword);
  // Inserts all pages of the engine document at the position of the active
  // document; 1 when done.
  int InsertAllPages(int nPosition, CPDF_Document* pSource);

  IPDE_App* m_pApp;
};
