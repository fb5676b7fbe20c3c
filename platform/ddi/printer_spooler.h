#pragma once

// The spooler services the printer libraries use, in their Win32 shapes:
// printer handles, the printer's own data store (GetPrinterDataEx /
// SetPrinterDataEx) and the forms database (EnumForms, AddForm, DeleteForm).
// Failures also set the thread's last error (platform/ddi/last_error.h).
//
// Printer data lives in our registry under HKEY_LOCAL_MACHINE
// "System\CurrentControlSet\Control\Print\Printers\<printer>\<key>", so every
// user of the machine sees the same values, as on Windows. The forms database
// holds the built-in forms with the Windows paper numbering (form n is paper
// number n: Letter 1, A4 9, ...), followed by the user and printer forms kept
// under HKEY_LOCAL_MACHINE "System\CurrentControlSet\Control\Print\Forms"
// in the order they were added.

#include <string>
#include <vector>

#include "engine/core/fx_system.h"
#include "platform/win_types.h"

namespace platform::spooler {

// Form flags.
constexpr DWORD FORM_USER = 0;
constexpr DWORD FORM_BUILTIN = 1;
constexpr DWORD FORM_PRINTER = 2;

// One form, sizes in thousandths of a millimetre (FORM_INFO_1).
struct FORM_INFO_1 {
  DWORD Flags = FORM_BUILTIN;
  std::u16string Name;
  LONG cx = 0;
  LONG cy = 0;
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

// Opens a printer by name; FALSE (and *phPrinter null) for an empty name or
// a name longer than 255 units. The handle must be closed.
BOOL OpenPrinterW(LPCWSTR pPrinterName, HANDLE* phPrinter);
BOOL ClosePrinter(HANDLE hPrinter);
// The name the handle was opened with; empty for a null handle.
std::u16string GetPrinterName(HANDLE hPrinter);

// Reads a printer data value. With a buffer smaller than the data (or none),
// *pcbNeeded receives the size and the answer is ERROR_MORE_DATA. A missing
// value answers ERROR_FILE_NOT_FOUND; a null handle ERROR_INVALID_HANDLE.
LONG GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName,
                       DWORD* pType, BYTE* pData, DWORD nSize,
                       DWORD* pcbNeeded);

// Writes a printer data value with the given type and bytes.
LONG SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName,
                       DWORD Type, const BYTE* pData, DWORD cbData);

// The printer's forms: the built-in table, then the user forms. A null
// handle gives FALSE and no forms.
BOOL EnumFormsW(HANDLE hPrinter, std::vector<FORM_INFO_1>* forms);

// Adds a user form (or, with FORM_PRINTER in Flags, a form that the printer
// offers); FALSE when a form of that name (any case) exists, the name is
// empty or longer than 63 units, or a size is not positive.
BOOL AddFormW(HANDLE hPrinter, const FORM_INFO_1& form);
// Removes a user or printer form; built-in forms cannot be removed.
BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName);

// Number of built-in forms.
int GetBuiltinFormCount();

// Closes the registry connections the spooler calls hold in this library, so
// that the next call opens the registry folder named at that time.
void CloseSpoolerStore();

}  // namespace platform::spooler
