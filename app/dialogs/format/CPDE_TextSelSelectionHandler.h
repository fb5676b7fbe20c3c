#pragma once

// The "Text" selection handler: gives Copy (when the document allows
// copying), Select All and clearing of a document's text selection to the
// host's edit commands, and brings the selection into view. The selection
// object it is handed is the document's IReader_TextSelectTool. It owns the
// document-event handler that draws the selection.

#include "api/IPDE_SelectionHandler.h"

class CPDE_TextSelDocEventHandler;

class CPDE_TextSelSelectionHandler : public IPDE_SelectionHandler {
 public:
  // The copy permission bit of a document.
  static constexpr DWORD kCopyPermission = 16;

  explicit CPDE_TextSelSelectionHandler(IPDE_App* pApp);
  ~CPDE_TextSelSelectionHandler() override;

  CFX_ByteString& GetType(CFX_ByteString& type) override;
  int CanCopy(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoCopy(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanDelete(IPDE_PEDocument*, void*) override { return 0; }
  int DoDelete(IPDE_PEDocument*, void*) override { return 0; }
  int CanCut(IPDE_PEDocument*, void*) override { return 0; }
  int DoCut(IPDE_PEDocument*, void*) override { return 0; }
  int IsReserved10(IPDE_PEDocument*) override { return 0; }
  int HasSelection(IPDE_PEDocument* pDoc, void* pSelection) override;
  int ClearSelection(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanSelectAll(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoSelectAll(IPDE_PEDocument* pDoc, void* pSelection) override;
  void ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int nFlag) override;
  // Scrolls the document's active view (of the active document without
  // one) to the centre of the first selection rectangle when that rectangle
  // is not in the visible part of the current page.
  void ShowSelection(IPDE_PEDocument* pDoc, void* pSelection) override;
  int OnKeyDown(IPDE_PEDocument*, void*, UINT, UINT) override { return 0; }
  int OnKeyUp(IPDE_PEDocument*, void*, UINT, UINT) override { return 0; }
  int OnChar(IPDE_PEDocument*, void*, UINT, UINT) override { return 0; }

  CPDE_TextSelDocEventHandler* GetDocEventHandler() const { return m_pDocEvents; }

 private:
  IPDE_App* m_pApp;
  CPDE_TextSelDocEventHandler* m_pDocEvents;
};
