/*
 * Gives one character its old or new props back and, where IsFirst() or IsLast() holds, repaints
 * and selects the range of the whole change.
 */
#include "text/engine/CFXEU_SetWordProps.h"

#include "text/engine/CFX_Edit.h"

CFXEU_SetWordProps::CFXEU_SetWordProps(CFX_Edit* pEdit, const CFVT_WordPlace& place, int32_t ep,
                                       const CFVT_WordProps& oldprops,
                                       const CFVT_WordProps& newprops,
                                       const CFVT_WordRange& range)
    : m_pEdit(pEdit),
      m_wpPlace(place),
      m_wrPlace(range),
      m_eProps(ep),
      m_OldWordProps(oldprops),
      m_NewWordProps(newprops) {}

CFXEU_SetWordProps::~CFXEU_SetWordProps() = default;

void CFXEU_SetWordProps::Undo() {
  if (!m_pEdit)
    return;
  m_pEdit->ApplyWordProp(m_eProps, m_wpPlace, &m_OldWordProps, m_wrPlace, 0);
  // ApplyWordProp has already run, so the repaint finds the props of this item in place.
  if (IsFirst())
    RestoreSelection();
}

void CFXEU_SetWordProps::Redo() {
  if (!m_pEdit)
    return;
  m_pEdit->ApplyWordProp(m_eProps, m_wpPlace, &m_NewWordProps, m_wrPlace, 0);
  if (IsLast())
    RestoreSelection();
}

void CFXEU_SetWordProps::RestoreSelection() {
  if (!m_pEdit)
    return;
  // The present selection is dropped before the repaint, and the range is then selected whatever
  // m_eProps is.
  m_pEdit->SelectNone();
  m_pEdit->RepaintProps(m_eProps, m_wrPlace);
  m_pEdit->SetSel(m_wrPlace.BeginPos, m_wrPlace.EndPos);
}
