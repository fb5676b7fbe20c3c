#pragma once

// The built-in module "BaseAnnot": makes the annotation handler manager and
// the framework's companions (event handlers, capture, mouse-pointer
// handlers, the select tool "Annot", the grid, the Properties-box bridge),
// registers them with the host and offers the other modules the service
// IPDE_Annot. Its UI is the top-level "Comment" menu with "Select
// Annotation", and the same command in the Comment task pane.

#include <initializer_list>
#include <memory>

#include "api/IBaseAnnot_FormatPanel.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_Module.h"
#include "api/IReader_POEventHandler.h"

class CBA_SpellCheckMgr;
class CPDE_ActionEditors;
class CPDE_AnnotAppEventHandler;
class CPDE_AnnotCaptureHandler;
class CPDE_AnnotDocEventHandler;
class CPDE_AnnotGrids;
class CPDE_AnnotHandlerMgr;
class CPDE_AnnotMousePointHandler;
class CPDE_AnnotMousePointHandlerMgr;
class CPDE_AnnotPageEventHandler;
class CPDE_AnnotPrefereneHandler;
class CPDE_AnnotPropertyNotify;
class CPDE_AnnotPropertySrc;
class CPDE_AnnotSelectToolHandler;
class CReader_MenuBar;
class IReader_RibbonElement;
class IReader_UIMgr;

class CPDE_AnnotModule : public IPDE_Module, public IPDE_Annot, public IBaseAnnot_FormatPanel {
 public:
  // The format record of the panel: a kind and nine control states.
  struct FormatControlStates {
    int kind = 4;
    int states[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  };

  // The module table's factory.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  CPDE_AnnotModule(HINSTANCE hInstance, IPDE_App* pApp);
  ~CPDE_AnnotModule() override;
  CPDE_AnnotModule(const CPDE_AnnotModule&) = delete;
  CPDE_AnnotModule& operator=(const CPDE_AnnotModule&) = delete;

  // IPDE_Module:
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "BaseAnnot"; }
  // The "Comment" menu after "Document" with "Select Annotation" first, and
  // the same command in the Comment task pane's "Annotations" group.
  void LoadUI() override;
  void LoadToolPaneButtons() override {}

  // IPDE_Annot:
  void RegisterAnnotHandler(IPDE_AnnotHandler* pHandler) override;
  void RegisterActPageHandler(int nKind, IPDE_AnnotActPageHandler* pHandler) override;
  void SetMarkupHandler(IPDE_AnnotMarkupHandler* pHandler) override;
  IPDE_AnnotMarkupHandler* GetMarkupHandler() override;
  int IsAnnotEditable(IPDE_PageView* pPageView, PDE_Value value) override;
  IPDE_AnnotIterator* CreateAnnotIterator(IPDE_PEPage* pPage, const CFX_ByteString& type,
                                          const CFX_ByteString& kind) override;
  IPropertyBox* GetPropertyBox() override;
  IGlobalWnd* GetGlobalWnd() override;
  UINT GetCursor(int nKind) override;
  UINT GetDragCursor(int nIndex) override { (void)nIndex; return 0; }
  void SelectAnnotsInRect(IPDE_PageView* pPageView, const FX_RECT& rect) override;
  void SelectAnnot(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot) override;
  int CanDeleteSelection(IPDE_PEDocument* pDoc) override;
  int CanDeleteAnnot(CReader_Annot* pAnnot) override;
  int DeleteSelection(IPDE_PEDocument* pDoc) override;
  int DeleteAnnot(CReader_Annot* pAnnot) override;
  void SetDragMark(IPDE_PageView* pPageView, const FX_RECT& rect) override;
  void AddDragMarkPoint(IPDE_PageView* pPageView, const PDE_Point& point, int nPointKind, int nTarget) override;
  void ClearDragMark() override;
  int AddSelectionNotify(IPDE_AnnotSelectionNotify* pNotify) override;
  // The spell-check engine (IPDE_SpellEngine) once its dictionaries are
  // loaded; null before, after a failed load and without an engine.
  void* GetSpellCheckMgr() override;
  CBA_SpellCheckMgr* GetSpellChecker() const { return m_pSpellCheck.get(); }
  CFX_WideString& LoadPopupMenuString(CFX_WideString& out, IPDE_PEDocument* pDoc, UINT nId) override;
  int IsSnapToGrid() override;
  int GetGridLines(IPDE_PageView* pPageView, CFX_ArrayTemplate<int>& xs, CFX_ArrayTemplate<int>& ys) override;
  int GetMajorGridLines(IPDE_PageView* pPageView, CFX_ArrayTemplate<int>& xs, CFX_ArrayTemplate<int>& ys) override;
  void SnapPoint(IPDE_PageView* pPageView, int x, int y, float& px, float& py) override;
  void SnapRect(IPDE_PageView* pPageView, int left, int top, int right, int bottom, CFX_FloatRect& rect) override;
  CFX_WideString& GetRelativePath(CFX_WideString& out, const CFX_WideString& base,
                                  const CFX_WideString& target) override;

