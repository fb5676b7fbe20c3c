#pragma once

// A tab of the Document Properties dialog offered by a module.

#include "api/pde_types.h"

class IReader_DocPropertyHandler {
 public:
  virtual ~IReader_DocPropertyHandler() = default;
  virtual void OnCreatePage(HWND hParent) { (void)hParent; }
  virtual void OnDestroyPage() {}
  virtual void OnOK() {}
};
