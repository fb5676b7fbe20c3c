#pragma once

// What every tool of the drawing module shares: its name, the host, the
// module (for the keep-tool flag) and the notices the module's document,
// application and page-organisation handlers pass on. The defaults do
// nothing.

#include "api/IPDE_Tool.h"
#include "engine/core/CFX_ByteString.h"

class CPDE_DrawingAnnotModule;
class IPDE_App;
class IPDE_PEDocument;

class CPDE_DrawingToolBase : public IPDE_Tool {
 public:
  CPDE_DrawingToolBase(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule, const char* name)
      : m_pApp(pApp), m_pModule(pModule), m_Name(name) {}
  ~CPDE_DrawingToolBase() override = default;

  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = m_Name; }
  const CFX_ByteString& Name() const { return m_Name; }
  IPDE_App* GetApp() const { return m_pApp; }

  // Another document window became active: half-drawn shapes go.
  virtual void OnDocDeactivate(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // The application was (de)activated.
  virtual void OnActivateApp(int bActive) { (void)bActive; }
  // A document closed: what refers to it goes.
  virtual void OnDocClosed(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // Pages are about to move or go: the stroke in progress goes.
  virtual void OnPagesWillChange() {}
  // The Preferences dialog was confirmed.
  virtual void OnPreferencesConfirmed() {}

 protected:
  // After a finished gesture: the "Annot" select tool becomes current
  // unless the keep-tool setting is 1.
  void FinishGesture();
  // Every open document loses its selected and focus comments, its views
  // repaint the annotations of the subtype, then the views repaint.
  void ResetDocuments(const char* subtype);
  // 1 without an active document; else whether it may get comments (not a
  // document of kind 1, comments allowed).
  int CanDrawOnActiveDocument();

  IPDE_App* m_pApp;
  CPDE_DrawingAnnotModule* m_pModule;
  CFX_ByteString m_Name;
};
