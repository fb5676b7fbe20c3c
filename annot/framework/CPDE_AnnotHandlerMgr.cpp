#include "annot/framework/CPDE_AnnotHandlerMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "annot/framework/CPDE_Annot.h"
#include "annot/framework/CPDE_AnnotDragMark.h"
#include "annot/framework/CPDE_AnnotIterator.h"
#include "annot/framework/annot_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_AnnotHandler.h"
#include "api/IPDE_AnnotMarkupHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_Clipboard.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PropertyTools.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_UIMgr.h"
#include "engine/core/CXML_Element.h"
#include "engine/doc/CPDF_AnnotList.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"

using namespace platform;

namespace {

constexpr int kCursorCopy = 9;
constexpr int kCursorMove = 10;
constexpr int kCursorNotAllowed = 11;

bool HasFlag(UINT nFlags, WPARAM flag) { return (nFlags & flag) != 0; }

// Handler queries over the selection (see AllHandlers).
int QueryCanMove(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot) { return pHandler->CanMove(pAnnot->GetKindName()); }
int QueryCanResize(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot) {
  return pHandler->CanResize(pAnnot->GetKindName());
}
int QueryCanDelete(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot) { return pHandler->CanDelete(pAnnot); }
int QueryCanCut(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot) { return pHandler->CanCut(pAnnot->GetKindName()); }
int QueryIsWidget(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot) {
  return pHandler->IsWidgetHandler(pAnnot->GetKindName());
}
// Copying needs the right to modify as well.
int QueryCanCopy(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot) {
  return pHandler->CanModify(annot::DocumentOf(pAnnot), pAnnot->GetKindName()) &&
                 pHandler->CanCopy(pAnnot->GetKindName())
             ? 1
             : 0;
}

// The page view that has the focus in the document's active view.
IPDE_PageView* CurrentPageView(IPDE_PEDocument* pDoc) {
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  return pDocView ? pDocView->GetCurrentPageView() : nullptr;
}

// The corner of a device box that is the page's top-left at the view's
// quarter turns.
void TopLeftCorner(const FX_RECT& rect, IPDE_PageView* pPageView, int& x, int& y) {
  x = rect.left;
  y = rect.top;
  switch (annot::ViewQuarterTurns(pPageView)) {
    case 1: x = rect.right; break;
    case 2: x = rect.right; y = rect.bottom; break;
    case 3: y = rect.bottom; break;
    default: break;
  }
}

// The page box is at least as wide and as high as the box.
bool RoomFor(const FX_RECT& page, int width, int height) {
  return page.right - page.left >= width && page.bottom - page.top >= height;
}


bool Intersects(const FX_RECT& a, const FX_RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool Contains(const FX_RECT& outer, const FX_RECT& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// Pushes the box inside the page without changing its size.
FX_RECT PushInside(const FX_RECT& box, const FX_RECT& page) {
  FX_RECT out = box;
  if (out.left < page.left)
    out = annot::Offset(out, page.left - out.left, 0);
  else if (out.right > page.right)
    out = annot::Offset(out, page.right - out.right, 0);
  if (out.top < page.top)
    out = annot::Offset(out, 0, page.top - out.top);
  else if (out.bottom > page.bottom)
    out = annot::Offset(out, 0, page.bottom - out.bottom);
  return out;
}

// Page space: top is the larger y.
CFX_FloatRect PushInsidePage(const CFX_FloatRect& box, const CFX_FloatRect& page) {
  CFX_FloatRect out = box;
  const float width = box.right - box.left;
  const float height = box.top - box.bottom;
  if (out.left < page.left) {
    out.left = page.left;
    out.right = page.left + width;
  } else if (out.right > page.right) {
    out.right = page.right;
    out.left = page.right - width;
  }
  if (out.top > page.top) {
    out.top = page.top;
    out.bottom = page.top - height;
  } else if (out.bottom < page.bottom) {
    out.bottom = page.bottom;
    out.top = page.bottom + height;
  }
  return out;
}

CFX_FloatRect UnionOfPageRects(const CFX_FloatRect& a, const CFX_FloatRect& b) {
  if (a.IsEmpty())
    return b;
  if (b.IsEmpty())
    return a;
  return CFX_FloatRect(std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
                       std::max(a.top, b.top));
}

CFX_FloatRect Shifted(const CFX_FloatRect& rect, float dx, float dy) {
  return CFX_FloatRect(rect.left + dx, rect.bottom + dy, rect.right + dx, rect.top + dy);
}

CFX_FloatRect PageBoxOf(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  return pPDFPage ? pPDFPage->GetPageBBox() : CFX_FloatRect();
}

// A clipboard record: "Subtype", the kind ("IT", or "FT" of widgets with
// "Sig" read as "Signature") and "Rect".
struct RecordInfo {
  CFX_ByteString type;
  CFX_ByteString kind;
  CFX_FloatRect rect;
};

CXML_Element* RecordEntry(CXML_Element* pRecord, std::string_view key) {
  return pRecord ? pRecord->GetElement("", key, 0) : nullptr;
}

CFX_ByteString EntryValue(CXML_Element* pRecord, std::string_view key) {
  CXML_Element* pEntry = RecordEntry(pRecord, key);
  return pEntry ? pEntry->GetAttrValue("Value").UTF8Encode() : CFX_ByteString();
}

// Annotation records (elements "Annot" whose children are the dictionary's
// entries, each value in the attribute "Value").
RecordInfo ReadRecord(CXML_Element* pRecord) {
  RecordInfo info;
  if (!pRecord)
    return info;
  info.type = EntryValue(pRecord, "Subtype");
  if (info.type == "Widget") {
    info.kind = EntryValue(pRecord, "FT");
    if (info.kind == "Sig")
      info.kind = "Signature";
  } else {
    info.kind = EntryValue(pRecord, "IT");
  }
  CXML_Element* pRect = RecordEntry(pRecord, "Rect");
  if (!pRect || pRect->CountElements("", "Item") < 4)
    return info;
  float v[4];
  for (int i = 0; i < 4; ++i) {
    CXML_Element* pItem = pRect->GetElement("", "Item", i);
    const CFX_ByteString text = pItem ? pItem->GetAttrValue("Value").UTF8Encode() : CFX_ByteString();
    char* end = nullptr;
    v[i] = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v[i]))
      return info;
  }
  info.rect = CFX_FloatRect(v[0], v[1], v[2], v[3]);
  info.rect.Normalize();
  return info;
}

}  // namespace

// Tells the listeners of an operation on the selection and records it as
// one undo group, from construction to destruction.
class CPDE_AnnotHandlerMgr::OperationScope {
 public:
  OperationScope(CPDE_AnnotHandlerMgr* pMgr, IPDE_PEDocument* pDoc, int nCode, UINT nText)
      : m_pMgr(pMgr), m_pDoc(pDoc), m_pUndo(pMgr->Undo()) {
    m_pMgr->NotifyOperationBegin(pDoc, nCode);
    if (m_pUndo)
      m_pUndo->BeginGroup(pDoc, annot::LoadText(pMgr->m_pApp, nText), 1);
  }
  ~OperationScope() {
    if (m_pUndo)
      m_pUndo->EndGroup(m_pDoc, 0);
    m_pMgr->NotifyOperationEnd();
  }
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;

 private:
  CPDE_AnnotHandlerMgr* m_pMgr;
  IPDE_PEDocument* m_pDoc;
  IPDE_Undo* m_pUndo;
};

// One undo group from construction to destruction, when asked for and the
// application has an undo service.
class CPDE_AnnotHandlerMgr::UndoGroup {
 public:
  UndoGroup(CPDE_AnnotHandlerMgr* pMgr, IPDE_PEDocument* pDoc, bool bOpen, UINT nText)
      : m_pDoc(pDoc), m_pUndo(bOpen ? pMgr->Undo() : nullptr) {
    if (m_pUndo)
      m_pUndo->BeginGroup(pDoc, annot::LoadText(pMgr->m_pApp, nText), 1);
  }
  ~UndoGroup() {
    if (m_pUndo)
      m_pUndo->EndGroup(m_pDoc, 0);
  }
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;

 private:
  IPDE_PEDocument* m_pDoc;
  IPDE_Undo* m_pUndo;
};

struct CPDE_AnnotHandlerMgr::DragTarget {
  IPDE_PageView* pView = nullptr;
  FX_RECT moving;
  FX_RECT selection;
  int dx = 0;
  int dy = 0;
  bool bFits = true;
};

CPDE_AnnotHandlerMgr::CPDE_AnnotHandlerMgr(IPDE_App* pApp, IPDE_Annot* pBaseAnnot)
    : m_pApp(pApp), m_pBaseAnnot(pBaseAnnot), m_pDragMark(std::make_unique<CPDE_AnnotDragMark>()) {}

CPDE_AnnotHandlerMgr::~CPDE_AnnotHandlerMgr() = default;

IPDE_Undo* CPDE_AnnotHandlerMgr::Undo() { return GetUndo(m_pApp); }

void CPDE_AnnotHandlerMgr::SetCursor(IPDE_PageView* pPageView, int nKind) {
  m_nCursor = nKind;
  const UINT id = m_pBaseAnnot ? m_pBaseAnnot->GetCursor(nKind) : 0;
  HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr;
  if (id && hWnd)
    platform::SetWindowResourceCursor(hWnd, id);
}

// ---------------------------------------------------------------------------
// Registry and lookup.

void CPDE_AnnotHandlerMgr::RegisterHandler(IPDE_AnnotHandler* pHandler) {
  if (!pHandler)
    return;
  m_Handlers.push_back(pHandler);
  CFX_ByteString type;
  pHandler->GetType(type);
  m_HandlerMap[type] = pHandler;
}

IPDE_AnnotHandler* CPDE_AnnotHandlerMgr::FindHandlerByType(const CFX_ByteString& type) {
  auto it = m_HandlerMap.find(type);
  return it == m_HandlerMap.end() ? nullptr : it->second;
}

IPDE_AnnotHandler* CPDE_AnnotHandlerMgr::GetHandler(CReader_Annot* pAnnot) {
  if (!pAnnot)
    return nullptr;
  CPDF_Annot* pPDFAnnot = pAnnot->GetPDFAnnot();
  if (!pPDFAnnot)
    return pAnnot->IsReserved3() ? FindHandlerByType("XFAWidget") : nullptr;
  CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
  IPDE_AnnotHandler* pHandler = pPDE ? pPDE->GetAnnotHandler() : nullptr;
  const bool bCarried = pHandler != nullptr;
  if (!pHandler)
    pHandler = FindHandlerByType(pPDFAnnot->GetSubType());
  if (!pHandler)
    return nullptr;
  const bool bVisible = pPDE ? pPDE->IsVisible() : !(pAnnot->GetFlags() & (kAnnotFlagHidden | kAnnotFlagNoView));
  if (!pHandler->IsDesignMode(pAnnot->GetKindName()) && !bVisible)
    return nullptr;
  if (!bCarried && pPDE)
    pPDE->SetAnnotHandler(pHandler);
  return pHandler;
}

bool CPDE_AnnotHandlerMgr::IsComment(CReader_Annot* pAnnot) {
  return m_pMarkup && pAnnot && m_pMarkup->IsMarkupAnnot(pAnnot);
}

CReader_Annot* CPDE_AnnotHandlerMgr::GroupHeadOf(CReader_Annot* pAnnot) {
  return IsComment(pAnnot) ? m_pMarkup->GetGroupHead(pAnnot) : pAnnot;
}

IPDE_AnnotHandler* CPDE_AnnotHandlerMgr::GetInputHandler(CReader_Annot* pAnnot) {
  if (!pAnnot)
    return nullptr;
  if (!IsComment(pAnnot)) {
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    return pHandler && pHandler->CanAnswer(pAnnot) ? pHandler : nullptr;
  }
  if (!m_pMarkup->IsAnnotShown(pAnnot))
    return nullptr;
  CReader_Annot* pHead = m_pMarkup->GetGroupHead(pAnnot);
  IPDE_AnnotHandler* pHeadHandler = pHead ? GetHandler(pHead) : nullptr;
  if (!pHeadHandler || !pHeadHandler->CanAnswer(pHead))
    return nullptr;
  const int count = m_pMarkup->CountGroupMembers(pHead);
  for (int i = 0; i < count; ++i) {
    CReader_Annot* pMember = m_pMarkup->GetGroupMember(pHead, i);
    IPDE_AnnotHandler* pHandler = pMember ? GetHandler(pMember) : nullptr;
    if (!pHandler || !pHandler->CanAnswer(pMember))
      return nullptr;
  }
  return GetHandler(pAnnot);
}

