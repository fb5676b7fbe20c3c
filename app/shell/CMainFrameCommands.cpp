// The main frame's own commands and messages: Close All and the document-tab
// commands with their menu, files changed on disk when the program becomes
// active, the end of the user's session, and window-update locking.

#include <QApplication>

#include <algorithm>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QLayout>
#include <QTabBar>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "api/CCmdUI.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuItem.h"
#include "app/dialogs/common/calculation_order.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "api/IPDE_PEDocument.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/dialogs/shell/CReLoadPromptDlg.h"
#include "app/shell/CMainFrame.h"
#include "platform/ui/qt_string.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_View.h"
#include "platform/paths/special_folders.h"
#include "platform/ui/menu_handles.h"

namespace {

// The tab menu's actions carry command ids as their data, OnFrameCommand runs an id and
// OnFrameUpdateCommand sets its enabled state. The two switches are separate, so a new tab command
// needs a case in each: without the first it is reported as unhandled, without the second its menu
// item keeps the state it was loaded with.
constexpr UINT ID_CLOSE_TAB = 3287;
constexpr UINT ID_CLOSE_ALL = 3288;
constexpr UINT ID_CLOSE_OTHERS = 3289;
constexpr UINT ID_CLOSE_LEFT = 3290;
constexpr UINT ID_CLOSE_RIGHT = 3291;
constexpr UINT ID_PRINT_TAB = 3292;
constexpr UINT ID_CLOSE_ALL_DOCUMENTS = 3303;
constexpr UINT ID_FROM_FILE = 4035;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT kTabMenuResource = 3286;
constexpr UINT kPageMenuResource = 3234;
constexpr UINT ID_SHOW_TOOLBARS = 3204;
constexpr UINT ID_EDIT_PASTE = 57637;
// Single-bit masks for IsAllowed. The update handler asks for 4 before offering to print a tab,
// and for 8 before offering the text, image and calculation-order commands.
constexpr DWORD kPrintPermission = 4;
constexpr DWORD kModifyPermission = 8;
constexpr UINT ID_GENERAL_PREFS = 3186;
constexpr UINT ID_TOOLBAR_INTERFACE = 3184;
constexpr UINT ID_DOCK_ALL_TOOLBARS = 3206;
constexpr UINT ID_EDIT_TEXT_AND_IMAGES = 33353;
constexpr UINT ID_ADD_IMAGE = 33354;
constexpr UINT ID_ADD_TEXT = 33355;
constexpr UINT ID_FIELD_CALCULATION_ORDER = 33356;

}  // namespace

// ---------------------------------------------------------------------------
// Close All

