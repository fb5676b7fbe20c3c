/*
 * Adds a text-direction submenu to an edit's context menu and checks the item matching the current
 * paragraph. The submenu is attached first and the check marks come last, so an edit without a
 * readable paragraph still gets both commands, unchecked.
 */
#include "text/controls/IPWL_Provider.h"

#include "platform/ui/menu_handles.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"

void IPWL_Provider::AppendDirectionMenu(HMENU hMenu, CPWL_Wnd* pWnd, IFX_Edit* pEdit) {
  const CFX_WideString sCaption = LoadPopupMenuString(pWnd, 7);
  // An empty caption or a host with the menu switched off leaves hMenu untouched.
  if (sCaption.IsEmpty() || !IsDirectionMenuEnabled()) return;
  HMENU hSubMenu = platform::CreatePopupMenuHandle();
  if (!hSubMenu) return;
  platform::AppendMenuHandlePopup(hMenu, hSubMenu, sCaption);
  platform::AppendMenuHandleItem(hSubMenu, kPWLCommandLeftToRight, LoadPopupMenuString(pWnd, 8));
  platform::AppendMenuHandleItem(hSubMenu, kPWLCommandRightToLeft, LoadPopupMenuString(pWnd, 9));

  // The paragraph of the caret, or of the selection's start.
  IFX_VariableText* pVT = pEdit ? pEdit->GetVariableText() : nullptr;
  IFX_VariableText_Iterator* pIterator = pVT ? pVT->GetIterator() : nullptr;
  if (!pIterator) return;
  CFVT_WordPlace place = pEdit->GetCaretWordPlace();
  if (pEdit->IsSelected()) place = pEdit->GetSelectWordRange().BeginPos;
  // The iterator is borrowed, so its place is put back before the result is judged.
  const CFVT_WordPlace saved = pIterator->GetAt();
  pIterator->SetAt(place);
  CFVT_Section section;
  const bool bSection = pIterator->GetSection(section) != 0;
  pIterator->SetAt(saved);
  if (!bSection) return;
  const bool bRTL = section.SecProps.nDirection != 0;
  platform::CheckMenuHandleItem(hSubMenu, kPWLCommandRightToLeft, bRTL);
  platform::CheckMenuHandleItem(hSubMenu, kPWLCommandLeftToRight, !bRTL);
}