// ---------------------------------------------------------------------------
// Life cycle.

CReader_Annot* CPDE_AnnotHandlerMgr::NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) {
  if (!pPDFAnnot)
    return nullptr;
  if (IPDE_AnnotHandler* pHandler = FindHandlerByType(pPDFAnnot->GetSubType())) {
    if (CReader_Annot* pAnnot = pHandler->NewAnnot(pPDFAnnot, pPage))
      return pAnnot;
  }
  return new CPDE_Annot(pPDFAnnot, pPage);
}

void CPDE_AnnotHandlerMgr::ReleaseAnnot(CReader_Annot* pAnnot) {
  if (!pAnnot)
    return;
  if (m_pPressAnnot == pAnnot)
    m_pPressAnnot = nullptr;
  if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot)) {
    pHandler->OnRelease(pAnnot);
    pHandler->ReleaseAnnot(pAnnot);
    return;
  }
  delete pAnnot;
}

void CPDE_AnnotHandlerMgr::OnAnnotCreated(CReader_Annot* pAnnot) {
  if (CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot)) {
    pPDE->EnsureModDate();
    pPDE->EnsureFlags();
    pPDE->EnsureName();
  }
  if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot)) {
    pHandler->OnCreate(pAnnot);
    MarkCommentReported(pAnnot);
  }
}

void CPDE_AnnotHandlerMgr::MarkCommentReported(CReader_Annot* pAnnot) {
  if (IsComment(pAnnot))
    if (CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot))
      pPDE->MarkReported();
}

void CPDE_AnnotHandlerMgr::OnAnnotLoaded(CReader_Annot* pAnnot) {
  if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
    pHandler->OnLoad(pAnnot);
}

void CPDE_AnnotHandlerMgr::OnAnnotSelected(CReader_Annot* pAnnot) {
  if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
    pHandler->OnSelected(pAnnot);
}

void CPDE_AnnotHandlerMgr::OnAnnotDeselected(CReader_Annot* pAnnot) {
  if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
    pHandler->OnDeselected(pAnnot);
}

void CPDE_AnnotHandlerMgr::OnPageOpen(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
    pHandler->OnPageOpen(pPageView, pAnnot);
}

void CPDE_AnnotHandlerMgr::OnPageClose(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (m_pPressView == pPageView) {
    m_pPressView = nullptr;
    m_bDragging = 0;
    m_bLButtonDown = 0;
  }
  if (m_pDragMark && m_pDragMark->GetPageView() == pPageView)
    m_pDragMark->Clear();
  if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
    pHandler->OnPageClose(pPageView, pAnnot);
}

void CPDE_AnnotHandlerMgr::SetAnnotFlag(CReader_Annot* pAnnot, int nValue) {
  if (CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot))
    pPDE->SetVisibleFlag(nValue);
}

// ---------------------------------------------------------------------------
// Geometry, popups, hover.

FX_RECT CPDE_AnnotHandlerMgr::DeviceBoxOf(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  FX_RECT rect;
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  if (pDoc && pDoc->GetDocumentKind() == 1)
    return rect;
  CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
  if (!pPDE || !pPageView)
    return rect;
  const CFX_FloatRect box = annot::PageRectOf(pAnnot);
  pPDE->PageToDeviceRect(pPageView, box.left, box.top, box.right, box.bottom, rect);
  return rect;
}

FX_RECT& CPDE_AnnotHandlerMgr::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
    return pHandler->GetViewBBox(rect, pPageView, pAnnot);
  rect = DeviceBoxOf(pPageView, pAnnot);
  return rect;
}

int CPDE_AnnotHandlerMgr::HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  return pHandler ? pHandler->HitTest(pPageView, pAnnot, point) : 0;
}

int CPDE_AnnotHandlerMgr::IsPopupShown(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
  return pHandler ? pHandler->IsPopupShown(pPageView, pAnnot) : 0;
}

void CPDE_AnnotHandlerMgr::ShowPopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
    pHandler->ShowPopup(pPageView, pAnnot);
}

void CPDE_AnnotHandlerMgr::HidePopup(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
    pHandler->HidePopup(pPageView, pAnnot);
}

void CPDE_AnnotHandlerMgr::OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot))
    pHandler->OnMouseEnter(pPageView, pAnnot);
}

void CPDE_AnnotHandlerMgr::OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot))
    pHandler->OnMouseExit(pPageView, pAnnot);
}

// ---------------------------------------------------------------------------
// Drawing.

bool CPDE_AnnotHandlerMgr::IsInActiveView(IPDE_PageView* pPageView) {
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  IPDE_PEDocument* pDoc = pDocView ? pDocView->GetDocument() : nullptr;
  return pDoc && pDoc->GetActiveDocView() == pDocView;
}

bool CPDE_AnnotHandlerMgr::PassesDrawTests(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  CPDF_Dictionary* pDict = pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
  if (CPDF_Dictionary* pOC = pDict ? pDict->GetDict("OC") : nullptr) {
    IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
    CPDF_OCContext* pContext = pDocView ? pDocView->GetOCContext() : nullptr;
    if (pContext) {
      if (!pContext->CheckOCGVisible(pOC))
        return false;
    } else {
      // A view without its own context shows the document's default
      // configuration.
      IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
      CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
      if (!pPDFDoc || !CPDF_OCContext(pPDFDoc).CheckOCGVisible(pOC))
        return false;
    }
  }
  if (!IsShownByMarkup(pAnnot))
    return false;
  CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
  return !pPDE || pPDE->IsVisible();
}

int CPDE_AnnotHandlerMgr::DrawAnnot(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                    CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption,
                                    int nOption2) {
  if (!pAnnot || !pDevice)
    return 0;
  CFX_Matrix matrix = pMatrix ? *pMatrix : CFX_Matrix();
  IPDE_PEPage* pPage = pAnnot->GetPage();
  CPDF_Annot* pPDFAnnot = pAnnot->GetPDFAnnot();
  if (pPage && pPage->GetPDFPage() && pPDFAnnot && pPDFAnnot->GetAnnotDict())
    matrix = CPDF_AnnotList::GetDisplayMatrix(pPDFAnnot->GetAnnotDict(), matrix);
  IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
  if (!pHandler) {
    CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
    if (!pPDE || !PassesDrawTests(pPageView, pAnnot))
      return 0;
    if (pPDE->DrawAppearance(pDevice, &matrix, 0, nullptr))
      return 1;
    // Without an appearance stream the border shows where the annotation
    // is, as the page view drew it before annotations had editor objects.
    const CFX_ByteString subtype = pPDFAnnot ? pPDFAnnot->GetSubType() : CFX_ByteString();
    if (subtype != "Popup" && subtype != "Widget")
      pPDE->DrawBorder(pDevice, &matrix, nullptr);
    return 0;
  }
  if (!IsInActiveView(pPageView)) {
    if (!PassesDrawTests(pPageView, pAnnot))
      return 0;
    return pHandler->DrawAppearance(pPageView, hDC, pAnnot, pDevice, &matrix, nOption, nOption2);
  }
  const bool bDesign = pHandler->IsDesignMode(pAnnot->GetKindName()) && IsShownByMarkup(pAnnot);
  if (!bDesign && !PassesDrawTests(pPageView, pAnnot))
    return 0;
  return pHandler->OnDraw(pPageView, hDC, pAnnot, pDevice, &matrix, nOption, nOption2);
}

// ---------------------------------------------------------------------------
// Focus.

int CPDE_AnnotHandlerMgr::SetFocusAnnot(CReader_Annot* pAnnot) {
  IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
  if (!pHandler || !pHandler->OnSetFocus(pAnnot))
    return 0;
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  if (pDoc)
    pDoc->SetCurrentAnnot(pAnnot);
  if (pHandler->IsDesignMode(pAnnot->GetKindName())) {
    if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp))
      pTools->SetNotify(this);
    if (pDoc)
      pDoc->SetSelection(annot::kAnnotationType, nullptr);
    if (!m_bLButtonDown && m_pMarkup)
      m_pMarkup->UpdateFormatPanel();
  }
  return 1;
}

int CPDE_AnnotHandlerMgr::KillFocusAnnot(CReader_Annot* pAnnot) {
  IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
  if (!pHandler || !pHandler->OnKillFocus(pAnnot))
    return 0;
  if (IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot))
    pDoc->SetCurrentAnnot(nullptr);
  return 1;
}

int CPDE_AnnotHandlerMgr::OnFocusChanged(CReader_Annot* pNew, CReader_Annot* pOld) {
  if ((pNew && pNew->IsReserved3()) || (pOld && pOld->IsReserved3())) {
    IPDE_AnnotHandler* pXFA = FindHandlerByType("XFAWidget");
    return pXFA ? pXFA->OnFocusChanged(pNew, pOld) : 1;
  }
  return 1;
}

CReader_Annot* CPDE_AnnotHandlerMgr::QueryXFA(void* pXFAWidget, IPDE_PEPage* pPage) {
  IPDE_AnnotHandler* pXFA = FindHandlerByType("XFAWidget");
  if (!pXFA)
    return nullptr;
  return reinterpret_cast<CReader_Annot*>(
      static_cast<intptr_t>(pXFA->QueryXFA(reinterpret_cast<PDE_Value>(pXFAWidget), reinterpret_cast<PDE_Value>(pPage))));
}

// ---------------------------------------------------------------------------
// Selection face.

CFX_ByteString& CPDE_AnnotHandlerMgr::GetType(CFX_ByteString& type) {
  type = annot::kAnnotationType;
  return type;
}

int CPDE_AnnotHandlerMgr::IsProcessing() { return m_bLButtonDown || m_bRButtonDown || m_bKeyStep; }

int CPDE_AnnotHandlerMgr::ClearSelection(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  if (pDoc)
    pDoc->ClearSelectedAnnots();
  return 1;
}

void CPDE_AnnotHandlerMgr::ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int nFlag) {
  (void)pSelection;
  (void)nFlag;
  if (!pDoc)
    return;
  pDoc->ClearSelectedAnnots();
  pDoc->KillFocusAnnot();
}

std::vector<CReader_Annot*> CPDE_AnnotHandlerMgr::SelectedAnnots(IPDE_PEDocument* pDoc) {
  std::vector<CReader_Annot*> list;
  const int count = pDoc ? pDoc->CountSelectedAnnots() : 0;
  for (int i = 0; i < count; ++i)
    if (CReader_Annot* pAnnot = pDoc->GetSelectedAnnot(i))
      list.push_back(pAnnot);
  return list;
}

bool CPDE_AnnotHandlerMgr::SelectionEditable(IPDE_PEDocument* pDoc) {
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    if (!pHandler || !pHandler->CanModify(pDoc, pAnnot->GetKindName()))
      return false;
    if (annot::IsLocked(pAnnot) || !annot::IsModifiable(pAnnot))
      return false;
  }
  return true;
}

bool CPDE_AnnotHandlerMgr::AllHandlers(IPDE_PEDocument* pDoc, int (*query)(IPDE_AnnotHandler*, CReader_Annot*)) {
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    if (!pHandler || !query(pHandler, pAnnot))
      return false;
  }
  return true;
}

bool CPDE_AnnotHandlerMgr::AnySelectedLocked(IPDE_PEDocument* pDoc) {
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc))
    if (annot::IsLocked(pAnnot))
      return true;
  return false;
}

void CPDE_AnnotHandlerMgr::DisableToolsForLocked(IPDE_PEDocument* pDoc) {
  if (!AnySelectedLocked(pDoc))
    return;
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pApp))
    pTools->Enable(0);
  if (IPDE_PropertyTools* pTools = GetPropertyTools(m_pApp))
    pTools->Enable(0);
}

std::vector<CReader_Annot*> CPDE_AnnotHandlerMgr::UnitOf(CReader_Annot* pAnnot) {
  if (!pAnnot)
    return {};
  if (!IsComment(pAnnot))
    return {pAnnot};
  CReader_Annot* pHead = m_pMarkup->GetGroupHead(pAnnot);
  if (!pHead)
    return {};
  std::vector<CReader_Annot*> unit{pHead};
  const int count = m_pMarkup->CountGroupMembers(pHead);
  for (int i = 0; i < count; ++i)
    if (CReader_Annot* pMember = m_pMarkup->GetGroupMember(pHead, i))
      unit.push_back(pMember);
  return unit;
}

void CPDE_AnnotHandlerMgr::SelectAnnot(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot) {
  if (!pDoc)
    return;
  for (CReader_Annot* p : UnitOf(pAnnot))
    pDoc->AddSelectedAnnot(p);
}

