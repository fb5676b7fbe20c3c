/*
 * Draws signature fields as boxes that can be edited and turns mouse drags, menu commands and
 * clipboard records into changes to the document. Drags work in device pixels: the grip helpers
 * compute a rectangle, and Commit converts it to page coordinates, writes it to the widget,
 * repaints and records the undo step. Deleting, pasting, moving to another page and copying in a
 * grid go through the module's signature list, serializer or page calls, then also end in AddUndo.
 * Hover state and the open copies request are members that OnDraw reads, so the code changing them
 * must also trigger a repaint.
 */
#include "security/sign/CSG_Designer.h"

#include <QFont>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "annot/framework/CPDE_Annot.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_Clipboard.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "api/IPropertyBox.h"
#include "api/IReader_RegistryManager.h"
#include "api/IBaseForm.h"
#include "engine/core/CXML_Element.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/graphics/fx_font_tables.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "forms/CBF_Widget.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/qt_string.h"
#include "security/sign/CSG_AnnotHandler.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_Serializer.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/CSG_SignatureUndo.h"

namespace {

constexpr UINT kPropertiesTitle = 20082;
constexpr UINT kCopiesText = 20084;
constexpr UINT kDesignerMenu = 20112;
// Command ids of the designer's popup: BuildContextMenu enables items by them and
// OnContextMenuCommand dispatches on them, so both must agree with the menu resource.
constexpr int kCmdCopies = 20317;
constexpr int kCmdTabOrder = 20318;
constexpr int kCmdDuplicate = 20319;
constexpr int kCmdDefaults = 20320;
const CFX_WideString kCopyBase(u"Copy");
// Registry section that UseCurrentAsDefaults writes a widget's look, size and flags to.
constexpr const FX_WCHAR kDefaultsSection[] = u"Annotation\\Widget\\Signature";

// COLORREF keeps red in the low byte while FX_ARGB keeps blue there, so red and blue swap and full
// alpha is added: 0x0000FF (red) becomes 0xFFFF0000.
FX_ARGB Opaque(COLORREF color) {
  return 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// Grips reach 3 pixels beyond the field's rectangle, so repaint areas are widened with this;
// otherwise parts of old grips would stay on screen.
FX_RECT Grown(const FX_RECT& r, int by) { return FX_RECT(r.left - by, r.top - by, r.right + by, r.bottom + by); }

// Repaints a device rectangle of one view by way of page coordinates. A null view is ignored, so
// callers need no check of their own.
void Invalidate(IPDE_PageView* pPageView, const FX_RECT& rect) {
  if (!pPageView) return;
  CFX_FloatRect page;
  pPageView->DeviceRectToPage(rect.left, rect.top, rect.right, rect.bottom, page);
  sigfield::InvalidatePageRect(pPageView->GetPage(), pPageView, page, 0);
}

// Left and top edges count as inside, right and bottom do not, so rectangles that touch never both
// hold a point.
bool Holds(const FX_RECT& r, const PDE_Point& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A grip dragged past the opposite edge leaves left greater than right or top greater than bottom;
// swapping restores the order that drawing and hit tests rely on.
FX_RECT Normalised(FX_RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

}  // namespace

// Both pointers are borrowed and must outlive the designer. CanCopy, OnMouseMove and others use
// the module unchecked, so it must not be null here.
CSG_Designer::CSG_Designer(CSG_AnnotHandler* pHandler, CSG_Module* pModule) : m_pHandler(pHandler), m_pModule(pModule) {}

CSG_Designer::~CSG_Designer() = default;

// ---- Geometry -------------------------------------------------------------------------

std::vector<FX_RECT> CSG_Designer::GripRects(const FX_RECT& r) {
  // The points run clockwise from the top left corner, and this order defines the grip numbers:
  // index 0 is grip 2, index 3 (right middle) is grip 5. GripAtPoint, CursorOfGrip and ResizedRect
  // all depend on it.
  const int mx = (r.left + r.right) / 2;
  const int my = (r.top + r.bottom) / 2;
  const PDE_Point points[8] = {{r.left, r.top},     {mx, r.top},    {r.right, r.top},  {r.right, my},
                               {r.right, r.bottom}, {mx, r.bottom}, {r.left, r.bottom}, {r.left, my}};
  std::vector<FX_RECT> out;
  // Each square is centred on its point, half inside and half outside the field. For a field (0,
  // 0, 100, 50) the top middle grip is (47, -3, 53, 3).
  for (const PDE_Point& p : points) out.emplace_back(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
  return out;
}

// Grips are tried in number order and the first hit wins, which matters on small fields whose
// grips overlap: in a 4 x 4 field at the origin, point (1, 1) lies in grips 2 and 3 and gives 2.
int CSG_Designer::GripAtPoint(const FX_RECT& rect, const PDE_Point& point) {
  const std::vector<FX_RECT> grips = GripRects(rect);
  for (size_t k = 0; k < grips.size(); ++k)
    if (Holds(grips[k], point)) return static_cast<int>(k) + 2;
  return 1;
}

// Opposite grips share a cursor because they stretch along the same line. Anything that is not a
// grip, including the 0 HitTestGrip gives for a signed field, falls to the default.
int CSG_Designer::CursorOfGrip(int nGrip) {
  switch (nGrip) {
    case 2: case 6: return 7;
    case 3: case 7: return 6;
    case 4: case 8: return 5;
    case 5: case 9: return 8;
    default: return 1;
  }
}

// Corner grips move two edges and side grips one; other numbers leave the rectangle as it is.
FX_RECT CSG_Designer::ResizedRect(const FX_RECT& rect, int nGrip, int dx, int dy) {
  FX_RECT r = rect;
  switch (nGrip) {
    case 2: r.left += dx; r.top += dy; break;
    case 3: r.top += dy; break;
    case 4: r.right += dx; r.top += dy; break;
    case 5: r.right += dx; break;
    case 6: r.right += dx; r.bottom += dy; break;
    case 7: r.bottom += dy; break;
    case 8: r.left += dx; r.bottom += dy; break;
    case 9: r.left += dx; break;
    default: break;
  }
  // Dragging through the opposite side flips the rectangle instead of giving a negative size: left
  // 10, right 50, grip 5 and dx -60 give right -10, which becomes left -10, right 10.
  return Normalised(r);
}

// There is no catch distance: the result is the nearest candidate on each axis, however far away.
// With a page from 0 to 600 and x at 290, the left edge is the first candidate, and a grid line at
// 300 then replaces it, being 10 away instead of 290.
PDE_Point CSG_Designer::SnapPointTo(const PDE_Point& point, const FX_RECT& page, const CFX_ArrayTemplate<int>& xs,
                                    const CFX_ArrayTemplate<int>& ys) {
  PDE_Point out;
  out.x = std::abs(point.x - page.left) <= std::abs(point.x - page.right) ? page.left : page.right;
  out.y = std::abs(point.y - page.top) <= std::abs(point.y - page.bottom) ? page.top : page.bottom;
  for (int i = xs.GetSize(); i-- > 0;)
    if (std::abs(xs.GetAt(i) - point.x) < std::abs(out.x - point.x)) out.x = xs.GetAt(i);
  for (int i = ys.GetSize(); i-- > 0;)
    if (std::abs(ys.GetAt(i) - point.y) < std::abs(out.y - point.y)) out.y = ys.GetAt(i);
  return out;
}

// Without a base annotation, a view or the snap setting the point comes back unchanged, so callers
// can pass each drag point through here.
PDE_Point CSG_Designer::SnapPoint(IPDE_App* pApp, IPDE_PageView* pPageView, const PDE_Point& point) {
  IPDE_Annot* base = GetBaseAnnot(pApp);
  if (!base || !pPageView || !base->IsSnapToGrid()) return point;
  FX_RECT page;
  pPageView->GetPageRect(page);
  CFX_ArrayTemplate<int> xs, ys;
  base->GetGridLines(pPageView, xs, ys);
  return SnapPointTo(point, page, xs, ys);
}

FX_RECT CSG_Designer::ClampToPage(IPDE_PageView* pPageView, const FX_RECT& rect) {
  FX_RECT page;
  if (!pPageView) return rect;
  pPageView->GetPageRect(page);
  // An empty page area would leave nothing to clamp to, and std::clamp needs its lower bound not
  // to exceed the upper one.
  if (page.right <= page.left || page.bottom <= page.top) return rect;
  // Each edge is clamped separately, so a rectangle that sticks out is cut and not shifted: on a
  // page from 0 to 600, 580 to 650 becomes 580 to 600. One wholly outside collapses onto the page
  // edge.
  FX_RECT r = rect;
  r.left = std::clamp(r.left, page.left, page.right);
  r.right = std::clamp(r.right, page.left, page.right);
  r.top = std::clamp(r.top, page.top, page.bottom);
  r.bottom = std::clamp(r.bottom, page.top, page.bottom);
  return r;
}

CFX_ByteString CSG_Designer::LabelFace() {
  const QStringList families = QFontDatabase::families(QFontDatabase::Latin);
  std::vector<std::string> wanted{"Tahoma"};
  for (const std::string& name : FX_GetSubstituteFamilies("Tahoma")) wanted.push_back(name);
  // The wanted names form the outer loop, so preference order decides and not the system's list
  // order. Keys are normalised for the comparison, but the system's own spelling is returned,
  // which QFont can then look up.
  for (const std::string& name : wanted) {
    for (const QString& family : families)
      if (FX_NormalizeFamilyKey(family.toStdString()) == FX_NormalizeFamilyKey(name))
        return CFX_ByteString(family.toUtf8().constData());
  }
  return families.isEmpty() ? CFX_ByteString() : CFX_ByteString(families.first().toUtf8().constData());
}

// ---- Listeners --------------------------------------------------------------------------

void CSG_Designer::NotifyListeners(CSG_Module* pModule, CReader_Annot* pAnnot, int bAdded) {
  IPDE_App* app = pModule ? pModule->GetApp() : nullptr;
  // The host's service need not be one that keeps designers; the cast then gives null and the loop
  // does not run.
  auto* service = dynamic_cast<ISG_DesignerService*>(app ? app->GetSignatureService() : nullptr);
  for (int i = 0; service && i < service->CountDesigners(); ++i) {
    IPDE_FormDesignerNotify* designer = service->GetDesigner(i);
    if (!designer) continue;
    if (bAdded) designer->OnFieldAdded(pAnnot);
    else designer->OnFieldRemoved(pAnnot);
  }
}

// Only the page's R and C entries are passed on, as 1 and 2. Another value, or no entry, leaves
// the order untouched.
void CSG_Designer::ApplyTabOrder(CSG_Module* pModule, IPDE_PEPage* pPage) {
  IPDE_App* app = pModule ? pModule->GetApp() : nullptr;
  auto* service = dynamic_cast<ISG_DesignerService*>(app ? app->GetSignatureService() : nullptr);
  IPDE_PEDocument* doc = pPage ? pPage->GetDocument() : nullptr;
  CPDF_Document* pdf = doc ? doc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* pageDict = pdf ? pdf->GetPage(pPage->GetPageIndex()) : nullptr;
  if (!service || !pageDict) return;
  const CFX_ByteString tabs = pageDict->GetString("Tabs");
  if (tabs == "R") service->SetTabOrder(pPage, 1);
  else if (tabs == "C") service->SetTabOrder(pPage, 2);
}

void CSG_Designer::Refresh(CReader_Annot* pAnnot) {
  if (pAnnot && pAnnot->GetPage()) pAnnot->GetPage()->UpdateAnnotInOtherViews(nullptr, pAnnot);
}

// Takes the item over in either case: it goes to the undo stack or, without a stack or document,
// is released at once. Callers must finish setting it up first and not touch it afterwards.
void CSG_Designer::AddUndo(IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem) {
  IPDE_Undo* undo = GetUndo(m_pModule ? m_pModule->GetApp() : nullptr);
  if (undo && pDoc) undo->AddItem(pDoc, pItem, 0);
  else pItem->Release();
}

// ---- Drawing and the mouse ------------------------------------------------------------

FX_RECT& CSG_Designer::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  // The extra 5 pixels take in the grips, which lie partly outside the field.
  rect = Grown(sigfield::DeviceRectOf(pPageView, pAnnot), 5);
  return rect;
}

// Returns 0 when the annotation is no signature field or there is nothing to draw on, and 1
// otherwise. The highlight appears under every tool; outline, name, grips and copy previews only
// under the two design tools.
int CSG_Designer::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                         const CFX_Matrix*, int, int) {
  CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, pAnnot);
  CBF_Widget* widget = sigfield::WidgetOf(pAnnot);
  if (!field || !widget || !pDevice) return 0;
  const FX_RECT rect = sigfield::DeviceRectOf(pPageView, pAnnot);
  if (!widget->IsReadOnly()) sigfield::FillFieldHighlight(rect, pDevice);
  const CFX_ByteString tool = sigfield::CurrentToolName(m_pModule->GetApp());
  if (tool != "Annot" && tool != "Signature") return 1;
  IPDE_PEDocument* doc = widget->GetDocument();
  const bool focus = pAnnot->IsSelected() && doc && doc->GetFocusAnnot() == pAnnot;
  // COLORREF order is blue, green, red: the focused field is red, another selected one blue, the
  // rest black. The label and the grips reuse this colour.
  const COLORREF color = focus ? COLORREF(0x0000FF) : pAnnot->IsSelected() ? COLORREF(0xFF0000) : COLORREF(0);
  sigfield::DrawRectOutline(rect, color, pDevice);
  // The field's name, white on the colour, in one line across the middle.
  if (platform::DeviceContext* dc = platform::DeviceContext::FromHandle(hDC)) {
    if (QPainter* painter = dc->GetPainter()) {
      QFont font(platform::ToQString(CFX_WideString::FromUTF8(LabelFace().c_str())));
      font.setPixelSize(15);
      font.setWeight(QFont::Medium);
      font.setStyleHint(QFont::SansSerif);
      const QString text = platform::ToQString(field->GetFullName());
      const QFontMetrics metrics(font);
      // The label gets 2 pixels of margin on either side of the text but never grows beyond the
      // field, so on small fields the name is cut off.
      const int width = std::min(metrics.horizontalAdvance(text) + 4, rect.right - rect.left);
      const int height = std::min(metrics.height(), rect.bottom - rect.top);
      const QRect label((rect.left + rect.right - width) / 2, (rect.top + rect.bottom - height) / 2, width, height);
      // The painter belongs to the device context and is shared with other drawing, so pen and
      // font changes are undone by the matching restore.
      painter->save();
      painter->fillRect(label, platform::DeviceContext::ColorOf(color));
      painter->setPen(Qt::white);
      painter->setFont(font);
      painter->drawText(label, Qt::AlignCenter | Qt::TextSingleLine, text);
      painter->restore();
    }
  }
  // Grips show on the focused field in each view but on a hovered one just in the view under the
  // mouse, hence the check of both hover members. Signed fields get none, in step with
  // HitTestGrip.
  if (field->IsUnsigned() && (focus || (pAnnot == m_pHovered && pPageView == m_pHoveredView)))
    for (const FX_RECT& grip : GripRects(rect)) pDevice->FillRect(grip, Opaque(color));
  // The copies the open Create Multiple Copies dialog would make, outlined.
  if (m_pRequest && m_pRequest->bPreview && m_pRequest->pPageView == pPageView) {
    for (const PDE_FieldCopies& entry : m_pRequest->entries) {
      if (entry.pAnnot != pAnnot) continue;
      // Entry 0 is the place of the source field itself, which is already outlined above, so the
      // copies start at 1. They are painted as part of drawing their source field.
      for (size_t k = 1; k < entry.rects.size(); ++k) {
        const CFX_FloatRect& r = entry.rects[k];
        FX_RECT copy;
        // The order here is left, right, bottom, top, unlike DeviceRectToPage, which takes left,
        // top, right, bottom.
        pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, copy);
        sigfield::DrawRectOutline(copy, COLORREF(0xFF0000), pDevice);
      }
    }
  }
  return 1;
}

