#pragma once

// The registry calls the system's code makes, with their Win32 shapes, kept in
// SQLite databases: one file per hive ("HKEY_CURRENT_USER.db",
// "HKEY_LOCAL_MACHINE.db", "HKEY_CLASSES_ROOT.db") in $FOLIVANE_REGISTRY_DIR,
// or ${XDG_CONFIG_HOME:-~/.config}/folivane-registry when that is not set. The
// folder is kept 0700 and the files 0600.
//
// Semantics:
// - Sub-key paths are separated by backslashes; empty components (a doubled or
//   trailing backslash) are ignored. A key name component holds at most 255
//   UTF-16 units, a value name at most 16383.
// - Key and value names compare without case (ASCII and Unicode simple case
//   folding) and keep the case they were created with.
// - A value keeps the type and the exact bytes it was written with; readers see
//   the stored type. The typed getters below answer the caller's default when
//   the stored type is not the one they read.
// - Enumeration (RegEnumKeyEx, RegEnumValue) runs in order of creation. A value
//   that is written again keeps its place; a deleted and re-created one moves
//   to the end.
// - A handle whose key was deleted (by this or another process) fails every
//   later call with ERROR_KEY_DELETED; it must still be closed.
// - Access masks, options, classes and security attributes are accepted and
//   not enforced. HKEY_CLASSES_ROOT is a hive of its own.
// - Several processes may read and write the same hive at once: the databases
//   run in WAL mode with a busy timeout, and every change is one transaction.
//   A read-modify-write that spans several calls (a list read, changed and
//   written back) runs as one transaction with RegUpdateAtomically.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win_types.h"

namespace platform {

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

// The predefined roots, with their Windows values.
inline HKEY const HKEY_CLASSES_ROOT =
    reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights (accepted, not enforced).
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Options of RegCreateKeyEx and its dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens (creating every missing level of) the sub-key below `hKey`. A null or
// empty sub-key opens a new handle to `hKey` itself. `lpdwDisposition`, when
// given, tells whether the last level was created.
LSTATUS RegCreateKeyEx(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved,
                       LPWSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                       const void* lpSecurityAttributes, PHKEY phkResult,
                       DWORD* lpdwDisposition);

// Opens an existing sub-key; ERROR_FILE_NOT_FOUND when any level is missing.
LSTATUS RegOpenKeyEx(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions,
                     REGSAM samDesired, PHKEY phkResult);

// Releases a handle. Closing a predefined root does nothing and succeeds.
LSTATUS RegCloseKey(HKEY hKey);

// Reads a value (a null or empty name is the key's default value).
// - `lpType` receives the stored type.
// - With a null `lpData`, `*lpcbData` receives the stored size.
// - With a buffer smaller than the data, `*lpcbData` receives the stored size
//   and the answer is ERROR_MORE_DATA; nothing is copied.
// - A missing value answers ERROR_FILE_NOT_FOUND.
LSTATUS RegQueryValueEx(HKEY hKey, LPCWSTR lpValueName, DWORD* lpReserved,
                        DWORD* lpType, BYTE* lpData, DWORD* lpcbData);

// Writes a value of any type with exactly the given bytes (text values are
// stored as the caller passes them, terminator included when given).
LSTATUS RegSetValueEx(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved,
                      DWORD dwType, const BYTE* lpData, DWORD cbData);

// Removes a value; ERROR_FILE_NOT_FOUND when it does not exist.
LSTATUS RegDeleteValue(HKEY hKey, LPCWSTR lpValueName);

// Removes a key without sub-keys (with its values). ERROR_ACCESS_DENIED when
// it has sub-keys or is a predefined root, ERROR_FILE_NOT_FOUND when missing.
LSTATUS RegDeleteKey(HKEY hKey, LPCWSTR lpSubKey);

// Removes a key with all its sub-keys and values. With a null sub-key, removes
// the sub-keys and values of `hKey` and keeps `hKey` itself.
LSTATUS RegDeleteTree(HKEY hKey, LPCWSTR lpSubKey);

// Name of the direct sub-key at `dwIndex`. `*lpcchName` holds the buffer size
// in units (terminator included) and receives the name's length; a buffer too
// small answers ERROR_MORE_DATA. Past the end: ERROR_NO_MORE_ITEMS.
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD* lpcchName,
                     DWORD* lpReserved, LPWSTR lpClass, DWORD* lpcchClass,
                     FILETIME* lpftLastWriteTime);

