#pragma once

// The shared colour and opacity of the selected comments, and the receiver
// of changes to them. A state holder: none of its operations tells the
// notify; the components that offer colour or opacity choices read the
// notify and call it themselves. Reached with GetPropertyTools, which finds
// the module named "Toolbar" on every call. Colours are COLORREF.

#include "api/IPDE_App.h"
#include "api/IPDE_Toolbar.h"
#include "api/pde_ui_types.h"

class IPDE_PropertyToolsNotify {
 public:
  virtual void OnColorChanged(COLORREF color) { (void)color; }
  // While an opacity drag runs the receiver records no undo step per change.
  virtual void OnOpacityChanged(int nOpacity) { (void)nOpacity; }
  virtual void OnReserved(PDE_Value value) { (void)value; }
  virtual void OnBeginOpacityDrag() {}
  // The receiver records one undo step for what the drag changed.
  virtual void OnEndOpacityDrag() {}
  virtual ~IPDE_PropertyToolsNotify() = default;
};

class IPDE_PropertyTools {
 public:
  virtual void SetNotify(IPDE_PropertyToolsNotify* pNotify) { (void)pNotify; }
  virtual IPDE_PropertyToolsNotify* GetNotify() { return nullptr; }
  virtual void SetColor(COLORREF color) { (void)color; }
  // Writes the colour; returns the colour flag.
  virtual int GetColor(COLORREF& color) { (void)color; return 0; }
  // Percent.
  virtual void SetOpacity(int nOpacity) { (void)nOpacity; }
  virtual int GetOpacity() { return 0; }
  virtual int IsToolbarShown() { return 0; }
  // Shows or hides the toolbar named "Property" when it exists.
  virtual void ShowPropertyPanel(int bShow, int bComment) { (void)bShow; (void)bComment; }
  virtual void ShowFormatCategory(int bShow, PDE_Value value) { (void)bShow; (void)value; }
  virtual void HideFormatCategory(int bHide) { (void)bHide; }
  virtual int IsEnabled() { return 0; }
  // Gates the property toolbar's update pass.
  virtual void Enable(int bEnable) { (void)bEnable; }
  virtual ~IPDE_PropertyTools() = default;
};

// The property tools of the module named "Toolbar"; null without the module.
inline IPDE_PropertyTools* GetPropertyTools(IPDE_App* pApp) {
  if (!pApp)
    return nullptr;
  auto* pAccess = dynamic_cast<IPDE_ToolbarAccess*>(pApp->GetModuleByName("Toolbar"));
  return pAccess ? pAccess->GetPropertyTools() : nullptr;
}
