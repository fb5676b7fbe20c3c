#pragma once

// The floating Properties box of the module "PropertyBox": one modeless
// window in which the properties of the current selection are edited. It
// knows nothing about what is selected. Modules register property pages
// (child windows that edit one aspect) and property sources (the selection
// of one kind, with a change listener); selecting a kind shows the pages
// that declare themselves applicable as tabs and takes the caption from the
// source. Windows are passed as handles; pages, sources and listeners stay
// owned by the modules that registered them.

#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IPropertyBox;
class IRP_PropertySource;

// One page of the box.
class IRP_PropertyPage {
 public:
  virtual ~IRP_PropertyPage() = default;
  // Called once, when the page is added to the box.
  virtual void SetContext(IPropertyBox* pBox) { (void)pBox; }
  // The tab text.
  virtual void GetCaption(CFX_WideString& caption) { caption.Empty(); }
  // The page's fixed name (stored as the box's "ActivePage").
  virtual void GetName(CFX_WideString& name) { name.Empty(); }
  // Tabs are shown in ascending order.
  virtual int GetOrder() { return 0; }
  // Nonzero when the page is shown for this kind and selection.
  virtual int IsApplicable(int nKind, IRP_PropertySource* pSource) { (void)nKind; (void)pSource; return 0; }
  // Reloads the controls from the selection.
  virtual void UpdatePage() {}
  // The page window, null before CreatePage made it.
  virtual HWND GetHwnd() { return nullptr; }
  // Nonzero with the page's size in pixels; 0 lets the box use the window's size.
  virtual int GetPageSize(int& nWidth, int& nHeight) { (void)nWidth; (void)nHeight; return 0; }
  // Makes the page window as a child of hParent (the box).
  virtual int CreatePage(HWND hParent) { (void)hParent; return 0; }
  // 0 refuses a switch to another tab or the hiding of the box.
  virtual int CanDeactivate() { return 1; }
  // Re-applies the language texts to the page window.
  virtual void ApplyLanguage() {}
};

// The selection of one kind.
class IRP_PropertySource {
 public:
  virtual ~IRP_PropertySource() = default;
  // The document of the selection; null means nothing to edit.
  virtual IPDE_PEDocument* GetDocument() { return nullptr; }
  virtual int GetCount() { return 0; }
  virtual void* GetAt(int index) { (void)index; return nullptr; }
  // Fills the keys of the selection, one per distinct kind of selected
  // object (no duplicates, no empty keys); returns their number.
  virtual int GetAll(std::vector<CFX_ByteString>& keys) { (void)keys; return 0; }
  // Nonzero when the selection counts as locked.
  virtual int IsLocked() { return 0; }
  // Nonzero when the selection must not be edited.
  virtual int IsModifiable() { return 0; }
  // Nonzero when objects of that key may be edited.
  virtual int IsPageSupported(const CFX_ByteString& key) { (void)key; return 1; }
  // The caption for one key; an empty key asks for the mixed-selection caption.
  virtual void GetTitle(CFX_WideString& title, const CFX_ByteString& key) { (void)key; title.Empty(); }
  virtual int CanSetAsDefault() { return 0; }
  virtual void SetAsDefault(int a, int b) { (void)a; (void)b; }
};

// Told when the user toggles "Locked".
class IRP_PropertyNotify {
 public:
  virtual ~IRP_PropertyNotify() = default;
  virtual void OnLockChanged(int bLocked) { (void)bLocked; }
};

class IPropertyBox {
 public:
  virtual ~IPropertyBox() = default;
  // Tells the page the box (SetContext) and appends it; no duplicate check.
  virtual void AddPage(IRP_PropertyPage* pPage) { (void)pPage; }
  // A later lookup by kind finds the first record of that kind.
  virtual void RegisterSource(int nKind, int bShowLocked, IRP_PropertySource* pSource,
                              IRP_PropertyNotify* pNotify) {
    (void)nKind; (void)bShowLocked; (void)pSource; (void)pNotify;
  }
  // -1 before any selection.
  virtual int GetCurrentKind() { return -1; }
  virtual IRP_PropertySource* GetSource(int nKind) { (void)nKind; return nullptr; }
  // Loads the box for a kind, or refreshes it. Callers refresh a visible box
  // with SelectSource(GetCurrentKind()).
  virtual void SelectSource(int nKind) { (void)nKind; }
  virtual void Show(int nKind) { (void)nKind; }
  // The current page may refuse; the box then stays shown.
  virtual void Hide() {}
  virtual int IsVisible() { return 0; }
  // The box window, the parent of dialogs opened from a page.
  virtual HWND GetWnd() { return nullptr; }
  virtual IRP_PropertyPage* FindPage(const CFX_WideString& name) { (void)name; return nullptr; }
  // Switches to the page's tab when it is on one.
  virtual void ActivatePage(IRP_PropertyPage* pPage) { (void)pPage; }
  // Nonzero when the box is visible and "Set Current Properties as Default" is checked.
  virtual int IsSetAsDefaultChecked() { return 0; }
};

// What the module "PropertyBox" offers: its box.
class IRP_PropertyBoxOwner {
 public:
  virtual ~IRP_PropertyBoxOwner() = default;
  virtual IPropertyBox* GetBox() = 0;
};

// The box of the module "PropertyBox"; null when the module or its box is missing.
inline IPropertyBox* GetPropertyBox(IPDE_App* pApp) {
  if (!pApp) return nullptr;
  auto* pOwner = dynamic_cast<IRP_PropertyBoxOwner*>(pApp->GetModuleByName("PropertyBox"));
  return pOwner ? pOwner->GetBox() : nullptr;
}
