#pragma once

// Keeps the security module's document policies in step with documents:
// a secured file's security is read when it opens, is forgotten when it
// closes, and after a save belongs to the file.

#include "api/IReader_DocEventHandler.h"

class CPDE_ProtectorDocEventHandler : public IReader_DocEventHandler {
 public:
  explicit CPDE_ProtectorDocEventHandler(IPDE_App* pApp) : m_pApp(pApp) {}

  void OnDocDidOpen(IPDE_PEDocument* pDoc) override;
  void OnDocClosed(IPDE_PEDocument* pDoc) override;
  void OnDocDidSave(IPDE_PEDocument* pDoc) override;
  void OnDocFrameCreated(IPDE_DocView* pDocView, HWND hFrame) override;

 private:
  IPDE_App* m_pApp;
};
