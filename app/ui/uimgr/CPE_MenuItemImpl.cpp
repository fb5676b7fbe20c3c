#include "app/ui/uimgr/CPE_MenuItemImpl.h"

#include <QAction>
#include <QMenu>

#include "api/IPDE_App.h"
#include "app/ui/uimgr/CPE_MenuBarImpl.h"
#include "app/ui/uimgr/CPE_MenuBtn.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/command_pool.h"
#include "app/ui/uimgr/ui_windows.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr char kButtonStyleProperty[] = "fvButtonStyle";

// The accelerator table that item shortcuts go to: the in-place frame's
// while a document is edited in place, else the main frame's.
IReader_FrameWnd* AcceleratorFrame() {
  CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance();
  return pUIMgr ? pUIMgr->GetCurrentFrame() : nullptr;
}

}  // namespace

CPE_MenuItemImpl::CPE_MenuItemImpl(const CFX_ByteString& name, const CFX_WideString& title,
                                   const CFX_WideString& tooltip, int nCmdId,
                                   CFX_DIBitmap* pBitmap)
    : m_nCmdId(nCmdId), m_Name(name), m_Title(title), m_Tooltip(tooltip), m_pBitmap(pBitmap) {}

CPE_MenuItemImpl::~CPE_MenuItemImpl() {
  if (CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance()) {
    pUIMgr->UnregisterPoolMenuItem(this);
    pUIMgr->RemoveMenuItemUpdateHook(this);
  }
  // The id is freed whenever the item took it from the pool, also after the
  // item left a menu (RemoveItem takes it off the pool list first).
  if (m_bHoldsPoolId) FreePoolCommandId(m_nCmdId);
  if (m_Release) m_Release(m_UserData);
  if (CPE_MenuImpl* pSubMenu = m_pSubMenu) {
    m_pSubMenu = nullptr;
    if (pSubMenu->GetOwnerItemImpl() == this) pSubMenu->ClearOwnerItem();
    if (pSubMenu->GetFlags()) delete pSubMenu;
  }
  if (QAction* action = m_pBarButton.data()) {
    SetMenuItemOfAction(action, nullptr);
    action->setMenu(nullptr);
    delete action;
  }
}

void CPE_MenuItemImpl::Execute() {
  if (m_Execute) m_Execute(m_UserData);
}

int CPE_MenuItemImpl::IsEnabled() { return m_Enable ? m_Enable(m_UserData) : 0; }

int CPE_MenuItemImpl::IsChecked() { return m_Check ? m_Check(m_UserData) : 0; }

CReader_Menu* CPE_MenuItemImpl::GetSubMenu() { return m_pSubMenu; }

CFX_WideString CPE_MenuItemImpl::GetTitle() {
  if (QAction* action = m_pBarButton.data()) {
    if (!action->text().isEmpty()) return platform::FromQString(action->text());
  }
  return m_Title;
}

void CPE_MenuItemImpl::SetTitle(CFX_WideString title) {
  m_Title = title;
  if (QAction* action = m_pBarButton.data()) {
    action->setText(platform::ToQString(title));
    if (action->menu()) action->menu()->setTitle(platform::ToQString(title));
  }
  m_bTitleChanged = 1;
}

void CPE_MenuItemImpl::SetTooltip(CFX_WideString tooltip) {
  m_Tooltip = tooltip;
  if (QAction* action = m_pBarButton.data()) action->setToolTip(platform::ToQString(tooltip));
}

void CPE_MenuItemImpl::SetUserData(PDE_Value userData, PDE_ReleaseProc release) {
  m_UserData = userData;
  m_Release = release;
}

void CPE_MenuItemImpl::SetShortcut(int bCtrl, int bShift, int bAlt, uint8_t key) {
  m_bShortcutCtrl = bCtrl;
  m_bShortcutShift = bShift;
  m_bShortcutAlt = bAlt;
  m_ShortcutKey = key;
}

void CPE_MenuItemImpl::GetShortcut(int& bCtrl, int& bShift, int& bAlt, uint8_t& key) {
  bCtrl = m_bShortcutCtrl;
  bShift = m_bShortcutShift;
  bAlt = m_bShortcutAlt;
  key = m_ShortcutKey;
}

PDE_ExecuteProc CPE_MenuItemImpl::SetExecuteProc(PDE_ExecuteProc proc) {
  PDE_ExecuteProc previous = m_Execute;
  m_Execute = proc;
  return previous;
}

