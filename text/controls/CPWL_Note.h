#pragma once

// The control inside a comment's popup window: a caption with the comment's
// icon, subject, date, author and an options button, a close box, sizing
// boxes in the bottom corners, a review mark, and a scrolling contents area
// with the comment text and its replies. It is the top item of the reply
// tree. The popup host constructs it with its notify and handler, Creates
// it, lays it out (RePosChildWnd), sets the texts "Options", "Reply" and the
// author formats, fills the items through IPWL_NoteItem and decides between
// moving, resizing and closing the window with NoteHitTest.

#include <cstdint>

#include "text/controls/CPWL_Button.h"
#include "text/controls/CPWL_NoteItem.h"
#include "text/controls/IPWL_NoteNotify.h"
#include "text/controls/pwl_scroll_records.h"

class CPWL_Label;
class CPWL_ScrollBar;

class CPWL_Note_Icon : public CPWL_Wnd {
 public:
  void SetIconType(int32_t nType) { m_nType = nType; }
  int32_t GetIconType() const { return m_nType; }

 protected:
  // The icon in the client rectangle, filled in the background colour; no
  // background or border.
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;

 private:
  int32_t m_nType = 0;
};

class CPWL_Note_Options : public CPWL_Wnd {
 public:
  void SetTextColor(const PWL_Color& color) override;
  void SetText(const CFX_WideString& sText);
  // The label's text rectangle with room for the arrow.
  CFX_FloatRect GetContentRect() const;
  CPWL_Label* GetLabel() const { return m_pText; }

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override;
  void RePosChildWnd() override;
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;

 private:
  CPWL_Label* m_pText = nullptr;
};

class CPWL_Note_CloseBox : public CPWL_Button {
 public:
  int32_t OnLButtonDown(const CFX_PointF& point) override;
  int32_t OnLButtonUp(const CFX_PointF& point) override;

 protected:
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;

 private:
  bool m_bMouseDown = false;
};

class CPWL_Note_LBBox : public CPWL_Wnd {
 protected:
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;
};

class CPWL_Note_RBBox : public CPWL_Wnd {
 protected:
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;
};

// What NoteHitTest answers.
enum PWL_NoteHit : int32_t {
  PWL_NOTEHIT_BODY = 0,
  PWL_NOTEHIT_CAPTION = 1,
  PWL_NOTEHIT_LEFTBOTTOM = 2,
  PWL_NOTEHIT_RIGHTBOTTOM = 3,
  PWL_NOTEHIT_CLOSE = 4,
  PWL_NOTEHIT_OPTIONS = 5,
};

class CPWL_Note : public CPWL_NoteItem {
 public:
  // None of the three is owned; pPopup is the host's and never used here.
  CPWL_Note(void* pPopup, IPWL_NoteNotify* pNoteNotify, IPWL_NoteHandler* pNoteHandler);
  ~CPWL_Note() override;

  // CPWL_Wnd.
  int32_t OnLButtonDown(const CFX_PointF& point) override;
  int32_t OnRButtonUp(const CFX_PointF& point) override;
  int32_t OnMouseWheel(int16_t zDelta, const CFX_PointF& point) override;
  void OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0) override;
  // Caption layout, then the contents measured again and the scroll bar
  // shown or hidden as they need. Hosts call it after Create and after
  // resizing the note.
  void RePosChildWnd() override;

  // CPWL_NoteItem.
  bool IsTopItem() const override { return true; }
  void ResetSubject(int32_t /*nItemIndex*/) override {}
  CPWL_Note* GetNote() const override { return const_cast<CPWL_Note*>(this); }

  // Added virtual operations.
  // The notify while notification is on, or always when bCheckEnable is
  // false.
  virtual IPWL_NoteNotify* GetNotify(bool bCheckEnable) const;
  // bDirect: the subject of a reply to the note ("<AUTHOR_NAME>"); else of
  // a reply to a reply ("<AUTHOR_NAME> to <PARENT_AUTHOR_NAME>").
  virtual void SetReplyAuthorFormat(const CFX_WideString& sFormat, bool bDirect);

  // IPWL_NoteItem.
  void SetBkColor(const PWL_Color& color) override;
  void SetSubjectName(const CFX_WideString& sName) override;
  void SetAuthorName(const CFX_WideString& sName) override;
  CFX_WideString GetAuthorName() const override;

  void EnableNotify(bool bEnabled) { m_bEnableNotify = bEnabled; }
  // A point in the note's space: 0 body, 1 caption, 2 and 3 the sizing
  // boxes, 4 the close box, 5 the options button.
  int32_t NoteHitTest(const CFX_PointF& point) const;
  void SetIconType(int32_t nType);
  void SetOptionsText(const CFX_WideString& sText);
  // The printf-like format of the reply number (the host passes "Reply").
  void SetReplyString(const CFX_WideString& sString) { m_sReplyString = sString; }
  CFX_WideString GetReplyString() const { return m_sReplyString; }
  CFX_WideString GetReplyAuthorFormat(bool bDirect) const;
  CFX_FloatRect GetDateLabelRect() const;
  CFX_FloatRect GetCaptionRect() const { return m_rcCaption; }
  bool ContainsItem(IPWL_NoteItem* pItem) const;
  void EnableRead(bool bEnabled);
  bool IsContentsOverflow() const;
  // Shows or hides the scroll bar as the contents need; true when it did.
  bool ResetScrollBar();
  void RePosNoteChildren();

  void* GetPopup() const { return m_pPopup; }
  IPWL_NoteHandler* GetNoteHandler() const { return m_pNoteHandler; }
  CPWL_ScrollBar* GetContentsBar() const { return m_pContentsBar; }
  CPWL_Note_Options* GetOptions() const { return m_pOptions; }
  CPWL_Note_CloseBox* GetCloseBox() const { return m_pCloseBox; }
  CPWL_Note_Icon* GetIcon() const { return m_pIcon; }
  CPWL_Label* GetAuthorLabel() const { return m_pAuthor; }
  CPWL_Note_LBBox* GetLBBox() const { return m_pLBBox; }
  CPWL_Note_RBBox* GetRBBox() const { return m_pRBBox; }

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override;

 private:
  // The code-11 protocol: a nesting level guards against a bar that keeps
  // changing.
  void OnContentsChanged(intptr_t nLevel);
  void ScrollContentsTo(float fy);

  CPWL_Label* m_pAuthor = nullptr;
  CPWL_Note_Icon* m_pIcon = nullptr;
  CPWL_Note_CloseBox* m_pCloseBox = nullptr;
  CPWL_Note_LBBox* m_pLBBox = nullptr;
  CPWL_Note_RBBox* m_pRBBox = nullptr;
  CPWL_ScrollBar* m_pContentsBar = nullptr;
  CPWL_Note_Options* m_pOptions = nullptr;
  IPWL_NoteNotify* m_pNoteNotify;
  bool m_bResizing = false;
  PWL_ScrollInfo m_OldScrollInfo;
  CFX_FloatRect m_rcCaption;
  bool m_bEnableNotify = true;
  void* m_pPopup;
  IPWL_NoteHandler* m_pNoteHandler;
  CFX_WideString m_sReplyString;
  CFX_WideString m_sReplyToReplyAuthorFormat;
  CFX_WideString m_sDirectReplyAuthorFormat;
};
