#pragma once

// The undo item of sticky notes: a note placed by the Note tool (kind 0), a
// move within its page (1), a move to another page (2, with the rotations
// and popup rectangles) and an icon change (3). It keeps the page and the
// note's dictionary and finds the note again on every Undo and Redo; a note
// that is gone makes both do nothing.

#include "api/IPDE_UndoItem.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDE_TextAnnot;
class CPDF_Dictionary;
class CReader_Annot;
class IPDE_PEPage;

class CPDE_TextAnnotUndoItem : public IPDE_UndoItem {
 public:
  enum { kCreate = 0, kMove = 1, kMoveToPage = 2, kChangeIcon = 3 };

  CPDE_TextAnnotUndoItem(IPDE_PEPage* pPage, CReader_Annot* pAnnot, int nKind);

  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_Description; }

  // Filled by the maker right after construction.
  CFX_WideString m_Description;
  int m_nOldIcon = 0;
  int m_nNewIcon = 0;
  CFX_FloatRect m_OldRect;
  CFX_FloatRect m_NewRect;
  CPDE_DateTime m_OldDate;
  CPDE_DateTime m_NewDate;
  IPDE_PEPage* m_pTargetPage = nullptr;
  int m_nOldRotation = 0;
  int m_nNewRotation = 0;
  int m_bPopupRects = 0;
  CFX_FloatRect m_OldPopupRect;
  CFX_FloatRect m_NewPopupRect;

  int GetKind() const { return m_nKind; }
  IPDE_PEPage* GetPage() const { return m_pPage; }
  CPDF_Dictionary* GetAnnotDict() const { return m_pAnnotDict; }

 private:
  CPDE_TextAnnot* FindNote(IPDE_PEPage* pPage) const;
  void Apply(int bUndo);
  void Place(CPDE_TextAnnot* pNote, const CFX_FloatRect& rect, const CPDE_DateTime& date);
  void MoveBetweenPages(CPDE_TextAnnot* pNote, IPDE_PEPage* pFrom, IPDE_PEPage* pTo, const CFX_FloatRect& rect,
                        const CPDE_DateTime& date, int nRotation, const CFX_FloatRect& popupRect);
  void Remove(CPDE_TextAnnot* pNote);
  void Restore();
  void SetIcon(CPDE_TextAnnot* pNote, int nIcon, const CPDE_DateTime& date);

  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pAnnotDict = nullptr;
  CPDF_Dictionary* m_pPopupDict = nullptr;
  int m_nKind;
};
