#pragma once

// The decimal number box of the page-design dialogs (margins, rotation,
// opacity, scale, the position panel's distances): a value rounded to two
// decimals within a range, shown without needless zeros, with an optional
// unit character and the decimal separator of the user-interface language.
// Typing is filtered, a text that breaks the rules is cut at its first
// offending character, and the value is held to the range when the box
// loses the focus. The dialog sees the box's change notifications after it
// corrected its text, and a kill-focus notification (EN_KILLFOCUS).

#include "app/dialogs/common/CPDE_CMDlg_CustomEdit.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialog.h"

class CPDE_PageDesignModule;

class CPDE_PDNumberEdit : public CPDE_CMDlg_CustomEdit {
 public:
  static constexpr int kDecimalInput = 2;

  explicit CPDE_PDNumberEdit(CPDE_PageDesignModule* pModule);

  void SetInputMode(int mode) { m_InputMode = mode; }
  void SetRange(double minimum, double maximum);
  void SetMaximum(double maximum);
  double GetMaximum() const { return m_Maximum; }
  double GetMinimum() const { return m_Minimum; }
  // The previous character (0 for none).
  FX_WCHAR SetSuffixChar(FX_WCHAR suffix);
  // 1 when taken, 0 when outside the range (nothing changes then).
  int SetValue(float value);
  // The box's text when it reads as a value within the range, else the
  // previous value.
  float GetValue();
  // The box's text as a value held to the range: a value outside it is
  // replaced by the bound, which the box then shows.
  float ReadHeldValue();
  // The box's text read as a number, whatever the range.
  double TypedValue() const;

  // The steps the control runs on its own notifications.
  void FilterText();
  void ValidateOnKillFocus();
  static CFX_WideString StripLeadingZeros(const CFX_WideString& text);

  // Puts this edit in place of a template item.
  platform::CDialog::ControlFactory Factory();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  CFX_WideString Text() const;
  void ConvertSeparator(CFX_WideString& text, int direction) const;

  int m_Decimals = 2;
  int m_bTrimZeros = 1;
  double m_Maximum = 0;
  double m_Minimum = 0;
  bool m_bRangeSet = false;
  double m_Value = 0;
  int m_InputMode = 0;
  FX_WCHAR m_Suffix = 0;
  int m_bUpdating = 0;
  CPDE_PageDesignModule* m_pModule;
};

// x rounded to n decimals, halves away from zero (in 64 bits: values far
// beyond the dialogs' ranges stay as they are).
double RoundToDecimals(int n, double x);
// "-" then a decimal text: the integer part up to the first "." as the C
// library reads an integer, plus "0" followed by the rest as it reads a
// floating number in the "C" locale.
double ParseDecimalText(const CFX_WideString& text);
// Trailing zeros after the first "." removed, and the "." with them when
// nothing follows it.
CFX_WideString TrimTrailingZeros(const CFX_WideString& text);
