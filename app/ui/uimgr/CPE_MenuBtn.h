#pragma once

// The menu that shows a CPE_MenuImpl: its actions mirror the menu's items
// (the "sub-commands"). A command action carries its command id as data, as
// every platform menu does, and its model item in the property
// kMenuItemProperty. The states of the actions are brought up to date each
// time the menu is about to show.

#include <QMenu>

class CPE_MenuItemImpl;
class IReader_FrameWnd;

// The property of a menu QAction that points to its CPE_MenuItemImpl.
extern const char kMenuItemProperty[];

class CPE_MenuBtn : public QMenu {
 public:
  explicit CPE_MenuBtn(CPE_MenuItemImpl* pItem = nullptr, QWidget* pParent = nullptr);
  ~CPE_MenuBtn() override;

  CPE_MenuItemImpl* GetModelItem() const { return m_pItem; }
  void SetModelItem(CPE_MenuItemImpl* pItem) { m_pItem = pItem; }

  // Asks the frame (or the UI manager) for the state of every command.
  void UpdateActions();
  // The frame whose menu bar holds this menu, else the main frame.
  IReader_FrameWnd* GetFrame() const;

 private:
  CPE_MenuItemImpl* m_pItem;
};

// The model item of a menu action, null when it has none.
CPE_MenuItemImpl* MenuItemOfAction(const QAction* pAction);
void SetMenuItemOfAction(QAction* pAction, CPE_MenuItemImpl* pItem);
// A copy of a menu's entries (texts, command ids, states, separators and
// submenus, recursively) as a new menu that the caller owns.
QMenu* CopyMenu(const QMenu* pSource);
