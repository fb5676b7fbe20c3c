/*
 * Keeps the process's one host pointer and its two settings names behind plain get and set
 * functions; the pointer is stored without taking ownership.
 */
#include "app/core/app_host.h"

namespace {

CPE_AppImpl* g_pHostApp = nullptr;

struct RegistryNames {
  CFX_WideString company;
  CFX_WideString product;
};

// Built on first use, so even a very early call finds constructed strings.
RegistryNames& Names() {
  static RegistryNames names;
  return names;
}

}  // namespace

CPE_AppImpl* GetHostApp() { return g_pHostApp; }

void SetHostApp(CPE_AppImpl* pApp) { g_pHostApp = pApp; }

void SetAppRegistryNames(const CFX_WideString& company, const CFX_WideString& product) {
  Names().company = company;
  Names().product = product;
}

CFX_WideString GetAppRegistryKeyName() { return Names().company; }

CFX_WideString GetAppProfileName() { return Names().product; }
