/*
 * Two families of drawing tools share one way of making a comment. A drag tool keeps two device
 * points from press to release; a vertex tool collects clicks as page points, with an extra last
 * entry that follows the cursor, until a double click. In both, EndDrawing checks the size and
 * then calls CreateAnnot, sets the geometry, and calls WriteIdentity and FinishAnnot in that
 * order, since FinishAnnot measures the geometry and reads the creation date. m_Kind, a row of
 * kKinds, supplies the names, the settings section and the measuring mode. Previews read the
 * stored settings again on each paint, and holding Ctrl at the press turns the gesture into a
 * selection rectangle.
 */
#include "annot/drawing/CPDE_DrawingAnnotShapeTools.h"

#include <algorithm>
#include <cmath>

#include "annot/drawing/CPDE_DrawingAnnotLine.h"
#include "annot/drawing/CPDE_DrawingAnnotModule.h"
#include "annot/drawing/CPDE_DrawingAnnotVertexChain.h"
#include "annot/drawing/CPDE_DrawingAnnotUndo.h"
#include "annot/drawing/drawing_endings.h"
#include "annot/drawing/drawing_feedback.h"
#include "annot/drawing/drawing_measure.h"
#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotDashPattern.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_paths.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_RegistryManager.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/tool_feedback.h"
#include "platform/win_window_types.h"

