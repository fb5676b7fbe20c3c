#include "app/ui/uimgr/CPE_MenuImpl.h"

#include <QAction>
#include <QMenu>

#include "api/IPDE_App.h"
#include "app/ui/uimgr/CPE_MenuBtn.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr int kMaxMenuDepth = 32;

CFX_ByteString NameFromText(const QString& text) {
  return CFX_ByteString(text.toUtf8().constData());
}

QAction* ActionAt(const QMenu* pMenu, int position) {
  if (!pMenu || position < 0) return nullptr;
  const QList<QAction*> actions = pMenu->actions();
  return position < actions.size() ? actions[position] : nullptr;
}

}  // namespace

// Listed with the UI manager, which deletes the menu at its end unless an
// item owns it.
CPE_MenuImpl::CPE_MenuImpl() : m_pUIMgr(CPE_UIMgrImpl::GetInstance()) {
  if (m_pUIMgr) m_pUIMgr->RegisterMenu(this);
}

CPE_MenuImpl::~CPE_MenuImpl() {
  if (m_pUIMgr) m_pUIMgr->UnregisterMenu(this);
  if (m_pOwnerItem) {
    if (QAction* action = m_pOwnerItem->GetBarButton(); action && action->menu() == m_pMenuBtn)
      action->setMenu(nullptr);
    if (m_pOwnerItem->GetSubMenuImpl() == this) m_pOwnerItem->ClearSubMenu();
    m_pOwnerItem = nullptr;
  }
  std::vector<CPE_MenuItemImpl*> items;
  items.swap(m_Items);
  for (CPE_MenuItemImpl* pItem : items) {
    if (pItem->GetOwningMenu() != this) continue;
    if (pItem->GetInsertFlag()) {
      delete pItem;
    } else if (pItem->GetOption() == 0) {
      pItem->SetOwningMenu(nullptr);
      pItem->SetBarButton(nullptr);
    }
  }
  delete m_pMenuBtn.data();
}

CReader_MenuItem* CPE_MenuImpl::GetOwnerItem() { return m_pOwnerItem; }

// The button forgets the item too: it walks its owners to find its frame.
void CPE_MenuImpl::ClearOwnerItem() {
  m_pOwnerItem = nullptr;
  if (m_pMenuBtn) m_pMenuBtn->SetModelItem(nullptr);
}

CPE_MenuBtn* CPE_MenuImpl::GetMenuBtn() const { return m_pMenuBtn.data(); }

CPE_MenuBtn* CPE_MenuImpl::EnsureMenuBtn() {
  if (!m_pMenuBtn) {
    m_pMenuBtn = new CPE_MenuBtn(m_pOwnerItem);
    m_pMenuBtn->setTitle(m_pOwnerItem ? platform::ToQString(m_pOwnerItem->GetTitle())
                                      : QStringLiteral("TEMPMENU"));
    if (m_pOwnerItem) {
      if (QAction* action = m_pOwnerItem->GetBarButton()) action->setMenu(m_pMenuBtn);
    }
  }
  return m_pMenuBtn.data();
}

void CPE_MenuImpl::SetOwnerItem(CPE_MenuItemImpl* pItem) {
  m_pOwnerItem = pItem;
  if (m_pMenuBtn) {
    m_pMenuBtn->SetModelItem(pItem);
    if (pItem) {
      m_pMenuBtn->setTitle(platform::ToQString(pItem->GetTitle()));
      if (QAction* action = pItem->GetBarButton()) action->setMenu(m_pMenuBtn);
    }
  }
}

int CPE_MenuImpl::InsertItem(CReader_MenuItem* pItem, int nPos, int bInsertFlag) {
  auto* pImpl = dynamic_cast<CPE_MenuItemImpl*>(pItem);
  if (!pImpl) return 0;
  if (CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance()) pUIMgr->RegisterPoolMenuItem(pImpl);
  return InsertItemUnregistered(pImpl, nPos, bInsertFlag);
}

