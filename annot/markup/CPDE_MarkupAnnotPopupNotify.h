#pragma once

// What a comment's note window tells the comment: moved or sized, shown or
// hidden, replies made, deleted and edited, author, subject and colour
// changed, right clicks. Turned into annotation changes.

#include "text/controls/IPWL_NoteNotify.h"

class CPDE_MarkupAnnot;
class IPDE_App;
class IPDE_PageView;

class CPDE_MarkupAnnotPopupNotify : public IPWL_NoteNotify {
 public:
  CPDE_MarkupAnnotPopupNotify(CPDE_MarkupAnnot* pComment, IPDE_PageView* pPageView);

  void OnSetPopupRect(float left, float bottom, float right, float top) override;
  void OnSetVisible(bool bShown) override;
  void OnItemCreate(IPWL_NoteItem* pItem) override;
  void OnItemDelete(IPWL_NoteItem* pItem) override;
  void OnSetAuthorName(IPWL_NoteItem* pItem) override;
  void OnSetBkColor(IPWL_NoteItem* pItem) override;
  void OnSetContents(IPWL_NoteItem* pItem) override;
  void OnSetSubjectName(IPWL_NoteItem* pItem) override;
  void OnContextMenu(int32_t x, int32_t y) override;
  bool CanModify(IPWL_NoteItem* pItem) override;
  // A comment drawn at a fixed size (NoZoom) shows its icon at the top-left
  // corner of "Rect" whatever the zoom: the note's anchor moves to the
  // centre of the icon as the view draws it.
  void OnDrawNoteIcon(IPDE_PageView* pPageView, IPopup_Note* pTarget) override;

  CPDE_MarkupAnnot* GetComment() const { return m_pComment; }
  IPDE_PageView* GetPageView() const { return m_pPageView; }

 private:
  // The comment an item shows: its own for a reply item, else this one's.
  CPDE_MarkupAnnot* ItemComment(IPWL_NoteItem* pItem);

  CPDE_MarkupAnnot* m_pComment;
  IPDE_PageView* m_pPageView;
  IPDE_App* m_pApp;
};
