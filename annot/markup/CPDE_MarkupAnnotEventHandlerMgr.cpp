#include "annot/markup/CPDE_MarkupAnnotEventHandlerMgr.h"

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotModule.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_Markup.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "engine/pdf/CPDF_Annot.h"

namespace {

bool IsZoomLens(IPDE_Tool* pTool) {
  if (!pTool)
    return false;
  CFX_ByteString name;
  pTool->GetName(name);
  return name == "Magnifier Tool" || name == "Loupe Tool";
}

CPDF_Dictionary* DictOf(CReader_Annot* pAnnot) {
  return pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
}

// Every comment of the page that has a popup object, from the last
// annotation to the first.
template <typename Fn>
void ForCommentsWithPopup(IPDE_PEPage* pPage, Fn fn) {
  if (!pPage)
    return;
  for (int i = pPage->CountAnnots() - 1; i >= 0; --i) {
    auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pPage->GetAnnot(i));
    if (CPDE_MarkupAnnotPopup* pPopup = pComment ? pComment->GetPopup(false) : nullptr)
      fn(pComment, pPopup);
  }
}

}  // namespace

CPDE_MarkupAnnotEventHandlerMgr* MKA_GetEventHandlerMgr(IPDE_App* pApp) {
  auto* pModule = pApp ? dynamic_cast<CPDE_MarkupAnnotModule*>(pApp->GetModuleByName("MarkupAnnot")) : nullptr;
  return pModule ? pModule->GetEventHandlerMgr() : nullptr;
}

void CPDE_MarkupAnnotEventHandlerMgr::MarkAnnotCreated(CReader_Annot* pAnnot) {
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  auto it = m_CreatedComments.find(pDoc);
  if (it != m_CreatedComments.end() && DictOf(pAnnot))
    it->second.created.insert(DictOf(pAnnot));
}

int CPDE_MarkupAnnotEventHandlerMgr::IsAnnotCreated(CReader_Annot* pAnnot) {
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  auto it = m_CreatedComments.find(pDoc);
  return it != m_CreatedComments.end() && it->second.created.count(DictOf(pAnnot)) ? 1 : 0;
}

int CPDE_MarkupAnnotEventHandlerMgr::GetDocPopupFlag(IPDE_PEDocument* pDoc) {
  auto it = m_CreatedComments.find(pDoc);
  return it == m_CreatedComments.end() ? 0 : it->second.nPopupFlag;
}

int CPDE_MarkupAnnotEventHandlerMgr::GetTimerViewValue(IPDE_DocView* pDocView) {
  return m_TimerViews.count(pDocView) ? 1 : 0;
}

void CPDE_MarkupAnnotEventHandlerMgr::HideOpenNotes() {
  for (auto& entry : m_HiddenNotes) {
    IPDE_PEPage* pPage = entry.first;
    entry.second.clear();
    ForCommentsWithPopup(pPage, [&](CPDE_MarkupAnnot* pComment, CPDE_MarkupAnnotPopup* pPopup) {
      if (!pPopup->GetOpen())
        return;
      pPopup->ShowNote(0, nullptr);
      entry.second.push_back(pComment->GetAnnotDict());
    });
  }
}

void CPDE_MarkupAnnotEventHandlerMgr::ReshowNotes() {
  if (!m_pApp || !m_pApp->GetModuleByName("MarkupAnnot"))
    return;
  const int bCanShow = MKA_CanShowNotes(m_pApp);
  for (auto& entry : m_HiddenNotes) {
    ForCommentsWithPopup(entry.first, [&](CPDE_MarkupAnnot* pComment, CPDE_MarkupAnnotPopup* pPopup) {
      if (bCanShow && pPopup->GetOpen() && MKA_IsPopupOpen(m_pApp, pComment))
        pPopup->ShowNote(1, nullptr);
    });
  }
}

void CPDE_MarkupAnnotEventHandlerMgr::OnActiveToolChanged(IPDE_Tool* pOldTool, IPDE_Tool* pNewTool) {
  if (IsZoomLens(pNewTool))
    HideOpenNotes();
  else if (IsZoomLens(pOldTool))
    ReshowNotes();
}

void CPDE_MarkupAnnotEventHandlerMgr::OnDocDidOpen(IPDE_PEDocument* pDoc) {
  if (pDoc && !m_CreatedComments.count(pDoc))
    m_CreatedComments[pDoc] = DocRecord();
}

