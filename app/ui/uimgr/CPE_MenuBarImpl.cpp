/*
 * Keeps the ordered list of top-level menu items in step with the buttons of a CPE_MenuBar.
 * LoadFromMenuBar wraps the bar's existing buttons in items and passes them to InsertItem, which
 * makes a button for an item that comes without one. The insert flag decides ownership: RemoveItem
 * and the destructor delete only items whose flag is nonzero. Lookups go through the list in order
 * and can descend into each item's submenu before the next item. The bar is held by a guarded
 * pointer, so the model can outlive it.
 */
#include "app/ui/uimgr/CPE_MenuBarImpl.h"

#include <QAction>
#include <QMenu>

#include "app/ui/uimgr/CPE_MenuBar.h"
#include "app/ui/uimgr/CPE_MenuBtn.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/qt_string.h"

namespace {

// ID_FILE_MRU_FIRST: the first recent-file entry is never looked up by id.
constexpr int kFirstRecentFileId = 57616;

// A position out of range gives nullptr, which insertAction takes as a request to append.
QAction* ActionAt(const QWidget* pWidget, int position) {
  if (!pWidget || position < 0) return nullptr;
  const QList<QAction*> actions = pWidget->actions();
  return position < actions.size() ? actions[position] : nullptr;
}

// The name is written only on a match, so a failed search leaves the caller's value untouched.
bool NameOfCommandIn(CPE_MenuImpl* pMenu, int nCmdId, CFX_ByteString& name) {
  for (CPE_MenuItemImpl* pItem : pMenu->GetItems()) {
    if (pItem->GetCommandId() == nCmdId) {
      name = pItem->GetName();
      return true;
    }
    if (CPE_MenuImpl* pSub = pItem->GetSubMenuImpl()) {
      if (NameOfCommandIn(pSub, nCmdId, name)) return true;
    }
  }
  return false;
}

// Inside submenus only items with a name are compared.
CPE_MenuItemImpl* FindNamedIn(CPE_MenuImpl* pMenu, const CFX_ByteString& name) {
  for (CPE_MenuItemImpl* pItem : pMenu->GetItems()) {
    if (!pItem->GetName().IsEmpty() && pItem->GetName() == name) return pItem;
    if (CPE_MenuImpl* pSub = pItem->GetSubMenuImpl()) {
      if (CPE_MenuItemImpl* found = FindNamedIn(pSub, name)) return found;
    }
  }
  return nullptr;
}

}  // namespace

CPE_MenuBarImpl::CPE_MenuBarImpl(CPE_MenuBar* pBar) : m_pBar(pBar) {}

CPE_MenuBar* CPE_MenuBarImpl::GetBar() const { return m_pBar.data(); }

CPE_MenuBarImpl::~CPE_MenuBarImpl() {
  std::vector<CPE_MenuItemImpl*> items;
  // The list is emptied before the first delete, so nothing reached from an item's destructor can
  // find a deleted item in it.
  items.swap(m_Items);
  for (CPE_MenuItemImpl* pItem : items) {
    if (pItem->GetInsertFlag()) delete pItem;
  }
}

// Returns 0 for a foreign item type, or when the first item with this name is the very item passed
// in; a different item with a name already in use is still inserted. An index below 0 or past the
// end appends.
int CPE_MenuBarImpl::InsertItem(CReader_MenuItem* pItem, int nIndex, int bInsertFlag) {
  auto* pImpl = dynamic_cast<CPE_MenuItemImpl*>(pItem);
  if (!pImpl) return 0;
  for (CPE_MenuItemImpl* existing : m_Items) {
    if (existing->GetName() == pImpl->GetName()) {
      if (existing == pImpl) return 0;
      break;
    }
  }
  if (!pImpl->GetBarButton() && m_pBar) {
    QAction* action = pImpl->CreateBarButton(m_pBar.data());
    // The bar may hold actions of its own: the item now at that index gives
    // the place, so the bar shows the items in their list order.
    QAction* before = nIndex >= 0 && nIndex < static_cast<int>(m_Items.size()) && m_Items[nIndex]->GetBarButton()
                          ? m_Items[nIndex]->GetBarButton()
                          : ActionAt(m_pBar.data(), nIndex);
    m_pBar->insertAction(before, action);
    // The submenu's owner changes only if it has none or one without a bar button; another owner
    // already shown on a bar keeps it.
    if (CPE_MenuImpl* pSub = pImpl->GetSubMenuImpl();
        pSub && (!pSub->GetOwnerItemImpl() || !pSub->GetOwnerItemImpl()->GetBarButton() ||
                 pSub->GetOwnerItemImpl() == pImpl))
      pSub->SetOwnerItem(pImpl);
    m_pBar->RecalcLayout(TRUE);
  }
  pImpl->SetOwningMenuBar(this);
  pImpl->SetInsertFlag(bInsertFlag);
  if (nIndex < 0 || nIndex >= static_cast<int>(m_Items.size()))
    m_Items.push_back(pImpl);
  else
    m_Items.insert(m_Items.begin() + nIndex, pImpl);
  return 1;
}

