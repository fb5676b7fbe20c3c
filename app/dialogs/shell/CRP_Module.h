#pragma once

// The built-in module "PropertyBox": it owns the floating Properties box,
// which other modules reach with GetPropertyBox(host), and keeps the box in
// step with the frame (texts after a language change, hidden while the
// frame's interface changes) through an application-event handler of its
// own. The handler is a separate object: the host releases its handlers
// (IReader_AppEventHandler::Release) apart from its modules
// (IPDE_Module::Release), and one Release must not end the other.

#include <memory>

#include "api/IPDE_Module.h"
#include "api/IPropertyBox.h"
#include "api/IReader_AppEventHandler.h"

class CRP_PageNone;
class CRP_PropertySheet;

class CRP_Module : public IPDE_Module, public IRP_PropertyBoxOwner {
 public:
  CRP_Module();
  ~CRP_Module() override;

  // The module table's factory: creates and initialises the module.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  // IPDE_Module
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "PropertyBox"; }
  void LoadUI() override {}
  void LoadToolPaneButtons() override {}
  void OnReserved6() override {}

  // Application events.
  void OnCreateUI();
  void OnMainFrameCreated();
  void OnBeforeUIChange();
  void OnAfterUIChange();

  // IRP_PropertyBoxOwner
  IPropertyBox* GetBox() override;

  CRP_PropertySheet* GetSheet() const { return m_pBox.get(); }
  CRP_PageNone* GetPlaceholderPage() const { return m_pPageNone.get(); }

 private:
  class AppEvents;

  HINSTANCE m_hInstance = nullptr;
  IPDE_App* m_pApp = nullptr;
  std::unique_ptr<CRP_PropertySheet> m_pBox;
  std::unique_ptr<CRP_PageNone> m_pPageNone;
  std::unique_ptr<AppEvents> m_pAppEvents;
};
