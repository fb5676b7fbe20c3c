#include "printer/core/CFXC_CoreModule.h"

#include <filesystem>
#include <system_error>

#include "engine/graphics/CFX_FontMapper.h"
#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"
#include "printer/core/CFXC_DataExchange.h"
#include "printer/core/CFXC_Language.h"
#include "printer/core/IFXC_PluginModule.h"
#include "printer/core/IFXC_PropertyProcMap.h"
#include "printer/core/IFXC_PropertySheet.h"
#include "platform/ddi/printer_spooler.h"
#include "printer/core/settings_store.h"
#include "printer/core/virtual_store.h"

namespace {

CFXC_CoreModule* g_pCoreModule = nullptr;

FXC_FRAMEWORK_HOOKS& FrameworkHooks() {
  static FXC_FRAMEWORK_HOOKS hooks;
  return hooks;
}

}  // namespace

IFXC_CoreModule* GetCoreModule() { return g_pCoreModule; }

IFXC_CoreModule* CreateCoreModule(HANDLE hInstance) {
  if (!g_pCoreModule) {
    g_pCoreModule = new CFXC_CoreModule();
    g_pCoreModule->Start(hInstance);
  }
  return g_pCoreModule;
}

CFXC_CoreModule::CFXC_CoreModule() = default;

CFXC_CoreModule::~CFXC_CoreModule() {
  m_pPropertySheet.reset();
  m_pDataExchange.reset();
  m_pLanguage.reset();
  m_pProcMap.reset();
  if (m_pPrinterContext && m_pPrinterContext->hOwnPrinter)
    platform::spooler::ClosePrinter(m_pPrinterContext->hOwnPrinter);
  m_pPrinterContext.reset();
  if (g_pCoreModule == this) g_pCoreModule = nullptr;
}

void CFXC_CoreModule::SetFrameworkHooks(const FXC_FRAMEWORK_HOOKS& hooks) {
  FrameworkHooks() = hooks;
}

void CFXC_CoreModule::Start(HANDLE hInstance, const std::string& languageFolder) {
  if (FrameworkHooks().ResetWindowMap) FrameworkHooks().ResetWindowMap();
  m_pDataExchange = std::make_unique<CFXC_DataExchange>();
  m_pLanguage = std::make_unique<CFXC_Language>();
  // The library's module stands in when no handle is given, so the built-in
  // texts are always there.
  m_pLanguage->SetInstance(hInstance ? hInstance
                                     : reinterpret_cast<HANDLE>(&CreateCoreModule));
  if (!languageFolder.empty()) m_pLanguage->SetLanguageFolder(languageFolder);
  m_pLanguage->LoadLanguageFile();
  GetFontNames();
  CreateUserSettingsKey();
}

void CFXC_CoreModule::Release() {
  std::vector<IFXC_PluginModule*> plugins;
  plugins.swap(m_Plugins);
  for (IFXC_PluginModule* plugin : plugins) plugin->Release();
  if (FrameworkHooks().ResetWindowMap) FrameworkHooks().ResetWindowMap();
  delete this;
}

void CFXC_CoreModule::BuildFontNames(const std::vector<std::string>& fontList) {
  m_FontNames.clear();
  BuildFontNameTable(fontList, &m_FontNames);
}

const FXC_FONT_NAME_TABLE* CFXC_CoreModule::GetFontNames() {
  if (m_FontNames.empty()) {
    CFX_FontMapper* mapper = CFX_FontMapper::Get();
    if (mapper) {
      std::vector<CFX_ByteString> names = mapper->GetInstalledFontList();
      if (names.empty()) {
        mapper->LoadInstalledFonts();
        names = mapper->GetInstalledFontList();
      }
      std::vector<std::string> list;
      list.reserve(names.size());
      for (const CFX_ByteString& name : names)
        list.emplace_back(name.c_str(), static_cast<size_t>(name.GetLength()));
      BuildFontNameTable(list, &m_FontNames);
    }
  }
  return &m_FontNames;
}

IFXC_PropertySheet* CFXC_CoreModule::GetPropertySheet() {
  if (!m_pPropertySheet && FrameworkHooks().CreatePropertySheet)
    m_pPropertySheet.reset(FrameworkHooks().CreatePropertySheet());
  return m_pPropertySheet.get();
}

IFXC_DataExchange* CFXC_CoreModule::GetDataExchange() { return m_pDataExchange.get(); }

BOOL CFXC_CoreModule::GetVirtualizedPath(const CFX_WideString& path, CFX_WideString* out) {
  std::u16string result;
  if (!FXC_GetVirtualizedPath(path.ToU16String(), &result)) return 0;
  if (out) *out = CFX_WideString(std::u16string_view(result));
  return 1;
}

IFXC_PropertyProcMap* CFXC_CoreModule::GetPropertyProcMap() {
  if (!m_pProcMap && FrameworkHooks().CreatePropertyProcMap)
    m_pProcMap.reset(FrameworkHooks().CreatePropertyProcMap());
  return m_pProcMap.get();
}

IFXC_Language* CFXC_CoreModule::GetLanguage() { return m_pLanguage.get(); }

void CFXC_CoreModule::CommitSettings() {
  if (!m_bModified) return;
  for (IFXC_PluginModule* plugin : m_Plugins) plugin->LoadDefaults();
  if (m_pDataExchange) {
    CFX_WideString path(m_pDataExchange->GetFilePath());
    CFX_WideString virtualPath;
    if (GetVirtualizedPath(path, &virtualPath)) {
      std::error_code ec;  // a failed copy is ignored
      std::filesystem::copy_file(platform::ToPosixPath(platform::Utf16ToUtf8(path.AsStringView())),
                                 platform::ToPosixPath(
                                     platform::Utf16ToUtf8(virtualPath.AsStringView())),
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
  }
  m_bModified = 0;
}

int CFXC_CoreModule::StoreDefaults() {
  int result = 0;
  for (IFXC_PluginModule* plugin : m_Plugins) result = plugin->StoreDefaults();
  return result;
}

FXC_PRINTER_CONTEXT* CFXC_CoreModule::GetPrinterContext() {
  if (!m_pPrinterContext) m_pPrinterContext.reset(new FXC_PRINTER_CONTEXT());
  return m_pPrinterContext.get();
}

void CFXC_CoreModule::AddPlugin(IFXC_PluginModule* pPlugin) {
  if (pPlugin) m_Plugins.push_back(pPlugin);
}

int CFXC_CoreModule::GetFirstPluginPosition() { return m_Plugins.empty() ? 0 : 1; }

IFXC_PluginModule* CFXC_CoreModule::GetNextPlugin(int& position) {
  if (position <= 0 || static_cast<size_t>(position) > m_Plugins.size()) {
    position = 0;
    return nullptr;
  }
  IFXC_PluginModule* plugin = m_Plugins[position - 1];
  position = static_cast<size_t>(position) < m_Plugins.size() ? position + 1 : 0;
  return plugin;
}

void CFXC_CoreModule::FindPostScriptName(CFX_WideString* out, const CFX_WideString& faceName) {
  if (out) *out = FindPostScriptNameInTable(*GetFontNames(), faceName);
}

void CFXC_CoreModule::FindFamilyName(CFX_WideString* out, const CFX_WideString& name) {
  if (out) *out = FindFamilyNameInTable(*GetFontNames(), name);
}
