/*
 * Keeps printers' private data and the paper forms in the registry under HKEY_LOCAL_MACHINE,
 * behind calls shaped like the Win32 spooler. OpenPrinterW allocates a small record holding the
 * printer's name, the data calls turn that name into a registry path, and ClosePrinter frees the
 * record. The form calls require a handle too, but use it just as a null check: the forms are
 * shared by all printers. A form list is built afresh on each call from the fixed table followed
 * by the stored records, which PackForm and UnpackForm translate to and from bytes.
 */
#include "platform/ddi/printer_spooler.h"

#include <cstring>
#include <memory>

#include "platform/ddi/last_error.h"
#include "platform/registry/registry.h"

namespace platform::spooler {
namespace {

// The trailing backslash matters: DataKeyPath appends the printer name directly to this text.
constexpr char16_t kPrintersKey[] =
    u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
constexpr char16_t kFormsKey[] =
    u"System\\CurrentControlSet\\Control\\Print\\Forms";

// What a printer HANDLE points to. It holds no registry key; each data call opens and closes its
// own, so an open handle pins nothing in the store.
struct PrinterHandle {
  std::u16string name;
};

// One row of the fixed table. The paper number is not stored, because it follows from the row's
// position: A4 is the ninth row and so paper number 9. Inserting or removing a row would renumber
// everything after it.
struct BuiltinForm {
  const char16_t* name;
  LONG cx;  // thousandths of a millimetre
  LONG cy;
};

// Both helpers add 0.5 before the cast cuts off the fraction, so a product that lands just below a
// whole number in floating point is not one unit short. Inch(8.5) gives 215900 and Mm(210) gives
// 210000. This rounding suits positive sizes, which is all the table holds.
constexpr LONG Inch(double inches) { return static_cast<LONG>(inches * 25400 + 0.5); }
constexpr LONG Mm(double mm) { return static_cast<LONG>(mm * 1000 + 0.5); }

// The forms database in paper-number order: entry n - 1 is paper number n.
const BuiltinForm kBuiltinForms[] = {
    {u"Letter", Inch(8.5), Inch(11)},
    {u"Letter Small", Inch(8.5), Inch(11)},
    {u"Tabloid", Inch(11), Inch(17)},
    {u"Ledger", Inch(17), Inch(11)},
    {u"Legal", Inch(8.5), Inch(14)},
    {u"Statement", Inch(5.5), Inch(8.5)},
    {u"Executive", Inch(7.25), Inch(10.5)},
    {u"A3", Mm(297), Mm(420)},
    {u"A4", Mm(210), Mm(297)},
    {u"A4 Small", Mm(210), Mm(297)},
    {u"A5", Mm(148), Mm(210)},
    {u"B4 (JIS)", Mm(257), Mm(364)},
    {u"B5 (JIS)", Mm(182), Mm(257)},
    {u"Folio", Inch(8.5), Inch(13)},
    {u"Quarto", Mm(215), Mm(275)},
    {u"10x14", Inch(10), Inch(14)},
    {u"11x17", Inch(11), Inch(17)},
    {u"Note", Inch(8.5), Inch(11)},
    {u"Envelope #9", Inch(3.875), Inch(8.875)},
    {u"Envelope #10", Inch(4.125), Inch(9.5)},
    {u"Envelope #11", Inch(4.5), Inch(10.375)},
    {u"Envelope #12", Inch(4.75), Inch(11)},
    {u"Envelope #14", Inch(5), Inch(11.5)},
    {u"C size sheet", Inch(17), Inch(22)},
    {u"D size sheet", Inch(22), Inch(34)},
    {u"E size sheet", Inch(34), Inch(44)},
    {u"Envelope DL", Mm(110), Mm(220)},
    {u"Envelope C5", Mm(162), Mm(229)},
    {u"Envelope C3", Mm(324), Mm(458)},
    {u"Envelope C4", Mm(229), Mm(324)},
    {u"Envelope C6", Mm(114), Mm(162)},
    {u"Envelope C65", Mm(114), Mm(229)},
    {u"Envelope B4", Mm(250), Mm(353)},
    {u"Envelope B5", Mm(176), Mm(250)},
    {u"Envelope B6", Mm(176), Mm(125)},
    {u"Envelope", Mm(110), Mm(230)},
    {u"Envelope Monarch", Inch(3.875), Inch(7.5)},
    {u"6 3/4 Envelope", Inch(3.625), Inch(6.5)},
    {u"US Std Fanfold", Inch(14.875), Inch(11)},
    {u"German Std Fanfold", Inch(8.5), Inch(12)},
    {u"German Legal Fanfold", Inch(8.5), Inch(13)},
    {u"B4 (ISO)", Mm(250), Mm(353)},
    {u"Japanese Postcard", Mm(100), Mm(148)},
    {u"9x11", Inch(9), Inch(11)},
    {u"10x11", Inch(10), Inch(11)},
    {u"15x11", Inch(15), Inch(11)},
    {u"Envelope Invite", Mm(220), Mm(220)},
    // Paper numbers 48 and 49 are reserved; their slots keep the numbering.
    {u"Reserved48", Inch(8.5), Inch(11)},
    {u"Reserved49", Inch(8.5), Inch(11)},
    {u"Letter Extra", Inch(9.5), Inch(12)},
    {u"Legal Extra", Inch(9.5), Inch(15)},
    {u"Tabloid Extra", Inch(11.69), Inch(18)},
    {u"A4 Extra", Mm(236), Mm(322)},
    {u"Letter Transverse", Inch(8.275), Inch(11)},
    {u"A4 Transverse", Mm(210), Mm(297)},
    {u"Letter Extra Transverse", Inch(9.275), Inch(12)},
    {u"Super A", Mm(227), Mm(356)},
    {u"Super B", Mm(305), Mm(487)},
    {u"Letter Plus", Inch(8.5), Inch(12.69)},
    {u"A4 Plus", Mm(210), Mm(330)},
    {u"A5 Transverse", Mm(148), Mm(210)},
    {u"B5 (JIS) Transverse", Mm(182), Mm(257)},
    {u"A3 Extra", Mm(322), Mm(445)},
    {u"A5 Extra", Mm(174), Mm(235)},
    {u"B5 (ISO) Extra", Mm(201), Mm(276)},
    {u"A2", Mm(420), Mm(594)},
    {u"A3 Transverse", Mm(297), Mm(420)},
    {u"A3 Extra Transverse", Mm(322), Mm(445)},
    {u"Japanese Double Postcard", Mm(200), Mm(148)},
    {u"A6", Mm(105), Mm(148)},
    {u"Japanese Envelope Kaku #2", Mm(240), Mm(332)},
    {u"Japanese Envelope Kaku #3", Mm(216), Mm(277)},
    {u"Japanese Envelope Chou #3", Mm(120), Mm(235)},
    {u"Japanese Envelope Chou #4", Mm(90), Mm(205)},
    {u"Letter Rotated", Inch(11), Inch(8.5)},
    {u"A3 Rotated", Mm(420), Mm(297)},
    {u"A4 Rotated", Mm(297), Mm(210)},
    {u"A5 Rotated", Mm(210), Mm(148)},
    {u"B4 (JIS) Rotated", Mm(364), Mm(257)},
    {u"B5 (JIS) Rotated", Mm(257), Mm(182)},
    {u"Japanese Postcard Rotated", Mm(148), Mm(100)},
    {u"Double Japan Postcard Rotated", Mm(148), Mm(200)},
    {u"A6 Rotated", Mm(148), Mm(105)},
    {u"Japan Envelope Kaku #2 Rotated", Mm(332), Mm(240)},
    {u"Japan Envelope Kaku #3 Rotated", Mm(277), Mm(216)},
    {u"Japan Envelope Chou #3 Rotated", Mm(235), Mm(120)},
    {u"Japan Envelope Chou #4 Rotated", Mm(205), Mm(90)},
    {u"B6 (JIS)", Mm(128), Mm(182)},
    {u"B6 (JIS) Rotated", Mm(182), Mm(128)},
    {u"12x11", Inch(12), Inch(11)},
    {u"Japan Envelope You #4", Mm(105), Mm(235)},
    {u"Japan Envelope You #4 Rotated", Mm(235), Mm(105)},
    {u"PRC 16K", Mm(146), Mm(215)},
    {u"PRC 32K", Mm(97), Mm(151)},
    {u"PRC 32K(Big)", Mm(97), Mm(151)},
    {u"PRC Envelope #1", Mm(102), Mm(165)},
    {u"PRC Envelope #2", Mm(102), Mm(176)},
    {u"PRC Envelope #3", Mm(125), Mm(176)},
    {u"PRC Envelope #4", Mm(110), Mm(208)},
    {u"PRC Envelope #5", Mm(110), Mm(220)},
    {u"PRC Envelope #6", Mm(120), Mm(230)},
    {u"PRC Envelope #7", Mm(160), Mm(230)},
    {u"PRC Envelope #8", Mm(120), Mm(309)},
    {u"PRC Envelope #9", Mm(229), Mm(324)},
    {u"PRC Envelope #10", Mm(324), Mm(458)},
    {u"PRC 16K Rotated", Mm(215), Mm(146)},
    {u"PRC 32K Rotated", Mm(151), Mm(97)},
    {u"PRC 32K(Big) Rotated", Mm(151), Mm(97)},
    {u"PRC Envelope #1 Rotated", Mm(165), Mm(102)},
    {u"PRC Envelope #2 Rotated", Mm(176), Mm(102)},
    {u"PRC Envelope #3 Rotated", Mm(176), Mm(125)},
    {u"PRC Envelope #4 Rotated", Mm(208), Mm(110)},
    {u"PRC Envelope #5 Rotated", Mm(220), Mm(110)},
    {u"PRC Envelope #6 Rotated", Mm(230), Mm(120)},
    {u"PRC Envelope #7 Rotated", Mm(230), Mm(160)},
    {u"PRC Envelope #8 Rotated", Mm(309), Mm(120)},
    {u"PRC Envelope #9 Rotated", Mm(324), Mm(229)},
    {u"PRC Envelope #10 Rotated", Mm(458), Mm(324)},
};

PrinterHandle* FromHandle(HANDLE h) { return static_cast<PrinterHandle*>(h); }

// Builds the key path of a printer's data. A printer "P" with key "Settings" gives
// "...\Printers\P\Settings"; a null or empty key name gives the printer's own key. OpenPrinterW
// refuses names with a backslash, so the name stays a single path component. The handle must not
// be null, which the callers check first.
std::u16string DataKeyPath(HANDLE hPrinter, LPCWSTR pKeyName) {
  std::u16string path = kPrintersKey;
  path += FromHandle(hPrinter)->name;
  if (pKeyName && *pKeyName) {
    path += u'\\';
    path += pKeyName;
  }
  return path;
}

// Form records: six little-endian 32-bit numbers (cx, cy and the imageable
// rectangle left, top, right, bottom); printer forms add a seventh, their
// flags. Records of user forms written before printer forms existed have six.
std::string PackForm(const FORM_INFO_1& form) {
  // The order of these values is the stored layout, and UnpackForm reads them back by position, so
  // both must change together.
  std::vector<LONG> values = {form.cx, form.cy, form.left, form.top, form.right, form.bottom};
  // Any flag other than FORM_PRINTER is dropped. A form added with the default FORM_BUILTIN is
  // therefore stored with six numbers and comes back as FORM_USER.
  if (form.Flags == FORM_PRINTER) values.push_back(static_cast<LONG>(FORM_PRINTER));
  std::string bytes;
  for (LONG v : values) {
    uint32_t u = static_cast<uint32_t>(v);
    // Lowest byte first, whatever the machine's own byte order: 210000 is 0x00033450 and is stored
    // as 50 34 03 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  return bytes;
}

// Decodes one stored record and answers false for one that should not be listed: a size other than
// 24 or 28 bytes, or a width or height that is not positive. On a wrong size the form is left
// untouched; on a bad width or height its fields have already been filled.
bool UnpackForm(const BYTE* data, DWORD size, FORM_INFO_1* form) {
  if (size != 24 && size != 28) return false;
  // The seventh entry starts as FORM_USER, so a 24-byte record, which never reaches it, reads as a
  // user form.
  LONG values[7] = {0, 0, 0, 0, 0, 0, static_cast<LONG>(FORM_USER)};
  for (DWORD k = 0; k < size / 4; ++k) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data[4 * k + i]) << (8 * i);
    values[k] = static_cast<LONG>(u);
  }
  form->cx = values[0];
  form->cy = values[1];
  form->left = values[2];
  form->top = values[3];
  form->right = values[4];
  form->bottom = values[5];
  // An unknown stored flag becomes FORM_USER, so a stored record cannot pass itself off as a
  // built-in form.
  form->Flags = values[6] == static_cast<LONG>(FORM_PRINTER) ? FORM_PRINTER : FORM_USER;
  return form->cx > 0 && form->cy > 0;
}

// Appends the stored forms in the order the registry enumerates them. A missing forms key is the
// normal state before the first AddFormW and simply adds nothing.
void AppendUserForms(std::vector<FORM_INFO_1>* forms) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kFormsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return;
  for (DWORD index = 0;; ++index) {
    char16_t name[256];
    // The length goes in as the buffer's capacity and comes back as the name's length, so it has
    // to be reset for each value. The same holds for dataLen.
    DWORD nameLen = 256;
    DWORD type = 0;
    BYTE data[64];
    DWORD dataLen = sizeof(data);
    LONG rc = RegEnumValue(key, index, name, &nameLen, nullptr, &type, data, &dataLen);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    // Values that cannot be read or are not binary are passed over, so one foreign value does not
    // hide the forms after it.
    if (rc != ERROR_SUCCESS || type != REG_BINARY) continue;
    FORM_INFO_1 form;
    form.Name.assign(name, nameLen);
    if (UnpackForm(data, dataLen, &form)) forms->push_back(std::move(form));
  }
  RegCloseKey(key);
}

