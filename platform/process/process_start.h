#pragma once

// Starting programs the way the system's callers ask for it: from an
// argument vector, detached, or from a Windows command line.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fx_system.h"
#include "platform/process/ChildProcess.h"

namespace platform {

// Starts a program that nobody waits for (WinExec, ShellExecute of a program).
// FALSE when it cannot be started.
BOOL StartDetached(const std::vector<std::string>& argv, const std::string& workingDir = {});

// Turns a Windows command line into the UTF-8 argument vector it stands for:
// split by CommandLineToArgv; backslashes in the program name become '/'
// (the system builds program paths the Windows way). The arguments are kept
// as they are.
std::vector<std::string> CommandLineToUtf8Argv(std::u16string_view commandLine);

// CreateProcess with a command line and no application name: splits the line
// and starts the program from the argument vector, never through a shell.
BOOL StartCommandLine(std::u16string_view commandLine, ChildProcess& child,
                      const std::string& workingDir = {});

}  // namespace platform
