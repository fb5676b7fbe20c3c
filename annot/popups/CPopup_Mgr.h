#pragma once

// The owner of the open popup notes (IPopup_Mgr). It listens to the
// application (ending drags when it loses activation, setting the options
// text when the interface is made) and to document views (notes follow
// their page after every redraw), and takes itself off both lists when it
// is released.

#include <vector>

#include "api/IPopup_Mgr.h"
#include "api/IReader_AppEventHandler.h"
#include "api/IReader_DocEventHandler.h"

class CPopup_Note;
class IPDE_App;

class CPopup_Mgr : public IPopup_Mgr, public IReader_AppEventHandler, public IReader_DocEventHandler {
 public:
  explicit CPopup_Mgr(IPDE_App* pApp);
  ~CPopup_Mgr() override;

  void Release() override;
  IPopup_Note* CreateNote(IPDE_PageView* pPageView, IPWL_FontMap* pFontMap, IPWL_NoteNotify* pNotify) override;
  void DestroyNote(IPopup_Note* pNote) override;
  void UpdateVisibleNotes(IPDE_PageView* pPageView) override;
  void DestroyNotesOf(IPDE_DocView* pDocView) override;

  // IReader_AppEventHandler.
  void OnActivateApp(int bActive) override;
  void OnCreateUI() override;
  // IReader_DocEventHandler.
  void OnDocViewDidDraw(IPDE_DocView* pDocView, HDC hDC) override;

  int CountNotes() const { return static_cast<int>(m_Notes.size()); }

 private:
  IPDE_App* m_pApp;
  std::vector<CPopup_Note*> m_Notes;
};

// Null when memory runs out.
IPopup_Mgr* CreatePopupMgr(IPDE_App* pApp);