  // Before pages are deleted, replaced or swapped the Properties box
  // reloads its pages.
  void ReloadPropertyBox();

  // IBaseAnnot_FormatPanel (ribbon operations act only in ribbon mode).
  void ShowTextPanels(int bShow) override;
  void ShowTextPanelsAndFormat(int bShow) override;
  void ResetShapeControls() override;
  int SelectGalleryItem(const CFX_ByteString& name) override;
  void SetBorderColor(COLORREF color) override;
  void SetFillColor(COLORREF color, int bPresent) override;
  void SetLineWidthIndex(int index) override;
  int GetBorderColor(COLORREF& color) override;
  int GetFillColor(COLORREF& color) override;
  int GetLineWidthIndex() override;
  void SetActive(int bActive) override { m_bPanelActive = bActive; }
  int IsActive() override { return m_bPanelActive; }
  void Activate() override { m_bPanelActive = 1; }
  void SaveControlStates() override;
  void RestoreControlStates() override;
  void OnToolChanged(PDE_Value value) override;

  IPDE_App* GetApp() const { return m_pApp; }
  CPDE_AnnotHandlerMgr* GetHandlerMgr() const { return m_pMgr.get(); }
  CPDE_AnnotSelectToolHandler* GetSelectTool() const { return m_pSelectTool.get(); }
  CPDE_AnnotGrids* GetGrids() const { return m_pGrids.get(); }
  const FormatControlStates& GetCurrentStates() const { return m_Current; }

  // The menu item's and the task-pane button's callbacks; the user data is
  // the module.
  static int IsSelectToolEnabled(PDE_Value userData);
  static void ActivateSelectTool(PDE_Value userData);
  static int IsSelectToolCurrent(PDE_Value userData);
  // The View menu's grid items: showing the grid and snapping to it.
  static void ToggleGrid(PDE_Value userData);
  static int IsGridShown(PDE_Value userData);
  static void ToggleSnap(PDE_Value userData);
  static int IsSnapOn(PDE_Value userData);

 private:
  void LoadGridItems(IReader_UIMgr* pUIMgr, CReader_MenuBar* pBar);
  bool GridApplies(IPDE_PageView* pPageView);
  bool IsRibbon();
  // The ribbon element at the end of the path of names below the ribbon bar;
  // null outside ribbon mode or when one of them is missing.
  IReader_RibbonElement* FindRibbonElement(std::initializer_list<const char*> path);
  // The line-width control of the comment-format shape panel.
  IReader_RibbonElement* FindWidthControl();

  // The module's page-organisation listener. The host releases what it
  // registers through IReader_POEventHandler::Release, which must not reach
  // the module's own Release, so the listener is an object of its own.
  class POEvents : public IReader_POEventHandler {
   public:
    explicit POEvents(CPDE_AnnotModule* pModule) : m_pModule(pModule) {}
    void OnWillDeletePages(IPDE_PEDocument*, int, int) override { m_pModule->ReloadPropertyBox(); }
    void OnWillReplacePages(IPDE_PEDocument*, int, int, const PageList*) override { m_pModule->ReloadPropertyBox(); }
    void OnWillSwapPages(IPDE_PEDocument*, int, int) override { m_pModule->ReloadPropertyBox(); }

   private:
    CPDE_AnnotModule* m_pModule;
  };

  HINSTANCE m_hInstance;
  POEvents m_POEvents{this};
  IPDE_App* m_pApp;
  // Declared in the reverse of their deletion order.
  std::unique_ptr<CPDE_AnnotMousePointHandlerMgr> m_pMousePtMgr;
  std::unique_ptr<CPDE_AnnotGrids> m_pGrids;
  std::unique_ptr<CBA_SpellCheckMgr> m_pSpellCheck;
  std::unique_ptr<CPDE_AnnotPrefereneHandler> m_pPreference;
  std::unique_ptr<CPDE_AnnotAppEventHandler> m_pAppEvents;
  std::unique_ptr<CPDE_AnnotDocEventHandler> m_pDocEvents;
  std::unique_ptr<CPDE_AnnotPageEventHandler> m_pPageEvents;
  std::unique_ptr<CPDE_AnnotHandlerMgr> m_pMgr;
  std::unique_ptr<CPDE_AnnotMousePointHandler> m_pMousePt;
  std::unique_ptr<CPDE_AnnotCaptureHandler> m_pCapture;
  std::unique_ptr<CPDE_AnnotPropertyNotify> m_pPropertyNotify;
  std::unique_ptr<CPDE_AnnotPropertySrc> m_pPropertySrc;
  std::unique_ptr<CPDE_AnnotSelectToolHandler> m_pSelectTool;
  // The Actions page and its back-ends (released before the box's source).
  std::unique_ptr<CPDE_ActionEditors> m_pActionEditors;
  int m_bPanelActive = 1;
  FormatControlStates m_Current;
  std::unique_ptr<FormatControlStates> m_pSaved;
};
