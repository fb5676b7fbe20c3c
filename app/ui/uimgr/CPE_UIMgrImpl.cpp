/*
 * Answers the calls that modules and frames make about the user interface. A call first finds the
 * frame it concerns, by handle, by the active document or by the in-place state, and then passes
 * the work to that frame's toolbar set, task pane, menu bar or panel manager. Menus, hooks,
 * handlers, tools and caption bars are kept in pointer lists here; some lists own their objects
 * and others merely point at them, so an object of the second kind must be taken out before it
 * dies. Commands arrive through OnFrameCommand and state queries through OnFrameUpdateCommand, and
 * both try their candidates in a fixed order until one answers.
 */
#include "app/ui/uimgr/CPE_UIMgrImpl.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

#include "api/CCmdUI.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_CmdMsgEventHandler.h"
#include "api/IReader_DialogScrollBar.h"
#include "api/IReader_RecentFileList.h"
#include "api/IReader_TaskPaneToolHandler.h"
#include "api/IReader_Theme.h"
#include "api/IReader_UIProgress.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/ui/skin/CPDE_SkinStyel.h"
#include "app/ui/skin/skin_colors.h"
#include "app/core/localisation.h"
#include "app/ui/skin/CFXMessageBox.h"
#include "app/ui/skin/CPDE_SkinTemeImpl.h"
#include "app/ui/skin/CReader_DialogScrollBar.h"
#include "app/ui/toolbars/CPE_CaptionBarImpl.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "app/ui/uimgr/CPE_MenuBarImpl.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include "app/ui/uimgr/CPE_StatusBarBtnImpl.h"
#include "app/ui/uimgr/CReader_UIProgressEx.h"
#include "app/ui/uimgr/command_pool.h"
#include "app/ui/uimgr/menu_action_names.h"
#include "app/ui/uimgr/ui_layout_direction.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/MessageWindow.h"
#include "api/IReader_PreferencesHost.h"
#include "platform/ui/window_handles.h"

namespace {

// The manager that GetInstance returns. The constructor sets it, so a manager made later takes the
// place of an earlier one; it does not own the object.
CPE_UIMgrImpl* g_pInstance = nullptr;
// Filled just for the time of the send in ShowDocProperties and emptied right after it.
CFX_ByteString g_RequestedPropertiesPage;

// The command ShowDocProperties sends to the active view.
constexpr int kViewDocPropertiesCmd = 3185;
// Both ends belong to the range: 46000 and 49000 are module commands, 45999 and 49001 are not.
constexpr int kFirstModuleCommand = 46000;
constexpr int kLastModuleCommand = 49000;
// Caption-bar buttons the frames route to the bars.
constexpr int kCaptionButtonRange = 10000;

// Decides whether OnFrameCommand and OnFrameUpdateCommand look at pool items and toolbar buttons.
// An id outside the range and the two extra values is left to the frame, unless a hook, a message
// handler or a caption bar takes it first.
bool IsModuleCommand(int nCmdId) {
  return (nCmdId >= kFirstModuleCommand && nCmdId <= kLastModuleCommand) || nCmdId == 60001 ||
         nCmdId == 60002;
}

// The notice strip sits at the right end of the document-tab row.
constexpr int kNoticeStripWidth = 160;
// ShowAdvWnd picks this height, or the taller one below it in ribbon mode.
constexpr int kNoticeStripHeight = 25;
constexpr int kNoticeStripHeightRibbon = 31;

}  // namespace

// The record owns its button copy in every case; bDoNotRelease holds back just the callback for
// the user data. The callback has to run before the delete, because both it and its argument are
// read from the button.
TaskPanelPageGroupButtonInfo::~TaskPanelPageGroupButtonInfo() {
  if (pButton && !bDoNotRelease && pButton->release) pButton->release(pButton->userData);
  delete pButton;
}

CPE_UIMgrImpl::CPE_UIMgrImpl() { g_pInstance = this; }

// Menus go first, while the hook and pool lists that menu items can be unregistered from are still
// filled. Lists of owned objects are deleted one by one; lists that merely point at objects are
// just cleared.
CPE_UIMgrImpl::~CPE_UIMgrImpl() {
  DeleteUnownedMenus();
  m_pTheme.reset();
  m_pDialogScrollBar.reset();
  while (!m_ContextMenuAdditions.empty()) {
    delete m_ContextMenuAdditions.back();
    m_ContextMenuAdditions.pop_back();
  }
  while (!m_CaptionBars.empty()) {
    delete m_CaptionBars.back();
    m_CaptionBars.pop_back();
  }
  while (!m_ToolSets.empty()) {
    // The set leaves the list before it is deleted, so a walk over m_ToolSets made during its
    // destruction, as in GetInPlaceFrame, does not meet a half-destroyed set.
    CPE_ToolsUIMgr* pSet = m_ToolSets.back();
    m_ToolSets.pop_back();
    delete pSet;
  }
  // Menu items and toolbar buttons belong to others, so the hook lists are emptied without
  // deleting anything.
  m_HookedMenuItems.clear();
  m_HookedToolbarButtons.clear();
  // Deleting these records also runs the release callbacks of their buttons, through the record's
  // destructor.
  for (TaskPanelPageGroupButtonInfo* pInfo : m_GroupButtons) delete pInfo;
  m_GroupButtons.clear();
  // The registering modules own the user data of these copies.
  for (PDE_ToolPaneButtonInfo* pInfo : m_ToolPaneButtons) delete pInfo;
  m_ToolPaneButtons.clear();
  // Deletes the records alone. The handlers get their Release call from ReleaseTaskPaneTools,
  // which has to run earlier if they are to get one.
  for (_TASKPANETOOLINFO* pInfo : m_TaskPaneTools) delete pInfo;
  m_TaskPaneTools.clear();
  m_PoolMenuItems.clear();
  m_CmdMsgHandlers.clear();
  // The test keeps a manager that was created later registered when an older one goes.
  if (g_pInstance == this) g_pInstance = nullptr;
}

CPE_UIMgrImpl* CPE_UIMgrImpl::GetInstance() { return g_pInstance; }

// An application set on the manager wins over the host's. The result can be null, so callers test
// it before use.
IPDE_App* CPE_UIMgrImpl::GetApp() const {
  if (m_pApp) return m_pApp;
  return GetHostApp();
}

// Meant to be read while the view handles the properties command; outside that call the name is
// empty.
CFX_ByteString CPE_UIMgrImpl::GetRequestedPropertiesPage() { return g_RequestedPropertiesPage; }

// ---------------------------------------------------------------------------
// Frames

IReader_FrameWnd* CPE_UIMgrImpl::GetMainFrame() const {
  // The frame is looked up from the main window's handle on each call and not stored, so a
  // replaced main window is picked up at once.
  IPDE_App* pApp = GetApp();
  return pApp ? FrameFromHWnd(pApp->GetMainHWnd()) : nullptr;
}

// Searches the toolbar sets, so an in-place frame is found only after CreateToolsUIMgr has made
// its set. With several, the one whose set was created first wins.
IReader_FrameWnd* CPE_UIMgrImpl::GetInPlaceFrame() const {
  for (CPE_ToolsUIMgr* pSet : m_ToolSets) {
    IReader_FrameWnd* pFrame = pSet->GetFrame();
    if (pFrame && pFrame->GetFrameKind() == PDE_FRAME_INPLACE) return pFrame;
  }
  return nullptr;
}

// Prefers the in-place frame while the application is in-place active, but falls back to the main
// frame if no such frame has a toolbar set yet.
IReader_FrameWnd* CPE_UIMgrImpl::GetCurrentFrame() const {
  IPDE_App* pApp = GetApp();
  if (pApp && pApp->IsInPlaceActive()) {
    if (IReader_FrameWnd* pInPlace = GetInPlaceFrame()) return pInPlace;
  }
  return GetMainFrame();
}

// A null handle means the frame of the active document. Otherwise an in-place frame gives its own
// set and any other window gives the main frame's: the handle of a child frame, for example, leads
// to the main toolbars.
CPE_ToolsUIMgr* CPE_UIMgrImpl::GetToolsUIMgrOf(HWND hFrame) const {
  IReader_FrameWnd* pMain = GetMainFrame();
  if (!hFrame) {
    IPDE_App* pApp = GetApp();
    IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
    // IsDocumentOpen comes first because it takes the pointer as an argument; IsEmbedded is a call
    // on the document itself and is reached only for one that is still open.
    if (pDoc && pApp->IsDocumentOpen(pDoc) && pDoc->IsEmbedded()) {
      IReader_FrameWnd* pInPlace = GetInPlaceFrame();
      // For an embedded document there is no fall back to the main frame, whose toolbars belong to
      // other documents. The caller gets null instead.
      return pInPlace ? pInPlace->GetToolsUIMgr() : nullptr;
    }
    return pMain ? pMain->GetToolsUIMgr() : nullptr;
  }
  IReader_FrameWnd* pFrame = FrameFromHWnd(hFrame);
  if (pFrame && pFrame->GetFrameKind() == PDE_FRAME_INPLACE) return pFrame->GetToolsUIMgr();
  return pMain ? pMain->GetToolsUIMgr() : nullptr;
}