namespace {

// Rows are found by position: DragKind uses the shape's value as index, with 6 for the distance
// tool, and VertexKind uses 4, 5 and 7 to 9. A new row in the middle would shift the tools onto
// wrong kinds. The "Annot..." strings are the sections under which settings are looked up, so
// changing a letter in one cuts the tool off from its stored settings.
constexpr DrawingToolKind kKinds[] = {
    {"Rectangle", "Square", u"Annotation\\Square", u"Rect", u"Rect"},
    {"Ellipse", "Circle", u"Annotation\\Circle", u"Oval", u"Oval"},
    {"Line", "Line", u"Annot\\Line", u"Line Tool", u"Line"},
    {"Arrow", "Line", u"Annot\\Arrow", u"Arrow", u"Arrow"},
    {"Polygon", "Polygon", u"Annotation\\Polygon", u"Polygon", u"Polygon"},
    {"PolyLine", "PolyLine", u"Annotation\\Polyline", u"PolyLine", u"PolyLine"},
    {"Distance", "Line", u"Annot\\Disatnce", u"Distance", u"Distance", "LineDimension",
     DrawingToolKind::kLength},
    {"Perimeter", "PolyLine", u"Annotation\\Perimeter", u"Perimeter", u"Perimeter",
     "PolyLineDimension", DrawingToolKind::kLength},
    {"Area", "Polygon", u"Annotation\\Area", u"Area", u"Area", "PolygonDimension",
     DrawingToolKind::kArea},
    {"Cloudy", "Polygon", u"Annotation\\Cloudy", u"Cloud", u"Cloud", "PolygonCloud",
     DrawingToolKind::kNoMeasure, true},
};

const DrawingToolKind& DragKind(CPDE_DrawingDragTool::Shape shape) {
  // The distance row does not follow directly after the other drag shapes, so its index is given
  // outright.
  return shape == CPDE_DrawingDragTool::kDistance ? kKinds[6] : kKinds[shape];
}

const DrawingToolKind& VertexKind(bool bPolygon, CPDE_DrawingVertexTool::Variant variant) {
  // The cloudy variant is tested first and ignores bPolygon; the other variants use it to choose
  // between Area and Perimeter, or between Polygon and PolyLine.
  if (variant == CPDE_DrawingVertexTool::kCloudy) return kKinds[9];
  if (variant == CPDE_DrawingVertexTool::kMeasured) return kKinds[bPolygon ? 8 : 7];
  return kKinds[bPolygon ? 4 : 5];
}

bool Inside(const FX_RECT& r, const PDE_Point& p) {
  // Half open: in a page from 0 to 100 the pixel 0 is inside and 100 is outside, so neighbouring
  // rectangles share no pixel.
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

FX_RECT Normalized(int l, int t, int r, int b) {
  return FX_RECT(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
}

void Invalidate(IPDE_PageView* pPageView, const FX_RECT& rect, int grow) {
  // An empty rectangle is skipped before growing, because growing it by 5 would make a real area
  // out of nothing and repaint it.
  if (pPageView && !rect.IsEmpty())
    annot::InvalidateDeviceRect(pPageView, annot::Inflated(rect, grow));
}

void InvalidatePage(IPDE_PageView* pPageView) {
  FX_RECT page;
  if (pPageView) Invalidate(pPageView, pPageView->GetPageRect(page), 5);
}

IPDE_Annot* Base(IPDE_App* pApp) {
  return GetBaseAnnot(pApp);
}

IReader_RegistryManager* Registry(IPDE_App* pApp) {
  return pApp ? pApp->GetRegistryManager() : nullptr;
}

void StrokePath(CFX_RenderDevice* pDevice, const CFX_PathData& path, FX_ARGB color, float width,
                const std::vector<float>& dashes) {
  CFX_GraphStateData state;
  state.m_LineWidth = width;
  // The count must be set before the entries are written, as it provides the room for them. With
  // no dashes the line stays solid.
  if (!dashes.empty()) state.SetDashCount(static_cast<int>(dashes.size()));
  for (size_t i = 0; i < dashes.size(); ++i) state.m_DashArray[i] = dashes[i];
  pDevice->DrawPath(&path, nullptr, &state, 0, color, 0);
}

}  // namespace

// Turns the line from "from" to p onto the nearest multiple of 45 degrees and keeps its length.
// The point is changed in place.
void DrawingTool_SnapTo45(const PDE_Point& from, PDE_Point& p) {
  const float vx = static_cast<float>(p.x - from.x), vy = static_cast<float>(p.y - from.y);
  const float length = std::sqrt(vx * vx + vy * vy);
  // A line of one pixel or less has no useful direction and is left as it is.
  if (!(length > 1)) return;
  // The clamp keeps a cosine that rounding pushed past 1 from giving NaN. The arc cosine lies
  // between 0 and pi, so the sign of vy has to tell the two half planes apart.
  float a = std::acos(
      std::clamp(DrawingTool_CosAngle(CFX_PointF(vx, vy), CFX_PointF(1, 0)), -1.0f, 1.0f));
  if (vy < 0) a = -a;
  // Rounds to eighths of a turn. An offset of (10, 3) has the angle 0.29, which makes 0.37 eighths
  // and rounds to 0; its length of 10.44 then gives the offset (10, 0), as the casts drop the
  // fraction.
  const float snapped = std::floor(a * 4 / 3.1415927f + 0.5f) * 3.1415927f / 4;
  p.x = from.x + static_cast<int>(length * std::cos(snapped));
  p.y = from.y + static_cast<int>(length * std::sin(snapped));
}

// ---------------------------------------------------------------------------

CPDE_DrawingShapeToolBase::CPDE_DrawingShapeToolBase(IPDE_App* pApp,
                                                     CPDE_DrawingAnnotModule* pModule,
                                                     const DrawingToolKind& kind)
    : CPDE_DrawingToolBase(pApp, pModule, kind.tool), m_Kind(kind) {}

void CPDE_DrawingShapeToolBase::OnActivate(int nActivation) {
  (void)nActivation;
  ResetDocuments(m_Kind.subtype);
}

void CPDE_DrawingShapeToolBase::OnDeactivate() {
  ResetDocuments(m_Kind.subtype);
}

int CPDE_DrawingShapeToolBase::OnChar(UINT nChar, UINT nFlags) {
  (void)nFlags;
  return MKA_UndoShortcut(m_pApp, nChar);
}

int CPDE_DrawingShapeToolBase::IsEnabled() { return CanDrawOnActiveDocument(); }

int CPDE_DrawingShapeToolBase::OnKeyDown(UINT nKey, UINT nFlags) {
  (void)nKey;
  (void)nFlags;
  // Nonzero while a shape is being drawn, so keys count as handled until it is finished.
  return m_bDrawing;
}

IPDE_SelectionHandler* CPDE_DrawingShapeToolBase::GetToolSelectionHandler() {
  return m_pApp ? m_pApp->GetSelectionHandler("Annotation") : nullptr;
}

IReader_MousePtHandler* CPDE_DrawingShapeToolBase::GetMousePtHandlerMgr() {
  return m_pApp ? m_pApp->GetMousePtHandler("Annotation") : nullptr;
}

void CPDE_DrawingShapeToolBase::SetCursor(IPDE_PageView* pPageView) {
  MKA_SetAnnotCursor(m_pApp, pPageView, 2);
}

// Makes the comment on the page and fills it from the tool's settings section. Null comes back
// without a page or when the page gives no markup comment, and the callers then stop. A negative
// nCaption means that no caption is written.
CPDE_MarkupAnnot* CPDE_DrawingShapeToolBase::CreateAnnot(IPDE_PageView* pPageView,
                                                         const CFX_FloatRect& rect,
                                                         bool bLineEndings, bool bCloudy,
                                                         int nCaption) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (!pPage) return nullptr;
  auto* pAnnot = dynamic_cast<CPDE_MarkupAnnot*>(pPage->CreateAnnot(m_Kind.subtype, rect));
  if (!pAnnot) return nullptr;
  IReader_RegistryManager* pRegistry = Registry(m_pApp);
  const CFX_WideString section(m_Kind.section);
  const bool bArrow = m_Name == "Arrow";
  pAnnot->SetFlags(4);
  if (bArrow) pAnnot->SetIntent("LineArrow");
  // The default 255 is pure red, since a COLORREF keeps red in its low byte.
  const int color = MKA_ReadColor(pRegistry, section, 255);
  const bool bFill = MKA_ReadHasSetting(pRegistry, section, false);
  // Without a fill setting the border colour is passed on, and writeInterior marks that case with
  // 1 instead of 0. An arrow with a fill setting but no stored fill colour gets -1 rather than its
  // border colour.
  const int fill = bFill ? MKA_ReadFillColor(pRegistry, section, bArrow ? -1 : color) : color;
  const int thickness = MKA_ReadThickness(pRegistry, section, 1);
  const int opacity = MKA_ReadOpacity(pRegistry, section, 96);
  // The cloud's border is always cloudy; lines and polylines have none.
  int borderType = m_Kind.cloudy ? 6 : MKA_ReadBorderType(pRegistry, section, 1);
  // Type 6 is the cloudy border. Callers pass bCloudy false for lines and polylines, so a 6 stored
  // in their section falls back to 1.
  if (borderType == 6 && !bCloudy) borderType = 1;
  auto writeInterior = [&] {
    pAnnot->SetInteriorColor(static_cast<COLORREF>(fill), bFill ? 0 : 1);
  };
  auto writeBorderEffect = [&] {
    if (borderType == 2) {
      CPDE_MarkupAnnotDashPattern pattern;
      MKA_ReadDashPattern(pRegistry, section, CPDE_MarkupAnnotDashPattern(), pattern);
      pAnnot->SetDashPattern(pattern);
    } else if (borderType == 6) {
      // Compared as text, since comparing the kind's name with a literal by address would not be
      // reliable. Polygons and clouds start from intensity 2, the other shapes from 0.
      const int defaultIntensity =
          m_Kind.tool == CFX_ByteString("Polygon") || m_Kind.cloudy ? 2 : 0;
      // A stored value outside the range is pulled in, so 5 counts as 2 and -1 as 0.
      pAnnot->SetBorderIntensity(
          std::clamp(MKA_ReadCloudyPattern(pRegistry, section, defaultIntensity), 0, 2));
      pAnnot->SetBorderEffect(1);
    }
  };
  auto writeEndings = [&] {
    // Both endings default to none, except that an arrow's end defaults to 4, the open arrow.
    pAnnot->SetLineStartStyle(MKA_ReadLineStart(pRegistry, section, 0));
    pAnnot->SetLineEndStyle(MKA_ReadLineEnd(pRegistry, section, bArrow ? 4 : 0));
  };
  if (bArrow) {
    // The arrow writes its properties in an order of its own, which its
    // dictionary keeps.
    writeInterior();
    writeBorderEffect();
    pAnnot->SetColor(static_cast<COLORREF>(color), 0);
    pAnnot->SetBorderStyle(borderType);
    if (nCaption >= 0) pAnnot->SetCaption(nCaption);
    pAnnot->SetBorderWidth(thickness);
    pAnnot->SetOpacity(opacity);
    writeEndings();
    return pAnnot;
  }
  // The remaining kinds share this order. Intent and measure are written only for the kinds that
  // have them, and the measure goes in before FinishAnnot works out the value.
  pAnnot->SetColor(static_cast<COLORREF>(color), 0);
  writeInterior();
  if (m_Kind.intent) pAnnot->SetIntent(m_Kind.intent);
  if (m_Kind.measure != DrawingToolKind::kNoMeasure) DrawingTool_SetInchMeasure(pAnnot->GetAnnotDict());
  writeBorderEffect();
  if (bLineEndings) writeEndings();
  pAnnot->SetBorderWidth(thickness);
  pAnnot->SetOpacity(opacity);
  pAnnot->SetBorderStyle(borderType);
  if (nCaption >= 0) pAnnot->SetCaption(nCaption);
  return pAnnot;
}

void CPDE_DrawingShapeToolBase::WriteIdentity(CPDE_MarkupAnnot* pAnnot) {
  IPDE_PEPage* pPage = pAnnot->GetPage();
  IReader_RegistryManager* pRegistry = Registry(m_pApp);
  // The author comes from the tool's section, with the application's default name handed in as the
  // fallback.
  pAnnot->SetTitle(MKA_ReadAuthor(pPage ? pPage->GetDocument() : nullptr, pRegistry,
                                  CFX_WideString(m_Kind.section), MKA_GetDefaultAuthor(m_pApp)));
  pAnnot->SetSubject(CFX_WideString(m_Kind.subject));
  // A default date is the current time. It must be set before FinishAnnot, which copies the
  // creation date into the undo item.
  pAnnot->SetCreationDate(CPDE_DateTime());
}

// Completes a comment whose geometry is already set: value, appearance, selection, popup, then
// undo. bSwitchTool is true for the vertex tools; the drag tools pass false because their
// EndDrawing has already called FinishGesture.
void CPDE_DrawingShapeToolBase::FinishAnnot(IPDE_PageView* pPageView, CPDE_MarkupAnnot* pAnnot,
                                            bool bSwitchTool) {
  IPDE_PEPage* pPage = pAnnot->GetPage();
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  // A measuring tool's comment shows its value in "Contents".
  if (m_Kind.measure == DrawingToolKind::kLength)
    DrawingTool_UpdateLengthMeasure(m_pApp, pAnnot);
  else if (m_Kind.measure == DrawingToolKind::kArea)
    DrawingTool_UpdateAreaMeasure(m_pApp, pAnnot);
  // Built after the measured value is written and before the rectangle is read for repainting, so
  // both work on the finished comment.
  pAnnot->ResetAppearance();
  // A drag tool repaints, then selects the new comment before its popup
  // opens; a vertex tool marks the document first and selects the comment
  // only after its popup and the keep-tool switch.
  auto repaint = [&] {
    const CFX_FloatRect r = pAnnot->GetAnnotRect();
    FX_RECT device;
    pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, device);
    Invalidate(pPageView, device, 24);
    pPage->UpdateAnnotInOtherViews(nullptr, pAnnot);
  };
  auto select = [&] {
    if (!pDoc) return;
    pDoc->AddSelectedAnnot(pAnnot);
    pDoc->SetFocusAnnot(pAnnot, 0);
  };
  if (!bSwitchTool) repaint();
  if (pDoc) {
    pDoc->SetModified();
    // Clears the old selection ahead of select in both orders, so the new comment ends up selected
    // alone.
    pDoc->ClearSelectedAnnots();
  }
  if (bSwitchTool)
    repaint();
  else
    select();
  CPDE_MarkupAnnotPopup* pPopup = pAnnot->GetPopup(true);
  if (pPopup) {
    pPopup->CreateNote(nullptr, 0);
    float x = 0, y = 0;
    pAnnot->GetCenter(x, y);
    pPopup->SetNotePosition(x, y, nullptr);
    pPopup->RefreshNoteFromAnnot(nullptr);
    if (CReader_Annot* pPopupAnnot = pPopup->GetPopupAnnot())
      if (CPDF_Annot* pPDF = pPopupAnnot->GetPDFAnnot())
        if (!pPage->GetAnnotByDict(pPDF->GetAnnotDict()))
          pPage->AddAnnotFromDict(pPDF->GetAnnotDict(), -1);
  }
  if (bSwitchTool) {
    FinishGesture();
    select();
  }
  // Made after the popup, because the item also keeps the popup's dictionary, or null when there
  // is none.
  auto* pItem = new CPDE_DrawingAnnotUndoCreate(pPage, pAnnot->GetAnnotDict());
  pItem->m_Description = m_Kind.undo;
  pItem->m_pPopupDict = pPopup ? pPopup->GetPopupDict() : nullptr;
  pAnnot->GetCreationDate(pItem->m_Date);
  // The undo manager takes the item; without one it is released here.
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
  MKA_MarkAnnotCreated(m_pApp, pAnnot);
}