void CSG_Designer::OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  // The hover members are set before the repaint is asked for, so that OnDraw finds them and adds
  // the grips.
  m_pHovered = pAnnot;
  m_pHoveredView = pPageView;
  Invalidate(pPageView, Grown(sigfield::DeviceRectOf(pPageView, pAnnot), 5));
}

void CSG_Designer::OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  // Cleared first, so the repaint of the same widened area wipes the grips.
  m_pHovered = nullptr;
  m_pHoveredView = nullptr;
  Invalidate(pPageView, Grown(sigfield::DeviceRectOf(pPageView, pAnnot), 5));
}

int CSG_Designer::OnLButtonDblClk(IPDE_PageView*, CReader_Annot* pAnnot, UINT, const PDE_Point&) {
  IPDE_PEPage* page = pAnnot ? pAnnot->GetPage() : nullptr;
  IPDE_PEDocument* doc = page ? page->GetDocument() : nullptr;
  if (!doc) return 0;
  // The selection is reduced to this one field before the property box opens.
  doc->ClearSelectedAnnots();
  doc->AddSelectedAnnot(pAnnot);
  IPDE_Annot* base = GetBaseAnnot(m_pModule->GetApp());
  if (IPropertyBox* box = base ? base->GetPropertyBox() : nullptr) box->Show(box->GetCurrentKind());
  return 1;
}