void CPDE_AnnotHandlerMgr::DeselectAnnot(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot) {
  if (!pDoc)
    return;
  // Members first, the head last.
  const std::vector<CReader_Annot*> unit = UnitOf(pAnnot);
  for (auto it = unit.rbegin(); it != unit.rend(); ++it)
    pDoc->RemoveSelectedAnnot(*it);
}

void CPDE_AnnotHandlerMgr::DeselectOthers(CReader_Annot* pAnnot) {
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  if (!pDoc)
    return;
  CReader_Annot* pHead = IsComment(pAnnot) ? m_pMarkup->GetGroupHead(pAnnot) : nullptr;
  for (int i = pDoc->CountSelectedAnnots() - 1; i >= 0; --i) {
    CReader_Annot* pOther = pDoc->GetSelectedAnnot(i);
    if (!pOther || pOther == pAnnot)
      continue;
    if (pHead && IsComment(pOther) && m_pMarkup->GetGroupHead(pOther) == pHead)
      continue;
    pDoc->RemoveSelectedAnnot(pOther);
  }
}

void CPDE_AnnotHandlerMgr::FocusAnnot(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot) {
  if (!pDoc || !pAnnot)
    return;
  CReader_Annot* pTarget = IsComment(pAnnot) ? m_pMarkup->GetGroupHead(pAnnot) : pAnnot;
  if (pTarget)
    pDoc->SetFocusAnnot(pTarget, 0);
}

void CPDE_AnnotHandlerMgr::DeselectByPage(IPDE_PEPage* pPage, bool bOnPage) {
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc))
    if (pAnnot->IsSelected() && (pAnnot->GetPage() == pPage) == bOnPage)
      DeselectAnnot(pDoc, pAnnot);
}

void CPDE_AnnotHandlerMgr::DeselectOnPage(IPDE_PEPage* pPage) { DeselectByPage(pPage, true); }

void CPDE_AnnotHandlerMgr::DeselectOnOtherPages(IPDE_PEPage* pPage) { DeselectByPage(pPage, false); }

CFX_FloatRect CPDE_AnnotHandlerMgr::SelectedPageBox(IPDE_PEDocument* pDoc) {
  CFX_FloatRect box;
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc))
    box = UnionOfPageRects(box, annot::PageRectOf(pAnnot));
  return box;
}

FX_RECT CPDE_AnnotHandlerMgr::SelectionBox(IPDE_PageView* pPageView, IPDE_PEDocument* pDoc) {
  const CFX_FloatRect box = SelectedPageBox(pDoc);
  FX_RECT rect;
  if (pPageView && !box.IsEmpty())
    pPageView->PageRectToDevice(box.left, box.right, box.bottom, box.top, rect);
  return rect;
}

bool CPDE_AnnotHandlerMgr::IsUnselectedIn(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& rect) {
  return pAnnot && !pAnnot->IsSelected() && GetInputHandler(pAnnot) && Intersects(DeviceBoxOf(pPageView, pAnnot), rect);
}

void CPDE_AnnotHandlerMgr::ExtendSelection(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc || pDoc->CountSelectedAnnots() < 2)
    return;
  const FX_RECT selection = SelectionBox(pPageView, pDoc);
  for (int i = 0; i < pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    if (IsUnselectedIn(pPageView, pAnnot, selection))
      SelectAnnot(pDoc, pAnnot);
  }
}

void CPDE_AnnotHandlerMgr::SelectAnnotsInRect(IPDE_PageView* pPageView, const FX_RECT& rect) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc)
    return;
  CReader_Annot* pFirst = nullptr;
  for (int i = 0; i < pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    if (!IsUnselectedIn(pPageView, pAnnot, rect))
      continue;
    SelectAnnot(pDoc, pAnnot);
    if (!pFirst)
      pFirst = pAnnot;
  }
  if (pFirst)
    FocusAnnot(pDoc, pFirst);
}

void CPDE_AnnotHandlerMgr::ClickSelect(IPDE_PEDocument* pDoc, IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                       UINT nFlags, int bWasSelected) {
  if (HasFlag(nFlags, MK_SHIFT)) {
    if (!pAnnot->IsSelected())
      SelectAnnot(pDoc, pAnnot);
    ExtendSelection(pPageView);
  } else if (!bWasSelected) {
    DeselectOthers(pAnnot);
    SelectAnnot(pDoc, pAnnot);
  }
}

bool CPDE_AnnotHandlerMgr::IsDesignAnnot(CReader_Annot* pAnnot) {
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  return pHandler && pHandler->IsDesignMode(pAnnot->GetKindName());
}

int CPDE_AnnotHandlerMgr::CanSelectAll(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  IPDE_PageView* pPageView = CurrentPageView(pDoc);
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  for (int i = 0; pPage && i < pPage->CountAnnots(); ++i) {
    if (IsDesignAnnot(pPage->GetAnnot(i)))
      return 1;
  }
  return 0;
}

int CPDE_AnnotHandlerMgr::DoSelectAll(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  IPDE_PageView* pPageView = CurrentPageView(pDoc);
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  CReader_Annot* pLast = nullptr;
  for (int i = 0; pPage && i < pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = pPage->GetAnnot(i);
    if (!IsDesignAnnot(pAnnot) || pAnnot->IsSelected())
      continue;
    SelectAnnot(pDoc, pAnnot);
    pLast = pAnnot;
  }
  if (pLast)
    FocusAnnot(pDoc, pLast);
  return 1;
}

// ---------------------------------------------------------------------------
// Mouse.

int CPDE_AnnotHandlerMgr::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                        const PDE_Point& point) {
  if (m_bKeyStep)
    return 1;
  IPDE_AnnotHandler* pHandler = pPageView ? GetInputHandler(pAnnot) : nullptr;
  if (!pHandler || !pHandler->OnLButtonDown(pPageView, pAnnot, nFlags, point))
    return 0;
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  if (!pDoc)
    return 0;
  DeselectOnOtherPages(pAnnot->GetPage());
  m_bLButtonDown = 1;
  if (pHandler->IsDesignMode(pAnnot->GetKindName())) {
    FocusAnnot(pDoc, pAnnot);
    m_bSelectedAtPress = pAnnot->IsSelected();
    if (!HasFlag(nFlags, MK_CONTROL))
      ClickSelect(pDoc, pPageView, pAnnot, nFlags, m_bSelectedAtPress);
    m_PressPoint = point;
    m_pPressView = pPageView;
    m_pPressAnnot = pAnnot;
    m_DragOffset = PDE_Point();
    m_ResizePoint = PDE_Point();
    m_nGrip = 0;
  }
  BeginCapture(pDoc, pAnnot);
  return 1;
}

void CPDE_AnnotHandlerMgr::BeginCapture(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot) {
  pDoc->SetEditingObject(annot::kCaptureName, pAnnot);
  if (IPDE_Undo* pUndo = Undo())
    pUndo->EnableUndo(0);
}

void CPDE_AnnotHandlerMgr::EndCapture(IPDE_PEDocument* pDoc) {
  if (pDoc)
    pDoc->EndEditing();
  if (IPDE_Undo* pUndo = Undo())
    pUndo->EnableUndo(1);
}

bool CPDE_AnnotHandlerMgr::FindDragTarget(IPDE_PEDocument* pDoc, PDE_Point& point, bool bDrop, DragTarget& target) {
  if (HasFlag(m_nDragFlags, MK_SHIFT)) {
    if (std::abs(point.y - m_PressPoint.y) < std::abs(point.x - m_PressPoint.x))
      point.y = m_PressPoint.y;
    else
      point.x = m_PressPoint.x;
  }
  IPDE_DocView* pDocView = m_pPressView ? m_pPressView->GetDocView() : nullptr;
  IPDE_PageView* pTarget = pDocView ? pDocView->GetPageViewAtPoint(point.x, point.y) : nullptr;
  if (!pTarget)
    pTarget = m_pPressView;
  target.selection = SelectionBox(m_pPressView, pDoc);
  target.moving = annot::Offset(target.selection, point.x - m_PressPoint.x, point.y - m_PressPoint.y);
  const int width = target.moving.right - target.moving.left;
  const int height = target.moving.bottom - target.moving.top;
  FX_RECT page;
  if (pTarget != m_pPressView) {
    // Another page too small for the selection takes nothing (the drag shows
    // "not allowed", the drop changes nothing); a drop on a page only as wide
    // or as high as the selection lands on the press page instead.
    pTarget->GetPageRect(page);
    if (!RoomFor(page, width, height)) {
      target.bFits = false;
      return false;
    }
    if (bDrop && !RoomFor(page, width + 1, height + 1))
      pTarget = m_pPressView;
  }
  target.pView = pTarget;
  pTarget->GetPageRect(page);
  // The selection box as it would lie on the target view.
  FX_RECT onTarget = target.selection;
  if (pTarget != m_pPressView) {
    const CFX_FloatRect box = SelectedPageBox(pDoc);
    pTarget->PageRectToDevice(box.left, box.right, box.bottom, box.top, onTarget);
  }
  target.bFits = true;
  if (Contains(page, onTarget) || pDoc->CountSelectedAnnots() > 1) {
    if (!RoomFor(page, width, height)) {
      target.bFits = false;
      return false;
    }
    target.moving = PushInside(target.moving, page);
  }
  target.dx = (target.moving.left + target.moving.right) / 2 - (target.selection.left + target.selection.right) / 2;
  target.dy = (target.moving.top + target.moving.bottom) / 2 - (target.selection.top + target.selection.bottom) / 2;
  return true;
}

void CPDE_AnnotHandlerMgr::SnapOutline(IPDE_PageView* pPageView, const FX_RECT& reference, FX_RECT& outline) {
  if (!m_pBaseAnnot || !m_pBaseAnnot->IsSnapToGrid() || !pPageView)
    return;
  FX_RECT page;
  pPageView->GetPageRect(page);
  int left = page.left, right = page.right, top = page.top, bottom = page.bottom;
  CFX_ArrayTemplate<int> xs;
  CFX_ArrayTemplate<int> ys;
  m_pBaseAnnot->GetGridLines(pPageView, xs, ys);
  for (int i = xs.GetSize() - 1; i >= 0; --i) {
    const int x = xs.GetAt(i);
    if (std::abs(x - reference.left) < std::abs(left - reference.left))
      left = x;
    if (std::abs(x - reference.right) < std::abs(right - reference.right))
      right = x;
  }
  for (int i = ys.GetSize() - 1; i >= 0; --i) {
    const int y = ys.GetAt(i);
    if (std::abs(y - reference.top) < std::abs(top - reference.top))
      top = y;
    if (std::abs(y - reference.bottom) < std::abs(bottom - reference.bottom))
      bottom = y;
  }
  int dx = left - reference.left;
  if (std::abs(right - reference.right) < std::abs(dx))
    dx = right - reference.right;
  int dy = top - reference.top;
  if (std::abs(bottom - reference.bottom) < std::abs(dy))
    dy = bottom - reference.bottom;
  outline = annot::Offset(outline, dx, dy);
}

void CPDE_AnnotHandlerMgr::MarkOutline(IPDE_PageView* pPageView, const FX_RECT& oldRect, const FX_RECT& newRect) {
  m_pDragMark->AddRect(pPageView, newRect);
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(annot::UnionOf(oldRect, newRect), 3));
}

void CPDE_AnnotHandlerMgr::MoveStep(IPDE_PEDocument* pDoc, IPDE_PageView* pPageView, PDE_Point point, UINT nFlags,
                                    int bFirst) {
  (void)pPageView;
  m_nDragFlags = nFlags;
  DragTarget target;
  if (!FindDragTarget(pDoc, point, false, target)) {
    SetCursor(m_pPressView, kCursorNotAllowed);
    return;
  }
  m_pDragMark->Clear();
  std::vector<CReader_Annot*> selected = SelectedAnnots(pDoc);
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    CReader_Annot* pAnnot = *it;
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    if (!pHandler)
      continue;
    const FX_RECT box = DeviceBoxOf(m_pPressView, pAnnot);
    FX_RECT oldRect = annot::Offset(box, m_DragOffset.x, m_DragOffset.y);
    FX_RECT newRect = annot::Offset(box, target.dx, target.dy);
    if (pHandler->OnMoving(m_pPressView, pAnnot, oldRect, newRect, bFirst) || bFirst)
      continue;
    if (pHandler->IsWidgetHandler(pAnnot->GetKindName())) {
      SnapOutline(target.pView, target.moving, newRect);
      SnapOutline(m_pPressView, target.moving, oldRect);
    }
    MarkOutline(m_pPressView, oldRect, newRect);
  }
  m_DragOffset.x = target.dx;
  m_DragOffset.y = target.dy;
  SetCursor(m_pPressView, HasFlag(nFlags, MK_CONTROL) ? kCursorCopy : kCursorMove);
}

