// The main frame's keyboard: the accelerator tables, the pre-translation of
// the program's input events and the menu bar's model through which keys,
// menu items and modules name commands.

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QSessionManager>
#include <QTabBar>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <map>

#include "api/CCmdUI.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Tool.h"
#include "api/CReader_ToolbarButton.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/dialogs/controls/CPDE_SliderCtrl.h"
#include "app/shell/CAdvWnd.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "app/ui/uimgr/CPE_MenuBar.h"
#include "app/ui/uimgr/CPE_MenuBarImpl.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include "app/core/ui_translation.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kAcceleratorResource = 6669;
constexpr UINT kMenuNamesResource = 3294;
constexpr int kEditCommands[] = {57634, 57635, 57637, 57642};  // Copy, Cut, Paste, Select All

bool IsWithin(const QObject* pObject, const QWidget* pAncestor) {
  for (const QObject* p = pObject; p && pAncestor; p = p->parent()) {
    if (p == pAncestor)
      return true;
  }
  return false;
}

// A key typed with AltGr (the group switch, or Ctrl+Alt giving a printable
// character) is text, never a shortcut.
bool IsAltGrText(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods & Qt::GroupSwitchModifier)
    return true;
  if ((mods & Qt::ControlModifier) && (mods & Qt::AltModifier)) {
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
  }
  return false;
}

}  // namespace

void CollectNames(const std::vector<platform::MenuItemTemplate>& items,
                  std::map<UINT, CFX_WideString>* out) {
  for (const platform::MenuItemTemplate& item : items) {
    if (item.popup || !item.children.empty())
      CollectNames(item.children, out);
    else if (item.id && !item.text.IsEmpty())
      out->emplace(item.id, item.text);
  }
}

std::map<UINT, CFX_WideString> NamesById(const std::vector<platform::MenuItemTemplate>& items) {
  std::map<UINT, CFX_WideString> names;
  CollectNames(items, &names);
  return names;
}

// The key names of the menu bar's entries, laid out as the bar: a command
// is named by its id (as its own popup names it when it has one there), a
// popup by its order among its level's popups, so
// entries added to the bar later keep the others' names.
std::vector<platform::MenuItemTemplate> NamesFor(const std::vector<platform::MenuItemTemplate>& items,
                                                 const std::vector<platform::MenuItemTemplate>* pNames,
                                                 const std::map<UINT, CFX_WideString>& byId) {
  std::vector<const platform::MenuItemTemplate*> popups;
  if (pNames) {
    for (const platform::MenuItemTemplate& name : *pNames) {
      if (name.popup || !name.children.empty())
        popups.push_back(&name);
    }
  }
  std::vector<platform::MenuItemTemplate> result;
  size_t nPopup = 0;
  for (const platform::MenuItemTemplate& item : items) {
    platform::MenuItemTemplate named = item;
    if (item.popup || !item.children.empty()) {
      const platform::MenuItemTemplate* pName = nPopup < popups.size() ? popups[nPopup] : nullptr;
      ++nPopup;
      named.text = pName ? pName->text : CFX_WideString();
      named.children = NamesFor(item.children, pName ? &pName->children : nullptr, byId);
    } else if (!item.separator) {
      // A command in two popups takes the name its own popup gives it.
      const platform::MenuItemTemplate* pLocal = nullptr;
      for (size_t i = 0; pNames && i < pNames->size() && !pLocal; ++i) {
        const platform::MenuItemTemplate& name = (*pNames)[i];
        if (!name.popup && name.children.empty() && !name.separator && name.id == item.id)
          pLocal = &name;
      }
      auto it = byId.find(item.id);
      named.text = pLocal ? pLocal->text : it == byId.end() ? CFX_WideString() : it->second;
    }
    result.push_back(std::move(named));
  }
  return result;
}

