#pragma once

// The edit-text tool "EditTextAndImages" (selection type "Edit Touchup"):
// a press on page text opens the paragraphs under it (with every paragraph
// linked to them) in one paragraph rich edit; keys, characters, the format
// tools, the clipboard commands and a context menu then change the open
// text, the paragraph frames move and resize with eight handles and the
// border, and a press outside, a tool switch, closing, saving or printing
// writes the paragraphs back and regenerates the changed pages. Presses on
// objects that are not upright text go to the image tool, which takes the
// input until a press opens text again.
//
// Handles: 1 top-left, 2 left middle, 3 bottom-left, 4 bottom middle, 5
// bottom-right, 6 right middle, 7 top-right, 8 top middle; 9 the border.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_Tool.h"
#include "api/pde_ui_types.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/richedit/ContentTextFormat.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDE_CE_EditInputMethod;
class CPDE_CE_ImageEditToolHandler;
class CPDE_CE_ParaResizeUndoItem;
class CPDE_CE_ParaRichEdit;
class CPDE_GroupUndoItem;
class CPDF_Document;
class CPDF_Page;
class CPWL_FontMap;
class IFX_Edit;
class IFX_EditCombiation;
class IPDE_FormatTools;
class IPDE_InputMethod;
class IPDE_Module;
class IPDE_PEDocument;
class IPDE_PlatformHandler;
class IPDE_SysFont;

class CPDE_CE_EditToolHandler : public IPDE_Tool, public IPDE_SelectionHandler {
 public:
  explicit CPDE_CE_EditToolHandler(IPDE_App* pApp);
  ~CPDE_CE_EditToolHandler() override;
  CPDE_CE_EditToolHandler(const CPDE_CE_EditToolHandler&) = delete;
  CPDE_CE_EditToolHandler& operator=(const CPDE_CE_EditToolHandler&) = delete;

  IPDE_App* GetApp() const { return m_pApp; }

  // IPDE_Tool
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  int OnKeyDown(UINT nKey, UINT nFlags) override;
  int OnKeyUp(UINT nKey, UINT nFlags) override { return 1; }
  int OnChar(UINT nChar, UINT nFlags) override;
  // An active document that is not dynamic XFA and allows changes (mask 8).
  int IsEnabled() override;
  int IsCapturing() override { return m_bCapturing; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) override;
  IPDE_SelectionHandler* GetToolSelectionHandler() override;

