#pragma once

// What a comment popup's host hears from the note control, and what the
// popup window hears when the note's colour changes. The controls call
// these synchronously and never own them.

#include <cstdint>

#include "text/appearance/PWL_Color.h"

class IPDE_PageView;
class IPopup_Note;
class IPWL_NoteItem;

class IPWL_NoteNotify {
 public:
  virtual ~IPWL_NoteNotify() = default;

  // Host-side calls; the note never makes them.
  virtual void OnSetPopupRect(float left, float bottom, float right, float top) {}
  virtual void OnSetVisible(bool bShown) {}
  virtual void OnItemNotify(intptr_t nArgument) {}
  virtual void OnNoteNotify() {}

  // Right after a reply was created, before its date and contents are set.
  virtual void OnItemCreate(IPWL_NoteItem* pItem) {}
  // Before a reply is removed.
  virtual void OnItemDelete(IPWL_NoteItem* pItem) {}
  virtual void OnSetAuthorName(IPWL_NoteItem* pItem) {}
  virtual void OnSetBkColor(IPWL_NoteItem* pItem) {}
  // After contents were set, and when an item's edit loses the focus.
  virtual void OnSetContents(IPWL_NoteItem* pItem) {}
  virtual void OnSetDateTime(IPWL_NoteItem* pItem) {}
  virtual void OnSetSubjectName(IPWL_NoteItem* pItem) {}
  // Screen pixels: a right click on a reply's caption, a left click on the
  // options button.
  virtual void OnPopupMenu(IPWL_NoteItem* pItem, int32_t x, int32_t y) {}
  virtual void OnContextMenu(int32_t x, int32_t y) {}
  // Asked whenever the modify state is refreshed, even while notification
  // is off.
  virtual bool CanModify(IPWL_NoteItem* pItem) { return true; }
  // Before the note's connecting line is laid out: the host may move the
  // note's anchor (pTarget->SetScrollPos) to where the page view shows the
  // annotation's icon.
  virtual void OnDrawNoteIcon(IPDE_PageView* pPageView, IPopup_Note* pTarget) {}
};

class IPWL_NoteHandler {
 public:
  // The note's colour changed; the popup repaints its frame in it.
  virtual void OnSetBkColor(const PWL_Color& color) = 0;

 protected:
  ~IPWL_NoteHandler() = default;
};
