#pragma once

// The text markup tools "Highlight", "Underline", "StrikeOut", "Squiggly",
// "Replace" and "Caret". While the button is down the document's text
// selection tool selects text; on release the selection becomes one
// comment of the tool's kind per page, with one quadrilateral per line of
// selected text, all in one undo step "Add <word>". The insert tool puts a
// caret at the text caret; the replace tool strikes the text out and
// groups a caret with the strike-out, its popup open for the new text.

#include "api/IPDE_Tool.h"
#include "api/IReader_TextSelectTool.h"
#include "api/PDE_TextCharInfo.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "platform/win_window_types.h"

class CPDE_CommentAnnot;
class CPDF_Array;
class IPDE_PEDocument;

class CPDE_CommentAnnotToolHandler : public IPDE_Tool {
 public:
  CPDE_CommentAnnotToolHandler(IPDE_App* pApp, const CFX_ByteString& kind);
  ~CPDE_CommentAnnotToolHandler() override = default;

  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = m_Kind; }
  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  int OnKeyDown(UINT nKey, UINT nFlags) override;
  int OnKeyUp(UINT, UINT) override { return 0; }
  int OnChar(UINT nChar, UINT nFlags) override;
  int IsEnabled() override;
  int IsCapturing() override { return m_bDragging; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView*, UINT, const PDE_Point&) override { return 0; }
  int OnRButtonUp(IPDE_PageView*, UINT, const PDE_Point&) override { return 0; }
  int OnRButtonDblClk(IPDE_PageView*, UINT, const PDE_Point&) override { return 0; }
  int OnMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta, const PDE_Point& point) override;
  IPDE_SelectionHandler* GetToolSelectionHandler() override;
  IReader_MousePtHandler* GetMousePtHandlerMgr() override;

  // One comment of the tool's kind over one page's runs; 1 when made.
  virtual int CreateMarkup(IPDE_PageView* pPageView, CPDE_CommentAnnot*& pOut, const PDE_TextQuadArray& runs);
  // Marks the document's whole text selection (null: the active document);
  // 1 when there was a selection.
  virtual int CreateFromSelection(IPDE_PEDocument* pDoc);
  virtual int CreateCaret(IPDE_PageView* pPageView, float l, float r, float b, float t, COLORREF color, int opacity,
                          const CFX_Matrix& direction, CPDE_CommentAnnot*& pOut, int bNoPopup);
  // A caret at the text caret; 1 when made.
  virtual int InsertCaret(IPDE_PageView* pPageView);
  // A strike-out over the runs and a caret at their start, grouped.
  virtual int AddReplace(IPDE_PageView* pPageView, CPDE_CommentAnnot*& pOut, const PDE_TextQuadArray& runs);
  // Runs on one line (touching or at most 0.5 apart) become one
  // quadrilateral; the rectangle grows over every quadrilateral.
  virtual void BuildQuads(CFX_FloatRect& rect, const PDE_TextQuadArray& runs, CPDF_Array* pQuads);
  virtual void SetDefaultBorder(CPDE_CommentAnnot* pComment);
  virtual CFX_WideString GetSubjectWord();

  static bool IsNear(float value, float centre, float tolerance) {
    return centre - tolerance <= value && value <= centre + tolerance;
  }
  static float TruncateDecimals(float value, int digits);
  // The word of undo descriptions and the usage word of the kind.
  static CFX_WideString GetUndoWord(const CFX_ByteString& kind);
  static const FX_WCHAR* GetUsageWord(const CFX_ByteString& kind);

  const CFX_ByteString& GetKind() const { return m_Kind; }
  IPDE_App* GetApp() const { return m_pApp; }
  IReader_TextSelectTool* GetTextSelectTool();

 protected:
  // Steps shared by the release, the double click and the task-pane button.
  int MakeFromSelection(IPDE_PageView* pPageView);
  void FixSelectionType();
  void ApplyKeepTool();
  virtual void SetToolCursor(IPDE_PageView* pPageView);
  void FinishComment(IPDE_PEPage* pPage, CPDE_CommentAnnot* pComment);
  // The direction of the caret's character (its text matrix), or of the
  // first run when bFromRun and the caret has no character.
  CFX_Matrix CaretDirection(const PDE_TextCharInfo& caret, const PDE_TextQuadArray* pRuns);

  IPDE_App* m_pApp;
  int m_bDragging = 0;
  int m_nLastPages = 0;
  int m_nLastResult = 0;
  PDE_TextCharInfo m_Caret;
  PDE_TextCharInfo m_Caret2;
  UINT m_nCursor = 0;
  CFX_ByteString m_Kind;
};