void CPDE_MarkupAnnotEventHandlerMgr::OnDocClosed(IPDE_PEDocument* pDoc) {
  m_CreatedComments.erase(pDoc);
  // Pages and views of the closed document are no longer shown.
  for (auto it = m_HiddenNotes.begin(); it != m_HiddenNotes.end();) {
    if (it->first && it->first->GetDocument() == pDoc)
      it = m_HiddenNotes.erase(it);
    else
      ++it;
  }
}

void CPDE_MarkupAnnotEventHandlerMgr::OnDocPermissionsChanged(IPDE_PEDocument* pDoc) {
  for (int i = 0; pDoc && i < pDoc->GetPageCount(); ++i) {
    IPDE_PEPage* pPage = pDoc->GetPage(i);
    if (!pPage || !pPage->IsParsed())
      continue;
    ForCommentsWithPopup(pPage, [](CPDE_MarkupAnnot*, CPDE_MarkupAnnotPopup* pPopup) {
      pPopup->UpdateNoteHeader(nullptr);
    });
  }
}

void CPDE_MarkupAnnotEventHandlerMgr::OnDocViewDestroy(IPDE_DocView* pDocView) {
  IPDE_PEDocument* pDoc = pDocView ? pDocView->GetDocument() : nullptr;
  m_TimerViews.erase(pDocView);
  for (int i = 0; pDoc && i < pDoc->GetPageCount(); ++i) {
    IPDE_PEPage* pPage = pDoc->GetPage(i);
    if (!pPage || !pPage->IsParsed())
      continue;
    IPDE_PageView* pView = pPage->GetPageView(pDocView);
    if (!pView)
      continue;
    ForCommentsWithPopup(pPage, [&](CPDE_MarkupAnnot*, CPDE_MarkupAnnotPopup* pPopup) { pPopup->DestroyNote(pView); });
  }
}

void CPDE_MarkupAnnotEventHandlerMgr::OnDocViewTimerStarted(IPDE_DocView* pDocView) {
  if (!pDocView || m_TimerViews.count(pDocView))
    return;
  for (int i = 0; i < pDocView->CountVisiblePageViews(); ++i) {
    IPDE_PageView* pView = pDocView->GetVisiblePageView(i);
    ForCommentsWithPopup(pView ? pView->GetPage() : nullptr,
                         [&](CPDE_MarkupAnnot*, CPDE_MarkupAnnotPopup* pPopup) {
                           if (!pPopup->IsOpen(pView))
                             return;
                           pPopup->ActivateNote(nullptr, nullptr);
                           pPopup->ShowNote(0, pView);
                         });
  }
  m_TimerViews.insert(pDocView);
}

void CPDE_MarkupAnnotEventHandlerMgr::OnDocViewTimerStopped(IPDE_DocView* pDocView) {
  if (!pDocView || !m_TimerViews.count(pDocView))
    return;
  IPDE_PEDocument* pDoc = pDocView->GetDocument();
  const int nDocFlag = m_CreatedComments.count(pDoc) ? m_CreatedComments[pDoc].nPopupFlag : 1;
  for (int i = 0; i < pDocView->CountVisiblePageViews(); ++i) {
    IPDE_PageView* pView = pDocView->GetVisiblePageView(i);
    ForCommentsWithPopup(pView ? pView->GetPage() : nullptr,
                         [&](CPDE_MarkupAnnot* pComment, CPDE_MarkupAnnotPopup* pPopup) {
                           if (!pPopup->GetOpen() || !pComment->CanShowPopup())
                             return;
                           if (!IsAnnotCreated(pComment) && !nDocFlag)
                             return;
                           pPopup->ShowNote(1, pView);
                           pPopup->RefreshNote(pView);
                         });
  }
  m_TimerViews.erase(pDocView);
}

void CPDE_MarkupAnnotEventHandlerMgr::OnPageVisible(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (pPage && !m_HiddenNotes.count(pPage))
    m_HiddenNotes[pPage];
}

void CPDE_MarkupAnnotEventHandlerMgr::OnPageInvisible(IPDE_PageView* pPageView) {
  m_HiddenNotes.erase(pPageView ? pPageView->GetPage() : nullptr);
}

void CPDE_MarkupAnnotEventHandlerMgr::OnPageStateWillRelease(IPDE_PEPage* pPage) {
  for (int i = 0; pPage && i < pPage->CountAnnots(); ++i) {
    auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pPage->GetAnnot(i));
    if (CPDE_MarkupAnnotPopup* pPopup = pComment ? pComment->GetPopup(false) : nullptr)
      pPopup->DestroyHiddenNotes();
  }
}
