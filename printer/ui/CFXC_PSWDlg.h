#pragma once

// The password-encryption dialog (template 1200), a child of the Security
// page: which passwords are required, the passwords with their repetitions,
// what a reader without the permission password may do, and the cipher. Its
// apply validates what was typed and writes section "Security" of the job
// settings file.

#include "printer/core/security_settings.h"
#include "printer/ui/CFXC_Dialog.h"

// Controls of template 1200 (the password edits are in security_settings.h).
constexpr int IDC_PSW_OPEN_REQUIRED = 1202;
constexpr int IDC_PSW_PERMISSION_REQUIRED = 1208;
constexpr int IDC_PSW_PRINT_ALLOW = 1214;
constexpr int IDC_PSW_CHANGE_ALLOW = 1216;
constexpr int IDC_PSW_COPY = 1217;
constexpr int IDC_PSW_TEXT_ACCESS = 1218;
constexpr int IDC_PSW_AES = 1221;
constexpr int IDC_PSW_RC4 = 1222;
constexpr int IDC_PSW_METADATA_CLEAR = 1223;

class CFXC_PSWDlg : public CFXC_Dialog {
 public:
  CFXC_PSWDlg(HANDLE hInstance, HWND hParent);
  // Clears the passwords it kept.
  ~CFXC_PSWDlg() override;

  // Page messages: PDF/A-1b and the PDF version of the General page.
  BOOL WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT* result) override;
  BOOL OnInitDialog() override;
  // Button clicks.
  BOOL OnCommand(HWND hControl, UINT id) override;

  // Enables or disables every control; the password edits and the
  // permission controls only while their box is ticked, AES only from PDF
  // 1.6 on.
  void EnableAll(BOOL enable);
  // Validates (a refusal shows its message, empties and focuses fields) and
  // writes the section. 1 when written, 0 when the OK is refused.
  BOOL Apply();

  const FXC_PASSWORD_SETTINGS& GetSettings() const { return m_Settings; }

 private:
  // Unticks AES and ticks RC4 below PDF 1.6 (when the General page exists).
  void ApplyVersionToCipher();

  FXC_PASSWORD_SETTINGS m_Settings;
};
