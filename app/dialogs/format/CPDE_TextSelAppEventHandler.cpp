/*
 * Sets the visible texts of the text-selection button and menu item once the interface exists,
 * finding both by their internal names.
 */
#include "app/dialogs/format/CPDE_TextSelAppEventHandler.h"

#include "api/CReader_MenuItem.h"
#include "api/CReader_Toolbar.h"
#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"

void CPDE_TextSelAppEventHandler::OnCreateUI() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUIMgr) return;
  // A missing toolbar or button skips only this part; the menu item is still handled.
  if (CReader_Toolbar* pBasic = pUIMgr->GetToolbarByName("Basic", nullptr, 0)) {
    if (CReader_ToolbarButton* pButton = pBasic->FindButton("Select Text")) {
      pButton->SetTooltip(u"Select text");
      pButton->SetTitle(u"Select Text");
    }
  }
  CReader_MenuBar* pBar = pUIMgr->GetMenuBar();
  CReader_MenuItem* pTools = pBar ? pBar->FindItemByName("Tools", 0) : nullptr;
  CReader_Menu* pMenu = pTools ? pTools->GetSubMenu() : nullptr;
  const CFX_WideString text(u"Select Text");
  // May pass a null item when any step of the lookup fails.
  SetMenuItemTexts(pMenu ? pMenu->FindItemByName("Select Text", 0) : nullptr, text, &text);
}
