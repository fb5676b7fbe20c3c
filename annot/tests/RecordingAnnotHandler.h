/*
 * Stands in for a real annotation handler, so a test can drive the manager and then check which
 * calls arrived. Most answers are constants; the ones that vary come from public fields, which a
 * test sets before sending the event concerned. Calls leave their traces in public vectors: text
 * entries in call order, plus separate records for finished moves and for drops on a page. Those
 * records are not in the text log, so their order relative to its entries is lost. Nothing here
 * empties the vectors, so traces from one step are still there in the next.
 */
#pragma once

// An annotation handler for tests: every annotation of its type is a
// design-mode object whose body is its whole box; it records what the
// manager asks of it.

#include <memory>
#include <string>
#include <vector>

#include "annot/clipboard/CPDE_AnnotClipboard.h"
#include "annot/framework/CPDE_Annot.h"
#include "api/IPDE_AnnotHandler.h"
#include "api/IPDE_PageView.h"
#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Annot.h"

namespace annottest {

class RecordingHandler : public IPDE_AnnotHandler {
 public:
  // The design value is handed back unchanged for whatever type is asked about; passing 0 gives a
  // handler that answers no to design mode.
  explicit RecordingHandler(const char* type, int design = 1) : m_Type(type), m_nDesign(design) {}
  int CanAnswer(CReader_Annot*) override { return 1; }
  int IsDesignMode(const CFX_ByteString&) override { return m_nDesign; }
  int IsWidgetHandler(const CFX_ByteString&) override { return m_bWidget; }
  int CanMove(const CFX_ByteString&) override { return 1; }
  int CanResize(const CFX_ByteString&) override { return 1; }
  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = m_Type; }
  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = m_Type; }
  CReader_Annot* NewAnnot(CPDF_Annot* p, IPDE_PEPage* pPage) override {
    // Counts creations only: releasing an annotation does not lower it, so two made and one
    // released still reads 2.
    ++m_nMade;
    return new CPDE_Annot(p, pPage);
  }
  // Pairs with the new in NewAnnot. The object is deleted through its base type, so an annotation
  // passed here must come from new.
  void ReleaseAnnot(CReader_Annot* p) override { delete p; }
  // The entry is logged before OnRemove runs, so anything an override logs follows "delete", and
  // the override's result becomes the answer. The annotation itself is not freed here.
  int DeleteAnnot(CReader_Annot* p) override {
    m_Log.push_back("delete");
    return OnRemove(p);
  }
  // Takes the deleted annotation off its page.
  virtual int OnRemove(CReader_Annot* p) { (void)p; return 1; }
  FX_RECT& GetViewBBox(FX_RECT& rect, IPDE_PageView* pView, CReader_Annot* p) override {
    const CFX_FloatRect r = p->GetPDFAnnot()->GetRect();
    // The order is left, right, bottom, top. All four are floats, so swapped arguments would still
    // compile and give a wrong box.
    pView->PageRectToDevice(r.left, r.right, r.bottom, r.top, rect);
    return rect;
  }
  // Paints nothing; only the log shows that it was called.
  int OnDraw(IPDE_PageView*, HDC, CReader_Annot*, CFX_RenderDevice*, const CFX_Matrix*, int, int) override {
    m_Log.push_back("draw");
    return 1;
  }
  // Records the call and draws the normal appearance as every handler does
  // by default.
  int DrawAppearance(IPDE_PageView* pView, HDC hDC, CReader_Annot* p, CFX_RenderDevice* pDevice,
                     const CFX_Matrix* pMatrix, int a, int b) override {
    m_Log.push_back("appearance");
    // The class qualifier is essential: an unqualified call would come back to this override and
    // recurse without end. The base result is dropped, and the answer is 1.
    IPDE_AnnotHandler::DrawAppearance(pView, hDC, p, pDevice, pMatrix, a, b);
    return 1;
  }
  void OnMouseEnter(IPDE_PageView*, CReader_Annot*) override {}
  void OnMouseExit(IPDE_PageView*, CReader_Annot*) override {}
  int OnLButtonDown(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override {
    m_Log.push_back("ldown");
    return 1;
  }
  int OnLButtonUp(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  int OnLButtonDblClk(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 1; }
  int OnMouseMove(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 0; }
  int OnMouseWheel(IPDE_PageView*, CReader_Annot*, UINT, short, const PDE_Point&) override { return 0; }
  // Leaves no log entry, unlike OnRButtonUp, which logs "rup" whatever was answered here.
  int OnRButtonDown(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return m_nRButtonAnswer; }
  int OnRButtonUp(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override {
    m_Log.push_back("rup");
    return 1;
  }
  int OnRButtonDblClk(IPDE_PageView*, CReader_Annot*, UINT, const PDE_Point&) override { return 0; }
  void OnSelected(CReader_Annot*) override {}
  void OnDeselected(CReader_Annot*) override {}
  int OnSetFocus(CReader_Annot*) override { return 1; }
  int OnKillFocus(CReader_Annot*) override { return 1; }
  int IsPopupShown(IPDE_PageView*, CReader_Annot*) override { return 0; }
  void ShowPopup(IPDE_PageView*, CReader_Annot*) override {}
  void HidePopup(IPDE_PageView*, CReader_Annot*) override {}
  // The point is ignored, so every position hits the same grip until m_nGrip is changed.
  int HitTestGrip(IPDE_PageView*, CReader_Annot*, const PDE_Point&) override { return m_nGrip; }
  int OnMoving(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&, int) override { return 0; }
  void OnResizing(IPDE_PageView*, CReader_Annot*, int, const PDE_Point&, const PDE_Point& last, const PDE_Point& now,
                  int bFirst) override {
    // With integer coordinates, a first call with last at (10,20) and now at (15,26) logs
    // "resizing 1 10,20 15,26". The grip and the starting point are left out.
    m_Log.push_back("resizing " + std::to_string(bFirst) + " " + Text(last) + " " + Text(now));
  }
  void OnEndMove(IPDE_PageView*, CReader_Annot* p, const FX_RECT& o, const FX_RECT& n) override {
    // Keeps the shift of the top left corner, new minus old: from (100,50) to (130,40) gives dx 30
    // and dy -10. A change of size would not show.
    m_Moves.push_back({p, n.left - o.left, n.top - o.top});
  }
  void OnEndResize(IPDE_PageView*, CReader_Annot*, int nGrip, const PDE_Point&, const PDE_Point& up) override {
    m_Log.push_back("end-resize " + std::to_string(nGrip) + " " + Text(up));
  }
  void OnCancelMove(IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT&) override {
    m_Log.push_back("cancel");
  }
  void OnCancelResize(IPDE_PageView*, CReader_Annot*, int nGrip, const PDE_Point&, const PDE_Point& up) override {
    m_Log.push_back("cancel-resize " + std::to_string(nGrip) + " " + Text(up));
  }
  void MoveToPage(IPDE_PageView*, IPDE_PageView*, CReader_Annot*, const FX_RECT&, const FX_RECT& n) override {
    // Logs the absolute corner of the new rectangle, not a shift as OnEndMove does.
    m_Log.push_back("to-page " + std::to_string(n.left) + "," + std::to_string(n.top));
  }
  void OnEndMoveToPage(IPDE_PageView*, CReader_Annot* p, const CFX_FloatRect& rect, int nCode) override {
    m_Placed.push_back({p, rect, nCode});
  }
  int IsCommandEnabled(const CFX_ByteString&, int) override { return 1; }
  HMENU BuildContextMenu(const CFX_ByteString&) override { return nullptr; }
  void OnContextMenuCommand(PDE_Value, const CFX_ByteString&, int) override {}
  int CanCopy(const CFX_ByteString&) override { return 1; }
  int CanCut(const CFX_ByteString&) override { return 1; }
  int CanPaste(const CFX_ByteString&) override { return 1; }
  CXML_Element* CopyAnnot(CReader_Annot* p) override {
    auto* pRecord = new CXML_Element;
    // The serializer lives only for this call and is built on the annotation's own document, so
    // the annotation must have a PDF annotation behind it. The record is not kept here; freeing it
    // falls to whoever receives it.
    CPDE_AnnotClipboard serializer(p->GetPDFAnnot()->GetDocument());
    WriteAnnotRecord(p, &serializer, pRecord);
    return pRecord;
  }
  // Creates nothing even though CanPaste answers 1, so m_nMade stays the same.
  CReader_Annot* PasteAnnot(CXML_Element*, IPDE_PEPage*, const CFX_FloatRect&) override { return nullptr; }
  int CanModify(IPDE_PEDocument*, const CFX_ByteString&) override { return 1; }
  CFX_WideString& GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString&) override { return title; }

  static std::string Text(const PDE_Point& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

  // The pointer is not owned and dangles once the annotation is released; after that it must not
  // be followed.
  struct Move {
    CReader_Annot* pAnnot;
    int dx;
    int dy;
  };
  struct Placed {
    CReader_Annot* pAnnot;
    CFX_FloatRect rect;
    int nCode;
  };
  CFX_ByteString m_Type;
  int m_nDesign;
  int m_nMade = 0;
  int m_bWidget = 0;
  int m_nGrip = 1;           // what HitTestGrip answers (1: the body)
  int m_nRButtonAnswer = 1;  // what OnRButtonDown answers
  std::vector<std::string> m_Log;
  std::vector<Move> m_Moves;
  std::vector<Placed> m_Placed;
};

}  // namespace annottest
