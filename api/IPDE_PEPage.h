#pragma once

// One page of an open document as modules see it. The document makes it on
// the first request for its index and owns it. The engine page is loaded and
// parsed only when asked for; the page keeps its annotation objects and its
// annotation list in step with the page's "Annots" array, the order of its
// form widgets, its page views (one per document view), its text page and a
// list of highlight rectangles that its page views draw.
//
// "Iterator order" below is the order of CReader_AnnotIteratorEx over the
// page's annotation objects.

#include "api/IPDE_PageView.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Annot;
class CPDF_Dictionary;
class CPE_PageAnnotList;
class CReader_Annot;
class IReader_TextPage;

using PDE_AnnotArray = CFX_ArrayTemplate<CReader_Annot*>;

class IPDE_PEPage {
 public:
  virtual ~IPDE_PEPage() = default;
  virtual IPDE_PEDocument* GetDocument() { return nullptr; }
  // The engine page, loaded on first use; null for dynamic XFA documents.
  virtual CPDF_Page* GetPDFPage() { return nullptr; }
  // Parses the content once: 1 when it parsed now, else 0.
  virtual int ParsePage() { return 0; }
  // The same for drawing and other work that must not wait: a page whose
  // content takes long to decode is read in the background meanwhile, and
  // 0 is returned (IsParsed stays 0) until it is there.
  virtual int ParsePageWithoutWaiting() { return ParsePage(); }
  virtual CPDF_Page* GetAnnotListPage() { return nullptr; }
  virtual int GetPageIndex() { return 0; }
  virtual CReader_Annot* AddAnnotFromDict(CPDF_Dictionary* pAnnotDict, int nPos) { (void)pAnnotDict; (void)nPos; return nullptr; }
  // A new annotation of the subtype over the rectangle, appended.
  virtual CReader_Annot* CreateAnnot(const CFX_ByteString& subtype, const CFX_FloatRect& rect) { (void)subtype; (void)rect; return nullptr; }
  // Appends an existing annotation dictionary.
  virtual CReader_Annot* AddAnnotDict(CPDF_Dictionary* pAnnotDict) { (void)pAnnotDict; return nullptr; }
  // Removes and releases the annotation; 0 for null, else 1.
  virtual int DeleteAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  virtual int MoveAnnotToPage(IPDE_PEPage* pTarget, CReader_Annot* pAnnot) { (void)pTarget; (void)pAnnot; return 0; }
  virtual int CountAnnots() { return 0; }
  virtual CReader_Annot* GetAnnot(int index) { (void)index; return nullptr; }
  virtual CReader_Annot* GetAnnotByDict(const CPDF_Dictionary* pAnnotDict) { (void)pAnnotDict; return nullptr; }
  virtual CReader_Annot* GetAnnotById(int nId) { (void)nId; return nullptr; }
  virtual int HasAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  virtual CPE_PageAnnotList* GetAnnotDictList() { return nullptr; }
  // The page's focus annotation while it is also the document's.
  virtual CReader_Annot* GetFocusAnnot() { return nullptr; }
  virtual void SetFocusAnnot(CReader_Annot* pAnnot) { (void)pAnnot; }
  // Type lookups compare "Subtype" exactly; null matches any. No wrap.
  virtual CReader_Annot* GetLastAnnotOfType(const char* subtype) { (void)subtype; return nullptr; }
  virtual CReader_Annot* GetFirstAnnotOfType(const char* subtype) { (void)subtype; return nullptr; }
  virtual CReader_Annot* GetNextAnnotOfType(CReader_Annot* pCurrent, const char* subtype) { (void)pCurrent; (void)subtype; return nullptr; }
  virtual CReader_Annot* GetPrevAnnotOfType(CReader_Annot* pCurrent, const char* subtype) { (void)pCurrent; (void)subtype; return nullptr; }
  virtual int CountPageViews() { return 0; }
  virtual IPDE_PageView* GetPageView(IPDE_DocView* pDocView) { (void)pDocView; return nullptr; }
  virtual IPDE_PageView* GetPageViewAt(int index) { (void)index; return nullptr; }
  virtual int HasPageView(IPDE_PageView* pPageView) { (void)pPageView; return 0; }
  // Repaints the annotation in every page view but the source.
  virtual void UpdateAnnotInOtherViews(IPDE_PageView* pSource, CReader_Annot* pAnnot) { (void)pSource; (void)pAnnot; }
  virtual void NotifyOtherViews(IPDE_PageView* pSource, const PDE_FloatRectArray& rects) { (void)pSource; (void)rects; }
  virtual void LockPage() {}
  virtual void UnlockPage() {}
  virtual int IsLocked() { return 0; }
  virtual int IsParsed() { return 0; }
  virtual void* GetXFAPage() { return nullptr; }
  virtual int IsXFAPage() { return 0; }
  virtual void* CreateXFAPage() { return nullptr; }
  virtual CReader_Annot* LoadAnnotByXFAWidget(void* pWidget) { (void)pWidget; return nullptr; }
  virtual int GetAnnotZOrder(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  // Gives a widget a position in the widget order; the position it ends with.
  virtual int SetAnnotZOrder(CReader_Annot* pAnnot, int nPos) { (void)pAnnot; (void)nPos; return 0; }
  // Appends an annotation object coming from another page.
  virtual void AttachAnnot(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual CReader_Annot* InsertAnnot(const CFX_ByteString& subtype, CPDF_Dictionary* pAnnotDict, int nPos) { (void)subtype; (void)pAnnotDict; (void)nPos; return nullptr; }
  virtual CReader_Annot* CreateAnnotObject(CPDF_Annot* pPDFAnnot, int nPos) { (void)pPDFAnnot; (void)nPos; return nullptr; }
  virtual int LoadAnnots() { return 0; }
  virtual int LoadXFAWidgets() { return 0; }
  virtual CPDF_Page* LoadPDFPage() { return nullptr; }
  // Frees the engine page's render cache unless the page is locked.
  virtual void ReleasePageData() {}
  virtual void OnReserved45() {}
  virtual int OnReserved46() { return 0; }
  virtual PDE_AnnotArray* GetAnnotArray() { return nullptr; }
  virtual int IsAnnotsModified() { return 0; }
  virtual int IsWidgetsModified() { return 0; }
  virtual void AddHighlightRects(const PDE_FloatRectArray& rects, int bDraw) { (void)rects; (void)bDraw; }
  virtual int ClearHighlightRects() { return 0; }
  virtual int GetHighlightRects(PDE_FloatRectArray& rects) { (void)rects; return 0; }
  virtual IReader_TextPage* GetTextPage() { return nullptr; }
  virtual CReader_Annot* GetCurrentAnnot() { return nullptr; }
  // The page view shown in the viewer window.
  virtual IPDE_PageView* FindPageViewByViewer(HWND hViewer) { (void)hViewer; return nullptr; }
};
