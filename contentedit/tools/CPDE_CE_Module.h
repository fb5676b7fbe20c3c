#pragma once

// The content-editing module "EditContent": it owns the edit-text, add-text
// and image tools, the event handlers, the format notify and the paragraph
// builder, registers them with the host, puts the content-editing entries
// into the "EditingTools" task pane and offers ITouchup.

#include <memory>

#include "api/IPDE_Module.h"
#include "api/ITouchup.h"
#include "api/pde_ui_types.h"

class CPDE_CE_AddTextToolHandler;
class CPDE_CE_AppEventHandler;
class CPDE_CE_DocEventHandler;
class CPDE_CE_DocPropertyHandler;
class CPDE_CE_EditToolHandler;
class CPDE_CE_ImageEditToolHandler;
class CPDE_CE_Notify;
class CPDE_CE_POEventHandler;
class CFormatDlg;
class CPDE_CE_PageParaStructMgr;
class CPDE_ToolPaneButton;
class CPDE_CE_ParaBuilder;
class CPDE_CE_UndoEvertHandler;
class IPDE_Tool;

class CPDE_CE_Module : public IPDE_Module, public ITouchup {
 public:
  // Images of the task-pane entries.
  static constexpr UINT kEditImage = 539;
  static constexpr UINT kImageImage = 541;
  static constexpr UINT kAddTextImage = 543;

  // The module table's factory.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  CPDE_CE_Module(HINSTANCE hInstance, IPDE_App* pApp);
  ~CPDE_CE_Module() override;
  CPDE_CE_Module(const CPDE_CE_Module&) = delete;
  CPDE_CE_Module& operator=(const CPDE_CE_Module&) = delete;

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "EditContent"; }
  // The five task-pane entries.
  void LoadUI() override;
  void LoadToolPaneButtons() override {}
  void OnReserved6() override {}

  void ResetPageParas(IPDE_PEDocument* pDoc, const std::set<int>& pages, int bKeep) override;
  TouchupResult* BeginParaStructChange(TouchupResult* pOut, TouchupRequest* pRequest) override;
  TouchupResult* EndParaStructChange(TouchupRequest* pRequest, TouchupResult* pOut) override;

  IPDE_App* GetApp() const { return m_pApp; }
  CPDE_CE_EditToolHandler* GetEditTool() const { return m_pEditTool.get(); }
  CPDE_CE_AddTextToolHandler* GetAddTextTool() const { return m_pAddTextTool.get(); }
  CPDE_CE_ImageEditToolHandler* GetImageTool() const { return m_pImageTool.get(); }
  CPDE_CE_ParaBuilder* GetParaBuilder() const { return m_pParaBuilder.get(); }
  CPDE_CE_POEventHandler* GetPOHandler() const { return m_pPOHandler.get(); }
  CPDE_CE_DocEventHandler* GetDocHandler() const { return m_pDocHandler.get(); }
  CPDE_CE_AppEventHandler* GetAppHandler() const { return m_pAppHandler.get(); }
  CPDE_CE_Notify* GetNotify() const { return m_pNotify.get(); }
  CPDE_CE_PageParaStructMgr* GetParaStructMgr() const { return m_pStructMgr.get(); }
  // The text tool whose paragraph edit is open: the add-text tool while it
  // holds one, else the edit-text tool.
  CPDE_CE_EditToolHandler* GetTextToolOfRun() const;

  // Task-pane callbacks; the client data is an entry context {host, tool, 0}.
  static void OnToolEntryClick(PDE_Value context);
  static void OnAddImageClick(PDE_Value context);
  static int IsToolEntryEnabled(PDE_Value context);
  static int IsToolEntryChecked(PDE_Value context);
  static void FreeEntryContext(PDE_Value context);
  // The window callback of "FormatWnd": the format panel made as a window of
  // the task pane's page, hidden until its group shows it.
  static void MakeFormatPanel(CPDE_ToolPaneButton* pButton);
  // The format panel of the task pane; null until the pane made it.
  CFormatDlg* GetFormatPanel() const;

 protected:
  // The tools, made during Initialize (tests put recording tools in).
  virtual std::unique_ptr<CPDE_CE_EditToolHandler> MakeEditTool(IPDE_App* pApp);
  virtual std::unique_ptr<CPDE_CE_AddTextToolHandler> MakeAddTextTool(IPDE_App* pApp);

 private:
  HINSTANCE m_hInstance = nullptr;
  IPDE_App* m_pApp = nullptr;
  std::unique_ptr<CPDE_CE_ParaBuilder> m_pParaBuilder;
  std::unique_ptr<CPDE_CE_EditToolHandler> m_pEditTool;
  std::unique_ptr<CPDE_CE_AddTextToolHandler> m_pAddTextTool;
  std::unique_ptr<CPDE_CE_ImageEditToolHandler> m_pImageTool;
  std::unique_ptr<CPDE_CE_POEventHandler> m_pPOHandler;
  std::unique_ptr<CPDE_CE_DocEventHandler> m_pDocHandler;
  std::unique_ptr<CPDE_CE_UndoEvertHandler> m_pUndoHandler;
  std::unique_ptr<CPDE_CE_DocPropertyHandler> m_pDocPropertyHandler;
  std::unique_ptr<CPDE_CE_AppEventHandler> m_pAppHandler;
  std::unique_ptr<CPDE_CE_Notify> m_pNotify;
  std::unique_ptr<CPDE_CE_PageParaStructMgr> m_pStructMgr;
  // Tells the format panel of text-format changes for as long as both live.
  class PanelListener;
  std::unique_ptr<PanelListener> m_pPanelListener;
};

// The process-wide content-editing module; looked up by name ("EditContent")
// while it is not known yet.
CPDE_CE_Module* GetCEModule(IPDE_App* pApp);

// The entry context of a task-pane entry.
struct CE_TaskPaneContext {
  IPDE_App* pApp = nullptr;
  IPDE_Tool* pTool = nullptr;
  PDE_Value reserved = 0;
};