int CMainFrame::CloseAllDocumentFrames() {
  // Full screen ends before any frame closes, while the active view still exists to do it. Without
  // a view the frame leaves full screen itself.
  if (m_bFullScreen) {
    if (CPE_View* pView = GetActiveView())
      pView->LeaveFullScreen();
    else
      LeaveFullScreen();
  }
  // Closing a frame can destroy it, so the walk uses its own list of QPointers. An entry turns
  // null when its frame is deleted, and the loop skips it.
  std::vector<QPointer<CPE_ChildFrame>> frames;
  for (CPE_ChildFrame* pFrame : GetChildFrames())
    frames.emplace_back(pFrame);
  // Runs before the first close, so the user's accelerators are saved even when a later save
  // prompt is cancelled.
  if (m_pAccelMgr)
    m_pAccelMgr->SaveUserAccelerators();
  // The test compares i and then decrements it, which lets an unsigned index count down to 0
  // without wrapping. Three frames give 2, 1, 0; with no frames the body never runs and the method
  // goes straight on to the settings.
  for (size_t i = frames.size(); i-- > 0;) {
    CPE_ChildFrame* pFrame = frames[i];
    if (!pFrame)
      continue;
    // A cancelled save prompt stops the walk: the earlier tabs and the
    // stored settings stay as they are.
    if (!pFrame->CloseFrame())
      return 0;
  }
  // Every window closed: only now are the settings groups rewritten.
  if (CPE_AppImpl* pHost = GetHostApp()) {
    IReader_RegistryManager* pStore = pHost->GetRegistryManager();
    // The old sections go first so that no outdated entry survives. Deleting them after SaveAll
    // would also drop whatever it had just stored there.
    pStore->DeleteSection(u"Settings");
    pStore->DeleteSection(u"Windows\\ControlBars-Summary");
    CPE_Preferences::Get().SaveAll();
    pHost->SetActiveDocument(nullptr);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Document-tab commands

BOOL CMainFrame::OnFrameCommand(UINT nID) {
  // Returns TRUE for each id it knows, even when there is nothing to act on or the user cancels a
  // close, and FALSE for an id that is not handled here.
  const std::vector<CPE_ChildFrame*> frames = GetChildFrames();
  const int nCount = static_cast<int>(frames.size());
  // Stays -1 when no listed frame is the active one. The tab commands test for that before they
  // use it as an index.
  int nActive = -1;
  for (int i = 0; i < nCount; ++i) {
    if (frames[i] == GetActiveChildFrame())
      nActive = i;
  }
  std::vector<QPointer<CPE_ChildFrame>> guarded(frames.begin(), frames.end());
  // A frame that has already gone counts as closed and gives 1, so the loops carry on. Only a
  // frame that refuses to close gives 0 and ends them.
  auto close = [&guarded](int index) {
    CPE_ChildFrame* pFrame = guarded[index];
    return pFrame ? pFrame->CloseFrame() : 1;
  };
  switch (nID) {
    case ID_CLOSE_ALL:
    case ID_CLOSE_ALL_DOCUMENTS:
      CloseAllDocumentFrames();
      return TRUE;
    case ID_CLOSE_TAB:
      if (nActive >= 0)
        close(nActive);
      return TRUE;
    case ID_CLOSE_OTHERS:
      // The indexes refer to the list taken at the start, so they do not shift as frames close.
      // With four tabs and tab 1 active, the order is 3, 2, 0.
      for (int i = nCount - 1; i >= 0 && nActive >= 0; --i) {
        if (i != nActive && !close(i))
          break;
      }
      return TRUE;
    case ID_CLOSE_LEFT:
      if (nActive < 0)
        return TRUE;
      for (int i = nActive - 1; i >= 0; --i) {
        if (!close(i))
          break;
      }
      // The list is fetched again because the pointers in frames may belong to frames that have
      // just been closed.
      if (const std::vector<CPE_ChildFrame*> left = GetChildFrames(); !left.empty())
        ActivateFrame(left.front());
      return TRUE;
    case ID_CLOSE_RIGHT:
      if (nActive < 0)
        return TRUE;
      for (int i = nCount - 1; i > nActive; --i) {
        if (!close(i))
          break;
      }
      if (nActive >= 1) {
        // Only frames with a higher index were closed, so nActive still fits the fresh list: with
        // five tabs and tab 1 active, 4, 3 and 2 close and index 1 is unchanged. The size check
        // covers a list that came out shorter.
        const std::vector<CPE_ChildFrame*> left = GetChildFrames();
        if (nActive < static_cast<int>(left.size()))
          ActivateFrame(left[static_cast<size_t>(nActive)]);
      }
      return TRUE;
    case ID_PRINT_TAB:
      if (CPE_View* pView = GetActiveView())
        pView->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
      return TRUE;
    case ID_PRINT_ALL_TABS:
      OnPrintAllTabs();
      return TRUE;
    case ID_FROM_FILE:
      ConvertToPdf(CFX_WideString());
      return TRUE;
    case ID_DOCK_ALL_TOOLBARS:
      // Without a host the read-mode test counts as false, so the toolbars are still docked.
      if (m_pToolsUIMgr && !(GetHostApp() && GetHostApp()->IsReadMode()))
        m_pToolsUIMgr->DockFloatingToolbars(this);
      return TRUE;
    case ID_EDIT_TEXT_AND_IMAGES:
    case ID_ADD_TEXT:
    case ID_ADD_IMAGE:
      if (CPE_AppImpl* pHost = GetHostApp()) {
        // The three commands differ only in the tool they select: 33353 picks the first name,
        // 33355 the second, and the remaining id, 33354, falls through to the last.
        pHost->SetCurrentToolByName(nID == ID_EDIT_TEXT_AND_IMAGES ? "EditTextAndImages"
                                    : nID == ID_ADD_TEXT           ? "ContentAddTextObj"
                                                                   : "ContentEditImageObj",
                                    1);
      }
      return TRUE;
    case ID_FIELD_CALCULATION_ORDER:
      if (CPE_AppImpl* pHost = GetHostApp())
        EditDocumentCalculationOrder(pHost, pHost->GetActiveDocument(), GetSafeHwnd());
      return TRUE;
    case ID_TOOLBAR_INTERFACE:
    case 63782:
      return TRUE;  // nothing to do
    default:
      return FALSE;
  }
}

// Returns 1 when it has set the state for the id and 0 when it left pCmdUI untouched.
// ShowTabBarMenu calls it as well, through an adapter, so the cases must work with any CCmdUI and
// not just one tied to a real menu.
int CMainFrame::OnFrameUpdateCommand(CCmdUI* pCmdUI) {
  const std::vector<CPE_ChildFrame*> frames = GetChildFrames();
  const int nCount = static_cast<int>(frames.size());
  int nActive = -1;
  for (int i = 0; i < nCount; ++i) {
    if (frames[i] == GetActiveChildFrame())
      nActive = i;
  }
  switch (pCmdUI->m_nID) {
    case ID_CLOSE_TAB:
    case ID_CLOSE_ALL:
    case ID_FROM_FILE:
      pCmdUI->Enable(TRUE);
      return 1;
    case ID_CLOSE_ALL_DOCUMENTS:
      pCmdUI->Enable(FALSE);
      return 1;
    case ID_CLOSE_OTHERS:
      pCmdUI->Enable(nCount > 1);
      return 1;
    case ID_CLOSE_LEFT:
      // With three tabs, closing to the left is offered for active index 1 or 2 and closing to the
      // right for 0 or 1. An index of -1 disables both.
      pCmdUI->Enable(nActive > 0);
      return 1;
    case ID_CLOSE_RIGHT:
      pCmdUI->Enable(nActive >= 0 && nActive < nCount - 1);
      return 1;
    case ID_PRINT_TAB: {
      CPE_ChildFrame* pFrame = GetActiveChildFrame();
      CPE_Document* pDoc = pFrame ? pFrame->GetActiveDocument() : nullptr;
      CPE_DocumentImpl* pImpl = pDoc ? pDoc->GetDocumentImpl() : nullptr;
      // A missing frame, document or implementation leaves pImpl null, which disables the command
      // just as a denied permission does.
      pCmdUI->Enable(pImpl && pImpl->IsAllowed(kPrintPermission));
      return 1;
    }
    case ID_PRINT_ALL_TABS:
      pCmdUI->Enable(nCount >= 2);
      return 1;
    case ID_GENERAL_PREFS:
      pCmdUI->Enable(!m_bFullScreen);
      return 1;
    case 3151:
    case 3152:
    case 3153:
    case 5011:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(0);
      return 1;
    case ID_DOCK_ALL_TOOLBARS:
      pCmdUI->Enable(m_pToolsUIMgr && m_pToolsUIMgr->HasFloatingToolbar());
      return 1;
    case ID_EDIT_TEXT_AND_IMAGES:
    case ID_ADD_TEXT:
    case ID_ADD_IMAGE: {
      CPE_AppImpl* pHost = GetHostApp();
      IPDE_PEDocument* pDoc = pHost ? pHost->GetActiveDocument() : nullptr;
      pCmdUI->Enable(pDoc && pDoc->IsAllowed(kModifyPermission));
      return 1;
    }
    case ID_FIELD_CALCULATION_ORDER: {
      // Offered for a form whose fields have a calculation order.
      CPE_AppImpl* pHost = GetHostApp();
      IPDE_PEDocument* pDoc = pHost ? pHost->GetActiveDocument() : nullptr;
      PDE_FormFieldArray fields;
      // The fields are collected only when modification is allowed. Otherwise the array stays
      // empty, and the emptiness test below disables the command for both reasons.
      if (pDoc && pDoc->IsAllowed(kModifyPermission))
        CollectCalculationOrder(pDoc, fields);
      pCmdUI->Enable(!fields.IsEmpty());
      return 1;
    }
    default:
      break;
  }
  return 0;
}

void CMainFrame::ShowTabBarMenu(const QPoint& globalPos) {
  CPE_AppImpl* pHost = GetHostApp();
  if (!pHost)
    return;
  HMENU hMenu = platform::LoadMenuHandle("Quillon", kTabMenuResource);
  QMenu* pMenu = platform::QMenuFromHMenu(hMenu);
  // The loaded resource is a bar whose first entry holds the real popup as its submenu. The popup
  // belongs to that bar, so hMenu must stay alive until tracking has ended.
  QMenu* pPopup = (pMenu && !pMenu->actions().isEmpty()) ? pMenu->actions().front()->menu() : nullptr;
  if (!pPopup) {
    platform::DestroyMenuHandle(hMenu);
    return;
  }
  pHost->TranslateMenu(1, nullptr, "Quillon", hMenu, kTabMenuResource);
  // Item states as the commands' updates decide.
  HMENU hPopup = platform::HMenuFromQMenu(pPopup);
  for (QAction* pAction : pPopup->actions()) {
    // Separators and actions without data have no command id to ask about.
    if (pAction->isSeparator() || !pAction->data().isValid())
      continue;
    // Lets the update handler work on a QAction: Enable is passed on, while check marks and text
    // changes are ignored.
    struct ActionUI : CCmdUI {
      QAction* pAction;
      void Enable(BOOL bOn) override { pAction->setEnabled(bOn != FALSE); }
      void SetCheck(int) override {}
      void SetText(const CFX_WideString&) override {}
    } cmdUI;
    cmdUI.pAction = pAction;
    cmdUI.m_nID = pAction->data().toUInt();
    OnFrameUpdateCommand(&cmdUI);
  }
  const int nCmd = pHost->TrackAppPopupMenu(hPopup, globalPos.x(), globalPos.y(), 1, GetSafeHwnd(),
                                            nullptr, 0);
  // The choice is already held as a plain number, so the menu can be destroyed before the command
  // runs. A result of zero or less runs nothing.
  platform::DestroyMenuHandle(hMenu);
  if (nCmd > 0)
    OnCommand(static_cast<UINT>(nCmd));
}

// ---------------------------------------------------------------------------
// The toolbar area's context menu

QMenu* CMainFrame::createPopupMenu() {
  // Qt returns null here when the window has no toolbars or dock widgets to list. A menu is then
  // created below, but only if there are additions to put in it.
  QMenu* pPopup = QMainWindow::createPopupMenu();
  CPE_AppImpl* pHost = GetHostApp();
  IReader_UIMgr* pUIMgr = pHost ? pHost->GetUIMgr() : nullptr;
  CReader_Menu* pAdditions = pUIMgr ? pUIMgr->CreateMenu() : nullptr;
  if (!pAdditions)
    return pPopup;
  // The additions are gathered in a separate host menu and then copied into the Qt popup. If
  // nothing was added, that menu is destroyed at once and Qt's own result is returned unchanged.
  pUIMgr->InvokeContextMenuAdditions(pAdditions, "Toolbar");
  if (pAdditions->GetItemCount() == 0) {
    pUIMgr->DestroyMenu(pAdditions);
    return pPopup;
  }
  if (!pPopup)
    pPopup = new QMenu(this);
  for (int i = 0; i < pAdditions->GetItemCount(); ++i) {
    CReader_MenuItem* pItem = pAdditions->GetItem(i);
    if (!pItem)
      continue;
    if (pItem->IsSeparator()) {
      pPopup->addSeparator();
      continue;
    }
    QAction* pAction = pPopup->addAction(platform::ToQString(pItem->GetTitle()));
    pAction->setObjectName(QString::fromUtf8(pItem->GetName().c_str()));
    // The action keeps a bare pointer to the host's item, so pAdditions has to outlive the popup.
    // That is why it is destroyed from the popup's destroyed signal and not at the end of this
    // method.
    connect(pAction, &QAction::triggered, this, [pItem] { pItem->Execute(); });
  }
  // The items live as long as the menu that shows them.
  connect(pPopup, &QObject::destroyed, this, [pUIMgr, pAdditions] { pUIMgr->DestroyMenu(pAdditions); });
  return pPopup;
}

// ---------------------------------------------------------------------------
// The page context menu

int CMainFrame::ShowPageContextMenu(int x, int y) {
  // Returns 1 when the menu was put up, even if the user dismissed it without choosing, and 0 when
  // it could not be built or the allowed list left no command in it.
  CPE_AppImpl* pHost = GetHostApp();
  IReader_UIMgr* pUIMgr = pHost ? pHost->GetUIMgr() : nullptr;
  if (!pUIMgr)
    return 0;
  HMENU hMenu = platform::LoadMenuHandle("Quillon", kPageMenuResource);
  QMenu* pResource = platform::QMenuFromHMenu(hMenu);
  QMenu* pPopup =
      (pResource && !pResource->actions().isEmpty()) ? pResource->actions().front()->menu() : nullptr;
  CReader_Menu* pMenu = pPopup ? pUIMgr->CreateMenu() : nullptr;
  if (!pMenu) {
    platform::DestroyMenuHandle(hMenu);
    return 0;
  }
  auto* pUIMgrImpl = dynamic_cast<CPE_UIMgrImpl*>(pUIMgr);
  // The point is stored before additions are invoked and commands run, so both can use the place
  // that was clicked. With another manager implementation the cast gives null, and the stored
  // point and the in-command mark are left out.
  if (pUIMgrImpl)
    pUIMgrImpl->SetStoredPoint(PDE_Point{x, y});
  // From here on there is no early return, so the flag, the stored point and both menus are always
  // reset or released at the end. Keep it that way when adding a branch.
  m_bContextMenuActive = 1;
  // Translation comes before loading, so that the host menu is filled from the translated entries.
  pHost->TranslateMenu(1, nullptr, "Quillon", hMenu, kPageMenuResource);
  pMenu->LoadFromWindowsMenu(platform::HMenuFromQMenu(pPopup));
  // "Show Toolbars" only when there are toolbars, and not over a document
  // in place whose toolbars show.
  if (!m_pToolsUIMgr || m_pToolsUIMgr->GetToolbarCount() == 0 ||
      (pHost->IsInPlaceActive() && m_pToolsUIMgr->AnyToolbarVisible())) {
    if (CReader_MenuItem* pItem = pMenu->FindItemByCommand(ID_SHOW_TOOLBARS))
      pMenu->RemoveItem(pItem);
  }
  pUIMgr->InvokeContextMenuAdditions(pMenu, "Page");
  bool bShow = true;
  // An empty list means no restriction. The filter runs after the additions were invoked, so added
  // items are subject to it too.
  if (!m_AllowedContextCommands.empty()) {
    const auto allowed = [this](int nId) {
      return std::find(m_AllowedContextCommands.begin(), m_AllowedContextCommands.end(), nId) !=
             m_AllowedContextCommands.end();
    };
    bool bAnyCommand = false;
    // Runs backwards because removing an item moves the later ones down. Of items 0, 1 and 2 with
    // only 0 allowed, 2 goes and then 1, and no item is skipped. Separators stay and do not count
    // as commands.
    for (int i = pMenu->GetItemCount() - 1; i >= 0; --i) {
      CReader_MenuItem* pItem = pMenu->GetItem(i);
      if (!pItem || pItem->IsSeparator())
        continue;
      // The annotation paste item is matched by name, so allowing the ordinary paste command also
      // keeps this item when its own id is not listed.
      const bool bKeep = allowed(pItem->GetCommandId()) ||
                         (pItem->GetName() == "PasteAnnot" && allowed(ID_EDIT_PASTE));
      if (bKeep)
        bAnyCommand = true;
      else
        pMenu->RemoveItem(pItem);
    }
    bShow = bAnyCommand;
  }
  if (bShow) {
    if (CReader_MenuItem* pChosen = pMenu->TrackPopup(GetSafeHwnd(), x, y)) {
      // The mark covers the command's whole run: Execute and SendMessage both return only when the
      // handler has finished, and the mark is then cleared. An item with its own procedure runs
      // that; the others go through the window as a command.
      if (pUIMgrImpl)
        pUIMgrImpl->SetInCommand(1);
      if (pChosen->GetExecuteProc())
        pChosen->Execute();
      else
        SendMessage(WM_COMMAND, static_cast<WPARAM>(pChosen->GetCommandId()), 0);
      if (pUIMgrImpl)
        pUIMgrImpl->SetInCommand(0);
    }
  }
  m_bContextMenuActive = 0;
  // A later paste from the Edit menu goes where pastes go, not to this
  // menu's point.
  if (pUIMgrImpl)
    pUIMgrImpl->ClearStoredPoint();
  pUIMgr->DestroyMenu(pMenu);
  platform::DestroyMenuHandle(hMenu);
  return bShow ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Files changed on disk

void CMainFrame::CheckFilesChangedOnDisk() {
  CPE_MultiDocTemplate* pTemplate = m_pApp ? m_pApp->GetPDFTemplate() : nullptr;
  if (!pTemplate)
    return;
  // Works on a copy of the template's list, because the prompt and the reload run inside the loop
  // and could change the original.
  for (CPE_Document* pDoc : std::vector<CPE_Document*>(pTemplate->GetDocuments())) {
    CPE_DocumentImpl* pImpl = pDoc ? pDoc->GetDocumentImpl() : nullptr;
    // A document whose reload is already under way is passed over, so the user is not asked twice
    // about the same change.
    if (!pImpl || pImpl->IsReloadPending())
      continue;
    const CFX_ByteString stored = pImpl->GetFileTime();
    // Both times are in the same text form: the stored one from when the file was last taken over,
    // the other read now. Equal times, an older file or an empty time on either side count as no
    // change.
    const CFX_ByteString now = pImpl->FormatFileTime();
    // The times are written year first, so text order is time order.
    if (stored.IsEmpty() || now.IsEmpty() || !(stored < now))
      continue;
    CFX_WideString path;
    pImpl->GetFilePath(path, 1, 0);  // the user's file, also behind a private copy
    // The prompt asks until the user ticks "remember" for the document;
    // from then on the remembered answer stands.
    int remember = pDoc->GetReloadRemember();
    int decision = pDoc->GetReloadDecision();
    const BOOL reload = RunReloadPrompt(pImpl, &remember, &decision, this, GetHostApp());
    pDoc->SetReloadAnswers(remember, decision);
    if (!reload)
      continue;  // the old time stays: the next activation asks again
    // Taking over the new time before the reload makes the next check find equal times, so it does
    // not ask again about this change.
    pImpl->SetFileTime(now);
    // A document read through a temporary copy is read again through one.
    if (pDoc->ReloadFromCopy())
      continue;
    // The document's reload road.
    if (CPE_View* pView = pDoc->GetFirstView()) {
      // The flag is raised before the reload is handed to the view, so a check that runs in the
      // meantime skips this document.
      pImpl->SetReloadPending(1);
      pView->PostReload(path);
    }
  }
}

// ---------------------------------------------------------------------------
// The frame's own messages

LRESULT CMainFrame::OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kLayoutMessage:
      // Dropping the cached layout makes Qt work out sizes afresh, and updateGeometry reports that
      // the frame's own size hint may have changed.
      if (QLayout* pLayout = layout())
        pLayout->invalidate();
      updateGeometry();
      return 0;
    case kToolSwitchMessage:
      // Posted in this process only; the tool is one the host lists.
      if (CPE_AppImpl* pHost = GetHostApp()) {
        // The pointer is only compared with the host's tools until one matches. A tool that left
        // the list between posting and delivery is ignored and never dereferenced.
        auto* pTool = reinterpret_cast<IPDE_Tool*>(wParam);
        for (int i = 0; i < pHost->CountTools(); ++i) {
          if (pHost->GetTool(i) == pTool) {
            pHost->OnToolSwitchMessage(pTool, static_cast<int>(lParam));
            break;
          }
        }
      }
      return 0;
    case kRemovableDriveMessage:
      SetRunFromRemovableDrive(IsRemovableDrive(platform::GetProgramPath()) ? 1 : 0);
      return 0;
    case kFreeStringMessage:
      // The sender gave the string away: it is freed here.
      delete reinterpret_cast<CFX_WideString*>(lParam);
      return 0;
    case 1154:
      return 1;
    default:
      return 0;
  }
}

namespace {

// The number of lines of the mount table behind `fd`, read from its start.
int CountMounts(int fd) {
  // The descriptor stays open between calls and the last read left it at the end, so without the
  // seek a second count would find nothing.
  if (fd < 0 || ::lseek(fd, 0, SEEK_SET) < 0)
    return 0;
  int lines = 0;
  char buffer[4096];
  // Reads block by block until read gives 0 at the end or a negative value on error. Each mount
  // takes one line, so counting newlines counts mounts even when a line spans two blocks.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;)
    lines += static_cast<int>(std::count(buffer, buffer + n, '\n'));
  return lines;
}

}  // namespace

void CMainFrame::SetRunFromRemovableDrive(int bRemovable) {
  // Clearing the flag leaves an existing watch running, but OnDeviceRemovalComplete then does
  // nothing. Setting it again reuses that watch instead of opening a second one.
  m_bRemovableDrive = bRemovable ? 1 : 0;
  if (!m_bRemovableDrive || m_pMountWatch)
    return;
  // The kernel marks the mount table with an urgent condition whenever it
  // changes; a table that got shorter lost a device.
  m_nMountFd = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
  if (m_nMountFd < 0)
    return;
  // The first count is the baseline and has to be taken before the notifier can fire, or the first
  // change would have nothing to be compared with.
  m_nMountCount = CountMounts(m_nMountFd);
  // The notifier does not own the descriptor, so m_nMountFd must stay open for as long as the
  // notifier exists.
  m_pMountWatch = new QSocketNotifier(m_nMountFd, QSocketNotifier::Exception, this);
  connect(m_pMountWatch, &QSocketNotifier::activated, this, [this] {
    const int count = CountMounts(m_nMountFd);
    const bool removed = count < m_nMountCount;
    // The baseline follows each change, up or down. Going from 30 to 31 mounts only raises it, and
    // a later drop back to 30 then counts as a removal.
    m_nMountCount = count;
    if (removed)
      OnDeviceRemovalComplete();
  });
}

void CMainFrame::OnDeviceRemovalComplete() {
  // The mount watch reports any lost mount, not specifically the program's own drive. The flag is
  // checked here because it may have been cleared since the watch was set up.
  if (m_bRemovableDrive)
    close();
}

bool CMainFrame::IsRemovableDrive(const std::string& path) {
  struct stat info;
  if (path.empty() || ::stat(path.c_str(), &info) != 0)
    return false;
  // The block device of the file's file system, as the kernel lists it.
  char link[64];
  // The device number becomes a path such as /sys/dev/block/8:17, which is a link into the device
  // tree. Resolving it gives the full chain of parents that the tests below need. A file system
  // without a block device, such as tmpfs, has no entry there, so it ends as not removable.
  std::snprintf(link, sizeof(link), "/sys/dev/block/%u:%u", major(info.st_dev), minor(info.st_dev));
  std::error_code error;
  std::filesystem::path device = std::filesystem::canonical(link, error);
  if (error)
    return false;
  // Attached through USB anywhere up the device path.
  if (device.string().find("/usb") != std::string::npos)
    return true;
  // A partition's disk is its parent folder; the disk says whether it is
  // removable.
  for (int level = 0; level < 2; ++level) {
    // For a partition such as sdb1 the first pass finds no readable value and moves up to sdb,
    // where the second pass reads the disk's own file. For a whole disk the first pass already
    // decides. If neither gives a number, the answer is false.
    std::ifstream removable(device / "removable");
    int value = 0;
    if (removable >> value)
      return value == 1;
    device = device.parent_path();
  }
  return false;
}

// ---------------------------------------------------------------------------
// Window-update locking

void CMainFrame::LockWindowUpdate(BOOL bLock) {
  // Locks are not counted: a single unlock turns painting back on however many locks came before.
  // The update then schedules a repaint for whatever changed in the meantime.
  setUpdatesEnabled(!bLock);
  if (!bLock)
    update();
}
