#include "security/sign/CSG_AnnotHandler.h"

#include <QWidget>

#include <cmath>

#include "annot/framework/CPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Widget.h"
#include "platform/ui/window_handles.h"
#include "security/sign/CSG_Designer.h"
#include "security/sign/CSG_Filler.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignRules.h"
#include "security/sign/CSG_SignatureF.h"

namespace sigfield {

CBF_Widget* WidgetOf(CReader_Annot* pAnnot) { return dynamic_cast<CBF_Widget*>(pAnnot); }

CSG_SignatureF* FindSignatureOfAnnot(CSG_Module* pModule, CReader_Annot* pAnnot) {
  if (!pModule || !CSG_SignatureF::IsSignatureWidget(pAnnot)) return nullptr;
  IPDE_PEPage* page = pAnnot->GetPage();
  IPDE_PEDocument* doc = page ? page->GetDocument() : nullptr;
  CPDF_Annot* pdfAnnot = pAnnot->GetPDFAnnot();
  CSG_Signatures* list = doc ? pModule->GetOrCreateDocSignatures(doc) : nullptr;
  return list && pdfAnnot ? list->FindSignatureOfDict(pdfAnnot->GetAnnotDict()) : nullptr;
}

int IsReadyToSign(CSG_SignatureF* pField) { return SG_IsReadyToSign(pField); }

CSG_SignatureField* FindVerifyEntry(CSG_Module* pModule, CSG_SignatureF* pField) {
  CSG_Signatures* list = pModule && pField ? pModule->GetDocSignatures(pField->GetDocument()) : nullptr;
  if (!list) return nullptr;
  for (const auto& entry : list->GetFields())
    if (entry->field == pField->GetDict()) return entry.get();
  return nullptr;
}

CFX_DIBitmap* GetStatusIcon(CSG_Module* pModule, CSG_SignatureF* pField, int bLarge) {
  ISG_IconsProvider* icons = pModule ? pModule->GetIconsProvider() : nullptr;
  if (!icons || !pField) return nullptr;
  if (pField->IsUnsigned()) return icons->GetIcon(IsReadyToSign(pField) ? 1 : 0, bLarge);
  CSG_SignatureField* entry = FindVerifyEntry(pModule, pField);
  return entry && entry->value ? pModule->GetFieldIcon(entry, bLarge) : icons->GetIcon(2, bLarge);
}

FX_RECT DeviceRectOf(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  FX_RECT rect;
  CPDF_Annot* pdfAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (!pPageView || !pdfAnnot) return rect;
  CFX_FloatRect r = pdfAnnot->GetAnnotDict()->GetRect("Rect");
  r.Normalize();
  pPageView->PageRectToDevice(r.left, r.right, r.bottom, r.top, rect);
  return rect;
}

void InvalidatePageRect(IPDE_PEPage* pPage, IPDE_PageView* pPageView, const CFX_FloatRect& rect, int bInflate) {
  auto one = [&](IPDE_PageView* view) {
    FX_RECT device;
    view->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, device);
    if (bInflate) device = FX_RECT(device.left - 4, device.top - 4, device.right + 4, device.bottom + 4);
    if (QWidget* widget = platform::GetHandleWidget(view->GetWindowHandle()))
      widget->update(device.left, device.top, device.right - device.left, device.bottom - device.top);
  };
  if (pPageView) {
    one(pPageView);
    return;
  }
  IPDE_PEDocument* doc = pPage ? pPage->GetDocument() : nullptr;
  for (int i = 0; doc && i < doc->CountDocViews(); ++i) {
    IPDE_DocView* docView = doc->GetDocView(i);
    IPDE_PageView* view = docView ? docView->GetPageView(pPage->GetPageIndex()) : nullptr;
    if (view && doc->HasPage(pPage) && doc->HasPageView(view)) one(view);
  }
}

int PageRotation(IPDE_PEPage* pPage) {
  IPDE_PEDocument* doc = pPage ? pPage->GetDocument() : nullptr;
  CPDF_Document* pdf = doc ? doc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* dict = pdf ? pdf->GetPage(pPage->GetPageIndex()) : nullptr;
  CPDF_Object* rotate = dict ? dict->GetElementValue("Rotate") : nullptr;
  const int value = rotate && rotate->IsNumber() ? rotate->GetInteger() : 0;
  return ((value % 360) + 360) % 360;
}

