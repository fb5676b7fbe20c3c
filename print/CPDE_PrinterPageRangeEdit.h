#pragma once

// The number box of the print dialogs (copies, scale percentages, counts,
// margins, the poster overlap): digits and one decimal point only, a value
// kept within its range, stepped by the spin buddy and the mouse wheel, a
// measure shown in the application's unit, and every change told to the
// parent dialog (the notify message with the control's id + 0x3000000 and
// its window handle). Three modes: integer, decimal (also percentages) and
// measure (decimal with a unit).
//
// Typed text is parsed as the user types it (textEdited); text the program
// sets (SetDlgItemText) is taken as it is until the user edits or the focus
// leaves, as the dialog's own checks expect.

#include <QLineEdit>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialog.h"

class IPDE_App;
class IReader_PrintProvider;

class CPDE_PrinterPageRangeEdit : public QLineEdit {
 public:
  CPDE_PrinterPageRangeEdit(UINT id, QWidget* parent);

  // Puts the edit in place of the template's item `id`; *created gets it.
  static platform::CDialog::ControlFactory Factory(CPDE_PrinterPageRangeEdit** created);

  // A value outside the range becomes the minimum; the value is shown.
  void InitInteger(int minimum, int maximum, int value, UINT notifyMessage);
  void InitDecimal(double minimum, double maximum, double value, UINT notifyMessage);
  // Unit: 0 points, 1 inches, 2 centimetres, 3 picas, 4 millimetres.
  void InitMeasure(double minimum, double maximum, double value, int unit, UINT notifyMessage);
  void SetStep(double step) { m_dStep = step; }
  // 0.1 for points and millimetres, 0.001 for inches, 0.01 for centimetres
  // and picas.
  void SetUnitStep();
  // With a provider typed text is read back from the language's decimal
  // comma.
  void SetProvider(IReader_PrintProvider* pProvider) { m_pProvider = pProvider; }
  // The host that converts decimal separators (null: the program's host).
  void SetApp(IPDE_App* pApp) { m_pApp = pApp; }
  int GetInteger() const { return m_nValue; }
  double GetValue() const { return m_dValue; }
  double GetWorkingValue() const { return m_dWorking; }

  // The spin buddy's scroll codes: 0 line up, 1 line down.
  void OnSpin(int code);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Show();
  // The value of the text; false (after resetting the text) when it breaks
  // the rules of its mode.
  bool ParseDecimal(double* pValue);
  int ParseInteger() const;
  void OnTextChanged();
  void OnTextEdited();
  void Notify();
  void Step(int direction);
  IPDE_App* App() const;

  UINT m_nId;
  int m_nMin = 0;
  int m_nMax = 0;
  int m_nValue = 0;
  int m_nShown = 0;
  double m_dMin = 0;
  double m_dMax = 0;
  double m_dValue = 0;
  double m_dWorking = 0;
  double m_dStep = 1.0;
  int m_nStep = 1;
  UINT m_nNotify = 0;
  int m_bUpdating = 0;
  IReader_PrintProvider* m_pProvider = nullptr;
  int m_nUnit = -1;
  int m_bDecimal = 0;
  int m_bFocusLeft = 0;
  IPDE_App* m_pApp = nullptr;
};
