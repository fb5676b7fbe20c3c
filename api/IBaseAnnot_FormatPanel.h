#pragma once

// The format panel of annotation editing on the ribbon: line widths, colours
// and the shape controls of the comment-format category. Its operations act
// only while the host is in ribbon mode (IPDE_App::IsRibbonMode); this host
// never is, so GetBaseAnnotFormatPanel answers null here.

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "engine/core/CFX_ByteString.h"
#include "platform/win_window_types.h"

class IBaseAnnot_FormatPanel {
 public:
  virtual ~IBaseAnnot_FormatPanel() = default;
  virtual void ShowTextPanels(int bShow) { (void)bShow; }
  virtual void ShowTextPanelsAndFormat(int bShow) { (void)bShow; }
  virtual void ResetShapeControls() {}
  virtual void OnPanelClosed(PDE_Value value) { (void)value; }
  virtual int SelectGalleryItem(const CFX_ByteString& name) { (void)name; return 0; }
  virtual void SetBorderColor(COLORREF color) { (void)color; }
  virtual void SetFillColor(COLORREF color, int bPresent) { (void)color; (void)bPresent; }
  // 1-based index of the "Width Group" gallery.
  virtual void SetLineWidthIndex(int index) { (void)index; }
  // Write the colour; return its flag.
  virtual int GetBorderColor(COLORREF& color) { (void)color; return 0; }
  virtual int GetFillColor(COLORREF& color) { (void)color; return 0; }
  // -1 without a ribbon.
  virtual int GetLineWidthIndex() { return -1; }
  virtual void SetActive(int bActive) { (void)bActive; }
  virtual int IsActive() { return 0; }
  virtual void Activate() {}
  virtual void SaveControlStates() {}
  virtual void RestoreControlStates() {}
  virtual void OnToolChanged(PDE_Value value) { (void)value; }
};

// The base annotation module's panel while the host runs with a ribbon;
// null otherwise or without the module.
inline IBaseAnnot_FormatPanel* GetBaseAnnotFormatPanel(IPDE_App* pApp) {
  if (!pApp || !pApp->IsRibbonMode())
    return nullptr;
  return dynamic_cast<IBaseAnnot_FormatPanel*>(pApp->GetModuleByName("BaseAnnot"));
}
