#pragma once

// The "History" page of the Properties box: the review states of the
// selected comment (or of one selected reply group), one line each with
// author, state and date.

#include "api/IPropertyBox.h"
#include "app/dialogs/controls/CPDE_PageDialog.h"

class QTreeWidget;
class QTreeWidgetItem;

class CPDE_MarkupAnnotPropertyHistory : public CPDE_PageDialog, public IRP_PropertyPage {
 public:
  static constexpr UINT kTemplate = 2510;
  static constexpr UINT kTree = 2511;

  CPDE_MarkupAnnotPropertyHistory(IPDE_App* pApp, void* pUnused);

  void SetContext(IPropertyBox* pBox) override { m_pBox = pBox; }
  void GetCaption(CFX_WideString& caption) override { caption = u"History"; }
  void GetName(CFX_WideString& name) override { name = u"History"; }
  int GetOrder() override { return 1; }
  int IsApplicable(int nKind, IRP_PropertySource* pSource) override;
  void UpdatePage() override;
  HWND GetHwnd() override { return IsCreated() ? GetSafeHwnd() : nullptr; }
  int CreatePage(HWND hParent) override;
  int CanDeactivate() override { return 1; }

  QTreeWidget* GetTree() const;
  QTreeWidgetItem* GetRoot() const { return m_pRoot; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  IPropertyBox* m_pBox = nullptr;
  CFX_ByteString m_Model = "Review";
  QTreeWidgetItem* m_pRoot = nullptr;
};
