/*
 * Receives what the host asks of link annotations and routes it by the current tool. Paint, mouse,
 * selection and focus events go to the designer in design mode and to the filler otherwise, chosen
 * anew on each call, while moving, resizing and menu commands go to the designer in either mode.
 * Hit testing, deletion, copy and paste, and page actions are done here, since they don't depend
 * on one half. Deleting and pasting both follow one order: change the page, hand an undo item to
 * the host, and mark the document modified.
 */
#include "annot/links/CPDE_LinkAnnotHandler.h"

#include <algorithm>

#include "annot/clipboard/CPDE_AnnotClipboard.h"
#include "annot/framework/annot_utilities.h"
#include "annot/links/CPDE_LinkAnnot.h"
#include "annot/links/link_geometry.h"
#include "annot/links/link_paint.h"
#include "annot/links/CPDE_LinkAnnotDesigner.h"
#include "annot/links/CPDE_LinkAnnotFiller.h"
#include "annot/links/CPDE_LinkAnnotUndo.h"
#include "annot/markup/markup_utilities.h"
#include "api/CReader_ActionHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IPDE_Undo.h"
#include "engine/core/CXML_Element.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"

// Design mode and view mode forward the same events to one half or the
// other.
#define LINK_BY_MODE(call) (Design() ? m_pDesigner->call : m_pFiller->call)

// Both halves exist for the handler's whole life, so a change of tool only changes the routing and
// loses no state in either half.
CPDE_LinkAnnotHandler::CPDE_LinkAnnotHandler(IPDE_App* pApp)
    : m_pApp(pApp),
      m_pFiller(std::make_unique<CPDE_LinkAnnotFiller>(pApp)),
      m_pDesigner(std::make_unique<CPDE_LinkAnnotDesigner>(pApp)) {}

CPDE_LinkAnnotHandler::~CPDE_LinkAnnotHandler() {
  m_pFiller.reset();
  m_pDesigner.reset();
}

// Asks the filler in any mode, because only the view half tracks a pressed link this way.
CReader_Annot* CPDE_LinkAnnotHandler::GetPressedLink() const { return m_pFiller->GetPressedLink(); }

// Goes straight to the designer without a page view, so it works whatever tool is active.
void CPDE_LinkAnnotHandler::MoveLink(CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                                     const CFX_WideString& description) {
  m_pDesigner->PlaceLink(nullptr, pAnnot, rect, description);
}

// The answer depends on the current tool's name alone; kindName has no influence. Without an
// application or a tool it is 0, which means view mode.
int CPDE_LinkAnnotHandler::IsDesignMode(const CFX_ByteString& kindName) {
  (void)kindName;
  IPDE_Tool* pTool = m_pApp ? m_pApp->GetCurrentTool() : nullptr;
  if (!pTool)
    return 0;
  CFX_ByteString name;
  pTool->GetName(name);
  return name == "Annot" || name == "Rectangle Link Tool" || name == "Quadrilateral Link Tool" ? 1 : 0;
}

// Links react under the hand tool, where they are followed, and under the tools that edit them.
// Under any other tool the answer is 0.
int CPDE_LinkAnnotHandler::CanAnswer(CReader_Annot* pAnnot) {
  (void)pAnnot;
  if (m_pApp && m_pApp->IsHandToolActive())
    return 1;
  return IsDesignMode(CFX_ByteString());
}

// The new object is handed out as a plain pointer and the handler keeps no reference to it.
CReader_Annot* CPDE_LinkAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) {
  return new CPDE_LinkAnnot(pPDFAnnot, pPage);
}

