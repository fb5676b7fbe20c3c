#pragma once

// Process-wide application values the core reads: the host pointer through
// which all code reaches the one host object, and the names the application
// object gives the settings store (its registry-key name and profile name).

#include "engine/core/CFX_WideString.h"

class CPE_AppImpl;

// The host object of this process, null before the application created it.
CPE_AppImpl* GetHostApp();
void SetHostApp(CPE_AppImpl* pApp);

// The registry-key (company) and profile (product) names of the application
// object; start-up sets them to "Corvalis" and "Folivane". Empty until set.
void SetAppRegistryNames(const CFX_WideString& company, const CFX_WideString& product);
CFX_WideString GetAppRegistryKeyName();
CFX_WideString GetAppProfileName();