CPE_ToolsUIMgr* CPE_UIMgrImpl::CreateToolsUIMgr(IReader_FrameWnd* pFrame) {
  auto* pSet = new CPE_ToolsUIMgr(pFrame);
  m_ToolSets.push_back(pSet);
  // A new set starts with no favourite names, so AddFavoriteName accepts names again that it had
  // already listed.
  m_FavoriteNames.clear();
  return pSet;
}

// The manager owns the sets. A pointer that is not listed is ignored, and a listed one is taken
// out before the delete so that no lookup finds it meanwhile.
void CPE_UIMgrImpl::DestroyToolsUIMgr(CPE_ToolsUIMgr* pSet) {
  auto it = std::find(m_ToolSets.begin(), m_ToolSets.end(), pSet);
  if (it == m_ToolSets.end()) return;
  m_ToolSets.erase(it);
  delete pSet;
}

// ---------------------------------------------------------------------------
// Caption bars

CReader_CaptionBar* CPE_UIMgrImpl::CreateCaptionBar(HWND hParent, int nKind, int nFlag) {
  auto* pBar = new CPE_CaptionBarImpl();
  pBar->Create(hParent, nKind, nFlag);
  // In a container frame the buttons talk to the active in-place frame.
  IReader_FrameWnd* pFrame = FrameFromHWnd(hParent);
  if (pFrame && pFrame->GetFrameKind() == PDE_FRAME_CONTAINER && pFrame->GetInPlaceFrame())
    pBar->SetOwnerWindow(pFrame->GetInPlaceFrame());
  // From here on the manager owns the bar, until DestroyCaptionBar or the manager's destructor
  // deletes it.
  m_CaptionBars.push_back(pBar);
  return pBar;
}

void CPE_UIMgrImpl::DestroyCaptionBar(CReader_CaptionBar* pBar) {
  auto it = std::find(m_CaptionBars.begin(), m_CaptionBars.end(), pBar);
  if (it == m_CaptionBars.end()) return;
  // Once the bar is off the list, FindCaptionBar no longer knows it, so a hide message still in
  // the queue for it is dropped.
  m_CaptionBars.erase(it);
  auto* pImpl = static_cast<CPE_CaptionBarImpl*>(pBar);
  IReader_FrameWnd* pFrame = FrameFromHWnd(pImpl->GetFrame());
  // A child frame is told to let go of the bar before the bar is deleted; for other frame kinds
  // the delete alone is enough here.
  if (pFrame && pFrame->GetFrameKind() == PDE_FRAME_CHILD) pImpl->DetachFromFrame();
  delete pImpl;
}

// Appends the visible bars to what the array already holds; it does not empty the array first.
void CPE_UIMgrImpl::GetCaptionBars(CFX_ArrayTemplate<CReader_CaptionBar*>& bars) {
  for (CPE_CaptionBarImpl* pBar : m_CaptionBars) {
    if (pBar->IsVisible()) bars.Add(pBar);
  }
}

// Compares addresses and does not read through pBar, so it may be given a pointer to a bar that is
// already gone. The address must come from a CPE_CaptionBarImpl pointer, since that is what it is
// compared with.
CPE_CaptionBarImpl* CPE_UIMgrImpl::FindCaptionBar(const void* pBar) const {
  for (CPE_CaptionBarImpl* pListed : m_CaptionBars) {
    if (pListed == pBar) return pListed;
  }
  return nullptr;
}

int CPE_UIMgrImpl::OnCaptionBarCommand(int nCmdId) {
  // A button's command may create or destroy bars, so the walk uses a copy of the list. Each bar
  // is looked up again before it is touched, because the copy can hold bars that an earlier one
  // has destroyed.
  const std::vector<CPE_CaptionBarImpl*> bars = m_CaptionBars;
  for (CPE_CaptionBarImpl* pBar : bars) {
    if (FindCaptionBar(pBar) && pBar->OnButtonCommand(nCmdId)) return 1;
  }
  return 0;
}

int CPE_UIMgrImpl::OnHideCaptionBarMessage(WPARAM wParam, LPARAM lParam) {
  // The bar comes from a posted message: only a bar that still exists is
  // touched.
  CPE_CaptionBarImpl* pBar = FindCaptionBar(reinterpret_cast<const void*>(wParam));
  if (!pBar) return 0;
  pBar->HideAfter(static_cast<int>(lParam));
  return 1;
}

// ---------------------------------------------------------------------------
// Menus

CReader_MenuItem* CPE_UIMgrImpl::CreateMenuItem(const PDE_MenuItemInfo* pInfo,
                                                CReader_Menu* pSubMenu, int nFlags) {
  if (!pInfo) return nullptr;
  // The 1 is a placeholder and not a usable command id: RegisterPoolMenuItem replaces it with one
  // from the pool. A separator gets 0 and so takes no id.
  const int nCmdId = pInfo->bSeparator ? 0 : 1;
  auto* pItem = new CPE_MenuItemImpl(pInfo->name, pInfo->title, pInfo->tooltip, nCmdId,
                                     pInfo->pBitmap);
  // Without a submenu, or with one that is not a CPE_MenuImpl, the result is a plain item.
  if (auto* pMenu = dynamic_cast<CPE_MenuImpl*>(pSubMenu)) pItem->AttachSubMenu(pMenu, nFlags);
  return pItem;
}

void CPE_UIMgrImpl::DestroyMenuItem(CReader_MenuItem* pItem) { delete pItem; }

CReader_Menu* CPE_UIMgrImpl::CreateMenu() { return new CPE_MenuImpl(); }

// The pointer also has to leave m_Menus, which is what UnregisterMenu is for; otherwise
// DeleteUnownedMenus would read a deleted menu.
void CPE_UIMgrImpl::DestroyMenu(CReader_Menu* pMenu) { delete pMenu; }

CReader_MenuBar* CPE_UIMgrImpl::GetMenuBar() {
  IReader_FrameWnd* pMain = GetMainFrame();
  return pMain ? pMain->GetMenuBar() : nullptr;
}

// Lists a menu at most once, whatever the number of calls, and ignores null.
void CPE_UIMgrImpl::RegisterMenu(CPE_MenuImpl* pMenu) {
  if (pMenu && std::find(m_Menus.begin(), m_Menus.end(), pMenu) == m_Menus.end()) m_Menus.push_back(pMenu);
}

// Does nothing for a menu that is not listed, so it may be called after DeleteUnownedMenus has
// emptied the list.
void CPE_UIMgrImpl::UnregisterMenu(CPE_MenuImpl* pMenu) {
  m_Menus.erase(std::remove(m_Menus.begin(), m_Menus.end(), pMenu), m_Menus.end());
}

// Deletes the menus that no item will delete, then cuts the link to this manager in the rest, so
// that they can be destroyed later without calling an object that is gone.
void CPE_UIMgrImpl::DeleteUnownedMenus() {
  // A menu's button is a widget: without the application it cannot go.
  if (QApplication::instance()) {
    // A menu counts as unowned if it has no owner item, if its owner meanwhile refers to another
    // submenu, or if its flags are zero. The loop below ends only because a deleted menu leaves
    // m_Menus through UnregisterMenu; a menu that stayed listed would be deleted again.
    auto unowned = [](CPE_MenuImpl* pMenu) {
      const CPE_MenuItemImpl* pOwner = pMenu->GetOwnerItemImpl();
      return !pOwner || pOwner->GetSubMenuImpl() != pMenu || !pMenu->GetFlags();
    };
    // Deleting one may delete others (its items and their submenus): look
    // again after each.
    for (auto it = std::find_if(m_Menus.begin(), m_Menus.end(), unowned); it != m_Menus.end();
         it = std::find_if(m_Menus.begin(), m_Menus.end(), unowned))
      delete *it;
  }
  // The rest go with the items that own them, after this manager.
  for (CPE_MenuImpl* pMenu : m_Menus) pMenu->ClearUIMgr();
  m_Menus.clear();
}

