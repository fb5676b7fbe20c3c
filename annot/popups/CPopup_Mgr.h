#pragma once

// The owner of the open popup notes (IPopup_Mgr). It listens to the
// application (ending drags when it loses activation, setting the options
// text when the interface is made) and to document views (notes follow
// their page after every redraw), and takes itself off both lists when it
// is released. The listeners are objects of their own: the host releases
// its event handlers at shutdown, and that Release must not reach the
// manager's own.

#include <vector>

#include "api/IPopup_Mgr.h"
#include "api/IReader_AppEventHandler.h"
#include "api/IReader_DocEventHandler.h"

class CPopup_Note;
class IPDE_App;

class CPopup_Mgr : public IPopup_Mgr {
 public:
  explicit CPopup_Mgr(IPDE_App* pApp);
  ~CPopup_Mgr() override;

  void Release() override;
  IPopup_Note* CreateNote(IPDE_PageView* pPageView, IPWL_FontMap* pFontMap, IPWL_NoteNotify* pNotify) override;
  void DestroyNote(IPopup_Note* pNote) override;
  void UpdateVisibleNotes(IPDE_PageView* pPageView) override;
  void DestroyNotesOf(IPDE_DocView* pDocView) override;

  void OnActivateApp(int bActive);
  void OnCreateUI();
  void OnDocViewDidDraw(IPDE_DocView* pDocView);

  int CountNotes() const { return static_cast<int>(m_Notes.size()); }
  IReader_AppEventHandler* GetAppEvents() { return &m_AppEvents; }
  IReader_DocEventHandler* GetDocEvents() { return &m_DocEvents; }

 private:
  class AppEvents : public IReader_AppEventHandler {
   public:
    explicit AppEvents(CPopup_Mgr* pMgr) : m_pMgr(pMgr) {}
    void OnActivateApp(int bActive) override { m_pMgr->OnActivateApp(bActive); }
    void OnCreateUI() override { m_pMgr->OnCreateUI(); }

   private:
    CPopup_Mgr* m_pMgr;
  };
  class DocEvents : public IReader_DocEventHandler {
   public:
    explicit DocEvents(CPopup_Mgr* pMgr) : m_pMgr(pMgr) {}
    void OnDocViewDidDraw(IPDE_DocView* pDocView, HDC) override { m_pMgr->OnDocViewDidDraw(pDocView); }

   private:
    CPopup_Mgr* m_pMgr;
  };

  IPDE_App* m_pApp;
  std::vector<CPopup_Note*> m_Notes;
  AppEvents m_AppEvents{this};
  DocEvents m_DocEvents{this};
};

// Null when memory runs out.
IPopup_Mgr* CreatePopupMgr(IPDE_App* pApp);
