#include "app/ui/uimgr/CPE_MenuBar.h"

#include <QAction>
#include <QMainWindow>

#include <cstring>
#include <string>

#include "api/IPDE_App.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/ui/uimgr/CPE_MenuBtn.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/registry/registry.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr DWORD kAlignTop = 0x2000;  // CBRS_ALIGN_TOP

CFX_WideString StatePath(const CFX_WideString& profilePath) {
  CFX_WideString path = profilePath;
  if (path.IsEmpty()) {
    const CFX_WideString key = GetAppRegistryKeyName();
    const CFX_WideString profile = GetAppProfileName();
    if (key.IsEmpty() || profile.IsEmpty()) return CFX_WideString();
    path = u"SOFTWARE\\";
    path += key;
    path += u"\\";
    path += profile;
    path += u"\\MenuBar\\";
  }
  path += u"MenuBar";
  return path;
}

std::string RectBytes(const QRect& rect) {
  const int32_t values[4] = {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
  return std::string(reinterpret_cast<const char*>(values), sizeof(values));
}

}  // namespace

CPE_MenuBar::CPE_MenuBar(QWidget* pParentFrame, UINT nId) : QMenuBar(pParentFrame), m_nId(nId) {
  setObjectName(QStringLiteral("MenuBar"));
  setWindowTitle(platform::ToQString(LoadLangString("Quillon", 5215)));
  connect(this, &QMenuBar::triggered, this, [this](QAction* pAction) { OnTriggered(pAction); });
}

BOOL CPE_MenuBar::LoadMenu(HMENU hMenu) {
  const QMenu* source = platform::QMenuFromHMenu(hMenu);
  if (!source) return FALSE;
  for (QAction* entry : source->actions()) {
    if (entry->isSeparator()) {
      addSeparator();
    } else if (entry->menu()) {
      QMenu* copy = CopyMenu(entry->menu());
      copy->setParent(this, copy->windowFlags());
      // The bar owns the entry: a model that later gives the entry a menu of
      // its own may delete the copy without the entry going with it.
      auto* action = new QAction(entry->text(), this);
      action->setMenu(copy);
      addAction(action);
    } else {
      QAction* action = addAction(entry->text());
      action->setData(entry->data());
    }
  }
  return TRUE;
}

void CPE_MenuBar::OnTriggered(QAction* pAction) {
  // Commands of the menus send themselves; here only the bar's own entries.
  if (!pAction || pAction->menu() || !actions().contains(pAction) || !pAction->data().isValid()) return;
  const UINT nCmdId = pAction->data().toUInt();
  if (nCmdId == 0) return;
  IReader_FrameWnd* pFrame = FrameOfWidget(this);
  if (!pFrame) return;
  platform::SendMessage(pFrame->GetFrameHWnd(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nCmdId), 0), 0);
}

BOOL CPE_MenuBar::SaveState(const CFX_WideString& profilePath) {
  CPE_UIMgrImpl* pUIMgr = CPE_UIMgrImpl::GetInstance();
  IPDE_App* pApp = pUIMgr ? pUIMgr->GetApp() : nullptr;
  if (pApp && pApp->IsInPlaceActive()) return TRUE;
  const CFX_WideString path = StatePath(profilePath);
  if (path.IsEmpty()) return TRUE;
  platform::HKEY hKey = nullptr;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                               platform::KEY_ALL_ACCESS, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
    return TRUE;
  const QRect docked = geometry();
  platform::RegSetDword(hKey, u"ID", m_nId);
  platform::RegSetBinary(hKey, u"RectRecentFloat", RectBytes(QRect()));
  platform::RegSetBinary(hKey, u"RectRecentDocked", RectBytes(docked));
  platform::RegSetDword(hKey, u"RecentFrameAlignment", kAlignTop);
  platform::RegSetDword(hKey, u"RecentRowIndex", 0);
  platform::RegSetDword(hKey, u"IsFloating", 0);
  platform::RegSetDword(hKey, u"MRUWidth", static_cast<DWORD>(docked.width()));
  platform::RegSetDword(hKey, u"PinState", 0);
  platform::RegSetDword(hKey, u"IsVisible", isVisibleTo(parentWidget()) ? 1 : 0);
  platform::RegCloseKey(hKey);
  return TRUE;
}

BOOL CPE_MenuBar::LoadState(const CFX_WideString& profilePath) {
  const CFX_WideString path = StatePath(profilePath);
  if (path.IsEmpty()) return FALSE;
  platform::HKEY hKey = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, path.c_str(), 0, platform::KEY_READ,
                             &hKey) != ERROR_SUCCESS)
    return FALSE;
  // A menu bar always comes back docked at the top; only its visibility is
  // taken from the saved state.
  const DWORD visible = platform::RegGetDword(hKey, u"IsVisible", 1);
  platform::RegCloseKey(hKey);
  setVisible(visible != 0);
  return TRUE;
}