int CPDE_AnnotHandlerMgr::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  if (m_bKeyStep)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  if (!pHandler)
    return 0;
  const bool bDesign = pHandler->IsDesignMode(pAnnot->GetKindName());
  if (!m_bLButtonDown || (point.x == m_PressPoint.x && point.y == m_PressPoint.y) || !bDesign)
    return pPageView ? pHandler->OnMouseMove(pPageView, pAnnot, nFlags, point) : 0;
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  if (!pDoc || !m_pPressView)
    return 1;
  if (!SelectionEditable(pDoc)) {
    SetCursor(pPageView, kCursorNotAllowed);
    return 1;
  }
  const int bFirst = !m_bDragging;
  if (bFirst) {
    m_nGrip = pHandler->HitTestGrip(pPageView, pAnnot, m_PressPoint);
    if (m_nGrip == 0 || (m_nGrip == 1 && !AllHandlers(pDoc, QueryCanResize))) {
      SetCursor(pPageView, kCursorNotAllowed);
      return 1;
    }
  }
  if (m_nGrip == 1) {
    MoveStep(pDoc, pPageView, point, nFlags, bFirst);
  } else {
    m_pDragMark->Clear();
    pHandler->OnResizing(m_pPressView, pAnnot, m_nGrip, m_PressPoint, bFirst ? PDE_Point() : m_ResizePoint, point,
                         bFirst);
    m_ResizePoint = point;
  }
  if (bFirst) {
    SelectAnnot(pDoc, pAnnot);
    m_bDragging = 1;
  }
  return 1;
}

void CPDE_AnnotHandlerMgr::DropBody(IPDE_PEDocument* pDoc, PDE_Point point, UINT nFlags) {
  m_pDragMark->Clear();
  annot::InvalidateDeviceRect(m_pPressView, annot::Inflated(SelectionBox(m_pPressView, pDoc), 3 + 4096));
  m_nDragFlags = nFlags;
  const PDE_Point release = point;
  DragTarget target;
  if (!FindDragTarget(pDoc, point, true, target))
    return;
  std::vector<CReader_Annot*> selected = SelectedAnnots(pDoc);
  const bool bCopy = HasFlag(nFlags, MK_CONTROL);
  if (!bCopy && !(release.x == m_PressPoint.x && release.y == m_PressPoint.y)) {
    UndoGroup group(this, pDoc, selected.size() > 1, annot::kTextMove);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      CReader_Annot* pAnnot = *it;
      IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
      if (!pHandler)
        continue;
      const FX_RECT oldRect = DeviceBoxOf(m_pPressView, pAnnot);
      FX_RECT newRect = annot::Offset(oldRect, target.dx, target.dy);
      if (pHandler->IsWidgetHandler(pAnnot->GetKindName()))
        SnapOutline(target.pView, target.moving, newRect);
      if (target.pView == m_pPressView)
        pHandler->OnEndMove(m_pPressView, pAnnot, oldRect, newRect);
      else
        pHandler->MoveToPage(m_pPressView, target.pView, pAnnot, oldRect, newRect);
      MarkCommentReported(pAnnot);
    }
  } else if (bCopy) {
    const bool bAllowed = AllHandlers(pDoc, QueryCanCopy);
    IPDE_PEPage* pTargetPage = target.pView->GetPage();
    if (bAllowed) {
      CopySelection(pDoc);
      if (CanPasteOnPage(pDoc, pTargetPage)) {
        int x = 0;
        int y = 0;
        TopLeftCorner(target.moving, target.pView, x, y);
        float px = 0;
        float py = 0;
        target.pView->DevicePointToPage(x, y, px, py);
        PasteAt(pDoc, pTargetPage, px, py);
      }
    }
  }
  // The pasted copies became the selection; the dragged originals hear the
  // end of their drag.
  for (CReader_Annot* pAnnot : selected) {
    IPDE_AnnotHandler* pHandler = pDoc->HasAnnot(pAnnot) ? GetHandler(pAnnot) : nullptr;
    if (!pHandler)
      continue;
    const FX_RECT oldRect = DeviceBoxOf(m_pPressView, pAnnot);
    pHandler->OnCancelMove(m_pPressView, pAnnot, oldRect, annot::Offset(oldRect, target.dx, target.dy));
  }
}

int CPDE_AnnotHandlerMgr::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  if (m_bKeyStep)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  if (!pHandler) {
    m_bLButtonDown = 0;
    m_bDragging = 0;
    return 0;
  }
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  EndCapture(pDoc);
  const bool bDesign = pHandler->IsDesignMode(pAnnot->GetKindName());
  const bool bAtPress = point.x == m_PressPoint.x && point.y == m_PressPoint.y;
  if (!bDesign) {
    m_bLButtonDown = 0;
  } else if (m_bLButtonDown && pDoc) {
    if (m_bDragging) {
      if (m_nGrip == 1) {
        DropBody(pDoc, point, nFlags);
      } else {
        m_pDragMark->Clear();
        if (bAtPress) {
          pHandler->OnCancelResize(m_pPressView, pAnnot, m_nGrip, m_PressPoint, point);
        } else {
          pHandler->OnEndResize(m_pPressView, pAnnot, m_nGrip, m_PressPoint, point);
          MarkCommentReported(pAnnot);
        }
      }
    } else if (bAtPress) {
      if (HasFlag(nFlags, MK_CONTROL)) {
        if (m_bSelectedAtPress)
          DeselectAnnot(pDoc, pAnnot);
        else
          SelectAnnot(pDoc, pAnnot);
      } else {
        ClickSelect(pDoc, pPageView, pAnnot, nFlags, m_bSelectedAtPress);
      }
      if (m_pMarkup)
        m_pMarkup->UpdateFormatPanel();
    }
    m_bDragging = 0;
    m_bLButtonDown = 0;
  } else {
    m_bLButtonDown = 0;
  }
  m_pPressAnnot = nullptr;
  if (pDoc)
    DisableToolsForLocked(pDoc);
  // The drop may have moved the annotation to another page: its object is
  // gone from the document then.
  if (pDoc && !pDoc->HasAnnot(pAnnot))
    return 1;
  return pHandler->OnLButtonUp(pPageView, pAnnot, nFlags, point);
}

int CPDE_AnnotHandlerMgr::OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                          const PDE_Point& point) {
  if (m_bKeyStep)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  return pHandler ? pHandler->OnLButtonDblClk(pPageView, pAnnot, nFlags, point) : 0;
}

int CPDE_AnnotHandlerMgr::OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                                       const PDE_Point& point) {
  if (m_bLButtonDown || m_bRButtonDown)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  return pHandler ? pHandler->OnMouseWheel(pPageView, pAnnot, nFlags, zDelta, point) : 0;
}

int CPDE_AnnotHandlerMgr::OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                        const PDE_Point& point) {
  if (m_bKeyStep || m_bDragging)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  if (!pHandler)
    return 0;
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  if (!pDoc)
    return 0;
  if (pHandler->OnRButtonDown(pPageView, pAnnot, nFlags, point)) {
    FocusAnnot(pDoc, pAnnot);
    DeselectOnOtherPages(pAnnot->GetPage());
    if (!pHandler->IsDesignMode(pAnnot->GetKindName())) {
      DeselectOnPage(pAnnot->GetPage());
    } else if (!HasFlag(nFlags, MK_CONTROL)) {
      ClickSelect(pDoc, pPageView, pAnnot, nFlags, pAnnot->IsSelected());
    } else if (!pAnnot->IsSelected()) {
      SelectAnnot(pDoc, pAnnot);
    }
    m_bRButtonDown = 1;
    BeginCapture(pDoc, pAnnot);
  }
  return 1;
}

int CPDE_AnnotHandlerMgr::OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  if (m_bKeyStep || m_bDragging)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  if (!pHandler) {
    m_bRButtonDown = 0;
    return 0;
  }
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  EndCapture(pDoc);
  if (pHandler->IsDesignMode(pAnnot->GetKindName()) && pDoc && pDoc->GetFocusAnnot()) {
    IsAnnotEditable(pPageView, 0);
    ShowArrangeMenu(pPageView, point);
  } else
    pHandler->OnRButtonUp(pPageView, pAnnot, nFlags, point);
  m_bRButtonDown = 0;
  return 1;
}

int CPDE_AnnotHandlerMgr::OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                          const PDE_Point& point) {
  if (m_bKeyStep || m_bDragging)
    return 1;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
  return pHandler ? pHandler->OnRButtonDblClk(pPageView, pAnnot, nFlags, point) : 0;
}

// ---------------------------------------------------------------------------
// Comment groups and services of the base module.

int CPDE_AnnotHandlerMgr::GetGroupHead(IPDE_PEDocument* pDoc) {
  if (!m_pMarkup)
    return 0;
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc))
    if (!m_pMarkup->IsMarkupAnnot(pAnnot))
      return 0;
  return m_pMarkup->CanSetAsDefault(pDoc);
}

void CPDE_AnnotHandlerMgr::NotifyGroupService(int nFlags, int nCode) {
  if (m_pMarkup)
    m_pMarkup->OnSetAsDefault(nFlags, nCode);
}

void CPDE_AnnotHandlerMgr::NotifyLockChanged(CReader_Annot* pAnnot, int bLocked) {
  if (IsComment(pAnnot))
    m_pMarkup->OnPopupFocus(pAnnot, bLocked);
}

int CPDE_AnnotHandlerMgr::IsShownByMarkup(CReader_Annot* pAnnot) {
  if (!IsComment(pAnnot))
    return 1;
  return m_pMarkup->IsAnnotShown(pAnnot);
}

void CPDE_AnnotHandlerMgr::ApplyPanelStyle(int nKind, int a, int b, int c) {
  if (nKind != 9 && m_pMarkup)
    m_pMarkup->SyncFormatPanel(nKind, a, reinterpret_cast<CReader_Annot*>(static_cast<intptr_t>(b)), c);
}

int CPDE_AnnotHandlerMgr::IsAnnotEditable(IPDE_PageView* pPageView, PDE_Value value) {
  (void)pPageView;
  (void)value;
  return 1;
}

namespace {

// The arrange commands of the selection's menu: their texts are their ids.
struct ArrangeCommand {
  UINT nText;
  int nArrange;  // 0 align, 1 centre, 2 distribute
  int nKind;
};
constexpr ArrangeCommand kArrangeCommands[] = {
    {annot::kTextAlignLeft, 0, 0},         {annot::kTextAlignRight, 0, 1},
    {annot::kTextAlignTop, 0, 2},          {annot::kTextAlignBottom, 0, 3},
    {annot::kTextAlignVertically, 0, 4},   {annot::kTextAlignHorizontally, 0, 5},
    {annot::kTextCenterVertically, 1, 0},  {annot::kTextCenterHorizontally, 1, 1},
    {annot::kTextCenterBoth, 1, 2},        {annot::kTextDistributeVertically, 2, 0},
    {annot::kTextDistributeHorizontally, 2, 1},
};

}  // namespace

UINT CPDE_AnnotHandlerMgr::ShowArrangeMenu(IPDE_PageView* pPageView, const PDE_Point& point) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr;
  if (!pDoc || pDoc->CountSelectedAnnots() < 1 || !m_pApp)
    return 0;
  HMENU hMenu = platform::CreatePopupMenuHandle();
  int nLast = -1;
  int bAny = 0;
  for (const ArrangeCommand& command : kArrangeCommands) {
    if (nLast >= 0 && command.nArrange != nLast)
      platform::AppendMenuHandleItem(hMenu, 0, CFX_WideString());
    nLast = command.nArrange;
    platform::AppendMenuHandleItem(hMenu, command.nText, annot::LoadText(m_pApp, command.nText));
    int bEnabled = 0;
    IsArrangeEnabled(command.nArrange, &bEnabled);
    platform::EnableMenuHandleItem(hMenu, command.nText, bEnabled ? TRUE : FALSE);
    bAny |= bEnabled;
  }
  UINT nChosen = 0;
  if (bAny) {
    POINT screen{point.x, point.y};
    if (hWnd)
      platform::ClientToScreen(hWnd, &screen);
    nChosen = static_cast<UINT>(m_pApp->TrackAppPopupMenu(hMenu, screen.x, screen.y, 1, hWnd, nullptr, 0));
  }
  platform::DestroyMenuHandle(hMenu);
  if (nChosen)
    RunArrangeCommand(nChosen);
  return nChosen;
}

