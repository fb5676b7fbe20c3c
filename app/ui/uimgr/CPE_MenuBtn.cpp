/*
 * Provides popup menus that refresh their entries on opening and send chosen commands to a frame,
 * and ties actions to model items. The tie is a dynamic property on the QAction, which the menu
 * clears when it is destroyed. GetFrame serves both the refresh and the sending: it tries the
 * parent widget, then the chain of owner items up to a menu bar, then the main frame. CopyMenu
 * duplicates a plain QMenu with its submenus.
 */
#include "app/ui/uimgr/CPE_MenuBtn.h"

#include <QAction>

#include "app/ui/uimgr/CPE_ActionCmdUI.h"
#include "app/ui/uimgr/CPE_MenuBar.h"
#include "app/ui/uimgr/CPE_MenuBarImpl.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/MessageWindow.h"

const char kMenuItemProperty[] = "fvMenuItem";

namespace {

constexpr int kMaxMenuDepth = 32;

// The top copy has no parent, so the caller has to take ownership. A menu at depth 33 comes back
// with its title only, which also ends the recursion for a menu that contains itself.
QMenu* CopyMenuAt(const QMenu* pSource, int depth) {
  auto* copy = new QMenu(pSource->title());
  if (depth > kMaxMenuDepth) return copy;
  for (QAction* source : pSource->actions()) {
    if (source->isSeparator()) {
      copy->addSeparator();
    } else if (source->menu()) {
      QMenu* sub = CopyMenuAt(source->menu(), depth + 1);
      // addMenu does not take ownership of an existing menu, so the parent is set here; the flags
      // keep it a popup.
      sub->setParent(copy, sub->windowFlags());
      QAction* action = copy->addMenu(sub);
      action->setText(source->text());
      action->setEnabled(source->isEnabled());
    } else {
      QAction* action = copy->addAction(source->icon(), source->text());
      action->setData(source->data());
      action->setEnabled(source->isEnabled());
      action->setCheckable(source->isCheckable());
      action->setChecked(source->isChecked());
      action->setVisible(source->isVisible());
    }
  }
  return copy;
}

}  // namespace

CPE_MenuItemImpl* MenuItemOfAction(const QAction* pAction) {
  if (!pAction) return nullptr;
  const QVariant value = pAction->property(kMenuItemProperty);
  return value.isValid() ? static_cast<CPE_MenuItemImpl*>(value.value<void*>()) : nullptr;
}

void SetMenuItemOfAction(QAction* pAction, CPE_MenuItemImpl* pItem) {
  if (!pAction) return;
  // Setting an invalid QVariant removes the dynamic property, so MenuItemOfAction gives nullptr
  // again.
  pAction->setProperty(kMenuItemProperty, pItem ? QVariant::fromValue<void*>(pItem) : QVariant());
}

QMenu* CopyMenu(const QMenu* pSource) { return pSource ? CopyMenuAt(pSource, 0) : nullptr; }

CPE_MenuBtn::CPE_MenuBtn(CPE_MenuItemImpl* pItem, QWidget* pParent)
    : QMenu(pParent), m_pItem(pItem) {
  connect(this, &QMenu::aboutToShow, this, [this]() { UpdateActions(); });
  // A chosen command goes to the frame as WM_COMMAND (submenus send their own).
  connect(this, &QMenu::triggered, this, [this](QAction* pAction) {
    if (!pAction || pAction->menu() || !actions().contains(pAction) || !pAction->data().isValid()) return;
    const UINT nCmdId = pAction->data().toUInt();
    IReader_FrameWnd* pFrame = GetFrame();
    if (nCmdId && pFrame)
      platform::SendMessage(pFrame->GetFrameHWnd(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nCmdId), 0), 0);
  });
}

IReader_FrameWnd* CPE_MenuBtn::GetFrame() const {
  if (IReader_FrameWnd* pFrame = FrameOfWidget(parentWidget())) return pFrame;
  // Up the model: the menu of each owner item, to the menu bar.
  const CPE_MenuItemImpl* pItem = m_pItem;
  // The depth limit ends the walk even if the owner links form a loop.
  for (int depth = 0; pItem && depth < 64; ++depth) {
    if (CPE_MenuBarImpl* pBar = pItem->GetOwningMenuBar()) {
      if (IReader_FrameWnd* pFrame = FrameOfWidget(pBar->GetBar())) return pFrame;
      break;
    }
    CPE_MenuImpl* pMenu = pItem->GetOwningMenu();
    pItem = pMenu ? pMenu->GetOwnerItemImpl() : nullptr;
  }
  CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance();
  return pUIMgr ? pUIMgr->GetMainFrame() : nullptr;
}

CPE_MenuBtn::~CPE_MenuBtn() {
  // The model items keep their actions by guarded pointers; unlink first so
  // that an item never reaches an action being destroyed.
  for (QAction* action : actions()) SetMenuItemOfAction(action, nullptr);
}

// Runs each time the menu is about to show. Entries with submenus are skipped here.
void CPE_MenuBtn::UpdateActions() {
  CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance();
  IReader_FrameWnd* pFrame = GetFrame();
  for (QAction* action : actions()) {
    if (action->isSeparator() || action->menu() || !action->data().isValid()) continue;
    CPE_ActionCmdUI cmdUI(action);
    if (cmdUI.m_nID == 0) continue;
    // The frame is asked first, and a nonzero answer settles the entry; otherwise the manager
    // decides, with a null frame if none was found.
    if (pFrame && pFrame->OnUpdateCommandUI(&cmdUI)) continue;
    if (pUIMgr) pUIMgr->OnFrameUpdateCommand(pFrame, &cmdUI);
  }
}
