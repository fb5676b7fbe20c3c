#pragma once

// The Layout page's settings: the unit the sizes are shown in, the paper
// (a form of the printer or a custom size, in tenths of a millimetre) and
// the orientation. The choice goes into the job's device mode; the user's
// defaults also seed the printer's default device mode.

#include "engine/core/CFX_WideString.h"
#include "platform/win_types.h"
#include "printer/core/CFXC_PageSettings.h"
#include "printer/core/page_messages.h"

struct FXC_DEVMODE;

// Units of the size fields.
constexpr int FXC_UNIT_INCH = 0;
constexpr int FXC_UNIT_CENTIMETER = 1;
constexpr int FXC_UNIT_MILLIMETER = 2;

class CFXC_LayoutSettings : public CFXC_PageSettings {
 public:
  int GetPageKind() const override { return FXC_PAGE_LAYOUT; }
  UINT GetTemplateId() const override { return FXC_IDD_LAYOUT; }
  // Needs the printer context and the language; keeps no job-file keys.
  void LoadDefaults() override;
  void StoreDefaults() override;

  // Tenths of a millimetre in one unit of `unit` (254, 100 or 10; any unit
  // but inch and centimetre counts as millimetre).
  static int UnitFactor(int unit);
  // A size field's number in tenths of a millimetre, truncated toward zero.
  static int ToTenths(double value, int unit);
  static double FromTenths(int tenths, int unit);
  // Holds a typed number within the unit's limits (inch 0.39..44,
  // centimetre 1..111.76, millimetre 1..1117.6); *changed tells whether it
  // had to move.
  static double ClampToUnit(double value, int unit, bool* changed);
  // "%.2f" in the C locale.
  static CFX_WideString FormatSize(double value);
  // Reads a size field's text as a number (C locale); 0 when it holds none.
  static double ParseSize(const CFX_WideString& text);

  // Sizes the preview accepts (10..99999) and apply accepts (100..99999).
  static bool IsPreviewSize(int tenths) { return tenths >= 10 && tenths <= 99999; }
  static bool IsApplicableSize(int tenths) { return tenths >= 100 && tenths <= 99999; }

  // Apply steps on the job's device mode (and these settings):
  // a printer form by name: name, size and paper number from the forms list
  // (the device mode keeps its sizes when the printer has no such form);
  void ApplyForm(FXC_DEVMODE* devMode, HANDLE printer, const CFX_WideString& formName);
  // a custom size: FALSE, and nothing changes, when either side is outside
  // 100..99999 tenths of a millimetre;
  BOOL ApplyCustomSize(FXC_DEVMODE* devMode, int length, int width);
  // the orientation (1 portrait, 2 landscape) and the unit.
  void ApplyOrientationAndUnit(FXC_DEVMODE* devMode, int orientation, int unit);

  int m_nUnit = FXC_UNIT_CENTIMETER;
  int m_nShownUnit = FXC_UNIT_CENTIMETER;
  int m_nPaperSize = 9;
  int m_nPaperWidth = 2100;
  int m_nPaperLength = 2970;
  int m_nOrientation = 1;
  CFX_WideString m_FormName;  // at most 128 units
};