void CPDE_DrawingShapeToolBase::SelectInRect(IPDE_PageView* pPageView, const FX_RECT& rect) {
  DrawingTool_SelectAnnotsOfTypeInRect(pPageView, m_Kind.subtype, rect);
}

void CPDE_DrawingShapeToolBase::StrokeStyle(IPDE_PageView* pPageView, FX_ARGB& color, float& width,
                                            std::vector<float>& dashes, int& borderType) {
  IReader_RegistryManager* pRegistry = Registry(m_pApp);
  const CFX_WideString section(m_Kind.section);
  const COLORREF c = static_cast<COLORREF>(MKA_ReadColor(pRegistry, section, 255));
  // Swaps red and blue and sets full opacity: COLORREF 255 becomes 0xFFFF0000, opaque red. The
  // opacity setting plays no part in the preview.
  color = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  const float zoom = pPageView && pPageView->GetZoomScale() > 0 ? pPageView->GetZoomScale() : 1.0f;
  // Scales with the zoom: thickness 3 at zoom 2 gives 2 * 1.1111 * 3, about 6.67 pixels.
  width = zoom * 1.1111f * static_cast<float>(MKA_ReadThickness(pRegistry, section, 1));
  borderType = m_Kind.cloudy ? 6 : MKA_ReadBorderType(pRegistry, section, 1);
  dashes.clear();
  if (borderType == 2) {
    CPDE_MarkupAnnotDashPattern pattern;
    MKA_ReadDashPattern(pRegistry, section, CPDE_MarkupAnnotDashPattern(), pattern);
    // At most two pairs are taken, so there are no more than four entries. A dash of 3 and a gap
    // of 3 at zoom 1 become 5 and 4.
    for (uint32_t i = 0; i < pattern.GetCount() && i < 2; ++i) {
      dashes.push_back(pattern.At(i).dash * zoom + 2);
      dashes.push_back(pattern.At(i).gap * zoom + 1);
    }
  }
}