// Installed on the application: every event passes the frame first.
class CPE_FramePreTranslator : public QObject {
 public:
  explicit CPE_FramePreTranslator(CMainFrame* pFrame) : QObject(pFrame), m_pFrame(pFrame) {}
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
    return m_pFrame->PreTranslateEvent(pWatched, pEvent);
  }

 private:
  CMainFrame* m_pFrame;
};

// Key names of the menu bar's items for the user's shortcut settings.
class CPE_FrameCommandNames : public IPE_AccelCommandNames {
 public:
  explicit CPE_FrameCommandNames(CMainFrame* pFrame) : m_pFrame(pFrame) {}
  CFX_ByteString GetMenuName(int nCmdId) override {
    CFX_ByteString name;
    if (auto* pBar = dynamic_cast<CPE_MenuBarImpl*>(m_pFrame->GetMenuBar()))
      pBar->GetItemNameByCommand(nCmdId, name);
    return name;
  }
  int FindCommandByName(const CFX_ByteString& name) override {
    auto* pBar = dynamic_cast<CPE_MenuBarImpl*>(m_pFrame->GetMenuBar());
    const int nCmdId = pBar ? pBar->FindCommandIdByName(name, 1) : 0;
    return nCmdId > 0 ? nCmdId : 0;
  }

 private:
  CMainFrame* m_pFrame;
};

// ---------------------------------------------------------------------------
// Accelerator tables

void CMainFrame::LoadAcceleratorTable() {
  if (!m_pAccelMgr) {
    m_pAccelMgr = std::make_unique<CPE_AccelMgr>();
    m_pCommandNames = std::make_unique<CPE_FrameCommandNames>(this);
    m_pAccelMgr->SetCommandNames(m_pCommandNames.get());
  }
  CPE_AppImpl* pHost = GetHostApp();
  m_pAccelMgr->SetStore(pHost ? pHost->GetRegistryManager() : nullptr);
  const platform::ResourceModule* pResources = platform::ResourceModule::Find("Quillon");
  const platform::AcceleratorTemplate* pTable =
      pResources ? pResources->GetAccelerators(kAcceleratorResource) : nullptr;
  m_pAccelMgr->LoadDefaultAccelerators(pTable ? pTable->entries
                                              : std::vector<platform::AcceleratorEntry>());
  // Until the start-up step merges the user's table, keys find the defaults.
  m_pAccelMgr->GetActiveTable().CopyFrom(m_pAccelMgr->GetDefaultTable());
}

int CMainFrame::FindAccelerator(int nCmdId, PDE_Accel* pAccel) {
  const PE_AccelRecord* pRecord =
      m_pAccelMgr ? m_pAccelMgr->GetActiveTable().GetRecord(nCmdId) : nullptr;
  if (!pRecord)
    return 0;
  if (pAccel) {
    pAccel->fVirt = static_cast<uint8_t>(pRecord->flags & 0xFF);
    pAccel->key = pRecord->key;
    pAccel->cmd = nCmdId;
  }
  return 1;
}

int CMainFrame::RemoveAccelerator(int nCmdId) {
  return m_pAccelMgr ? m_pAccelMgr->GetActiveTable().Remove(nCmdId) : 0;
}

int CMainFrame::AddAccelerator(const PDE_Accel& accel) {
  if (!m_pAccelMgr || accel.cmd <= 0)
    return 0;
  const uint32_t code = MakeAccelKeyCode(accel.key, accel.fVirt);
  m_pAccelMgr->GetDefaultTable().Set(code, accel.cmd);
  // Before the start-up merge keys find the defaults at once. After it the
  // binding waits in the default table for the next rebuild, so that a
  // shortcut the user took away stays away.
  if (!m_pAccelMgr->IsMerged() && !m_pAccelMgr->GetActiveTable().GetRecord(accel.cmd))
    m_pAccelMgr->GetActiveTable().Set(code, accel.cmd);
  return 1;
}

