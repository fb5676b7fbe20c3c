// The app object's popup menus: popUpMenu (texts and nested arrays, an
// array being a submenu whose first element is its title) and popUpMenuEx
// (item objects). Both build platform menu handles whose command ids come
// from a counter mapped to the entries, show them at the mouse position
// through the host and free everything before they return. Menus nest at
// most kMaxPopupMenuDepth levels; deeper entries are left out.

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QGuiApplication>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "api/IPDE_App.h"
#include "js/app/CJS_App.h"
#include "js/app/app_values.h"
#include "platform/ui/menu_handles.h"

namespace {

struct PopupMenuNode {
  CFX_WideString text;
  bool bHasChildren = false;
  std::vector<std::unique_ptr<PopupMenuNode>> children;  // null: an unset slot
};

struct PopupMenuItemEx;
using PopupMenuListEx = std::vector<PopupMenuItemEx>;

struct PopupMenuItemEx {
  CFX_WideString cName;
  CFX_WideString cReturn;
  std::unique_ptr<PopupMenuListEx> submenu;
  int bMarked = 0;
  int bEnabled = 1;
};

// The command ids of one shown menu and the entries they stand for.
template <class Entry>
class CommandIds {
 public:
  UINT Add(const Entry* pEntry) {
    const UINT id = m_nNext++;
    m_Entries[id] = pEntry;
    return id;
  }
  const Entry* Find(UINT id) const {
    auto it = m_Entries.find(id);
    return it == m_Entries.end() ? nullptr : it->second;
  }

 private:
  UINT m_nNext = 1;
  std::map<UINT, const Entry*> m_Entries;
};

void ParseMenuItems(PopupMenuNode* pNode, const std::vector<CJS_Value>& values, int depth) {
  pNode->children.resize(values.size());
  for (size_t b = 0; b < values.size(); ++b) {
    const CJS_Value& value = values[b];
    if (!value.IsObject()) {
      pNode->children[b] = std::make_unique<PopupMenuNode>();
      pNode->children[b]->text = value.ToWideString();
      pNode->bHasChildren = true;
      continue;
    }
    const CJS_Value length = jsapp::MemberOf(value, "length");
    if (!length.IsInteger() || length.ToInt() == 0)
      return;
    const int count = std::min(length.ToInt(), kMaxPopupMenuItems);
    std::vector<CJS_Value> kept;
    for (int i = 0; i < count; ++i) {
      const CJS_Value element = jsapp::ElementAt(value, static_cast<uint32_t>(i));
      if (element.IsUndefined())
        continue;
      if (!element.IsObject()) {
        if (i == 0) {
          pNode->children[b] = std::make_unique<PopupMenuNode>();
          pNode->children[b]->text = element.ToWideString();
        } else if (element.IsString()) {
          kept.push_back(element);
        }
      } else {
        kept.push_back(element);
      }
    }
    // An array without a title is a submenu with an empty title.
    if (!pNode->children[b]) {
      pNode->children[b] = std::make_unique<PopupMenuNode>();
      pNode->children[b]->bHasChildren = true;
    }
    if (depth + 1 < kMaxPopupMenuDepth)
      ParseMenuItems(pNode->children[b].get(), kept, depth + 1);
  }
}

void BuildMenu(HMENU hMenu, const PopupMenuNode& node, CommandIds<PopupMenuNode>& ids) {
  for (const auto& pChild : node.children) {
    if (!pChild)
      continue;
    if (pChild->bHasChildren) {
      HMENU hSub = platform::CreatePopupMenuHandle();
      platform::AppendMenuHandlePopup(hMenu, hSub, pChild->text);
      BuildMenu(hSub, *pChild, ids);
    } else if (pChild->text == u"-") {
      platform::AppendMenuHandleItem(hMenu, 0, CFX_WideString());
    } else {
      platform::AppendMenuHandleItem(hMenu, ids.Add(pChild.get()), pChild->text);
    }
  }
}

void ParseMenuItemEx(PopupMenuItemEx& item, const CJS_Value& value, int depth) {
  if (value.IsUndefined() || value.IsEmpty())
    return;
  const CJS_Value name = jsapp::MemberOf(value, "cName");
  if (name.IsString())
    item.cName = name.ToWideString();
  const CJS_Value ret = jsapp::MemberOf(value, "cReturn");
  if (ret.IsString())
    item.cReturn = ret.ToWideString();
  const CJS_Value marked = jsapp::MemberOf(value, "bMarked");
  if (marked.IsBoolean())
    item.bMarked = marked.ToBool() ? 1 : 0;
  const CJS_Value enabled = jsapp::MemberOf(value, "bEnabled");
  if (enabled.IsBoolean())
    item.bEnabled = enabled.ToBool() ? 1 : 0;
  const CJS_Value sub = jsapp::MemberOf(value, "oSubMenu");
  if (!sub.IsObject() || depth + 1 >= kMaxPopupMenuDepth)
    return;
  const CJS_Value length = jsapp::MemberOf(sub, "length");
  const int count = length.IsInteger() ? std::min(length.ToInt(), kMaxPopupMenuItems) : 0;
  if (count < 1) {
    item.submenu = std::make_unique<PopupMenuListEx>(1);
    ParseMenuItemEx(item.submenu->front(), sub, depth + 1);
    return;
  }
  item.submenu = std::make_unique<PopupMenuListEx>(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k)
    ParseMenuItemEx((*item.submenu)[k], jsapp::ElementAt(sub, static_cast<uint32_t>(k)), depth + 1);
}

void BuildMenuEx(HMENU hMenu, const PopupMenuListEx& list, CommandIds<PopupMenuItemEx>& ids) {
  for (const PopupMenuItemEx& item : list) {
    if (item.submenu) {
      HMENU hSub = platform::CreatePopupMenuHandle();
      platform::AppendMenuHandlePopup(hMenu, hSub, item.cName);
      BuildMenuEx(hSub, *item.submenu, ids);
      // A submenu's entry shows the item's check mark and grayed state too.
      if (QMenu* pSub = platform::QMenuFromHMenu(hSub)) {
        QAction* pEntry = pSub->menuAction();
        if (item.bMarked == 1) {
          pEntry->setCheckable(true);
          pEntry->setChecked(true);
        }
        if (item.bEnabled == 0)
          pEntry->setEnabled(false);
      }
    } else if (item.cName == u"-") {
      platform::AppendMenuHandleItem(hMenu, 0, CFX_WideString());
    } else {
      const UINT id = ids.Add(&item);
      platform::AppendMenuHandleItem(hMenu, id, item.cName);
      if (item.bMarked == 1)
        platform::CheckMenuHandleItem(hMenu, id, TRUE);
      if (item.bEnabled == 0)
        platform::EnableMenuHandleItem(hMenu, id, FALSE);
    }
  }
}

// Where the mouse is; false without a screen to tell it.
bool MousePosition(QPoint* pAt) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return false;
  *pAt = QCursor::pos();
  return true;
}