// ---------------------------------------------------------------------------

CPDE_DrawingDragTool::CPDE_DrawingDragTool(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule,
                                           Shape shape)
    : CPDE_DrawingShapeToolBase(pApp, pModule, DragKind(shape)), m_Shape(shape) {}

int CPDE_DrawingDragTool::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags,
                                        const PDE_Point& point) {
  FX_RECT page;
  // A press outside the page is left unhandled and starts nothing.
  if (!pPageView || !Inside(pPageView->GetPageRect(page), point)) return 0;
  if (IPDE_PEDocument* pDoc =
          pPageView->GetPage() ? pPageView->GetPage()->GetDocument() : nullptr) {
    pDoc->KillFocusAnnot();
    pDoc->ClearSelectedAnnots();
  }
  m_bDrawing = 1;
  m_Start = m_Current = point;
  // Empties the rectangle of the previous drag, so that the first move does not repaint its area.
  m_ShapeRect = FX_RECT();
  m_pPageView = pPageView;
  m_bMarquee = (nFlags & MK_CONTROL) ? 1 : 0;
  return 1;
}

int CPDE_DrawingDragTool::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags,
                                      const PDE_Point& point) {
  SetCursor(pPageView);
  if (!m_bDrawing || !m_pPageView) return 1;
  // Compared with the stored point, which may have been snapped or clipped, not with the last
  // cursor position.
  if (point.x == m_Current.x && point.y == m_Current.y) return 0;
  const FX_RECT before = m_ShapeRect;
  PDE_Point current = point;
  FX_RECT page;
  m_pPageView->GetPageRect(page);
  // Lines repaint the page's area as it is, boxes that area grown by 5.
  if (!m_bMarquee) {
    if (IsLine())
      annot::InvalidateDeviceRect(m_pPageView, page);
    else
      InvalidatePage(m_pPageView);
  }
  if (nFlags & MK_SHIFT) {
    if (IsLine()) {
      DrawingTool_SnapTo45(m_Start, current);
    } else {
      // Shift makes a square from the shorter side and keeps both directions: an offset of (30,
      // -12) gives m = 12 and becomes (12, -12). The zero tests prevent a division by zero; if one
      // side is 0, the other shrinks to 0 as well.
      const int dx = current.x - m_Start.x, dy = current.y - m_Start.y;
      const int m = std::min(std::abs(dx), std::abs(dy));
      if (dx != 0) current.x = m_Start.x + dx * m / std::abs(dx);
      if (dy != 0) current.y = m_Start.y + dy * m / std::abs(dy);
    }
  }
  if (!Inside(page, point)) {
    const float zoom =
        pPageView && pPageView->GetZoomScale() > 0 ? pPageView->GetZoomScale() : 1.0f;
    DrawingTool_ClipPointToRect(m_Start, current, page, current, zoom);
  }
  m_Current = current;
  // m_Start and m_Current keep their order because a line needs its direction; only this rectangle
  // is sorted, for boxes and for the selection frame.
  m_ShapeRect = Normalized(m_Start.x, m_Start.y, m_Current.x, m_Current.y);
  if (m_bMarquee) {
    if (IPDE_Annot* pBase = Base(m_pApp)) {
      pBase->ClearDragMark();
      pBase->SetDragMark(m_pPageView, m_ShapeRect);
    }
    // The old and the new frame are repainted together, otherwise a shrinking frame would leave
    // its former edges on screen.
    Invalidate(m_pPageView, annot::UnionOf(before, m_ShapeRect), 5);
  }
  return 1;
}

int CPDE_DrawingDragTool::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags,
                                      const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  // The release point is not used: the shape ends at m_Current, the last position that went
  // through snapping and clipping in OnMouseMove.
  if (m_bDrawing) EndDrawing();
  return 1;
}

int CPDE_DrawingDragTool::OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags,
                                      const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  if (!m_bDrawing || !m_pPageView) return 0;
  // The right button finishes a drag just like the left one; with no drag in progress the message
  // is reported as unhandled.
  EndDrawing();
  return 1;
}