void CMainFrame::AddMenuTextShortcuts(QMenu* pMenu) {
  if (!pMenu || !m_pAccelMgr)
    return;
  for (QAction* pAction : pMenu->actions()) {
    if (pAction->menu()) {
      AddMenuTextShortcuts(pAction->menu());
      continue;
    }
    const qsizetype tab = pAction->text().indexOf(QLatin1Char('\t'));
    if (tab < 0 || !pAction->data().isValid())
      continue;
    const int nCmdId = static_cast<int>(pAction->data().toUInt());
    if (nCmdId <= 0 || FindAccelerator(nCmdId, nullptr))
      continue;
    const QKeySequence sequence = QKeySequence::fromString(pAction->text().mid(tab + 1));
    if (sequence.isEmpty())
      continue;
    const QKeyCombination combination = sequence[0];
    const UINT vk = platform::QtKeyToVirtualKey(combination.key());
    if (vk == 0)
      continue;
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    PDE_Accel accel;
    accel.fVirt = FVIRTKEY | ((mods & Qt::ControlModifier) ? FCONTROL : 0) |
                  ((mods & Qt::ShiftModifier) ? FSHIFT : 0) | ((mods & Qt::AltModifier) ? FALT : 0);
    accel.key = static_cast<uint16_t>(vk);
    accel.cmd = nCmdId;
    AddAccelerator(accel);
  }
}

// ---------------------------------------------------------------------------
// Menu bar and its model

void CMainFrame::CreateMenuBar() {
  LoadAcceleratorTable();
  const platform::ResourceModule* pResources = platform::ResourceModule::Find("Quillon");
  const platform::MenuTemplate* pMenu = pResources ? pResources->GetMenu(IDR_MAINFRAME) : nullptr;
  auto* pBar = new CPE_MenuBar(this);
  setMenuBar(pBar);
  if (!pMenu)
    return;
  QMenu source;
  platform::FillMenu(&source, pMenu->items);
  pBar->LoadMenu(platform::HMenuFromQMenu(&source));
  QMenu names;
  if (const platform::MenuTemplate* pNames = pResources->GetMenu(kMenuNamesResource))
    platform::FillMenu(&names, NamesFor(pMenu->items, &pNames->items, NamesById(pNames->items)));
  m_pMenuBarModel = std::make_unique<CPE_MenuBarImpl>(pBar);
  m_pMenuBarModel->LoadFromMenuBar(pBar, platform::HMenuFromQMenu(&names));
  for (QAction* pEntry : pBar->actions()) {
    // The bar keeps each entry's built-in text for the language reset.
    pEntry->setProperty("fvCreationText", pEntry->text());
    if (QMenu* pPopup = pEntry->menu()) {
      SetUpMenuItems(pPopup);
      AddMenuTextShortcuts(pPopup);
    }
  }
}

CReader_MenuBar* CMainFrame::GetMenuBar() { return m_pMenuBarModel.get(); }

namespace {

// Bar buttons take their items' creation titles back, at every depth.
void ResetMenuTexts(CPE_MenuImpl* pMenu, int depth) {
  if (!pMenu || depth > 32)
    return;
  for (CPE_MenuItemImpl* pItem : pMenu->GetItems()) {
    if (QAction* pButton = pItem->GetBarButton(); pButton && !pItem->IsSeparator())
      pButton->setText(platform::ToQString(pItem->GetTitle()));
    ResetMenuTexts(pItem->GetSubMenuImpl(), depth + 1);
  }
}

}  // namespace

void CMainFrame::RetranslateMainMenu() {
  if (!m_pMenuBarModel)
    return;
  for (int i = 0; i < m_pMenuBarModel->GetItemCount(); ++i) {
    auto* pItem = dynamic_cast<CPE_MenuItemImpl*>(m_pMenuBarModel->GetItem(i));
    if (!pItem)
      continue;
    // These two menus keep the texts their modules gave them.
    if (pItem->GetName() == "Secure" || pItem->GetName() == "Comments")
      continue;
    if (QAction* pButton = pItem->GetBarButton())
      pButton->setText(platform::ToQString(pItem->GetTitle()));
    ResetMenuTexts(pItem->GetSubMenuImpl(), 1);
  }
  if (GetLanguageDocument())
    ApplyMenuTexts(menuBar()->actions(), "Quillon",
                   CFX_WideString::FormatInteger(static_cast<int>(IDR_MAINFRAME)), CFX_WideString());
}

