#pragma once

// The "Security" tab of Document Properties (template 1223): the active
// document's security method in a list ("No Protection" and the password
// method), "Change Settings...", and the restrictions summary of the
// document's permissions. Choosing an entry secures the document, replaces
// or removes its security.

#include <map>

#include "app/dialogs/controls/CPDE_Dialog.h"
#include "engine/core/CFX_WideString.h"

class IReader_SecurityMethod;

class CPDE_ProtectorSecurityPropertyDlg : public CPDE_Dialog {
 public:
  static constexpr UINT kTemplate = 1223;
  static constexpr UINT kMethodList = 1244;
  static constexpr UINT kChangeSettings = 1243;

  CPDE_ProtectorSecurityPropertyDlg(IPDE_App* pApp, QWidget* parent, UINT templateId = kTemplate);

  // Makes the window as a child of the parent (once).
  BOOL CreatePage(QWidget* pParent);
  void Refresh();
  void OnMethodChanged();
  void OnChangeSettings();
  void DestroyMethodPages();

  // "Allowed" or "Not Allowed" of each summary line for a permission value.
  struct Summary {
    bool printing, changing, assembly, copying, accessibility, extraction, commenting, filling, signing;
  };
  static Summary Summarize(DWORD p, bool bSigningBlocked, bool bStateValue);
  const CFX_WideString& GetSelectedTitle() const { return m_SelectedTitle; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override {}
  void OnCancel() override {}
  void hideEvent(QHideEvent* event) override;

 private:
  void ShowSummary(bool show);
  void FillSummary(IPDE_PEDocument* pDoc);
  void SelectTitle(const CFX_WideString& title);
  CFX_WideString ListText() const;

  CFX_WideString m_SelectedTitle;
  std::map<IReader_SecurityMethod*, HWND> m_MethodPages;
};