void CPDE_AnnotHandlerMgr::RunArrangeCommand(UINT nCommand) {
  for (const ArrangeCommand& command : kArrangeCommands) {
    if (command.nText != nCommand)
      continue;
    // Through the format tools, whose notify is this manager while a
    // design-mode annotation has the focus; without them, here.
    IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
    const bool bRouted = pTools && pTools->GetNotify() == this;
    switch (command.nArrange) {
      case 0: bRouted ? pTools->AlignObjects(command.nKind) : OnAlignObjects(command.nKind); break;
      case 1: bRouted ? pTools->CenterObjects(command.nKind) : OnCenterObjects(command.nKind); break;
      default: bRouted ? pTools->DistributeObjects(command.nKind) : OnDistributeObjects(command.nKind); break;
    }
    return;
  }
}

void CPDE_AnnotHandlerMgr::SetDragMark(IPDE_PageView* pPageView, const FX_RECT& rect) {
  m_pDragMark->AddRect(pPageView, rect);
}

void CPDE_AnnotHandlerMgr::AddDragMarkPoint(IPDE_PageView* pPageView, const PDE_Point& point, int nPointKind,
                                            int nTarget) {
  m_pDragMark->AddPoint(pPageView, point, nPointKind, nTarget);
}

void CPDE_AnnotHandlerMgr::ClearDragMark() { m_pDragMark->Clear(); }

int CPDE_AnnotHandlerMgr::AddSelectionNotify(IPDE_AnnotSelectionNotify* pNotify) {
  m_Listeners.push_back(pNotify);
  return static_cast<int>(m_Listeners.size());
}

void CPDE_AnnotHandlerMgr::NotifyOperationBegin(IPDE_PEDocument* pDoc, int nCode) {
  if (m_bNoticeOpen && m_pNoticeDoc == pDoc && m_nNoticeCode == nCode)
    return;
  for (IPDE_AnnotSelectionNotify* pListener : m_Listeners)
    if (pListener)
      pListener->OnOperationBegin(pDoc, nCode);
  m_pNoticeDoc = pDoc;
  m_nNoticeCode = nCode;
  m_bNoticeOpen = true;
}

void CPDE_AnnotHandlerMgr::NotifyOperationEnd() {
  if (!m_bNoticeOpen)
    return;
  for (IPDE_AnnotSelectionNotify* pListener : m_Listeners)
    if (pListener)
      pListener->OnOperationEnd(m_pNoticeDoc, m_nNoticeCode);
  m_bNoticeOpen = false;
  m_pNoticeDoc = nullptr;
  m_nNoticeCode = -1;
}

namespace {

void SplitKey(const CFX_ByteString& key, CFX_ByteString& type, CFX_ByteString& kind) {
  const int blank = key.Find(' ');
  if (blank < 0) {
    type = key;
    kind.Empty();
    return;
  }
  type = key.Left(blank);
  kind = key.Mid(blank + 1);
}

}  // namespace

IPDE_AnnotHandler* CPDE_AnnotHandlerMgr::HandlerOfKey(const CFX_ByteString& key, CFX_ByteString& kind) {
  CFX_ByteString type;
  SplitKey(key, type, kind);
  return FindHandlerByType(type);
}

int CPDE_AnnotHandlerMgr::CanModifyByKey(IPDE_PEDocument* pDoc, const CFX_ByteString& key) {
  CFX_ByteString kind;
  IPDE_AnnotHandler* pHandler = HandlerOfKey(key, kind);
  return pHandler ? pHandler->CanModify(pDoc, kind) : 0;
}

CFX_WideString& CPDE_AnnotHandlerMgr::GetPropertiesTitleByKey(CFX_WideString& title, const CFX_ByteString& key) {
  CFX_ByteString kind;
  IPDE_AnnotHandler* pHandler = HandlerOfKey(key, kind);
  title.Empty();
  if (pHandler)
    pHandler->GetPropertiesTitle(title, kind);
  return title;
}

void CPDE_AnnotHandlerMgr::CollectSelectionKeys(IPDE_PEDocument* pDoc, std::vector<CFX_ByteString>& keys) {
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    const CFX_ByteString key = pAnnot->GetType() + " " + pAnnot->GetKindName();
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      keys.push_back(key);
  }
}

// ---------------------------------------------------------------------------
// Format tool notices.

// A style change from the format tools leaves the panel's kind on its
// matching preset (none but the one that matches).
void CPDE_AnnotHandlerMgr::SelectPanelPreset() {
  if (m_pPanelKind && *m_pPanelKind != 9)
    m_pMarkup->SelectPresetItem(*m_pPanelKind, m_pMarkup->FindPresetIndex(*m_pPanelKind, -1));
}

void CPDE_AnnotHandlerMgr::OnBorderColorChanged(COLORREF color, int bPresent) {
  if (!m_pMarkup)
    return;
  m_pMarkup->SetBorderColor(color, bPresent);
  SelectPanelPreset();
}

void CPDE_AnnotHandlerMgr::OnFillColorChanged(COLORREF color, int bPresent) {
  if (!m_pMarkup)
    return;
  m_pMarkup->SetFillColor(color, bPresent);
  SelectPanelPreset();
}

void CPDE_AnnotHandlerMgr::OnOpacityChanged(int nOpacity) {
  if (!m_pMarkup)
    return;
  m_pMarkup->SetOpacity(nOpacity);
  SelectPanelPreset();
}

// ---------------------------------------------------------------------------
// Copy, cut, paste, delete.

int CPDE_AnnotHandlerMgr::CanCopy(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  if (!pDoc || pDoc->CountSelectedAnnots() < 1)
    return 0;
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    if (!pHandler || !pHandler->CanModify(pDoc, pAnnot->GetKindName()) || !pHandler->CanCopy(pAnnot->GetKindName()))
      return 0;
  }
  return 1;
}

int CPDE_AnnotHandlerMgr::DoCopy(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  CopySelection(pDoc);
  return 1;
}

int CPDE_AnnotHandlerMgr::CanDelete(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  if (!pDoc || pDoc->CountSelectedAnnots() < 1 || !SelectionEditable(pDoc))
    return 0;
  return AllHandlers(pDoc, QueryCanDelete) ? 1 : 0;
}

int CPDE_AnnotHandlerMgr::DoDelete(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  DeleteSelection(pDoc, 0);
  return 1;
}

int CPDE_AnnotHandlerMgr::CanCut(IPDE_PEDocument* pDoc, void* pSelection) {
  if (!CanDelete(pDoc, pSelection))
    return 0;
  return AllHandlers(pDoc, QueryCanCut) ? 1 : 0;
}

int CPDE_AnnotHandlerMgr::DoCut(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  CutSelection(pDoc);
  return 1;
}

int CPDE_AnnotHandlerMgr::CanPaste(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  if (IPDE_Tool* pTool = m_pApp ? m_pApp->GetCurrentTool() : nullptr) {
    CFX_ByteString name;
    if (pTool->GetName(name) == "PageEditor_SelectTool")
      return 0;
  }
  IPDE_PageView* pPageView = CurrentPageView(pDoc);
  return pPageView ? CanPasteOnPage(pDoc, pPageView->GetPage()) : 0;
}

int CPDE_AnnotHandlerMgr::DoPaste(IPDE_PEDocument* pDoc, void* pSelection) {
  (void)pSelection;
  if (IPDE_PageView* pPageView = CurrentPageView(pDoc))
    PasteClipboard(pDoc, pPageView->GetPage());
  return 1;
}

void CPDE_AnnotHandlerMgr::CopySelection(IPDE_PEDocument* pDoc) {
  IPDE_Clipboard* pClipboard = GetClipboard(m_pApp);
  if (!pClipboard || !pClipboard->Open(1))
    return;
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    if (!pHandler)
      continue;
    if (CXML_Element* pRecord = pHandler->CopyAnnot(pAnnot))
      pClipboard->AddItem(pRecord);
  }
  pClipboard->Close();
}

void CPDE_AnnotHandlerMgr::CutSelection(IPDE_PEDocument* pDoc) {
  CopySelection(pDoc);
  DeleteSelection(pDoc, 1);
}

void CPDE_AnnotHandlerMgr::DeleteSelection(IPDE_PEDocument* pDoc, int bCut) {
  if (!pDoc)
    return;
  NotifyOperationBegin(pDoc, 0);
  std::vector<CReader_Annot*> units;
  int count = 0;
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    CReader_Annot* pUnit = pAnnot;
    if (IsComment(pAnnot)) {
      pUnit = m_pMarkup->GetGroupHead(pAnnot);
      if (!pUnit)
        continue;
    }
    if (std::find(units.begin(), units.end(), pUnit) != units.end())
      continue;
    units.push_back(pUnit);
    count += IsComment(pUnit) ? m_pMarkup->CountGroupMembers(pUnit) + 1 : 1;
  }
  {
    UndoGroup group(this, pDoc, bCut || count >= 2, bCut ? annot::kTextCut : annot::kTextDelete);
    pDoc->ClearSelectedAnnots();
    for (CReader_Annot* pUnit : units) {
      if (!pDoc->HasAnnot(pUnit))
        continue;
      if (IPDE_AnnotHandler* pHandler = GetHandler(pUnit)) {
        pHandler->OnDelete(pUnit);
        pHandler->DeleteAnnot(pUnit);
      }
    }
  }
  NotifyOperationEnd();
}

int CPDE_AnnotHandlerMgr::CanDeleteSelection(IPDE_PEDocument* pDoc) {
  return AllHandlers(pDoc, QueryCanDelete) ? 1 : 0;
}

int CPDE_AnnotHandlerMgr::CanDeleteAnnot(CReader_Annot* pAnnot) {
  if (!pAnnot || annot::IsLocked(pAnnot))
    return 0;
  IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
  if (!pHandler || !pHandler->CanModify(annot::DocumentOf(pAnnot), pAnnot->GetKindName()))
    return 0;
  return pHandler->CanDelete(pAnnot);
}

int CPDE_AnnotHandlerMgr::DeleteAnnot(CReader_Annot* pAnnot) {
  IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
  if (!pHandler)
    return 0;
  pHandler->OnDelete(pAnnot);
  return pHandler->DeleteAnnot(pAnnot);
}

int CPDE_AnnotHandlerMgr::CanPasteOnPage(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage) {
  if (!pDoc || pDoc->GetDocumentKind() == 1)
    return 0;
  IPDE_Clipboard* pClipboard = GetClipboard(m_pApp);
  if (!pClipboard || !pClipboard->Open(0))
    return 0;
  int result = pClipboard->GetItemCount() > 0 ? 1 : 0;
  CFX_FloatRect all;
  for (int i = 0; result && i < pClipboard->GetItemCount(); ++i) {
    const RecordInfo info = ReadRecord(pClipboard->GetItem(i));
    IPDE_AnnotHandler* pHandler = FindHandlerByType(info.type);
    if (!pHandler || !pHandler->CanModify(pDoc, info.kind) || !pHandler->CanPaste(info.kind))
      result = 0;
    all = UnionOfPageRects(all, info.rect);
  }
  const CFX_FloatRect page = PageBoxOf(pPage);
  if (result && (all.Width() > page.Width() || all.Height() > page.Height()))
    result = 0;
  pClipboard->Close();
  return result;
}

void CPDE_AnnotHandlerMgr::PasteAt(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, float x, float y) {
  IPDE_Clipboard* pClipboard = GetClipboard(m_pApp);
  if (!pDoc || !pPage || !pClipboard || !pClipboard->Open(0))
    return;
  CFX_FloatRect all;
  for (int i = 0; i < pClipboard->GetItemCount(); ++i) {
    const RecordInfo info = ReadRecord(pClipboard->GetItem(i));
    if (FindHandlerByType(info.type))
      all = UnionOfPageRects(all, info.rect);
  }
  const CFX_FloatRect placed =
      PushInsidePage(CFX_FloatRect(x, y - all.Height(), x + all.Width(), y), PageBoxOf(pPage));
  const float dx = placed.left - all.left;
  const float dy = placed.top - all.top;
  OperationScope scope(this, pDoc, 7, annot::kTextPaste);
  pDoc->ClearSelectedAnnots();
  CFX_ArrayTemplate<CXML_Element*> records;
  CFX_ArrayTemplate<CReader_Annot*> pasted;
  for (int i = 0; i < pClipboard->GetItemCount(); ++i) {
    CXML_Element* pRecord = pClipboard->GetItem(i);
    const RecordInfo info = ReadRecord(pRecord);
    IPDE_AnnotHandler* pHandler = FindHandlerByType(info.type);
    if (!pHandler)
      continue;
    CFX_FloatRect rect = Shifted(info.rect, dx, dy);
    CReader_Annot* pAnnot = pHandler->PasteAnnot(pRecord, pPage, rect);
    if (!pAnnot)
      continue;
    SelectAnnot(pDoc, pAnnot);
    if (IsComment(pAnnot)) {
      records.Add(pRecord);
      pasted.Add(pAnnot);
    }
  }
  if (pasted.GetSize() > 1 && m_pMarkup)
    m_pMarkup->RelinkPastedGroup(records, pasted);
  pClipboard->GetData(m_PastedDigest);
  pClipboard->Close();
}