CFX_WideString FormatName(const CFX_WideString& text, const CFX_WideString& name) {
  const std::u16string source = text.c_str();
  const size_t at = source.find(u"%s");
  if (at == std::u16string::npos) return text;
  return CFX_WideString(source.substr(0, at).c_str()) + name + CFX_WideString(source.substr(at + 2).c_str());
}

CFX_ByteString CurrentToolName(IPDE_App* pApp) {
  IPDE_Tool* tool = pApp ? pApp->GetCurrentTool() : nullptr;
  CFX_ByteString name;
  if (tool) tool->GetName(name);
  return name;
}

CFX_WideString LoadSigString(IPDE_App* pApp, UINT nId) {
  CFX_WideString text;
  if (pApp) pApp->LoadLangString(text, "Quillon", nId);
  return text;
}

void DrawRectOutline(const FX_RECT& r, COLORREF color, CFX_RenderDevice* pDevice) {
  DrawRectOutlineArgb(r, 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF), pDevice);
}

void DrawRectOutlineArgb(const FX_RECT& r, FX_ARGB argb, CFX_RenderDevice* pDevice) {
  if (!pDevice || r.right <= r.left || r.bottom <= r.top) return;
  // GDI rectangles leave out their right and bottom edges.
  pDevice->FillRect(FX_RECT(r.left, r.top, r.right, r.top + 1), argb);
  pDevice->FillRect(FX_RECT(r.left, r.bottom - 1, r.right, r.bottom), argb);
  pDevice->FillRect(FX_RECT(r.left, r.top + 1, r.left + 1, r.bottom - 1), argb);
  pDevice->FillRect(FX_RECT(r.right - 1, r.top + 1, r.right, r.bottom - 1), argb);
}

void FillFieldHighlight(const FX_RECT& rect, CFX_RenderDevice* pDevice) {
  if (pDevice) pDevice->FillRect(rect, 0x280032FF);
}

int FloatsNearlyEqual(float a, float b) {
  const float d = a - b;
  return d >= -0.0001f && d <= 0.0001f ? 1 : 0;
}

int RectsNearlyEqual(const CFX_FloatRect& a, const CFX_FloatRect& b) {
  return FloatsNearlyEqual(a.left, b.left) && FloatsNearlyEqual(a.bottom, b.bottom) &&
                 FloatsNearlyEqual(a.right, b.right) && FloatsNearlyEqual(a.top, b.top)
             ? 1
             : 0;
}

namespace {

int ValueHasFieldLock(const CPDF_Dictionary* value) {
  const CPDF_Array* refs = value ? value->GetArray("Reference") : nullptr;
  bool field = false, doc = false;
  for (DWORD i = 0; refs && i < refs->GetCount(); ++i) {
    const CPDF_Dictionary* ref = refs->GetDict(i);
    if (!ref) continue;
    const CFX_ByteString method = ref->GetString("TransformMethod");
    field = field || method == "FieldMDP";
    doc = doc || method == "DocMDP";
  }
  return field && !doc ? 1 : 0;
}

}  // namespace

int HasFieldLock(CSG_SignatureF* pField) {
  CPDF_Dictionary* dict = pField ? pField->GetDict() : nullptr;
  return dict ? ValueHasFieldLock(dict->GetDict("V")) : 0;
}

int IsOtherFieldLocking(IPDE_PEDocument* pDoc, CSG_SignatureF* pField) {
  if (!pDoc || HasFieldLock(pField)) return 0;
  for (int i = 0; i < pDoc->GetPageCount(); ++i) {
    IPDE_PEPage* page = pDoc->GetPage(i);
    CPDF_Page* pdfPage = page ? page->GetPDFPage() : nullptr;
    (void)pdfPage;
    CPDF_Document* pdf = pDoc->GetPDFDocument();
    CPDF_Dictionary* pageDict = pdf ? pdf->GetPage(i) : nullptr;
    CPDF_Array* annots = pageDict ? pageDict->GetArray("Annots") : nullptr;
    for (DWORD k = 0; annots && k < annots->GetCount(); ++k) {
      CPDF_Dictionary* annot = annots->GetDict(k);
      if (!annot || annot->GetString("Subtype") != "Widget") continue;
      if (pField && annot == pField->GetDict()) continue;
      CPDF_Dictionary* node = annot;
      // The value sits on the widget or on its field.
      for (int depth = 0; node && depth < 32 && !node->KeyExist("V"); ++depth) node = node->GetDict("Parent");
      if (node && ValueHasFieldLock(node->GetDict("V"))) return 1;
    }
  }
  return 0;
}

