#pragma once

// The shared colour and opacity of the selected comments (see
// IPDE_PropertyTools). One exists, owned by the format-tool module.

#include "api/IPDE_PropertyTools.h"

class CPDE_PropertyToolbarHandler;

class CPDE_PropertyToolImpl : public IPDE_PropertyTools {
 public:
  explicit CPDE_PropertyToolImpl(IPDE_App* pApp, CPDE_PropertyToolbarHandler* pHandler = nullptr)
      : m_pApp(pApp), m_pHandler(pHandler) {}

  void SetNotify(IPDE_PropertyToolsNotify* pNotify) override { m_pNotify = pNotify; }
  IPDE_PropertyToolsNotify* GetNotify() override { return m_pNotify; }
  void SetColor(COLORREF color) override { m_Color = color; }
  int GetColor(COLORREF& color) override {
    color = m_Color;
    return m_bColorFlag;
  }
  void SetOpacity(int nOpacity) override { m_nOpacity = nOpacity; }
  int GetOpacity() override { return m_nOpacity; }
  // The visibility of the toolbar the property handler was attached to.
  int IsToolbarShown() override;
  void ShowPropertyPanel(int bShow, int bComment) override;
  void ShowFormatCategory(int bShow, PDE_Value value) override { (void)bShow; (void)value; }
  void HideFormatCategory(int bHide) override { (void)bHide; }
  int IsEnabled() override { return m_bEnabled; }
  void Enable(int bEnable) override { m_bEnabled = bEnable; }

 private:
  IPDE_App* m_pApp;
  CPDE_PropertyToolbarHandler* m_pHandler;
  IPDE_PropertyToolsNotify* m_pNotify = nullptr;
  COLORREF m_Color = 0x0000FFAD;
  int m_nOpacity = 100;
  int m_bColorFlag = 0;
  int m_bEnabled = 0;
};