void CPDE_AnnotHandlerMgr::PasteClipboard(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage) {
  IPDE_Clipboard* pClipboard = GetClipboard(m_pApp);
  if (!pDoc || !pPage || !pClipboard || !pClipboard->Open(0))
    return;
  CFX_FloatRect all;
  for (int i = 0; i < pClipboard->GetItemCount(); ++i)
    all = UnionOfPageRects(all, ReadRecord(pClipboard->GetItem(i)).rect);
  CFX_ByteString digest;
  pClipboard->GetData(digest);
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  IPDE_PageView* pPageView = pPage->GetPageView(pDocView);
  CFX_FloatRect visible;
  if (pPageView)
    pPageView->GetVisiblePageRect(visible);

  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  PDE_Point stored;
  if (pUIMgr && pUIMgr->GetStoredPoint(&stored)) {
    POINT pt{stored.x, stored.y};
    HWND hWnd = pDocView ? pDocView->GetViewerWindow() : nullptr;
    if (hWnd)
      platform::ScreenToClient(hWnd, &pt);
    IPDE_PageView* pUnder = pDocView ? pDocView->GetPageViewAtPoint(pt.x, pt.y) : nullptr;
    if (pUnder) {
      float px = 0;
      float py = 0;
      pUnder->DevicePointToPage(pt.x, pt.y, px, py);
      pClipboard->Close();
      PasteAt(pDoc, pUnder->GetPage(), px, py);
      return;
    }
    pClipboard->Close();
    return;
  }
  const bool bRepeat = !m_PastedDigest.IsEmpty() && digest == m_PastedDigest && m_pPasteDoc == pDoc &&
                       m_nPastePage == pPage->GetPageIndex() && visible.left == m_PasteViewBox.left &&
                       visible.right == m_PasteViewBox.right && visible.top == m_PasteViewBox.top &&
                       visible.bottom == m_PasteViewBox.bottom;
  const float cx = (visible.left + visible.right) / 2;
  const float cy = (visible.top + visible.bottom) / 2;
  if (bRepeat) {
    switch (annot::ViewQuarterTurns(pPageView)) {
      case 0: m_PasteX += 10; m_PasteY -= 10; break;
      case 1: m_PasteX += 10; m_PasteY += 10; break;
      case 2: m_PasteX -= 10; m_PasteY += 10; break;
      case 3: m_PasteX -= 10; m_PasteY -= 10; break;
      default: break;
    }
    if (m_PasteX + all.Width() > visible.right || !(m_PasteY - all.Height() > visible.bottom)) {
      m_PasteX = cx;
      m_PasteY = cy;
    }
  } else {
    m_pPasteDoc = pDoc;
    m_nPastePage = pPage->GetPageIndex();
    m_PasteViewBox = visible;
    m_PasteX = cx;
    m_PasteY = cy;
  }
  pClipboard->Close();
  PasteAt(pDoc, pPage, m_PasteX, m_PasteY);
}

void CPDE_AnnotHandlerMgr::OnDocWillClose(IPDE_PEDocument* pDoc) {
  if (m_pPasteDoc == pDoc) {
    m_pPasteDoc = nullptr;
    m_nPastePage = -1;
    m_PasteViewBox = CFX_FloatRect();
  }
  if (m_pNoticeDoc == pDoc)
    m_pNoticeDoc = nullptr;
  if (m_pPressView && m_pPressView->GetDocView() && m_pPressView->GetDocView()->GetDocument() == pDoc) {
    m_pPressView = nullptr;
    m_pPressAnnot = nullptr;
    m_bLButtonDown = m_bDragging = m_bRButtonDown = 0;
    m_pDragMark->Clear();
  }
}

// ---------------------------------------------------------------------------
// Keyboard steps and arranging.

struct CPDE_AnnotHandlerMgr::KeyGeometry {
  IPDE_PageView* pView = nullptr;
  int rotation = 0;
  CFX_FloatRect pageBox;
};

int CPDE_AnnotHandlerMgr::ViewRotation(IPDE_PageView* pPageView) { return annot::ViewQuarterTurns(pPageView) * 90; }

bool CPDE_AnnotHandlerMgr::KeyConditions(IPDE_PEDocument* pDoc) { return SelectionEditable(pDoc); }

IPDE_PageView* CPDE_AnnotHandlerMgr::FocusPageView(IPDE_PEDocument* pDoc) {
  CReader_Annot* pFocus = pDoc ? pDoc->GetFocusAnnot() : nullptr;
  IPDE_PEPage* pPage = pFocus ? pFocus->GetPage() : nullptr;
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  return pPage && pDocView ? pPage->GetPageView(pDocView) : nullptr;
}

bool CPDE_AnnotHandlerMgr::KeyGeometryOf(IPDE_PEDocument* pDoc, KeyGeometry& geometry) {
  geometry.pView = FocusPageView(pDoc);
  if (!geometry.pView)
    return false;
  geometry.rotation = ViewRotation(geometry.pView);
  geometry.pageBox = PageBoxOf(pDoc->GetFocusAnnot()->GetPage());
  return true;
}

CFX_FloatRect CPDE_AnnotHandlerMgr::MovedRect(CReader_Annot* pAnnot, UINT nKey, int nRotation, float step) {
  CFX_FloatRect rect = annot::PageRectOf(pAnnot);
  float dx = 0;
  float dy = 0;
  // Screen direction of the key, then the rotation maps it to page space.
  int sx = 0;
  int sy = 0;  // screen: +x right, +y up
  switch (nKey) {
    case VK_LEFT: sx = -1; break;
    case VK_RIGHT: sx = 1; break;
    case VK_UP: sy = 1; break;
    case VK_DOWN: sy = -1; break;
    default: break;
  }
  switch (nRotation) {
    case 0: dx = sx * step; dy = sy * step; break;
    case 90: dy = sx * step; dx = -sy * step; break;
    case 180: dx = -sx * step; dy = -sy * step; break;
    case 270: dy = -sx * step; dx = sy * step; break;
    default: break;
  }
  rect.left += dx;
  rect.right += dx;
  rect.bottom += dy;
  rect.top += dy;
  if (CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot)) {
    rect.right = std::max(rect.right, rect.left + pPDE->GetResizeMinWidth());
    rect.bottom = std::min(rect.bottom, rect.top - pPDE->GetResizeMinHeight());
  }
  return rect;
}

CFX_FloatRect CPDE_AnnotHandlerMgr::ResizedRect(CReader_Annot* pAnnot, UINT nKey, int nRotation, float step,
                                                bool bCommit) {
  CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
  CFX_FloatRect r = annot::PageRectOf(pAnnot);
  float minW = pPDE ? pPDE->GetResizeMinWidth() : 1.0f;
  float minH = pPDE ? pPDE->GetResizeMinHeight() : 1.0f;
  if (bCommit && pPDE && pPDE->IsAutoSized()) {
    pPDE->GetRect(r);
    minW = pPDE->GetMinWidth();
    minH = pPDE->GetMinHeight();
  }
  const bool bLeft = nKey == VK_LEFT;
  const bool bUp = nKey == VK_UP;
  const bool bRight = nKey == VK_RIGHT;
  const bool bDown = nKey == VK_DOWN;
  switch (nRotation) {
    case 0:
      if (bLeft) r.right = std::max(r.left + minW, r.right - step);
      if (bUp) r.bottom = std::min(r.top - minH, r.bottom + step);
      if (bRight) r.right += step;
      if (bDown) r.bottom -= step;
      break;
    case 90:
      if (bLeft) r.top = std::max(r.bottom + minH, r.top - step);
      if (bUp) r.right = std::max(r.left + minW, r.right - step);
      if (bRight) r.top += step;
      if (bDown) r.right += step;
      break;
    case 180:
      if (bLeft) r.left = std::min(r.right - minW, r.left + step);
      if (bUp) r.top = std::max(r.bottom + minH, r.top - step);
      if (bRight) r.left -= step;
      if (bDown) r.top += step;
      break;
    case 270:
      if (bLeft) r.bottom = std::min(r.top - minH, r.bottom + step);
      if (bUp) r.left = std::min(r.right - minW, r.left + step);
      if (bRight) r.bottom -= step;
      if (bDown) r.left -= step;
      break;
    default:
      break;
  }
  return r;
}

namespace {

// Only the crossing edge changes (a resize commit).
CFX_FloatRect ClipToPage(const CFX_FloatRect& box, const CFX_FloatRect& page) {
  CFX_FloatRect out = box;
  if (out.left < page.left)
    out.left = page.left;
  else if (out.right > page.right)
    out.right = page.right;
  if (out.top > page.top)
    out.top = page.top;
  else if (out.bottom < page.bottom)
    out.bottom = page.bottom;
  return out;
}

FX_RECT DeviceOf(IPDE_PageView* pPageView, const CFX_FloatRect& rect) {
  FX_RECT out;
  pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, out);
  return out;
}

bool IsArrow(UINT nKey) {
  return nKey == VK_LEFT || nKey == VK_RIGHT || nKey == VK_UP ||
         nKey == VK_DOWN;
}

enum class ScreenEdge { kLeft, kTop, kRight, kBottom };

// The page-space edge of a rectangle that shows as the given screen edge at
// the view rotation (at 90 the screen's left edge is the page's bottom).
float PageEdgeOnScreen(const CFX_FloatRect& rect, ScreenEdge edge, int nRotation) {
  static const ScreenEdge kOrder[4] = {ScreenEdge::kLeft, ScreenEdge::kTop, ScreenEdge::kRight, ScreenEdge::kBottom};
  int index = 0;
  while (kOrder[index] != edge)
    ++index;
  // Page edges in the order left, top, right, bottom; each quarter turn of
  // the view moves a screen edge one place back along that order.
  const float pageEdges[4] = {rect.left, rect.top, rect.right, rect.bottom};
  const int turns = ((nRotation / 90) % 4 + 4) % 4;
  return pageEdges[(index - turns + 4) % 4];
}

// The nearest line strictly beyond `from` in the direction (negative: towards
// smaller values), never past `limit`; `limit` when no line lies between.
int NextGridLine(const CFX_ArrayTemplate<int>& lines, int from, bool bTowardsSmaller, int limit) {
  int target = limit;
  for (int i = 0; i < lines.GetSize(); ++i) {
    const int line = lines.GetAt(i);
    if (bTowardsSmaller ? (line < from && line > target) : (line > from && line < target))
      target = line;
  }
  return bTowardsSmaller ? std::max(target, limit) : std::min(target, limit);
}

}  // namespace

