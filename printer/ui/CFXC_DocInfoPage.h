#pragma once

// The Document-information page (template 1500): whether the driver adds
// the document information, and its title, subject, author, keywords and
// creator. Clearing the box keeps the typed texts, so ticking it again
// brings them back.

#include "printer/core/CFXC_DocInfoSettings.h"
#include "printer/ui/CFXC_PropertyPage.h"

constexpr int IDC_DOCINFO_TITLE = 1508;
constexpr int IDC_DOCINFO_SUBJECT = 1509;
constexpr int IDC_DOCINFO_AUTHOR = 1510;
constexpr int IDC_DOCINFO_KEYWORDS = 1511;
constexpr int IDC_DOCINFO_CREATOR = 1512;
constexpr int IDC_DOCINFO_PRODUCER = 1513;
constexpr int IDC_DOCINFO_ADD = 1514;

class CFXC_DocInfoPage : public CFXC_PropertyPage {
 public:
  CFXC_DocInfoPage(HANDLE hInstance, CFXC_DocInfoSettings* settings);
  ~CFXC_DocInfoPage() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(HWND hControl, UINT id) override;
  BOOL OnApply(NMHDR* header) override;
  int GetPageKind() override { return FXC_PAGE_DOCINFO; }
  void GetTitle(FX_WCHAR* buffer, int capacity) override;
  void RegisterPage() override;

  static intptr_t DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void ShowTexts(BOOL shown);

  CFXC_DocInfoSettings* m_pSettings;
};
