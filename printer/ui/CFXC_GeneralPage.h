#pragma once

// The General page (template 1700): output folder, file naming, opening the
// result, image handling, PDF version, PDF/A-1b, resolution and "Save As
// Default". It hooks the property sheet so that the sheet's OK stores every
// plug-in's defaults (when "Save As Default" stayed ticked) and its Cancel
// stores nothing.

#include "printer/core/CFXC_GeneralSettings.h"
#include "printer/ui/CFXC_PropertyPage.h"

// Controls of template 1700.
constexpr int IDC_GENERAL_FOLDER = 1702;
constexpr int IDC_GENERAL_BROWSE = 1703;
constexpr int IDC_GENERAL_OVERWRITE = 1704;
constexpr int IDC_GENERAL_DEFAULT_NAME = 1705;
constexpr int IDC_GENERAL_OPEN_FILE = 1706;
constexpr int IDC_GENERAL_IMAGE_COMPRESS = 1707;
constexpr int IDC_GENERAL_MERGE_IMAGES = 1708;
constexpr int IDC_GENERAL_RESOLUTION = 1710;
constexpr int IDC_GENERAL_GDI_PUNT = 1711;
constexpr int IDC_GENERAL_PDFA1B = 1712;
constexpr int IDC_GENERAL_SAVE_DEFAULT = 1713;
constexpr int IDC_GENERAL_IGNORE_BACKGROUND = 1715;
constexpr int IDC_GENERAL_VERSION = 1717;
constexpr int IDC_GENERAL_SILENT = 1718;

class CFXC_GeneralPage : public CFXC_PropertyPage {
 public:
  CFXC_GeneralPage(HANDLE hInstance, CFXC_GeneralSettings* settings);
  // Also forgets the sheet procedure it kept.
  ~CFXC_GeneralPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSelChange(HWND hControl, UINT id) override;
  BOOL OnCommand(HWND hControl, UINT id) override;
  BOOL OnApply(NMHDR* header) override;
  int GetPageKind() override { return FXC_PAGE_GENERAL; }
  void GetTitle(FX_WCHAR* buffer, int capacity) override;
  void RegisterPage() override;

  static intptr_t DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The procedure installed on the property sheet.
  static LRESULT SheetHook(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The resolution field's filter: digits and backspace only, at most 300
  // (transparent imaging model) or 2400; at least 72 once the field is left.
  static LRESULT ResolutionFilter(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void FillResolutionList(BOOL gdiPunt);
  int ReadResolutionText() const;
  HWND ResolutionEdit() const;

  CFXC_GeneralSettings* m_pSettings;
};
