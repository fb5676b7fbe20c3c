#pragma once

// The module "MarkupAnnot": what every comment type shares. It makes the
// popup manager, the comment-wide markup handler (given to the base
// annotation module), the event handlers that keep notes in step with the
// views, the Appearance, General and History pages of the Properties box
// and the "Comments" page of the Preferences dialog, and offers
//  - IPDE_Markup to the comment modules (authors, hints, notes, toolbars),
//  - IPDE_CommentsAnnot to the host (document-wide comment operations,
//    XFDF export and import, popup notes for printing, listeners),
//  - IPDE_MarkupFormatPanel, the ribbon's comment format panel.
// The Comment menu and the Comment task-pane page get "Export Comments..."
// and "Import Comments..."; the Comment menu also "Comment Properties...".

#include <memory>
#include <vector>

#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_Markup.h"
#include "api/IPDE_MarkupFormatPanel.h"
#include "api/IPDE_Module.h"
#include "annot/markup/CPDE_MarkupAnnotDashPattern.h"

class CFX_DIBitmap;
class CPDE_MarkupAnnot;
class CPDE_MarkupAnnotEventHandlerMgr;
class CPDE_MarkupAnnotMarkupHandler;
class CPDE_MarkupAnnotPPOEventHandler;
class CPDE_MarkupAnnotPreferComment;
class CPDE_MarkupAnnotPreferHandler;
class CPDE_MarkupAnnotPropertyAppearance;
class CPDE_MarkupAnnotPropertyGeneral;
class CPDE_MarkupAnnotPropertyHistory;
class IReader_RibbonElement;

