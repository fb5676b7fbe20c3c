#pragma once

// The comment format panel of the ribbon's comment-format category: the
// base annotation panel's operations (passed on to it) and the border
// style, dash, cloud, line-ending, opacity and note-icon controls. Every
// operation acts only while the host runs with a ribbon
// (IPDE_App::IsRibbonMode), which this host never does; GetMarkupFormatPanel
// then answers null.

#include "api/IBaseAnnot_FormatPanel.h"
#include "api/IPDE_App.h"

class CPDE_MarkupAnnotDashPattern;

class IPDE_MarkupFormatPanel : public IBaseAnnot_FormatPanel {
 public:
  // Passed to the property tools in every mode.
  virtual void SetOpacity(int nOpacity) { (void)nOpacity; }
  // -1 outside ribbon mode.
  virtual int GetOpacity() { return -1; }
  virtual void GetBorderStyleIndex(int& index) { (void)index; }
  // 1 solid, 2 dashed, 6 cloudy; 0 outside ribbon mode.
  virtual int GetBorderModel() { return 0; }
  // Index -1: the selected border item; clamped to 1-6.
  virtual CPDE_MarkupAnnotDashPattern& GetDashPattern(CPDE_MarkupAnnotDashPattern& pattern, int index) { (void)index; return pattern; }
  // 1 or 2 for the cloudy items, else -1.
  virtual int GetCloudIntensity() { return -1; }
  // Line-ending codes 0-9.
  virtual void SetLineEndIndex(int nCode) { (void)nCode; }
  virtual void SetLineStartIndex(int nCode) { (void)nCode; }
  virtual int GetLineEndIndex() { return 0; }
  virtual int GetLineStartIndex() { return 0; }
  virtual void SetCurrentIcon(int nIcon) { (void)nIcon; }
  virtual int GetCurrentIcon() { return -1; }
  virtual void SetBorderStyleIndex(int index) { (void)index; }
  virtual void SetBorderStyle(int nModel, const CPDE_MarkupAnnotDashPattern& pattern, int nIntensity) { (void)nModel; (void)pattern; (void)nIntensity; }
  virtual int SetMarkupState(int nModel, CReader_Annot* pAnnot) { (void)nModel; (void)pAnnot; return 0; }
};

// The markup module's panel while the host runs with a ribbon; null
// otherwise (without looking the module up) or without the module.
inline IPDE_MarkupFormatPanel* GetMarkupFormatPanel(IPDE_App* pApp) {
  if (!pApp || !pApp->IsRibbonMode())
    return nullptr;
  return dynamic_cast<IPDE_MarkupFormatPanel*>(pApp->GetModuleByName("MarkupAnnot"));
}
