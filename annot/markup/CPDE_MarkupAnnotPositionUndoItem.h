#pragma once

// The undo step of a comment given a new rectangle (moved by the mouse, the
// arrow keys or an arrange command, or resized by keys): the old and new
// "Rect" with the matching "M".

#include "api/IPDE_UndoItem.h"
#include "api/pde_types.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Dictionary;
class CReader_Annot;

class CPDE_MarkupAnnotPositionUndoItem : public IPDE_UndoItem {
 public:
  explicit CPDE_MarkupAnnotPositionUndoItem(CReader_Annot* pAnnot);

  void SetRects(const CFX_FloatRect& oldRect, const CFX_FloatRect& newRect) {
    m_OldRect = oldRect;
    m_NewRect = newRect;
  }
  // The new date comes first.
  void SetDates(const CPDE_DateTime& newDate, const CPDE_DateTime& oldDate) {
    m_NewDate = newDate;
    m_OldDate = oldDate;
  }

  void Undo() override { Apply(1); }
  void Redo() override { Apply(0); }
  CFX_WideString GetDescription() override { return CFX_WideString(u"Move ") + m_Subject; }
  virtual void Apply(int bUndo);

 private:
  CPDF_Dictionary* m_pAnnotDict = nullptr;
  IPDE_PEPage* m_pPage = nullptr;
  CFX_FloatRect m_OldRect;
  CFX_FloatRect m_NewRect;
  CPDE_DateTime m_OldDate;
  CPDE_DateTime m_NewDate;
  CFX_WideString m_Subject;
};
