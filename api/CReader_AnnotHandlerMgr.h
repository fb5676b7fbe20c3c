#pragma once

// Stands between the core's pages and documents and the per-subtype
// annotation handlers: makes, loads, releases and draws annotation objects
// and decides on focus. The annotation framework derives its manager from it
// and installs it with IPDE_App::SetAnnotHandlerMgr; without a manager pages
// make no annotation objects.

#include "api/CReader_Annot.h"
#include "api/pde_types.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Annot;

class CReader_AnnotHandlerMgr {
 public:
  virtual ~CReader_AnnotHandlerMgr() = default;
  // Makes the annotation object of an engine annotation of the page; the
  // caller owns it until it hands it back with ReleaseAnnot.
  virtual CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) { (void)pPDFAnnot; (void)pPage; return nullptr; }
  // Frees an object made by NewAnnot.
  virtual void ReleaseAnnot(CReader_Annot* pAnnot);
  // A new annotation was added to its page ("M", "F" and "NM" are filled).
  virtual void OnAnnotCreated(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnAnnotLoaded(CReader_Annot* pAnnot) { (void)pAnnot; }
  // The annotation joined or left its document's annotation selection.
  virtual void OnAnnotSelected(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnAnnotDeselected(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void SetAnnotFlag(CReader_Annot* pAnnot, int nValue) { (void)pAnnot; (void)nValue; }
  // The annotation's box in the page view's device pixels.
  virtual FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) { (void)pPageView; (void)pAnnot; rect = FX_RECT(); return rect; }
  virtual int HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) { (void)pPageView; (void)pAnnot; (void)point; return 0; }
  virtual int IsPopupShown(IPDE_PageView* pPageView, CReader_Annot* pAnnot) { (void)pPageView; (void)pAnnot; return 0; }
  virtual void ShowPopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) { (void)pPageView; (void)pAnnot; }
  virtual void HidePopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) { (void)pPageView; (void)pAnnot; }
  virtual int DrawAnnot(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption, int nOption2) { (void)pPageView; (void)hDC; (void)pAnnot; (void)pDevice; (void)pMatrix; (void)nOption; (void)nOption2; return 0; }
  // Nonzero when the keyboard focus may move from pOld to pNew.
  virtual int OnFocusChanged(CReader_Annot* pNew, CReader_Annot* pOld) { (void)pNew; (void)pOld; return 0; }
  // Give or take the focus through the annotation's handler; 0 refuses.
  virtual int SetFocusAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  virtual int KillFocusAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  // The object of an XFA widget of the page; null without an XFA handler.
  virtual CReader_Annot* QueryXFA(void* pXFAWidget, IPDE_PEPage* pPage) { (void)pXFAWidget; (void)pPage; return nullptr; }
  // A navigation key of a document view (virtual keys: Tab, End, Home and
  // the arrows) that no one else took: nonzero when it moved the
  // annotation focus.
  virtual int OnChar(IPDE_DocView* pDocView, UINT nKey, UINT nFlags) { (void)pDocView; (void)nKey; (void)nFlags; return 0; }
};

// An object without a handler is deleted directly.
inline void CReader_AnnotHandlerMgr::ReleaseAnnot(CReader_Annot* pAnnot) { delete pAnnot; }
