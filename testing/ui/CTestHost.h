#pragma once

// The host for widget tests of the user-interface objects: the real
// CPE_AppImpl with a CPE_UIMgrImpl, installed as the process's host, with
// the language direction, in-place state and the context-menu service under
// the test's control.

#include <functional>
#include <vector>

#include "app/core/CPE_AppImpl.h"

class QMenu;
class CPE_UIMgrImpl;

namespace fvtest {

class CTestHost : public CPE_AppImpl {
 public:
  CTestHost();
  ~CTestHost() override;

  CPE_UIMgrImpl* UIMgr() const;

  int m_bRightToLeft = 0;
  int m_bInPlaceActive = 0;
  // Chooses the command of a context menu (0: nothing chosen); by default
  // nothing is chosen.
  std::function<int(QMenu*)> m_ChoosePopupCommand;
  int m_nPopupCalls = 0;

  int IsRTLLanguage() override { return m_bRightToLeft; }
  int IsInPlaceActive() override { return m_bInPlaceActive; }
  int TrackAppPopupMenu(HMENU hMenu, int x, int y, int bReturnCmd, HWND hOwner,
                        PDE_PopupMenuCallback callback, UINT nFlags) override;
};

}  // namespace fvtest