  // IPDE_SelectionHandler
  CFX_ByteString& GetType(CFX_ByteString& type) override;
  int CanCopy(IPDE_PEDocument*, void*) override { return IsEditing(); }
  int DoCopy(IPDE_PEDocument*, void*) override;
  int CanDelete(IPDE_PEDocument*, void*) override { return IsEditing(); }
  int DoDelete(IPDE_PEDocument*, void*) override;
  int CanCut(IPDE_PEDocument*, void*) override { return IsEditing(); }
  int DoCut(IPDE_PEDocument*, void*) override;
  int CanPaste(IPDE_PEDocument*, void*) override { return IsEditing(); }
  int DoPaste(IPDE_PEDocument*, void*) override;
  int IsReserved10(IPDE_PEDocument*) override { return 0; }
  int HasSelection(IPDE_PEDocument*, void*) override { return 1; }
  int ClearSelection(IPDE_PEDocument*, void*) override;
  int CanSelectAll(IPDE_PEDocument*, void*) override { return IsEditing(); }
  int DoSelectAll(IPDE_PEDocument*, void*) override;
  void ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int bFinish) override;

  // The tool that was current before this one was chosen from the task pane.
  void SetReturnTool(IPDE_Tool* pTool) { m_pReturnTool = pTool; }
  IPDE_Tool* GetReturnTool() const { return m_pReturnTool; }

  // Paragraph edits --------------------------------------------------------------
  // Opens the targets in a paragraph rich edit; 1 when it opened.
  int BeginContentEdit(std::vector<CE_ParaTarget>& targets, IPDE_PageView* pPageView, const CFX_PointF& point,
                       int bNewParagraph);
  // Ends the open edit: 0 writes the paragraphs back, 1 only closes.
  void FinishContentEdit(int bDiscard);
  void CancelContentEdit() { FinishContentEdit(1); }
  // Finishes an open edit of the document (of any document with null).
  virtual void EndEditForDocument(IPDE_PEDocument* pDoc);
  // Makes the tool's own selection the document's and repaints the view.
  virtual void OnDocumentActivated(IPDE_PEDocument* pDoc);
  int IsEditing() const;
  CPDE_CE_ParaRichEdit* GetRichEdit() const { return m_pRichEdit.get(); }
  const std::vector<CE_ParaTarget>& GetTargets() const { return m_Targets; }
  IPDE_PageView* GetEditedPageView() const { return m_pPageView; }
  int32_t GetActiveId() const { return m_nActiveId; }
  const ContentTextFormat& GetCurrentFormat() const { return m_Format; }

  // Format changes from the format tools.
  virtual void ChangFont(CFX_WideString fontName, CFX_WideString altName);
  virtual void ChangFontSize(float size);
  virtual void ChangFontClr(COLORREF color);
  // bWhich: 1 the bold bit changed, 0 the italic bit.
  virtual void ChangFontStyle(CFX_WideString fontName, int bBold, int bItalic, int bWhich);
  virtual void ChangAlign(int nAlign);
  virtual void ChangCharSpace(float space);
  virtual void ChangTextHScale(int nScale);
  virtual void ChangLineLeading(float leading);
  virtual void UseUnderLine(int bOn);
  virtual void UseStrikeOut(int bOn);
  virtual void UseSuperScript(int bOn);
  virtual void UseSubScript(int bOn);
  virtual void IncreaseIndent();
  virtual void DecreaseIndent();
  void ChangeIndent(int bIncrease);
  // Shows the format at the caret of the edit in the format tools.
  void SetFormatInfoFormTexts(int nEdit);

  // Clipboard.
  void CutText();
  void CopyText();
  void PasteText();

  // Frames ------------------------------------------------------------------------------
  // Updates the handle under a page point (and the cursor); *pId gets the
  // paragraph id of the frame.
  void HitTestFrameHandles(const CFX_PointF& point, int nPageIndex, int32_t* pId);
  void DragFrame(const PDE_Point& point);
  void ApplyFrameResize(CFX_FloatRect frame);
  // For the frame undo items.
  void SetTargetPlate(int32_t id, CFX_FloatRect plate, const CFX_FloatRect& content, IFX_Edit* pEdit);
  bool HasTarget(IPDE_PEPage* pPage, int32_t id) const;
  void SetEditFrame(IFX_Edit* pEdit, const CFX_FloatRect& frame);
  void FocusEdit(int nEdit, int32_t nCaret);
  int GetHandle() const { return m_nHandle; }
  int IsDragging() const { return m_bDragging; }
  int GetPageRotation() const;
  static void NudgeRect(CFX_FloatRect& rect, int nRotation, UINT nKey, float step);

  // Targets.
  void SetActiveTarget(int index);
  void SelectTargetAt(IPDE_PageView* pPageView, const CFX_PointF& point);
  void ResetEditTarget();
  // Each frame follows its edit's content; with bReanchor a reflow never
  // moves a paragraph's top-left corner.
  void SyncTargetRects(int bReanchor);
  void InvalidateTargets(IPDE_PageView* pPageView, int bIncludePrevious);
  // The view's input method types into the open edit while it lasts.
  void AttachInputMethod(IPDE_PageView* pPageView);
  void DetachInputMethod();
  // Underline and strike-out: the style flag in the format, the line set on
  // the selection, which keeps its place.
  void ToggleLineStyle(uint32_t flag, int bOn, const std::function<void(IFX_EditCombiation*)>& apply);
  // After typing: the boxes whose frame moved (old and new place) and the
  // boxes of the focus before and after; the edits report their changed
  // lines themselves. The page layout stays, so the rest of the view is not
  // drawn again.
  void InvalidateTypedTargets(IPDE_PageView* pPageView, int nFocusBefore);

 protected:
  // The selection type this tool sets ("Edit Touchup"; "Add Text").
  virtual const char* SelectionType() const { return "Edit Touchup"; }
  void SelectNothing(IPDE_PEDocument* pDoc);
  void ActivateEditTool();
  void DeactivateEditTool();
  IPDE_Module* GetModule();
  int RouteToImageTool(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point, int bForce);
  void DrawParagraphFrames(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice);
  void ForgetEditUndo();
  // Opens one edit step. Format changes and frame resizes let the
  // paragraph reflow at once; typing and deleting (bTyping) keep its line
  // breaks while its lines still fit (EndEditGroup decides).
  void BeginEditGroup(int bDocGroup, int bTyping = 0);
  void EndEditGroup(int bDocGroup);
  // The keyboard goes back to the page view (after a toolbar or panel click).
  void FocusPageView();
  void MarkDocumentModified();
  void AfterChange();
  void PrepareTypingFormat(uint16_t ch);
  int FindFontName(const CFX_ByteString& name) const;
  int FindTargetAt(int nPageIndex, const CFX_PointF& point) const;
  bool IsLastTarget(int32_t id) const;
  bool IsTargetId(int32_t id) const;
  bool IsTargetRect(const CFX_FloatRect& rect) const;
  void ClampRectToPage(FX_RECT& rect) const;
  IPDE_PEDocument* EditedDocument() const;
  void OpenEditAt(IPDE_PageView* pPageView, const CFX_PointF& point, UINT nFlags);
  int CurrentFocusIndex() const;
  void RecordResizeItem(CPDE_CE_ParaResizeUndoItem* pItem);
  // Applies a command with the selection-keeping rules of the format
  // commands.
  template <typename Apply>
  void RunFormatCommand(bool bWholeParagraphs, int nBracket, bool bRestoreOneEdit, Apply apply);
  bool ShiftDown() const;
  bool CtrlDown() const;
  bool AltDown() const;

  IPDE_Tool* m_pReturnTool = nullptr;
  int m_bTextAdded = 0;
  IPDE_App* m_pApp;
  IPDE_Module* m_pModule = nullptr;
  int m_bCapturing = 0;
  ContentTextFormat m_Format;
  CPDE_CE_ImageEditToolHandler* m_pImageDelegate = nullptr;
  std::unique_ptr<CPDE_CE_ParaRichEdit> m_pRichEdit;
  CPDF_Document* m_pPDFDoc = nullptr;
  std::vector<CE_ParaTarget> m_Targets;
  CFX_FloatRect* m_pActiveRect = nullptr;
  int32_t m_nActiveId = -1;
  std::vector<CFX_FloatRect> m_BeginRects;
  IPDE_FormatTools* m_pFormatTools = nullptr;
  IPDE_PlatformHandler* m_pPlatformHandler = nullptr;
  IPDE_SysFont* m_pSysFonts = nullptr;
  IPDE_PageView* m_pPageView = nullptr;
  CPWL_FontMap* m_pFontMap = nullptr;
  CPDF_Page* m_pPage = nullptr;
  int m_bDragging = 0;
  int m_nHandle = 0;
  FX_RECT m_DragRect;
  int m_bFramesChanged = 0;
  std::unique_ptr<CPDE_CE_EditInputMethod> m_pInputHandler;
  IPDE_InputMethod* m_pInputMethod = nullptr;
  int32_t m_nHitId = -1;
  PDE_Point m_PressPoint;
  std::vector<CPDE_CE_ParaResizeUndoItem*> m_UndoItems;
  std::vector<CPDE_GroupUndoItem*> m_UndoGroups;
  CFX_WideString m_EditText = u"Edit Text";
  CFX_WideString m_ResizeText = u"Resize Para";
  int m_bEditOpen = 0;
  int m_bColorChosen = 0;
};
