#pragma once

// The Layout page (template 1800): a form of the printer or a custom size in
// inches, centimetres or millimetres, and portrait or landscape, with a
// preview of the sheet's proportions. Apply writes the choice into the job's
// device mode; every change is announced to the Watermark and Header/Footer
// pages.

#include "printer/core/CFXC_LayoutSettings.h"
#include "printer/ui/CFXC_PropertyPage.h"

constexpr int IDC_LAYOUT_FORMS = 1802;
constexpr int IDC_LAYOUT_FRAME = 1804;
constexpr int IDC_LAYOUT_SHADOW = 1805;
constexpr int IDC_LAYOUT_UNIT = 1807;
constexpr int IDC_LAYOUT_HEIGHT_UNIT = 1812;
constexpr int IDC_LAYOUT_WIDTH_UNIT = 1813;
constexpr int IDC_LAYOUT_HEIGHT = 1814;
constexpr int IDC_LAYOUT_WIDTH = 1815;
constexpr int IDC_LAYOUT_PORTRAIT = 1816;
constexpr int IDC_LAYOUT_LANDSCAPE = 1817;
constexpr int IDC_LAYOUT_SHEET = 1818;

class CFXC_LayoutPage : public CFXC_PropertyPage {
 public:
  CFXC_LayoutPage(HANDLE hInstance, CFXC_LayoutSettings* settings);
  ~CFXC_LayoutPage() override;

  BOOL OnInitDialog() override;
  BOOL OnEditChange(HWND hControl, UINT id) override;
  BOOL OnSelChange(HWND hControl, UINT id) override;
  BOOL OnCommand(HWND hControl, UINT id) override;
  BOOL OnApply(NMHDR* header) override;
  int GetPageKind() override { return FXC_PAGE_LAYOUT; }
  void GetTitle(FX_WCHAR* buffer, int capacity) override;
  void RegisterPage() override;

  static intptr_t DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The size fields' filter: digits, backspace and one decimal point.
  static LRESULT NumberFilter(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  int SelectedForm() const;
  int SelectedUnit() const;
  // Tenths of a millimetre in a size field, read in `unit`.
  int ReadSize(int id, int unit) const;
  void UpdatePreview(BOOL rewriteTexts);
  void SendPaperNotice();
  void EnableSizeFields(BOOL enable);

  CFXC_LayoutSettings* m_pSettings;
};