void CMainFrame::GetCommandName(UINT nCmdId, CFX_ByteString& name) {
  name.Empty();
  if (m_pMenuBarModel)
    m_pMenuBarModel->GetItemNameByCommand(static_cast<int>(nCmdId), name);
  if (name.IsEmpty() && m_pToolsUIMgr) {
    if (CReader_ToolbarButton* pButton = m_pToolsUIMgr->FindButtonByCommand(static_cast<int>(nCmdId)))
      name = pButton->GetName();
  }
}

// ---------------------------------------------------------------------------
// Pre-translation

void CMainFrame::InstallPreTranslator() {
  if (m_pPreTranslator || !qApp)
    return;
  m_pPreTranslator = new CPE_FramePreTranslator(this);
  qApp->installEventFilter(m_pPreTranslator);
  // The smallest size the user can drag the frame to (full screen fills
  // the screen anyway).
  setMinimumSize(400, 200);
  // The utility window of the document tab area.
  if (m_pTabArea && !m_pAdvWnd)
    m_pAdvWnd = new CAdvWnd(m_pTabArea);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    const bool bActive = state == Qt::ApplicationActive;
    if (bActive && QApplication::activeWindow() == this)
      CheckFilesChangedOnDisk();
    CPE_AppImpl* pHost = GetHostApp();
    // The document of the active tab is the host's active document again.
    if (bActive && pHost && GetActiveChildFrame()) {
      CPE_Document* pDoc = GetActiveChildFrame()->GetActiveDocument();
      CPE_DocumentImpl* pImpl = pDoc ? pDoc->GetDocumentImpl() : nullptr;
      if (pImpl && pHost->GetActiveDocument() != pImpl)
        pHost->SetActiveDocument(pImpl);
    }
    if (pHost)
      pHost->RaiseActivateApp(bActive ? 1 : 0);
  });
  // The end of the user's session closes through the normal road, with its
  // save prompts; without a chance to ask, modified documents keep the
  // session from ending where the session manager lets us.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    const bool bInteraction = manager.allowsInteraction();
    const bool bMayEnd = OnEndSession(bInteraction);
    if (bInteraction)
      manager.release();
    if (!bMayEnd)
      manager.cancel();
  });
  // Tool switches posted through the host arrive as message 1056.
  if (CPE_AppImpl* pHost = GetHostApp()) {
    pHost->SetToolSwitchPoster([this](IPDE_Tool* pTool, int nActivation) {
      PostMessage(kToolSwitchMessage, reinterpret_cast<WPARAM>(pTool), nActivation);
    });
  }
}

bool CMainFrame::OnEndSession(bool bInteraction) {
  if (bInteraction)
    return close();
  if (HasModifiedDocuments())
    return false;
  // No chance to ask and nothing to lose: the open documents are kept for
  // the next start as the preferences say, and closed.
  if (m_pApp)
    m_pApp->CloseAllForEndSession(1);
  return true;
}

bool CMainFrame::HasModifiedDocuments() const {
  CPE_MultiDocTemplate* pTemplate = m_pApp ? m_pApp->GetPDFTemplate() : nullptr;
  if (!pTemplate)
    return false;
  for (CPE_Document* pDoc : pTemplate->GetDocuments()) {
    CPE_DocumentImpl* pImpl = pDoc ? pDoc->GetDocumentImpl() : nullptr;
    if (pImpl && pImpl->IsModified())
      return true;
  }
  return false;
}

QWidget* CMainFrame::GetPageWindow() const {
  CPE_View* pView = GetActiveView();
  return pView ? pView->GetPreview() : nullptr;
}

