#pragma once

// The Security page (template 1300): no encryption, password encryption or
// certificate encryption for the PDF being printed, the last two edited in
// the password and certificate dialogs shown inside the page. Its hook on
// the property sheet writes section "Security" of the job settings file
// when the sheet's OK is pressed (and keeps the sheet open when a dialog
// refuses); its hook on the sheet's owner resets the type when the owner
// cancels or closes.

#include <memory>

#include "printer/core/page_messages.h"
#include "printer/ui/CFXC_PropertyPage.h"

class CFXC_CertificateDlg;
class CFXC_PSWDlg;

// Controls of template 1300.
constexpr int IDC_SECURITY_TYPE = 1302;

class CFXC_SecurityPage : public CFXC_PropertyPage {
 public:
  explicit CFXC_SecurityPage(HANDLE hInstance);
  // Deletes both dialogs and puts back the procedures its hooks replaced
  // when they are still in place.
  ~CFXC_SecurityPage() override;

  // Page messages: PDF/A-1b and the PDF version of the General page.
  BOOL WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT* result) override;
  BOOL OnInitDialog() override;
  BOOL OnSelChange(HWND hControl, UINT id) override;
  int GetPageKind() override { return FXC_PAGE_SECURITY; }
  void GetTitle(FX_WCHAR* buffer, int capacity) override;
  void RegisterPage() override;

  // What the sheet's OK writes: "EncryptType" 0, or the chosen dialog's
  // settings and then the type. 1 when written, 0 when the OK is refused.
  BOOL Apply();

  CFXC_PSWDlg* GetPasswordDialog() const { return m_pPasswordDlg.get(); }
  CFXC_CertificateDlg* GetCertificateDialog() const { return m_pCertificateDlg.get(); }
  int GetEncryptType() const { return m_nEncryptType; }

  static intptr_t DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The procedure installed on the property sheet.
  static LRESULT SheetHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The procedure installed on the sheet's owner.
  static LRESULT OwnerHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  // The General page's window, null while it does not exist; its PDF
  // version code (13 to 17) and PDF/A-1b box.
  static HWND FindGeneralPage();
  static int GetVersionCode(HWND general);
  static BOOL IsPdfA(HWND general);

 private:
  // Shows the password dialog (enabled only for password encryption) or
  // the certificate dialog, by the type list's position.
  void ShowDialogFor(int position);
  // Places a dialog at the page's left edge, 5 pixels below the type list.
  void PlaceBelowTypeList(HWND dialog);

  std::unique_ptr<CFXC_PSWDlg> m_pPasswordDlg;
  std::unique_ptr<CFXC_CertificateDlg> m_pCertificateDlg;
  int m_nEncryptType = 0;
};