float CPDE_AnnotHandlerMgr::GridStepDistance(IPDE_PEDocument* pDoc, const KeyGeometry& geometry, UINT nKey,
                                             bool bResize, bool bMajor) {
  CFX_ArrayTemplate<int> xs;
  CFX_ArrayTemplate<int> ys;
  if (!m_pBaseAnnot ||
      !(bMajor ? m_pBaseAnnot->GetMajorGridLines(geometry.pView, xs, ys)
               : m_pBaseAnnot->GetGridLines(geometry.pView, xs, ys)))
    return -1;
  // The selection on the focus page as it stands after the steps so far. A
  // resize measures from the resized box, whose opposite edge stays put.
  IPDE_PEPage* pPage = pDoc->GetFocusAnnot()->GetPage();
  CFX_FloatRect box;
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    if (pAnnot->GetPage() != pPage)
      continue;
    box = UnionOfPageRects(box, bResize ? ResizedRect(pAnnot, nKey, geometry.rotation, m_KeyStep, false)
                                        : MovedRect(pAnnot, nKey, geometry.rotation, m_KeyStep));
  }
  if (box.IsEmpty())
    return -1;
  FX_RECT device = DeviceOf(geometry.pView, box);
  FX_RECT page;
  geometry.pView->GetPageRect(page);
  ScreenEdge edge = ScreenEdge::kLeft;
  if (bResize) {
    // The screen-right edge moves for left and right, the bottom edge for
    // up and down; shrinking stops at the opposite edge, growing at the page.
    switch (nKey) {
      case VK_LEFT: device.right = NextGridLine(xs, device.right, true, device.left); edge = ScreenEdge::kRight; break;
      case VK_RIGHT: device.right = NextGridLine(xs, device.right, false, page.right); edge = ScreenEdge::kRight; break;
      case VK_UP: device.bottom = NextGridLine(ys, device.bottom, true, device.top); edge = ScreenEdge::kBottom; break;
      case VK_DOWN: device.bottom = NextGridLine(ys, device.bottom, false, page.bottom); edge = ScreenEdge::kBottom; break;
      default: return -1;
    }
  } else {
    // The leading edge goes to the next line, the box keeping its size.
    int shift = 0;
    switch (nKey) {
      case VK_LEFT: shift = NextGridLine(xs, device.left, true, page.left) - device.left; edge = ScreenEdge::kLeft; break;
      case VK_RIGHT: shift = NextGridLine(xs, device.right, false, page.right) - device.right; edge = ScreenEdge::kRight; break;
      case VK_UP: shift = NextGridLine(ys, device.top, true, page.top) - device.top; edge = ScreenEdge::kTop; break;
      case VK_DOWN: shift = NextGridLine(ys, device.bottom, false, page.bottom) - device.bottom; edge = ScreenEdge::kBottom; break;
      default: return -1;
    }
    device = (nKey == VK_LEFT || nKey == VK_RIGHT) ? annot::Offset(device, shift, 0) : annot::Offset(device, 0, shift);
  }
  CFX_FloatRect snapped;
  m_pBaseAnnot->SnapRect(geometry.pView, device.left, device.top, device.right, device.bottom, snapped);
  return std::fabs(PageEdgeOnScreen(snapped, edge, geometry.rotation) - PageEdgeOnScreen(box, edge, geometry.rotation));
}

int CPDE_AnnotHandlerMgr::KeyMoveStep(IPDE_PEDocument* pDoc, const KeyGeometry& geometry, UINT nKey, float previous,
                                      float step, int nCode, bool bCommit, int bFirst) {
  std::vector<CReader_Annot*> selected = SelectedAnnots(pDoc);
  CFX_FloatRect moved;
  CFX_FloatRect old;
  for (CReader_Annot* pAnnot : selected) {
    moved = UnionOfPageRects(moved, MovedRect(pAnnot, nKey, geometry.rotation, step));
    old = UnionOfPageRects(old, MovedRect(pAnnot, nKey, geometry.rotation, previous));
  }
  FX_RECT page;
  geometry.pView->GetPageRect(page);
  for (const FX_RECT& box : {DeviceOf(geometry.pView, moved), DeviceOf(geometry.pView, old)}) {
    if (!Contains(page, box) && !RoomFor(page, box.right - box.left, box.bottom - box.top))
      return 0;
  }
  m_pDragMark->Clear();
  if (bCommit) {
    UndoGroup group(this, pDoc, selected.size() > 1, annot::kTextMove);
    for (CReader_Annot* pAnnot : selected)
      if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
        pHandler->OnEndMoveToPage(geometry.pView, pAnnot,
                                  PushInsidePage(MovedRect(pAnnot, nKey, geometry.rotation, step), geometry.pageBox),
                                  nCode);
    return 1;
  }
  for (CReader_Annot* pAnnot : selected) {
    if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
      PreviewOutline(geometry.pView, pAnnot, pHandler,
                     PushInsidePage(MovedRect(pAnnot, nKey, geometry.rotation, previous), geometry.pageBox),
                     PushInsidePage(MovedRect(pAnnot, nKey, geometry.rotation, step), geometry.pageBox), bFirst, false);
  }
  return 1;
}

void CPDE_AnnotHandlerMgr::PreviewOutline(IPDE_PageView* pPageView, CReader_Annot* pAnnot, IPDE_AnnotHandler* pHandler,
                                          const CFX_FloatRect& previous, const CFX_FloatRect& next, int bFirst,
                                          bool bResize) {
  // A resize outlines the rectangle itself; a move, the box the annotation
  // shows at (fixed-size annotations keep their size on the screen).
  const FX_RECT newRect = bResize ? DeviceOf(pPageView, next) : KeyOutline(pPageView, pAnnot, next);
  const FX_RECT oldRect = bResize ? DeviceOf(pPageView, previous) : KeyOutline(pPageView, pAnnot, previous);
  const int bDrawn = bResize ? pHandler->DrawDragFrame(pPageView, pAnnot, oldRect, newRect, bFirst)
                             : pHandler->OnMoving(pPageView, pAnnot, oldRect, newRect, bFirst);
  if (!bDrawn)
    MarkOutline(pPageView, oldRect, newRect);
}

FX_RECT CPDE_AnnotHandlerMgr::KeyOutline(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect) {
  const int flags = pAnnot->GetFlags();
  CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
  if (!pPDE || (flags & (kAnnotFlagNoZoom | kAnnotFlagNoRotate)) != (kAnnotFlagNoZoom | kAnnotFlagNoRotate))
    return DeviceOf(pPageView, rect);
  FX_RECT fixed;
  pPDE->PageToDeviceRect(pPageView, rect.left, rect.top, rect.right, rect.bottom, fixed);
  int x = 0;
  int y = 0;
  TopLeftCorner(DeviceOf(pPageView, rect), pPageView, x, y);
  return FX_RECT(x, y, x + (fixed.right - fixed.left), y + (fixed.bottom - fixed.top));
}

int CPDE_AnnotHandlerMgr::KeyResizeStep(IPDE_PEDocument* pDoc, const KeyGeometry& geometry, UINT nKey, float previous,
                                        float step, bool bCommit, int bFirst) {
  std::vector<CReader_Annot*> selected = SelectedAnnots(pDoc);
  CFX_FloatRect resized;
  for (CReader_Annot* pAnnot : selected)
    resized = UnionOfPageRects(resized, ResizedRect(pAnnot, nKey, geometry.rotation, step, false));
  FX_RECT page;
  geometry.pView->GetPageRect(page);
  if (!Contains(page, DeviceOf(geometry.pView, resized)))
    return 0;
  m_pDragMark->Clear();
  if (bCommit) {
    UndoGroup group(this, pDoc, selected.size() > 1, annot::kTextChange);
    for (CReader_Annot* pAnnot : selected) {
      IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
      if (!pHandler)
        continue;
      const CFX_FloatRect rect = ClipToPage(ResizedRect(pAnnot, nKey, geometry.rotation, step, true), geometry.pageBox);
      CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
      if (pPDE && pPDE->IsAutoSized())
        pHandler->OnTextEditCommand(geometry.pView, pAnnot, rect, 13);
      else
        pHandler->OnEndMoveToPage(geometry.pView, pAnnot, rect, 13);
      MarkCommentReported(pAnnot);
    }
    return 1;
  }
  for (CReader_Annot* pAnnot : selected) {
    if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
      PreviewOutline(geometry.pView, pAnnot, pHandler,
                     PushInsidePage(ResizedRect(pAnnot, nKey, geometry.rotation, previous, false), geometry.pageBox),
                     PushInsidePage(ResizedRect(pAnnot, nKey, geometry.rotation, step, false), geometry.pageBox),
                     bFirst, true);
  }
  return 1;
}

int CPDE_AnnotHandlerMgr::ReleaseHeldKey(IPDE_PEDocument* pDoc) {
  return OnKeyUp(pDoc, nullptr, m_nHeldKey, 0);
}

bool CPDE_AnnotHandlerMgr::KeyDuringPress(UINT nKey, int nCursor) {
  // Control pressed or let go while dragging a body turns copying on or off.
  if (m_bLButtonDown) {
    if (nKey == VK_CONTROL && m_bDragging && m_nGrip == 1 && m_nCursor != kCursorNotAllowed)
      SetCursor(m_pPressView, nCursor);
    return true;
  }
  return m_bRButtonDown != 0;
}

int CPDE_AnnotHandlerMgr::OnKeyDown(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) {
  (void)pSelection;
  (void)nFlags;
  const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
  const bool bShift = GetKeyState(VK_SHIFT) < 0;
  if (KeyDuringPress(nKey, kCursorCopy))
    return 1;
  if (!IsArrow(nKey) && nKey != VK_DELETE)
    return m_bKeyStep;
  if (m_bKeyStep && nKey != m_nHeldKey) {
    ReleaseHeldKey(pDoc);
    return 1;
  }
  if (nKey == VK_DELETE) {
    if (!m_bKeyStep && KeyConditions(pDoc) &&
        AllHandlers(pDoc, QueryCanDelete))
      DeleteSelection(pDoc, 0);
    return 1;
  }
  KeyGeometry geometry;
  if (!pDoc || !KeyConditions(pDoc) || !pDoc->GetFocusAnnot() || !KeyGeometryOf(pDoc, geometry))
    return 0;
  const int bFirst = !m_bKeyStep;
  if (bFirst) {
    m_nHeldKey = nKey;
    BeginCapture(pDoc, pDoc->GetFocusAnnot());
  }
  // Widgets under a snapping grid step from grid line to grid line (a move
  // with Shift along the major lines only); everything else by 1 or 10.
  float increment = -1;
  if (m_pBaseAnnot && m_pBaseAnnot->IsSnapToGrid() &&
      AllHandlers(pDoc, QueryIsWidget))
    increment = GridStepDistance(pDoc, geometry, nKey, bCtrl, !bCtrl && bShift);
  if (increment < 0)
    increment = bShift ? 10.0f : 1.0f;
  const float next = m_KeyStep + increment;
  if (bCtrl) {
    if (AllHandlers(pDoc, QueryCanMove) &&
        KeyResizeStep(pDoc, geometry, nKey, m_KeyStep, next, false, bFirst))
      m_KeyStep = next;
  } else {
    if (AllHandlers(pDoc, QueryCanResize) &&
        KeyMoveStep(pDoc, geometry, nKey, m_KeyStep, next, 14, false, bFirst))
      m_KeyStep = next;
  }
  m_bKeyStep = 1;
  m_bKeyResize = bCtrl ? 1 : 0;
  return 1;
}

int CPDE_AnnotHandlerMgr::OnKeyUp(IPDE_PEDocument* pDoc, void* pSelection, UINT nKey, UINT nFlags) {
  (void)pSelection;
  (void)nFlags;
  if (KeyDuringPress(nKey, kCursorMove))
    return 1;
  if (nKey == VK_CONTROL && m_bKeyStep)
    nKey = m_nHeldKey;
  if (IsArrow(nKey)) {
    if (!m_bKeyStep)
      return 0;
    if (nKey != m_nHeldKey)
      return 1;
    EndCapture(pDoc);
    m_bKeyStep = 0;
    KeyGeometry geometry;
    if (pDoc && KeyConditions(pDoc) && pDoc->GetFocusAnnot() && KeyGeometryOf(pDoc, geometry) && m_KeyStep > 0) {
      const bool bShift = GetKeyState(VK_SHIFT) < 0;
      if (m_bKeyResize) {
        if (AllHandlers(pDoc, QueryCanMove)) {
          NotifyOperationBegin(pDoc, 5);
          KeyResizeStep(pDoc, geometry, nKey, m_KeyStep, m_KeyStep, true, 0);
          NotifyOperationEnd();
        }
      } else if (AllHandlers(pDoc, QueryCanResize)) {
        NotifyOperationBegin(pDoc, 6);
        KeyMoveStep(pDoc, geometry, nKey, m_KeyStep, m_KeyStep, bShift ? 15 : 14, true, 0);
        NotifyOperationEnd();
      }
    }
    m_pDragMark->Clear();
    m_KeyStep = 0;
    m_nHeldKey = 0;
    return 1;
  }
  if (nKey == VK_DELETE)
    return 1;
  return m_bKeyStep;
}

int CPDE_AnnotHandlerMgr::OnChar(IPDE_PEDocument* pDoc, void* pSelection, UINT nChar, UINT nFlags) {
  (void)pSelection;
  (void)nFlags;
  if (m_bLButtonDown || m_bRButtonDown)
    return 1;
  CReader_Annot* pFocus = pDoc ? pDoc->GetFocusAnnot() : nullptr;
  if (nChar != 13 || !pFocus)
    return 0;
  IPDE_AnnotHandler* pHandler = GetInputHandler(pFocus);
  return pHandler ? pHandler->OnEnterKey(FocusPageView(pDoc), pFocus) : 0;
}

