#pragma once

// Where the Windows folders the system relies on live here. Every folder can be
// moved by an environment variable so tests never touch the user's files:
//
//   application data (%APPDATA%)       $FOLIVANE_APPDATA_DIR,
//                                      else ${XDG_DATA_HOME:-~/.local/share}
//   local application data             $FOLIVANE_LOCALAPPDATA_DIR,
//     (%LOCALAPPDATA%, not roaming)    else ${XDG_STATE_HOME:-~/.local/state}
//                                      (kept data that belongs to this machine;
//                                      the cache folder may be wiped at will)
//   cache folder                       ${XDG_CACHE_HOME:-~/.cache} (data that
//                                      can be made again)
//   program folder                     $FOLIVANE_PROGRAM_DIR,
//                                      else the folder of /proc/self/exe
//   program library folder             <prefix>/lib/folivane for a program in
//     (the program folder's libraries  an installed <prefix>/bin, else the
//     and Component/ tree)             program folder (the build tree)
//   program data folder                <prefix>/share/folivane for a program
//     (language files, profiles)       in an installed <prefix>/bin, else the
//                                      program folder
//   component folder                   $FOLIVANE_COMPONENT_DIR, else the folder
//                                      of the module (program or shared library)
//                                      that holds the given code address
//   temporary folder                   $TMPDIR, else /tmp
//
// XDG values and $TMPDIR count only when they are absolute paths. Folders are
// returned without a trailing separator; empty means the folder is unknown.

#include <string>

namespace platform {

// %APPDATA%. With `create` the folder tree is made (0700) when missing.
std::string GetAppDataDir(bool create = false);

// %LOCALAPPDATA%. With `create` the folder tree is made (0700) when missing.
std::string GetLocalAppDataDir(bool create = false);

// The user's cache folder. With `create` the folder tree is made (0700)
// when missing.
std::string GetCacheDir(bool create = false);

// The user's home folder: $HOME, else the password database entry.
std::string GetHomeDir();

// Full path of the running program (GetModuleFileName of the program).
std::string GetProgramPath();

// The running program's folder.
std::string GetProgramDir();

// The folder of the suite's libraries, the printer's libraries and the
// component folders (Component/Docweaver, Component/TextRecognizer/Engine,
// plugins/). On Windows they all sit in the program folder; installed here,
// the programs are in <prefix>/bin and the rest in <prefix>/lib/folivane.
// A program folder with no such sibling (the build tree) is its own library
// folder.
std::string GetProgramLibraryDir();

// The folder of the program's data files (language files, profiles):
// <prefix>/share/folivane for an installed program, else the program folder.
std::string GetProgramDataDir();

// The installed data folder that goes with a folder of the suite's programs
// or libraries (<prefix>/bin, <prefix>/lib/folivane or a folder below it):
// <prefix>/share/folivane when that exists; else `folder` itself.
std::string GetDataDirFor(const std::string& folder);

// Full path of the shared library or program that contains `address`
// (GetModuleFileName with a module's own handle); empty when unknown.
std::string GetModulePath(const void* address);

// The folder where companion programs and add-on libraries are looked up:
// the folder of the module holding `address` (the caller passes one of its own
// functions); the program folder when `address` is null.
std::string GetComponentDir(const void* address = nullptr);

// The temporary folder, without trailing separator.
std::string GetTempDir();

// The temporary folder in the GetTempPathW form: UTF-16 with a trailing '/'.
std::u16string GetTempPathW();

}  // namespace platform
