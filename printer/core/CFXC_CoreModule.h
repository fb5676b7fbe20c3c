#pragma once

#include <memory>
#include <vector>

#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/IFXC_CoreModule.h"

class CFXC_DataExchange;
class CFXC_Language;

// What the window framework supplies to the core: the property sheet and
// the procedure map it creates on first use, and the reset of its window
// map. Without them the core has no sheet and no map.
struct FXC_FRAMEWORK_HOOKS {
  IFXC_PropertySheet* (*CreatePropertySheet)() = nullptr;
  IFXC_PropertyProcMap* (*CreatePropertyProcMap)() = nullptr;
  void (*ResetWindowMap)() = nullptr;
};

class CFXC_CoreModule : public IFXC_CoreModule {
 public:
  CFXC_CoreModule();
  ~CFXC_CoreModule() override;

  void Release() override;
  const FXC_FONT_NAME_TABLE* GetFontNames() override;
  IFXC_PropertySheet* GetPropertySheet() override;
  IFXC_DataExchange* GetDataExchange() override;
  BOOL GetVirtualizedPath(const CFX_WideString& path, CFX_WideString* out) override;
  IFXC_PropertyProcMap* GetPropertyProcMap() override;
  IFXC_Language* GetLanguage() override;
  FXC_DEVMODE* GetDevMode() override { return m_pDevMode; }
  void SetDevMode(FXC_DEVMODE* pDevMode) override { m_pDevMode = pDevMode; }
  void SetModified() override { m_bModified = 1; }
  void ClearModified() override { m_bModified = 0; }
  BOOL IsModified() override { return m_bModified; }
  void CommitSettings() override;
  int StoreDefaults() override;
  FXC_PRINTER_CONTEXT* GetPrinterContext() override;
  void AddPlugin(IFXC_PluginModule* pPlugin) override;
  int GetFirstPluginPosition() override;
  IFXC_PluginModule* GetNextPlugin(int& position) override;
  void FindPostScriptName(CFX_WideString* out, const CFX_WideString& faceName) override;
  void FindFamilyName(CFX_WideString* out, const CFX_WideString& name) override;

  // Start-up steps after construction: the job settings object, the language
  // texts of `hInstance` (from `languageFolder` when not empty), the font
  // table and the per-user settings key.
  void Start(HANDLE hInstance, const std::string& languageFolder = std::string());

  // The font table from an installed-font list instead of the engine's
  // font mapper (an empty table is then built again on next use).
  void BuildFontNames(const std::vector<std::string>& fontList);

  static void SetFrameworkHooks(const FXC_FRAMEWORK_HOOKS& hooks);

 private:
  BOOL m_bModified = 1;
  FXC_DEVMODE* m_pDevMode = nullptr;
  FXC_FONT_NAME_TABLE m_FontNames;
  std::unique_ptr<FXC_PRINTER_CONTEXT> m_pPrinterContext;
  std::unique_ptr<CFXC_Language> m_pLanguage;
  std::unique_ptr<IFXC_PropertySheet> m_pPropertySheet;
  std::unique_ptr<CFXC_DataExchange> m_pDataExchange;
  std::unique_ptr<IFXC_PropertyProcMap> m_pProcMap;
  std::vector<IFXC_PluginModule*> m_Plugins;
};
