#pragma once

// Small system helpers kept with the adapter.

#include <string>
#include <string_view>

// Starts a command line as a new process without waiting for it: the line is
// split into its program and arguments the Windows way and started directly,
// never through a shell. 1 when started, 0 when not (also for a line of 260
// characters or more, which the system's buffer does not hold).
int RunHiddenProcess(std::u16string_view commandLine);

// Whether the file system reports anything (a file or a folder) at the path.
bool FileExists(std::u16string_view path);

// The system's text for the calling thread's last error (the platform
// layer's Win32 code), with its line break; empty when there is none.
std::u16string GetLastErrorText();