void CPDE_DrawingDragTool::EndDrawing() {
  IPDE_PageView* pPageView = m_pPageView;
  // Runs before the comment is made, which is why the FinishAnnot calls below pass false.
  FinishGesture();
  if (pPageView) {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    pPageView->DevicePointToPage(m_Start.x, m_Start.y, x1, y1);
    pPageView->DevicePointToPage(m_Current.x, m_Current.y, x2, y2);
    // The limit is in page units, so it does not depend on the zoom. A line needs a length of 2, a
    // box 2 in both directions: an extent of 1 by 50 makes a line but no rectangle.
    const bool bBigEnough = IsLine() ? std::hypot(x2 - x1, y2 - y1) >= 2
                                     : std::fabs(x2 - x1) >= 2 && std::fabs(y2 - y1) >= 2;
    if (bBigEnough && m_bMarquee) {
      // The arrow selects before it clears the drag mark.
      if (m_Shape == kArrow) SelectInRect(pPageView, m_ShapeRect);
      if (IPDE_Annot* pBase = Base(m_pApp)) pBase->ClearDragMark();
      Invalidate(pPageView, m_ShapeRect, 5);
      if (m_Shape != kArrow) SelectInRect(pPageView, m_ShapeRect);
    } else if (bBigEnough) {
      if (IsLine()) {
        // The rectangle as the points give it, not normalised.
        if (auto* pLine = dynamic_cast<CPDE_DrawingAnnotLine*>(CreateAnnot(
                pPageView, CFX_FloatRect(x1, y1, x2, y2), true, false,
                CPDE_DrawingAnnotLine::LoadInLineTextDefault(Registry(m_pApp), m_Kind.section)))) {
          // The end points must be in place before FinishAnnot, which measures the line and builds
          // its appearance.
          pLine->SetStartPoint(x1, y1);
          pLine->SetEndPoint(x2, y2);
          WriteIdentity(pLine);
          FinishAnnot(pPageView, pLine, false);
        }
      } else {
        CFX_FloatRect rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
        if (CPDE_MarkupAnnot* pAnnot = CreateAnnot(pPageView, rect, false, true)) {
          WriteIdentity(pAnnot);
          FinishAnnot(pPageView, pAnnot, false);
        }
      }
    } else if (m_bMarquee) {
      if (IPDE_Annot* pBase = Base(m_pApp)) pBase->ClearDragMark();
    }
    InvalidatePage(pPageView);
  }
  // Reset on each way through, also when no comment was made, so that the next press starts clean.
  m_bMarquee = 0;
  m_bDrawing = 0;
  m_pPageView = nullptr;
  m_Start = m_Current = PDE_Point{0, 0};
}

int CPDE_DrawingDragTool::OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice,
                                  const CFX_Matrix* pMatrix) {
  (void)pMatrix;
  // The paint hands over the view's current page; a drag on another page
  // of the same document view still shows, in the shape's own page view.
  if (!m_bDrawing || m_bMarquee || !pDevice || !m_pPageView ||
      (pPageView && pPageView != m_pPageView &&
       pPageView->GetDocView() != m_pPageView->GetDocView()))
    return 1;
  if (IsLine()) {
    DrawLinePreview(pDevice);
    return 1;
  }
  FX_ARGB color = 0;
  float width = 1;
  std::vector<float> dashes;
  int borderType = 1;
  StrokeStyle(m_pPageView, color, width, dashes, borderType);
  CFX_PathData path;
  const float l = static_cast<float>(m_ShapeRect.left), r = static_cast<float>(m_ShapeRect.right);
  const float t = static_cast<float>(m_ShapeRect.top), b = static_cast<float>(m_ShapeRect.bottom);
  // Counted in device pixels here, whereas EndDrawing counts page units; at high zoom a preview
  // can show for a box that is still too small to keep.
  if (r - l < 2 || b - t < 2) return 1;
  if (borderType != 1 && borderType != 2 && borderType != 6) return 1;
  if (borderType == 6) {
    // A cloudy rectangle or ellipse previews its bumps (large ones unless
    // the section asks for another intensity).
    CFX_FloatRect rect;
    m_pPageView->DeviceRectToPage(m_ShapeRect.left, m_ShapeRect.top, m_ShapeRect.right,
                                  m_ShapeRect.bottom, rect);
    rect.Normalize();
    // Turns the ARGB value from StrokeStyle back into a COLORREF, which the cloud preview takes.
    const COLORREF c = ((color >> 16) & 0xFF) | (color & 0xFF00) | ((color & 0xFF) << 16);
    DrawCloudPreview(
        pDevice, m_pPageView, rect, c, width,
        std::clamp(MKA_ReadCloudyPattern(Registry(m_pApp), CFX_WideString(m_Kind.section), 2), 0,
                   2));
    return 1;
  }
  if (m_Shape == kRectangle) {
    path.AppendRect(l, b, r, t);
  } else {
    // The ellipse is four Bezier quarters, starting at the left and going over the top. The factor
    // k places the control points so that a quarter comes very close to a true arc. The centre is
    // cut to whole pixels: edges 10 and 21 give 15, while the radius stays 5.5.
    const float cx = std::trunc(l + (r - l) / 2), cy = std::trunc(b - (b - t) / 2);
    const float rx = (r - l) / 2, ry = (b - t) / 2, k = 0.5522848f;
    path.MoveTo(l, cy);
    path.BezierTo(l, cy - ry * k, cx - rx * k, t, cx, t);
    path.BezierTo(cx + rx * k, t, r, cy - ry * k, r, cy);
    path.BezierTo(r, cy + ry * k, cx + rx * k, b, cx, b);
    path.BezierTo(cx - rx * k, b, l, cy + ry * k, l, cy);
  }
  StrokePath(pDevice, path, color, width, dashes);
  return 1;
}

void CPDE_DrawingDragTool::DrawCloudPreview(CFX_RenderDevice* pDevice, IPDE_PageView* pPageView,
                                            const CFX_FloatRect& rect, COLORREF color,
                                            float width, int nIntensity) {
  DrawingTool_DrawCloudPreview(pDevice, rect, m_Shape == kEllipse, pPageView, color, width,
                               nIntensity);
}

void CPDE_DrawingDragTool::DrawLinePreview(CFX_RenderDevice* pDevice) {
  // Read on every paint; the arrow's preview shows its end only once
  // "LineEnding" is stored, although the arrow it makes ends in an open
  // arrow.
  IReader_RegistryManager* pRegistry = Registry(m_pApp);
  const CFX_WideString section(m_Kind.section);
  const int thickness = MKA_ReadThickness(pRegistry, section, 1);
  const int borderType = MKA_ReadBorderType(pRegistry, section, 1);
  const int nStart = MKA_ReadLineStart(pRegistry, section, 0);
  const int nEnd = MKA_ReadLineEnd(pRegistry, section, 0);
  const COLORREF color = static_cast<COLORREF>(MKA_ReadColor(pRegistry, section, 255));
  // Nothing for a line shorter than 2 page units.
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  m_pPageView->DevicePointToPage(m_Start.x, m_Start.y, x1, y1);
  m_pPageView->DevicePointToPage(m_Current.x, m_Current.y, x2, y2);
  if (!(std::hypot(x2 - x1, y2 - y1) >= 2)) return;
  DrawingTool_DrawLinePreview(pRegistry, m_pApp, pDevice, borderType, nStart, nEnd, thickness,
                              color, m_Start.x, m_Start.y, m_Current.x, m_Current.y, m_pPageView,
                              section);
}