// The cursor follows the grip number, so a signed field shows the default cursor everywhere.
int CSG_Designer::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT, const PDE_Point& point) {
  MKA_SetAnnotCursor(m_pModule->GetApp(), pPageView, CursorOfGrip(HitTestGrip(pPageView, pAnnot, point)));
  return 1;
}

// 0 means that the field offers no grips, as for a signed one; OnResizing and OnEndResize ignore
// numbers outside 2 to 9.
int CSG_Designer::HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
  CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, pAnnot);
  if (!field || !field->IsUnsigned()) return 0;
  return GripAtPoint(sigfield::DeviceRectOf(pPageView, pAnnot), point);
}

// Always starts from the widget's stored rectangle and the full distance from the press point, not
// from the last mouse position. The widget stays unchanged until Commit, so steps do not add up
// rounding or snapping errors. Preview and final result share this path and therefore agree.
FX_RECT CSG_Designer::ResizeFromPoints(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                                       const PDE_Point& press, const PDE_Point& point) {
  const PDE_Point snapped = SnapPoint(m_pModule->GetApp(), pPageView, point);
  const FX_RECT rect = ResizedRect(sigfield::DeviceRectOf(pPageView, pAnnot), nGrip, snapped.x - press.x,
                                   snapped.y - press.y);
  return ClampToPage(pPageView, rect);
}

