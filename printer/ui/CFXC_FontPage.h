#pragma once

// The Fonts page (template 1600): which fonts the driver embeds (all,
// non-standard ones, those ticked in the list of installed families, or
// none), whether it warns about fonts that may not be embedded, and the
// hidden bitmap font size. The ticked families go to the printer's data.

#include "printer/core/CFXC_FontSettings.h"
#include "printer/ui/CFXC_PropertyPage.h"

constexpr int IDC_FONTS_EMBED_ALL = 1602;
constexpr int IDC_FONTS_EMBED_NONSTANDARD = 1603;
constexpr int IDC_FONTS_EMBED_LIST = 1604;
constexpr int IDC_FONTS_EMBED_NONE = 1605;
constexpr int IDC_FONTS_WARN = 1606;
constexpr int IDC_FONTS_LIST = 1608;
constexpr int IDC_FONTS_SELECT_ALL = 1609;
constexpr int IDC_FONTS_CLEAR_ALL = 1610;
constexpr int IDC_FONTS_BITMAP_SIZE = 1612;

class CFXC_FontPage : public CFXC_PropertyPage {
 public:
  CFXC_FontPage(HANDLE hInstance, CFXC_FontSettings* settings);
  ~CFXC_FontPage() override;

  // Runs the embed-all operation on FXCM_EMBED_ALL_FONTS.
  BOOL WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT* result) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(HWND hControl, UINT id) override;
  BOOL OnApply(NMHDR* header) override;
  int GetPageKind() override { return FXC_PAGE_FONTS; }
  void GetTitle(FX_WCHAR* buffer, int capacity) override;
  void RegisterPage() override;
  // "Embed all fonts" chosen, every row ticked, the list and its buttons
  // disabled.
  virtual BOOL EmbedAllFonts();

  static intptr_t DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void TickAll(BOOL tick);
  void EnableList(BOOL enable);
  void LeavePdfA();
  HWND List() const;

  CFXC_FontSettings* m_pSettings;
};
