/*
 * Installs itself as the process's host on construction and gives its UI manager a pointer back to
 * it, so UI code under test reaches this object through the usual lookup.
 */
#include "testing/ui/CTestHost.h"

#include <QMenu>

#include "app/core/app_host.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "platform/ui/menu_handles.h"

namespace fvtest {

CTestHost::CTestHost() : CPE_AppImpl(std::make_unique<CPE_UIMgrImpl>()) {
  UIMgr()->SetApp(this);
  SetHostApp(this);
}

CTestHost::~CTestHost() {
  // A host installed later stays in place.
  if (GetHostApp() == this) SetHostApp(nullptr);
}

CPE_UIMgrImpl* CTestHost::UIMgr() const {
  return static_cast<CPE_UIMgrImpl*>(const_cast<CTestHost*>(this)->GetUIMgr());
}

int CTestHost::TrackAppPopupMenu(HMENU hMenu, int, int, int, HWND, PDE_PopupMenuCallback, UINT) {
  ++m_nPopupCalls;
  QMenu* pMenu = platform::QMenuFromHMenu(hMenu);
  // Without a menu or a chooser the answer is 0, yet the call has been counted.
  if (!pMenu || !m_ChoosePopupCommand) return 0;
  return m_ChoosePopupCommand(pMenu);
}

}  // namespace fvtest
