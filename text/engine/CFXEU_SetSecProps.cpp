/*
 * Puts the old or the new props of one section back through the same call, then restores the
 * selection when IsFirst() or IsLast() says so.
 */
#include "text/engine/CFXEU_SetSecProps.h"

#include "text/engine/CFX_Edit.h"

CFXEU_SetSecProps::CFXEU_SetSecProps(CFX_Edit* pEdit, const CFVT_WordPlace& place, int32_t ep,
                                     const CFVT_SecProps& oldsecprops,
                                     const CFVT_WordProps& oldwordprops,
                                     const CFVT_SecProps& newsecprops,
                                     const CFVT_WordProps& newwordprops,
                                     const CFVT_WordRange& range)
    : m_pEdit(pEdit),
      m_wpPlace(place),
      m_wrPlace(range),
      m_eProps(ep),
      m_OldSecProps(oldsecprops),
      m_OldWordProps(oldwordprops),
      m_NewSecProps(newsecprops),
      m_NewWordProps(newwordprops) {}

CFXEU_SetSecProps::~CFXEU_SetSecProps() = default;

void CFXEU_SetSecProps::Undo() {
  if (!m_pEdit)
    return;
  m_pEdit->ApplySectionProp(m_eProps, m_wpPlace, &m_OldSecProps, &m_OldWordProps, m_wrPlace, 0);
  // Undo tests IsFirst() and Redo tests IsLast(), so that not every item of a group repaints and
  // selects again.
  if (IsFirst())
    RestoreSelection();
}

void CFXEU_SetSecProps::Redo() {
  if (!m_pEdit)
    return;
  m_pEdit->ApplySectionProp(m_eProps, m_wpPlace, &m_NewSecProps, &m_NewWordProps, m_wrPlace, 0);
  if (IsLast())
    RestoreSelection();
}

void CFXEU_SetSecProps::RestoreSelection() {
  if (!m_pEdit)
    return;
  m_pEdit->SelectNone();
  m_pEdit->RepaintProps(m_eProps, m_wrPlace);
  // After an EP_KEEPLINEBREAKS change the range is repainted but nothing is left selected.
  if (m_eProps != EP_KEEPLINEBREAKS)
    m_pEdit->SetSel(m_wrPlace.BeginPos, m_wrPlace.EndPos);
}
