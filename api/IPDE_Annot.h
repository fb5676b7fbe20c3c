#pragma once

// The service of the base annotation module "BaseAnnot": registration of
// annotation handlers and action back-ends, the markup service, selection
// and deletion of annotations, the drag outline, grid snapping, cursors,
// spell checking and relative file paths. Other modules reach it with
// GetBaseAnnot.

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class IGlobalWnd;
class IPDE_AnnotActPageHandler;
class IPDE_AnnotHandler;
class IPDE_AnnotIterator;
class IPDE_AnnotMarkupHandler;
class IPropertyBox;

// Told before and after an operation on the annotation selection: 0 delete
// or cut, 1 align, 2 centre, 3 distribute, 5 keyboard resize, 6 keyboard
// move, 7 paste.
class IPDE_AnnotSelectionNotify {
 public:
  virtual ~IPDE_AnnotSelectionNotify() = default;
  virtual void OnOperationBegin(IPDE_PEDocument* pDoc, int nOperation) { (void)pDoc; (void)nOperation; }
  virtual void OnOperationEnd(IPDE_PEDocument* pDoc, int nOperation) { (void)pDoc; (void)nOperation; }
};

class IPDE_Annot {
 public:
  virtual ~IPDE_Annot() = default;
  // A later handler of the same type key wins lookups by type.
  virtual void RegisterAnnotHandler(IPDE_AnnotHandler* pHandler) { (void)pHandler; }
  // Owner kinds: 0 annotations, 1 bookmarks, 2 pages.
  virtual void RegisterActPageHandler(int nKind, IPDE_AnnotActPageHandler* pHandler) { (void)nKind; (void)pHandler; }
  virtual void SetMarkupHandler(IPDE_AnnotMarkupHandler* pHandler) { (void)pHandler; }
  virtual IPDE_AnnotMarkupHandler* GetMarkupHandler() { return nullptr; }
  virtual int IsAnnotEditable(IPDE_PageView* pPageView, PDE_Value value) { (void)pPageView; (void)value; return 0; }
  // The caller frees the iterator with Release. Empty filters keep every
  // annotation.
  virtual IPDE_AnnotIterator* CreateAnnotIterator(IPDE_PEPage* pPage, const CFX_ByteString& type,
                                                  const CFX_ByteString& kind) { (void)pPage; (void)type; (void)kind; return nullptr; }
  virtual IPropertyBox* GetPropertyBox() { return nullptr; }
  virtual IGlobalWnd* GetGlobalWnd() { return nullptr; }
  // Cursors are the program's cursor resources (platform
  // SetWindowResourceCursor); 0 for none. Kinds 0-11.
  virtual UINT GetCursor(int nKind) { (void)nKind; return 0; }
  virtual UINT GetDragCursor(int nIndex) { (void)nIndex; return 0; }
  virtual void SelectAnnotsInRect(IPDE_PageView* pPageView, const FX_RECT& rect) { (void)pPageView; (void)rect; }
  virtual void SelectAnnot(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot) { (void)pDoc; (void)pAnnot; }
  virtual int CanDeleteSelection(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual int CanDeleteAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  virtual int DeleteSelection(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual int DeleteAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  // The drag outline: a device rectangle, or points of an engine path
  // (target 0 outline and fill, 1 fill only, 2 outline only).
  virtual void SetDragMark(IPDE_PageView* pPageView, const FX_RECT& rect) { (void)pPageView; (void)rect; }
  virtual void AddDragMarkPoint(IPDE_PageView* pPageView, const PDE_Point& point, int nPointKind, int nTarget) { (void)pPageView; (void)point; (void)nPointKind; (void)nTarget; }
  virtual void ClearDragMark() {}
  // The new number of listeners.
  virtual int AddSelectionNotify(IPDE_AnnotSelectionNotify* pNotify) { (void)pNotify; return 0; }
  // The spell-check engine; null when none is loaded.
  virtual void* GetSpellCheckMgr() { return nullptr; }
  // The text of a context-menu entry of the document's edit controls.
  virtual CFX_WideString& LoadPopupMenuString(CFX_WideString& out, IPDE_PEDocument* pDoc, UINT nId) {
    (void)pDoc;
    (void)nId;
    return out;
  }
  virtual int IsSnapToGrid() { return 0; }
  // Device positions of the grid lines of the page view (major first).
  virtual int GetGridLines(IPDE_PageView* pPageView, CFX_ArrayTemplate<int>& xs, CFX_ArrayTemplate<int>& ys) { (void)pPageView; (void)xs; (void)ys; return 0; }
  virtual int GetMajorGridLines(IPDE_PageView* pPageView, CFX_ArrayTemplate<int>& xs, CFX_ArrayTemplate<int>& ys) { (void)pPageView; (void)xs; (void)ys; return 0; }
  // A device point or rectangle to page space, onto the grid lines it lies on.
  virtual void SnapPoint(IPDE_PageView* pPageView, int x, int y, float& px, float& py) { (void)pPageView; (void)x; (void)y; (void)px; (void)py; }
  virtual void SnapRect(IPDE_PageView* pPageView, int left, int top, int right, int bottom, CFX_FloatRect& rect) { (void)pPageView; (void)left; (void)top; (void)right; (void)bottom; (void)rect; }
  // The target path relative to the folder of the base path.
  virtual CFX_WideString& GetRelativePath(CFX_WideString& out, const CFX_WideString& base, const CFX_WideString& target) { (void)base; out = target; return out; }
};

// The service of the module named "BaseAnnot"; null without the module.
inline IPDE_Annot* GetBaseAnnot(IPDE_App* pApp) {
  return pApp ? dynamic_cast<IPDE_Annot*>(pApp->GetModuleByName("BaseAnnot")) : nullptr;
}
