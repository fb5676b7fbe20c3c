#pragma once

// The text field filler: a windowless edit made from the field's flags
// (multi-line, password, comb cells, rich text, scrolling, spell checking,
// maximum length, alignment) inside the widget's border, filled with the
// field's value or rich value. While the edit has the keyboard focus the
// input method types into it and its typing steps sit on the document's
// edit-undo stack; Enter ends (and starts again) the editing of a
// single-line field and Escape drops it. Typing is offered the values
// committed earlier into fields of the same name.

#include <memory>

#include "forms/CFFL_FormFiller.h"
#include "text/controls/IPWL_Edit_Notify.h"
#include "text/controls/IPWL_FocusHandler.h"

class CFFL_AutoComplete;
class CPDE_AnnotSpellCheck;

class CFFL_TextField : public CFFL_FormFiller, public IPWL_FocusHandler, public IPWL_Edit_Notify {
 public:
  CFFL_TextField(IPDE_App* pApp, CBF_Widget* pWidget);
  ~CFFL_TextField() override;

  // IPDE_AnnotFiller:
  int OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnSetFocus(CReader_Annot* pAnnot) override;
  int OnKillFocus(CReader_Annot* pAnnot) override;

  // CFFL_FormFiller:
  int OnKeyDown(CReader_Annot* pAnnot, UINT nKey, UINT nFlags) override;
  int OnKeyUp(CReader_Annot* pAnnot, UINT nKey, UINT nFlags) override;
  int OnChar(CReader_Annot* pAnnot, UINT nChar, UINT nFlags) override;
  CPWL_Edit* GetMenuEdit(IPDE_PEDocument* pDoc) override;
  void FillEventData(IPDE_PageView* pPageView, int nTrigger, FieldActionData& data) override;
  void SaveEditState(IPDE_PageView* pPageView) override;
  void RestoreEditState(IPDE_PageView* pPageView) override;
  CPWL_Wnd* ResetControl(IPDE_PageView* pPageView, int bRestore) override {
    return RebuildControl(pPageView, bRestore);
  }
  int IsValueChanged(IPDE_PageView* pPageView) override;
  void WriteValue(IPDE_PageView* pPageView) override;
  CPWL_Edit* GetTypingEdit(IPDE_PageView* pPageView) override { return GetEdit(pPageView, false); }
  void BuildCreateParams(CPWL_CreateParam& cp) override;
  CPWL_Wnd* CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) override;
  bool KeepsPageKeys() const override { return true; }

  // IPWL_FocusHandler:
  void OnSetFocus(CPWL_Wnd* pWnd) override { OnEditFocusSet(pWnd); }
  void OnKillFocus(CPWL_Wnd* pWnd) override { OnEditFocusKilled(pWnd); }
  // IPWL_Edit_Notify:
  void OnAddUndo(CPWL_Edit* pEdit) override { AddEditUndoItem(pEdit); }

  // The edit of a page view; null without one.
  CPWL_Edit* GetEdit(IPDE_PageView* pPageView, bool bCreate);

 private:
  std::unique_ptr<CPDE_AnnotSpellCheck> m_pSpellCheck;
  int m_nSavedStart = 0;
  int m_nSavedEnd = 0;
  CFX_WideString m_SavedText;
  CFFL_AutoComplete* m_pAutoComplete;
};

// The text a text field's edit opens with: the rich value (the value when
// it has none), or the plain value when the rich one no longer says the
// same (spaces at both ends, CR and LF ignored).
bool IsRichValueStale(const CFX_WideString& rich, const CFX_WideString& value);
