// The manager as the selection handler of the type "Annotation": selecting
// and deselecting (comments with their whole group), selection queries and
// select all.
#include "annot/framework/CPDE_AnnotHandlerMgr.h"

#include <algorithm>

#include "annot/framework/CPDE_AnnotHandlerMgrSupport.h"
#include "api/IPDE_AnnotHandler.h"
#include "api/IPDE_AnnotMarkupHandler.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PropertyTools.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/tool_feedback.h"

using namespace annot::mgr;
using namespace platform;

namespace {

bool Intersects(const FX_RECT& a, const FX_RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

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
