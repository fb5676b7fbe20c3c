/*
 * Keeps the list of open popup notes and passes application, document and page events on to them.
 * The constructor registers the two listener members and the destructor takes them off again, so
 * both steps must stay matched. A note enters the list in CreateNote and leaves it in DestroyNote,
 * which DestroyNotesOf also uses, so the loops over the list meet no note that was destroyed this
 * way.
 */
#include "annot/popups/CPopup_Mgr.h"

#include <algorithm>
#include <new>

#include "annot/popups/CPopup_Note.h"
#include "annot/popups/CPopup_Note_Frame.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PageView.h"
#include "text/controls/CPWL_Note.h"

CPopup_Mgr::CPopup_Mgr(IPDE_App* pApp) : m_pApp(pApp) {
  if (m_pApp) {
    m_pApp->RegisterAppEventHandler(&m_AppEvents);
    m_pApp->RegisterDocEventHandler(&m_DocEvents);
  }
}

CPopup_Mgr::~CPopup_Mgr() {
  if (m_pApp) {
    m_pApp->UnregisterAppEventHandler(&m_AppEvents);
    m_pApp->UnregisterDocEventHandler(&m_DocEvents);
  }
}

void CPopup_Mgr::Release() {
  delete this;
}

IPopup_Note* CPopup_Mgr::CreateNote(IPDE_PageView* pPageView, IPWL_FontMap* pFontMap, IPWL_NoteNotify* pNotify) {
  auto* pNote = new (std::nothrow) CPopup_Note(pPageView, pFontMap, pNotify);
  if (pNote)
    m_Notes.push_back(pNote);
  return pNote;
}

void CPopup_Mgr::DestroyNote(IPopup_Note* pNote) {
  auto* p = static_cast<CPopup_Note*>(pNote);
  if (!p)
    return;
  auto it = std::find(m_Notes.begin(), m_Notes.end(), p);
  if (it != m_Notes.end())
    m_Notes.erase(it);
  p->DestroyWindow();
  delete p;
}

// A null page view stands for the notes of every view.
void CPopup_Mgr::UpdateVisibleNotes(IPDE_PageView* pPageView) {
  for (CPopup_Note* pNote : m_Notes) {
    if (!pNote->IsVisible() || (pPageView && pNote->GetPageView() != pPageView))
      continue;
    if (CPopup_Note_Frame* pFrame = pNote->PeekFrame())
      pFrame->ApplyOpacity();
    pNote->Refresh();
  }
}

void CPopup_Mgr::DestroyNotesOf(IPDE_DocView* pDocView) {
  // Runs backwards because DestroyNote erases the entry: removing index 1 of three moves the old
  // index 2 down to 1, and that note has been looked at already.
  for (size_t i = m_Notes.size(); i-- > 0;) {
    CPopup_Note* pNote = m_Notes[i];
    if (pNote->GetPageView() && pNote->GetPageView()->GetDocView() == pDocView)
      DestroyNote(pNote);
  }
}

void CPopup_Mgr::OnActivateApp(int bActive) {
  if (bActive)
    return;
  for (CPopup_Note* pNote : m_Notes)
    pNote->EndDrag();
}

void CPopup_Mgr::OnCreateUI() {
  for (CPopup_Note* pNote : m_Notes) {
    if (CPopup_Note_Frame* pFrame = pNote->GetFrame())
      pFrame->GetNote()->SetOptionsText(u"Options");
  }
}

void CPopup_Mgr::OnDocViewDidDraw(IPDE_DocView* pDocView) {
  for (CPopup_Note* pNote : m_Notes) {
    IPDE_PageView* pView = pNote->GetPageView();
    // GetContentRect is called for its effect: it ends in FollowPage, which moves the window to
    // its stored page point.
    if (pView && pView->GetDocView() == pDocView && pNote->IsVisible() && pView->IsVisible())
      pNote->GetContentRect();
  }
}

IPopup_Mgr* CreatePopupMgr(IPDE_App* pApp) {
  return new (std::nothrow) CPopup_Mgr(pApp);
}
