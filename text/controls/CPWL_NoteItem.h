#pragma once

// The items of a comment popup: each CPWL_NoteItem has a header row (review
// mark, subject, date) and below it a contents area that stacks the item's
// text edit and its replies, each again a CPWL_NoteItem. The root of the
// tree is a CPWL_Note.
//
// Items re-lay themselves out through two notify codes: PWL_NOTIFY_REMEASURE
// goes down (heights may have changed) and PWL_NOTIFY_CONTENTSCHANGED goes
// up (an item's content size changed). Heights are cached per item and per
// edit, so a change re-measures only the changed item and what follows it.

#include <cstdint>

#include "text/controls/CPWL_Edit.h"
#include "text/controls/CPWL_ListCtrl.h"
#include "text/controls/CPWL_Wnd.h"
#include "text/controls/IPWL_NoteItem.h"
#include "text/controls/pwl_scroll_records.h"

class CPWL_Label;
class CPWL_Note;
class CPWL_NoteItem;
class IPWL_NoteNotify;

// The printf-like reply number: the first integer conversion of the format
// takes the number; "%%" is a percent sign and every other "%" sequence is
// written as it stands.
CFX_WideString PWL_FormatReplyNumber(const CFX_WideString& sFormat, int32_t nNumber);

class CPWL_Note_ReviewState : public CPWL_Wnd {
 public:
  // 0 draws nothing; 1 accepted, 2 rejected, 3 cancelled, 4 completed.
  void SetState(int32_t nState) { m_nState = nState; }
  int32_t GetState() const { return m_nState; }

 protected:
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;

 private:
  int32_t m_nState = 0;
};

// The text edit of an item. It answers "CPWL_Edit" as class name.
class CPWL_Note_Edit : public CPWL_Edit {
 public:
  CPWL_Note_Edit();
  ~CPWL_Note_Edit() override;

  void OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0) override;
  float GetItemHeight(float fLimitWidth) override;
  float GetItemLeftMargin() override { return 2.0f; }
  float GetItemRightMargin() override { return 2.0f; }
  void SetText(const CFX_WideString& sText) override;

  // Off while the edit is laid out or filled by program, so that its own
  // notifications start no re-layout.
  void EnableNotify(bool bNotify) { m_bEnableNotify = bNotify; }

 protected:
  void RePosChildWnd() override;
  void OnSetFocus() override;
  void OnKillFocus() override;

 private:
  bool m_bEnableNotify = true;
  float m_fOldItemHeight = 0;
  bool m_bSizeChanged = false;
  float m_fOldMin = 0;
  float m_fOldMax = 0;
};

// The contents of an item: its edit (always child 0) and its replies.
class CPWL_Note_Contents : public CPWL_ListCtrl {
 public:
  CPWL_Note_Contents();
  ~CPWL_Note_Contents() override;

  CFX_ByteString GetClassName() const override;
  int32_t OnLButtonDown(const CFX_PointF& point) override;
  void OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0) override;
  // The reply under a point in the parent's space, or null.
  virtual CPWL_NoteItem* GetHitNoteItem(const CFX_PointF& point);

  CPWL_Note_Edit* GetEdit() const { return m_pEdit; }
  void SetEditText(const CFX_WideString& sText);
  CFX_WideString GetEditText() const;
  void SetEditRichText(const CFX_WideString& sXML);
  CFX_WideString GetEditRichText() const;
  CPWL_NoteItem* CreateSubItem();
  void DeleteSubItem(IPWL_NoteItem* pNoteItem);
  int32_t CountSubItems() const;
  // Index 0 is the first reply.
  IPWL_NoteItem* GetSubItem(int32_t nIndex) const;
  void SetEditFocus(bool bLast);
  void EnableModify(bool bEnabled);
  void EnableRead(bool bEnabled);

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override;

 private:
  CPWL_NoteItem* GetReply(int32_t nChildIndex) const;

  CPWL_Note_Edit* m_pEdit = nullptr;
};

class CPWL_NoteItem : public CPWL_Wnd, public IPWL_NoteItem {
 public:
  CPWL_NoteItem();
  ~CPWL_NoteItem() override;