int ShouldDropOwnSignature(CSG_Module* pModule, CSG_SignatureF* pField) {
  CSG_SignatureField* entry = FindVerifyEntry(pModule, pField);
  // The document's modification reaches the module before the form's
  // notice, so a check made before that change counts.
  const bool checked = entry && (entry->verified || entry->verifiedBeforeChange);
  if (!checked || !entry->result || entry->result->handler.IsEmpty()) return 0;
  if (!entry->result->IsOwnSigner(pModule->GetApp())) return 0;
  return IsOtherFieldLocking(pField->GetDocument(), pField) ? 0 : 1;
}

}  // namespace sigfield

// ---- CSG_AnnotHandler --------------------------------------------------------------------

CSG_AnnotHandler::CSG_AnnotHandler(CSG_Module* pModule) : m_pModule(pModule) {
  m_pFiller = std::make_unique<CSG_Filler>(this, pModule);
  m_pDesigner = std::make_unique<CSG_Designer>(this, pModule);
}

CSG_AnnotHandler::~CSG_AnnotHandler() {
  m_pFiller.reset();
  m_pDesigner.reset();
}

int CSG_AnnotHandler::HasProtectedSelection(IPDE_PEDocument* pDoc, int bReady) {
  for (int i = 0; pDoc && i < pDoc->CountSelectedAnnots(); ++i) {
    CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, pDoc->GetSelectedAnnot(i));
    if (field && (!field->IsUnsigned() || (bReady && sigfield::IsReadyToSign(field)))) return 1;
  }
  return 0;
}

int CSG_AnnotHandler::CanAnswer(CReader_Annot* pAnnot) {
  IPDE_PEPage* page = pAnnot ? pAnnot->GetPage() : nullptr;
  IPDE_PEDocument* doc = page ? page->GetDocument() : nullptr;
  if (!doc || doc->GetDocumentKind() == 1) return 0;
  CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, pAnnot);
  CBF_Widget* widget = sigfield::WidgetOf(pAnnot);
  if (!field || !widget) return 0;
  const bool open = !doc->IsEmbedded() && !widget->IsReadOnly() && widget->IsVisible();
  if (!open && field->IsUnsigned()) return 0;
  IPDE_App* app = m_pModule->GetApp();
  if (!app || !app->GetCurrentTool()) return 0;
  const CFX_ByteString tool = sigfield::CurrentToolName(app);
  return tool == "Annot" || tool == "Hand" || tool == "Signature" || app->IsHandToolActive() ? 1 : 0;
}

// Signature widgets are never in design mode: the filler draws them and
// takes the mouse under every tool; the designer carries the editing
// operations (delete, move, resize, clipboard, context menu).
int CSG_AnnotHandler::IsDesignMode(const CFX_ByteString&) { return 0; }
int CSG_AnnotHandler::CanMove(const CFX_ByteString&) { return m_pDesigner->CanMove(); }
int CSG_AnnotHandler::CanResize(const CFX_ByteString&) { return m_pDesigner->CanResize(); }

CFX_ByteString& CSG_AnnotHandler::GetType(CFX_ByteString& type) {
  type = "Signature";
  return type;
}

CFX_ByteString& CSG_AnnotHandler::GetName(CFX_ByteString& name) {
  name = "Signature Handler";
  return name;
}

CReader_Annot* CSG_AnnotHandler::NewAnnot(CPDF_Annot*, IPDE_PEPage*) { return nullptr; }

void CSG_AnnotHandler::ReleaseAnnot(CReader_Annot* pAnnot) {
  IPDE_PEPage* page = pAnnot ? pAnnot->GetPage() : nullptr;
  IPDE_PEDocument* doc = page ? page->GetDocument() : nullptr;
  CPDF_Annot* pdfAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  // A list still to be read has placed no field for the annotation.
  if (CSG_Signatures* list = m_pModule ? m_pModule->GetSigsMgr().Find(doc) : nullptr) {
    if (CSG_SignatureF* field = pdfAnnot ? list->FindPlaced(pdfAnnot->GetAnnotDict()) : nullptr)
      list->DetachField(field);
  }
  m_pFiller->Forget(pAnnot);
  m_pDesigner->Forget(pAnnot);
  delete pAnnot;
}