int CMainFrame::TranslateShortcutKey(const QKeyEvent& event, QObject* pTarget) {
  if (!m_pAccelMgr || IsAltGrText(event))
    return 0;
  const Qt::KeyboardModifiers mods = event.modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  // A plus typed on the main keyboard needs Shift on many layouts (US:
  // Shift+=): that Shift makes the character, so Ctrl++ is the key the Zoom
  // menu prints, not the numeric pad's Ctrl+Shift+plus of Rotate View.
  const bool shift = (mods & Qt::ShiftModifier) &&
                     !(event.key() == Qt::Key_Plus && !(mods & Qt::KeypadModifier));
  const bool alt = mods & Qt::AltModifier;
  UINT vk = platform::VirtualKeyOfEvent(event);
  if (vk == 0)
    return 0;
  // Numeric-pad keys look up as the main keyboard's.
  if (vk >= platform::VK_NUMPAD0 && vk <= platform::VK_NUMPAD0 + 9)
    vk = '0' + (vk - platform::VK_NUMPAD0);
  else if (vk == platform::VK_CLEAR)
    vk = '5';
  else if (vk == platform::VK_ADD)
    vk = platform::VK_OEM_PLUS;
  else if (vk == platform::VK_SUBTRACT)
    vk = platform::VK_OEM_MINUS;
  const uint8_t flags = FVIRTKEY | (ctrl ? FCONTROL : 0) | (shift ? FSHIFT : 0) | (alt ? FALT : 0);
  const CPE_AccelTable& active = m_pAccelMgr->GetActiveTable();
  int nCmdId = active.FindCommand(MakeAccelKeyCode(static_cast<uint16_t>(vk), flags));
  if (!nCmdId && (ctrl || shift)) {
    // Bindings made on either keyboard's plus and minus match both.
    if (vk == platform::VK_OEM_MINUS)
      nCmdId = active.FindCommand(MakeAccelKeyCode(platform::VK_SUBTRACT, flags));
    else if (vk == platform::VK_OEM_PLUS)
      nCmdId = active.FindCommand(MakeAccelKeyCode(platform::VK_ADD, flags));
  }
  if (!nCmdId)
    return 0;
  for (int nEdit : kEditCommands) {
    if (nCmdId != nEdit)
      continue;
    // Edit boxes keep their own editing keys; the page window and custom
    // viewers take the commands.
    CPE_AppImpl* pHost = GetHostApp();
    IPDE_PEDocument* pDoc = pHost ? pHost->GetActiveDocument() : nullptr;
    if (!(pDoc && pDoc->GetCustomViewer()) && !IsWithin(pTarget, GetPageWindow()))
      return 0;
  }
  if (m_pAccelMgr->IsAcceleratorCommand(nCmdId))
    return 0;
  const bool functionKey = vk >= platform::VK_F1 && vk <= platform::VK_F24;
  if (!ctrl && !alt && !functionKey)
    return 0;
  PostMessage(WM_COMMAND, nCmdId, 0);
  return 1;
}

void CMainFrame::RelayBarTips(QToolBar* pBar) {
  if (!pBar)
    return;
  // The relay is made anew, so that it knows the buttons disabled now.
  delete pBar->findChild<CPDE_ToolTipCtrl*>(QString(), Qt::FindDirectChildrenOnly);
  auto* pTips = new CPDE_ToolTipCtrl(pBar);
  pTips->Create(pBar);
  for (QToolButton* pButton : pBar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!pButton->isEnabled() && !pButton->toolTip().isEmpty())
      pTips->SetTool(pButton, platform::FromQString(pButton->toolTip()), nullptr, 0);
  }
}

