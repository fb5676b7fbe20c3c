#pragma once

// How the base module gets the windows of its pages: the interface library
// installs a factory that makes a page over its settings; the driver installs
// none and so has settings without pages.

#include "engine/core/fx_system.h"
#include "platform/win_types.h"

class CFXC_PageSettings;
class CFXC_PropertyPage;

struct FXC_PAGE_FACTORY {
  // The page of `kind` with the module's instance; `settings` is null for
  // pages without settings (About). Null when the kind has no page.
  CFXC_PropertyPage* (*CreatePage)(int kind, HANDLE hInstance, CFXC_PageSettings* settings) =
      nullptr;
  void (*DestroyPage)(CFXC_PropertyPage* page) = nullptr;
};

void FXC_SetPageFactory(const FXC_PAGE_FACTORY& factory);
const FXC_PAGE_FACTORY& FXC_GetPageFactory();