int CPE_MenuImpl::InsertItemUnregistered(CPE_MenuItemImpl* pItem, int nPos, int bInsertFlag) {
  for (CPE_MenuItemImpl* existing : m_Items) {
    if (existing->GetName() == pItem->GetName()) {
      if (existing == pItem) return 0;
      break;
    }
  }
  CPE_MenuBtn* pBtn = EnsureMenuBtn();
  if (!pItem->GetBarButton()) {
    if (pItem->GetImageIndex() == -1 && pItem->GetCreationBitmap())
      pItem->SetImageIndex(AddMenuImage(ImageFromBitmap(pItem->GetCreationBitmap())));
    QAction* action = pItem->CreateBarButton(pBtn);
    QAction* before = (nPos >= 0) ? ActionAt(pBtn, nPos) : nullptr;
    pBtn->insertAction(before, action);
    if (pItem->GetShortcutKey() != 0 && pItem->GetCommandId() > 1) {
      CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance();
      IReader_FrameWnd* pMain = pUIMgr ? pUIMgr->GetMainFrame() : nullptr;
      PDE_Accel existing;
      if (pMain && !pMain->FindAccelerator(pItem->GetCommandId(), &existing)) {
        int bCtrl = 0, bShift = 0, bAlt = 0;
        uint8_t key = 0;
        pItem->GetShortcut(bCtrl, bShift, bAlt, key);
        PDE_Accel accel;
        accel.fVirt = FVIRTKEY | (bAlt ? FALT : 0) | (bShift ? FSHIFT : 0) | (bCtrl ? FCONTROL : 0);
        accel.key = key;
        accel.cmd = pItem->GetCommandId();
        pMain->AddAccelerator(accel);
      }
    }
    if (CPE_MenuImpl* pSub = pItem->GetSubMenuImpl();
        pSub && (!pSub->GetOwnerItemImpl() || !pSub->GetOwnerItemImpl()->GetBarButton()))
      pSub->SetOwnerItem(pItem);
  }
  // The shortcut a frame knows for the command is shown beside the title.
  if (QAction* action = pItem->GetBarButton(); action && pItem->GetCommandId() > 1) {
    CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance();
    IReader_FrameWnd* pMain = pUIMgr ? pUIMgr->GetMainFrame() : nullptr;
    PDE_Accel accel;
    if (pMain && pMain->FindAccelerator(pItem->GetCommandId(), &accel)) {
      action->setShortcut(AccelToKeySequence(accel));
      action->setShortcutContext(Qt::WidgetShortcut);
    }
  }
  pItem->SetInsertFlag(bInsertFlag);
  pItem->SetOwningMenu(this);
  if (nPos < 0 || nPos >= static_cast<int>(m_Items.size()))
    m_Items.push_back(pItem);
  else
    m_Items.insert(m_Items.begin() + nPos, pItem);
  return 1;
}

CReader_Menu* CPE_MenuImpl::AddSubMenu(CFX_ByteString name, CFX_WideString title, int nPos) {
  CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance();
  if (!pUIMgr) return nullptr;
  CReader_Menu* pSubMenu = pUIMgr->CreateMenu();
  PDE_MenuItemInfo info;
  info.name = name;
  info.title = title;
  CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, pSubMenu, 1);
  if (!pItem) {
    pUIMgr->DestroyMenu(pSubMenu);
    return nullptr;
  }
  InsertItem(pItem, nPos, 1);
  return pSubMenu;
}

int CPE_MenuImpl::GetItemIndex(CReader_MenuItem* pItem) {
  for (size_t i = 0; i < m_Items.size(); ++i) {
    if (m_Items[i] == pItem) return static_cast<int>(i);
  }
  return -1;
}

int CPE_MenuImpl::GetItemIndexByName(CFX_ByteString name) {
  for (size_t i = 0; i < m_Items.size(); ++i) {
    if (m_Items[i]->GetName() == name) return static_cast<int>(i);
  }
  return -1;
}

CReader_MenuItem* CPE_MenuImpl::GetItem(int index) {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return m_Items[static_cast<size_t>(index)];
}

CReader_MenuItem* CPE_MenuImpl::FindItemByName(CFX_ByteString name, int bRecursive) {
  for (CPE_MenuItemImpl* pItem : m_Items) {
    if (pItem->GetName() == name) return pItem;
    if (bRecursive) {
      if (CPE_MenuImpl* pSub = pItem->GetSubMenuImpl()) {
        if (CReader_MenuItem* found = pSub->FindItemByName(name, 1)) return found;
      }
    }
  }
  return nullptr;
}

CReader_MenuItem* CPE_MenuImpl::FindItemByCommand(int nCmdId) {
  for (CPE_MenuItemImpl* pItem : m_Items) {
    if (pItem->GetCommandId() == nCmdId) return pItem;
  }
  return nullptr;
}

CPE_MenuItemImpl* CPE_MenuImpl::FindItemByCommandDeep(int nCmdId) {
  for (CPE_MenuItemImpl* pItem : m_Items) {
    if (pItem->GetCommandId() == nCmdId) return pItem;
    if (CPE_MenuImpl* pSub = pItem->GetSubMenuImpl()) {
      if (CPE_MenuItemImpl* found = pSub->FindItemByCommandDeep(nCmdId)) return found;
    }
  }
  return nullptr;
}