void CSG_Designer::OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                              const PDE_Point& previous, const PDE_Point& current, int) {
  if (nGrip < 2 || nGrip > 9) return;
  // The rectangle shown for the previous point is computed again instead of being stored, and one
  // repaint covers both, wiping the old drag mark while the new one appears.
  const FX_RECT before = ResizeFromPoints(pPageView, pAnnot, nGrip, press, previous);
  const FX_RECT after = ResizeFromPoints(pPageView, pAnnot, nGrip, press, current);
  if (IPDE_Annot* base = GetBaseAnnot(m_pModule->GetApp())) base->SetDragMark(pPageView, after);
  FX_RECT both(std::min(before.left, after.left), std::min(before.top, after.top), std::max(before.right, after.right),
               std::max(before.bottom, after.bottom));
  Invalidate(pPageView, Grown(both, 5));
}

// Common end of moves within a page and of resizes. The undo item needs the old rectangle, so that
// must be read before SetRect; the same goes for the old device rectangle, which is needed to wipe
// the old place.
void CSG_Designer::Commit(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& deviceRect) {
  CBF_Widget* widget = sigfield::WidgetOf(pAnnot);
  IPDE_PEPage* page = widget ? widget->GetPage() : nullptr;
  if (!widget || !page || !pPageView) return;
  const CFX_FloatRect oldRect = widget->GetAnnotRect();
  const FX_RECT oldDevice = sigfield::DeviceRectOf(pPageView, pAnnot);
  CFX_FloatRect rect;
  pPageView->DeviceRectToPage(deviceRect.left, deviceRect.top, deviceRect.right, deviceRect.bottom, rect);
  // Device y grows downwards and page y upwards, so the converted edges may be in reverse order;
  // the widget must get an ordered rectangle.
  rect.Normalize();
  widget->SetRect(rect);
  // The appearance was made for the old size, so it is built anew and the cached one dropped.
  widget->ResetAppearance(nullptr, 0);
  widget->ClearCachedAppearance();
  // The new place with its grips, and the old one.
  sigfield::InvalidatePageRect(page, pPageView, rect, 1);
  Invalidate(pPageView, Grown(oldDevice, 3));
  if (IPDE_PEDocument* doc = page->GetDocument()) {
    doc->SetModified();
    auto* item = new CSG_MoveUndoRedItem(m_pModule, widget->GetAnnotDict(), page, oldRect);
    // A null page tells the item that the field stayed on its page; MoveToPage passes the target
    // page instead.
    item->Complete(rect, nullptr);
    AddUndo(doc, item);
  }
  // Row or column order depends on where fields lie, so it is applied again once the new place is
  // set.
  ApplyTabOrder(m_pModule, page);
}

