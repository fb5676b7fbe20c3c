#pragma once

// The module "TextAnnot": sticky notes. It makes and registers the note's
// annotation handler and the "NoteSel" selection handler, the Note Type
// page of the Properties box (told of icon changes by the markup module),
// the tool "Note" and an application event handler, and gives the Comment
// task pane the button "Add sticky note" (group "Annotations"). It owns
// everything it makes.

#include <memory>

#include "api/IPDE_Module.h"

class CFX_DIBitmap;
class CPDE_TextAnnotAnnotHandler;
class CPDE_TextAnnotAppEventHandler;
class CPDE_TextAnnotPageTextType;
class CPDE_TextAnnotSelectionHandler;
class CPDE_TextAnnotToolHandler;

class CPDE_TextAnnotModule : public IPDE_Module {
 public:
  static constexpr UINT kButtonImage = 241;

  // The factory of the module table.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  CPDE_TextAnnotModule(HINSTANCE hInstance, IPDE_App* pApp);
  ~CPDE_TextAnnotModule() override;
  CPDE_TextAnnotModule(const CPDE_TextAnnotModule&) = delete;
  CPDE_TextAnnotModule& operator=(const CPDE_TextAnnotModule&) = delete;

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "TextAnnot"; }
  void LoadUI() override {}
  void LoadToolPaneButtons() override;

  CPDE_TextAnnotToolHandler* GetTool() const { return m_pTool.get(); }
  CPDE_TextAnnotAnnotHandler* GetAnnotHandler() const { return m_pAnnotHandler.get(); }
  CPDE_TextAnnotSelectionHandler* GetSelectionHandler() const { return m_pSelectionHandler.get(); }
  CPDE_TextAnnotPageTextType* GetPage() const { return m_pPage.get(); }
  IPDE_App* GetApp() const { return m_pApp; }

  // The button's callbacks; the user data is a {host, tool, handler} record
  // the button owns.
  static void OnButton(PDE_Value userData);
  static int IsButtonEnabled(PDE_Value userData);
  static int IsButtonChecked(PDE_Value userData);
  static void FreeButtonData(PDE_Value userData);

 private:
  HINSTANCE m_hInstance;
  IPDE_App* m_pApp;
  std::unique_ptr<CPDE_TextAnnotToolHandler> m_pTool;
  std::unique_ptr<CPDE_TextAnnotAnnotHandler> m_pAnnotHandler;
  std::unique_ptr<CPDE_TextAnnotSelectionHandler> m_pSelectionHandler;
  CFX_DIBitmap* m_pButtonImage = nullptr;
  std::unique_ptr<CPDE_TextAnnotPageTextType> m_pPage;
  std::unique_ptr<CPDE_TextAnnotAppEventHandler> m_pAppEventHandler;
};
