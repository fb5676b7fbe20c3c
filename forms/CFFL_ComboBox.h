#pragma once

// The combo box filler: a windowless combo box (an edit with a drop list)
// holding the field's option labels. A choice from the list is written as
// the selected option, text typed into an editable combo box as the
// field's value; Enter commits, Escape drops the editing.

#include "forms/CFFL_FormFiller.h"
#include "text/controls/IPWL_Edit_Notify.h"
#include "text/controls/IPWL_FocusHandler.h"

class CPWL_ComboBox;

class CFFL_ComboBox : public CFFL_FormFiller, public IPWL_FocusHandler, public IPWL_Edit_Notify {
 public:
  CFFL_ComboBox(IPDE_App* pApp, CBF_Widget* pWidget) : CFFL_FormFiller(pApp, pWidget) {}
  ~CFFL_ComboBox() override;

  int OnSetFocus(CReader_Annot* pAnnot) override;
  int OnChar(CReader_Annot* pAnnot, UINT nChar, UINT nFlags) override;
  // The edit of the active view's current page view.
  CPWL_Edit* GetMenuEdit(IPDE_PEDocument* pDoc) override;
  void FillEventData(IPDE_PageView* pPageView, int nTrigger, FieldActionData& data) override;
  void SaveEditState(IPDE_PageView* pPageView) override;
  void RestoreEditState(IPDE_PageView* pPageView) override;
  CPWL_Wnd* ResetControl(IPDE_PageView* pPageView, int bRestore) override {
    return RebuildControl(pPageView, bRestore);
  }
  void OnListSelectionChanged(int& bExit) override;
  int IsValueChanged(IPDE_PageView* pPageView) override;
  void WriteValue(IPDE_PageView* pPageView) override;
  // The combo box's own edit.
  CPWL_Edit* GetTypingEdit(IPDE_PageView* pPageView) override;
  void BuildCreateParams(CPWL_CreateParam& cp) override;
  CPWL_Wnd* CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) override;
  bool KeepsPageKeys() const override { return true; }

  // IPWL_FocusHandler:
  void OnSetFocus(CPWL_Wnd* pWnd) override { OnEditFocusSet(pWnd); }
  void OnKillFocus(CPWL_Wnd* pWnd) override { OnEditFocusKilled(pWnd); }
  // IPWL_Edit_Notify:
  void OnAddUndo(CPWL_Edit* pEdit) override { AddEditUndoItem(pEdit); }

  CPWL_ComboBox* GetComboBox(IPDE_PageView* pPageView, bool bCreate);

 private:
  int m_nSavedIndex = -1;
  int m_nSavedStart = 0;
  int m_nSavedEnd = 0;
  CFX_WideString m_SavedText;
};
