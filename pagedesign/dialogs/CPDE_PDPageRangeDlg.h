#pragma once

// Page Range Options: all pages or a from-to range, narrowed to all, even
// or odd page numbers, in 1-based page numbers. The caller sets the page
// count, loads its range record, runs the dialog and reads the members
// after OK; Cancel restores what was loaded. Changes are announced to the
// owner with message 1126 as long as owners answer 1.

#include "platform/ui/CDialogEx.h"

class CPDE_PageDesignModule;
struct _tagPDE_PD_PAGERANGE;

class CPDE_PDPageRangeDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2416;
  enum : UINT {
    kAllPages = 2419, kPagesFrom = 2420, kFirstEdit = 2421, kFirstSpin = 2422,
    kLastEdit = 2424, kLastSpin = 2425, kSubset = 2427, kPageCountLabel = 2429,
  };

  CPDE_PDPageRangeDlg(CPDE_PageDesignModule* pModule, QWidget* pOwner);

  // Takes a zero-based range (and corrects the caller's record to the page
  // count first).
  void LoadRange(_tagPDE_PD_PAGERANGE* pRange, int modified = 0);
  // Whether the current choice selects any page.
  BOOL IsSelectionValid() const;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  // The program-wide notification flag (1 until an owner answers 0).
  static int& NotificationFlag();

  int m_AllPages = 1;
  int m_Subset = 0;  // 0 all, 1 even, 2 odd page numbers
  int m_PageCount = 0;
  int m_FirstPage = 1;
  int m_LastPage = -1;

 private:
  void Refresh();
  void ShowRangeChoice();
  void SubsetChanged();
  void Notify();
  int EditValue(UINT id) const;
  void SetEditValue(UINT id, int value);
  void SelectSubsetEntry(int subset);
  CFX_WideString SubsetText(int subset) const;

  int m_LoadedAllPages = 1;
  int m_LoadedFirst = 1;
  int m_LoadedLast = -1;
  int m_LoadedSubset = 0;
  bool m_bSpinning = false;
  CPDE_PageDesignModule* m_pModule;
  QWidget* m_pOwner;
};
