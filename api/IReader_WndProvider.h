#pragma once

// A window provider owned by the host once registered; found by name.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class IReader_WndProvider {
 public:
  virtual ~IReader_WndProvider() = default;
  virtual CFX_ByteString GetName() { return CFX_ByteString(); }
  // A document asks the provider to show it in its view window.
  virtual void OnCreate(IPDE_PEDocument* pDoc, HWND hViewWnd) { (void)pDoc; (void)hViewWnd; }
  // The view window's horizontal and vertical scroll-bar controls.
  virtual void SetScrollBars(IPDE_PEDocument* pDoc, HWND hHorz, HWND hVert) { (void)pDoc; (void)hHorz; (void)hVert; }
};
