#pragma once

// The undo item of text markup comments: a comment added (kind 0), its
// colour changed (2) or its opacity changed (3), optionally with its
// modification date. It keeps the page and the dictionary and finds the
// comment again each time; a comment that is gone makes it do nothing.

#include "api/IPDE_UndoItem.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "platform/win_window_types.h"

class CPDF_Dictionary;
class IPDE_PEPage;

class CPDE_CommentAnnotUndoItem : public IPDE_UndoItem {
 public:
  enum { kNone = -1, kAdded = 0, kColor = 2, kOpacity = 3 };

  CPDE_CommentAnnotUndoItem(IPDE_PEPage* pPage, CPDF_Dictionary* pAnnotDict);

  void SetAdded() { m_nKind = kAdded; }
  void SetColor(COLORREF oldColor, COLORREF newColor);
  void SetOpacity(int nOld, int nNew);
  void SetDates(const CPDE_DateTime& oldDate, const CPDE_DateTime& newDate, bool bHadDate);

  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override;

  // "Add %s", "Change '%s' Color", "Change '%s' Opacity" with the subject
  // of the dictionary ("Annotions" without one).
  static CFX_WideString Describe(int nKind, CPDF_Dictionary* pAnnotDict);

  int GetKind() const { return m_nKind; }

 private:
  void Apply(bool bUndo);

  IPDE_PEPage* m_pPage;
  CPDF_Dictionary* m_pAnnotDict;
  CPDF_Dictionary* m_pPopupDict = nullptr;
  int m_nKind = kNone;
  COLORREF m_OldColor = 0;
  COLORREF m_NewColor = 0;
  int m_nOldOpacity = 100;
  int m_nNewOpacity = 100;
  bool m_bDates = false;
  bool m_bHadDate = false;
  CPDE_DateTime m_OldDate;
  CPDE_DateTime m_NewDate;
  int m_bPopupOpen = 1;
};
