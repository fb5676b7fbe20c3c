#pragma once

// The "Actions" page of the Properties box: the actions of the selected
// link, screen annotation or form field, bookmark or page, per trigger, with
// Add, Up, Down, Edit and Delete. It knows no PDF objects: everything goes
// through the back-end registered for the box's current kind.

#include <map>
#include <memory>

#include <QPointer>
#include <vector>

#include "api/IPDE_AnnotActPageHandler.h"
#include "api/IPropertyBox.h"
#include "engine/core/CFX_WideString.h"

class CPDE_PropertyActsWnd;
class QTreeWidgetItem;

class CPDE_PropertyActs : public IRP_PropertyPage {
 public:
  explicit CPDE_PropertyActs(IPDE_App* pApp);
  ~CPDE_PropertyActs() override;
  CPDE_PropertyActs(const CPDE_PropertyActs&) = delete;
  CPDE_PropertyActs& operator=(const CPDE_PropertyActs&) = delete;

  // IRP_PropertyPage:
  void SetContext(IPropertyBox* pBox) override { m_pBox = pBox; }
  void GetCaption(CFX_WideString& caption) override { caption = u"Actions"; }
  void GetName(CFX_WideString& name) override { name = u"Actions"; }
  int GetOrder() override { return 10; }
  int IsApplicable(int nKind, IRP_PropertySource* pSource) override;
  void UpdatePage() override;
  HWND GetHwnd() override;
  // The window is built from template 2400 when the box first shows the page.
  int CreatePage(HWND hParent) override;
  int CanDeactivate() override { return 1; }

  // Tells the back-end the box, then keeps it for the owner kind (an
  // earlier one of that kind is replaced).
  void RegisterHandler(int nKind, IPDE_AnnotActPageHandler* pHandler);
  void ReloadActions();

  // The buttons (the window calls them; tests too).
  void OnAdd();
  void OnUp();
  void OnDown();
  void OnEdit();
  void OnDelete();

  CPDE_PropertyActsWnd* GetWindow() const;
  const std::vector<ActionListEntry*>& GetEntries() const { return m_Entries; }
  static CFX_WideString TriggerName(int nTrigger);
  static CFX_WideString KindName(int nKind);

 private:
  IPDE_AnnotActPageHandler* CurrentHandler();
  void ClearEntries();
  ActionListEntry* SelectedEntry(QTreeWidgetItem** ppItem = nullptr);

  IPDE_App* m_pApp;
  IPropertyBox* m_pBox = nullptr;
  std::map<int, IPDE_AnnotActPageHandler*> m_Handlers;
  std::vector<CFX_WideString> m_TriggerNames;
  std::vector<CFX_WideString> m_KindNames;
  std::vector<ActionListEntry*> m_Entries;
  // The box owns the window while it holds it; it goes with whichever
  // ends first.
  QPointer<CPDE_PropertyActsWnd> m_pWnd;
};
