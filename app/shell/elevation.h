#pragma once

// Starting a copy of the program with a switch. Nothing here elevates: the
// copy runs with the rights of the user who started it, and it is started by
// argument vector (no shell in between).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/fx_system.h"

// 1 when the process runs as the superuser (effective user 0).
int IsAdmin();

// Starts the program's own executable with the arguments; 1.
int RunSelf(const std::vector<std::string>& arguments);

// Starts a copy with the arguments for work that may need more rights: a
// non-administrator's copy always starts (it is not elevated); an
// administrator's only when bRunWhenAdmin is set. Returns 1.
int RunAsAdmin(const std::vector<std::string>& arguments, int bRunWhenAdmin);

// What the functions above use, replaceable by tests: the administrator
// check and the starter that receives the whole argument vector.
struct ElevationHooks {
  std::function<int()> isAdmin;
  std::function<BOOL(const std::vector<std::string>& argv)> start;
};
ElevationHooks& GetElevationHooks();