  // CPWL_Wnd.
  CFX_ByteString GetClassName() const override;
  int32_t OnLButtonDown(const CFX_PointF& point) override;
  int32_t OnRButtonUp(const CFX_PointF& point) override;
  // Also IPWL_NoteItem::SetFocus.
  void SetFocus() override;
  void OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0) override;
  float GetItemHeight(float fLimitWidth) override;
  float GetItemLeftMargin() override { return 3.0f; }
  float GetItemRightMargin() override { return 3.0f; }

  // Added virtual operations.
  virtual bool IsTopItem() const { return false; }
  // The item under a point in the parent's space, or null.
  virtual CPWL_NoteItem* GetHitNoteItem(const CFX_PointF& point);
  virtual CPWL_NoteItem* GetFocusedNoteItem() const;
  // A negative index stands for the item's own position.
  virtual void ResetSubject(int32_t nItemIndex);
  virtual CPWL_Note* GetNote() const;
  virtual IPWL_NoteNotify* GetNoteNotify() const;

  // IPWL_NoteItem.
  void SetPrivateData(void* pData) override { m_pPrivateData = pData; }
  void SetBkColor(const PWL_Color& color) override;
  void SetSubjectName(const CFX_WideString& sName) override;
  void SetAuthorName(const CFX_WideString& sName) override;
  void SetDateTime(const PDE_DateTime& time, const CFX_WideString& sText) override;
  void SetContents(const CFX_WideString& sContents) override;
  void SetRichContents(const CFX_WideString& sXML) override;
  void SetReviewState(int32_t nState) override;
  IPWL_NoteItem* CreateSubItem() override;
  int32_t CountSubItems() const override;
  IPWL_NoteItem* GetSubItem(int32_t nIndex) const override;
  void DeleteSubItem(IPWL_NoteItem* pNoteItem) override;
  void SetSel(int32_t nStartChar, int32_t nEndChar) override;
  void GetSel(int32_t& nStartChar, int32_t& nEndChar) const override;
  IPWL_NoteItem* GetParentItem() const override;
  void* GetPrivateData() const override { return m_pPrivateData; }
  CFX_WideString GetAuthorName() const override;
  PWL_Color GetBkColor() const override { return GetBackgroundColor(); }
  CFX_WideString GetContents() const override;
  CFX_WideString GetRichContents() const override;
  PDE_DateTime GetDateTime() const override { return m_dtNote; }
  CFX_WideString GetSubjectName() const override;
  CPWL_Edit* GetEdit() const override;

  CPWL_NoteItem* CreateNoteItem();
  void SetNoteFocus(bool bLast);
  // Asks the host for the item's menu at a point in the item's space.
  void PopupNoteItemMenu(const CFX_PointF& point);
  void OnCreateNoteItem();
  void OnContentsChanged();
  // Asks the host whether this item may be changed and applies the answer
  // to its edit and, through them, to every reply.
  void RefreshModifyState();
  bool IsModifyAllowed() const { return m_bAllowModify; }
  void EnableRead(bool bEnabled);

  CPWL_Note_Contents* GetContentsWnd() const { return m_pContents; }
  CPWL_Note_ReviewState* GetReviewMark() const { return m_pPrivateState; }
  CPWL_Label* GetSubjectLabel() const { return m_pSubject; }
  CPWL_Label* GetDateLabel() const { return m_pDateTime; }
  // How often the item's height was computed anew (not taken from its cache).
  int32_t GetMeasureCount() const { return m_nMeasureCount; }

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override;
  void RePosChildWnd() override;
  // Gray 1 on a dark background, gray 0 otherwise.
  PWL_Color GetContrastColor() const;
  // The light gray behind the contents of a note and of its replies.
  static PWL_Color ContentsBackground();
  // Moves a child (repainting its old and new area unless bRepaint is off)
  // and shows it exactly when it lies wholly inside the client rectangle.
  // Showing a control shows all its descendants, so only a change is
  // applied.
  static void PlaceInside(CPWL_Wnd* pWnd, CFX_FloatRect rc, const CFX_FloatRect& rcClient,
                          bool bRepaint = true);
  // Makes a caption label child (subject, date, author) in the text colour,
  // placed by the item's matrix and aligned by `nAlign` (PWL_EDIT_* flags).
  // `pLabel` holds it already while it is created.
  void CreateCaptionLabel(CPWL_Label*& pLabel, const CPWL_CreateParam& cp, uint32_t nAlign,
                          const PWL_Color& crText);

  CPWL_Note_ReviewState* m_pPrivateState = nullptr;
  CPWL_Label* m_pSubject = nullptr;
  CPWL_Label* m_pDateTime = nullptr;
  CPWL_Note_Contents* m_pContents = nullptr;

 private:
  void* m_pPrivateData = nullptr;
  PDE_DateTime m_dtNote;
  CFX_WideString m_sAuthor;
  float m_fOldItemHeight = 0;
  bool m_bSizeChanged = false;
  bool m_bAllowModify = true;
  int32_t m_nMeasureCount = 0;
};
