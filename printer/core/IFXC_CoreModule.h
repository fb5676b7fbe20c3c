#pragma once

// The print core: the one object per process that every part of the virtual
// printer reaches. It owns the property sheet, the procedure map of the
// pages, the language texts, the job settings file, the printer context, the
// list of plug-in modules and the table of installed font names.

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "platform/win_types.h"
#include "printer/core/font_name_table.h"

class IFXC_DataExchange;
class IFXC_Language;
class IFXC_PluginModule;
class IFXC_PropertyProcMap;
class IFXC_PropertySheet;
struct FXC_DEVMODE;
struct FXC_PRINTER_CONTEXT;

class IFXC_CoreModule {
 public:
  // Releases every plug-in, empties the window map and the plug-in list,
  // destroys the core and clears the process-wide pointer.
  virtual void Release() {}
  virtual ~IFXC_CoreModule() = default;
  // Built on first use; never null.
  virtual const FXC_FONT_NAME_TABLE* GetFontNames() { return nullptr; }
  virtual IFXC_PropertySheet* GetPropertySheet() { return nullptr; }
  virtual IFXC_DataExchange* GetDataExchange() { return nullptr; }
  // 1 and the virtual-store path for a path of the form "X:\...", else 0
  // and `out` unchanged.
  virtual BOOL GetVirtualizedPath(const CFX_WideString& path, CFX_WideString* out) { return 0; }
  virtual IFXC_PropertyProcMap* GetPropertyProcMap() { return nullptr; }
  virtual IFXC_Language* GetLanguage() { return nullptr; }
  virtual FXC_DEVMODE* GetDevMode() { return nullptr; }
  virtual void SetDevMode(FXC_DEVMODE* pDevMode) {}
  virtual void SetModified() {}
  virtual void ClearModified() {}
  virtual BOOL IsModified() { return 0; }
  // When modified: every plug-in loads its defaults, the job settings file is
  // copied over its virtual-store path, and the mark is cleared.
  virtual void CommitSettings() {}
  // Every plug-in stores its defaults; the last one's result, 0 without any.
  virtual int StoreDefaults() { return 0; }
  virtual FXC_PRINTER_CONTEXT* GetPrinterContext() { return nullptr; }
  virtual void AddPlugin(IFXC_PluginModule* pPlugin) {}
  // 1 when a plug-in is registered, else 0.
  virtual int GetFirstPluginPosition() { return 0; }
  // The plug-in at the 1-based position; the position moves on and becomes
  // 0 after the last one.
  virtual IFXC_PluginModule* GetNextPlugin(int& position) { return nullptr; }
  virtual void FindPostScriptName(CFX_WideString* out, const CFX_WideString& faceName) {}
  virtual void FindFamilyName(CFX_WideString* out, const CFX_WideString& name) {}
};

// The process-wide core (each printer library keeps its own), or null before
// it was created.
__attribute__((visibility("hidden"))) IFXC_CoreModule* GetCoreModule();

// Creates the core on first use and runs its start-up (job settings object,
// language texts, font table, per-user settings key); later calls return the
// same core. `hInstance` is the library's module handle for the language
// texts; null stands for the library holding the print core.
__attribute__((visibility("hidden"))) IFXC_CoreModule* CreateCoreModule(HANDLE hInstance);
