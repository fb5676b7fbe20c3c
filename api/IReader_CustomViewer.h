#pragma once

// A module's viewer that takes the place of a document window's page viewer
// (IPDE_PEDocument::SetCustomViewer). Every operation takes the document.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class IReader_CustomViewer {
 public:
  virtual ~IReader_CustomViewer() = default;
  virtual CFX_ByteString& GetName(CFX_ByteString& name) { name.Empty(); return name; }
  virtual void OnHScroll(IPDE_PEDocument* pDoc, UINT nCode, UINT nPos) { (void)pDoc; (void)nCode; (void)nPos; }
  virtual void OnVScroll(IPDE_PEDocument* pDoc, UINT nCode, UINT nPos) { (void)pDoc; (void)nCode; (void)nPos; }
  virtual int OnCmdMsg(IPDE_PEDocument* pDoc, UINT nId, int nCode) { (void)pDoc; (void)nId; (void)nCode; return 0; }
  // Places the viewer in the view window's client area.
  virtual void OnSize(IPDE_PEDocument* pDoc, int x, int y, int width, int height, int bRepaint) { (void)pDoc; (void)x; (void)y; (void)width; (void)height; (void)bRepaint; }
  virtual int OnSetCursor(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual void GotoPage(IPDE_PEDocument* pDoc, int nPage) { (void)pDoc; (void)nPage; }
  // Show command 5 shows, 0 hides.
  virtual void Show(IPDE_PEDocument* pDoc, int nShowCmd) { (void)pDoc; (void)nShowCmd; }
  // The view window hands the viewer its own window as owner and focus.
  virtual void OnSetFocus(IPDE_PEDocument* pDoc, HWND hWnd) { (void)pDoc; (void)hWnd; }
  virtual int OnMouseWheel(IPDE_PEDocument* pDoc, UINT nFlags, short zDelta, const PDE_Point& point) { (void)pDoc; (void)nFlags; (void)zDelta; (void)point; return 0; }
  // The index of the page the viewer shows; -1 when it shows none.
  virtual int GetCurrentPage(IPDE_PEDocument* pDoc) { (void)pDoc; return -1; }
};
