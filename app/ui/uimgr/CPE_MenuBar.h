#pragma once

// The main frame's menu bar window. Its top-level entries open CPE_MenuBtn
// menus; choosing a command sends WM_COMMAND with its id to the frame that
// holds the bar. Rows wrap through Qt's own overflow; the bar is always
// docked, and its state is kept under "MenuBar" as before.

#include <QMenuBar>

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPE_MenuBar : public QMenuBar {
 public:
  // The main frame passes 59398 (AFX_IDW_MENUBAR).
  static constexpr UINT kDefaultId = 59398;

  explicit CPE_MenuBar(QWidget* pParentFrame, UINT nId = kDefaultId);

  UINT GetBarId() const { return m_nId; }
  // Fills the bar from a menu whose entries are the top-level popups.
  BOOL LoadMenu(HMENU hMenu);
  // Saves and restores the bar's state under <path>MenuBar, where path is the
  // given profile path, else "SOFTWARE\<key>\<profile>\MenuBar\" of the
  // application.
  // Saving while a document is edited in place writes nothing and succeeds;
  // a bar always comes back docked. Load returns 0 when the key cannot be read.
  BOOL SaveState(const CFX_WideString& profilePath = CFX_WideString());
  BOOL LoadState(const CFX_WideString& profilePath = CFX_WideString());

 private:
  void OnTriggered(QAction* pAction);

  UINT m_nId;
};
