// The manager's core: the handler registry and lookup, the life cycle,
// geometry, popups and focus of annotations, the services of the base module
// and the listeners of selection operations.
#include "annot/framework/CPDE_AnnotHandlerMgr.h"

#include <algorithm>

#include "annot/framework/CPDE_Annot.h"
#include "annot/framework/CPDE_AnnotDragMark.h"
#include "annot/framework/CPDE_AnnotHandlerMgrSupport.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_AnnotHandler.h"
#include "api/IPDE_AnnotMarkupHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "engine/pdf/CPDF_Annot.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"

using namespace annot::mgr;

CPDE_AnnotHandlerMgr::CPDE_AnnotHandlerMgr(IPDE_App* pApp, IPDE_Annot* pBaseAnnot)
    : m_pApp(pApp), m_pBaseAnnot(pBaseAnnot), m_pDragMark(std::make_unique<CPDE_AnnotDragMark>()) {}

// Defined here, where CPDE_AnnotDragMark is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
CPDE_AnnotHandlerMgr::~CPDE_AnnotHandlerMgr() = default;

IPDE_Undo* CPDE_AnnotHandlerMgr::Undo() { return GetUndo(m_pApp); }

void CPDE_AnnotHandlerMgr::SetCursor(IPDE_PageView* pPageView, int nKind) {
  // The kind is recorded even when the base module has no cursor for it or the view has no window.
  m_nCursor = nKind;
  const UINT id = m_pBaseAnnot ? m_pBaseAnnot->GetCursor(nKind) : 0;
  HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr;
  if (id && hWnd)
    platform::SetWindowResourceCursor(hWnd, id);
}

// ---------------------------------------------------------------------------
// Registry and lookup.

void CPDE_AnnotHandlerMgr::RegisterHandler(IPDE_AnnotHandler* pHandler) {
  // A later handler of the same type replaces the earlier one in the map, while the list keeps
  // both, so CountHandlers counts registrations and not types. Null is ignored.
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

// The handler carried by the object comes before the one registered for its subtype. An object
// without a PDF annotation has an owner only if it is of the reserved kind served by the
// "XFAWidget" handler.
IPDE_AnnotHandler* CPDE_AnnotHandlerMgr::OwnerHandler(CReader_Annot* pAnnot) {
  if (!pAnnot)
    return nullptr;
  CPDF_Annot* pPDFAnnot = pAnnot->GetPDFAnnot();
  if (!pPDFAnnot)
    return pAnnot->IsReserved3() ? FindHandlerByType("XFAWidget") : nullptr;
  CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
  IPDE_AnnotHandler* pHandler = pPDE ? pPDE->GetAnnotHandler() : nullptr;
  return pHandler ? pHandler : FindHandlerByType(pPDFAnnot->GetSubType());
}

IPDE_AnnotHandler* CPDE_AnnotHandlerMgr::GetHandler(CReader_Annot* pAnnot) {
  IPDE_AnnotHandler* pHandler = OwnerHandler(pAnnot);
  // Without a PDF annotation there are no flags to judge, so the owner is returned with no
  // visibility test.
  if (!pHandler || !pAnnot->GetPDFAnnot())
    return pHandler;
  CPDE_Annot* pPDE = annot::AsPDEAnnot(pAnnot);
  const bool bCarried = pPDE && pPDE->GetAnnotHandler() != nullptr;
  const bool bVisible = pPDE ? pPDE->IsVisible() : !(pAnnot->GetFlags() & (kAnnotFlagHidden | kAnnotFlagNoView));
  // A visible annotation keeps its handler in any mode; only a hidden one
  // asks the handler (which reads the current tool) whether it is designed.
  if (!bVisible && !pHandler->IsDesignMode(pAnnot->GetKindName()))
    return nullptr;
  // Remembers a handler found through the subtype, so that the next lookup takes it from the
  // object. This comes after the visibility test: an annotation refused above is left unbound.
  if (!bCarried && pPDE)
    pPDE->SetAnnotHandler(pHandler);
  return pHandler;
}

// True only while a markup handler is set, so callers may use m_pMarkup without another test once
// this has answered yes.
bool CPDE_AnnotHandlerMgr::IsComment(CReader_Annot* pAnnot) {
  return m_pMarkup && pAnnot && m_pMarkup->IsMarkupAnnot(pAnnot);
}

CReader_Annot* CPDE_AnnotHandlerMgr::GroupHeadOf(CReader_Annot* pAnnot) {
  return IsComment(pAnnot) ? m_pMarkup->GetGroupHead(pAnnot) : pAnnot;
}

// Unlike GetHandler, this also requires the handler to be ready to answer. A comment group counts
// as a whole: in a group of three, one member that is hidden outside design mode or cannot answer
// blocks input to all three.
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
  // The group only decides whether input is allowed; the annotation's own handler receives it, not
  // the head's.
  return GetHandler(pAnnot);
}

// ---------------------------------------------------------------------------
// Life cycle.

CReader_Annot* CPDE_AnnotHandlerMgr::NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) {
  // A subtype without a handler, or a handler that returns null, still yields a generic object, so
  // null comes back only for a null PDF annotation.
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
  // The remembered press must not point at an object that is about to go.
  if (m_pPressAnnot == pAnnot)
    m_pPressAnnot = nullptr;
  // The handler that made the object lets it go, hidden or not: the records
  // it keeps for the annotation (a form's widget map, a signature's placed
  // field) must not outlive it.
  if (IPDE_AnnotHandler* pHandler = OwnerHandler(pAnnot)) {
    // OnRelease comes first because the handler still needs the live object there; after
    // ReleaseAnnot the pointer must not be used.
    pHandler->OnRelease(pAnnot);
    pHandler->ReleaseAnnot(pAnnot);
    return;
  }
  delete pAnnot;
}