// Lists the item for command routing and, if it still carries the placeholder id 1, gives it an id
// from the pool. Items with any other id keep it.
void CPE_UIMgrImpl::RegisterPoolMenuItem(CPE_MenuItemImpl* pItem) {
  if (!pItem) return;
  if (pItem->GetCommandId() == 1) {
    // Zero means the pool is used up. The item then keeps its placeholder and the failure is
    // logged, but it is still listed below.
    const int nCmdId = TakePoolCommandId();
    if (nCmdId) {
      pItem->SetCommandId(nCmdId);
      // Marks the id as taken from the pool, which sets this item apart from those whose id came
      // from elsewhere and must not be given back.
      pItem->SetHoldsPoolId(true);
    } else if (IPDE_App* pApp = GetApp()) {
      CFX_WideString line(u"CPE_UIMgrImpl::RegisterPoolMenuItem: no free command id for \"");
      line += CFX_WideString::FromUTF8(pItem->GetName().c_str());
      line += u"\"";
      pApp->WriteLog(line);
    }
  }
  if (FindPoolMenuItemIndex(pItem) < 0) m_PoolMenuItems.push_back(pItem);
}

// Takes the item off the list without returning its id to the pool.
void CPE_UIMgrImpl::UnregisterPoolMenuItem(CPE_MenuItemImpl* pItem) {
  m_PoolMenuItems.erase(std::remove(m_PoolMenuItems.begin(), m_PoolMenuItems.end(), pItem),
                        m_PoolMenuItems.end());
}

// The index holds until the next UnregisterPoolMenuItem, which moves later items down.
int CPE_UIMgrImpl::FindPoolMenuItemIndex(CPE_MenuItemImpl* pItem) const {
  for (size_t i = 0; i < m_PoolMenuItems.size(); ++i) {
    if (m_PoolMenuItems[i] == pItem) return static_cast<int>(i);
  }
  return -1;
}

// Hidden items count too; an unknown command gives an empty text.
CFX_WideString CPE_UIMgrImpl::GetMenuItemTextByCommand(int nCmdId) const {
  CPE_MenuItemImpl* pItem = FindPoolMenuItem(nCmdId, false);
  return pItem ? pItem->GetTitle() : CFX_WideString();
}

// With several items under one id the first registered wins. With bVisibleOnly set, hidden ones
// are passed over and a later visible one can be found: OnFrameCommand asks this way, while the
// state update accepts hidden items as well.
CPE_MenuItemImpl* CPE_UIMgrImpl::FindPoolMenuItem(int nCmdId, bool bVisibleOnly) const {
  for (CPE_MenuItemImpl* pItem : m_PoolMenuItems) {
    if (pItem->GetCommandId() != nCmdId) continue;
    if (bVisibleOnly && !pItem->IsVisible()) continue;
    return pItem;
  }
  return nullptr;
}

void CPE_UIMgrImpl::SetMenuItemUpdateHook(CPE_MenuItemImpl* pItem, bool bHasCallback) {
  // Items from elsewhere are not listed, because OnFrameUpdateCommand reads the callbacks of pool
  // items directly.
  if (!pItem || !pItem->IsFromWindowsMenu()) return;
  // Clearing takes out the first listing; any other call lists the item
  // (again). The routing asks only items that still have a callback.
  auto it = std::find(m_HookedMenuItems.begin(), m_HookedMenuItems.end(), pItem);
  if (!bHasCallback && it != m_HookedMenuItems.end())
    m_HookedMenuItems.erase(it);
  else
    m_HookedMenuItems.push_back(pItem);
}

// Takes out every listing of the item, since SetMenuItemUpdateHook can list it more than once. One
// left behind would be read by OnFrameUpdateCommand after the item is gone.
void CPE_UIMgrImpl::RemoveMenuItemUpdateHook(CPE_MenuItemImpl* pItem) {
  m_HookedMenuItems.erase(std::remove(m_HookedMenuItems.begin(), m_HookedMenuItems.end(), pItem),
                          m_HookedMenuItems.end());
}

// The same name and callback may be added repeatedly; InvokeContextMenuAdditions then runs it once
// for each record, in the order of adding.
int CPE_UIMgrImpl::AddContextMenuAddition(CFX_ByteString menuName, PDE_ContextMenuProc proc,
                                          PDE_Value userData) {
  auto* pRecord = new _contextmenuaddition_callback_;
  pRecord->menuName = menuName;
  pRecord->callback = proc;
  pRecord->userData = userData;
  m_ContextMenuAdditions.push_back(pRecord);
  return 1;
}

int CPE_UIMgrImpl::RemoveContextMenuAddition(CFX_ByteString menuName, PDE_ContextMenuProc proc) {
  // Searches from the end, so the newest match goes, and just one per call: after adding A, B, A,
  // removing A leaves A, B. The user data plays no part in the match. The test lowers i before the
  // body uses it, so the unsigned index stops at 0 without wrapping.
  for (size_t i = m_ContextMenuAdditions.size(); i-- > 0;) {
    _contextmenuaddition_callback_* pRecord = m_ContextMenuAdditions[i];
    if (pRecord->menuName == menuName && pRecord->callback == proc) {
      m_ContextMenuAdditions.erase(m_ContextMenuAdditions.begin() + static_cast<long>(i));
      delete pRecord;
      break;
    }
  }
  return 1;
}

void CPE_UIMgrImpl::InvokeContextMenuAdditions(CReader_Menu* pMenu, CFX_ByteString menuName) {
  // A callback may add or remove additions: walk a copy.
  const std::vector<_contextmenuaddition_callback_> records = [this]() {
    // The records are copied by value, not just the pointers, because RemoveContextMenuAddition
    // deletes its record. An addition removed during the walk therefore still runs this time, and
    // one added during it waits for the next menu.
    std::vector<_contextmenuaddition_callback_> copy;
    for (auto* pRecord : m_ContextMenuAdditions) copy.push_back(*pRecord);
    return copy;
  }();
  for (const _contextmenuaddition_callback_& record : records) {
    if (record.menuName == menuName && record.callback) record.callback(record.userData, pMenu);
  }
}

// Turns a command name into either a command id or a pane button; if both stay unset, the name
// leads nowhere. The menu bar is asked for the name itself first, and the alias table is used only
// if that finds nothing.
CPE_UIMgrImpl::FrameCommand CPE_UIMgrImpl::FindFrameCommand(const CFX_ByteString& cmdName) const {
  FrameCommand command;
  // Documents name the commands they run: only the commands an action may
  // run are looked up.
  if (!IsMenuActionName(cmdName)) return command;
  IReader_FrameWnd* pMain = GetMainFrame();
  auto* pMenuBar = pMain ? dynamic_cast<CPE_MenuBarImpl*>(pMain->GetMenuBar()) : nullptr;
  if (!pMenuBar) return command;
  command.nCmdId = pMenuBar->FindCommandIdByName(cmdName, 1);
  const MenuActionAlias* pAlias = command.nCmdId > 0 ? nullptr : FindMenuActionAlias(cmdName);
  if (!pAlias) return command;
  if (pAlias->itemName) {
    // First kind of alias: the menus know the command under another item name.
    command.nCmdId = pMenuBar->FindCommandIdByName(pAlias->itemName, 1);
  } else if (pAlias->nCmdId) {
    // The menus must hold the command: it is one of the user's, not any id.
    CFX_ByteString itemName;
    pMenuBar->GetItemNameByCommand(pAlias->nCmdId, itemName);
    command.nCmdId = itemName.IsEmpty() ? 0 : pAlias->nCmdId;
  } else if (pAlias->paneButton) {
    // Third kind of alias: a button on the task pane. The id is set to zero so that pButton alone
    // marks a hit.
    command.nCmdId = 0;
    for (const TaskPanelPageGroupButtonInfo* pRecord : m_GroupButtons) {
      // Buttons without an execute callback are passed over, which is why PostFrameCommand can
      // call it untested.
      if (pRecord->pageName == "Pages" && pRecord->pButton && pRecord->pButton->name == pAlias->paneButton &&
          pRecord->pButton->execute) {
        // The button stays the property of its record in m_GroupButtons; the caller just borrows
        // it.
        command.pButton = pRecord->pButton;
        break;
      }
    }
  }
  return command;
}

// Tells in advance whether PostFrameCommand would find something to run for the name, without
// running it.
int CPE_UIMgrImpl::IsFrameCommandName(CFX_ByteString cmdName) {
  if (!IsMenuActionName(cmdName)) return 0;
  // Without the main frame's menus to look in, the names decide.
  IReader_FrameWnd* pMain = GetMainFrame();
  if (!pMain || !dynamic_cast<CPE_MenuBarImpl*>(pMain->GetMenuBar())) return 1;
  const FrameCommand command = FindFrameCommand(cmdName);
  return command.nCmdId > 0 || command.pButton ? 1 : 0;
}

