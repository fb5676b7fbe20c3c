#pragma once

// The "Comments" page of the Preferences dialog: the opacity of popup notes
// ("Annotation"/"PopupOpacity", a slider 0-100) and, for pencil drawings,
// the time after which a drawing ends ("Annotation\Ink"/"TimeOut", seconds
// or "-1" for never) and whether a new one may start ("AllowCreate").
// Saved when the dialog is confirmed; visible notes take the new opacity.

#include "app/dialogs/controls/CPDE_PageDialog.h"

class QComboBox;
class QSlider;

class CPDE_MarkupAnnotPreferComment : public CPDE_PageDialog {
 public:
  static constexpr UINT kTemplate = 2520;
  static constexpr UINT kOpacitySlider = 2523;
  static constexpr UINT kOpacityText = 2524;
  static constexpr UINT kTimeOutList = 2527;
  static constexpr UINT kAllowCreateCheck = 2528;
  // The list item standing for "no time-out".
  static constexpr int kInfiniteItem = 6;

  explicit CPDE_MarkupAnnotPreferComment(IPDE_App* pApp);

  // Reads the settings into the controls (when the page is built, and each
  // time the dialog shows it again).
  void Reload();
  // Writes the settings (the handler's OnOK).
  void Save();

  int GetOpacity() const { return m_nOpacity; }
  QComboBox* GetTimeOutList() const;
  QSlider* GetSlider() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  // Enter and Escape stay with the focused control.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  IPDE_App* m_pApp;
  int m_nOpacity = 70;
  CFX_WideString m_TimeOut;
  CFX_WideString m_AllowCreate;
};
