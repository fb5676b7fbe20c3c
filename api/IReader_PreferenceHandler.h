#pragma once

// A page of the Preferences dialog offered by a module.

#include "api/pde_types.h"

class IReader_PreferenceHandler {
 public:
  virtual ~IReader_PreferenceHandler() = default;
  virtual void OnCreatePage(HWND hParent) { (void)hParent; }
  virtual void OnDestroyPage() {}
  virtual void OnOK() {}
};
