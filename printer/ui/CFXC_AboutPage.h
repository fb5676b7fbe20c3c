#pragma once

// The About page (template 1000): product and version, the maker's notice,
// the acknowledgements of the libraries used and the maker's web-site line,
// which behaves as a link (hand pointer over it, a click opens the page).
// It is the last page of the document sheet and the only page of the
// printer's device sheet.

#include "printer/core/page_messages.h"
#include "printer/ui/CFXC_PropertyPage.h"

constexpr int IDC_ABOUT_LINK = 1007;

class CFXC_AboutPage : public CFXC_PropertyPage {
 public:
  explicit CFXC_AboutPage(HANDLE hInstance);
  ~CFXC_AboutPage() override;

  BOOL OnInitDialog() override;
  BOOL OnMouseMove(WPARAM keys, int x, int y) override;
  BOOL OnLButtonDown(WPARAM keys, int x, int y) override;
  // The link line is drawn on a transparent background.
  BOOL OnCtlColor(HDC hDC, HWND hControl, LRESULT* result) override;
  int GetPageKind() override { return FXC_PAGE_ABOUT; }
  void GetTitle(FX_WCHAR* buffer, int capacity) override;
  void RegisterPage() override;

  static intptr_t DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The address the link opens.
  static const char* GetWebAddress();

 private:
  BOOL IsOverLink(int x, int y) const;
};