int CPE_UIMgrImpl::PostFrameCommand(CFX_ByteString cmdName) {
  const FrameCommand command = FindFrameCommand(cmdName);
  // A disabled button is not run, yet the result is still 1, because the name was recognised.
  if (PDE_ToolPaneButtonInfo* pButton = command.pButton) {
    // A pane button runs as a click would: only while it is enabled.
    if (!pButton->enabled || pButton->enabled(pButton->userData)) pButton->execute(pButton->userData);
    return 1;
  }
  if (command.nCmdId <= 0) return 0;
  // GetApp needs no test here: a positive id comes from the main frame's menu bar, and
  // GetMainFrame finds no frame without an application.
  const HWND hMain = GetApp()->GetMainHWnd();
  // In WM_COMMAND the low word carries the id and a zero high word marks a menu command. The cast
  // keeps 16 bits, so an id above 65535 would arrive changed.
  const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(command.nCmdId), 0);
  // These two can take down the window or document that the caller is still working in, so they
  // wait in the queue until the caller has returned. Any other command has finished by the time
  // this method returns.
  if (cmdName == "Quit" || cmdName == "Close")
    platform::PostMessage(hMain, WM_COMMAND, wParam, 0);
  else
    platform::SendMessage(hMain, WM_COMMAND, wParam, 0);
  return 1;
}

// ---------------------------------------------------------------------------
// Tool-pane buttons and task-pane tools

void CPE_UIMgrImpl::AddToolPaneButton(const PDE_ToolPaneButtonInfo* pInfo) {
  if (!pInfo) return;
  // A copy, so the caller's structure need not outlive the call. The user data inside is still the
  // module's and must stay valid for as long as the button can be used.
  auto* pCopy = new PDE_ToolPaneButtonInfo(*pInfo);
  pCopy->extraName = CFX_ByteString();
  m_ToolPaneButtons.push_back(pCopy);
}

// The first button of that name wins. The pointer leads to the manager's own copy and stays good
// while more buttons are added, since the list holds pointers.
PDE_ToolPaneButtonInfo* CPE_UIMgrImpl::FindToolPaneButton(const CFX_ByteString* pName) {
  if (!pName) return nullptr;
  for (PDE_ToolPaneButtonInfo* pInfo : m_ToolPaneButtons) {
    if (pInfo->name == *pName) return pInfo;
  }
  return nullptr;
}

int CPE_UIMgrImpl::RegisterTaskPaneTool(IReader_TaskPaneToolHandler* pHandler) {
  auto* pInfo = new _TASKPANETOOLINFO;
  pInfo->pHandler = pHandler;
  // Ids follow the order of registration: the third tool gets kFirstTaskPaneToolId + 2. They stay
  // unique because single tools are not removed; ReleaseTaskPaneTools drops them all, after which
  // numbering starts again.
  pInfo->nCmdId = kFirstTaskPaneToolId + static_cast<int>(m_TaskPaneTools.size());
  m_TaskPaneTools.push_back(pInfo);
  return 1;
}

IReader_TaskPaneToolHandler* CPE_UIMgrImpl::FindTaskPaneTool(int nCmdId) const {
  for (const _TASKPANETOOLINFO* pInfo : m_TaskPaneTools) {
    if (pInfo->nCmdId == nCmdId) return pInfo->pHandler;
  }
  return nullptr;
}

int CPE_UIMgrImpl::GetTaskPaneToolId(int index) const {
  // The range is tested before the cast, since a negative index would become a huge unsigned one.
  if (index < 0 || index >= CountTaskPaneTools()) return -1;
  return m_TaskPaneTools[static_cast<size_t>(index)]->nCmdId;
}

IReader_TaskPaneToolHandler* CPE_UIMgrImpl::GetTaskPaneTool(int index) const {
  if (index < 0 || index >= CountTaskPaneTools()) return nullptr;
  return m_TaskPaneTools[static_cast<size_t>(index)]->pHandler;
}

int CPE_UIMgrImpl::CountListedTaskPaneTools() const {
  int count = 0;
  for (const _TASKPANETOOLINFO* pInfo : m_TaskPaneTools) {
    // A tool may have been registered with a null handler; it keeps its id and index but is not
    // counted here, so this count can be below that of CountTaskPaneTools.
    if (pInfo->pHandler && pInfo->pHandler->IsListedInMenu()) ++count;
  }
  return count;
}

// Gives each handler its Release call, the last registered first. Handlers must not be used
// through this manager afterwards.
void CPE_UIMgrImpl::ReleaseTaskPaneTools() {
  while (!m_TaskPaneTools.empty()) {
    _TASKPANETOOLINFO* pInfo = m_TaskPaneTools.back();
    // Off the list before Release, so that a handler calling back into FindTaskPaneTool does not
    // find itself, and a nested call cannot release it twice.
    m_TaskPaneTools.pop_back();
    if (pInfo->pHandler) pInfo->pHandler->Release();
    delete pInfo;
  }
  m_bTaskPaneToolsReleased = 1;
}

// Both handles must lead to widgets, and the parent's must implement IReader_PreferencesHost.
// pPage is a window handle passed as a plain pointer. If either is unsuitable the result is 0.
int CPE_UIMgrImpl::AddPreferencePage(HWND hParent, CFX_WideString title, void* pPage) {
  auto* pHost = dynamic_cast<IReader_PreferencesHost*>(platform::GetHandleWidget(hParent));
  QWidget* pWidget = platform::GetHandleWidget(static_cast<HWND>(pPage));
  return pHost && pWidget ? pHost->AddPreferencePage(title, pWidget) : 0;
}

int CPE_UIMgrImpl::AddTaskPanelPageGroupButton(CFX_ByteString pageName, CFX_ByteString groupName,
                                               const PDE_ToolPaneButtonInfo* pInfo) {
  auto* pRecord = new TaskPanelPageGroupButtonInfo;
  pRecord->pageName = pageName;
  pRecord->groupName = groupName;
  // The button exists even without pInfo, with its default values, so a record made here has a
  // non-null pButton.
  pRecord->pButton = new PDE_ToolPaneButtonInfo;
  if (pInfo) {
    PDE_ToolPaneButtonInfo& copy = *pRecord->pButton;
    copy = *pInfo;
    // These three attributes and the extra name are not taken over from the module's description.
    copy.nAttribute3 = 0;
    copy.nAttribute5 = 0;
    copy.nAttribute7 = 0;
    copy.extraName = CFX_ByteString();
  }
  m_GroupButtons.push_back(pRecord);
  return 1;
}

// While in-place active there is no fall back to the main frame, unlike in GetCurrentFrame:
// modules get null until the in-place frame has a pane.
IReader_TaskPane* CPE_UIMgrImpl::TaskPaneForModules() const {
  IPDE_App* pApp = GetApp();
  if (pApp && pApp->IsInPlaceActive()) {
    IReader_FrameWnd* pInPlace = GetInPlaceFrame();
    return pInPlace ? pInPlace->GetTaskPane() : nullptr;
  }
  IReader_FrameWnd* pMain = GetMainFrame();
  return pMain ? pMain->GetTaskPane() : nullptr;
}

int CPE_UIMgrImpl::ShowTaskPanePage(const char* pageName, int bShow) {
  IReader_TaskPane* pPane = TaskPaneForModules();
  if (!pPane || !pageName) return 0;
  const CFX_ByteString name(pageName);
  if (!bShow) {
    // Hiding closes the whole pane, so it is done only if the named page is the one in front. A
    // request for a page behind it changes nothing.
    if (!pPane->GetHWnd() || pPane->GetActivePageName() != name) return 0;
    pPane->ShowPane(0, 0, 0);
    return 1;
  }
  // In the main frame an unknown page leaves the pane as it is; in an in-place session the pane is
  // shown even if the page was not found.
  const bool bMain = !(GetApp() && GetApp()->IsInPlaceActive());
  if (!pPane->ActivatePageByName(name) && bMain) return 0;
  pPane->ShowPane(1, 0, 1);
  return 0;
}

// For an embedded document the in-place frame is preferred, but unlike TaskPaneForModules this
// falls back to the main frame's pane.
HWND CPE_UIMgrImpl::GetTaskPaneWnd(IPDE_PEDocument* pDoc) {
  IReader_FrameWnd* pFrame = nullptr;
  if (pDoc && pDoc->IsEmbedded()) pFrame = GetInPlaceFrame();
  if (!pFrame) pFrame = GetMainFrame();
  IReader_TaskPane* pPane = pFrame ? pFrame->GetTaskPane() : nullptr;
  return pPane ? pPane->GetHWnd() : nullptr;
}

int CPE_UIMgrImpl::GetTaskPaneValue(HWND hWnd) {
  // The handle may belong to any window: one that is not a task pane fails the cast and gives 0.
  auto* pPane = dynamic_cast<IReader_TaskPane*>(platform::MessageWindow::FromHandle(hWnd));
  return pPane ? pPane->GetValue() : 0;
}

int CPE_UIMgrImpl::RemoveTaskPanePage(const char* pageName) {
  IReader_TaskPane* pPane = TaskPaneForModules();
  if (pPane && pPane->GetHWnd() && pageName) pPane->RemovePage(CFX_ByteString(pageName));
  return 1;
}

