#pragma once

// A navigation panel (bookmarks, pages, ...) offered by a module. It makes
// one panel window per engine document and parent window (the panel's bar).

#include "api/IPDE_PanelWnd.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IPDE_PanelHandler {
 public:
  virtual ~IPDE_PanelHandler() = default;
  virtual void Init(IPDE_App* pApp) { (void)pApp; }
  virtual void OnExit() {}
  virtual CFX_ByteString GetName() { return CFX_ByteString(); }
  virtual CFX_WideString GetTitle() { return CFX_WideString(); }
  virtual CFX_WideString GetTooltip() { return CFX_WideString(); }
  virtual CFX_WideString GetTabTitle() { return CFX_WideString(); }
  virtual IPDE_PanelWnd* CreatePanelWnd(CPDF_Document* pDoc, HWND hParent) { (void)pDoc; (void)hParent; return nullptr; }
  virtual IPDE_PanelWnd* FindPanelWnd(CPDF_Document* pDoc, HWND hParent) { (void)pDoc; (void)hParent; return nullptr; }
  virtual void DestroyPanelWnd(CPDF_Document* pDoc, HWND hParent) { (void)pDoc; (void)hParent; }
  virtual int Reserved10() { return 0; }
  virtual CFX_DIBitmap* GetIcon() { return nullptr; }
  // Remembers the document's window for that parent as its active one;
  // null when there is no such window.
  virtual IPDE_PanelWnd* SetActivePanelWnd(CPDF_Document* pDoc, HWND hParent) { (void)pDoc; (void)hParent; return nullptr; }
  virtual IPDE_PanelWnd* GetActivePanelWnd(CPDF_Document* pDoc) { (void)pDoc; return nullptr; }
};