bool CMainFrame::PreTranslateEvent(QObject* pTarget, QEvent* pEvent) {
  const QEvent::Type type = pEvent->type();
  if (type == QEvent::Enter) {
    auto* pBar = qobject_cast<QToolBar*>(pTarget);
    if (pBar && pBar->parentWidget() == this)
      RelayBarTips(pBar);
  }
  if (m_bReadMode) {
    if (type == QEvent::MouseMove)
      TrackReadModeBar(static_cast<QMouseEvent*>(pEvent)->globalPosition().toPoint());
    else if (type == QEvent::Resize && pTarget == this)
      PlaceReadModeBar();
  }
  if ((type == QEvent::DragEnter || type == QEvent::DragMove) && pTarget == this && m_pTabArea) {
    // Something dragged over the document tabs: the thumbnails come up so it
    // can be dropped between pages. The frame takes the drag itself.
    QTabBar* pTabs = m_pTabArea->findChild<QTabBar*>();
    const QPoint at = static_cast<QDropEvent*>(pEvent)->position().toPoint();
    if (pTabs && pTabs->isVisible() && pTabs->rect().contains(pTabs->mapFrom(this, at))) {
      CPE_AppImpl* pHost = GetHostApp();
      IReader_UIMgr* pUIMgr = pHost ? pHost->GetUIMgr() : nullptr;
      if (pUIMgr && pUIMgr->IsNavPanelHidden("ShowHideThumbnails"))
        pUIMgr->ShowNavPanel("ShowHideThumbnails", 1);
    }
    return false;
  }
  if (type == QEvent::ContextMenu && m_pTabArea && qobject_cast<QTabBar*>(pTarget) &&
      pTarget->parent() == m_pTabArea) {
    auto* pTabs = static_cast<QTabBar*>(pTarget);
    auto* pMenuEvent = static_cast<QContextMenuEvent*>(pEvent);
    const int nTab = pTabs->tabAt(pMenuEvent->pos());
    if (nTab >= 0 && nTab != pTabs->currentIndex())
      pTabs->setCurrentIndex(nTab);
    ShowTabBarMenu(pMenuEvent->globalPos());
    return true;
  }
  if (type != QEvent::KeyPress && type != QEvent::Wheel && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* pWidget = qobject_cast<QWidget*>(pTarget);
  // Only input of this frame's own windows; dialogs keep theirs.
  if (!pWidget || pWidget->window() != this || QApplication::activeModalWidget())
    return false;
  CPE_AppImpl* pHost = GetHostApp();
  IPDE_Tool* pTool = pHost ? pHost->GetCurrentTool() : nullptr;
  const bool bCapturing = pTool && pTool->IsCapturing();
  QWidget* pPage = GetPageWindow();
  QWidget* pGrabber = QWidget::mouseGrabber();
  const bool bPopup = QApplication::activePopupWidget() != nullptr;

  if (type == QEvent::Wheel) {
    // The wheel scrolls the window under the pointer, not the focus window.
    auto* pWheel = static_cast<QWheelEvent*>(pEvent);
    static bool s_bForwarding = false;
    if (s_bForwarding || !isActiveWindow())
      return false;
    QWidget* pUnder = QApplication::widgetAt(pWheel->globalPosition().toPoint());
    if (!pUnder || pUnder == pWidget || IsWithin(pUnder, pWidget) || pUnder->window() != this ||
        qobject_cast<QScrollBar*>(pUnder))
      return false;
    QWheelEvent copy(pUnder->mapFromGlobal(pWheel->globalPosition()), pWheel->globalPosition(),
                     pWheel->pixelDelta(), pWheel->angleDelta(), pWheel->buttons(),
                     pWheel->modifiers(), pWheel->phase(), pWheel->inverted(), pWheel->source());
    s_bForwarding = true;
    QApplication::sendEvent(pUnder, &copy);
    s_bForwarding = false;
    return true;
  }

  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
    // While a popup is open over a capturing tool, clicks elsewhere than the
    // page window are swallowed so the tool's capture is not broken.
    if (!bPopup || !bCapturing || IsWithin(pTarget, pPage))
      return false;
    auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    const Qt::MouseButton button = pMouse->button();
    if (type == QEvent::MouseButtonPress)
      return button == Qt::LeftButton || button == Qt::RightButton;
    return button == Qt::RightButton || button == Qt::MiddleButton;
  }

  auto* pKey = static_cast<QKeyEvent*>(pEvent);
  // Home and End in the page window go to the current tool first (an open
  // text edit moves its caret); a tool that leaves them gets the page keys.
  if (!bPopup && pTool && !bCapturing && pPage && IsWithin(pTarget, pPage) &&
      (pKey->key() == Qt::Key_Home || pKey->key() == Qt::Key_End) &&
      pTool->OnKeyDown(platform::VirtualKeyOfEvent(*pKey), platform::KeyMessageFlags(*pKey)))
    return true;
  if (!bPopup) {
    if (!bCapturing && (!pGrabber || pGrabber != pPage) && TranslateShortcutKey(*pKey, pTarget))
      return true;
    // The page window posts the page and view navigation keys itself,
    // whatever modifier keys are down.
    if (pPage && IsWithin(pTarget, pPage) && m_pAccelMgr) {
      UINT vk = platform::VirtualKeyOfEvent(*pKey);
      const Qt::KeyboardModifiers mods = pKey->modifiers();
      const uint8_t flags = FVIRTKEY | ((mods & Qt::ControlModifier) ? FCONTROL : 0) |
                            ((mods & Qt::ShiftModifier) ? FSHIFT : 0) |
                            ((mods & Qt::AltModifier) ? FALT : 0);
      const int nCmdId =
          vk ? m_pAccelMgr->GetActiveTable().FindCommand(MakeAccelKeyCode(static_cast<uint16_t>(vk), flags))
             : 0;
      if (nCmdId && m_pAccelMgr->IsAcceleratorCommand(nCmdId)) {
        // At once, as the page window's own keys act.
        SendMessage(WM_COMMAND, nCmdId, 0);
        return true;
      }
    }
    if (pKey->key() == Qt::Key_Escape) {
      if (m_bFullScreen) {
        if (CPE_View* pView = GetActiveView())
          pView->LeaveFullScreen();
        return true;
      }
      if (pHost && pHost->IsReadMode())
        pHost->ExitReadMode();
    }
  }
  if (pKey->key() == Qt::Key_Escape && pTool && !bCapturing && pGrabber != pPage) {
    CFX_ByteString name;
    pTool->GetName(name);
    if (name != "Hand")
      pHost->SetCurrentToolByName("Hand", 1);
  }
  return false;
}