// Compares names with just A to Z folded to lower case: "letter" equals "LETTER", while accented
// letters must match exactly.
bool EqualNoCaseAscii(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x += 32;
    if (y >= u'A' && y <= u'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

}  // namespace

BOOL OpenPrinterW(LPCWSTR pPrinterName, HANDLE* phPrinter) {
  if (!phPrinter) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *phPrinter = nullptr;
  std::u16string name(pPrinterName ? pPrinterName : u"");
  // A null name was turned into an empty one above and is refused here. This checks the form of
  // the name alone; whether the printer has any stored data shows up later, in the data calls.
  if (name.empty() || name.size() > 255 || name.find(u'\\') != std::u16string::npos) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  *phPrinter = new PrinterHandle{std::move(name)};
  return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter) {
  if (!hPrinter) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Frees the record, so the handle must not be used or closed again afterwards.
  delete FromHandle(hPrinter);
  return TRUE;
}

std::u16string GetPrinterName(HANDLE hPrinter) {
  return hPrinter ? FromHandle(hPrinter)->name : std::u16string();
}

// Answers with a registry status code instead of a BOOL. The key is opened for reading, so asking
// for data of an unknown printer or key returns the open error and creates nothing. If the open or
// the first query fails, *pcbNeeded keeps its earlier value.
LONG GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName,
                       DWORD* pType, BYTE* pData, DWORD nSize, DWORD* pcbNeeded) {
  if (!hPrinter) return ERROR_INVALID_HANDLE;
  if (!pcbNeeded) return ERROR_INVALID_PARAMETER;
  HKEY key = nullptr;
  LONG rc = RegOpenKeyEx(HKEY_LOCAL_MACHINE, DataKeyPath(hPrinter, pKeyName).c_str(), 0,
                         KEY_READ, &key);
  if (rc != ERROR_SUCCESS) return rc;
  DWORD type = 0;
  DWORD size = 0;
  // The first query passes no buffer and fetches just type and size, so both can be reported even
  // when the caller's buffer turns out too small.
  rc = RegQueryValueEx(key, pValueName, nullptr, &type, nullptr, &size);
  if (rc == ERROR_SUCCESS) {
    *pcbNeeded = size;
    if (pType) *pType = type;
    if (!pData || nSize < size) {
      rc = ERROR_MORE_DATA;
    } else {
      // The second query takes the buffer's capacity and returns the number of bytes written,
      // which then replaces the size found before.
      DWORD got = nSize;
      rc = RegQueryValueEx(key, pValueName, nullptr, &type, pData, &got);
      *pcbNeeded = got;
    }
  }
  RegCloseKey(key);
  return rc;
}

