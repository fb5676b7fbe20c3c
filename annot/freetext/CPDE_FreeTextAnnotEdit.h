#pragma once

// The in-place editor of a free-text annotation: binds the annotation
// (and, while the user edits, a page view) to a windowless rich-text edit
// placed in the annotation's editor space, whose origin is the text anchor
// and whose axes follow the text's rotation. With a page view the edit
// gets the view's input method, a spell checker ("ANNOT"), focus handling
// and the document's edit undo; without one it only lays text out for the
// appearance streams. The edit types with the module's format and keeps
// the format tools in step with the text at the caret.

#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "platform/win_window_types.h"
#include "text/controls/IPWL_FocusHandler.h"
#include "text/controls/IPWL_Provider.h"
#include "text/engine/IFX_Edit.h"

class CFX_RenderDevice;
class CPDE_AnnotEditInputMethod;
class CPDE_AnnotSpellCheck;
class CPDE_FreeTextAnnot;
class CPDE_FreeTextAnnotEditEx;
class CPDE_FreeTextAnnotModule;
class IPDE_InputMethod;
class IPDE_PEDocument;
class IPWL_FontMap;
struct FreeTextFormat;

class CPDE_FreeTextAnnotEdit : public IPWL_Provider, public IPWL_FocusHandler {
 public:
  // Editing in the page view.
  CPDE_FreeTextAnnotEdit(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int bAutoScroll);
  // Layout only.
  CPDE_FreeTextAnnotEdit(CPDE_FreeTextAnnot* pAnnot, int bAutoScroll);
  ~CPDE_FreeTextAnnotEdit() override;
  CPDE_FreeTextAnnotEdit(const CPDE_FreeTextAnnotEdit&) = delete;
  CPDE_FreeTextAnnotEdit& operator=(const CPDE_FreeTextAnnotEdit&) = delete;

  // IPWL_Provider.
  CFX_Matrix GetWindowMatrix(void* pAttachedData) override;
  CFX_WideString LoadPopupMenuString(CPWL_Wnd* pWnd, int32_t nIndex) override;
  bool CanUndo(CPWL_Wnd* pWnd) override;
  bool CanRedo(CPWL_Wnd* pWnd) override;
  void Undo(CPWL_Wnd* pWnd) override;
  void Redo(CPWL_Wnd* pWnd) override;
  // IPWL_FocusHandler: the input method and the document's edit undo.
  void OnSetFocus(CPWL_Wnd* pWnd) override;
  void OnKillFocus(CPWL_Wnd* pWnd) override;

  IPDE_PageView* GetPageView() const { return m_pPageView; }
  CPDE_FreeTextAnnot* GetAnnot() const { return m_pAnnot; }
  CPDE_FreeTextAnnotEditEx* GetEditWnd() const { return m_pEditWnd.get(); }
  CPDE_FreeTextAnnotModule* GetModule() const { return m_pModule; }
  FreeTextFormat* GetFormat() const;
  IPDE_PEDocument* GetDocument() const;
  IPWL_FontMap* GetFontMap() const { return m_pFontMap; }
  int IsAutoScroll() const { return m_bAutoScroll; }

  // Editor space: the anchor in page space and the matrix to page space.
  CFX_PointF GetTextOrigin();
  int GetAlignment() const { return m_nAlign; }
  void SetAlignment(int nAlign) { m_nAlign = nAlign; }
  CFX_Matrix GetTextMatrix();
  // The edit's area in editor space (auto-size: as far as the page lets
  // the text grow).
  CFX_FloatRect CalcTextArea(int bAutoSize);
  // Sets the area (auto-size by the construction flag) as the window,
  // clip (grown by 1) and plate rectangle.
  void ApplyTextArea();
  // The rectangle the edited text needs, page space.
  CFX_FloatRect GetContentRect();
  // The edit window's rectangle in page space.
  CFX_FloatRect GetWindowRectInPage();
  // "Rect" becomes the content rectangle, kept on the page.
  void FitAnnotToContent();
  // The edit's text as positioned page content (editor space) and its
  // fonts.
  CFX_ByteString GenerateContent(CFX_Edit_FontArray& fonts);

  // The edit control.
  void SelectAll();
  bool CanSelectAll();
  void Copy();
  void Cut();
  void Clear();
  void Paste();
  bool CanCopy();
  bool CanCut();
  bool CanClear();
  bool CanPaste();
  int GetCaret();
  void SetCaret(int nIndex);
  void GetSel(int& nStart, int& nEnd);
  void SetSel(int nStart, int nEnd);
  CFX_WideString GetText();
  CFX_WideString GetRichText();
  // The colour the text's first character is written in; false for an
  // empty edit.
  bool GetTextColor(COLORREF& color);
  void SetFocus();
  void KillFocus();
  bool HasCapture();
  // Changed since opened (typing or a format change).
  int IsChanged() const { return m_bChanged; }
  void SetChanged(int bChanged) { m_bChanged = bChanged; }
  // Mouse in page space, mapped into editor space.
  int OnLButtonDown(const CFX_PointF& point);
  int OnLButtonUp(const CFX_PointF& point);
  int OnLButtonDblClk(const CFX_PointF& point);
  int OnMouseMove(const CFX_PointF& point);
  int OnMouseWheel(short zDelta, const CFX_PointF& point);
  int OnRButtonDown(const CFX_PointF& point);
  int OnRButtonUp(const CFX_PointF& point);
  int OnRButtonDblClk(const CFX_PointF& point);
  int OnKeyDown(UINT nKey);
  int OnKeyUp(UINT nKey);
  int OnChar(UINT nChar);
  // Draws the edit with the page's display matrix.
  void Draw(CFX_RenderDevice* pDevice, const CFX_Matrix* pPageToDevice);
  // The format at the caret into the module's format and the format tools.
  void SyncCaretFormat();

 private:
  void Create(int bAutoScroll);
  void LoadText();

  IPDE_PageView* m_pPageView = nullptr;
  CPDE_FreeTextAnnot* m_pAnnot = nullptr;
  std::unique_ptr<CPDE_FreeTextAnnotEditEx> m_pEditWnd;
  CPDE_FreeTextAnnotModule* m_pModule = nullptr;
  std::unique_ptr<CPDE_AnnotSpellCheck> m_pSpellCheck;
  IPDE_InputMethod* m_pInputMethod = nullptr;
  std::unique_ptr<CPDE_AnnotEditInputMethod> m_pInputHandler;
  HWND m_hParent = nullptr;
  IPWL_FontMap* m_pFontMap = nullptr;
  // A map of our own when the program gives the document none.
  std::unique_ptr<IPWL_FontMap> m_pOwnFontMap;
  // The alignment the anchor and text area follow: the default format's
  // while the user edits, the text's own for a layout.
  int m_nAlign = 0;
  int m_bAutoScroll = 0;
  int m_bChanged = 0;
  int m_nEditUndoId = 0;
};
