#pragma once

// The printer's property sheet: the plug-ins' pages in the order they were
// added, and the common property-sheet host's handle and callback.

#include <vector>

#include "printer/core/IFXC_PropertySheet.h"

class CFXC_PropertySheet : public IFXC_PropertySheet {
 public:
  void AddPage(CFXC_PropertyPage* pPage) override;
  void FindPage(CFXC_PropertyPage* pPage) override;
  void SetComPropSheet(HANDLE hSheet) override { m_hComPropSheet = hSheet; }
  HANDLE GetComPropSheet() override { return m_hComPropSheet; }
  void SetComPropSheetFunc(FXC_PFNCOMPROPSHEET pfn) override { m_pfnComPropSheet = pfn; }
  FXC_PFNCOMPROPSHEET GetComPropSheetFunc() override { return m_pfnComPropSheet; }
  HWND GetPageWindow(int kind) override;
  int GetFirstPagePosition() override { return m_Pages.empty() ? 0 : 1; }
  CFXC_PropertyPage* GetNextPage(int& position) override;

 private:
  std::vector<CFXC_PropertyPage*> m_Pages;
  HANDLE m_hComPropSheet = nullptr;
  FXC_PFNCOMPROPSHEET m_pfnComPropSheet = nullptr;
};
