#include "printer/core/core_access.h"

#include <vector>

#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_Language.h"

FXC_PRINTER_CONTEXT* FXC_GetPrinterContext() {
  IFXC_CoreModule* core = GetCoreModule();
  return core ? core->GetPrinterContext() : nullptr;
}

IFXC_DataExchange* FXC_GetDataExchange() {
  IFXC_CoreModule* core = GetCoreModule();
  return core ? core->GetDataExchange() : nullptr;
}

IFXC_Language* FXC_GetLanguage() {
  IFXC_CoreModule* core = GetCoreModule();
  return core ? core->GetLanguage() : nullptr;
}

IFXC_PropertySheet* FXC_GetPropertySheet() {
  IFXC_CoreModule* core = GetCoreModule();
  return core ? core->GetPropertySheet() : nullptr;
}

CFX_WideString FXC_LoadText(UINT id, int capacity) {
  IFXC_Language* language = FXC_GetLanguage();
  if (!language || capacity <= 0) return CFX_WideString();
  std::vector<FX_WCHAR> buffer(static_cast<size_t>(capacity), 0);
  language->GetString(id, buffer.data(), capacity);
  return CFX_WideString(buffer.data());
}

BOOL FXC_IsSavingDefaults() {
  FXC_PRINTER_CONTEXT* context = FXC_GetPrinterContext();
  return context && context->bSaveAsDefault ? TRUE : FALSE;
}
