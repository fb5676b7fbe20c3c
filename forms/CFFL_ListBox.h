#pragma once

// The list box filler: a windowless list box of the field's option labels,
// single or multiple selection; writes the selected options and the top
// visible item.

#include <set>
#include <vector>

#include "forms/CFFL_FormFiller.h"

class CPWL_ListBox;

class CFFL_ListBox : public CFFL_FormFiller {
 public:
  CFFL_ListBox(IPDE_App* pApp, CBF_Widget* pWidget) : CFFL_FormFiller(pApp, pWidget) {}
  ~CFFL_ListBox() override;

  void FillEventData(IPDE_PageView* pPageView, int nTrigger, FieldActionData& data) override;
  void SaveEditState(IPDE_PageView* pPageView) override;
  void RestoreEditState(IPDE_PageView* pPageView) override;
  CPWL_Wnd* ResetControl(IPDE_PageView* pPageView, int bRestore) override {
    return RebuildControl(pPageView, bRestore);
  }
  void OnListSelectionChanged(int& bExit) override;
  int IsValueChanged(IPDE_PageView* pPageView) override;
  void WriteValue(IPDE_PageView* pPageView) override;
  void BuildCreateParams(CPWL_CreateParam& cp) override;
  CPWL_Wnd* CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) override;
  bool KeepsPageKeys() const override { return true; }

  CPWL_ListBox* GetListBox(IPDE_PageView* pPageView, bool bCreate);

 private:
  bool IsMultiple();

  // The items selected when the control was made (multiple selection).
  std::set<int> m_Snapshot;
  std::vector<int> m_Saved;
};