// ---------------------------------------------------------------------------

CPDE_DrawingVertexTool::CPDE_DrawingVertexTool(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule,
                                               bool bPolygon, Variant variant)
    : CPDE_DrawingShapeToolBase(pApp, pModule, VertexKind(bPolygon, variant)),
      m_bPolygon(bPolygon) {}

// Forgets the shape without repainting. InvalidateFeedback needs the vertices and the view, so it
// has to be called before this.
void CPDE_DrawingVertexTool::Drop() {
  m_Vertices.RemoveAll();
  m_bDrawing = 0;
  m_pPageView = nullptr;
}

void CPDE_DrawingVertexTool::OnDeactivate() {
  CPDE_DrawingShapeToolBase::OnDeactivate();
  Drop();
}

int CPDE_DrawingVertexTool::OnKeyDown(UINT nKey, UINT nFlags) {
  (void)nFlags;
  // Esc drops the shape; the key is then not swallowed.
  if (m_bDrawing && nKey == platform::VK_ESCAPE) {
    platform::ReleaseCapture();
    if (m_bPolygon)
      InvalidateFeedback();
    else
      DrawingTool_InvalidatePoints(m_pPageView, m_Vertices);
    Drop();
  }
  return m_bDrawing;
}

void CPDE_DrawingVertexTool::OnDocDeactivate(IPDE_PEDocument* pDoc) {
  (void)pDoc;
  if (m_bDrawing) Drop();
}

void CPDE_DrawingVertexTool::OnActivateApp(int bActive) {
  if (bActive) return;
  // Leaving the application gives up the unfinished shape; its area is repainted while the
  // vertices are still known.
  InvalidateFeedback();
  Drop();
}

void CPDE_DrawingVertexTool::InvalidateFeedback() {
  if (!m_pPageView || m_Vertices.GetSize() == 0) return;
  FX_RECT box;
  for (int i = 0; i < m_Vertices.GetSize(); ++i) {
    int x = 0, y = 0;
    m_pPageView->PagePointToDevice(m_Vertices.GetAt(i).x, m_Vertices.GetAt(i).y, x, y);
    // A vertex counts as a box of one pixel, so that a single vertex does not give an empty
    // rectangle, which Invalidate would skip.
    box = i == 0 ? FX_RECT(x, y, x + 1, y + 1) : annot::UnionOf(box, FX_RECT(x, y, x + 1, y + 1));
  }
  Invalidate(m_pPageView, box, m_bPolygon ? 500 : 24);
}

// The direction is snapped around m_LastClick, in device points. The resulting offset is then laid
// from where m_LastVertex, a page point, lies in the view now. While the view has not moved the
// two coincide, and an offset of (10, 3) puts p 10 pixels to the right of the last vertex.
void CPDE_DrawingVertexTool::Snap(PDE_Point& p) {
  if (!m_pPageView) return;
  PDE_Point last;
  m_pPageView->PagePointToDevice(m_LastVertex.x, m_LastVertex.y, last.x, last.y);
  PDE_Point snapped = p;
  DrawingTool_SnapTo45(m_LastClick, snapped);
  p = PDE_Point{last.x + (snapped.x - m_LastClick.x), last.y + (snapped.y - m_LastClick.y)};
}

// The last entry is the floating one that follows the cursor. The first point goes in twice, once
// fixed and once floating; later ones go in front of the floating entry. Clicks on A and then B
// thus lead from [A, A] to [A, B, B].
void CPDE_DrawingVertexTool::InsertBeforeFloating(const CFX_PointF& q) {
  if (m_Vertices.GetSize() == 0) {
    m_Vertices.Add(q);
    m_Vertices.Add(q);
  } else {
    m_Vertices.InsertAt(m_Vertices.GetSize() - 1, q);
  }
}

int CPDE_DrawingVertexTool::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags,
                                          const PDE_Point& point) {
  if (!pPageView) return 0;
  FX_RECT page;
  pPageView->GetPageRect(page);
  PDE_Point p = point;
  // A press on another page gives up the shape there and, with m_bDrawing now 0, starts a new one
  // on this page.
  if (m_pPageView && pPageView != m_pPageView && Inside(page, p)) {
    InvalidateFeedback();
    Drop();
  }
  if (!m_bDrawing) {
    // A first press off the page is taken but starts nothing.
    if (!Inside(page, p)) return 1;
    if (IPDE_PEDocument* pDoc =
            pPageView->GetPage() ? pPageView->GetPage()->GetDocument() : nullptr) {
      pDoc->KillFocusAnnot();
      pDoc->ClearSelectedAnnots();
    }
    m_LastClick = m_Current = p;
    pPageView->DevicePointToPage(p.x, p.y, m_LastVertex.x, m_LastVertex.y);
    m_bDrawing = 1;
    m_pPageView = pPageView;
    m_Vertices.RemoveAll();
    m_ShapeRect = FX_RECT();
    m_bMarquee = (nFlags & MK_CONTROL) ? 1 : 0;
  } else {
    // A press in another document view gives up the shape and does not begin a new one with the
    // same click.
    if (m_pPageView->GetDocView() != pPageView->GetDocView()) {
      if (IPDE_PEDocument* pDoc =
              m_pPageView->GetPage() ? m_pPageView->GetPage()->GetDocument() : nullptr)
        pDoc->InvalidateOtherViews(nullptr);
      Drop();
      return 1;
    }
    if (nFlags & MK_SHIFT) Snap(p);
    // A second press on the same pixel adds no vertex, which keeps duplicates out.
    if (p.x == m_LastClick.x && p.y == m_LastClick.y) return 1;
    FX_RECT stored;
    m_pPageView->GetPageRect(stored);
    if (!Inside(stored, p)) DrawingTool_ClipPointToRect(m_LastClick, p, stored, p, 1.0f);
    // A coordinate of 0 after snapping or clipping brings back the raw cursor point; the
    // comparison is then repeated, because p may have landed on the last click.
    if (p.x == 0 || p.y == 0) p = point;
    if (p.x == m_LastClick.x && p.y == m_LastClick.y) return 1;
    pPageView->DevicePointToPage(p.x, p.y, m_LastVertex.x, m_LastVertex.y);
    m_Current = p;
    float fx = 0, fy = 0;
    m_pPageView->DevicePointToPage(p.x, p.y, fx, fy);
    // Moves the floating entry to the click first, so the vertex inserted below and the floating
    // entry coincide until the next move.
    if (m_Vertices.GetSize()) m_Vertices.SetAt(m_Vertices.GetSize() - 1, CFX_PointF(fx, fy));
    InvalidateFeedback();
  }
  // Set only now, since the snapping, clipping and comparisons above still need the previous
  // click.
  m_LastClick = p;
  float x = 0, y = 0;
  m_pPageView->DevicePointToPage(p.x, p.y, x, y);
  InsertBeforeFloating(CFX_PointF(x, y));
  return 1;
}

