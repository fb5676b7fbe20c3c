#pragma once

// The "General" page of the Properties box for the selected comments:
// author and subject (edited here, for every selected comment, in one undo
// step; the author edit is read only while the document enforces
// authorship), and the modified and created dates, each shown as the
// common value or "(not identical)".

#include "api/IPropertyBox.h"
#include "app/dialogs/controls/CPDE_PageDialog.h"

class CPDE_MarkupAnnotPropertyGeneral : public CPDE_PageDialog, public IRP_PropertyPage {
 public:
  static constexpr UINT kTemplate = 2490;
  static constexpr UINT kAuthorEdit = 2492;
  static constexpr UINT kSubjectEdit = 2494;
  static constexpr UINT kLabelEdit = 2496;
  static constexpr UINT kTypeText = 2498;
  static constexpr UINT kModifiedText = 2500;
  static constexpr UINT kCreatedText = 2502;

  CPDE_MarkupAnnotPropertyGeneral(IPDE_App* pApp, void* pUnused);

  void SetContext(IPropertyBox* pBox) override { m_pBox = pBox; }
  void GetCaption(CFX_WideString& caption) override { caption = u"General"; }
  void GetName(CFX_WideString& name) override { name = u"General"; }
  int GetOrder() override { return 1; }
  int IsApplicable(int nKind, IRP_PropertySource* pSource) override;
  void UpdatePage() override;
  HWND GetHwnd() override { return IsCreated() ? GetSafeHwnd() : nullptr; }
  int CreatePage(HWND hParent) override;
  int CanDeactivate() override { return 1; }
  void ApplyLanguage() override {
    if (IsCreated())
      CPDE_PageDialog::ApplyLanguage();
  }

  int GetMask() const { return m_nMask; }
  // The text of an edit written to the selected comments (the edits call
  // it when they lose the focus or Enter is pressed; tests too).
  void ApplyAuthor(const CFX_WideString& author);
  void ApplySubject(const CFX_WideString& subject);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  IPDE_PEDocument* Document();
  // One undo group "Change Annotations Properties" around fn's setters.
  template <typename Fn>
  void Apply(IPDE_PEDocument* pDoc, Fn fn);

  IPropertyBox* m_pBox = nullptr;
  int m_nMask = 0x77;
  int m_bRefreshing = 0;
  CFX_WideString m_Author;
  CFX_WideString m_Subject;
  CFX_WideString m_Third;
};
