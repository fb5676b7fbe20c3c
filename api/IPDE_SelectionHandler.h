#pragma once

// Owns one kind of selection of a document (named by GetType) and carries out
// the clipboard and selection commands for it.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class IPDE_SelectionHandler {
 public:
  virtual ~IPDE_SelectionHandler() = default;
  virtual CFX_ByteString& GetType(CFX_ByteString& type) { type.Empty(); return type; }
  virtual int CanCopy(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; return 0; }
  virtual int DoCopy(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; return 0; }
  virtual int CanDelete(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; return 0; }
  virtual int DoDelete(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; return 0; }
  virtual int CanCut(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; return 0; }
  virtual int DoCut(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; return 0; }
  virtual int CanPaste(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; return 0; }
  virtual int DoPaste(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; return 0; }
  virtual int IsReserved10(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  // A handler that keeps no state of its own has its selection while it is
  // the document's current one.
  virtual int HasSelection(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; return 1; }
  virtual int ClearSelection(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; return 0; }
  virtual int CanSelectAll(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; return 0; }
  virtual int DoSelectAll(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; return 0; }
  virtual void ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int nFlag) { (void)pDoc; (void)pSelection; (void)nFlag; }
  // The object becomes the document's selection of this type.
  virtual void IsReserved16(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; }
  // The object before (17) or after (18) the selection; null for none.
  virtual void* IsReserved17(IPDE_PEDocument* pDoc, void* pSelection, PDE_Value value) { (void)pDoc; (void)pSelection; (void)value; return nullptr; }
  virtual void* IsReserved18(IPDE_PEDocument* pDoc, void* pSelection, PDE_Value value) { (void)pDoc; (void)pSelection; (void)value; return nullptr; }
  virtual void ShowSelection(IPDE_PEDocument* pDoc, void* pSelection) { (void)pDoc; (void)pSelection; }
  virtual int OnKeyDown(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) { (void)pDoc; (void)pSelection; (void)nKey; (void)nFlags; return 0; }
  virtual int OnKeyUp(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) { (void)pDoc; (void)pSelection; (void)nKey; (void)nFlags; return 0; }
  virtual int OnChar(IPDE_PEDocument* pDoc, void* pSelection, UINT nChar, UINT nFlags) { (void)pDoc; (void)pSelection; (void)nChar; (void)nFlags; return 0; }
  // The mouse wheel over the page while this selection is current.
  virtual int OnMouseWheel(IPDE_PageView* pPageView, void* pSelection, UINT nFlags, const PDE_Point& point) { (void)pPageView; (void)pSelection; (void)nFlags; (void)point; return 0; }
  // Nonzero while a mouse or key operation on the selection is under way.
  virtual int IsProcessing() { return 0; }
};
