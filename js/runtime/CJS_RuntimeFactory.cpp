#include "js/runtime/CJS_RuntimeFactory.h"

#include "js/binding/js_binding.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/CJS_Runtime.h"

IJS_Runtime* CJS_RuntimeFactory::NewJSRuntime(IPDE_App* pApp, PDE_Value bRestricted, PDE_Value reserved,
                                              IPDE_PEDocument* pDoc) {
  (void)pApp;
  if (!m_pModule)
    return nullptr;
  // The engine starts with the first runtime that runs a script.
  return m_pModule->NewRuntime(bRestricted ? 1 : 0, reserved, pDoc);
}

void CJS_RuntimeFactory::PrepareForDocument(const CFX_WideString& path) {
  if (m_pModule)
    jsbinding::StartEngineAheadFor(path.UTF8Encode().c_str());
}

void CJS_RuntimeFactory::DeleteJSRuntime(IJS_Runtime* pRuntime) {
  // Only runtimes the module still keeps are deleted; the pointer is not
  // followed before it is found there.
  if (pRuntime && m_pModule)
    m_pModule->DeleteRuntime(static_cast<CJS_Runtime*>(pRuntime));
}