// Asks the view at hand whether it still holds the stored page view and does not dereference that
// pointer itself. Without a document view it answers false, so the shape is kept.
bool CPDE_DrawingVertexTool::StoredViewGone(IPDE_PageView* pPageView) const {
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  return pDocView && !pDocView->IsPageViewOf(m_pPageView);
}

int CPDE_DrawingVertexTool::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags,
                                        const PDE_Point& point) {
  SetCursor(pPageView);
  if (!m_bDrawing || !m_pPageView) return 1;
  // The shape's page view left this document view (another document view,
  // or its page went): the shape is dropped without touching that view.
  if (StoredViewGone(pPageView)) {
    Drop();
    return 0;
  }
  if (pPageView && pPageView->GetDocView() != m_pPageView->GetDocView()) return 0;
  const FX_RECT before = m_ShapeRect;
  m_Current = point;
  if (nFlags & MK_SHIFT) Snap(m_Current);
  // Repaints the area with the floating entry in its old place; the call at the end of the method
  // does the same for the new place. Both are needed to erase the old segment and show the new
  // one.
  if (!m_bMarquee) InvalidateFeedback();
  FX_RECT page;
  m_pPageView->GetPageRect(page);
  if (!Inside(page, point)) {
    const float zoom =
        pPageView && pPageView->GetZoomScale() > 0 ? pPageView->GetZoomScale() : 1.0f;
    DrawingTool_ClipPointToRect(m_LastClick, m_Current, page, m_Current, zoom);
  }
  if (m_Current.x == 0 || m_Current.y == 0) m_Current = point;
  float x = 0, y = 0;
  m_pPageView->DevicePointToPage(m_Current.x, m_Current.y, x, y);
  // Stored as a page point, so the shape stays on its place on the page when the view scrolls or
  // zooms.
  if (m_Vertices.GetSize()) m_Vertices.SetAt(m_Vertices.GetSize() - 1, CFX_PointF(x, y));
  if (m_bMarquee) {
    m_ShapeRect = Normalized(m_LastClick.x, m_LastClick.y, m_Current.x, m_Current.y);
    if (IPDE_Annot* pBase = Base(m_pApp)) {
      pBase->ClearDragMark();
      pBase->SetDragMark(m_pPageView, m_ShapeRect);
    }
    Invalidate(m_pPageView, annot::UnionOf(before, m_ShapeRect), 5);
  } else {
    InvalidateFeedback();
  }
  return 1;
}

int CPDE_DrawingVertexTool::OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags,
                                        const PDE_Point& point) {
  (void)pPageView;
  if (!m_bDrawing || !m_pPageView) return 0;
  PDE_Point p = point;
  if (nFlags & MK_SHIFT) Snap(p);
  FX_RECT page;
  m_pPageView->GetPageRect(page);
  // Off the page, the last position from OnMouseMove stands in for the cursor. The right button
  // adds a vertex and leaves the shape open.
  const PDE_Point& used = Inside(page, p) ? p : m_Current;
  if (used.x != m_LastClick.x || used.y != m_LastClick.y) {
    float x = 0, y = 0;
    m_pPageView->DevicePointToPage(used.x, used.y, x, y);
    InsertBeforeFloating(CFX_PointF(x, y));
  }
  return 1;
}

int CPDE_DrawingVertexTool::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags,
                                        const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  // Vertices are placed on the press, so the release has work to do only for a selection
  // rectangle.
  if (!m_bMarquee) return 1;
  if (IPDE_Annot* pBase = Base(m_pApp)) pBase->ClearDragMark();
  Invalidate(m_pPageView, m_ShapeRect, 5);
  // The repaint and the selection both use m_pPageView, so they must come before Drop clears it.
  SelectInRect(m_pPageView, m_ShapeRect);
  m_bMarquee = 0;
  Drop();
  return 1;
}

int CPDE_DrawingVertexTool::OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags,
                                            const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  if (!m_pPageView) return 0;
  FX_RECT page;
  m_pPageView->GetPageRect(page);
  // A double click inside the page adds nothing here, as its first press already placed the
  // vertex. Outside, the last clipped cursor position becomes the final vertex unless it equals
  // the last click.
  if (!Inside(page, point) && (m_Current.x != m_LastClick.x || m_Current.y != m_LastClick.y)) {
    float x = 0, y = 0;
    m_pPageView->DevicePointToPage(m_Current.x, m_Current.y, x, y);
    InsertBeforeFloating(CFX_PointF(x, y));
  }
  EndDrawing();
  return 1;
}