// Returns 1 only when the link has been removed. An annotation that is not a link, or one without
// a page or document, is left alone and gives 0.
int CPDE_LinkAnnotHandler::DeleteAnnot(CReader_Annot* pAnnot) {
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  IPDE_PEPage* pPage = pLink ? pLink->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc)
    return 0;
  // Built while the link still exists, because it needs the link's dictionary. The last argument
  // is 1 for a deletion and 0 for the creation recorded in PasteAnnot.
  auto* pItem = new CPDE_LinkAnnotUndoCreate(pPage, pLink->GetAnnotDict(), 1);
  pItem->SetDescription(u"Delete Link");
  // Taken now for the repaint at the end, since pLink must not be used once the page has deleted
  // it.
  const CFX_FloatRect rect = pLink->GetAnnotRect();
  // Focus and selection are given up first, so the document doesn't go on referring to a deleted
  // link.
  if (pDoc->GetFocusAnnot() == pLink)
    pDoc->SetFocusAnnot(nullptr, 0);
  pDoc->RemoveSelectedAnnot(pLink);
  // Recorded only once the link is really gone.
  if (!pPage->DeleteAnnot(pLink)) {
    pItem->Release();
    return 0;
  }
  // The item goes either to the undo list or back through Release; without the second branch it
  // would leak when there is no undo list.
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
  links::RepaintPageArea(pPage, rect, 5);
  pDoc->SetModified();
  return 1;
}

FX_RECT& CPDE_LinkAnnotHandler::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  return LINK_BY_MODE(GetViewBBox(rect, pPageView, pAnnot));
}

// Tests in two stages: a quick check against the widened bounding rectangle, then, for a link with
// quad points, its edges and its inside. A link without quad points is hit anywhere in the widened
// rectangle.
int CPDE_LinkAnnotHandler::HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  if (!pLink || !pPageView)
    return 0;
  float x = 0, y = 0;
  pPageView->DevicePointToPage(point.x, point.y, x, y);
  CFX_FloatRect r = pLink->GetAnnotRect();
  r.Normalize();
  FX_RECT device;
  pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, device);
  // Widening in device pixels and converting back keeps the tolerance at 5 pixels on screen at
  // every zoom level; a fixed margin in page units would grow and shrink with the zoom.
  device = annot::Inflated(device, 5);
  CFX_FloatRect c;
  pPageView->DeviceRectToPage(device.left, device.top, device.right, device.bottom, c);
  // Page y runs upwards and device y downwards, so the converted rectangle can come back with top
  // and bottom swapped.
  c.Normalize();
  if (!PointInFloatRect(x, y, c.left, c.right, c.bottom, c.top))
    return 0;
  if (pLink->HasQuadPoints()) {
    // Half of the border width plus 10 pixels, converted to page units: a border of 1 gives (1 +
    // 10) / 2 = 5.5 pixels to either side of an edge.
    const float t = PixelsToPointsMaxDpi(static_cast<float>(pLink->GetBorderWidth() + 10) / 2, 1.0f / 72.0f);
    std::vector<CFX_PointF> p;
    pLink->GetQuadPoints(p);
    // The modulo closes the outline: at i = 4 the edge runs from p[3] back to p[0].
    for (size_t i = 1; i <= 4; ++i) {
      const CFX_PointF& a = p[i - 1];
      const CFX_PointF& b = p[i % 4];
      // The negative amounts make the box larger, by t on each side. The box limits the hit to the
      // stretch beside this edge, and the distance test then narrows it to a band along the edge,
      // which matters for slanted edges whose box covers far more.
      const CFX_FloatRect box = DeflateFloatRect(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y),
                                                        std::max(a.y, b.y), -t, -t);
      if (PointInFloatRect(x, y, box.left, box.right, box.bottom, box.top) &&
          DistancePointToLine(x, y, a.x, a.y, b.x, b.y) <= t)
        return 1;
    }
    // Reached only when no edge was close enough, so what still counts is a point inside the
    // shape. A point in a corner of the bounding rectangle but outside the quadrilateral is no
    // hit.
    if (!PointInPolygon(p, x, y))
      return 0;
  }
  // A successful hit test also sets the cursor in design mode. In view mode the filler does that
  // on mouse move.
  if (Design())
    MKA_SetAnnotCursor(m_pApp, pPageView, 1);
  return 1;
}