int CPE_UIMgrImpl::ShowSearchingNotice() {
  ShowMessageBox(LoadLangString("Quillon", 5213).c_str(), MB_ICONINFORMATION, CFX_WideString(),
                 nullptr, 0, nullptr);
  return 1;
}

// Keeps the names unique: 1 means the name was added, 0 that it was already there.
// CreateToolsUIMgr empties the list.
int CPE_UIMgrImpl::AddFavoriteName(const CFX_ByteString& name) {
  if (std::find(m_FavoriteNames.begin(), m_FavoriteNames.end(), name) != m_FavoriteNames.end())
    return 0;
  m_FavoriteNames.push_back(name);
  return 1;
}

// ---------------------------------------------------------------------------
// Progress, themes

IReader_UIProgress* CPE_UIMgrImpl::CreateProgress(HWND hParent, int bShowCancel) {
  HWND hOwner = hParent;
  // Without a parent the main window becomes the owner. The caller gets the new object and hands
  // it back to DestroyProgress.
  if (!hOwner && GetApp()) hOwner = GetApp()->GetMainHWnd();
  return new CReader_UIProgressEx(WidgetFromHWnd(hOwner), bShowCancel);
}

void CPE_UIMgrImpl::DestroyProgress(IReader_UIProgress* pProgress) { delete pProgress; }

IReader_Theme* CPE_UIMgrImpl::GetTheme() {
  // Made on first use and kept until the manager's destructor, so callers may hold the pointer
  // that long but must not delete it.
  if (!m_pTheme) m_pTheme = std::make_unique<CPDE_SkinTemeImpl>();
  return m_pTheme.get();
}

IReader_DialogScrollBar* CPE_UIMgrImpl::GetDialogScrollBar() {
  if (!m_pDialogScrollBar) m_pDialogScrollBar = std::make_unique<CReader_DialogScrollBar>();
  return m_pDialogScrollBar.get();
}

COLORREF CPE_UIMgrImpl::GetUIColor() { return SkinDefaultTextColor(); }

// Either flag alone is enough for the highlight colour.
COLORREF CPE_UIMgrImpl::GetUIStateColor(int bFlag1, int bFlag2) {
  return (bFlag1 || bFlag2) ? skin::kSharedHighlight : GetUIColor();
}

// ---------------------------------------------------------------------------
// Toolbars: forwarded to the toolbar set of the frame.

CReader_Toolbar* CPE_UIMgrImpl::CreateToolbar(const char* name, CFX_WideString title, HWND hFrame,
                                              CReader_ToolbarHandler* pHandler, int nFlag) {
  // Ribbon mode has no classic toolbars, so module code has to expect null here.
  if (GetApp() && GetApp()->IsRibbonMode()) return nullptr;
  CPE_ToolsUIMgr* pSet = GetToolsUIMgrOf(hFrame);
  return pSet ? pSet->CreateToolbar(name, title, hFrame, pHandler, nFlag) : nullptr;
}

// Adds up all sets, while GetToolbar takes an index within one frame's set: with 5 toolbars in the
// main frame and 3 in place the count is 8.
int CPE_UIMgrImpl::GetToolbarCount() {
  int count = 0;
  for (CPE_ToolsUIMgr* pSet : m_ToolSets) count += pSet->GetToolbarCount();
  return count;
}

CReader_Toolbar* CPE_UIMgrImpl::GetToolbar(int index, HWND hFrame) {
  CPE_ToolsUIMgr* pSet = GetToolsUIMgrOf(hFrame);
  return pSet ? pSet->GetToolbar(index) : nullptr;
}

// Locking concerns the main frame's toolbars, even during an in-place session.
int CPE_UIMgrImpl::IsToolbarsLocked() {
  IReader_FrameWnd* pMain = GetMainFrame();
  CPE_ToolsUIMgr* pSet = pMain ? pMain->GetToolsUIMgr() : nullptr;
  return pSet ? pSet->IsLocked() : 0;
}

void CPE_UIMgrImpl::LockToolbars(int bLock, int bRelayout) {
  IReader_FrameWnd* pMain = GetMainFrame();
  if (CPE_ToolsUIMgr* pSet = pMain ? pMain->GetToolsUIMgr() : nullptr)
    pSet->LockToolbars(bLock, bRelayout);
}

CReader_Toolbar* CPE_UIMgrImpl::CreateFloatingToolbar(const char* name, CFX_WideString title,
                                                      HWND hFrame) {
  // A frame handle is required here; CreateToolbar, by contrast, takes null to mean the frame of
  // the active document.
  if ((GetApp() && GetApp()->IsRibbonMode()) || !hFrame) return nullptr;
  CPE_ToolsUIMgr* pSet = GetToolsUIMgrOf(hFrame);
  return pSet ? pSet->CreateDropDownToolbar(name, title, hFrame) : nullptr;
}

CReader_Toolbar* CPE_UIMgrImpl::GetToolbarByName(const char* name, HWND hFrame, int bCreate) {
  if (GetApp() && GetApp()->IsRibbonMode()) return nullptr;
  CPE_ToolsUIMgr* pSet = GetToolsUIMgrOf(hFrame);
  return pSet ? pSet->GetToolbarByName(name, hFrame, bCreate) : nullptr;
}

// Works on the set of the current frame, which is the in-place one while that is active.
void CPE_UIMgrImpl::DockToolbar(CReader_Toolbar* pToolbar) {
  IReader_FrameWnd* pFrame = GetCurrentFrame();
  CPE_ToolsUIMgr* pSet = pFrame ? pFrame->GetToolsUIMgr() : nullptr;
  if (pSet && pToolbar) pSet->DockToolbar(pToolbar);
}

CReader_ToolbarHandler* CPE_UIMgrImpl::GetToolbarHandler(const char* name, HWND hFrame) {
  CPE_ToolsUIMgr* pSet = GetToolsUIMgrOf(hFrame);
  return pSet ? pSet->GetToolbarHandler(name, hFrame) : nullptr;
}

int CPE_UIMgrImpl::AreToolbarsHidden() {
  IReader_FrameWnd* pMain = GetMainFrame();
  return pMain ? pMain->AreToolbarsHidden() : 0;
}

void CPE_UIMgrImpl::ToggleToolbars() {
  if (IReader_FrameWnd* pMain = GetMainFrame()) pMain->ToggleToolbars();
}

void CPE_UIMgrImpl::ShowToolbar(CReader_Toolbar* pToolbar, int bShow) {
  auto* pImpl = dynamic_cast<CPE_ToolBarImpl*>(pToolbar);
  // The toolbar knows its own set, so no frame has to be looked up. A toolbar without a set is
  // ignored.
  if (pImpl && pImpl->GetSet()) pImpl->GetSet()->ShowToolbar(pToolbar, bShow);
}

// Finds the set in two steps: first by comparing the window with the toolbars each set lists,
// then, for a window in none of them, by the frame around it.
CPE_ToolsUIMgr* CPE_UIMgrImpl::ToolsUIMgrOfWindow(CPE_ToolBar* pWindow) const {
  if (!pWindow) return nullptr;
  for (CPE_ToolsUIMgr* pSet : m_ToolSets) {
    for (int i = 0; i < pSet->GetToolbarCount(); ++i) {
      if (pSet->GetToolbarImpl(i)->GetToolBarWnd() == pWindow) return pSet;
    }
  }
  // Drop-down toolbars: the set of the frame that holds the window.
  IReader_FrameWnd* pFrame = FrameOfWidget(pWindow->parentWidget());
  // A container frame stands for the in-place frame within it, so that frame's set is used.
  if (pFrame && pFrame->GetFrameKind() == PDE_FRAME_CONTAINER && pFrame->GetInPlaceFrame())
    pFrame = FrameFromHWnd(pFrame->GetInPlaceFrame());
  return pFrame ? pFrame->GetToolsUIMgr() : nullptr;
}

CPE_ToolBarBtnImpl* CPE_UIMgrImpl::FindToolbarButtonByCommand(int nCmdId, CPE_ToolBar* pWindow) const {
  CPE_ToolsUIMgr* pSet = ToolsUIMgrOfWindow(pWindow);
  // The cast is unchecked: it relies on the sets holding buttons of the CPE_ToolBarBtnImpl class.
  return pSet ? static_cast<CPE_ToolBarBtnImpl*>(pSet->FindButtonByCommand(nCmdId)) : nullptr;
}

CPE_ToolBarImpl* CPE_UIMgrImpl::FindToolbarOfButton(CPE_ToolBar* pWindow, int nCmdId) const {
  CPE_ToolsUIMgr* pSet = ToolsUIMgrOfWindow(pWindow);
  return pSet ? static_cast<CPE_ToolBarImpl*>(pSet->FindToolbarOfButton(pWindow, nCmdId)) : nullptr;
}

