#include "app/dialogs/common/CGW_SelectMenuTree.h"

#include <QTreeWidget>

#include <algorithm>

#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/IReader_UIMgr.h"
#include "app/ui/uimgr/menu_action_names.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 2139;
constexpr UINT kTree = 2140;
constexpr int kMaxDepth = 32;

CReader_MenuItem* ItemOf(const QTreeWidgetItem* node) {
  return node ? static_cast<CReader_MenuItem*>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Marks every item on the path to each allowed command below `menu`.
void CollectAllowed(CReader_Menu* menu, std::vector<CReader_MenuItem*>& path,
                    std::vector<CReader_MenuItem*>& allowed, int depth) {
  if (!menu || depth > kMaxDepth) return;
  for (int i = 0; i < menu->GetItemCount(); ++i) {
    CReader_MenuItem* item = menu->GetItem(i);
    if (!item) continue;
    path.push_back(item);
    if (IsMenuActionName(item->GetName())) allowed.insert(allowed.end(), path.begin(), path.end());
    CollectAllowed(item->GetSubMenu(), path, allowed, depth + 1);
    path.pop_back();
  }
}

QTreeWidgetItem* FindCommand(QTreeWidgetItem* node, const CFX_ByteString& name) {
  if (CReader_MenuItem* item = ItemOf(node)) {
    if (item->GetName() == name) return node;
  }
  for (int i = 0; i < node->childCount(); ++i)
    if (QTreeWidgetItem* found = FindCommand(node->child(i), name)) return found;
  return nullptr;
}

}  // namespace

CGW_SelectMenuTree::CGW_SelectMenuTree(IPDE_App* pApp, QWidget* parent, const CFX_ByteString& initialName)
    : platform::CDialogEx(kTemplate, "Quillon", parent), m_pApp(pApp), m_InitialName(initialName) {}

QTreeWidget* CGW_SelectMenuTree::GetTree() const { return qobject_cast<QTreeWidget*>(GetDlgItem(kTree)); }

CFX_WideString CGW_SelectMenuTree::CleanTitle(const CFX_WideString& title) {
  CFX_WideString text = title;
  text.Remove(u'&');
  const FX_STRSIZE tab = text.Find(u'\t');
  if (tab > 0) text = text.Left(tab);
  text.TrimLeft(u' ');
  text.TrimRight(u' ');
  return text;
}

void CGW_SelectMenuTree::FillMenu(QTreeWidgetItem* parent, CReader_Menu* menu, int depth) {
  // A menu that contains itself would otherwise be filled without end.
  if (depth > kMaxDepth) return;
  for (int i = 0; menu && i < menu->GetItemCount(); ++i) {
    CReader_MenuItem* item = menu->GetItem(i);
    if (!item || std::find(m_Allowed.begin(), m_Allowed.end(), item) == m_Allowed.end()) continue;
    if (CReader_Menu* submenu = item->GetSubMenu()) {
      auto* node = new QTreeWidgetItem(parent, QStringList(platform::ToQString(CleanTitle(item->GetTitle()))));
      FillMenu(node, submenu, depth + 1);
    } else if (!item->IsSeparator()) {
      auto* node = new QTreeWidgetItem(parent, QStringList(platform::ToQString(CleanTitle(item->GetTitle()))));
      node->setData(0, Qt::UserRole, QVariant::fromValue<void*>(item));
    }
  }
}

BOOL CGW_SelectMenuTree::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  EnableDlgItem(IDOK, FALSE);
  QTreeWidget* tree = GetTree();
  IReader_UIMgr* uiMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  CReader_MenuBar* bar = uiMgr ? uiMgr->GetMenuBar() : nullptr;
  if (!tree) return TRUE;
  if (bar) {
    std::vector<CReader_MenuItem*> path;
    for (int i = 0; i < bar->GetItemCount(); ++i) {
      CReader_MenuItem* top = bar->GetItem(i);
      if (!top) continue;
      path.assign(1, top);
      CollectAllowed(top->GetSubMenu(), path, m_Allowed, 1);
    }
    for (int i = 0; i < bar->GetItemCount(); ++i) {
      CReader_MenuItem* top = bar->GetItem(i);
      if (!top || !top->GetSubMenu() ||
          std::find(m_Allowed.begin(), m_Allowed.end(), top) == m_Allowed.end())
        continue;
      auto* root = new QTreeWidgetItem(tree, QStringList(platform::ToQString(CleanTitle(top->GetTitle()))));
      FillMenu(root, top->GetSubMenu(), 1);
      root->setExpanded(true);
    }
  }
  connect(tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
  QTreeWidgetItem* selected = nullptr;
  if (!m_InitialName.IsEmpty()) {
    for (int i = 0; !selected && i < tree->topLevelItemCount(); ++i)
      selected = FindCommand(tree->topLevelItem(i), m_InitialName);
  }
  if (!selected && tree->topLevelItemCount() > 0) selected = tree->topLevelItem(0);
  if (selected) tree->setCurrentItem(selected);
  return TRUE;
}

void CGW_SelectMenuTree::OnSelectionChanged() {
  QTreeWidget* tree = GetTree();
  CReader_MenuItem* item = ItemOf(tree ? tree->currentItem() : nullptr);
  m_ChosenName = item ? item->GetName() : CFX_ByteString();
  EnableDlgItem(IDOK, item ? TRUE : FALSE);
}
