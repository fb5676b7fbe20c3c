#pragma once

// Gives a test its own registry, application-data and local application-data
// folders, so tests also pass when they share one process.

#include <optional>

#include "platform/ddi/printer_spooler.h"
#include "platform/registry/registry.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace printer_test {

class PrivateFolders {
 public:
  PrivateFolders() { CloseStores(); }
  ~PrivateFolders() { CloseStores(); }

 private:
  // The spooler library keeps registry connections of its own.
  static void CloseStores() {
    platform::RegCloseHives();
    platform::spooler::CloseSpoolerStore();
  }

  fvtest::ScopedTempDir dir_;
  fvtest::ScopedEnv registry_{"FOLIVANE_REGISTRY_DIR", dir_.Child("registry")};
  fvtest::ScopedEnv appData_{"FOLIVANE_APPDATA_DIR", dir_.Child("appdata")};
  fvtest::ScopedEnv localAppData_{"FOLIVANE_LOCALAPPDATA_DIR", dir_.Child("localappdata")};
};

}  // namespace printer_test