// Works like SetMenuItemUpdateHook, for built-in buttons: clearing takes out one listing, any
// other call adds one, and a button can be listed more than once.
void CPE_UIMgrImpl::SetToolbarButtonUpdateHook(CPE_ToolBarBtnImpl* pButton, bool bHasCallback) {
  if (!pButton || !pButton->IsBuiltIn()) return;
  auto it = std::find(m_HookedToolbarButtons.begin(), m_HookedToolbarButtons.end(), pButton);
  if (!bHasCallback && it != m_HookedToolbarButtons.end())
    m_HookedToolbarButtons.erase(it);
  else
    m_HookedToolbarButtons.push_back(pButton);
}

// Removes all listings of the button at once, which has to happen before it is deleted, since
// OnFrameUpdateCommand reads each listed button.
void CPE_UIMgrImpl::RemoveToolbarButtonUpdateHook(CPE_ToolBarBtnImpl* pButton) {
  m_HookedToolbarButtons.erase(std::remove(m_HookedToolbarButtons.begin(), m_HookedToolbarButtons.end(), pButton),
                               m_HookedToolbarButtons.end());
}

CReader_StatusBarBtn* CPE_UIMgrImpl::AddStatusBarButton(HWND hFrame,
                                                        const PDE_StatusBarBtnInfo* pInfo) {
  CPE_ToolsUIMgr* pSet = GetToolsUIMgrOf(hFrame);
  // Tested before the button is made, so a failed call leaves nothing to free.
  if (!pSet || !pInfo) return nullptr;
  auto* pButton = new CPE_StatusBarBtnImpl(*pInfo);
  pSet->AddStatusBarButton(pButton);
  return pButton;
}

void CPE_UIMgrImpl::SetToolbarButtonText(CFX_ByteString buttonName, CFX_WideString text) {
  // A null handle picks the set of the active document's frame.
  if (CPE_ToolsUIMgr* pSet = GetToolsUIMgrOf(nullptr)) pSet->SetToolbarButtonText(buttonName, text);
}

void CPE_UIMgrImpl::UpdateToolbarButton(CFX_ByteString buttonName, HWND) {
  if (CPE_ToolsUIMgr* pSet = GetToolsUIMgrOf(nullptr)) pSet->UpdateToolbarButton(buttonName);
}

// ---------------------------------------------------------------------------
// Document properties

int CPE_UIMgrImpl::AddDocPropertiesPage(HWND hTabSheet, CFX_WideString title, void* pPage,
                                        int nOrder) {
  auto* pSheet =
      dynamic_cast<IReader_DocPropertiesSheet*>(platform::MessageWindow::FromHandle(hTabSheet));
  return pSheet ? pSheet->AddPage(title, pPage, nOrder) : 0;
}

// Opens the properties through the active view and passes the wanted page on the side, in a global
// that GetRequestedPropertiesPage reads.
int CPE_UIMgrImpl::ShowDocProperties(CFX_ByteString pageName) {
  IReader_FrameWnd* pMain = GetMainFrame();
  const HWND hView = pMain ? pMain->GetActiveViewHWnd() : nullptr;
  if (!hView) return 0;
  g_RequestedPropertiesPage = pageName;
  // This has to be a send and not a post: the name is cleared on the next line, so the view must
  // have read it before the call returns.
  platform::SendMessage(hView, WM_COMMAND, MAKEWPARAM(kViewDocPropertiesCmd, 0), 0);
  g_RequestedPropertiesPage = CFX_ByteString();
  return 0;
}

void* CPE_UIMgrImpl::GetDocPropertiesSheetOwner(HWND hTabSheet) {
  auto* pSheet =
      dynamic_cast<IReader_DocPropertiesSheet*>(platform::MessageWindow::FromHandle(hTabSheet));
  return pSheet ? pSheet->GetOwner() : nullptr;
}

// ---------------------------------------------------------------------------
// Document tabs, the notice strip, navigation panels, child frames

void CPE_UIMgrImpl::UpdateDocumentTabs() {
  if (IReader_FrameWnd* pMain = GetMainFrame()) pMain->UpdateMDITabs();
}

// With bOnlyIfUnflagged set, a strip whose flag was set by SetAdvWndFlag is treated as if there
// were none.
HWND CPE_UIMgrImpl::GetAdvWnd(int bOnlyIfUnflagged) {
  IReader_FrameWnd* pMain = GetMainFrame();
  IReader_NoticeStrip* pStrip = pMain ? pMain->GetNoticeStrip() : nullptr;
  if (!pStrip || !pStrip->GetWidget()) return nullptr;
  if (bOnlyIfUnflagged && pStrip->GetFlag()) return nullptr;
  return pStrip->GetHWnd();
}

void CPE_UIMgrImpl::SetAdvWndFlag(int nValue) {
  IReader_FrameWnd* pMain = GetMainFrame();
  IReader_NoticeStrip* pStrip = pMain ? pMain->GetNoticeStrip() : nullptr;
  if (pStrip && pStrip->GetWidget()) pStrip->SetFlag(nValue);
}

int CPE_UIMgrImpl::GetStoredPoint(PDE_Point* pPoint) {
  // Without a stored point the caller gets a default one, not leftover values; the result tells
  // the two cases apart. A null pointer just asks whether a point is stored.
  if (pPoint) *pPoint = m_bStoredPointValid ? m_StoredPoint : PDE_Point();
  return m_bStoredPointValid;
}

// Mode 0 hides the notice strip, a positive mode shows it in that mode, and a negative one is
// refused.
int CPE_UIMgrImpl::ShowAdvWnd(int nMode) {
  IReader_FrameWnd* pMain = GetMainFrame();
  if (!pMain || nMode < 0) return 0;
  IReader_MDITabArea* pTabs = pMain->GetMDITabArea();
  IReader_NoticeStrip* pStrip = pMain->GetNoticeStrip();
  QWidget* pStripWnd = pStrip ? pStrip->GetWidget() : nullptr;
  if (!pTabs || !pStripWnd) return 0;
  if (nMode == 0) {
    pTabs->SetStripShown(0);
    pTabs->RecalcLayout();
    pStripWnd->hide();
    // The strip leaves the tab area after it is hidden; a later show embeds it again, because
    // HasEmbeddedWindow is then no longer true.
    pTabs->RemoveEmbeddedWindow(pStripWnd);
    pTabs->PostSizeRestored();
    return 1;
  }
  pTabs->SetStripMode(nMode);
  pTabs->SetStripShown(1);
  // Runs once the mode and the shown state are set, so that the layout can take them into account,
  // and before the width is read below.
  pTabs->RecalcLayout();
  QWidget* pTabWnd = pTabs->GetWidget();
  // Qt's right() is left + width - 1, hence the + 1. For a tab area 1000 wide this gives 1000, and
  // the strip starts at 1000 - 160 = 840. Without a tab widget the strip starts at 0.
  const int right = pTabWnd ? pTabWnd->rect().right() + 1 : kNoticeStripWidth;
  const int height = (GetApp() && GetApp()->IsRibbonMode()) ? kNoticeStripHeightRibbon
                                                            : kNoticeStripHeight;
  pStripWnd->setGeometry(right - kNoticeStripWidth, 0, kNoticeStripWidth, height);
  pStripWnd->show();
  // The test keeps repeated calls, such as a change of mode, from embedding the strip twice.
  if (!pTabs->HasEmbeddedWindow(pStripWnd)) pTabs->AddEmbeddedWindow(pStripWnd);
  pTabs->PostSizeRestored();
  return 1;
}

HWND CPE_UIMgrImpl::GetActiveFrameWnd() {
  IReader_FrameWnd* pMain = GetMainFrame();
  if (!pMain) return nullptr;
  const HWND hActive = pMain->GetActiveChildFrame();
  // If the main frame names itself as its active child, there is no child frame, and the result is
  // null.
  return hActive == pMain->GetFrameHWnd() ? nullptr : hActive;
}

// In an in-place session the handle is ignored and the in-place frame's manager is used. Otherwise
// the handle has to be that of a child frame.
IReader_NavPanelMgr* CPE_UIMgrImpl::NavPanelMgrOf(HWND hChildFrame) const {
  IPDE_App* pApp = GetApp();
  if (pApp && pApp->IsInPlaceActive()) {
    IReader_FrameWnd* pInPlace = GetInPlaceFrame();
    return pInPlace ? pInPlace->GetNavPanelMgr() : nullptr;
  }
  IReader_FrameWnd* pFrame = FrameFromHWnd(hChildFrame);
  if (!pFrame || pFrame->GetFrameKind() != PDE_FRAME_CHILD) return nullptr;
  return pFrame->GetNavPanelMgr();
}

