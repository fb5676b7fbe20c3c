/*
 * Keeps the paper, orientation and unit of the Layout page, with sizes held as whole tenths of a
 * millimetre whatever unit is shown. The static helpers convert, limit, format and parse the
 * numbers of the size fields and touch no state. The apply methods write the same choice to the
 * job's device mode and to the members, so the two describe the same paper afterwards. Loading and
 * storing exchange the members with the per-user store.
 */
#include "printer/core/CFXC_LayoutSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fx_number_text.h"
#include "printer/core/FXC_DEVMODE.h"
#include "printer/core/core_access.h"
#include "printer/core/device_mode.h"
#include "printer/core/paper_forms.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"

namespace {

constexpr UINT kCustomFormText = 2226;
// Lets a number that rounding left just off a limit pass unmoved: 0.3899995 inch is accepted
// against the limit of 0.39.
constexpr double kTolerance = 0.000001;

struct UnitLimits {
  double smallest;
  double largest;
};

UnitLimits LimitsOf(int unit) {
  switch (unit) {
    case FXC_UNIT_INCH: return {0.39, 44};
    case FXC_UNIT_CENTIMETER: return {1, 111.76};
    default: return {1, 1117.6};
  }
}

// The field holds 32 units. Filling it with zeros and copying at most 31 clears the remains of a
// longer old name and keeps the last unit as terminator.
void CopyFormName(FXC_DEVMODE* devMode, const CFX_WideString& name) {
  std::fill_n(devMode->dmFormName, 32, FX_WCHAR(0));
  for (FX_STRSIZE i = 0; i < name.GetLength() && i < 31; ++i) devMode->dmFormName[i] = name.GetAt(i);
}

}  // namespace

void CFXC_LayoutSettings::LoadDefaults() {
  // Without a printer context or language the fields keep the values they had.
  if (!FXC_GetPrinterContext() || !FXC_GetLanguage()) return;
  const BOOL metric = IsMetricLocale();
  m_nUnit = static_cast<int>(ReadUserDword(FXC_USER_UOM, metric ? 1 : 0));
  // The stored value is unsigned, so a large one can turn negative in the cast; anything outside
  // 0..2 falls back to inches.
  if (m_nUnit < 0 || m_nUnit > 2) m_nUnit = FXC_UNIT_INCH;
  m_nShownUnit = m_nUnit;
  m_nOrientation = static_cast<int>(ReadUserDword(FXC_USER_ORIENTATION, 1));
  m_nPaperSize = static_cast<int>(ReadUserDword(FXC_USER_PAPER_SIZE, metric ? 9 : 1));
  FX_WCHAR name[33] = {};
  ReadUserString(FXC_USER_FORM_NAME, name, 33, metric ? u"A4" : u"Letter");
  m_FormName = name;
  if (m_nPaperSize == FXC_DMPAPER_USER) {
    // The name of a custom paper is taken from the language texts, not from the store, so it
    // follows the language now in use.
    m_FormName = FXC_LoadText(kCustomFormText, 129);
    m_nPaperWidth = static_cast<int>(ReadUserDword(FXC_USER_PAPER_WIDTH, metric ? 2100 : 2159));
    m_nPaperLength = static_cast<int>(ReadUserDword(FXC_USER_PAPER_LENGTH, metric ? 2970 : 2794));
  } else {
    // For a printer form the stored sizes are not read. The fields hold 210 by 297 millimetres,
    // whatever the form, and ApplyForm replaces them with the size it looks up.
    m_nPaperWidth = 2100;
    m_nPaperLength = 2970;
  }
}

void CFXC_LayoutSettings::StoreDefaults() {
  if (!FXC_IsSavingDefaults()) return;
  WriteUserDword(FXC_USER_UOM, static_cast<DWORD>(m_nUnit));
  WriteUserDword(FXC_USER_ORIENTATION, static_cast<DWORD>(m_nOrientation));
  WriteUserDword(FXC_USER_PAPER_SIZE, static_cast<DWORD>(m_nPaperSize));
  WriteUserString(FXC_USER_FORM_NAME, m_FormName.c_str());
  WriteUserDword(FXC_USER_PAPER_WIDTH, static_cast<DWORD>(m_nPaperWidth));
  WriteUserDword(FXC_USER_PAPER_LENGTH, static_cast<DWORD>(m_nPaperLength));
}

