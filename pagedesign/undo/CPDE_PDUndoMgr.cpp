/*
 * Replays one step's listeners against the document: Undo runs them last to first, Redo and
 * Rollback first to last. All three finish in RefreshDocument, so views and loaded pages are
 * brought in line once, after the last listener has run.
 */
#include "pagedesign/undo/CPDE_PDUndoMgr.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/window_handles.h"

namespace {

constexpr UINT kRollbackText = 4534;

}  // namespace

CPDE_PDUndoMgr::CPDE_PDUndoMgr(IPDE_PEDocument* pDoc, const CFX_WideString& description)
    : m_Description(description), m_pDoc(pDoc) {}

CPDE_PDUndoMgr::~CPDE_PDUndoMgr() = default;

void CPDE_PDUndoMgr::AddListener(CPDE_PDUndoLisener* pListener) {
  if (pListener) m_Listeners.emplace_back(pListener);
}

void CPDE_PDUndoMgr::Undo() {
  PDE_PDUndoContext context{m_pDoc};
  // Backwards, because a listener's positions describe the page as it was when its change was
  // made, with later changes not yet there.
  for (auto it = m_Listeners.rbegin(); it != m_Listeners.rend(); ++it) (*it)->Undo(&context);
  RefreshDocument(m_pDoc, 1);
}

void CPDE_PDUndoMgr::Redo() {
  PDE_PDUndoContext context{m_pDoc};
  for (auto& listener : m_Listeners) listener->Redo(&context);
  RefreshDocument(m_pDoc, 1);
}

void CPDE_PDUndoMgr::Rollback(IPDE_App* pApp) {
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  // Without an app, UI manager or progress window the rollback still runs, just unseen.
  IReader_UIProgress* pProgress = pUIMgr ? pUIMgr->CreateProgress(pApp->GetMainHWnd(), 0) : nullptr;
  const int n = CountListeners();
  if (pProgress) {
    CFX_WideString text;
    pApp->LoadLangString(text, "Quillon", kRollbackText);
    pProgress->SetText(text);
    pProgress->SetRange(0, n);
  }
  PDE_PDUndoContext context{m_pDoc};
  for (int i = 0; i < n; ++i) {
    // Shows how many listeners are left: with three, the position goes 3, 2, 1.
    if (pProgress) pProgress->SetPos(n - i);
    m_Listeners[i]->Undo(&context);
  }
  RefreshDocument(m_pDoc, 0);
  if (pProgress) pUIMgr->DestroyProgress(pProgress);
}

void RefreshDocument(IPDE_PEDocument* pDoc, int resetOC) {
  if (!pDoc) return;
  pDoc->SetModified();
  pDoc->SetModifiedBy("PageDesign");
  for (int i = 0; i < pDoc->CountDocViews(); ++i) {
    IPDE_DocView* pView = pDoc->GetDocView(i);
    if (!pView) continue;
    pView->UpdateLayout();
    // Undo and Redo pass 1 here, Rollback 0.
    if (resetOC) {
      if (CPDF_OCContext* pOC = pView->GetOCContext()) pOC->ResetOCContext();
    }
    IPDE_PageView* pPageView = pView->GetCurrentPageView();
    if (HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr) platform::InvalidateRect(hWnd, nullptr);
  }
  for (int i = pDoc->GetPageCount() - 1; i >= 0; --i) {
    IPDE_PEPage* pPage = pDoc->GetPage(i);
    CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
    // A page not yet parsed has no objects built from the earlier content, so there is nothing to
    // reload.
    if (pPDFPage && pPDFPage->IsParsed()) pDoc->ReloadPage(i, 1);
  }
}
