#pragma once

// A navigation panel (bookmarks, pages, ...) offered by a module.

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
  virtual HWND CreatePanelWnd(IPDE_PEDocument* pDoc, IPDE_DocView* pView) { (void)pDoc; (void)pView; return nullptr; }
  virtual HWND FindPanelWnd(IPDE_PEDocument* pDoc, IPDE_DocView* pView) { (void)pDoc; (void)pView; return nullptr; }
  virtual void DestroyPanelWnd(IPDE_PEDocument* pDoc, IPDE_DocView* pView) { (void)pDoc; (void)pView; }
  virtual int Reserved10() { return 0; }
  virtual CFX_DIBitmap* GetIcon() { return nullptr; }
  virtual void SetActivePanelWnd(IPDE_PEDocument* pDoc, IPDE_DocView* pView) { (void)pDoc; (void)pView; }
  virtual HWND GetActivePanelWnd(IPDE_PEDocument* pDoc) { (void)pDoc; return nullptr; }
};
