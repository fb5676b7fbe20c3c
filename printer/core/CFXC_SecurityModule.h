#pragma once

// The security plug-in: the Security page of the property sheet (the
// interface library's page factory makes it) and, for both printer
// libraries, whether the job asks for encryption. The encryption itself is
// the driver's pass over the finished file. One per process, reached
// through FXC_GetSecurityModule; it owns the loader of the cryptographic
// functions.

#include <memory>

#include "platform/win_types.h"
#include "printer/core/CFXC_CryptLib.h"
#include "printer/core/IFXC_PluginModule.h"

class CFXC_PropertyPage;

class CFXC_SecurityModule : public IFXC_PluginModule {
 public:
  CFXC_SecurityModule();
  // Deletes the page and the cryptographic functions' loader (which frees
  // its libraries) and clears the process-wide pointer.
  ~CFXC_SecurityModule() override;

  void Release() override;
  // Security settings are never stored as defaults.
  void LoadDefaults() override {}
  int StoreDefaults() override { return 0; }
  // "EncryptType" of the job settings file; 0 when missing, without a core
  // or without the file.
  BOOL IsEnabled() override;
  // The encryption is the driver's pass; nothing changes here.
  int ProcessDocument(CPDF_Document* pDoc, BOOL flag1, BOOL flag2) override { return 1; }
  // Makes the Security page and adds it to the core's property sheet; 1.
  int CreatePage() override;

  void SetInstance(HANDLE hInstance) { m_hInstance = hInstance; }
  HANDLE GetInstance() const { return m_hInstance; }
  CFXC_CryptLib* GetCryptLib() { return m_pCryptLib.get(); }
  CFXC_PropertyPage* GetPage() const { return m_pPage; }

 private:
  HANDLE m_hInstance = nullptr;
  CFXC_PropertyPage* m_pPage = nullptr;
  std::unique_ptr<CFXC_CryptLib> m_pCryptLib;
};

// Creates the module when needed (with its loader), gives it the library's
// instance and adds it to the core's plug-ins. 1, or 0 without a core.
BOOL FXC_RegisterSecurityModule(HANDLE hInstance);
// The module, created (not registered) when missing.
CFXC_SecurityModule* FXC_GetSecurityModule();
// The module when it exists, else null.
CFXC_SecurityModule* FXC_FindSecurityModule();
// The loader of the module, which is created when missing.
CFXC_CryptLib* FXC_GetCryptLib();
