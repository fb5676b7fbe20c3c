#pragma once

// The "Note Type" page of the Properties box: the 15 note icons in a
// scrolling list in which the icon the selected notes share is selected
// (mixed icons disable the list). Picking an icon gives every selected note
// that icon as one undo step "Change Note Properties"; with "Set Current
// Properties as Default" checked it also becomes the icon of new notes.

#include "api/IPDE_MarkupAnnotHandler.h"
#include "api/IPropertyBox.h"
#include "app/dialogs/controls/CPDE_PageDialog.h"
#include "text/controls/CPWL_IconList.h"

class CPDE_TextAnnotTextTypeList;

class CPDE_TextAnnotPageTextType : public CPDE_PageDialog,
                                   public IRP_PropertyPage,
                                   public IPWL_IconList_Notify,
                                   public IPDE_MarkupAnnotHandlerNotify {
 public:
  // The page window's layout (ours: the list fills the page).
  static constexpr UINT kTemplate = 2530;

  CPDE_TextAnnotPageTextType(IPDE_App* pApp, QWidget* pParent);
  ~CPDE_TextAnnotPageTextType() override;

  // IRP_PropertyPage.
  void SetContext(IPropertyBox* pBox) override { (void)pBox; }
  void GetCaption(CFX_WideString& caption) override { caption = u"Note Type"; }
  void GetName(CFX_WideString& name) override { name = u"Note Type"; }
  int GetOrder() override { return 20; }
  // Only for an annotation selection of notes alone.
  int IsApplicable(int nKind, IRP_PropertySource* pSource) override;
  void UpdatePage() override;
  HWND GetHwnd() override { return IsCreated() ? GetSafeHwnd() : nullptr; }
  // Makes the page window (the Properties box asks before it shows a tab).
  int CreatePage(HWND hParent) override;
  int CanDeactivate() override { return 1; }
  void ApplyLanguage() override {}

  // IPWL_IconList_Notify: the icon picked, for the selected notes.
  void OnListSelChange(int32_t nItemIndex) override;
  // IPDE_MarkupAnnotHandlerNotify.
  void OnAnnotFocusChanged(CReader_Annot* pAnnot, int bFocused) override { (void)pAnnot; (void)bFocused; }
  void OnIconChanged(int nIcon) override;

  CPDE_TextAnnotTextTypeList* GetList() const { return m_pList; }

  // The icon all selected comments share (-1 when they differ or none is
  // selected) and their common colour (0 when they differ).
  static int GetCommonIcon(IPDE_App* pApp);
  static COLORREF GetCommonColor(IPDE_App* pApp);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  CPDE_TextAnnotTextTypeList* m_pList = nullptr;
  IPDE_App* m_pApp;
};