class CPDE_MarkupAnnotModule : public IPDE_Module,
                               public IPDE_Markup,
                               public IPDE_CommentsAnnot,
                               public IPDE_MarkupFormatPanel {
 public:
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  CPDE_MarkupAnnotModule(HINSTANCE hInstance, IPDE_App* pApp);
  ~CPDE_MarkupAnnotModule() override;
  CPDE_MarkupAnnotModule(const CPDE_MarkupAnnotModule&) = delete;
  CPDE_MarkupAnnotModule& operator=(const CPDE_MarkupAnnotModule&) = delete;

  // IPDE_Module:
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "MarkupAnnot"; }
  void LoadUI() override;

  // The author of a comment and, below it, author and subject of every
  // reply (a top comment keeps its subject). 0 for null.
  virtual int SetAuthorRecursive(CPDE_MarkupAnnot* pComment, const CFX_WideString& author);
  // The owner-drawn button pictures 606 and 607 of the Appearance page.
  CFX_DIBitmap* GetButtonBitmap();
  CFX_DIBitmap* GetPushedButtonBitmap();

  // IPDE_Markup:
  IPopup_Mgr* GetPopupMgr() override { return m_pPopupMgr; }
  IPDE_AnnotMarkupHandler* GetMarkupHandler() override;
  CReader_Toolbar* GetToolbar(const CFX_ByteString& name, IReader_FrameWnd* pFrame) override;
  CReader_Toolbar* CreateToolbar(const CFX_ByteString& name, IReader_FrameWnd* pFrame,
                                 CReader_ToolbarHandler* pHandler, int bFlag) override;
  int IsPopupOpen(CReader_Annot* pAnnot) override;
  void MarkAnnotCreated(CReader_Annot* pAnnot) override;
  void GetDefaultAuthor(CFX_WideString& author) override;
  CFX_WideString GetAnnotTypeName(CPDF_Dictionary* pAnnotDict) override;
  int CloseHint() override;
  void ShowHoverHint() override;
  void EnableHint(int bEnable) override;
  int IsHintEnabled() override { return m_bHintEnabled; }
  void SetHintTarget(CReader_Annot* pAnnot) override { m_pHintTarget = pAnnot; }
  CReader_Annot* GetHintTarget() override { return m_pHintTarget; }
  int RefreshPropertyBox() override;
  void PageRectToDevice(IPDE_PageView* pPageView, float left, float right, float bottom, float top, FX_RECT& rect,
                        float factor) override;

  // IPDE_CommentsAnnot:
  void LoadPage(int nPage) override;
  int SetMarked(CReader_Annot* pAnnot, int bMarked) override;
  int DeleteComment(CReader_Annot* pReply) override;
  int GetPopupRects(IPDE_PEPage* pPage, PDE_PopupRectArray& records) override;
  int GetPopupRectsByIndex(int nPage, PDE_PopupRectArray& records) override;
  int FreePopupRects(PDE_PopupRectArray& records) override;
  void SetAnnotModifiable(CReader_Annot* pAnnot, int bModifiable) override;
  int DeleteCommentByName(IPDE_PEDocument* pDoc, int nPage, const CFX_WideString& name, int bNotify) override;
  int SetCommentAuthor(CReader_Annot* pAnnot, const CFX_WideString& author) override;
  int SetAuthorOfAll(IPDE_PEDocument* pDoc, const CFX_WideString& author) override;
  int ExportXFDF(IPDE_PEDocument* pDoc, const CFX_WideString& path) override;
  int ImportXFDF(IPDE_PEDocument* pDoc, const CFX_WideString& path, int bNotify) override;
  int ExportAnnotXFDF(CReader_Annot* pAnnot, CXML_Element* pElement) override;
  CReader_Annot* ImportAnnotXFDF(IPDE_PEDocument* pDoc, CXML_Element* pElement, int bNotify) override;
  int AddListener(IPDE_CommentsListener* pListener) override;
  int RemoveListener(IPDE_CommentsListener* pListener) override;
  void NotifyCommentsChanged(CReader_Annot* pAnnot) override;
  int NotifyCommentChanging(CReader_Annot* pAnnot) override;

  // IBaseAnnot_FormatPanel (passed on to the base module's panel) and
  // IPDE_MarkupFormatPanel:
  void ShowTextPanels(int bShow) override;
  void ShowTextPanelsAndFormat(int bShow) override;
  void ResetShapeControls() override;
  void OnPanelClosed(PDE_Value value) override;
  int SelectGalleryItem(const CFX_ByteString& name) override;
  void SetBorderColor(COLORREF color) override;
  void SetFillColor(COLORREF color, int bPresent) override;
  void SetLineWidthIndex(int index) override;
  int GetBorderColor(COLORREF& color) override;
  int GetFillColor(COLORREF& color) override;
  int GetLineWidthIndex() override;
  void SetActive(int bActive) override;
  int IsActive() override;
  void Activate() override;
  void SaveControlStates() override;
  void RestoreControlStates() override;
  void SetOpacity(int nOpacity) override;
  int GetOpacity() override;
  void GetBorderStyleIndex(int& index) override;
  int GetBorderModel() override;
  CPDE_MarkupAnnotDashPattern& GetDashPattern(CPDE_MarkupAnnotDashPattern& pattern, int index) override;
  int GetCloudIntensity() override;
  void SetLineEndIndex(int nCode) override;
  void SetLineStartIndex(int nCode) override;
  int GetLineEndIndex() override;
  int GetLineStartIndex() override;
  void SetCurrentIcon(int nIcon) override { m_nCurrentIcon = nIcon; }
  int GetCurrentIcon() override { return m_nCurrentIcon; }
  void SetBorderStyleIndex(int index) override;
  void SetBorderStyle(int nModel, const CPDE_MarkupAnnotDashPattern& pattern, int nIntensity) override;
  int SetMarkupState(int nModel, CReader_Annot* pAnnot) override;

  CPDE_MarkupAnnotEventHandlerMgr* GetEventHandlerMgr() const { return m_pEventMgr.get(); }
  CPDE_MarkupAnnotMarkupHandler* GetCommentHandler() const { return m_pMarkupHandler.get(); }
  CPDE_MarkupAnnotPreferHandler* GetPreferHandler() const { return m_pPreferHandler.get(); }
  CPDE_MarkupAnnotPreferComment* GetPreferPage() const { return m_pPreferPage.get(); }
  CPDE_MarkupAnnotPropertyAppearance* GetAppearancePage() const { return m_pAppearance.get(); }
  CPDE_MarkupAnnotPropertyGeneral* GetGeneralPage() const { return m_pGeneral.get(); }
  CPDE_MarkupAnnotPropertyHistory* GetHistoryPage() const { return m_pHistory.get(); }
  int GetNotificationsFlag() const { return m_bNotify; }
  IPDE_App* GetApp() const { return m_pApp; }

  // The Comment menu and task-pane commands (the user data is the module):
  // the modal service's file dialogs, then ExportXFDF, ImportXFDF or the
  // FDF import, with a message when the file cannot be written or read (or
  // the document does not allow its comments to be changed).
  static void OnExportComments(PDE_Value userData);
  static void OnImportComments(PDE_Value userData);
  static int HasActiveDocument(PDE_Value userData);
  // Import needs a document that allows its comments to be changed.
  static int CanImportComments(PDE_Value userData);
  // Comment > Comment Properties...: the Properties box for the focused
  // (else the first selected) comment.
  static void OnCommentProperties(PDE_Value userData);
  static int HasSelectedComment(PDE_Value userData);
  CReader_Annot* SelectedComment();

 private:
  // The ribbon elements of the comment-format category.
  IReader_RibbonElement* FindPanelElement(const char* name);
  IPDE_PEDocument* ActiveDocument();
  void RemoveReviewReply(CPDE_MarkupAnnot* pReply);

  CPDE_MarkupAnnotDashPattern m_DashPatterns[6];
  int m_nCurrentIcon = -1;
  HINSTANCE m_hInstance;
  IPDE_App* m_pApp;
  std::unique_ptr<CPDE_MarkupAnnotPropertyAppearance> m_pAppearance;
  std::unique_ptr<CPDE_MarkupAnnotPropertyGeneral> m_pGeneral;
  std::unique_ptr<CPDE_MarkupAnnotPropertyHistory> m_pHistory;
  std::unique_ptr<CPDE_MarkupAnnotPreferComment> m_pPreferPage;
  std::unique_ptr<CPDE_MarkupAnnotPreferHandler> m_pPreferHandler;
  std::unique_ptr<CFX_DIBitmap> m_pButtonBitmap;
  std::unique_ptr<CFX_DIBitmap> m_pPushedBitmap;
  IPopup_Mgr* m_pPopupMgr = nullptr;
  std::unique_ptr<CPDE_MarkupAnnotMarkupHandler> m_pMarkupHandler;
  std::unique_ptr<CPDE_MarkupAnnotEventHandlerMgr> m_pEventMgr;
  std::unique_ptr<CPDE_MarkupAnnotPPOEventHandler> m_pPOHandler;
  CReader_Annot* m_pHintTarget = nullptr;
  int m_bHintEnabled = 1;
  std::vector<IPDE_CommentsListener*> m_Listeners;
  int m_bNotify = 1;
};
