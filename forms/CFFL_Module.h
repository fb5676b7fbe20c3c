#pragma once

// The built-in module "FormFiller": it owns the application's form filler
// and the auto-complete service, hands the filler to the forms module as
// the widget handler's use-mode half, and registers it as page-event,
// undo-event and selection handler. Everything is set up by the
// constructor.

#include <memory>

#include "api/IPDE_Module.h"

class CFFL_AutoComplete;
class CFFL_IFormFiller;
class IBaseForm;
class IPDE_App;

class CFFL_Module : public IPDE_Module {
 public:
  CFFL_Module(HINSTANCE hInstance, IPDE_App* pApp);
  ~CFFL_Module() override;
  CFFL_Module(const CFFL_Module&) = delete;
  CFFL_Module& operator=(const CFFL_Module&) = delete;

  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override {
    (void)hInstance; (void)pApp;
    return 0;
  }
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "FormFiller"; }
  void LoadUI() override {}
  void LoadToolPaneButtons() override {}
  void OnReserved6() override {}

  CFFL_IFormFiller* GetFormFiller() const { return m_pFormFiller.get(); }
  CFFL_AutoComplete* GetAutoComplete() const { return m_pAutoComplete.get(); }

 private:
  HINSTANCE m_hInstance;
  IPDE_App* m_pApp;
  IBaseForm* m_pForms = nullptr;
  std::unique_ptr<CFFL_AutoComplete> m_pAutoComplete;
  std::unique_ptr<CFFL_IFormFiller> m_pFormFiller;
};

// The module's form filler and auto-complete service; null without the
// module.
CFFL_IFormFiller* GetFormFiller(IPDE_App* pApp);
CFFL_AutoComplete* GetAutoComplete(IPDE_App* pApp);