int CFXC_LayoutSettings::UnitFactor(int unit) {
  return unit == FXC_UNIT_INCH ? 254 : unit == FXC_UNIT_CENTIMETER ? 100 : 10;
}

// 8.5 inches give 8.5 * 254 = 2159, and 8.27 inches give 2100.58, cut to 2100. Converting a double
// outside the range of int is undefined, so NaN, infinity and anything beyond 1e9 give 0, a size
// that both IsPreviewSize and IsApplicableSize refuse.
int CFXC_LayoutSettings::ToTenths(double value, int unit) {
  const double tenths = value * UnitFactor(unit);
  if (!std::isfinite(tenths) || std::fabs(tenths) > 1e9) return 0;
  return static_cast<int>(tenths);
}

// 2100 tenths are 8.2677 inches, shown as "8.27" by FormatSize; ToTenths turns that back into
// 2100.
double CFXC_LayoutSettings::FromTenths(int tenths, int unit) {
  return static_cast<double>(tenths) / UnitFactor(unit);
}

double CFXC_LayoutSettings::ClampToUnit(double value, int unit, bool* changed) {
  const UnitLimits limits = LimitsOf(unit);
  double result = value;
  // Written as a negation so that NaN, for which every comparison is false, also ends at the
  // smallest size and is reported as changed.
  if (!(value >= limits.smallest - kTolerance)) result = limits.smallest;
  else if (value > limits.largest + kTolerance) result = limits.largest;
  if (changed) *changed = result != value;
  return result;
}

CFX_WideString CFXC_LayoutSettings::FormatSize(double value) {
  return CFX_WideString::FromUTF8(FX_FormatF(value, 2));
}

double CFXC_LayoutSettings::ParseSize(const CFX_WideString& text) {
  return FX_atof(text.UTF8Encode().c_str());
}

void CFXC_LayoutSettings::ApplyForm(FXC_DEVMODE* devMode, HANDLE printer,
                                    const CFX_WideString& formName) {
  if (!devMode) return;
  CopyFormName(devMode, formName);
  // The lookup works on locals that start with the device mode's present values, so whatever it
  // leaves unset is written back unchanged.
  short length = devMode->dmPaperLength;
  short width = devMode->dmPaperWidth;
  short position = devMode->dmPaperSize;
  FX_WCHAR name[33] = {};
  // Takes the name back from the device mode, so the forms list is searched with the name as cut
  // to 31 units, while m_FormName keeps up to 128 units of the original.
  std::copy_n(devMode->dmFormName, 32, name);
  FindFormByName(printer, name, &length, &width, &position);
  devMode->dmPaperLength = length;
  devMode->dmPaperWidth = width;
  devMode->dmPaperSize = position;
  m_nPaperSize = position;
  m_nPaperWidth = width;
  m_nPaperLength = length;
  m_FormName = formName.Left(128);
}

BOOL CFXC_LayoutSettings::ApplyCustomSize(FXC_DEVMODE* devMode, int length, int width) {
  // Both sides are checked before the first write, so a refusal leaves neither the device mode nor
  // the members half changed.
  if (!IsApplicableSize(length) || !IsApplicableSize(width)) return FALSE;
  const CFX_WideString custom = FXC_LoadText(kCustomFormText, 129);
  if (devMode) {
    devMode->dmPaperLength = static_cast<short>(length);
    devMode->dmPaperWidth = static_cast<short>(width);
    devMode->dmPaperSize = FXC_DMPAPER_USER;
    CopyFormName(devMode, custom);
    // dmFields tells a reader of the device mode which of its members are set.
    devMode->dmFields |= FXC_PAPER_FIELDS;
  }
  m_nPaperLength = length;
  m_nPaperWidth = width;
  m_nPaperSize = FXC_DMPAPER_USER;
  m_FormName = custom;
  return TRUE;
}

void CFXC_LayoutSettings::ApplyOrientationAndUnit(FXC_DEVMODE* devMode, int orientation,
                                                  int unit) {
  // A null device mode is allowed and updates only the settings. m_nShownUnit is not touched here.
  if (devMode) devMode->dmOrientation = static_cast<short>(orientation);
  m_nOrientation = orientation;
  m_nUnit = unit;
}