int CPDE_LinkAnnotHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                  CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption, int nOption2) {
  return LINK_BY_MODE(OnDraw(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2));
}

void CPDE_LinkAnnotHandler::OnCreate(CReader_Annot* pAnnot) { LINK_BY_MODE(OnCreate(pAnnot)); }
void CPDE_LinkAnnotHandler::OnLoad(CReader_Annot* pAnnot) { LINK_BY_MODE(OnLoad(pAnnot)); }
void CPDE_LinkAnnotHandler::OnDelete(CReader_Annot* pAnnot) {
  if (Design())
    m_pDesigner->OnDelete(pAnnot);
}
void CPDE_LinkAnnotHandler::OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  LINK_BY_MODE(OnMouseEnter(pPageView, pAnnot));
}
void CPDE_LinkAnnotHandler::OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  LINK_BY_MODE(OnMouseExit(pPageView, pAnnot));
}
int CPDE_LinkAnnotHandler::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                         const PDE_Point& point) {
  return LINK_BY_MODE(OnLButtonDown(pPageView, pAnnot, nFlags, point));
}
int CPDE_LinkAnnotHandler::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                       const PDE_Point& point) {
  return LINK_BY_MODE(OnLButtonUp(pPageView, pAnnot, nFlags, point));
}
int CPDE_LinkAnnotHandler::OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                           const PDE_Point& point) {
  return LINK_BY_MODE(OnLButtonDblClk(pPageView, pAnnot, nFlags, point));
}
int CPDE_LinkAnnotHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                       const PDE_Point& point) {
  return LINK_BY_MODE(OnMouseMove(pPageView, pAnnot, nFlags, point));
}
int CPDE_LinkAnnotHandler::OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                                        const PDE_Point& point) {
  return LINK_BY_MODE(OnMouseWheel(pPageView, pAnnot, nFlags, zDelta, point));
}
int CPDE_LinkAnnotHandler::OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                         const PDE_Point& point) {
  return LINK_BY_MODE(OnRButtonDown(pPageView, pAnnot, nFlags, point));
}
int CPDE_LinkAnnotHandler::OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                       const PDE_Point& point) {
  return LINK_BY_MODE(OnRButtonUp(pPageView, pAnnot, nFlags, point));
}
int CPDE_LinkAnnotHandler::OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                           const PDE_Point& point) {
  return LINK_BY_MODE(OnRButtonDblClk(pPageView, pAnnot, nFlags, point));
}
void CPDE_LinkAnnotHandler::OnSelected(CReader_Annot* pAnnot) { LINK_BY_MODE(OnSelected(pAnnot)); }
void CPDE_LinkAnnotHandler::OnDeselected(CReader_Annot* pAnnot) { LINK_BY_MODE(OnDeselected(pAnnot)); }
int CPDE_LinkAnnotHandler::OnSetFocus(CReader_Annot* pAnnot) { return LINK_BY_MODE(OnSetFocus(pAnnot)); }
int CPDE_LinkAnnotHandler::OnKillFocus(CReader_Annot* pAnnot) { return LINK_BY_MODE(OnKillFocus(pAnnot)); }

