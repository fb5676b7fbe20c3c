#pragma once

// The table of the 25 built-in modules in creation order. Creation order is
// also the order of handler registration and of every pass over the modules.
// A slot whose factory is null leaves its module out. The core's own modules
// ("SystemHandle", "Undo") are installed from the start; modules of the other
// libraries install their factory with SetModuleFactory before the host
// loads them.

#include "api/IPDE_Module.h"

constexpr int kModuleTableSize = 25;

struct PDE_ModuleTableEntry {
  const char* className;  // the module's class
  const char* name;       // the name its GetName answers
};

// The 25 entries in table order.
const PDE_ModuleTableEntry* GetModuleTableEntries();

// The factory of table slot `index` (0..24); null when not installed.
PDE_ModuleFactory GetModuleFactory(int index);

// Installs (or, with null, removes) the factory of the module whose name is
// given; FALSE when no table entry has that name.
BOOL SetModuleFactory(const char* name, PDE_ModuleFactory factory);

// Removes every installed factory.
void ClearModuleFactories();
