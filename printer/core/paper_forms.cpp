/*
 * Works out a paper size from a device mode, the printer's forms list and the user's country
 * setting. The forms are fetched anew on each lookup, by position or by name, and the country
 * setting matters only when the device mode settles nothing. Results go out through pointers that
 * stay untouched when a lookup finds nothing, so callers should set them beforehand.
 */
#include "printer/core/paper_forms.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/registry/registry.h"
#include "platform/sysinfo/locale_info.h"
#include "printer/core/FXC_DEVMODE.h"
#include "platform/ddi/printer_spooler.h"

namespace {

enum class CountrySetting { Missing, Unreadable, Number };

// Reads "iCountry" as Windows keeps it.
CountrySetting ReadCountryCode(long* code) {
  platform::HKEY key = nullptr;
  // Any failure to open the key counts as a missing setting, which lets the paper locale decide. A
  // value that is there but cannot be used is reported as unreadable instead.
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, u"Control Panel\\International", 0,
                             platform::KEY_READ, &key) != ERROR_SUCCESS)
    return CountrySetting::Missing;
  DWORD type = 0;
  BYTE data[32] = {};
  DWORD size = sizeof(data);
  LONG rc = platform::RegQueryValueEx(key, u"iCountry", nullptr, &type, data, &size);
  platform::RegCloseKey(key);
  if (rc == ERROR_FILE_NOT_FOUND) return CountrySetting::Missing;
  if (rc != ERROR_SUCCESS || type != platform::REG_SZ) return CountrySetting::Unreadable;
  std::string digits;
  // Puts UTF-16 units together from little-endian byte pairs: 34 00 39 00 gives "49". The test on
  // i + 1 keeps an odd last byte from being paired with one past the end.
  for (DWORD i = 0; i + 1 < size; i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) break;
    if (c > 0x7F) return CountrySetting::Unreadable;
    digits.push_back(static_cast<char>(c));
  }
  if (digits.empty()) return CountrySetting::Unreadable;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old error would otherwise be taken
  // for one of this call. Digits followed by other characters still give a number: "49x" reads as
  // 49.
  errno = 0;
  long value = std::strtol(digits.c_str(), &end, 10);
  if (end == digits.c_str() || errno != 0) return CountrySetting::Unreadable;
  *code = value;
  return CountrySetting::Number;
}

}  // namespace

BOOL IsMetricLocale() {
  long code = 0;
  switch (ReadCountryCode(&code)) {
    case CountrySetting::Number: {
      bool letter = code == 1 || code == 2 || (code >= 50 && code <= 59) ||
                    (code >= 500 && code <= 599);
      return letter ? 0 : 1;
    }
    case CountrySetting::Unreadable:
      return 1;
    case CountrySetting::Missing:
      break;
  }
  return platform::GetDefaultPaperSize() == platform::PaperSize::A4 ? 1 : 0;
}

void GetFormByIndex(HANDLE printer, int position, short* length, short* width, FX_WCHAR* name) {
  if (position <= 0) return;
  std::vector<platform::spooler::FORM_INFO_1> forms;
  if (!platform::spooler::EnumFormsW(printer, &forms)) return;
  if (static_cast<size_t>(position) > forms.size()) return;
  const platform::spooler::FORM_INFO_1& form = forms[position - 1];
  // Form sizes come in thousandths of a millimetre: a cx of 210000 gives 2100. The width comes
  // from cx and the length from cy, while the parameters name the length first.
  if (width) *width = static_cast<short>(form.cx / 100);
  if (length) *length = static_cast<short>(form.cy / 100);
  if (name) {
    size_t n = std::min<size_t>(form.Name.size(), 31);
    std::copy_n(form.Name.data(), n, name);
    name[n] = 0;
  }
}

void FindFormByName(HANDLE printer, const FX_WCHAR* name, short* length, short* width,
                    short* position) {
  if (!name) return;
  std::vector<platform::spooler::FORM_INFO_1> forms;
  if (!platform::spooler::EnumFormsW(printer, &forms)) return;
  CFX_WideString wanted(name);
  for (size_t i = 0; i < forms.size(); ++i) {
    if (!wanted.EqualNoCase(forms[i].Name)) continue;
    if (width) *width = static_cast<short>(forms[i].cx / 100);
    if (length) *length = static_cast<short>(forms[i].cy / 100);
    // A found form has position 1 or more, so a caller can start with 0 to tell a miss. The cap of
    // 256 lies just outside the paper numbers that ResolvePaperDimensions looks up by position.
    if (position) *position = static_cast<short>(std::min<size_t>(i + 1, 256));
    return;
  }
}

void ResolvePaperDimensions(HANDLE printer, const FXC_DEVMODE* devMode, short* length,
                            short* width) {
  if (!devMode || !length || !width) return;
  DWORD fields = devMode->dmFields;
  if ((fields & FXC_DM_PAPERSIZE) && devMode->dmPaperSize > 0 && devMode->dmPaperSize < 256) {
    // This rule is final even when the list is shorter than the number: length and width then keep
    // the caller's values and no later rule is tried.
    GetFormByIndex(printer, devMode->dmPaperSize, length, width, nullptr);
    return;
  }
  if (fields & FXC_DM_FORMNAME) {
    // The extra unit stays 0 and ends a name that fills all 32 units.
    FX_WCHAR formName[33] = {};
    std::copy_n(devMode->dmFormName, 32, formName);
    short position = 0;
    FindFormByName(printer, formName, length, width, &position);
    // A name no form has (the custom size's own label) falls through to the
    // device mode's length and width.
    if (position != 0) return;
  }
  if ((fields & FXC_DM_PAPERLENGTH) && (fields & FXC_DM_PAPERWIDTH)) {
    *length = devMode->dmPaperLength;
    *width = devMode->dmPaperWidth;
    return;
  }
  if (IsMetricLocale()) {
    *length = 2970;
    *width = 2100;
  } else {
    *length = 2794;
    *width = 2159;
  }
}
