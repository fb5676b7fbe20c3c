/*
 * Chooses the settings store for printing: an installed one wins over the host's, and both
 * functions reach that one pointer through Installed.
 */
#include "print/job/print_registry.h"

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"

namespace {

IReader_RegistryManager*& Installed() {
  static IReader_RegistryManager* pRegistry = nullptr;
  return pRegistry;
}

}  // namespace

IReader_RegistryManager* GetPrintRegistry() {
  if (Installed())
    return Installed();
  CPE_AppImpl* pApp = GetHostApp();
  return pApp ? pApp->GetRegistryManager() : nullptr;
}

void SetPrintRegistry(IReader_RegistryManager* pRegistry) { Installed() = pRegistry; }
