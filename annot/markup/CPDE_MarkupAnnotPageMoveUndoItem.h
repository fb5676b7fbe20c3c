#pragma once

// The undo step of a comment dragged onto another page: it moves the
// comment (with its replies, states and popup) back to its page and
// rectangle, and forward again, with the matching "M".

#include "api/IPDE_UndoItem.h"
#include "api/pde_types.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Dictionary;

class CPDE_MarkupAnnotPageMoveUndoItem : public IPDE_UndoItem {
 public:
  CPDE_MarkupAnnotPageMoveUndoItem(CPDF_Dictionary* pAnnotDict, IPDE_PEPage* pSource, const CFX_FloatRect& oldRect,
                                   const CPDE_DateTime& oldDate, IPDE_PEPage* pTarget, const CFX_FloatRect& newRect,
                                   const CPDE_DateTime& newDate, const CFX_WideString& subject)
      : m_pAnnotDict(pAnnotDict), m_pSource(pSource), m_pTarget(pTarget), m_OldRect(oldRect), m_NewRect(newRect),
        m_OldDate(oldDate), m_NewDate(newDate), m_Subject(subject) {}

  void Undo() override { Apply(m_pTarget, m_pSource, m_OldRect, m_OldDate); }
  void Redo() override { Apply(m_pSource, m_pTarget, m_NewRect, m_NewDate); }
  CFX_WideString GetDescription() override { return CFX_WideString(u"Move ") + m_Subject; }

 private:
  void Apply(IPDE_PEPage* pFrom, IPDE_PEPage* pTo, const CFX_FloatRect& rect, const CPDE_DateTime& date);

  CPDF_Dictionary* m_pAnnotDict;
  IPDE_PEPage* m_pSource;
  IPDE_PEPage* m_pTarget;
  CFX_FloatRect m_OldRect;
  CFX_FloatRect m_NewRect;
  CPDE_DateTime m_OldDate;
  CPDE_DateTime m_NewDate;
  CFX_WideString m_Subject;
};
