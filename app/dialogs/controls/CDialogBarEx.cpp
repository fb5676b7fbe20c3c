/*
 * Builds a control bar from a resource pack: the constructor starts with an empty template, and
 * Create must put the real one in place before it makes the child window.
 */
#include "app/dialogs/controls/CDialogBarEx.h"

#include "app/dialogs/controls/CPDE_ResourceMgrEx.h"

CDialogBarEx::CDialogBarEx() : platform::CDialog(platform::DialogTemplate()) {}

BOOL CDialogBarEx::Create(CFX_ResourceMgr* manager, QWidget* parent, PDE_ResName name, UINT style,
                          UINT id) {
  // A null manager also ends here, since casting null gives null.
  auto* pack = dynamic_cast<CPDE_ResourceMgrEx*>(manager);
  platform::DialogTemplate dialogTemplate;
  if (!pack || !parent || !pack->GetDialogTemplate(name, &dialogTemplate)) return FALSE;
  // Only the control-bar bits of the style are kept.
  m_nBarStyle = style & 0x40FFFF;
  m_nBarId = id;
  ReplaceTemplate(dialogTemplate);
  setAttribute(Qt::WA_ShowWithoutActivating);
  if (!CreateAsChild(parent)) return FALSE;
  setProperty("fvCtrlId", static_cast<uint>(id));
  m_DefaultSize = size();
  return TRUE;
}
