#pragma once

// The module named "Security": the document-security service of the editor.
// It owns the registered security methods (password, then certificate), the
// CryptoAPI binding, the encryption service and the map from each open
// document to its current policy; it answers the host's security questions
// (IReader_SecurityHandler), keeps the map in step with document events,
// adds the Security tab to Document Properties and puts "Encrypt with
// Password" and "Remove Security" on the task pane's "Protection" page. The
// other security classes reach it through the host by its name.

#include <memory>
#include <vector>

#include "api/IPDE_Module.h"
#include "api/IReader_SecurityHandler.h"
#include "engine/core/CFX_WideString.h"
#include "text/controls/CPWL_TimerHandler.h"

class CPDE_ProtectorAppEventHandler;
class CPDE_ProtectorCertEncryptMethodImpl;
class CPDE_ProtectorCryptLib;
class CPDE_ProtectorDocEventHandler;
class CPDE_ProtectorDocPolicy;
class CPDE_ProtectorDocPropertyHandler;
class CPDE_ProtectorPasswordEncryptMethodImpl;
class CPDE_ProtectorPolicy;
class CPDE_ProtectorSecrityToolHandler;
class CPDE_ProtectorSecurityPropertyPage;
class CPSL_Crypt;
class IReader_SecurityMethod;

// The commands of the module.
enum ProtectorCommand {
  kProtectorEncryptPassword = 3134,
  kProtectorEncryptCertificate = 3135,
  kProtectorPolicyFolder = 3136,
  kProtectorProperties = 3137,
  kProtectorRemoveSecurity = 3138,
  kProtectorAddDigitalId = 3139,  // the shared dialogs' "Add Digital ID" wizard
};

class CPDE_ProtectorModule : public IPDE_Module, public IReader_SecurityHandler, public CPWL_TimerHandler {
 public:
  // The module table's factory.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);
  // The host's security module, or null.
  static CPDE_ProtectorModule* Get(IPDE_App* pApp);
  // The document's policy in the host's security module, or null.
  static CPDE_ProtectorPolicy* FindPolicy(IPDE_App* pApp, IPDE_PEDocument* pDoc);
  // The active document's policy is attachments-only and its method is the
  // certificate method.
  static bool IsAttachmentOnlyCertificate(IPDE_App* pApp);
  // The open password of the document's password policy: 1 when it is not
  // empty; 0 without a policy or for certificate security.
  static int GetDocumentOpenPassword(IPDE_App* pApp, IPDE_PEDocument* pDoc, CFX_WideString* pPassword);

  CPDE_ProtectorModule();
  ~CPDE_ProtectorModule() override;
  CPDE_ProtectorModule(const CPDE_ProtectorModule&) = delete;
  CPDE_ProtectorModule& operator=(const CPDE_ProtectorModule&) = delete;

  // IPDE_Module
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "Security"; }
  void LoadUI() override {}
  // "Encrypt with Password" and "Remove Security" on the "Protection" page.
  void LoadToolPaneButtons() override;
  void OnReserved6() override {}

  // IReader_SecurityHandler
  int RegisterMethod(IReader_SecurityMethod* pMethod) override;
  IReader_SecurityMethod* FindMethod(IPDE_PEDocument* pDoc) override;
  int CanChangeSecurity(IPDE_PEDocument* pDoc) override;
  int CanRemoveSecurity(IPDE_PEDocument* pDoc) override;
  int ChangeSecurity(IPDE_PEDocument* pDoc) override;
  int HasMethod(IPDE_PEDocument* pDoc) override;
  int IsPermissionProtected(IPDE_PEDocument* pDoc) override;
  int RemoveSecurity(IPDE_PEDocument* pDoc) override;

  // CPWL_TimerHandler: opens Document Properties on the Security tab.
  void TimerProc() override;
  IPDE_PlatformHandler* GetSystemHandler() const override;

  IPDE_App* GetApp() const { return m_pApp; }
  CPDE_ProtectorCryptLib* GetCryptLib() const { return m_pCryptLib.get(); }
  CPSL_Crypt* GetCrypt() const { return m_pCrypt.get(); }
  CPDE_ProtectorDocPolicy* GetDocPolicy() const { return m_pDocPolicy.get(); }
  CPDE_ProtectorSecrityToolHandler* GetSecurityTool() const { return m_pSecurityTool.get(); }
  const std::vector<IReader_SecurityMethod*>& GetMethods() const { return m_Methods; }
  const CFX_WideString& GetSecurityTabName() const { return m_SecurityTabName; }

  // The first method whose title is the text, else null.
  IReader_SecurityMethod* FindMethodByTitle(const CFX_WideString& title);
  // The folder of the policy library: the application-data folder, else one
  // the user picks (title 6616); empty when cancelled.
  CFX_WideString BrowsePolicyFolder(HWND hOwner);
  // Runs a command as its task-pane button does.
  void RunCommand(int nCommand);

  // Document events.
  void OnDocDidOpen(IPDE_PEDocument* pDoc);
  void OnDocClosed(IPDE_PEDocument* pDoc);
  void OnDocDidSave(IPDE_PEDocument* pDoc);
  void OnDocFrameCreated(IPDE_PEDocument* pDoc);

  // The button callbacks; the user data is a ProtectorButtonContext.
  static void ExecuteButton(PDE_Value userData);
  static int IsButtonEnabled(PDE_Value userData);
  static int IsButtonChecked(PDE_Value userData);
  static void FreeButtonContext(PDE_Value userData);

 private:
  IPDE_App* m_pApp = nullptr;
  HINSTANCE m_hInstance = nullptr;
  std::vector<IReader_SecurityMethod*> m_Methods;  // owned
  std::unique_ptr<CPDE_ProtectorSecurityPropertyPage> m_pCompactPage;
  std::unique_ptr<CPDE_ProtectorAppEventHandler> m_pAppEventHandler;
  std::unique_ptr<CPDE_ProtectorDocEventHandler> m_pDocEventHandler;
  std::unique_ptr<CPDE_ProtectorDocPropertyHandler> m_pPropertyHandler;
  std::unique_ptr<CPDE_ProtectorSecrityToolHandler> m_pSecurityTool;
  std::unique_ptr<CPDE_ProtectorCryptLib> m_pCryptLib;
  std::unique_ptr<CPSL_Crypt> m_pCrypt;
  std::unique_ptr<CPDE_ProtectorDocPolicy> m_pDocPolicy;
  CFX_WideString m_SecurityTabName;
  CPDE_ProtectorPasswordEncryptMethodImpl* m_pPasswordMethod = nullptr;
  CPDE_ProtectorCertEncryptMethodImpl* m_pCertMethod = nullptr;
};