// ---------------------------------------------------------------------------
// Auto scrolling of the active view

void CMainFrame::StopAutoScrolling() {
  // Every page view of the frame: minimising deactivates the document window
  // before the frame hears of it, so the active one may be gone by then.
  for (CPE_Preview* pPreview : findChildren<CPE_Preview*>())
    pPreview->StopAutoScroll();
}

int CMainFrame::IsActiveViewAutoScrolling() {
  CPE_View* pView = GetActiveView();
  CPE_Preview* pPreview = pView ? pView->GetPreview() : nullptr;
  return pPreview ? pPreview->IsAutoScrolling() : 0;
}

int CMainFrame::UpdateModuleCommandWhileAutoScrolling(CCmdUI* pCmdUI) {
  const UINT nID = pCmdUI->m_nID;
  const bool bModule = (nID >= 46000 && nID <= 49000) || nID == 60001 || nID == 60002;
  if (!bModule || !IsActiveViewAutoScrolling())
    return 0;
  pCmdUI->SetCheck(0);
  pCmdUI->Enable(FALSE);
  return 1;
}

void CMainFrame::changeEvent(QEvent* event) {
  // Minimising the frame stops a running auto scroll, as closing it does.
  if (event->type() == QEvent::WindowStateChange && isMinimized())
    StopAutoScrolling();
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && isEnabled())
    ActivatePendingChild();
}
