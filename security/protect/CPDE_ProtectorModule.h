#pragma once

// The module named "Security": the document-security service of the
// editor. It owns the CryptoAPI binding, the encryption service and the
// map from each open document to its current policy, keeps that map in
// step with document events, and is reached by the other security classes
// through the host (IPDE_App::GetModuleByName("Security")).

#include <memory>

#include "api/IPDE_Module.h"
#include "api/IReader_SecurityHandler.h"
#include "engine/core/CFX_WideString.h"

class CPDE_ProtectorCryptLib;
class CPDE_ProtectorDocEventHandler;
class CPDE_ProtectorDocPolicy;
class CPSL_Crypt;

class CPDE_ProtectorModule : public IPDE_Module, public IReader_SecurityHandler {
 public:
  // The module table's factory.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);
  // The host's security module, or null.
  static CPDE_ProtectorModule* Get(IPDE_App* pApp);
  // The open password of the document's password policy: 1 when it is not
  // empty; 0 without a policy or for certificate security.
  static int GetDocumentOpenPassword(IPDE_App* pApp, IPDE_PEDocument* pDoc, CFX_WideString* pPassword);

  CPDE_ProtectorModule();
  ~CPDE_ProtectorModule() override;
  CPDE_ProtectorModule(const CPDE_ProtectorModule&) = delete;
  CPDE_ProtectorModule& operator=(const CPDE_ProtectorModule&) = delete;

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "Security"; }

  IPDE_App* GetApp() const { return m_pApp; }
  CPDE_ProtectorCryptLib* GetCryptLib() const { return m_pCryptLib.get(); }
  CPSL_Crypt* GetCrypt() const { return m_pCrypt.get(); }
  CPDE_ProtectorDocPolicy* GetDocPolicy() const { return m_pDocPolicy.get(); }

  // The folder of the policy library: the application-data folder, else
  // one the user picks (title 6616); empty when cancelled.
  CFX_WideString BrowsePolicyFolder(HWND hOwner);

  // Document events.
  void OnDocDidOpen(IPDE_PEDocument* pDoc);
  void OnDocClosed(IPDE_PEDocument* pDoc);

 private:
  IPDE_App* m_pApp = nullptr;
  HINSTANCE m_hInstance = nullptr;
  std::unique_ptr<CPDE_ProtectorDocEventHandler> m_pDocEventHandler;
  std::unique_ptr<CPDE_ProtectorCryptLib> m_pCryptLib;
  std::unique_ptr<CPSL_Crypt> m_pCrypt;
  std::unique_ptr<CPDE_ProtectorDocPolicy> m_pDocPolicy;
};
