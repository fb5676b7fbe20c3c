#include "printer/core/device_mode.h"

#include <algorithm>
#include <cstring>

#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_Language.h"
#include "printer/core/paper_forms.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"

namespace {

constexpr FX_WCHAR kDeviceName[] = u"Quillon Printer";
constexpr UINT kCustomFormText = 2226;

IFXC_Language* CoreLanguage() {
  IFXC_CoreModule* core = GetCoreModule();
  return core ? core->GetLanguage() : nullptr;
}

// Copies at most 31 units and a NUL into a 32-unit field.
void CopyName(FX_WCHAR* field, const FX_WCHAR* text) {
  std::fill_n(field, 32, FX_WCHAR(0));
  for (int i = 0; i < 31 && text && text[i]; ++i) field[i] = text[i];
}

void SetCustomFormName(FXC_DEVMODE* devMode, IFXC_Language* language) {
  FX_WCHAR text[32] = {};
  language->GetString(kCustomFormText, text, 32);
  CopyName(devMode->dmFormName, text);
}

// Resolutions this printer accepts: below 72 dpi (negative quality codes
// included) means 300, and so does anything above 300 while the transparent
// imaging model is on.
short AcceptedResolution(short value, DWORD gdiPunt) {
  if (value < 72) return 300;
  if (gdiPunt && value > 300) return 300;
  return value;
}

}  // namespace

BOOL BuildDefaultDevMode(FXC_DEVMODE* devMode, HANDLE printer) {
  IFXC_Language* language = CoreLanguage();
  if (!devMode || !printer || !language) return 0;
  std::memset(devMode, 0, FXC_DEVMODE_PUBLIC_SIZE);
  CopyName(devMode->dmDeviceName, kDeviceName);
  devMode->dmSpecVersion = DM_SPECVERSION;
  devMode->dmDriverVersion = DM_SPECVERSION;
  devMode->dmSize = FXC_DEVMODE_PUBLIC_SIZE;
  devMode->dmDriverExtra = FXC_DEVMODE_PRIVATE_SIZE;

  devMode->dmFields = 0x0780FF51;
  devMode->dmOrientation = static_cast<short>(ReadUserDword(FXC_USER_ORIENTATION, 1));
  devMode->dmScale = 100;
  devMode->dmCopies = 1;
  devMode->dmDefaultSource = 1;
  devMode->dmNup = 2;

  const short dpi = static_cast<short>(ReadUserDword(FXC_USER_DPI, 300));
  devMode->dmPrintQuality = dpi;
  devMode->dmYResolution = dpi;
  devMode->dmColor = 2;
  devMode->dmDuplex = 1;
  devMode->dmTTOption = 4;
  devMode->dmCollate = 0;
  devMode->dmICMMethod = 2;
  devMode->dmICMIntent = 1;
  devMode->dmMediaType = 1;
  devMode->dmDitherType = 1;

  const BOOL metric = IsMetricLocale();
  devMode->dmFields |= FXC_PAPER_FIELDS;
  devMode->dmPaperSize = static_cast<short>(ReadUserDword(FXC_USER_PAPER_SIZE, metric ? 9 : 1));
  FX_WCHAR formName[32] = {};
  ReadUserString(FXC_USER_FORM_NAME, formName, 32, metric ? u"A4" : u"Letter");
  CopyName(devMode->dmFormName, formName);

  if (devMode->dmPaperSize == FXC_DMPAPER_USER) {
    SetCustomFormName(devMode, language);
    devMode->dmPaperWidth =
        static_cast<short>(ReadUserDword(FXC_USER_PAPER_WIDTH, metric ? 2100 : 2159));
    devMode->dmPaperLength =
        static_cast<short>(ReadUserDword(FXC_USER_PAPER_LENGTH, metric ? 2970 : 2794));
  } else {
    short length = devMode->dmPaperLength;
    short width = devMode->dmPaperWidth;
    ResolvePaperDimensions(printer, devMode, &length, &width);
    devMode->dmPaperLength = length;
    devMode->dmPaperWidth = width;
  }
  return 1;
}

BOOL MergeDevMode(FXC_DEVMODE* target, const DEVMODEW* source, HANDLE printer) {
  IFXC_Language* language = CoreLanguage();
  if (!language) return 0;
  if (!target || !source) return 1;
  const DWORD gdiPunt = ReadUserDword(FXC_USER_GDI_PUNT, 1);
  const DWORD fields = source->dmFields;
  if (fields & DM_ORIENTATION) target->dmOrientation = source->dmOrientation;
  if (fields & DM_SCALE) target->dmScale = source->dmScale;
  if (fields & DM_PRINTQUALITY)
    target->dmPrintQuality = AcceptedResolution(source->dmPrintQuality, gdiPunt);
  if (fields & DM_YRESOLUTION)
    target->dmYResolution = AcceptedResolution(source->dmYResolution, gdiPunt);

  if ((fields & DM_PAPERSIZE) && source->dmPaperSize > 0 &&
      source->dmPaperSize < FXC_DMPAPER_USER) {
    target->dmFields |= FXC_PAPER_FIELDS;
    target->dmPaperSize = source->dmPaperSize;
    FX_WCHAR name[32] = {};
    std::copy_n(target->dmFormName, 32, name);
    GetFormByIndex(printer, source->dmPaperSize, &target->dmPaperLength, &target->dmPaperWidth,
                   name);
    CopyName(target->dmFormName, name);
    return 1;
  }
  if ((fields & DM_PAPERLENGTH) && (fields & DM_PAPERWIDTH)) {
    target->dmFields |= FXC_PAPER_FIELDS;
    target->dmPaperSize = FXC_DMPAPER_USER;
    SetCustomFormName(target, language);
    target->dmPaperLength = source->dmPaperLength;
    target->dmPaperWidth = source->dmPaperWidth;
    return 1;
  }
  if (fields & DM_FORMNAME) {
    target->dmFields |= FXC_PAPER_FIELDS;
    FX_WCHAR name[32] = {};
    std::copy_n(source->dmFormName, 31, name);
    CopyName(target->dmFormName, name);
    FindFormByName(printer, name, &target->dmPaperLength, &target->dmPaperWidth,
                   &target->dmPaperSize);
  }
  return 1;
}

void WriteSettingsFilePath(FXC_DEVMODE* devMode, const FX_WCHAR* path) {
  if (!devMode) return;
  int i = 0;
  for (; i < 259 && path && path[i]; ++i) devMode->dmSettingsFilePath[i] = path[i];
  devMode->dmSettingsFilePath[i] = 0;
}