void CSG_Designer::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT&, const FX_RECT& newRect) {
  if (pPageView) Commit(pPageView, pAnnot, newRect);
}

void CSG_Designer::OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                               const PDE_Point& release) {
  if (nGrip < 2 || nGrip > 9) return;
  Commit(pPageView, pAnnot, ResizeFromPoints(pPageView, pAnnot, nGrip, press, release));
}

// Page coordinates are turned into device ones only so that this case can share Commit, which
// turns them back.
void CSG_Designer::OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect, int) {
  if (!pPageView) return;
  FX_RECT device;
  pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, device);
  Commit(pPageView, pAnnot, device);
}

// Handles a change of page only and leaves a drop on the same page alone. The dictionary
// identifies the field across the move: the widget is looked up again through it on the target
// page, and the old widget pointer is not used after the move.
void CSG_Designer::MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot, const FX_RECT&,
                              const FX_RECT& newRect) {
  CBF_Widget* widget = sigfield::WidgetOf(pAnnot);
  IPDE_PEPage* from = widget ? widget->GetPage() : nullptr;
  IPDE_PEPage* to = pTarget ? pTarget->GetPage() : nullptr;
  if (!widget || !from || !to || from == to) return;
  CPDF_Dictionary* dict = widget->GetAnnotDict();
  const CFX_FloatRect oldRect = widget->GetAnnotRect();
  const FX_RECT oldDevice = pSource ? sigfield::DeviceRectOf(pSource, pAnnot) : FX_RECT();
  // Created before the move, while the old page and rectangle are still known. Each early return
  // below must release it, since only AddUndo takes it over.
  auto* item = new CSG_MoveUndoRedItem(m_pModule, dict, from, oldRect);
  // Keeps the field's angle relative to the page rotation, so it looks the same on a page turned
  // differently. A field at 90 going from a page at 0 to one at 270 gets 360, which is stored as
  // 0.
  const int rotation = widget->GetRotate() - sigfield::PageRotation(from) + sigfield::PageRotation(to);
  if (!from->MoveAnnotToPage(to, widget)) {
    item->Release();
    return;
  }
  CBF_Widget* moved = sigfield::WidgetOf(to->GetAnnotByDict(dict));
  if (!moved) {
    item->Release();
    return;
  }
  // The remainder of a negative number is negative in C++, so 360 is added before the second
  // remainder: -90 becomes 270.
  moved->SetRotation(((rotation % 360) + 360) % 360);
  CFX_FloatRect rect;
  pTarget->DeviceRectToPage(newRect.left, newRect.top, newRect.right, newRect.bottom, rect);
  rect.Normalize();
  moved->SetRect(rect);
  moved->ClearCachedAppearance();
  moved->ResetAppearance(nullptr, 0);
  sigfield::InvalidatePageRect(to, pTarget, rect, 0);
  if (pSource) {
    CFX_FloatRect old;
    // The field has left this page, so the place it had, grips included, is repainted from the
    // device rectangle saved before the move.
    const FX_RECT grown = Grown(oldDevice, 4);
    pSource->DeviceRectToPage(grown.left, grown.top, grown.right, grown.bottom, old);
    PDE_FloatRectArray rects;
    rects.Add(old);
    from->NotifyOtherViews(nullptr, rects);
  }
  IPDE_PEDocument* doc = to->GetDocument();
  if (doc) doc->SetModified();
  if (CSG_Signatures* list = m_pModule->GetDocSignatures(doc)) list->OnFieldStatusChanged(list->FindSignatureOfDict(dict));
  item->Complete(rect, to);
  AddUndo(doc, item);
  // Form designers have no call for a move; they hear of a removal and an addition instead, both
  // with the widget on its new page.
  NotifyListeners(m_pModule, moved, 0);
  NotifyListeners(m_pModule, moved, 1);
  // Both pages are affected: one lost a field and the other gained one.
  ApplyTabOrder(m_pModule, from);
  ApplyTabOrder(m_pModule, to);
}

// ---- Delete, clipboard ----------------------------------------------------------------

int CSG_Designer::CanDelete(CReader_Annot* pAnnot) {
  CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, pAnnot);
  return field && field->IsUnsigned() ? 1 : 0;
}

// Returns 1 only when the field was really taken out; signed fields are refused. The undo step
// then owns the removed field, which lets it be put back.
int CSG_Designer::DeleteAnnot(CReader_Annot* pAnnot) {
  CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, pAnnot);
  CSG_Signatures* list = field ? field->GetOwner() : nullptr;
  if (!field || !list || !field->IsUnsigned()) return 0;
  // Page, document and rectangle are read while the annotation is still in place, as they are
  // needed after the removal.
  IPDE_PEPage* page = pAnnot->GetPage();
  IPDE_PEDocument* doc = page ? page->GetDocument() : nullptr;
  const CFX_FloatRect rect = sigfield::WidgetOf(pAnnot) ? sigfield::WidgetOf(pAnnot)->GetAnnotRect() : CFX_FloatRect();
  // Designers are told before the removal, while the annotation they receive still exists.
  NotifyListeners(m_pModule, pAnnot, 0);
  field->GetFullName();  // the name the undo step shows
  std::unique_ptr<CSG_SignatureF> removed = list->RemoveField(field);
  if (!removed) return 0;
  AddUndo(doc, new CSG_RemoveUndoRedoItem(m_pModule, std::move(removed), 0));
  sigfield::InvalidatePageRect(page, nullptr, rect, 1);
  return 1;
}