// Shows the menu at the mouse position; the chosen id, 0 when none.
UINT TrackAtMouse(IPDE_App* pApp, HMENU hMenu, const QPoint& at) {
  if (!pApp)
    return 0;
  return static_cast<UINT>(pApp->TrackAppPopupMenu(hMenu, at.x(), at.y(), 1, pApp->GetMainHWnd(), nullptr, 0));
}

}  // namespace

bool app::popUpMenu(JSCallArguments& args, CFX_WideString&) {
  PopupMenuNode root;
  root.bHasChildren = true;
  std::vector<CJS_Value> values;
  for (int i = 0; i < args.GetLength(); ++i)
    values.push_back(args.Get(i));
  ParseMenuItems(&root, values, 0);
  HMENU hMenu = platform::CreatePopupMenuHandle();
  CommandIds<PopupMenuNode> ids;
  BuildMenu(hMenu, root, ids);
  QPoint at;
  if (!MousePosition(&at)) {
    platform::DestroyMenuHandle(hMenu);
    return false;
  }
  const UINT chosen = TrackAtMouse(GetApp(), hMenu, at);
  if (const PopupMenuNode* pNode = chosen ? ids.Find(chosen) : nullptr)
    args.Return().SetWideString(pNode->text);
  platform::DestroyMenuHandle(hMenu);
  return true;
}

bool app::popUpMenuEx(JSCallArguments& args, CFX_WideString&) {
  PopupMenuListEx list(static_cast<size_t>(args.GetLength()));
  for (int i = 0; i < args.GetLength(); ++i)
    ParseMenuItemEx(list[i], args.Get(i), 0);
  HMENU hMenu = platform::CreatePopupMenuHandle();
  CommandIds<PopupMenuItemEx> ids;
  BuildMenuEx(hMenu, list, ids);
  QPoint at;
  if (!MousePosition(&at)) {
    platform::DestroyMenuHandle(hMenu);
    return false;
  }
  const UINT chosen = TrackAtMouse(GetApp(), hMenu, at);
  const PopupMenuItemEx* pItem = chosen ? ids.Find(chosen) : nullptr;
  if (!pItem)
    args.Return().SetWideString(u"Undefined");
  else
    args.Return().SetWideString(pItem->cReturn.IsEmpty() ? pItem->cName : pItem->cReturn);
  platform::DestroyMenuHandle(hMenu);
  return true;
}
