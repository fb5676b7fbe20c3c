#pragma once

// A comment's popup note in one page view: a translucent child window of
// the view with the note control (the comment's text and its replies),
// moved, sized and closed by the mouse and tied to its annotation by a
// rope while the mouse rests on it. Made by the popup manager, created on
// first use; every operation is a no-op when its window cannot be made.

#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

class CFX_DIBitmap;
class IPWL_NoteItem;

class IPopup_Note {
 public:
  // Rectangles are in the page view window's client pixels.
  virtual int ShowAt(const FX_RECT& rect) { (void)rect; return 0; }
  virtual void SetNoteValue(int value) { (void)value; }
  virtual void UpdateNoteHeader() {}
  // Notifications to the annotation on (1) or off (0).
  virtual void SetOwnerValue(int bEnable) { (void)bEnable; }
  virtual void SetUseOpacity(int bUse) { (void)bUse; }
  virtual void ShowNote(int bShow) { (void)bShow; }
  // The anchor (the annotation's point the rope runs to), device pixels.
  virtual void SetScrollPos(const POINT& point) { (void)point; }
  virtual IPWL_NoteItem* GetFocusedItem() { return nullptr; }
  virtual IPWL_NoteItem* CreateReplyItem(IPWL_NoteItem* pItem) { (void)pItem; return nullptr; }
  virtual int MoveTo(const FX_RECT& rect, int bClamp) { (void)rect; (void)bClamp; return 0; }
  // Shows (1) or hides (0) the rope.
  virtual void Relayout(int bShow) { (void)bShow; }
  virtual void SetReadOnly(int value) { (void)value; }
  virtual void Refresh() {}
  virtual void Activate(IPWL_NoteItem* pItem) { (void)pItem; }
  virtual void BringToTop() {}
  virtual void LoadUIStrings() {}
  virtual void ResetState() {}
  virtual int IsVisible() { return 0; }
  virtual int IsCreated() { return 0; }
  virtual IPWL_NoteItem* GetContentsItem() { return nullptr; }
  virtual int IsReserved20() { return 0; }
  virtual void GetWindowRect(FX_RECT& rect) { rect = FX_RECT(); }
  virtual void GetScrollPos(POINT& point) { point = POINT{0, 0}; }
  virtual HWND GetHwnd() { return nullptr; }
  // Re-placed at its page position (after the view scrolled or zoomed).
  virtual void GetContentRect() {}
  virtual void InvalidateInParent() {}
  // The window's client area painted into a new bitmap (the caller owns
  // it); null without window.
  virtual CFX_DIBitmap* RenderToBitmap() { return nullptr; }
  virtual ~IPopup_Note() = default;
};
