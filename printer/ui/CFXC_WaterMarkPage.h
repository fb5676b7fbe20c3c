#pragma once

// The Watermarks page (template 2100): a text watermark (font, size,
// colour, opacity, rotation) or an image watermark (a JPEG or BMP file with
// its scale), placed by its left and top offsets, with a live preview of a
// blank page of the job's paper. The image and the text keep their own
// offsets, opacity and rotation.

#include "printer/core/CFXC_WaterMarkSettings.h"
#include "printer/ui/CFXC_StampPage.h"

constexpr int IDC_WM_ADD = 2101;
constexpr int IDC_WM_IMAGE = 2102;
constexpr int IDC_WM_TEXT = 2103;
constexpr int IDC_WM_FACE = 2107;
constexpr int IDC_WM_SIZE = 2108;
constexpr int IDC_WM_COLOR = 2109;
constexpr int IDC_WM_ITALIC = 2110;
constexpr int IDC_WM_BOLD = 2111;
constexpr int IDC_WM_CONTENT_GROUP = 2112;
constexpr int IDC_WM_CONTENT_LABEL = 2113;
constexpr int IDC_WM_CONTENT = 2114;
constexpr int IDC_WM_PATH = 2115;
constexpr int IDC_WM_BROWSE = 2116;
constexpr int IDC_WM_OPACITY = 2118;
constexpr int IDC_WM_OPACITY_SPIN = 2119;
constexpr int IDC_WM_ROTATION = 2122;
constexpr int IDC_WM_ROTATION_SPIN = 2123;
constexpr int IDC_WM_UNITS = 2130;
constexpr int IDC_WM_LEFT = 2131;
constexpr int IDC_WM_TOP = 2132;
constexpr int IDC_WM_SCALE = 2133;
constexpr int IDC_WM_LEFT_SPIN = 2134;
constexpr int IDC_WM_TOP_SPIN = 2135;
constexpr int IDC_WM_SCALE_SPIN = 2136;
constexpr int IDC_WM_LEFT_UNIT = 2137;
constexpr int IDC_WM_TOP_UNIT = 2138;
constexpr int IDC_WM_PREVIEW_GROUP = 2140;
constexpr int IDC_WM_PREVIEW = 2141;
constexpr int IDC_WM_PAPER = 2142;

class CFXC_WaterMarkPage : public CFXC_StampPage {
 public:
  CFXC_WaterMarkPage(HANDLE hInstance, CFXC_WaterMarkSettings* settings);
  ~CFXC_WaterMarkPage() override;

  BOOL OnInitDialog() override;
  BOOL OnEditChange(HWND hControl, UINT id) override;
  BOOL OnEditUpdate(HWND hControl, UINT id) override;
  BOOL OnSelChange(HWND hControl, UINT id) override;
  BOOL OnCommand(HWND hControl, UINT id) override;
  BOOL OnDeltaPos(UINT id, NMHDR* header) override;
  BOOL OnApply(NMHDR* header) override;
  int GetPageKind() override { return FXC_PAGE_WATERMARK; }
  void GetTitle(FX_WCHAR* buffer, int capacity) override;
  void RegisterPage() override;

  static intptr_t DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The rotation field takes at most two characters, three when it begins
  // with '-' or '0' (typing over a selection always works).
  static LRESULT RotationFilter(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  // Largest image file the page takes.
  static constexpr long long kMaxImageBytes = 2097152;

 protected:
  int& CurrentAdd() override { return m_pSettings->m_Current.add; }
  COLORREF& CurrentColor() override { return m_pSettings->m_Current.color; }
  int& CurrentItalic() override { return m_pSettings->m_Current.italic; }
  int& CurrentBold() override { return m_pSettings->m_Current.bold; }
  int& CurrentUnit() override { return m_pSettings->m_Current.unit; }
  const FX_WCHAR* UserAddName() const override;
  void StampPreview(CPDF_Document* doc) override;
  void OnAddClicked() override;
  void ShowLengths() override;
  bool RebuildsOnPaperChange() const override { return true; }

 private:
  // The controls of the type in use enabled, shown and labelled.
  void ShowType();
  void ShowTypeValues();
  // The edits' opacity, rotation and offsets into the type in use.
  void TakeTypeValues();
  void OnTypeClicked(int type);
  void OnBrowse();
  void UpdateImageSize();

  CFXC_WaterMarkSettings* m_pSettings;
};