int CPE_MenuBarImpl::GetItemIndex(CReader_MenuItem* pItem) {
  for (size_t i = 0; i < m_Items.size(); ++i) {
    if (m_Items[i] == pItem) return static_cast<int>(i);
  }
  return -1;
}

int CPE_MenuBarImpl::GetItemIndexByName(CFX_ByteString name) {
  for (size_t i = 0; i < m_Items.size(); ++i) {
    if (m_Items[i]->GetName() == name) return static_cast<int>(i);
  }
  return -1;
}

CReader_MenuItem* CPE_MenuBarImpl::GetItem(int index) {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return m_Items[static_cast<size_t>(index)];
}

// An empty name can match a top-level item but none inside a submenu.
CReader_MenuItem* CPE_MenuBarImpl::FindItemByName(CFX_ByteString name, int bRecursive) {
  for (CPE_MenuItemImpl* pItem : m_Items) {
    if (pItem->GetName() == name) return pItem;
    if (bRecursive) {
      if (CPE_MenuImpl* pSub = pItem->GetSubMenuImpl()) {
        if (CPE_MenuItemImpl* found = FindNamedIn(pSub, name)) return found;
      }
    }
  }
  return nullptr;
}

void CPE_MenuBarImpl::RemoveItem(CReader_MenuItem* pItem) {
  const int index = GetItemIndex(pItem);
  if (index < 0) return;
  CPE_MenuItemImpl* pImpl = m_Items[static_cast<size_t>(index)];
  if (QAction* action = pImpl->GetBarButton()) {
    // The button is cut loose from its item and its menu before it is deleted, so the item keeps
    // no pointer to it.
    pImpl->SetBarButton(nullptr);
    action->setMenu(nullptr);
    delete action;
    if (m_pBar)
      m_pBar->RecalcLayout(TRUE);
  }
  m_Items.erase(m_Items.begin() + index);
  pImpl->SetOwningMenuBar(nullptr);
  // With a nonzero insert flag the item no longer exists after this call; with 0 it is only
  // detached.
  if (pImpl->GetInsertFlag()) delete pImpl;
}

void CPE_MenuBarImpl::LoadFromMenuBar(CPE_MenuBar* pBar, HMENU hNamesMenu) {
  if (!pBar) return;
  m_pBar = pBar;
  const QMenu* names = platform::QMenuFromHMenu(hNamesMenu);
  const QList<QAction*> buttons = pBar->actions();
  for (int p = 0; p < static_cast<int>(buttons.size()); ++p) {
    QAction* button = buttons[p];
    // Separators still count in p, which keeps the positions in line with the names menu. For
    // File, separator, Edit the second insert asks for index 2 in a list of one and is appended.
    if (button->isSeparator()) continue;
    QString nameText;
    QAction* named = ActionAt(names, p);
    if (named) nameText = named->text();
    if (nameText.isEmpty()) nameText = button->text();
    auto* pItem = new CPE_MenuItemImpl(CFX_ByteString(nameText.toUtf8().constData()),
                                       platform::FromQString(button->text()), CFX_WideString(),
                                       button->menu() ? -1 : static_cast<int>(button->data().toUInt()),
                                       nullptr);
    pItem->SetFromWindowsMenu(1);
    // With its button set beforehand, InsertItem keeps this action instead of creating a second
    // one.
    pItem->SetBarButton(button);
    // Fetched before setMenu below replaces it, because the submenu is still loaded from it.
    QMenu* source = button->menu();
    auto* pSub = new CPE_MenuImpl();
    pItem->AttachSubMenu(pSub, 1);
    CPE_MenuBtn* pBtn = pSub->EnsureMenuBtn();
    if (source) pSub->LoadFromMenu(source, named ? named->menu() : nullptr);
    button->setMenu(pBtn);
    // The bar's own copy of the entries gives way to the model's menu.
    if (source && source != pBtn && source->parent() == pBar) source->deleteLater();
    InsertItem(pItem, p, 1);
  }
}

void CPE_MenuBarImpl::GetItemNameByCommand(int nCmdId, CFX_ByteString& name) {
  if (nCmdId == 0 || nCmdId == -1 || nCmdId == kFirstRecentFileId) return;
  for (CPE_MenuItemImpl* pItem : m_Items) {
    if (pItem->GetCommandId() == nCmdId) {
      name = pItem->GetName();
      return;
    }
    if (CPE_MenuImpl* pSub = pItem->GetSubMenuImpl()) {
      if (NameOfCommandIn(pSub, nCmdId, name)) return;
    }
  }
}

// 0 means that no item has the name; an item loaded from a button with a menu gives -1.
int CPE_MenuBarImpl::FindCommandIdByName(const CFX_ByteString& name, int bRecursive) {
  CReader_MenuItem* pItem = FindItemByName(name, bRecursive);
  return pItem ? pItem->GetCommandId() : 0;
}