// Like NavPanelMgrOf, but outside an in-place session it takes the main frame's active child
// instead of a given handle.
IReader_NavPanelMgr* CPE_UIMgrImpl::ActiveNavPanelMgr() const {
  IPDE_App* pApp = GetApp();
  if (pApp && pApp->IsInPlaceActive()) {
    IReader_FrameWnd* pInPlace = GetInPlaceFrame();
    return pInPlace ? pInPlace->GetNavPanelMgr() : nullptr;
  }
  IReader_FrameWnd* pMain = GetMainFrame();
  IReader_FrameWnd* pChild = pMain ? FrameFromHWnd(pMain->GetActiveChildFrame()) : nullptr;
  return pChild ? pChild->GetNavPanelMgr() : nullptr;
}

void CPE_UIMgrImpl::ShowNavPanel(const char* panelName, int bShow) {
  IReader_NavPanelMgr* pMgr = ActiveNavPanelMgr();
  // While the panels are suppressed the request is dropped, not kept for later.
  if (pMgr && !pMgr->IsSuppressed() && panelName) pMgr->ShowPanel(panelName, bShow);
}

void CPE_UIMgrImpl::ShowNavPanelTab(const char* panelName, int bShow) {
  IReader_NavPanelMgr* pMgr = ActiveNavPanelMgr();
  if (!pMgr || pMgr->IsSuppressed() || !panelName) return;
  // The list of hidden tabs changes only after the panel manager has accepted the request, so it
  // gets no names of tabs that were refused.
  if (!pMgr->ShowPanelTab(panelName, bShow)) return;
  pMgr->SetChanged(1);
  // Keeps the list of hidden names in step with the tabs: showing takes the name out, hiding puts
  // it in.
  if (bShow)
    pMgr->RemoveHiddenTabName(CFX_ByteString(panelName));
  else
    pMgr->AddHiddenTabName(CFX_ByteString(panelName));
}

int CPE_UIMgrImpl::IsNavPanelHidden(const char* panelName) {
  IReader_NavPanelMgr* pMgr = ActiveNavPanelMgr();
  // Without a manager or a name the panel counts as hidden.
  if (!pMgr || !panelName) return 1;
  return pMgr->IsPanelHidden(panelName) ? 1 : 0;
}

int CPE_UIMgrImpl::AreNavPanelsSuppressed(HWND hChildFrame) {
  IReader_NavPanelMgr* pMgr = NavPanelMgrOf(hChildFrame);
  return pMgr ? pMgr->IsSuppressed() : 0;
}

void CPE_UIMgrImpl::SuppressNavPanels(int bSuppress, HWND hChildFrame) {
  IReader_NavPanelMgr* pMgr = NavPanelMgrOf(hChildFrame);
  if (!pMgr) return;
  // The panels are switched while the suppressed state is off, in both directions: hidden before
  // it is set and shown after it is cleared. Keep this order, since a suppressed manager is one
  // that panel requests are held back from.
  if (bSuppress) {
    pMgr->ShowPanels(0, 1);
    pMgr->SetSuppressed(1);
  } else {
    pMgr->SetSuppressed(0);
    pMgr->ShowPanels(1, 1);
  }
}

void CPE_UIMgrImpl::AddToolPane(HWND hChildFrame, HWND hPane, int nBandStyle) {
  IReader_FrameWnd* pFrame = FrameFromHWnd(hChildFrame);
  // Tool panes go into child frames; the handle of any other frame is ignored.
  if (pFrame && pFrame->GetFrameKind() == PDE_FRAME_CHILD) pFrame->AddToolPane(hPane, nBandStyle);
}

void CPE_UIMgrImpl::ShowViewScrollBars(int bShow, HWND hChildFrame) {
  IReader_FrameWnd* pFrame = FrameFromHWnd(hChildFrame);
  if (pFrame && pFrame->GetFrameKind() == PDE_FRAME_CHILD) pFrame->ShowViewScrollBars(bShow);
}

void CPE_UIMgrImpl::ApplyLayoutDirection(HWND hWnd, int bNested) {
  IPDE_App* pApp = GetApp();
  ApplyWidgetLayoutDirection(WidgetFromHWnd(hWnd), pApp && pApp->IsRTLLanguage(), bNested != 0);
}

// ---------------------------------------------------------------------------
// Message boxes

int CPE_UIMgrImpl::ShowMessageBox(const FX_WCHAR* text, UINT nStyle, CFX_WideString caption,
                                  void* pCheckBox, PDE_Value, HWND hOwner) {
  // Works both ways: the check state goes in as the initial value and comes back as the user left
  // it. Null means a box without a check box.
  auto* pCheck = static_cast<PDE_MsgBoxCheckInfo*>(pCheckBox);
  IPDE_App* pApp = GetApp();
  // Owner: the given window; in browser mode the window the browser handed
  // over; else the active window, or the main window while a popup menu is
  // active.
  QWidget* pOwner = WidgetFromHWnd(hOwner);
  if (!hOwner) {
    if (pApp && pApp->IsBrowserMode()) {
      pOwner = WidgetFromHWnd(pApp->GetOwnerHWnd());
    } else {
      pOwner = QApplication::activeWindow();
      if (QApplication::activePopupWidget() || qobject_cast<QMenu*>(pOwner))
        pOwner = pApp ? WidgetFromHWnd(pApp->GetMainHWnd()) : nullptr;
    }
  }
  int nResult = 0;
  FXMSGBOXPARAMS params;
  params.cbSize = 40;
  // A handle from the caller is passed on unchanged, even if no widget was found for it.
  params.hwndOwner = hOwner ? hOwner : HWndFromWidget(pOwner);
  params.lpszText = text;
  // params keeps a bare pointer to this text, so the local string has to live until RunMessageBox
  // returns and must not change after its c_str() is taken.
  CFX_WideString title = caption;
  // An empty caption is replaced in two steps: by the language file's string, and by the fixed
  // name if that is empty too.
  if (title.IsEmpty()) title = LoadLangString("Quillon", 5238);
  if (title.IsEmpty()) title = u"Folivane";
  params.lpszCaption = title.c_str();
  // Right-to-left reading is added to the caller's style, whose own bits stay as they are.
  params.dwStyle = nStyle | ((pApp && pApp->IsRTLLanguage()) ? MB_RTLREADING : 0);
  if (pCheck) {
    params.bHasCheckBox = pCheck->bShowCheckBox;
    params.checkBoxText = pCheck->checkBoxText;
    params.nInitialCheck = pCheck->nCheckState;
  }
  params.pResult = &nResult;
  const int nButton = RunMessageBox(params, pOwner);
  if (pCheck) pCheck->nCheckState = nResult;
  return nButton;
}

// ---------------------------------------------------------------------------
// Recent-file lists

int CPE_UIMgrImpl::AddCustomRecentFileList(CFX_ByteString listName, CFX_WideString title,
                                           CFX_DIBitmap* pIcon, CFX_WideString text,
                                           int nMaxCount) {
  // The recent-file list is optional, and without one the calls of this group do nothing. Adding
  // and removing then still report 1, while the setters and the count report 0.
  if (m_pRecentFileList) m_pRecentFileList->AddCustomList(listName, title, pIcon, text, nMaxCount);
  return 1;
}

int CPE_UIMgrImpl::RemoveCustomRecentFile(CFX_ByteString listName, CFX_WideString path) {
  if (m_pRecentFileList) m_pRecentFileList->RemoveCustomFile(listName, path);
  return 1;
}

void CPE_UIMgrImpl::ClearCustomRecentFileList(CFX_ByteString listName) {
  if (m_pRecentFileList) m_pRecentFileList->ClearCustomList(listName);
}

int CPE_UIMgrImpl::SetCustomRecentFileListTitle(CFX_ByteString listName, CFX_WideString title) {
  return m_pRecentFileList ? m_pRecentFileList->SetCustomListTitle(listName, title) : 0;
}

int CPE_UIMgrImpl::SetCustomRecentFileListIcon(CFX_ByteString listName, CFX_DIBitmap* pIcon) {
  return m_pRecentFileList ? m_pRecentFileList->SetCustomListIcon(listName, pIcon) : 0;
}

int CPE_UIMgrImpl::SetCustomRecentFileListMaxCount(CFX_ByteString listName, int nMaxCount) {
  return m_pRecentFileList ? m_pRecentFileList->SetCustomListMaxCount(listName, nMaxCount) : 0;
}

int CPE_UIMgrImpl::GetCustomRecentFileCount(CFX_ByteString listName) {
  // Zero can mean an empty list as well as no list object at all.
  return m_pRecentFileList ? m_pRecentFileList->GetCustomFileCount(listName) : 0;
}

int CPE_UIMgrImpl::SetCustomRecentFileText(CFX_ByteString listName, int index,
                                           CFX_WideString text) {
  return m_pRecentFileList ? m_pRecentFileList->SetCustomFileText(listName, index, text) : 0;
}