int CSG_AnnotHandler::DeleteAnnot(CReader_Annot* pAnnot) { return m_pDesigner->DeleteAnnot(pAnnot); }

FX_RECT& CSG_AnnotHandler::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  return m_pFiller->GetViewBBox(rect, pPageView, pAnnot);
}

int CSG_AnnotHandler::HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
  const FX_RECT r = sigfield::DeviceRectOf(pPageView, pAnnot);
  return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom ? 1 : 0;
}

int CSG_AnnotHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                             const CFX_Matrix* pMatrix, int nOption, int nOption2) {
  IPDE_PEPage* page = pAnnot ? pAnnot->GetPage() : nullptr;
  IPDE_PEDocument* doc = page ? page->GetDocument() : nullptr;
  if (!doc || doc->GetDocumentKind() == 1) return 0;
  if (CPDE_Annot* annot = dynamic_cast<CPDE_Annot*>(pAnnot))
    annot->DrawAppearance(pDevice, pMatrix, CPDF_Annot::Normal, nullptr);
  m_pFiller->OnDraw(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2);
  return 1;
}

int CSG_AnnotHandler::DrawAppearance(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                     CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption,
                                     int nOption2) {
  return OnDraw(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2);
}

void CSG_AnnotHandler::OnCreate(CReader_Annot* pAnnot) { m_pFiller->OnCreate(pAnnot); }
void CSG_AnnotHandler::OnLoad(CReader_Annot* pAnnot) { m_pFiller->OnLoad(pAnnot); }
void CSG_AnnotHandler::OnDelete(CReader_Annot* pAnnot) { m_pDesigner->OnDelete(pAnnot); }
void CSG_AnnotHandler::OnRelease(CReader_Annot* pAnnot) { m_pFiller->OnDelete(pAnnot); }

#define SG_ROUTE(call) (m_pFiller->call)

void CSG_AnnotHandler::OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  SG_ROUTE(OnMouseEnter(pPageView, pAnnot));
}
void CSG_AnnotHandler::OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  SG_ROUTE(OnMouseExit(pPageView, pAnnot));
}
int CSG_AnnotHandler::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                    const PDE_Point& point) {
  return SG_ROUTE(OnLButtonDown(pPageView, pAnnot, nFlags, point));
}
int CSG_AnnotHandler::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
  return SG_ROUTE(OnLButtonUp(pPageView, pAnnot, nFlags, point));
}
int CSG_AnnotHandler::OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  return SG_ROUTE(OnLButtonDblClk(pPageView, pAnnot, nFlags, point));
}
int CSG_AnnotHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
  return SG_ROUTE(OnMouseMove(pPageView, pAnnot, nFlags, point));
}
int CSG_AnnotHandler::OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                                   const PDE_Point& point) {
  return SG_ROUTE(OnMouseWheel(pPageView, pAnnot, nFlags, zDelta, point));
}
int CSG_AnnotHandler::OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                    const PDE_Point& point) {
  return SG_ROUTE(OnRButtonDown(pPageView, pAnnot, nFlags, point));
}
int CSG_AnnotHandler::OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, const PDE_Point& point) {
  return SG_ROUTE(OnRButtonUp(pPageView, pAnnot, nFlags, point));
}
int CSG_AnnotHandler::OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  return SG_ROUTE(OnRButtonDblClk(pPageView, pAnnot, nFlags, point));
}

#undef SG_ROUTE

void CSG_AnnotHandler::OnSelected(CReader_Annot* pAnnot) { m_pDesigner->OnSelected(pAnnot); }
void CSG_AnnotHandler::OnDeselected(CReader_Annot* pAnnot) { m_pDesigner->OnDeselected(pAnnot); }
int CSG_AnnotHandler::OnSetFocus(CReader_Annot* pAnnot) { return m_pFiller->OnSetFocus(pAnnot); }
int CSG_AnnotHandler::OnKillFocus(CReader_Annot* pAnnot) { return m_pFiller->OnKillFocus(pAnnot); }

