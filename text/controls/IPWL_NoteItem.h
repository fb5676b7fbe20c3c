#pragma once

// A comment or reply in a comment popup as its host sees it: the popup
// host and the annotation layer fill each item from a reply annotation,
// attach the annotation as private data, create and delete replies and
// read back what the user typed.

#include <cstdint>

#include "api/PDE_DateTime.h"
#include "engine/core/CFX_WideString.h"
#include "text/appearance/PWL_Color.h"

class CPWL_Edit;

class IPWL_NoteItem {
 public:
  virtual void SetPrivateData(void* pData) = 0;
  virtual void SetBkColor(const PWL_Color& color) = 0;
  virtual void SetSubjectName(const CFX_WideString& sName) = 0;
  virtual void SetAuthorName(const CFX_WideString& sName) = 0;
  // An empty text shows the date as month/day/year hour:minute:second.
  virtual void SetDateTime(const PDE_DateTime& time, const CFX_WideString& sText) = 0;
  virtual void SetContents(const CFX_WideString& sContents) = 0;
  // Rich text as XHTML.
  virtual void SetRichContents(const CFX_WideString& sXML) = 0;
  // 0 none, 1 accepted, 2 rejected, 3 cancelled, 4 completed.
  virtual void SetReviewState(int32_t nState) = 0;

  virtual IPWL_NoteItem* CreateSubItem() = 0;
  virtual int32_t CountSubItems() const = 0;
  virtual IPWL_NoteItem* GetSubItem(int32_t nIndex) const = 0;
  virtual void DeleteSubItem(IPWL_NoteItem* pNoteItem) = 0;
  // The item's edit takes the keyboard focus with the caret at 0.
  virtual void SetFocus() = 0;
  virtual void SetSel(int32_t nStartChar, int32_t nEndChar) = 0;
  virtual void GetSel(int32_t& nStartChar, int32_t& nEndChar) const = 0;

  virtual IPWL_NoteItem* GetParentItem() const = 0;
  virtual void* GetPrivateData() const = 0;
  virtual CFX_WideString GetAuthorName() const = 0;
  virtual PWL_Color GetBkColor() const = 0;
  virtual CFX_WideString GetContents() const = 0;
  virtual CFX_WideString GetRichContents() const = 0;
  virtual PDE_DateTime GetDateTime() const = 0;
  virtual CFX_WideString GetSubjectName() const = 0;
  virtual CPWL_Edit* GetEdit() const = 0;

 protected:
  ~IPWL_NoteItem() = default;
};
