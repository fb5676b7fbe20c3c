#pragma once

// The page-design module "PageDesign": owns the command manager, answers the
// settings records' questions (default face, unit, face names) and keeps the
// preview-hidden preferences of the three settings dialogs.

#include <memory>

#include "api/IPDE_Module.h"
#include "pagedesign/format/IPDE_PD_FormatServices.h"

class CPDE_PD_UIMgr;
class IPDE_App;
class IPDE_Toolbar;

class CPDE_PageDesignModule : public IPDE_Module, public IPDE_PD_FormatServices {
 public:
  explicit CPDE_PageDesignModule(IPDE_App* pApp);
  ~CPDE_PageDesignModule() override;

  // IPDE_Module
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override;
  CFX_ByteString GetName() override { return "PageDesign"; }
  void LoadUI() override {}
  void LoadToolPaneButtons() override;

  // IPDE_PD_FormatServices
  CFX_WideString GetDefaultFontName() override;
  int GetUnitType() override;
  CFX_WideString FindFaceName(const CFX_WideString& name) override;
  CFX_WideString GetLocalizedName(const CFX_WideString& face) override;

  // Makes the command manager once; FALSE when it cannot be made.
  BOOL CreateUIMgr();
  CPDE_PD_UIMgr* GetUIMgr() const { return m_pUIMgr.get(); }
  IPDE_App* GetApp() const { return m_pApp; }
  IPDE_Toolbar* GetToolbarService() const;
  // A text of section "Quillon".
  CFX_WideString LoadText(UINT id) const;

  // Preview-hidden flags of the settings dialogs ("Page Design" settings).
  BOOL IsHeaderFooterPreviewHidden() const;
  void SetHeaderFooterPreviewHidden(BOOL bHidden);
  BOOL IsWatermarkPreviewHidden() const;
  void SetWatermarkPreviewHidden(BOOL bHidden);
  BOOL IsBackgroundPreviewHidden() const;
  void SetBackgroundPreviewHidden(BOOL bHidden);

 private:
  BOOL ReadFlag(const FX_WCHAR* name) const;
  void WriteFlag(const FX_WCHAR* name, BOOL value);

  IPDE_App* m_pApp;
  std::unique_ptr<CPDE_PD_UIMgr> m_pUIMgr;
};

// The module table's factory: the module already known as "PageDesign", or
// a new one with its command manager; null when that cannot be made.
IPDE_Module* CreatePageDesignModule(HINSTANCE hInstance, IPDE_App* pApp);
