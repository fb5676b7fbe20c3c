#pragma once

// The design half of the signature widget handler: while the select tool or
// the sign tool is current, signature fields are labelled boxes with grips
// that are moved (also to another page), resized, deleted, copied, cut,
// pasted, multiplied into a grid of copies and used as the defaults of new
// signature fields. Every change is one undo step. Signed fields have no
// grips and are neither copied, cut nor deleted.

#include <memory>
#include <vector>

#include "api/IGlobalWnd.h"
#include "api/IPDE_AnnotDesigner.h"
#include "api/IPDE_SignatureService.h"
#include "engine/graphics/CFX_FloatRect.h"

class CSG_AnnotHandler;
class CSG_Module;
class CSG_Serializer;
class CSG_SignatureF;
class IPDE_UndoItem;

// A form designer told of signature fields the designer adds, removes,
// renames or moves, and asked for its own commands.
class IPDE_FormDesignerNotify {
 public:
  virtual ~IPDE_FormDesignerNotify() = default;
  virtual void OnFieldAdded(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnReserved1(PDE_Value a, PDE_Value b) { (void)a; (void)b; }
  virtual void OnUseCurrentAsDefaults(IPDE_PageView* pPageView) { (void)pPageView; }
  virtual void OnCreateMultipleCopies(IPDE_PageView* pPageView) { (void)pPageView; }
  virtual void OnFieldRemoved(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnReserved5() {}
  virtual void OnReserved6() {}
};

// A signature service that also keeps form designers (installed from
// outside the program; nothing here installs one): it lists the designers
// to tell and re-applies a page's tab order (1 rows, 2 columns).
class ISG_DesignerService : public IPDE_SignatureService {
 public:
  virtual int CountDesigners() { return 0; }
  virtual IPDE_FormDesignerNotify* GetDesigner(int index) { (void)index; return nullptr; }
  virtual void SetTabOrder(IPDE_PEPage* pPage, int nOrder) { (void)pPage; (void)nOrder; }
};

class CSG_Designer : public IPDE_AnnotDesigner, public IFieldMulCopiesNotify, public IPDE_FormDesignerNotify {
 public:
  CSG_Designer(CSG_AnnotHandler* pHandler, CSG_Module* pModule);
  ~CSG_Designer() override;

  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
             const CFX_Matrix* pMatrix, int nOption, int nOption2) override;
  int DeleteAnnot(CReader_Annot* pAnnot) override;
  void OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  void OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) override;
  int OnLButtonDown(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  int OnLButtonUp(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  int OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  int OnRButtonUp(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  void OnSelected(CReader_Annot* pAnnot) override { Refresh(pAnnot); }
  void OnDeselected(CReader_Annot* pAnnot) override { Refresh(pAnnot); }
  int OnSetFocus(CReader_Annot* pAnnot) override {
    Refresh(pAnnot);
    return 1;
  }
  int OnKillFocus(CReader_Annot* pAnnot) override {
    Refresh(pAnnot);
    return 1;
  }
  int OnFocusChanged(CReader_Annot*) override { return 1; }
  int CanMove() override { return 1; }
  int CanResize() override { return 1; }
  int HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) override;
  void OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                  const PDE_Point& previous, const PDE_Point& current, int bFirst) override;
  void OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                 const FX_RECT& newRect) override;
  void OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                   const PDE_Point& release) override;
  void MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                  const FX_RECT& newRect) override;
  void OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                       int nCode) override;
  int IsCommandEnabled(int) override { return 1; }
  HMENU BuildContextMenu(const CFX_ByteString& kindName) override;
  void OnContextMenuCommand(PDE_Value value, const CFX_ByteString& kindName, int nCommand) override;
  int CanCopy(const CFX_ByteString& kindName) override;
  int CanCut(const CFX_ByteString& kindName) override { return CanCopy(kindName); }
  int CanPaste(const CFX_ByteString& kindName) override;
  CXML_Element* CopyAnnot(CReader_Annot* pAnnot) override;
  CReader_Annot* PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) override;
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) override;
  int CanDelete(CReader_Annot* pAnnot);
  int CanModify() { return 1; }
  // The annotation goes away.
  void Forget(CReader_Annot* pAnnot) {
    if (pAnnot == m_pHovered) m_pHovered = nullptr, m_pHoveredView = nullptr;
  }

  // IFieldMulCopiesNotify:
  void OnCopiesChanged(const std::vector<PDE_FieldCopies>& entries, int bPreview, int bKeepNames) override;
  // IPDE_FormDesignerNotify:
  void OnUseCurrentAsDefaults(IPDE_PageView* pPageView) override { UseCurrentAsDefaults(pPageView); }
  void OnCreateMultipleCopies(IPDE_PageView* pPageView) override;

  // Writes the first selected signature widget's look to the settings new
  // signature fields start from.
  void UseCurrentAsDefaults(IPDE_PageView* pPageView);
  // Makes the copies of the request as one undo step "Create Copies".
  void ApplyCopies(const std::vector<PDE_FieldCopies>& entries, int bKeepNames);
  // The open copies request's entries (empty without one).
  const std::vector<PDE_FieldCopies>& GetRequestEntries() const;

  // The eight grip squares (6 x 6) of a device rectangle, grips 2 to 9.
  static std::vector<FX_RECT> GripRects(const FX_RECT& rect);
  // The grip under the point: 2-9, 1 in the body, 0 outside.
  static int GripAtPoint(const FX_RECT& rect, const PDE_Point& point);
  static int CursorOfGrip(int nGrip);
  // The rectangle a grip drag by (dx, dy) makes of the device rectangle,
  // normalised.
  static FX_RECT ResizedRect(const FX_RECT& rect, int nGrip, int dx, int dy);
  // The drag point snapped to the page edges and grid lines when snapping is
  // on (the left and the top edge win ties).
  static PDE_Point SnapPoint(IPDE_App* pApp, IPDE_PageView* pPageView, const PDE_Point& point);
  static PDE_Point SnapPointTo(const PDE_Point& point, const FX_RECT& pageRect, const CFX_ArrayTemplate<int>& xs,
                               const CFX_ArrayTemplate<int>& ys);
  // The rectangle kept inside the page area of the view.
  static FX_RECT ClampToPage(IPDE_PageView* pPageView, const FX_RECT& rect);
  // The designers of the host's designer service hear that the field was
  // added (bAdded) or is being removed.
  static void NotifyListeners(CSG_Module* pModule, CReader_Annot* pAnnot, int bAdded);
  // The page's tab order ("Tabs" R or C) applied again by that service.
  static void ApplyTabOrder(CSG_Module* pModule, IPDE_PEPage* pPage);
  // The face of field labels: "Tahoma" or what stands in for it, else the
  // first face the system has.
  static CFX_ByteString LabelFace();

 private:
  struct CopiesRequest {
    std::vector<PDE_FieldCopies> entries;
    int bKeepNames = 0;
    int bPreview = 0;
    IPDE_PageView* pPageView = nullptr;
  };

  void Refresh(CReader_Annot* pAnnot);
  void Commit(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& deviceRect);
  void AddUndo(IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem);
  FX_RECT ResizeFromPoints(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                           const PDE_Point& point);

  CSG_AnnotHandler* m_pHandler;
  CSG_Module* m_pModule;
  std::unique_ptr<CopiesRequest> m_pRequest;
  CReader_Annot* m_pHovered = nullptr;
  IPDE_PageView* m_pHoveredView = nullptr;
};
