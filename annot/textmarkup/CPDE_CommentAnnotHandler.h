#pragma once

// The annotation handler of the text markup comments, one instance per key
// ("Underline", "Highlight", "Squiggly", "StrikeOut", "Caret" and
// "Replace"). Text markup takes mouse input only while the hand tool, the
// select tool or its own markup tool is current (another markup tool marks
// text through it), is hit on its quadrilaterals rather than its
// rectangle, is drawn selected by inverting the marked text, is never
// dragged or resized and is not copied; everything else is the comment
// handler's.

#include "annot/markup/CPDE_MarkupAnnotHandler.h"

class CPDE_CommentAnnotHandler : public CPDE_MarkupAnnotHandler {
 public:
  CPDE_CommentAnnotHandler(IPDE_App* pApp, const CFX_ByteString& key, const CFX_ByteString& name)
      : CPDE_MarkupAnnotHandler(pApp), m_Key(key), m_Name(name) {}

  int CanAnswer(CReader_Annot* pAnnot) override;
  int IsDesignMode(const CFX_ByteString& kindName) override { (void)kindName; return 1; }
  int CanMove(const CFX_ByteString& kindName) override { (void)kindName; return 0; }
  int CanResize(const CFX_ByteString& kindName) override { (void)kindName; return 0; }
  int IsWidgetHandler(const CFX_ByteString& kindName) override { (void)kindName; return 0; }
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = m_Key; }
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = m_Name; }
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  void ReleaseAnnot(CReader_Annot* pAnnot) override { delete pAnnot; }
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  void OnDelete(CReader_Annot* pAnnot) override { (void)pAnnot; }
  void OnRelease(CReader_Annot* pAnnot) override { (void)pAnnot; }
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnEnterKey(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override {
    (void)pPageView; (void)pAnnot;
    return 0;
  }
  int OnSetFocus(CReader_Annot* pAnnot) override;
  int OnKillFocus(CReader_Annot* pAnnot) override;
  int OnFocusChanged(CReader_Annot* pNew, CReader_Annot* pOld) override { (void)pNew; (void)pOld; return 1; }
  int IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) override;
  int CanCopy(const CFX_ByteString& kindName) override { (void)kindName; return 0; }
  int CanCut(const CFX_ByteString& kindName) override { (void)kindName; return 0; }
  int CanPaste(const CFX_ByteString& kindName) override { (void)kindName; return 0; }
  int CanDelete(CReader_Annot* pAnnot) override { (void)pAnnot; return 1; }
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) override;

  using CPDE_MarkupAnnotHandler::CanCopy;
  using CPDE_MarkupAnnotHandler::CanCut;
  using CPDE_MarkupAnnotHandler::CanPaste;
  using IPDE_SelectionHandler::CanDelete;

  const CFX_ByteString& GetKey() const { return m_Key; }

 private:
  CFX_ByteString m_Key;
  CFX_ByteString m_Name;
};

// The even-odd test of a page point against one quadrilateral of
// "QuadPoints" (corners P0, P1, P3, P2 around its edge).
bool MKA_QuadContains(const float x[4], const float y[4], float px, float py);
