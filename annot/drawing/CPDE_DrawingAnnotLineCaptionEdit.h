#pragma once

// The in-place editor of a line's caption: a double click on a line that
// shows its caption ("Cap" true, not locked) opens a windowless edit
// centred on the line; the line is drawn without its caption meanwhile.
// Ending the edit writes the text back to "Contents" (empty text removes
// it) as one "Edit Line" undo group. The editor is the document's "Line"
// selection (keys, characters, clipboard) and capture (mouse) handler
// while it is open; the edit's own steps go to the document's edit-undo
// stack. One editor serves every view and document; at most one edit is
// open at a time.

#include <memory>

#include "api/IPDE_SelectionHandler.h"
#include "api/IReader_CaptureHandler.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "text/controls/IPWL_Edit_Notify.h"
#include "text/controls/IPWL_Provider.h"

class CFX_Matrix;
class CFX_RenderDevice;
class CPDE_AnnotEditInputMethod;
class CPDE_AnnotSpellCheck;
class CPDE_DrawingAnnotLine;
class CPWL_Edit;
class CReader_Annot;
class IPDE_App;
class IPDE_InputMethod;
class IPDE_PEDocument;
class IPDE_PageView;
class IPWL_FontMap;

class CPDE_DrawingAnnotLineCaptionEdit : public IPDE_SelectionHandler,
                                         public IReader_CaptureHandler,
                                         public IPWL_Provider,
                                         public IPWL_Edit_Notify {
 public:
  explicit CPDE_DrawingAnnotLineCaptionEdit(IPDE_App* pApp);
  ~CPDE_DrawingAnnotLineCaptionEdit();
  CPDE_DrawingAnnotLineCaptionEdit(const CPDE_DrawingAnnotLineCaptionEdit&) = delete;
  CPDE_DrawingAnnotLineCaptionEdit& operator=(const CPDE_DrawingAnnotLineCaptionEdit&) = delete;

  // The selection kind, editing kind and capture name.
  static constexpr const char* kKind = "Line";

  // Opens the edit on the line in the view (the caller checked "Cap" and
  // the lock). Answers 1.
  int Begin(IPDE_PageView* pPageView, CPDE_DrawingAnnotLine* pLine);
  // Ends an open edit: the text written back, one undo group when it
  // changed; bKeepSelection leaves the document's selection alone.
  void End(int bKeepSelection);

  // An edit exists and this is the line it edits.
  bool IsEditing(CReader_Annot* pAnnot) const;
  CReader_Annot* GetEditedAnnot() const;
  CPWL_Edit* GetEdit() const { return m_pEdit.get(); }
  int IsEditOpen() const { return m_bEditOpen; }
  // The line's device rectangle joined with the edit's content, in the
  // view's pixels.
  FX_RECT EditArea(IPDE_PageView* pPageView) const;
  CFX_PointF ToPage(IPDE_PageView* pPageView, const PDE_Point& point) const;
  // Draws the edit over the line with the page's matrix.
  void Draw(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix);
  // Ends the edit (keeping nothing) and repaints where it was.
  void EndAndRepaint(IPDE_PageView* pPageView);
  // The edited line goes away (its page released): the edit is dropped
  // without touching the line.
  void Abandon();

  // IPDE_SelectionHandler.
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = kKind; }
  int CanCopy(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoCopy(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanDelete(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoDelete(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanCut(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoCut(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanPaste(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoPaste(IPDE_PEDocument* pDoc, void* pSelection) override;
  int ClearSelection(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanSelectAll(IPDE_PEDocument* pDoc, void* pSelection) override;
  int DoSelectAll(IPDE_PEDocument* pDoc, void* pSelection) override;
  void ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int nFlag) override;
  int OnKeyDown(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) override;
  int OnChar(IPDE_PEDocument* pDoc, void* pSelection, UINT nChar, UINT nFlags) override;

  // IReader_CaptureHandler: a release or double click on the line goes to
  // the edit, elsewhere it ends the edit.
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = kKind; }
  int OnLButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags,
                  const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags,
                      const PDE_Point& point) override;

  // IPWL_Provider.
  CFX_Matrix GetWindowMatrix(void* pAttachedData) override;
  CFX_WideString LoadPopupMenuString(CPWL_Wnd* pWnd, int32_t nIndex) override;

  // IPWL_Edit_Notify: each of the edit's own steps goes on the document's
  // edit-undo stack.
  void OnAddUndo(CPWL_Edit* pEdit) override;

 private:
  IPDE_PEDocument* Document() const;
  static void OnEditUndoPassed(intptr_t nData);
  // The capture routing of a release or double click.
  int Route(IPDE_PageView* pPageView, const PDE_Point& point, bool bDouble);

  IPDE_App* m_pApp;
  std::unique_ptr<CPWL_Edit> m_pEdit;
  CPDE_DrawingAnnotLine* m_pAnnot = nullptr;
  IPDE_PageView* m_pPageView = nullptr;
  IPDE_PEDocument* m_pDoc = nullptr;
  IPWL_FontMap* m_pFontMap = nullptr;
  std::unique_ptr<IPWL_FontMap> m_pOwnFontMap;
  int m_bEditOpen = 0;
  CFX_WideString m_StartCaption;
  IPDE_InputMethod* m_pInputMethod = nullptr;
  std::unique_ptr<CPDE_AnnotEditInputMethod> m_pInputHandler;
  std::unique_ptr<CPDE_AnnotSpellCheck> m_pSpellCheck;
  // Set while the edit ends: the document's own calls back (selection
  // released, focus killed) must not end it twice.
  int m_bEnding = 0;
};