// The date, flags and name steps run first, so the handler's OnCreate sees their results. The
// comment is marked as reported only after OnCreate, and not at all when GetHandler finds no
// handler.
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
  // Press state that belongs to the closing view is dropped before the handler lookup, which can
  // return null for a hidden annotation. This runs for every annotation passed in; repeating it
  // changes nothing. The pressed annotation itself is forgotten in ReleaseAnnot.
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
  // The rectangle stays in its initial state for documents of kind 1, for objects that are not a
  // CPDE_Annot and when there is no view.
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
  // An annotation hidden outside design mode has no handler here and falls back to the box
  // computed from its page rectangle.
  if (IPDE_AnnotHandler* pHandler = GetHandler(pAnnot))
    return pHandler->GetViewBBox(rect, pPageView, pAnnot);
  rect = DeviceBoxOf(pPageView, pAnnot);
  return rect;
}

int CPDE_AnnotHandlerMgr::HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
  // Hit testing and hover go through the input handler, so a comment whose group cannot answer is
  // never hit. The popup calls below use GetHandler and do not depend on the group.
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
// Focus.

int CPDE_AnnotHandlerMgr::SetFocusAnnot(CReader_Annot* pAnnot) {
  // The handler may refuse the focus, and the document's current annotation is changed only after
  // it agrees. In design mode the manager also becomes the listener of the format tools and the
  // document's selection is set to the annotation type.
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
    // The panel is left alone while the left button is down.
    if (!m_bLButtonDown && m_pMarkup)
      m_pMarkup->UpdateFormatPanel();
  }
  return 1;
}

int CPDE_AnnotHandlerMgr::KillFocusAnnot(CReader_Annot* pAnnot) {
  // When there is no handler or it refuses, the result is 0 and the document keeps its current
  // annotation.
  IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
  if (!pHandler || !pHandler->OnKillFocus(pAnnot))
    return 0;
  if (IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot))
    pDoc->SetCurrentAnnot(nullptr);
  return 1;
}

int CPDE_AnnotHandlerMgr::OnFocusChanged(CReader_Annot* pNew, CReader_Annot* pOld) {
  // One reserved object on either side is enough to hand the question to the "XFAWidget" handler.
  // In all other cases, and without that handler, the change is accepted with 1.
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
// Comment groups and services of the base module.

int CPDE_AnnotHandlerMgr::GetGroupHead(IPDE_PEDocument* pDoc) {
  // Returns the markup service's CanSetAsDefault answer, not an annotation. A single selected
  // annotation that is not a comment gives 0; an empty selection passes the loop and leaves the
  // decision to the service.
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
  // Annotations that are not comments are ignored, and so is every call made before a markup
  // handler is set.
  if (IsComment(pAnnot))
    m_pMarkup->OnPopupFocus(pAnnot, bLocked);
}

int CPDE_AnnotHandlerMgr::IsShownByMarkup(CReader_Annot* pAnnot) {
  // The markup service has a say over comments only; everything else counts as shown.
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

int CPDE_AnnotHandlerMgr::AddSelectionNotify(IPDE_AnnotSelectionNotify* pNotify) {
  // Listeners are neither checked nor compared: null is stored and skipped when notifying, and one
  // added twice is called twice. The result is the new count, so the first listener gets 1.
  m_Listeners.push_back(pNotify);
  return static_cast<int>(m_Listeners.size());
}

// A begin with the document and code of the open notice is ignored, so nested steps of one
// operation reach the listeners once. Only one notice is recorded, not a stack: the first end
// closes it however many begins were ignored. Listeners must not add listeners from their
// callbacks, since growing the vector would invalidate the loop over it.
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
  // An end without an open notice does nothing, so callers may end more often than they begin.
  if (!m_bNoticeOpen)
    return;
  for (IPDE_AnnotSelectionNotify* pListener : m_Listeners)
    if (pListener)
      pListener->OnOperationEnd(m_pNoticeDoc, m_nNoticeCode);
  // Reset only after the loop, because the listeners are still passed the document and code of the
  // notice.
  m_bNoticeOpen = false;
  m_pNoticeDoc = nullptr;
  m_nNoticeCode = -1;
}

namespace {

void SplitKey(const CFX_ByteString& key, CFX_ByteString& type, CFX_ByteString& kind) {
  // The first blank separates the parts, so a kind name may contain blanks itself: "Widget Text
  // Field" gives the type "Widget" and the kind "Text Field". A key without a blank is all type
  // and has an empty kind.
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

// There is no annotation here, so visibility plays no part. The kind is filled in even when no
// handler is found.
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
  // Emptied before the handler is asked, so an unknown type yields an empty title and not the
  // caller's old text.
  title.Empty();
  if (pHandler)
    pHandler->GetPropertiesTitle(title, kind);
  return title;
}

void CPDE_AnnotHandlerMgr::CollectSelectionKeys(IPDE_PEDocument* pDoc, std::vector<CFX_ByteString>& keys) {
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    // The blank is added even when the kind name is empty; SplitKey then returns the type and an
    // empty kind.
    const CFX_ByteString key = pAnnot->GetType() + " " + pAnnot->GetKindName();
    // Each key is listed once, in order of first appearance: two highlights and a square of one
    // kind each give two keys. The vector is not cleared, so keys the caller already put there
    // count as present too.
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      keys.push_back(key);
  }
}