// Grips exist only for editing, so view mode reports 0 without asking the designer.
int CPDE_LinkAnnotHandler::HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
  return Design() ? m_pDesigner->HitTestGrip(pPageView, pAnnot, point) : 0;
}
// This and the other drag methods below don't look at the mode: a drag is an edit, and the filler
// has no part in it.
int CPDE_LinkAnnotHandler::OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                    const FX_RECT& newRect, int bFirst) {
  return m_pDesigner->OnMoving(pPageView, pAnnot, oldRect, newRect, bFirst);
}
void CPDE_LinkAnnotHandler::OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                                       const PDE_Point& press, const PDE_Point& previous, const PDE_Point& current,
                                       int bFirst) {
  m_pDesigner->OnResizing(pPageView, pAnnot, nGrip, press, previous, current, bFirst);
}
void CPDE_LinkAnnotHandler::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                      const FX_RECT& newRect) {
  m_pDesigner->OnEndMove(pPageView, pAnnot, oldRect, newRect);
}
void CPDE_LinkAnnotHandler::OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                                        const PDE_Point& press, const PDE_Point& release) {
  m_pDesigner->OnEndResize(pPageView, pAnnot, nGrip, press, release);
}
// Draws nothing; the result only tells whether the link has quad points, and is 0 for an
// annotation that is not a link.
int CPDE_LinkAnnotHandler::DrawDragFrame(IPDE_PageView*, CReader_Annot* pAnnot, const FX_RECT&, const FX_RECT&, int) {
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  return pLink && pLink->HasQuadPoints() ? 1 : 0;
}
void CPDE_LinkAnnotHandler::MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot,
                                       const FX_RECT& oldRect, const FX_RECT& newRect) {
  m_pDesigner->MoveToPage(pSource, pTarget, pAnnot, oldRect, newRect);
}
void CPDE_LinkAnnotHandler::OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                            const CFX_FloatRect& rect, int nCode) {
  m_pDesigner->OnEndMoveToPage(pPageView, pAnnot, rect, nCode);
}
// Commands are the designer's business in both modes; the kind name is dropped here, though the
// two menu methods below pass it on.
int CPDE_LinkAnnotHandler::IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) {
  (void)kindName;
  return m_pDesigner->IsCommandEnabled(nCommand);
}
HMENU CPDE_LinkAnnotHandler::BuildContextMenu(const CFX_ByteString& kindName) {
  return m_pDesigner->BuildContextMenu(kindName);
}
void CPDE_LinkAnnotHandler::OnContextMenuCommand(PDE_Value value, const CFX_ByteString& kindName, int nCommand) {
  m_pDesigner->OnContextMenuCommand(value, kindName, nCommand);
}

// Writes the link into a new record that the caller receives as a plain pointer and has to free.
// If writing fails, the half-filled record is deleted here and the result is null.
CXML_Element* CPDE_LinkAnnotHandler::CopyAnnot(CReader_Annot* pAnnot) {
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  if (!pLink)
    return nullptr;
  CPDE_AnnotClipboard serializer(pLink->GetPDFDocument());
  auto* pRecord = new CXML_Element;
  if (!WriteAnnotRecord(pLink, &serializer, pRecord)) {
    delete pRecord;
    return nullptr;
  }
  return pRecord;
}

