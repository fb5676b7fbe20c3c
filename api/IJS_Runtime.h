#pragma once

// A script runtime: the script world of one document, or of the application
// without a document. Callers take contexts from it to run scripts.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/CFX_ArrayTemplate.h"

class IJS_Context;
class CJS_Runtime;
class CJS_ValueHolder;
class CJS_EngineRuntime;

class IJS_Runtime {
 public:
  // A new context of this runtime, made current.
  virtual IJS_Context* NewContext() { return nullptr; }
  // Deletes the context; the last remaining one becomes current.
  virtual void ReleaseContext(IJS_Context* pContext) { (void)pContext; }
  virtual void SetReaderDocument(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual IPDE_PEDocument* GetReaderDocument() { return nullptr; }
  // Names for a script editor.
  virtual void GetObjectNames(CFX_ArrayTemplate<CFX_WideString>& names) { (void)names; }
  virtual void GetConstantMembers(const CFX_ByteString& object, CFX_ArrayTemplate<CFX_WideString>& names) { (void)object; (void)names; }
  virtual void GetPropertyNames(const CFX_ByteString& className, CFX_ArrayTemplate<CFX_WideString>& names) { (void)className; (void)names; }
  virtual void GetMethodNames(const CFX_ByteString& className, CFX_ArrayTemplate<CFX_WideString>& names) { (void)className; (void)names; }
  // 1 while a script method waits in a host call with a message loop.
  virtual int IsBlocked() { return 0; }
  // The singleton script object of that name (the runtime's, then the
  // process-wide one): 1 and a copy in `value`, else 0.
  virtual int GetNamedObject(const CFX_ByteString& name, CJS_ValueHolder& value) { (void)name; (void)value; return 0; }
  virtual CJS_EngineRuntime* GetEngineHandle() { return nullptr; }
  virtual ~IJS_Runtime() = default;
  virtual CJS_Runtime* GetCJSRuntime() { return nullptr; }
  // 1 unless the runtime was made restricted.
  virtual int IsReady() { return 0; }
};