int CPE_UIMgrImpl::SetCustomRecentFileExtra(CFX_ByteString listName, int index,
                                            CFX_WideString text) {
  return m_pRecentFileList ? m_pRecentFileList->SetCustomFileExtra(listName, index, text) : 0;
}

int CPE_UIMgrImpl::AddCustomRecentFile(CFX_ByteString listName, CFX_WideString path, int nValue1,
                                       int nValue2, CFX_WideString displayText,
                                       CFX_WideString extraText) {
  if (m_pRecentFileList)
    m_pRecentFileList->AddCustomFile(listName, path, nValue1, nValue2, displayText, extraText);
  return 1;
}

int CPE_UIMgrImpl::SetCustomRecentFileListTooltip(CFX_ByteString listName,
                                                  CFX_WideString tooltip) {
  return m_pRecentFileList ? m_pRecentFileList->SetCustomListTooltip(listName, tooltip) : 0;
}

// ---------------------------------------------------------------------------
// Command-message handlers and the frames' command routing

int CPE_UIMgrImpl::RegisterCmdMsgEventHandler(IReader_CmdMsgEventHandler* pHandler) {
  // Handlers are asked in the order they register. One registered twice is listed twice and needs
  // two calls to unregister. The manager does not own them.
  m_CmdMsgHandlers.push_back(pHandler);
  return 1;
}

int CPE_UIMgrImpl::UnregisterCmdMsgEventHandler(IReader_CmdMsgEventHandler* pHandler) {
  // Searches from the end and takes out one listing per call, the latest.
  for (size_t i = m_CmdMsgHandlers.size(); i-- > 0;) {
    if (m_CmdMsgHandlers[i] == pHandler) {
      m_CmdMsgHandlers.erase(m_CmdMsgHandlers.begin() + static_cast<long>(i));
      break;
    }
  }
  return 1;
}

// Offers a command to the handlers in turn until one returns non-zero. nCode is 0 when the command
// is to run and -1 when its state is wanted.
int CPE_UIMgrImpl::RouteCmdMsg(CFX_ByteString cmdName, int nCode, void* pExtra,
                               void* pHandlerInfo) {
  // A copy, since a handler may register or unregister others while it is called. One that is
  // unregistered during the walk can still be asked in this round, so it has to stay alive until
  // the walk ends.
  const std::vector<IReader_CmdMsgEventHandler*> handlers = m_CmdMsgHandlers;
  for (IReader_CmdMsgEventHandler* pHandler : handlers) {
    if (!pHandler) continue;
    // Each handler gets its own copy of the name, so a change made by one does not reach the next.
    CFX_ByteString name = cmdName;
    if (pHandler->OnCmdMsg(name, nCode, pExtra, pHandlerInfo)) return 1;
  }
  return 0;
}

// Uses the frame's own menu bar and falls back to the main frame's only if the frame has none. A
// command that the chosen bar does not know gives an empty name, and the message handlers are then
// not asked.
CFX_ByteString CPE_UIMgrImpl::CommandNameOf(IReader_FrameWnd* pFrame, int nCmdId) const {
  CFX_ByteString name;
  CReader_MenuBar* pBar = pFrame ? pFrame->GetMenuBar() : nullptr;
  if (!pBar) {
    IReader_FrameWnd* pMain = GetMainFrame();
    pBar = pMain ? pMain->GetMenuBar() : nullptr;
  }
  if (auto* pImpl = dynamic_cast<CPE_MenuBarImpl*>(pBar)) pImpl->GetItemNameByCommand(nCmdId, name);
  return name;
}

// Runs a command and returns 1 if something here took it; with 0 it is left to the frame. The
// order is message handlers, caption bars, visible pool items, then toolbar buttons, so a handler
// can take over any command that has a menu name.
int CPE_UIMgrImpl::OnFrameCommand(IReader_FrameWnd* pFrame, int nCmdId) {
  // A blocking frame keeps its commands from the handlers. Asking for an empty list first also
  // saves the name lookup.
  if (!m_CmdMsgHandlers.empty() && !(pFrame && pFrame->IsBlocking())) {
    const CFX_ByteString name = CommandNameOf(pFrame, nCmdId);
    if (!name.IsEmpty() && RouteCmdMsg(name, 0, nullptr, nullptr)) return 1;
  }
  // The range is half open: the first id belongs to it, the one 10000 higher does not. An id
  // within it that no bar takes goes on to the checks below.
  if (nCmdId >= kFirstCaptionButtonId && nCmdId < kFirstCaptionButtonId + kCaptionButtonRange &&
      OnCaptionBarCommand(nCmdId))
    return 1;
  if (!IsModuleCommand(nCmdId)) return 0;
  // Hidden items are passed over, so a hidden menu item cannot be run by its id; a toolbar button
  // with the same id still can.
  if (CPE_MenuItemImpl* pItem = FindPoolMenuItem(nCmdId, true)) {
    pItem->Execute();
    return 1;
  }
  CPE_ToolsUIMgr* pSet = pFrame ? pFrame->GetToolsUIMgr() : nullptr;
  return pSet ? pSet->ExecuteButtonCommand(nCmdId) : 0;
}

// Sets the enabled state, check mark and text for one command and returns 1 if it did. Hooks come
// first and decide even in a blocking frame; then come message handlers, toolbar buttons, pool
// items and status-bar buttons.
int CPE_UIMgrImpl::OnFrameUpdateCommand(IReader_FrameWnd* pFrame, CCmdUI* pCmdUI) {
  if (!pCmdUI) return 0;
  const int nCmdId = static_cast<int>(pCmdUI->m_nID);
  const bool bBlocking = pFrame && pFrame->IsBlocking();
  for (CPE_ToolBarBtnImpl* pButton : m_HookedToolbarButtons) {
    // The callback is tested again because a listed button may no longer have one; such a button
    // must not decide the state.
    if (pButton->GetLookupId() == nCmdId && pButton->GetEnableProc()) {
      pCmdUI->Enable(pButton->IsEnabled() ? TRUE : FALSE);
      // Returning right after the callback matters: it may change the hook list, and the walk must
      // not go on over a changed list.
      return 1;
    }
  }
  for (CPE_MenuItemImpl* pItem : m_HookedMenuItems) {
    if (pItem->GetCommandId() == nCmdId && pItem->GetEnableProc()) {
      pCmdUI->Enable(pItem->IsEnabled() ? TRUE : FALSE);
      return 1;
    }
  }
  if (!m_CmdMsgHandlers.empty() && !bBlocking) {
    const CFX_ByteString name = CommandNameOf(pFrame, nCmdId);
    // The handler gets pCmdUI as the extra pointer and sets the state itself.
    if (!name.IsEmpty() && RouteCmdMsg(name, -1, pCmdUI, nullptr)) return 1;
  }
  if (!IsModuleCommand(nCmdId)) return 0;
  // While the frame blocks, every module command that gets this far is greyed and unchecked
  // without asking its callbacks.
  if (bBlocking) {
    pCmdUI->Enable(FALSE);
    pCmdUI->SetCheck(0);
    return 1;
  }
  CPE_ToolsUIMgr* pSet = pFrame ? pFrame->GetToolsUIMgr() : nullptr;
  if (pSet && pSet->UpdateButtonCommand(nCmdId, pCmdUI)) return 1;
  if (CPE_MenuItemImpl* pItem = FindPoolMenuItem(nCmdId, false)) {
    // An item without an enable callback counts as enabled.
    pCmdUI->Enable(pItem->GetEnableProc() ? (pItem->IsEnabled() ? TRUE : FALSE) : TRUE);
    // The title is passed on once after each change, not on every update, and clearing the mark is
    // what stops the repetition.
    if (pItem->IsTitleChanged()) {
      pCmdUI->SetText(pItem->GetTitle());
      pItem->ClearTitleChanged();
    }
    pCmdUI->SetCheck(pItem->IsChecked() ? 1 : 0);
    return 1;
  }
  // Unlike the searches above, this one does not stop at the first match: if several status-bar
  // buttons share the id, the last one with a callback decides.
  int bDecided = 0;
  for (int i = 0; pSet && i < pSet->CountStatusBarButtons(); ++i) {
    auto* pButton = dynamic_cast<CPE_StatusBarBtnImpl*>(pSet->GetStatusBarButton(i));
    if (!pButton || pButton->GetCommandId() != nCmdId) continue;
    if (PDE_ComputeEnabledProc enabled = pButton->GetEnableProc())
      pCmdUI->Enable(enabled(pButton->GetUserData()) ? TRUE : FALSE);
    if (PDE_ComputeMarkedProc checked = pButton->GetCheckProc())
      pCmdUI->SetCheck(checked(pButton->GetUserData()) ? 1 : 0);
    // Set even if the button has neither callback: the command is then known, and its state stays
    // as it was.
    bDecided = 1;
  }
  return bDecided;
}