// Creates the printer's key path on first use, so a printer needs no registration before its data
// is written.
LONG SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName,
                       DWORD Type, const BYTE* pData, DWORD cbData) {
  if (!hPrinter) return ERROR_INVALID_HANDLE;
  // A null buffer is accepted with a zero length, which writes an empty value.
  if (!pData && cbData) return ERROR_INVALID_PARAMETER;
  HKEY key = nullptr;
  LONG rc = RegCreateKeyEx(HKEY_LOCAL_MACHINE, DataKeyPath(hPrinter, pKeyName).c_str(), 0,
                           nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                           nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueEx(key, pValueName, 0, Type, pData, cbData);
  RegCloseKey(key);
  return rc;
}

BOOL EnumFormsW(HANDLE hPrinter, std::vector<FORM_INFO_1>* forms) {
  if (!hPrinter || !forms) {
    SetLastError(hPrinter ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Earlier contents of the caller's list are discarded, so after success entry n - 1 is paper
  // number n throughout the built-in part.
  forms->clear();
  for (const BuiltinForm& f : kBuiltinForms) {
    FORM_INFO_1 form;
    form.Flags = FORM_BUILTIN;
    form.Name = f.name;
    form.cx = f.cx;
    form.cy = f.cy;
    // The imageable area of a built-in form is the whole sheet: left and top keep their default 0.
    form.right = f.cx;
    form.bottom = f.cy;
    forms->push_back(std::move(form));
  }
  AppendUserForms(forms);
  return TRUE;
}

BOOL AddFormW(HANDLE hPrinter, const FORM_INFO_1& form) {
  if (!hPrinter) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (form.Name.empty() || form.Name.size() > 63 || form.cx <= 0 || form.cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<FORM_INFO_1> existing;
  // The check runs over built-in and stored forms together, so a user form cannot take the name
  // "A4" or "a4".
  EnumFormsW(hPrinter, &existing);
  for (const FORM_INFO_1& f : existing) {
    if (EqualNoCaseAscii(f.Name, form.Name)) {
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
  }
  HKEY key = nullptr;
  LONG rc = RegCreateKeyEx(HKEY_LOCAL_MACHINE, kFormsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (rc == ERROR_SUCCESS) {
    // The form's name is the value name and is not repeated in the packed bytes.
    rc = RegSetBinary(key, form.Name.c_str(), PackForm(form));
    RegCloseKey(key);
  }
  if (rc != ERROR_SUCCESS) SetLastError(static_cast<DWORD>(rc));
  return rc == ERROR_SUCCESS;
}

BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName) {
  if (!hPrinter || !pFormName) {
    SetLastError(hPrinter ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  HKEY key = nullptr;
  LONG rc = RegOpenKeyEx(HKEY_LOCAL_MACHINE, kFormsKey, 0, KEY_ALL_ACCESS, &key);
  if (rc == ERROR_SUCCESS) {
    // Built-in forms live in the table and not under this key, and AddFormW refuses their names,
    // so deleting one fails with the registry's error.
    rc = RegDeleteValue(key, pFormName);
    RegCloseKey(key);
  }
  if (rc != ERROR_SUCCESS) SetLastError(static_cast<DWORD>(rc));
  return rc == ERROR_SUCCESS;
}

// Derived from the table itself, so it follows any row added there. It is also the index of the
// first stored form in a list from EnumFormsW.
int GetBuiltinFormCount() {
  return static_cast<int>(sizeof(kBuiltinForms) / sizeof(kBuiltinForms[0]));
}

void CloseSpoolerStore() { RegCloseHives(); }

}  // namespace platform::spooler
