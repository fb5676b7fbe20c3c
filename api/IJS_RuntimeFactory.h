#pragma once

// Makes and releases script runtimes for the application and its documents.

#include "api/pde_types.h"

class IJS_RuntimeFactory {
 public:
  virtual ~IJS_RuntimeFactory() = default;
  virtual void Release() {}
  virtual IJS_Runtime* NewJSRuntime(IPDE_App* pApp, PDE_Value a, PDE_Value b, IPDE_PEDocument* pDoc) { (void)pApp; (void)a; (void)b; (void)pDoc; return nullptr; }
  virtual void DeleteJSRuntime(IJS_Runtime* pRuntime) { (void)pRuntime; }
  // The document at `path` is about to be read: the engine may start
  // loading meanwhile, off the calling thread, when the file is likely to
  // run scripts, so that its first script does not wait for the load.
  virtual void PrepareForDocument(const CFX_WideString& path) { (void)path; }
};
