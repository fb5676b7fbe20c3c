#pragma once

// The module's document-event handler: it runs no script on document
// events (callers run scripts through contexts).

#include "api/IReader_DocEventHandler.h"

class CJS_AppDocEventHandler : public IReader_DocEventHandler {
 public:
  explicit CJS_AppDocEventHandler(IPDE_App* pApp) : m_pApp(pApp) {}
  void OnDocDeactivate(IPDE_PEDocument* pDoc) override { (void)pDoc; }

 private:
  IPDE_App* m_pApp;
};