// Name, type and data of the value at `dwIndex`; the name and data buffers
// follow RegEnumKeyEx and RegQueryValueEx. Past the end: ERROR_NO_MORE_ITEMS.
LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName,
                     DWORD* lpcchValueName, DWORD* lpReserved, DWORD* lpType,
                     BYTE* lpData, DWORD* lpcbData);

// Counts of sub-keys and values, the longest sub-key and value names (in
// units, without terminator) and the longest value data (in bytes). The class
// is empty, the security descriptor size and the write time 0.
LSTATUS RegQueryInfoKey(HKEY hKey, LPWSTR lpClass, DWORD* lpcchClass,
                        DWORD* lpReserved, DWORD* lpcSubKeys,
                        DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen,
                        DWORD* lpcValues, DWORD* lpcbMaxValueNameLen,
                        DWORD* lpcbMaxValueLen, DWORD* lpcbSecurityDescriptor,
                        FILETIME* lpftLastWriteTime);

// Typed reads. Each answers the default when the value is missing, cannot be
// read, or its stored type (or size, for numbers) is not the one asked for.
DWORD RegGetDword(HKEY hKey, LPCWSTR lpValueName, DWORD dwDefault);
UINT64 RegGetQword(HKEY hKey, LPCWSTR lpValueName, UINT64 qwDefault);
// `dwType` is REG_SZ, REG_EXPAND_SZ or REG_MULTI_SZ; the text ends at its
// first NUL unit (for REG_MULTI_SZ, that is the first string).
std::u16string RegGetString(HKEY hKey, LPCWSTR lpValueName, DWORD dwType,
                            const std::u16string& strDefault);
// REG_BINARY only; false (and `out` untouched) otherwise.
bool RegGetBinary(HKEY hKey, LPCWSTR lpValueName, std::string* out);

// Typed writes: REG_DWORD, REG_QWORD, REG_BINARY, and a text followed by one
// NUL unit (2 x length + 2 bytes) stored as `dwType` (REG_SZ, REG_EXPAND_SZ or
// REG_MULTI_SZ; a caller that needs a full string list writes it with
// RegSetValueEx).
LSTATUS RegSetDword(HKEY hKey, LPCWSTR lpValueName, DWORD dwValue);
LSTATUS RegSetQword(HKEY hKey, LPCWSTR lpValueName, UINT64 qwValue);
LSTATUS RegSetString(HKEY hKey, LPCWSTR lpValueName, DWORD dwType,
                     const std::u16string& text);
LSTATUS RegSetBinary(HKEY hKey, LPCWSTR lpValueName, const std::string& bytes);

// Runs `update` as one write transaction of the hive `hKey` lies in: the
// registry calls it makes (on that hive) see and change the stored state as
// one step, so a writer in another process waits until it ends and no change
// made in between is lost. Registry calls of other threads of this process
// in that time join the transaction; a nested call joins the outer one.
// ERROR_SUCCESS when the changes were committed; when `update` answers false
// or the commit fails they are rolled back (a nested call leaves that to the
// outer one) and the answer is an error. `update` must not throw.
LSTATUS RegUpdateAtomically(HKEY hKey, const std::function<bool()>& update);

// Closes this process's database connections (open handles stay valid and
// reopen them on their next use). For shutdown and for tests that check what
// reached the disk.
void RegCloseHives();

// The folder the hives live in, as the next open would use it.
std::string RegGetStorageFolder();

}  // namespace platform