std::vector<CReader_Annot*> CPDE_AnnotHandlerMgr::ArrangeUnits(IPDE_PEDocument* pDoc) {
  std::vector<CReader_Annot*> units;
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    CReader_Annot* pUnit = GroupHeadOf(pAnnot);
    if (pUnit && std::find(units.begin(), units.end(), pUnit) == units.end())
      units.push_back(pUnit);
  }
  return units;
}

CFX_FloatRect CPDE_AnnotHandlerMgr::GroupBox(CReader_Annot* pUnit) {
  CFX_FloatRect box = annot::PageRectOf(pUnit);
  if (IsComment(pUnit))
    for (int i = 0; i < m_pMarkup->CountGroupMembers(pUnit); ++i)
      box = UnionOfPageRects(box, annot::PageRectOf(m_pMarkup->GetGroupMember(pUnit, i)));
  return box;
}

bool CPDE_AnnotHandlerMgr::PrepareArrange(IPDE_PEDocument*& pDoc, IPDE_PageView*& pPageView,
                                          std::vector<CReader_Annot*>& units) {
  pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return false;
  units = ArrangeUnits(pDoc);
  pPageView = CurrentPageView(pDoc);
  return !units.empty() && pPageView;
}

void CPDE_AnnotHandlerMgr::MoveAnnotBy(IPDE_PageView* pPageView, CReader_Annot* pUnit, int nCode, float dx, float dy) {
  auto moveOne = [&](CReader_Annot* pAnnot) {
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    if (!pHandler)
      return;
    CFX_FloatRect rect = Shifted(annot::PageRectOf(pAnnot), dx, dy);
    pHandler->OnEndMoveToPage(pPageView, pAnnot, rect, nCode);
  };
  if (IsComment(pUnit)) {
    MarkCommentReported(pUnit);
    moveOne(pUnit);
    for (int i = 0; i < m_pMarkup->CountGroupMembers(pUnit); ++i)
      if (CReader_Annot* pMember = m_pMarkup->GetGroupMember(pUnit, i))
        moveOne(pMember);
    return;
  }
  moveOne(pUnit);
}

void CPDE_AnnotHandlerMgr::OnAlignObjects(int nKind) {
  IPDE_PEDocument* pDoc = nullptr;
  IPDE_PageView* pPageView = nullptr;
  std::vector<CReader_Annot*> units;
  if (nKind < 0 || nKind > 5 || !PrepareArrange(pDoc, pPageView, units))
    return;
  CReader_Annot* pReference = GroupHeadOf(pDoc->GetFocusAnnot());
  if (!pReference)
    return;
  static const UINT kTexts[] = {annot::kTextAlignLeft,  annot::kTextAlignRight,      annot::kTextAlignTop,
                                annot::kTextAlignBottom, annot::kTextAlignVertically, annot::kTextAlignHorizontally};
  // Edges: 0 left, 1 bottom, 2 right, 3 top, 4 horizontal centre, 5 vertical centre.
  static const int kEdges[6][4] = {{0, 1, 2, 3}, {2, 3, 0, 1}, {3, 0, 1, 2}, {1, 2, 3, 0}, {4, 5, 4, 5}, {5, 4, 5, 4}};
  const int edge = kEdges[nKind][(ViewRotation(pPageView) / 90) % 4];
  const CFX_FloatRect ref = GroupBox(pReference);
  const CFX_FloatRect pageBox = PageBoxOf(pReference->GetPage());
  OperationScope scope(this, pDoc, 1, kTexts[nKind]);
  for (CReader_Annot* pUnit : units) {
    if (pUnit == pReference)
      continue;
    const CFX_FloatRect box = GroupBox(pUnit);
    const float w = box.Width();
    const float h = box.Height();
    CFX_FloatRect placed = box;
    switch (edge) {
      case 0: placed.left = ref.left; placed.right = ref.left + w; break;
      case 2: placed.right = ref.right; placed.left = ref.right - w; break;
      case 1: placed.bottom = ref.bottom; placed.top = ref.bottom + h; break;
      case 3: placed.top = ref.top; placed.bottom = ref.top - h; break;
      case 4: placed.left = (ref.left + ref.right) * 0.5f - w * 0.5f; placed.right = placed.left + w; break;
      case 5: placed.bottom = (ref.bottom + ref.top) * 0.5f - h * 0.5f; placed.top = placed.bottom + h; break;
      default: break;
    }
    placed = PushInsidePage(placed, pageBox);
    MoveAnnotBy(pPageView, pUnit, nKind, placed.left - box.left, placed.bottom - box.bottom);
  }
}

void CPDE_AnnotHandlerMgr::OnCenterObjects(int nKind) {
  IPDE_PEDocument* pDoc = nullptr;
  IPDE_PageView* pPageView = nullptr;
  std::vector<CReader_Annot*> units;
  if (nKind < 0 || nKind > 2 || !PrepareArrange(pDoc, pPageView, units))
    return;
  const int nCode = 6 + nKind;
  static const UINT kTexts[] = {annot::kTextCenterVertically, annot::kTextCenterHorizontally, annot::kTextCenterBoth};
  CReader_Annot* pFocus = pDoc->GetFocusAnnot();
  CFX_FloatRect all = annot::PageRectOf(pFocus);
  std::vector<CReader_Annot*> selected = SelectedAnnots(pDoc);
  for (CReader_Annot* pAnnot : selected)
    all = UnionOfPageRects(all, annot::PageRectOf(pAnnot));
  const CFX_FloatRect pageBox = PageBoxOf(pFocus ? pFocus->GetPage() : units.front()->GetPage());
  const float offX = (pageBox.left + pageBox.right) / 2 - (all.left + all.right) / 2;
  const float offY = (pageBox.bottom + pageBox.top) / 2 - (all.bottom + all.top) / 2;
  const bool bUpright = (ViewRotation(pPageView) / 90) % 2 == 0;
  float dx = 0;
  float dy = 0;
  if (nCode == 8) {
    dx = offX;
    dy = offY;
  } else if ((nCode == 6) == bUpright) {
    dy = offY;
  } else {
    dx = offX;
  }
  OperationScope scope(this, pDoc, 2, kTexts[nKind]);
  for (CReader_Annot* pAnnot : selected) {
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    if (!pHandler)
      continue;
    CFX_FloatRect rect = Shifted(annot::PageRectOf(pAnnot), dx, dy);
    pHandler->OnEndMoveToPage(pPageView, pAnnot, PushInsidePage(rect, pageBox), nCode);
    MarkCommentReported(pAnnot);
  }
}

void CPDE_AnnotHandlerMgr::OnDistributeObjects(int nKind) {
  IPDE_PEDocument* pDoc = nullptr;
  IPDE_PageView* pPageView = nullptr;
  std::vector<CReader_Annot*> units;
  if (nKind < 0 || nKind > 1 || !PrepareArrange(pDoc, pPageView, units))
    return;
  const int nCode = 9 + nKind;
  const bool bUpright = (ViewRotation(pPageView) / 90) % 2 == 0;
  const bool bVertical = (nCode == 9) == bUpright;
  auto centre = [&](CReader_Annot* pUnit) {
    const CFX_FloatRect box = GroupBox(pUnit);
    return bVertical ? (box.bottom + box.top) / 2 : (box.left + box.right) / 2;
  };
  std::stable_sort(units.begin(), units.end(),
                   [&](CReader_Annot* a, CReader_Annot* b) { return centre(a) < centre(b); });
  OperationScope scope(this, pDoc, 3,
                       nKind == 0 ? annot::kTextDistributeVertically : annot::kTextDistributeHorizontally);
  const size_t n = units.size();
  if (n >= 3) {
    const float first = centre(units.front());
    const float step = (centre(units.back()) - first) / static_cast<float>(n - 1);
    const CFX_FloatRect pageBox = PageBoxOf(units.front()->GetPage());
    for (size_t i = 1; i + 1 < n; ++i) {
      const CFX_FloatRect box = GroupBox(units[i]);
      const float shift = first + static_cast<float>(i) * step - centre(units[i]);
      CFX_FloatRect placed = box;
      if (bVertical) {
        placed.bottom += shift;
        placed.top += shift;
      } else {
        placed.left += shift;
        placed.right += shift;
      }
      placed = PushInsidePage(placed, pageBox);
      MoveAnnotBy(pPageView, units[i], nCode, placed.left - box.left, placed.bottom - box.bottom);
    }
  }
}

void CPDE_AnnotHandlerMgr::IsArrangeEnabled(int nKind, int* pEnabled) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pEnabled || !pDoc || pDoc->CountSelectedAnnots() < 1)
    return;
  if (!KeyConditions(pDoc)) {
    *pEnabled = 0;
    return;
  }
  const size_t u = ArrangeUnits(pDoc).size();
  const bool m =
      AllHandlers(pDoc, QueryCanResize);
  switch (nKind) {
    case 0: *pEnabled = u >= 2 && m; break;
    case 1: *pEnabled = u >= 1 && m; break;
    case 2: *pEnabled = u >= 3 && m; break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Tab order.

CReader_Annot* CPDE_AnnotHandlerMgr::FindNextOnPage(IPDE_PEPage* pPage, CReader_Annot* pCurrent, int bForward,
                                                    int bGroup, CReader_Annot* pReference) {
  (void)bGroup;
  (void)pReference;
  if (!pPage)
    return nullptr;
  CPDE_AnnotIterator iterator(pPage, CFX_ByteString(), CFX_ByteString());
  CReader_Annot* pAnnot = pCurrent ? (bForward ? iterator.GetNext(pCurrent, 0) : iterator.GetPrev(pCurrent, 0))
                                   : (bForward ? iterator.GetFirst() : iterator.GetLast());
  // Bounded by the page's annotations: each step visits a new entry.
  for (size_t guard = 0; pAnnot && guard <= iterator.GetList().size(); ++guard) {
    IPDE_AnnotHandler* pHandler = GetInputHandler(pAnnot);
    if (pHandler && !(pAnnot->GetFlags() & (kAnnotFlagHidden | kAnnotFlagNoView)))
      return pAnnot;
    pAnnot = bForward ? iterator.GetNext(pAnnot, 0) : iterator.GetPrev(pAnnot, 0);
  }
  return nullptr;
}

CReader_Annot* CPDE_AnnotHandlerMgr::FindNextAnnot(IPDE_PEPage* pPage, CReader_Annot* pCurrent, int bForward,
                                                   int bGroup, CReader_Annot* pReference) {
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc)
    return nullptr;
  if (CReader_Annot* pFound = FindNextOnPage(pPage, pCurrent, bForward, bGroup, pReference))
    return pFound;
  const int count = pDoc->GetPageCount();
  const int start = pPage->GetPageIndex();
  for (int step = 1; step <= count; ++step) {
    const int index = ((start + (bForward ? step : -step)) % count + count) % count;
    if (CReader_Annot* pFound = FindNextOnPage(pDoc->GetPage(index), nullptr, bForward, bGroup, pReference))
      return pFound;
  }
  return nullptr;
}

int CPDE_AnnotHandlerMgr::NavigateFrom(IPDE_DocView* pDocView, IPDE_PEDocument* pDoc, IPDE_PEPage* pPage,
                                       CReader_Annot* pFocus, int bForward, int bGroup) {
  CReader_Annot* pNext = FindNextAnnot(pPage, pFocus, bForward, bGroup, pFocus);
  if (!pNext || pNext == pFocus)
    return 0;
  pDoc->SetFocusAnnot(pNext, 0);
  if (IPDE_PageView* pPageView = pNext->GetPage() ? pNext->GetPage()->GetPageView(pDocView) : nullptr)
    pNext->ScrollIntoView(pPageView);
  return 1;
}

int CPDE_AnnotHandlerMgr::OnChar(IPDE_DocView* pDocView, UINT nKey, UINT nFlags) {
  (void)nFlags;
  IPDE_PEDocument* pDoc = pDocView ? pDocView->GetDocument() : nullptr;
  if (!pDoc || nKey != VK_TAB)
    return 0;
  const bool bForward = GetKeyState(VK_SHIFT) >= 0;
  CReader_Annot* pFocus = pDoc->GetFocusAnnot();
  IPDE_PEPage* pPage = pFocus ? pFocus->GetPage() : nullptr;
  if (!pPage) {
    IPDE_PageView* pPageView = pDocView->GetCurrentPageView();
    pPage = pPageView ? pPageView->GetPage() : nullptr;
  }
  return pPage ? NavigateFrom(pDocView, pDoc, pPage, pFocus, bForward ? 1 : 0, 0) : 0;
}
