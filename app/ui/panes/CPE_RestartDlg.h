#pragma once

// Tells the user that a new interface language takes effect after a
// restart: "Restart Now" (IDOK) or "Restart Later" (IDCANCEL). The main
// frame sends itself its restart request (message 1062, wParam 1) on
// "Restart Now".

#include "platform/ui/CDialogEx.h"

class CPE_RestartDlg : public platform::CDialogEx {
 public:
  explicit CPE_RestartDlg(QWidget* parent = nullptr);

  BOOL OnInitDialog() override;

  // Shows the prompt over `parent`; on "Restart Now" sends the main frame
  // `hMainFrame` its restart request (message 1062, wParam 1). TRUE then.
  static BOOL AskRestart(QWidget* parent, HWND hMainFrame);

  static constexpr UINT kTemplate = 6734;
  static constexpr COLORREF kBackground = 0x00FEFEFE;  // RGB(254, 254, 254)
  static constexpr UINT kRestartMessage = 1062;
};
