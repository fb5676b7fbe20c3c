/*
 * Turns mouse and draw events on an XFA widget annotation into signing, validation, menus and
 * overlay painting. Each event starts from the annotation: its page gives the document, the
 * document gives the XFA layer, and a cast gives the widget. Where the matching AcroForm signature
 * field matters, it is looked up afresh, and its presence and signed state choose the action,
 * which the field UI object carries out. Button down and button up are linked by one pressed flag
 * held by the handler, which drawing also reads.
 */
#include "security/sign/CSG_XFAAnnotHandler.h"

#include <cmath>

#include "annot/framework/raster_ops.h"
#include "annot/markup/markup_utilities.h"
#include "api/IBaseForm.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "forms/CFFL_IFormFiller.h"
#include "security/sign/CSG_AnnotHandler.h"
#include "security/sign/CSG_Filler.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"

namespace {

// The top byte is the alpha: 0x28 is 40 of 255, so the widget's content shows through the tint.
constexpr FX_ARGB kUnsignedTint = 0x280032FF;
constexpr FX_ARGB kPressedFocus = 0x96003200;

// Null passes through: without an annotation or a page there is no document, and the lookups built
// on this then yield null too.
IPDE_PEDocument* DocOf(CReader_Annot* pAnnot) {
  IPDE_PEPage* page = pAnnot ? pAnnot->GetPage() : nullptr;
  return page ? page->GetDocument() : nullptr;
}

}  // namespace

// Fills each part independently and reports no failure itself, so callers must check `ok()` before
// using the pointers. The layer is asked for only once the handler is known.
SG_XFAWidgetRef SG_ResolveXFAWidget(CSG_Module* pModule, CReader_Annot* pAnnot) {
  SG_XFAWidgetRef ref;
  ref.handler = pModule ? pModule->GetXFAAnnotHandler() : nullptr;
  ref.layer = ref.handler ? ref.handler->GetXFAWidgetHandler(pAnnot) : nullptr;
  ref.widget = CSG_XFAAnnotHandler::WidgetOf(pAnnot);
  ref.page = pAnnot ? pAnnot->GetPage() : nullptr;
  ref.doc = DocOf(pAnnot);
  return ref;
}

CFX_ByteString& CSG_XFAAnnotHandler::GetType(CFX_ByteString& type) {
  type = "Signature";
  return type;
}

CFX_ByteString& CSG_XFAAnnotHandler::GetName(CFX_ByteString& name) {
  name = "Signature XFAHandler";
  return name;
}

// A cross cast: the host's object has to derive from both CReader_Annot and ISG_XFAAnnot. Another
// kind of annotation, or null, gives null.
void* CSG_XFAAnnotHandler::WidgetOf(CReader_Annot* pAnnot) {
  auto* xfa = dynamic_cast<ISG_XFAAnnot*>(pAnnot);
  return xfa ? xfa->GetXFAWidget() : nullptr;
}

ISG_XFAWidgetHandler* CSG_XFAAnnotHandler::GetXFAWidgetHandler(CReader_Annot* pAnnot) {
  return GetXFAWidgetHandlerOf(DocOf(pAnnot));
}

bool CSG_XFAAnnotHandler::GetWidgetPageRect(CReader_Annot* pAnnot, CFX_FloatRect& rect) {
  ISG_XFAWidgetHandler* handler = GetXFAWidgetHandler(pAnnot);
  void* widget = WidgetOf(pAnnot);
  IPDE_PEPage* page = pAnnot ? pAnnot->GetPage() : nullptr;
  CFX_FloatRect box, bounds;
  // `rect` is written only after every lookup has succeeded, so on false the caller's value is
  // unchanged.
  if (!handler || !widget || !page || !handler->GetWidgetRect(widget, box) ||
      !handler->GetPageBounds(page->GetXFAPage(), bounds))
    return false;
  box.Normalize();
  bounds.Normalize();
  // XFA y grows downwards from the page's top, page space upwards.
  const float height = bounds.Height();
  // The flip swaps the edges, so the box's larger y becomes the lower edge. With bounds from 0 to
  // 792 and a box from y 100 to 130, bottom is 792 - 130 = 662 and top is 792 - 100 = 692.
  rect = CFX_FloatRect(box.left - bounds.left, height - (box.top - bounds.bottom), box.right - bounds.left,
                       height - (box.bottom - bounds.bottom));
  return true;
}

// Stricter than CanAnswer, which needs just a widget: here the layer must also report bit 0 for
// it.
int CSG_XFAAnnotHandler::Accepts(CReader_Annot* pAnnot) {
  ISG_XFAWidgetHandler* handler = GetXFAWidgetHandler(pAnnot);
  void* widget = WidgetOf(pAnnot);
  return handler && widget && (handler->TestWidget(widget) & 1) ? 1 : 0;
}

// Goes from widget to form control to the control's dictionary, by which the document's signature
// list is searched. Null means no field is tied to the widget or a lookup failed; callers treat
// both as "no field".
CSG_SignatureF* CSG_XFAAnnotHandler::FindSignatureField(CReader_Annot* pAnnot) {
  ISG_XFAWidgetHandler* handler = GetXFAWidgetHandler(pAnnot);
  void* widget = WidgetOf(pAnnot);
  IPDE_PEDocument* doc = DocOf(pAnnot);
  CSG_Signatures* list = doc && m_pModule ? m_pModule->GetDocSignatures(doc) : nullptr;
  if (!handler || !widget || !list) return nullptr;
  CPDF_FormControl* control = m_pModule->FindFormControl(list->GetInterForm(), handler, widget);
  return control ? list->FindSignatureOfDict(control->GetWidget()) : nullptr;
}

