#pragma once

// The functions through which the program splits paths and opens files and
// web addresses. Paths accept both separators ('/' and '\') and a leading
// drive letter ("C:"), so that Windows-form paths stored in documents and
// settings split like ours.
//
// Opening never goes through a shell and never builds a command line from a
// stored string: web and mail addresses (http, https, mailto) are handed to
// xdg-open as one argument, local files to the desktop's default
// application; everything else is refused.

#include <functional>
#include <string>
#include <vector>

#include "app/core/document_paths.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "platform/registry/registry.h"
#include "platform/ui/win_ui_types.h"

// Path parts.
// "C:" of a path that starts with a drive letter, else empty.
CFX_WideString GetPathDrive(const CFX_WideString& path);
// Drive and folders up to and including the last separator.
CFX_WideString GetPathFolder(const CFX_WideString& path);
// The last component without its extension.
CFX_WideString GetPathFileTitle(const CFX_WideString& path);
// The extension of the last component with its dot ("" when none).
CFX_WideString GetPathExtension(const CFX_WideString& path);
// The last component (name and extension).
CFX_WideString GetPathFileName(const CFX_WideString& path);

// GetSafeFileTitle (the file title made a valid file name) comes with
// app/core/document_paths.h, where the host uses it too.
// TRUE when the path's extension equals `extension` (without regard to
// case); otherwise, with `bAppend`, appends it and answers TRUE; else FALSE.
BOOL EnsureExtension(CFX_WideString* path, const CFX_WideString& extension, BOOL bAppend);
// The default value of the key (at most 260 bytes); ERROR_SUCCESS, the open
// error when the key is missing, or ERROR_MORE_DATA when it is longer.
LONG ReadRegistryDefault(platform::HKEY root, const CFX_WideString& subKey, CFX_WideString& out);

// Results of OpenWithShell: above 32 on success, else one of the shell's
// error codes.
constexpr int kShellOpenOk = 33;
constexpr int kShellFileNotFound = 2;
constexpr int kShellAccessDenied = 5;

// Opens a web or mail address or a local file; the owner, show command and
// browser flag are kept for the callers and change nothing here. A target
// of another kind is refused (access denied).
int OpenWithShell(HWND hOwner, const CFX_WideString& target, int nShowCmd, BOOL bUseBrowserCommand);

// "Unable to open hyperlink:" and the text for a shell error code.
CFX_WideString GetShellErrorText(int nCode);

// How OpenWithShell starts programs; tests replace both.
struct ShellLauncher {
  // Starts a program from an argument vector (xdg-open with the address).
  std::function<BOOL(const std::vector<std::string>& argv)> startProgram;
  // Hands an existing local file to its default application.
  std::function<BOOL(const std::string& path)> openFile;
};
ShellLauncher& GetShellLauncher();