// Adds a bare annotation of the recorded subtype and kind to the page, fills it from the record,
// and then moves it to rect. Returns null when there is no record, page or document, or when the
// page gives back no link.
CReader_Annot* CPDE_LinkAnnotHandler::PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage,
                                                 const CFX_FloatRect& rect) {
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pRecord || !pDoc || !pDoc->GetPDFDocument())
    return nullptr;
  CFX_ByteString subtype;
  CFX_ByteString kind;
  GetRecordSubtype(subtype, pRecord);
  GetRecordKind(kind, pRecord);
  auto* pDict = new CPDF_Dictionary;
  pDict->SetAtName("Type", "Annot");
  if (!subtype.IsEmpty())
    pDict->SetAtName("Subtype", subtype);
  if (!kind.IsEmpty())
    pDict->SetAtName("IT", kind);
  // The link has to be on the page before the record is read, because ReadAnnotRecord fills an
  // existing annotation.
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pPage->AddAnnotFromDict(pDict, -1));
  if (!pLink)
    return nullptr;
  CPDE_AnnotClipboard serializer(pDoc->GetPDFDocument());
  if (!ReadAnnotRecord(pRecord, &serializer, pLink))
    return pLink;
  // Setting the rectangle alone would leave the quad points at the place they were copied from, so
  // they are shifted first.
  if (pLink->HasQuadPoints()) {
    IPDE_DocView* pDocView = pDoc->GetActiveDocView();
    IPDE_PageView* pPageView = pDocView ? pDocView->GetPageView(pPage->GetPageIndex()) : nullptr;
    if (pPageView) {
      const CFX_FloatRect now = pLink->GetAnnotRect();
      FX_RECT from, to;
      pPageView->PageRectToDevice(now.left, now.right, now.bottom, now.top, from);
      pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, to);
      // The distance between the two centres in device pixels: from 80 to 120 has its centre at
      // 100, to 110 to 150 at 130, so dx is 30.
      const int dx = (to.left + to.right) / 2 - (from.left + from.right) / 2;
      const int dy = (to.top + to.bottom) / 2 - (from.top + from.bottom) / 2;
      float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      // A distance can't be converted directly, because the mapping also contains the page's
      // offset. Converting the origin and the point (dx, dy) and subtracting cancels that offset.
      // On an unrotated page 792 points high at one pixel per point, (0, 0) gives (0, 792) and
      // (30, -20) gives (30, 812), a shift of 30 and 20.
      pPageView->DevicePointToPage(0, 0, x0, y0);
      pPageView->DevicePointToPage(dx, dy, x1, y1);
      std::vector<CFX_PointF> points;
      pLink->GetQuadPoints(points);
      for (CFX_PointF& p : points)
        p = CFX_PointF(p.x + x1 - x0, p.y + y1 - y0);
      pLink->SetQuadPoints(points);
      pLink->ResetAppearance();
    }
  }
  // Set after the quad points, so that the rectangle the caller asked for is the one that remains.
  pLink->SetRect(rect);
  pLink->ResetAppearance();
  pPage->UpdateAnnotInOtherViews(nullptr, pLink);
  pDoc->SetModified();
  // Recorded last, when the position and appearance are final.
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->AddItem(pDoc, new CPDE_LinkAnnotUndoCreate(pPage, pLink->GetAnnotDict(), 0), 0);
  return pLink;
}

// Either of the two permissions is enough; without a document the answer is 0.
int CPDE_LinkAnnotHandler::CanModify(IPDE_PEDocument* pDoc, const CFX_ByteString& kindName) {
  (void)kindName;
  if (!pDoc)
    return 0;
  return pDoc->IsAllowed(0x20) || pDoc->IsAllowed(0x08) ? 1 : 0;
}

// Runs the link's additional action for its page being opened (PO) or closed (PC). A link without
// an entry for the event is passed over quietly.
void CPDE_LinkAnnotHandler::RunPageAction(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int bOpen) {
  (void)pPageView;
  CPDE_LinkAnnot* pLink = AsLinkAnnot(pAnnot);
  CPDF_Dictionary* pDict = pLink ? pLink->GetAnnotDict() : nullptr;
  // An action may itself turn the page and so lead back here; the flag makes such a nested call
  // return at once instead of recursing. It belongs to the handler, so it holds back the page
  // actions of all links meanwhile.
  if (!pDict || !pDict->KeyExist("AA") || m_bInPageAction)
    return;
  CPDF_Dictionary* pAA = pLink->GetAdditionalActions();
  CPDF_Dictionary* pAction = pAA ? pAA->GetDict(bOpen ? "PO" : "PC") : nullptr;
  IPDE_PEDocument* pDoc = annot::DocumentOf(pLink);
  CReader_ActionHandler* pHandler = m_pApp ? m_pApp->GetActionHandler() : nullptr;
  if (!pAction || !pDoc || !pHandler)
    return;
  // Set only after the checks above, so an early return can't leave it on and block later page
  // actions.
  m_bInPageAction = 1;
  pHandler->DoAnnotAAction(CPDF_Action(pAction), bOpen ? 6 : 7, pDoc, pDoc->GetActiveDocView());
  m_bInPageAction = 0;
}
