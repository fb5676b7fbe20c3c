#pragma once

// The runtime factory the module hands the host: one runtime per document
// and one for the application.

#include "api/IJS_RuntimeFactory.h"

class CJS_Module;

class CJS_RuntimeFactory : public IJS_RuntimeFactory {
 public:
  explicit CJS_RuntimeFactory(CJS_Module* pModule) : m_pModule(pModule) {}
  IJS_Runtime* NewJSRuntime(IPDE_App* pApp, PDE_Value bRestricted, PDE_Value reserved,
                            IPDE_PEDocument* pDoc) override;
  void DeleteJSRuntime(IJS_Runtime* pRuntime) override;
  void PrepareForDocument(const CFX_WideString& path) override;
  void Release() override { delete this; }
  // The module goes first at teardown: runtimes asked for later get none.
  void DetachModule() { m_pModule = nullptr; }

 private:
  CJS_Module* m_pModule;
};
