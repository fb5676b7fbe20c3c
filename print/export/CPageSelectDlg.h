#pragma once

// "Select Page Range" (template 6745): the current page, all pages or a
// range of page numbers. The caller sets the current page and the page
// count, and reads the two page numbers after OK.

#include "app/dialogs/controls/CPDE_DialogEx.h"

class CPDE_CMDlg_NumberEdit;
class IPDE_App;

class CPageSelectDlg : public CPDE_DialogEx {
 public:
  static constexpr UINT kTemplate = 6745;
  static constexpr UINT kPrompt = 2910;
  static constexpr UINT kCurrentPage = 2913;
  static constexpr UINT kAllPages = 2914;
  static constexpr UINT kRange = 2915;
  static constexpr UINT kFrom = 20243;
  static constexpr UINT kTo = 20244;
  static constexpr UINT kOf = 2918;

  CPageSelectDlg(IPDE_App* host, QWidget* parent);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

  // The OK rule: 0 becomes 1, a number above the count (or negative)
  // becomes the count, and a reversed range is turned round. True when a
  // number changed.
  static bool NormalizeRange(int* pFrom, int* pTo, int pageCount);
  int GetFromPage() const;
  int GetToPage() const;

  int m_nCurrentPageIndex = 0;
  int m_nPageCount = 0;
  CFX_WideString m_Prompt;
  int m_nRangeChoice = 0;
  CFX_WideString m_FromText;
  CFX_WideString m_ToText;

 private:
  void ShowTexts();
  void ReadTexts();
  void OnChoice(int choice);
  CPDE_CMDlg_NumberEdit* m_pFromEdit = nullptr;
  CPDE_CMDlg_NumberEdit* m_pToEdit = nullptr;
};
