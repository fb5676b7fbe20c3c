#pragma once

// The Headers/Footers page (template 2000): left, centre and right texts of
// the headers or of the footers with date and page-number tokens, their
// font, size and colour, the four margins, and a live preview of a blank
// page of the job's paper.

#include "printer/core/CFXC_HeadFootSettings.h"
#include "printer/ui/CFXC_StampPage.h"

constexpr int IDC_HF_ADD = 2001;
constexpr int IDC_HF_FACE = 2004;
constexpr int IDC_HF_SIZE = 2006;
constexpr int IDC_HF_COLOR = 2007;
constexpr int IDC_HF_ITALIC = 2008;
constexpr int IDC_HF_BOLD = 2009;
constexpr int IDC_HF_EDIT_HEADERS = 2011;
constexpr int IDC_HF_EDIT_FOOTERS = 2012;
constexpr int IDC_HF_LEFT_TEXT = 2016;
constexpr int IDC_HF_CENTER_TEXT = 2017;
constexpr int IDC_HF_RIGHT_TEXT = 2018;
constexpr int IDC_HF_INSERT_DATE = 2019;
constexpr int IDC_HF_INSERT_PAGE = 2020;
constexpr int IDC_HF_UNITS = 2027;
constexpr int IDC_HF_LEFT = 2028;
constexpr int IDC_HF_RIGHT = 2029;
constexpr int IDC_HF_TOP = 2030;
constexpr int IDC_HF_BOTTOM = 2031;
constexpr int IDC_HF_LEFT_SPIN = 2032;
constexpr int IDC_HF_BOTTOM_SPIN = 2035;
constexpr int IDC_HF_LEFT_UNIT = 2036;
constexpr int IDC_HF_PREVIEW_GROUP = 2040;
constexpr int IDC_HF_PREVIEW = 2041;
constexpr int IDC_HF_PAPER = 2042;

class CFXC_HeadFootPage : public CFXC_StampPage {
 public:
  CFXC_HeadFootPage(HANDLE hInstance, CFXC_HeadFootSettings* settings);
  ~CFXC_HeadFootPage() override;

  BOOL OnInitDialog() override;
  BOOL OnEditChange(HWND hControl, UINT id) override;
  BOOL OnEditUpdate(HWND hControl, UINT id) override;
  BOOL OnSetFocus(HWND hControl, UINT id) override;
  BOOL OnSelChange(HWND hControl, UINT id) override;
  BOOL OnCommand(HWND hControl, UINT id) override;
  BOOL OnDeltaPos(UINT id, NMHDR* header) override;
  BOOL OnApply(NMHDR* header) override;
  int GetPageKind() override { return FXC_PAGE_HEADFOOT; }
  void GetTitle(FX_WCHAR* buffer, int capacity) override;
  void RegisterPage() override;

  static intptr_t DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  // The edit the tokens go into (2016 at first).
  int GetInsertionTarget() const { return m_nInsertTarget; }
  int GetFontWeight() const { return m_nFontWeight; }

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
  bool RebuildsOnPaperChange() const override { return false; }

 private:
  // A template the edits show: column 0 left, 1 centre, 2 right of the
  // headers or the footers.
  CFX_WideString* Template(bool footers, int column);
  void ShowTemplates();
  void OnEditSwitch(bool footers);
  void InsertToken(const FX_WCHAR* token);

  CFXC_HeadFootSettings* m_pSettings;
  int m_nInsertTarget = IDC_HF_LEFT_TEXT;
  int m_nFontWeight = 400;
  int m_bItalicFont = 0;
};
