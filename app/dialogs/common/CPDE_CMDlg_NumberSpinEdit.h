#pragma once

// A number edit with an up-down button beside it, placed by code on any
// dialog: whole numbers or decimals with a fixed count of decimals, a range
// and a spin step. It keeps the text tidy while the user types and when the
// focus leaves, and sends message 1529 to its parent window (wParam = the
// control's window) whenever the value changes.
//
// The control is the child dialog 2285: edit 2286 and up-down 2287.

#include "api/IPDE_App.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialog.h"

class CPDE_CMDlg_NumberEdit;
namespace platform {
class UpDownControl;
}

constexpr UINT kNumberSpinEditChanged = 1529;  // WM_USER + 505

class CPDE_CMDlg_NumberSpinEdit : public platform::CDialog {
 public:
  static constexpr UINT kTemplateId = 2285;
  static constexpr UINT kEditId = 2286;
  static constexpr UINT kSpinId = 2287;

  CPDE_CMDlg_NumberSpinEdit(IPDE_App* pApp, QWidget* pParent);
  ~CPDE_CMDlg_NumberSpinEdit() override;

  // Creates the control at (x, y) of the parent, after `pInsertAfter` in the
  // tab order (null: last). FALSE when the template is missing.
  BOOL Create(int x, int y, QWidget* pInsertAfter, double dMin, double dMax, double dValue,
              BOOL bDecimal);
  void SetStep(int nDecimals, double dStep);
  void SetRange(double dMin, double dMax);
  void SetValue(double dValue, int bNotify);
  double GetValue();
  int GetIntValue();
  CFX_WideString GetText() const;
  int GetTextLength() const;
  void Enable(BOOL bEnable);
  void ExpandWidth(int dx);

  double GetMin() const { return m_dMin; }
  double GetMax() const { return m_dMax; }
  int IsEnabled() const { return m_bEnabled; }
  CPDE_CMDlg_NumberEdit* GetEdit() const { return m_pEdit; }
  platform::UpDownControl* GetSpin() const { return m_pSpin; }

  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnDeltaPos(int nDelta);
  void OnEditChange();
  void OnEditKillFocus();
  void NotifyParent();
  void SetEditText(const QString& text);
  QString FormatDecimals(double value, int nDecimals) const;
  void SetSpinRange();

  CPDE_CMDlg_NumberEdit* m_pEdit = nullptr;
  platform::UpDownControl* m_pSpin = nullptr;
  IPDE_App* m_pApp;
  QWidget* m_pParentWnd;
  BOOL m_bDecimal = FALSE;
  int m_nDecimals = 2;
  double m_dStep = 0.1;
  double m_dMin = 0.0;
  double m_dMax = 0.0;
  int m_bNotify = 1;
  int m_bEnabled = 1;
};