PDE_ComputeEnabledProc CPE_MenuItemImpl::SetEnableProc(PDE_ComputeEnabledProc proc) {
  PDE_ComputeEnabledProc previous = m_Enable;
  m_Enable = proc;
  if (m_bFromWindowsMenu) {
    if (CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance())
      pUIMgr->SetMenuItemUpdateHook(this, proc != nullptr);
  }
  return previous;
}

PDE_ComputeMarkedProc CPE_MenuItemImpl::SetCheckProc(PDE_ComputeMarkedProc proc) {
  PDE_ComputeMarkedProc previous = m_Check;
  m_Check = proc;
  if (m_bFromWindowsMenu) {
    if (CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance())
      pUIMgr->SetMenuItemUpdateHook(this, proc != nullptr);
  }
  return previous;
}

CFX_WideString CPE_MenuItemImpl::GetTitleWithShortcut() {
  QAction* action = m_pBarButton.data();
  if (!action) return CFX_WideString();
  CFX_WideString text = platform::FromQString(action->text());
  CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance();
  IReader_FrameWnd* pMain = pUIMgr ? pUIMgr->GetMainFrame() : nullptr;
  PDE_Accel accel;
  if (pMain && pMain->FindAccelerator(m_nCmdId, &accel)) {
    const CFX_WideString keys = AccelDisplayText(accel);
    if (!keys.IsEmpty()) {
      text += u'\t';
      text += keys;
    }
  }
  return text;
}

int CPE_MenuItemImpl::SetBitmap(CFX_DIBitmap* pBitmap) {
  if (!pBitmap || pBitmap->GetWidth() != 16 || pBitmap->GetHeight() != 16) return 0;
  m_nImageIndex = AddMenuImage(ImageFromBitmap(pBitmap));
  if (QAction* action = m_pBarButton.data()) {
    action->setIcon(GetMenuImage(m_nImageIndex));
    action->setIconVisibleInMenu(true);
  }
  return 1;
}

void CPE_MenuItemImpl::SetButtonStyle(int nStyle) {
  if (QAction* action = m_pBarButton.data()) action->setProperty(kButtonStyleProperty, nStyle);
  m_nButtonStyle = nStyle;
}

void CPE_MenuItemImpl::SetVisible(int bVisible, int bPrevious) {
  if (QAction* action = m_pBarButton.data()) action->setVisible(bVisible != 0);
  m_bVisible = bVisible;
  if (!bVisible && bPrevious != bVisible && m_nCmdId != 0) {
    // A removed accelerator is not restored when the item is shown again.
    if (IReader_FrameWnd* pFrame = AcceleratorFrame()) pFrame->RemoveAccelerator(m_nCmdId);
  }
}

void CPE_MenuItemImpl::AttachSubMenu(CPE_MenuImpl* pMenu, int nFlags) {
  if (!pMenu) return;
  m_pSubMenu = pMenu;
  pMenu->SetOwnerItem(this);
  pMenu->SetFlags(nFlags);
  SetCommandId(-1);
}

void CPE_MenuItemImpl::SetBarButton(QAction* pAction) {
  if (QAction* old = m_pBarButton.data(); old && old != pAction) SetMenuItemOfAction(old, nullptr);
  m_pBarButton = pAction;
  SetMenuItemOfAction(pAction, this);
}

QAction* CPE_MenuItemImpl::CreateBarButton(QWidget* pParent) {
  auto* action = new QAction(platform::ToQString(m_Title), pParent);
  if (m_nCmdId == 0) {
    action->setSeparator(true);
  } else if (m_nCmdId > 1) {
    action->setData(static_cast<uint>(m_nCmdId));
  } else if (m_nCmdId == 1) {
    // Still the placeholder: no command to run.
    action->setEnabled(false);
  }
  if (!m_Tooltip.IsEmpty()) action->setToolTip(platform::ToQString(m_Tooltip));
  if (m_nImageIndex >= 0) {
    action->setIcon(GetMenuImage(m_nImageIndex));
    action->setIconVisibleInMenu(true);
  }
  action->setVisible(m_bVisible != 0);
  if (m_nButtonStyle) action->setProperty(kButtonStyleProperty, m_nButtonStyle);
  if (m_pSubMenu) action->setMenu(m_pSubMenu->EnsureMenuBtn());
  SetBarButton(action);
  return action;
}

void CPE_MenuItemImpl::SetCommandId(int nCmdId) {
  m_nCmdId = nCmdId;
  QAction* action = m_pBarButton.data();
  if (!action) return;
  if (nCmdId > 1) {
    action->setData(static_cast<uint>(nCmdId));
    action->setEnabled(true);
  } else {
    action->setData(QVariant());
  }
}