void CPE_MenuImpl::RemoveItem(CReader_MenuItem* pItem) {
  const int index = GetItemIndex(pItem);
  if (index < 0) return;
  auto* pImpl = m_Items[static_cast<size_t>(index)];
  if (QAction* action = pImpl->GetBarButton()) {
    pImpl->SetBarButton(nullptr);
    action->setMenu(nullptr);
    delete action;
  }
  if (CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance()) pUIMgr->UnregisterPoolMenuItem(pImpl);
  m_Items.erase(m_Items.begin() + index);
  if (pImpl->GetInsertFlag()) {
    pImpl->SetOwningMenu(nullptr);
    delete pImpl;
  }
}

CReader_MenuItem* CPE_MenuImpl::TrackPopup(HWND hWnd, int x, int y) {
  if (!m_pMenuBtn) return nullptr;
  CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance();
  IPDE_App* pApp = pUIMgr ? pUIMgr->GetApp() : nullptr;
  if (!pApp) return nullptr;
  m_pMenuBtn->UpdateActions();
  HMENU hMenu = BuildWindowsMenu();
  if (!hMenu) return nullptr;
  const int nCmd = pApp->TrackAppPopupMenu(hMenu, x, y, 1, hWnd, nullptr, 0);
  platform::DestroyMenuHandle(hMenu);
  return nCmd ? FindItemByCommandDeep(nCmd) : nullptr;
}

void CPE_MenuImpl::LoadFromWindowsMenuWithNames(HMENU hMenu, HMENU hNamesMenu) {
  LoadFromMenu(platform::QMenuFromHMenu(hMenu), platform::QMenuFromHMenu(hNamesMenu));
}

void CPE_MenuImpl::LoadFromWindowsMenu(HMENU hMenu) {
  LoadFromMenu(platform::QMenuFromHMenu(hMenu), nullptr);
}

void CPE_MenuImpl::LoadFromMenu(const QMenu* pMenu, const QMenu* pNamesMenu) {
  if (!pMenu) return;
  LoadEntries(pMenu, pNamesMenu, 0);
}

HMENU CPE_MenuImpl::BuildWindowsMenu() {
  if (!m_pMenuBtn) return nullptr;
  return platform::HMenuFromQMenu(CopyMenu(m_pMenuBtn.data()));
}

void CPE_MenuImpl::SetItemsVisible(int bVisible) {
  for (CPE_MenuItemImpl* pItem : m_Items) {
    if (CPE_MenuImpl* pSub = pItem->GetSubMenuImpl()) pSub->SetItemsVisible(bVisible);
    pItem->SetVisible(bVisible, 1);
  }
}

void CPE_MenuImpl::LoadEntries(const QMenu* source, const QMenu* names, int depth) {
  CPE_MenuBtn* pBtn = EnsureMenuBtn();
  const QList<QAction*> entries = source->actions();
  // First the button mirrors the entries; then each entry gets its item.
  std::vector<QAction*> copies;
  for (QAction* entry : entries) {
    if (entry->isSeparator()) {
      copies.push_back(pBtn->addSeparator());
      continue;
    }
    auto* copy = new QAction(entry->icon(), entry->text(), pBtn);
    copy->setData(entry->menu() ? QVariant() : entry->data());
    copy->setEnabled(entry->isEnabled());
    copy->setCheckable(entry->isCheckable());
    copy->setChecked(entry->isChecked());
    pBtn->addAction(copy);
    copies.push_back(copy);
  }
  for (int p = 0; p < static_cast<int>(entries.size()); ++p) {
    QAction* entry = entries[p];
    if (entry->isSeparator()) continue;
    QAction* copy = copies[static_cast<size_t>(p)];
    QString nameText;
    if (QAction* named = ActionAt(names, p)) nameText = named->text();
    if (nameText.isEmpty()) nameText = entry->text();
    const int nCmdId = entry->menu() ? -1 : static_cast<int>(entry->data().toUInt());
    auto* pItem = new CPE_MenuItemImpl(NameFromText(nameText), platform::FromQString(entry->text()),
                                       CFX_WideString(), nCmdId, nullptr);
    pItem->SetOwningMenu(this);
    pItem->SetFromWindowsMenu(1);
    pItem->SetBarButton(copy);
    if (entry->menu()) {
      auto* pSub = new CPE_MenuImpl();
      pItem->AttachSubMenu(pSub, 1);
      copy->setMenu(pSub->EnsureMenuBtn());
      if (depth < kMaxMenuDepth) {
        const QMenu* subNames = nullptr;
        if (QAction* named = ActionAt(names, p)) subNames = named->menu();
        pSub->LoadEntries(entry->menu(), subNames, depth + 1);
      }
      InsertItemUnregistered(pItem, p, 1);
    } else {
      InsertItem(pItem, p, 1);
    }
  }
}