void CPDE_DrawingVertexTool::EndDrawing() {
  // Kept in a local because FinishAnnot runs FinishGesture with the vertex tools, and OnDeactivate
  // clears the member through Drop.
  IPDE_PageView* pPageView = m_pPageView;
  // Four entries mean three placed vertices and the floating one. With fewer, the shape is not
  // dropped, and drawing simply goes on.
  if (!pPageView || m_Vertices.GetSize() < 4) return;
  InvalidateFeedback();
  // The floating entry is no vertex: [A, B, C, C] becomes [A, B, C]. It is removed after the
  // repaint above, which had to cover it too.
  m_Vertices.RemoveAt(m_Vertices.GetSize() - 1);
  FX_RECT box;
  for (int i = 0; i < m_Vertices.GetSize(); ++i) {
    int x = 0, y = 0;
    pPageView->PagePointToDevice(m_Vertices.GetAt(i).x, m_Vertices.GetAt(i).y, x, y);
    box = i == 0 ? FX_RECT(x, y, x, y)
                 : FX_RECT(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                           std::max(box.bottom, y));
  }
  // One side above 6 pixels is enough, so a flat polyline of 8 by 0 is kept while a shape of 6 by
  // 6 is dropped without a comment.
  if (box.right - box.left > 6 || box.bottom - box.top > 6) {
    CFX_FloatRect rect;
    pPageView->DeviceRectToPage(box.left, box.top, box.right, box.bottom, rect);
    rect.Normalize();
    // Polylines get line endings and no cloudy border; polygons get the reverse.
    if (CPDE_MarkupAnnot* pAnnot = CreateAnnot(pPageView, rect, !m_bPolygon, m_bPolygon)) {
      // Set before FinishAnnot, whose length or area and appearance depend on the vertices.
      if (auto* pChain = dynamic_cast<CPDE_DrawingAnnotVertexChain*>(pAnnot)) pChain->SetVertices(m_Vertices);
      WriteIdentity(pAnnot);
      FinishAnnot(pPageView, pAnnot, true);
    }
  }
  Drop();
}

int CPDE_DrawingVertexTool::OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice,
                                    const CFX_Matrix* pMatrix) {
  (void)pMatrix;
  if (!m_bDrawing || !m_pPageView || m_Vertices.GetSize() < 2 || m_bMarquee) return 0;
  // Tested before the first call through m_pPageView, which may no longer belong to this document
  // view.
  if (StoredViewGone(pPageView)) {
    Drop();
    return 0;
  }
  // Drawn in the window of the document view that holds the shape.
  if (!pDevice || (pPageView && !pPageView->GetDocView() && pPageView != m_pPageView)) return 1;
  IReader_RegistryManager* pRegistry = Registry(m_pApp);
  const CFX_WideString section(m_Kind.section);
  FX_ARGB color = 0;
  float width = 1;
  std::vector<float> dashes;
  int borderType = 1;
  StrokeStyle(m_pPageView, color, width, dashes, borderType);
  // The thickness is read again unscaled, because the cloud and ending helpers are given this
  // value with the page view, while width already includes the zoom.
  const int thickness = MKA_ReadThickness(pRegistry, section, 1);
  const COLORREF c = ((color >> 16) & 0xFF) | (color & 0xFF00) | ((color & 0xFF) << 16);
  if (m_bPolygon && borderType == 6) {
    // A cloudy polygon previews its bumps, as thick as the section says.
    DrawingTool_DrawCloudyPolygonPreview(
        pDevice, m_Vertices, m_pPageView, c, thickness,
        std::clamp(MKA_ReadCloudyPattern(pRegistry, section, 2), 0, 2));
    return 1;
  }
  // Converted anew on each paint, so the preview follows scrolling and zooming.
  std::vector<PDE_Point> device(static_cast<size_t>(m_Vertices.GetSize()));
  for (int i = 0; i < m_Vertices.GetSize(); ++i)
    m_pPageView->PagePointToDevice(m_Vertices.GetAt(i).x, m_Vertices.GetAt(i).y,
                                   device[static_cast<size_t>(i)].x,
                                   device[static_cast<size_t>(i)].y);
  if (!m_bPolygon) {
    // Nothing while the first two entries lie 2 page units apart or less.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    m_pPageView->DevicePointToPage(device[0].x, device[0].y, x0, y0);
    m_pPageView->DevicePointToPage(device[1].x, device[1].y, x1, y1);
    if (!(std::hypot(x1 - x0, y1 - y0) > 2)) return 1;
  }
  // Solid and dashed borders only (a polyline is never cloudy).
  if (borderType != 1 && borderType != 2) return 1;
  // Each entry's segment is a path of its own, the last one of zero
  // length: the open chain, without the polygon's closing edge.
  CFX_GraphStateData state;
  // Set up once outside the loop, because the start ending below is drawn with the same state as
  // the segments.
  state.m_LineWidth = width;
  if (!dashes.empty()) state.SetDashCount(static_cast<int>(dashes.size()));
  for (size_t i = 0; i < dashes.size(); ++i) state.m_DashArray[i] = dashes[i];
  for (size_t i = 0; i < device.size(); ++i) {
    const PDE_Point& a = device[i];
    const PDE_Point& b = i + 1 < device.size() ? device[i + 1] : device[i];
    CFX_PathData path;
    path.MoveTo(static_cast<float>(a.x), static_cast<float>(a.y));
    path.LineTo(static_cast<float>(b.x), static_cast<float>(b.y));
    pDevice->DrawPath(&path, nullptr, &state, 0, color, 0);
  }
  // The polyline's start ending at the first vertex; its end is not
  // previewed.
  const int nStart = m_bPolygon ? 0 : MKA_ReadLineStart(pRegistry, section, 0);
  // Values outside 1 to 9 draw no ending, and a polygon passes 0. Reading device[1] is covered by
  // the test for two entries at the top.
  if (nStart >= 1 && nStart <= 9)
    DrawingTool_DrawStartEnding(pDevice, state, borderType, nStart, thickness, c, device[0].x,
                                device[0].y, device[1].x, device[1].y, m_pPageView);
  return 1;
}
