#pragma once

// A comment's popup note in one page view (IPopup_Note): its window, a
// CPopup_Note_Frame, is made on first use and may be made again after it
// was destroyed.

#include <QPointer>

#include "annot/popups/CPopup_Note_Frame.h"
#include "api/IPopup_Note.h"

class CPopup_Note_Frame;
class IPDE_PageView;
class IPWL_FontMap;
class IPWL_NoteNotify;

class CPopup_Note : public IPopup_Note {
 public:
  CPopup_Note(IPDE_PageView* pPageView, IPWL_FontMap* pFontMap, IPWL_NoteNotify* pNotify);
  ~CPopup_Note() override;

  int ShowAt(const FX_RECT& rect) override;
  void SetNoteValue(int value) override;
  void UpdateNoteHeader() override;
  void SetOwnerValue(int bEnable) override;
  void SetUseOpacity(int bUse) override;
  void ShowNote(int bShow) override;
  void SetScrollPos(const POINT& point) override;
  IPWL_NoteItem* GetFocusedItem() override;
  IPWL_NoteItem* CreateReplyItem(IPWL_NoteItem* pItem) override;
  int MoveTo(const FX_RECT& rect, int bClamp) override;
  void Relayout(int bShow) override;
  void SetReadOnly(int value) override;
  void Refresh() override;
  void Activate(IPWL_NoteItem* pItem) override;
  void BringToTop() override;
  void LoadUIStrings() override;
  void ResetState() override;
  int IsVisible() override;
  int IsCreated() override;
  IPWL_NoteItem* GetContentsItem() override;
  int IsReserved20() override { return 0; }
  void GetWindowRect(FX_RECT& rect) override;
  void GetScrollPos(POINT& point) override;
  HWND GetHwnd() override;
  void GetContentRect() override;
  void InvalidateInParent() override;
  CFX_DIBitmap* RenderToBitmap() override;

  // The frame, made with its window when missing; null when that fails.
  CPopup_Note_Frame* GetFrame();
  CPopup_Note_Frame* PeekFrame() const { return m_pFrame.data(); }
  IPDE_PageView* GetPageView() const { return m_pPageView; }
  // Ends a drag as if the button had been released at the cursor.
  void EndDrag();
  // Closes the window (the frame stays for a later GetFrame).
  void DestroyWindow();

 private:
  IPDE_PageView* m_pPageView;
  IPWL_NoteNotify* m_pNotify;
  // A child of the page view: the view deletes it when it goes first.
  QPointer<CPopup_Note_Frame> m_pFrame;
  IPWL_FontMap* m_pFontMap;
};