// No grips outside design mode.
int CSG_AnnotHandler::HitTestGrip(IPDE_PageView*, CReader_Annot*, const PDE_Point&) { return 0; }

void CSG_AnnotHandler::OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                                  const PDE_Point& previous, const PDE_Point& current, int bFirst) {
  m_pDesigner->OnResizing(pPageView, pAnnot, nGrip, press, previous, current, bFirst);
}
void CSG_AnnotHandler::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                 const FX_RECT& newRect) {
  m_pDesigner->OnEndMove(pPageView, pAnnot, oldRect, newRect);
}
void CSG_AnnotHandler::OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip, const PDE_Point& press,
                                   const PDE_Point& release) {
  m_pDesigner->OnEndResize(pPageView, pAnnot, nGrip, press, release);
}
void CSG_AnnotHandler::MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot,
                                  const FX_RECT& oldRect, const FX_RECT& newRect) {
  m_pDesigner->MoveToPage(pSource, pTarget, pAnnot, oldRect, newRect);
}
void CSG_AnnotHandler::OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                                       int nCode) {
  m_pDesigner->OnEndMoveToPage(pPageView, pAnnot, rect, nCode);
}

int CSG_AnnotHandler::IsCommandEnabled(const CFX_ByteString&, int nCommand) {
  return m_pDesigner->IsCommandEnabled(nCommand);
}
HMENU CSG_AnnotHandler::BuildContextMenu(const CFX_ByteString& kindName) {
  return m_pDesigner->BuildContextMenu(kindName);
}
void CSG_AnnotHandler::OnContextMenuCommand(PDE_Value value, const CFX_ByteString& kindName, int nCommand) {
  m_pDesigner->OnContextMenuCommand(value, kindName, nCommand);
}
int CSG_AnnotHandler::CanCopy(const CFX_ByteString& kindName) { return m_pDesigner->CanCopy(kindName); }
int CSG_AnnotHandler::CanCut(const CFX_ByteString& kindName) { return m_pDesigner->CanCut(kindName); }
int CSG_AnnotHandler::CanPaste(const CFX_ByteString& kindName) { return m_pDesigner->CanPaste(kindName); }
CXML_Element* CSG_AnnotHandler::CopyAnnot(CReader_Annot* pAnnot) { return m_pDesigner->CopyAnnot(pAnnot); }
CReader_Annot* CSG_AnnotHandler::PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) {
  return m_pDesigner->PasteAnnot(pRecord, pPage, rect);
}
int CSG_AnnotHandler::CanDelete(CReader_Annot* pAnnot) { return m_pDesigner->CanDelete(pAnnot); }

int CSG_AnnotHandler::CanModify(IPDE_PEDocument* pDoc, const CFX_ByteString&) {
  if (!pDoc || !pDoc->IsAllowed(32) || !pDoc->IsAllowed(8)) return 0;
  const int kind = pDoc->GetDocumentKind();
  if (kind == 1 || kind == 2) return 0;
  for (int i = 0; i < pDoc->CountSelectedAnnots(); ++i) {
    CReader_Annot* annot = pDoc->GetSelectedAnnot(i);
    CSG_SignatureF* field = sigfield::FindSignatureOfAnnot(m_pModule, annot);
    if (field && !field->IsUnsigned()) return 0;
  }
  return 1;
}

CFX_WideString& CSG_AnnotHandler::GetPropertiesTitle(CFX_WideString& title, const CFX_ByteString& kindName) {
  return m_pDesigner->GetPropertiesTitle(title, kindName);
}

void CSG_AnnotHandler::OnFormChanged(CBF_InterForm* pForm) {
  IPDE_PEDocument* doc = pForm ? pForm->GetDocument() : nullptr;
  CSG_Signatures* list = m_pModule ? m_pModule->GetDocSignatures(doc) : nullptr;
  if (!list) return;
  // The user's own signatures over the old data no longer hold.
  std::vector<CPDF_Dictionary*> signedFields;
  for (const auto& entry : list->GetFields())
    if (entry->value) signedFields.push_back(entry->field);
  for (auto at = signedFields.rbegin(); at != signedFields.rend(); ++at) {
    CSG_SignatureF* field = list->FindSignatureOfDict(*at);
    if (field && sigfield::ShouldDropOwnSignature(m_pModule, field)) field->ClearSignature();
  }
  doc->SetModified();
}
