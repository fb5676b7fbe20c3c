#pragma once

// The owner of the open popup notes of comments: made once by the markup
// module (CreatePopupMgr), it creates a note per comment and page view and
// keeps the visible notes at their page position while views redraw.

class IPDE_DocView;
class IPDE_PageView;
class IPopup_Note;
class IPWL_FontMap;
class IPWL_NoteNotify;

class IPopup_Mgr {
 public:
  virtual ~IPopup_Mgr() = default;
  virtual void Release() {}
  // A new note of the page view; its window is made on first use.
  virtual IPopup_Note* CreateNote(IPDE_PageView* pPageView, IPWL_FontMap* pFontMap, IPWL_NoteNotify* pNotify) {
    (void)pPageView;
    (void)pFontMap;
    (void)pNotify;
    return nullptr;
  }
  virtual void DestroyNote(IPopup_Note* pNote) { (void)pNote; }
  // Opacity applied again and visible notes repainted (of one view, or all).
  virtual void UpdateVisibleNotes(IPDE_PageView* pPageView) { (void)pPageView; }
  virtual void DestroyNotesOf(IPDE_DocView* pDocView) { (void)pDocView; }
};