// Looks at the whole selection of the active document: one protected field in it blocks copying,
// and with it cutting, which asks the same question.
int CSG_Designer::CanCopy(const CFX_ByteString&) {
  IPDE_App* app = m_pModule->GetApp();
  return m_pHandler->HasProtectedSelection(app ? app->GetActiveDocument() : nullptr, 1) ? 0 : 1;
}

int CSG_Designer::CanPaste(const CFX_ByteString&) {
  IPDE_App* app = m_pModule->GetApp();
  IPDE_PEDocument* doc = app ? app->GetActiveDocument() : nullptr;
  IPDE_Clipboard* clipboard = GetClipboard(app);
  if (!doc || !clipboard) return 0;
  // The framework asks while it holds the clipboard open; others open it here.
  const bool opened = clipboard->GetItemCount() == 0 && clipboard->Open(0);
  int result = 0;
  // Stops at the first item that the serializer accepts for this document.
  for (int i = 0; !result && i < clipboard->GetItemCount(); ++i)
    result = CSG_Serializer::CanPaste(clipboard->GetItem(i), doc);
  if (opened) clipboard->Close();
  return result;
}

// Gives null for signed fields and for those ready to sign, so no record is made of them.
CXML_Element* CSG_Designer::CopyAnnot(CReader_Annot* pAnnot) {
  CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, pAnnot);
  if (!field || !field->IsUnsigned() || sigfield::IsReadyToSign(field)) return nullptr;
  IPDE_PEDocument* doc = field->GetDocument();
  CSG_Serializer serializer(m_pModule, doc ? doc->GetPDFDocument() : nullptr);
  return serializer.SerializeField(field);
}

// The record is checked again here, so the method also holds up when called without CanPaste. Only
// once the field and its annotation exist are the undo step added and the designers told.
CReader_Annot* CSG_Designer::PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) {
  IPDE_PEDocument* doc = pPage ? pPage->GetDocument() : nullptr;
  if (!doc || !CSG_Serializer::CanPaste(pRecord, doc)) return nullptr;
  CSG_Serializer serializer(m_pModule, doc->GetPDFDocument());
  CSG_SignatureF* field = serializer.PasteField(pRecord, pPage, rect);
  CReader_Annot* annot = field ? field->GetAnnot() : nullptr;
  if (!annot) return nullptr;
  sigfield::InvalidatePageRect(pPage, nullptr, rect, 1);
  AddUndo(doc, new CSG_CreateUndoRedoItem(m_pModule, field));
  NotifyListeners(m_pModule, annot, 1);
  doc->SetModified();
  return annot;
}

CFX_WideString& CSG_Designer::GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString&) {
  title = sigfield::LoadSigString(m_pModule->GetApp(), kPropertiesTitle);
  return title;
}

// ---- Context menu ----------------------------------------------------------------------

HMENU CSG_Designer::BuildContextMenu(const CFX_ByteString&) {
  IPDE_App* app = m_pModule->GetApp();
  HMENU menu = platform::LoadMenuHandle("Quillon", kDesignerMenu);
  if (!menu) return nullptr;
  if (app) app->TranslateMenu(0, nullptr, "Quillon", menu, kDesignerMenu);
  HMENU popup = nullptr;
  // The second popup is the designer's.
  if (QMenu* whole = platform::QMenuFromHMenu(menu)) {
    int n = 0;
    for (QAction* action : whole->actions()) {
      if (!action->menu()) continue;
      // Counts only actions that have a submenu, so separators and plain items do not shift the
      // position.
      if (n++ == 1) {
        QMenu* sub = action->menu();
        // Without this the submenu would be deleted with its parent when the whole menu is
        // destroyed below. The window flags are passed along because setParent without them resets
        // them, and the menu would no longer be a popup.
        sub->setParent(nullptr, sub->windowFlags());
        whole->removeAction(action);
        popup = platform::HMenuFromQMenu(sub);
        break;
      }
    }
  }
  platform::DestroyMenuHandle(menu);
  if (!popup) return nullptr;
  IPDE_PEDocument* doc = app ? app->GetActiveDocument() : nullptr;
  // Copies add fields and change the document, so the document kind, both permissions and the
  // absence of protected fields in the selection must all agree.
  const bool copies = doc && doc->GetDocumentKind() != 1 && doc->IsAllowed(0x20) && doc->IsAllowed(0x8) &&
                      !m_pHandler->HasProtectedSelection(doc, 1);
  platform::EnableMenuHandleItem(popup, kCmdCopies, copies ? TRUE : FALSE);
  platform::EnableMenuHandleItem(popup, kCmdDuplicate, FALSE);
  // The defaults come from a single field, so the item needs exactly one selected annotation.
  platform::EnableMenuHandleItem(popup, kCmdDefaults, doc && doc->CountSelectedAnnots() == 1 ? TRUE : FALSE);
  return popup;
}

void CSG_Designer::OnContextMenuCommand(PDE_Value value, const CFX_ByteString&, int nCommand) {
  // The value carries the page view's pointer; the tab order command hands it on as it came.
  auto* pageView = reinterpret_cast<IPDE_PageView*>(value);
  if (nCommand == kCmdCopies) {
    OnCreateMultipleCopies(pageView);
  } else if (nCommand == kCmdTabOrder) {
    if (IBaseForm* forms = GetBaseForm(m_pModule->GetApp())) forms->BeginDesign(value);
  } else if (nCommand == kCmdDefaults) {
    UseCurrentAsDefaults(pageView);
  }
}

