#pragma once

// The module named "PageOrganizer": it hands the page organizer service to
// the host, registers the crop tool and the handler that clears its
// rectangle when pages change, and puts eight buttons into the "Pages"
// group of the task pane's "Pages" page. A button reads the active document's current page and its
// thumbnail selection and calls one operation of the service.

#include <memory>

#include "api/IPDE_Module.h"
#include "api/pde_ui_types.h"

class CPDE_POMgr;
class IReader_PageOrganizeMgr;
class CPDE_POAppEventHandler;
class CPDE_POCropToolHandler;
class CPDE_POEventHandler;

// The user data of one task-pane button; the UI manager owns it once the
// button is registered and frees it through FreePOButtonContext.
struct POButtonContext {
  IPDE_App* pApp;
  IReader_PageOrganizeMgr* pMgr;
  int nCode;
};

// The command codes the buttons carry.
enum POCommandCode {
  kPOInsertPage = 0,
  kPOInsertBlank = 2,
  kPODeletePage = 3,
  kPOExtractPage = 4,
  kPOReplacePage = 5,
  kPOSplitDocument = 9,
  kPOCropPage = 10,
  kPORotatePage = 11,
};

class CPDE_POModule : public IPDE_Module {
 public:
  // The module table's factory.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  CPDE_POModule();
  ~CPDE_POModule() override;
  CPDE_POModule(const CPDE_POModule&) = delete;
  CPDE_POModule& operator=(const CPDE_POModule&) = delete;

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "PageOrganizer"; }
  // The eight "Pages" task-pane buttons.
  void LoadUI() override;
  void LoadToolPaneButtons() override {}
  void OnReserved6() override {}

  CPDE_POMgr* GetMgr() const { return m_pMgr.get(); }
  // The crop tool, which the crop command makes current and the Crop Pages
  // dialog shows its box with.
  CPDE_POCropToolHandler* GetCropTool() const { return m_pCropTool.get(); }

  // The button callbacks; the user data is a POButtonContext.
  static void ExecutePOCommand(PDE_Value userData);
  static int GetPOCommandState(PDE_Value userData);
  static void FreePOButtonContext(PDE_Value userData);

 private:
  IPDE_App* m_pApp = nullptr;
  std::unique_ptr<CPDE_POMgr> m_pMgr;
  std::unique_ptr<CPDE_POAppEventHandler> m_pAppHandler;
  std::unique_ptr<CPDE_POCropToolHandler> m_pCropTool;
  std::unique_ptr<CPDE_POEventHandler> m_pPOHandler;
};