int CSG_XFAAnnotHandler::CanAnswer(CReader_Annot* pAnnot) { return WidgetOf(pAnnot) ? 1 : 0; }

int CSG_XFAAnnotHandler::OnLButtonDown(IPDE_PageView*, CReader_Annot* pAnnot, UINT, const PDE_Point&) {
  // The event counts as handled even when the widget takes no input; the flag alone decides
  // whether the release acts.
  if (Accepts(pAnnot)) m_bPressed = 1;
  return 1;
}

int CSG_XFAAnnotHandler::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT, const PDE_Point&) {
  if (!m_bPressed) return 1;
  // Cleared before any UI call, so a repaint during signing or validation no longer draws the
  // pressed state.
  m_bPressed = 0;
  IPDE_PEDocument* doc = DocOf(pAnnot);
  if (doc && doc->GetFocusAnnot() == pAnnot) doc->SetFocusAnnot(nullptr, 0);
  CSG_SignatureF* field = FindSignatureField(pAnnot);
  if (!m_pFieldUI) return 1;
  // Without a field the widget itself starts signing, and a signed field is validated. A field
  // still unsigned starts nothing on a left click; its commands come from the context menu.
  if (!field) m_pFieldUI->SignFromXFAWidget(pAnnot, pPageView);
  else if (!field->IsUnsigned()) m_pFieldUI->ValidateSignature(field, pPageView);
  return 1;
}

int CSG_XFAAnnotHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT, const PDE_Point&) {
  if (Accepts(pAnnot)) MKA_SetAnnotCursor(m_pModule ? m_pModule->GetApp() : nullptr, pPageView, 0);
  return 1;
}

int CSG_XFAAnnotHandler::OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT, const PDE_Point& point) {
  if (!Accepts(pAnnot)) return 0;
  CSG_SignatureF* field = FindSignatureField(pAnnot);
  IPDE_PEDocument* doc = DocOf(pAnnot);
  // The permission is required just for an unsigned field; a signed one gets its menu without it.
  // A missing document counts as not allowed.
  if (field && field->IsUnsigned() && !(doc && doc->IsAllowed(0x100))) return 0;
  if (!m_pFieldUI || !pPageView) return 0;
  PDE_Point screen;
  pPageView->ClientToScreen(point.x, point.y, screen.x, screen.y);
  HWND hWnd = pPageView->GetWindowHandle();
  // The menus take screen coordinates, hence the conversion above. The result is 1 only when the
  // menu reports a command done.
  const int done = field ? m_pFieldUI->ShowFieldContextMenu(field, screen, hWnd, 0)
                         : m_pFieldUI->ShowXFAFieldContextMenu(pAnnot, screen, hWnd, 0);
  return done ? 1 : 0;
}

int CSG_XFAAnnotHandler::OnDraw(IPDE_PageView* pPageView, HDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                                const CFX_Matrix*, int, int) {
  ISG_XFAWidgetHandler* handler = GetXFAWidgetHandler(pAnnot);
  void* widget = WidgetOf(pAnnot);
  IPDE_PEPage* page = pAnnot ? pAnnot->GetPage() : nullptr;
  CFX_FloatRect box;
  if (!handler || !widget || !pPageView || !pDevice || !handler->GetWidgetRect(widget, box)) return 0;
  FX_RECT pageRect;
  pPageView->GetPageRect(pageRect);
  CFX_Matrix matrix;
  // The layer expects quarter turns, so a page rotation of 270 degrees is passed as 3.
  handler->GetPageMatrix(page ? page->GetXFAPage() : nullptr, pageRect, sigfield::PageRotation(page) / 90, matrix);
  matrix.TransformRect(box);
  box.Normalize();
  auto round = [](float v) { return static_cast<int>(v + 0.5f); };
  // After Normalize `bottom` holds the smaller y, which is the upper edge in device pixels, so it
  // goes in as the rectangle's top. Adding 0.5 before the cast rounds 10.6 to 11 and 10.4 to 10.
  const FX_RECT rect(round(box.left), round(box.bottom), round(box.right), round(box.top));
  const FX_RECT device(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
                       std::max(rect.top, rect.bottom));
  CSG_SignatureF* field = FindSignatureField(pAnnot);
  // The overlays are painted in order over the same rectangle: tint, focus feedback, then
  // highlight.
  if (field && field->IsUnsigned() && !sigfield::IsReadyToSign(field)) pDevice->FillRect(device, kUnsignedTint);
  IPDE_PEDocument* doc = DocOf(pAnnot);
  if (doc && doc->GetFocusAnnot() == pAnnot) {
    if (m_bPressed) pDevice->FillRect(device, kPressedFocus);
    else DrawFocusRect(pDevice, device);
  }
  IBaseForm* forms = GetBaseForm(m_pModule ? m_pModule->GetApp() : nullptr);
  // Any one of the three permissions is enough for the highlight.
  if (forms && forms->IsHighlightOn() && doc && (doc->IsAllowed(0x20) || doc->IsAllowed(0x8) || doc->IsAllowed(0x100))) {
    // The highlight colour ANDed into what is there.
    CFX_PathData path;
    path.AppendRect(static_cast<float>(device.left), static_cast<float>(device.top), static_cast<float>(device.right),
                    static_cast<float>(device.bottom));
    // An AND leaves black text black and turns white paper into the highlight colour, so the
    // content stays readable.
    annot::DrawPathRop(pDevice, path, nullptr, nullptr, forms->GetHighlightColor(), annot::R2_MASKPEN);
  }
  return 1;
}