// ---- Defaults --------------------------------------------------------------------------

void CSG_Designer::UseCurrentAsDefaults(IPDE_PageView* pPageView) {
  IPDE_App* app = m_pModule->GetApp();
  IPDE_PEDocument* doc = app ? app->GetActiveDocument() : nullptr;
  IReader_RegistryManager* registry = app ? app->GetRegistryManager() : nullptr;
  if (!doc || !registry || doc->CountSelectedAnnots() < 1) return;
  CReader_Annot* annot = doc->GetSelectedAnnot(0);
  CBF_Widget* widget = CSG_SignatureF::IsSignatureWidget(annot) ? sigfield::WidgetOf(annot) : nullptr;
  if (!widget) return;
  const FX_WCHAR* section = kDefaultsSection;
  registry->WriteInt(section, u"LineThickness", widget->GetBorderWidth());
  registry->WriteInt(section, u"LineStyle", widget->GetBorderStyle());
  COLORREF color = 0;
  const bool fill = widget->GetFillColor(color);
  registry->WriteInt(section, u"HasFillColor", fill ? 1 : 0);
  if (fill) registry->WriteInt(section, u"FillColor", static_cast<int>(color));
  if (widget->GetBorderColor(color)) {
    registry->WriteInt(section, u"HasBorderColor", 1);
    registry->WriteInt(section, u"BorderColor", static_cast<int>(color));
  }
  // Resets the variable so that a widget without a text colour does not store the fill or border
  // colour read before.
  color = 0;
  widget->GetTextColor(color);
  registry->WriteInt(section, u"FontColor", static_cast<int>(color));
  CFX_ByteString font;
  widget->GetDAFontName(font);
  registry->WriteString(section, u"Font", CFX_WideString::FromUTF8(font.c_str()).c_str());
  registry->WriteInt(section, u"FontSize", static_cast<int>(widget->GetFontSize()));
  // The zoom scale is a divisor below, so a missing view or a scale of 0 counts as 1.
  const float zoom = pPageView && pPageView->GetZoomScale() > 0 ? pPageView->GetZoomScale() : 1.0f;
  const FX_RECT device = pPageView ? sigfield::DeviceRectOf(pPageView, annot) : FX_RECT();
  // The size is stored without the zoom: a field 300 pixels wide at scale 2 is written as 150.
  registry->WriteInt(section, u"RectWidth", static_cast<int>((device.right - device.left) / zoom));
  registry->WriteInt(section, u"RectHeight", static_cast<int>((device.bottom - device.top) / zoom));
  registry->WriteInt(section, u"FieldFlag", widget->GetFieldFlags());
  registry->WriteInt(section, u"Flag", widget->GetAnnotDict() ? widget->GetAnnotDict()->GetInteger("F") : 4);
}

// ---- Copies ----------------------------------------------------------------------------

const std::vector<PDE_FieldCopies>& CSG_Designer::GetRequestEntries() const {
  // The result is a reference, so without a request it must refer to something that outlives the
  // call. With a request it is valid only while that request is open.
  static const std::vector<PDE_FieldCopies> kNone;
  return m_pRequest ? m_pRequest->entries : kNone;
}

// Called back by the copies dialog; without an open request it does nothing. The entries are kept
// even when no preview is shown, since applying uses them.
void CSG_Designer::OnCopiesChanged(const std::vector<PDE_FieldCopies>& entries, int bPreview, int bKeepNames) {
  if (!m_pRequest) return;
  m_pRequest->entries = entries;
  m_pRequest->bKeepNames = bKeepNames;
  // A repaint is also needed when the preview is switched off, to wipe the outlines; with it off
  // before and after, nothing on screen changes. The whole page is repainted because copies may
  // lie anywhere on it.
  if (bPreview || m_pRequest->bPreview) {
    m_pRequest->bPreview = bPreview;
    if (IPDE_PageView* view = m_pRequest->pPageView) {
      FX_RECT page;
      view->GetPageRect(page);
      Invalidate(view, page);
    }
  }
}

void CSG_Designer::OnCreateMultipleCopies(IPDE_PageView* pPageView) {
  IPDE_App* app = m_pModule->GetApp();
  IPDE_PEDocument* doc = app ? app->GetActiveDocument() : nullptr;
  IPDE_PEPage* page = pPageView ? pPageView->GetPage() : nullptr;
  CPDF_Document* pdf = doc ? doc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* pageDict = pdf && page ? pdf->GetPage(page->GetPageIndex()) : nullptr;
  IGlobalWnd* dialogs = GetGlobalWnd(app);
  if (!doc || !pageDict || !dialogs) return;
  std::vector<PDE_FieldCopySource> sources;
  // Other annotations in a mixed selection are passed over; with no signature widget left, the
  // dialog does not open.
  for (int i = 0; i < doc->CountSelectedAnnots(); ++i) {
    CReader_Annot* annot = doc->GetSelectedAnnot(i);
    if (CBF_Widget* widget = CSG_SignatureF::IsSignatureWidget(annot) ? sigfield::WidgetOf(annot) : nullptr)
      sources.push_back({annot, widget->GetAnnotRect()});
  }
  if (sources.empty()) return;
  // Must exist before the dialog opens, because the dialog reports through OnCopiesChanged, which
  // drops everything without a request.
  m_pRequest = std::make_unique<CopiesRequest>();
  m_pRequest->pPageView = pPageView;
  const int rotation = sigfield::PageRotation(page);
  // The page as the engine shows it: its crop box within the media box.
  CPDF_Page* engine = page->GetPDFPage();
  const CFX_FloatRect box = engine ? engine->GetPageBBox() : pageDict->GetRect("MediaBox");
  const int applied = dialogs->CreateMultipleCopies(pPageView->GetWindowHandle(), this, sources, box.left, box.bottom,
                                                    box.right, box.top, 0, rotation);
  // Taking the request out of the member ends the preview before the copies are made, so OnDraw
  // does not outline them on top of the real fields, while its entries stay alive for ApplyCopies.
  std::unique_ptr<CopiesRequest> request = std::move(m_pRequest);
  if (applied) ApplyCopies(request->entries, request->bKeepNames);
  // Done after a cancel too, since preview outlines may still be on screen.
  FX_RECT whole;
  pPageView->GetPageRect(whole);
  Invalidate(pPageView, whole);
  // Only an applied request changes the document.
  if (applied) doc->SetModified();
}

void CSG_Designer::ApplyCopies(const std::vector<PDE_FieldCopies>& entries, int bKeepNames) {
  IPDE_App* app = m_pModule->GetApp();
  IPDE_PEDocument* doc = nullptr;
  // The document is taken from the entries; the selection shown in the dialog belongs to one
  // document, so whichever entry sets it will do. Without it nothing is done.
  for (const PDE_FieldCopies& entry : entries)
    if (entry.pAnnot && entry.pAnnot->GetPage()) doc = entry.pAnnot->GetPage()->GetDocument();
  IPDE_Undo* undo = GetUndo(app);
  if (!doc) return;
  // Everything added until EndGroup becomes one undo step. The loops below skip an entry with
  // continue and never return, so the group is always closed.
  if (undo) undo->BeginGroup(doc, sigfield::LoadSigString(app, kCopiesText), 1);
  for (const PDE_FieldCopies& entry : entries) {
    CBF_Widget* widget = sigfield::WidgetOf(entry.pAnnot);
    CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, entry.pAnnot);
    CSG_Signatures* list = field ? field->GetOwner() : nullptr;
    IPDE_PEPage* page = widget ? widget->GetPage() : nullptr;
    if (!widget || !list || !page || entry.rects.empty()) continue;
    CFX_WideString base;
    // Read once before any renaming, so that names build on the original: "Sign" gives "Sign.0.0"
    // and "Sign.0.1". Read after the first rename, it would give "Sign.0.0.0.1".
    widget->GetFieldFullName(base);
    // At least 1, because it divides below.
    const int columns = std::max(1, entry.columns);
    for (size_t k = 0; k < entry.rects.size(); ++k) {
      char suffix[48];
      // Row and column in the grid, both from 0: with 3 columns, k = 4 gives ".1.1". Two numbers
      // of full int length with their dots fit well within the buffer.
      std::snprintf(suffix, sizeof suffix, ".%d.%d", static_cast<int>(k) / columns, static_cast<int>(k) % columns);
      const CFX_WideString name = base + CFX_WideString::FromUTF8(suffix);
      // The source field becomes the first cell of the grid: it is moved and renamed instead of
      // duplicated.
      if (k == 0) {
        const CFX_FloatRect old = widget->GetAnnotRect();
        // A move step is added only if the place really changes.
        if (!sigfield::RectsNearlyEqual(old, entry.rects[0])) {
          widget->SetRect(entry.rects[0]);
          widget->ResetAppearance(nullptr, 0);
          widget->ClearCachedAppearance();
          auto* move = new CSG_MoveUndoRedItem(m_pModule, widget->GetAnnotDict(), page, old);
          move->Complete(entry.rects[0], nullptr);
          AddUndo(doc, move);
        }
        if (!bKeepNames) {
          // The undo item receives the old name, so it is made before SetFieldName. Designers hear
          // of a removal under the old name and an addition under the new one, as they have no
          // call for renaming.
          AddUndo(doc, new CSG_RenameUndRdoItem(m_pModule, widget->GetAnnotDict(), base, page));
          NotifyListeners(m_pModule, widget, 0);
          if (widget->SetFieldName(name)) list->OnFieldRenamed(widget->GetAnnotDict());
          NotifyListeners(m_pModule, widget, 1);
        }
        continue;
      }
      // A copy under a name of its own first: partial names hold no dot.
      const CFX_WideString temporary = list->MakeUniqueFieldName(&kCopyBase);
      // With names kept, the copy is created under the source's own full name; otherwise the
      // temporary name is replaced by the grid name right after.
      CSG_SignatureF* copy = list->DuplicateField(widget, entry.rects[k], bKeepNames ? base : temporary);
      // A copy that fails is left out and the others go on. Names come from k, so they still match
      // their cells.
      if (!copy) continue;
      if (!bKeepNames) list->SetFieldFullName(copy->GetDict(), name);
      AddUndo(doc, new CSG_CreateUndoRedoItem(m_pModule, copy));
      NotifyListeners(m_pModule, copy->GetAnnot(), 1);
    }
  }
  if (undo) undo->EndGroup(doc, 0);
}
