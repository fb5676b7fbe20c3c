/*
 * Implements the test frame and its companions, which keep their state in plain vectors and fields
 * that a test can read or preset. The constructor builds the widget tree and, for some frame
 * kinds, asks the UI manager for a toolbar set, which the destructor hands back. LoadMenuBar is a
 * separate step, and until it runs both menu bar getters return null. Messages enter through
 * OnMessage, which records them first and then passes commands and the hide-bar message to the UI
 * manager if there is one.
 */
#include "testing/ui/CTestFrameWnd.h"

#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ui/toolbars/CPE_CaptionBarImpl.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "app/ui/uimgr/CPE_MenuBar.h"
#include "app/ui/uimgr/CPE_MenuBarImpl.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/menu_handles.h"

namespace fvtest {

int TestTabArea::HasEmbeddedWindow(QWidget* pWnd) {
  return std::find(m_Embedded.begin(), m_Embedded.end(), pWnd) != m_Embedded.end() ? 1 : 0;
}

void TestTabArea::RemoveEmbeddedWindow(QWidget* pWnd) {
  // Drops each copy of the pointer, since AddEmbeddedWindow appends without looking for
  // duplicates.
  m_Embedded.erase(std::remove(m_Embedded.begin(), m_Embedded.end(), pWnd), m_Embedded.end());
}

int TestTaskPane::ActivatePageByName(CFX_ByteString name) {
  // An unknown page leaves the active page as it was.
  if (std::find(m_Pages.begin(), m_Pages.end(), name) == m_Pages.end()) return 0;
  m_ActivePage = name;
  return 1;
}

int TestTaskPane::RemovePage(CFX_ByteString name) {
  m_Pages.erase(std::remove(m_Pages.begin(), m_Pages.end(), name), m_Pages.end());
  // The active name must not outlive its page. Removing a page that does not exist still returns
  // 1.
  if (m_ActivePage == name) m_ActivePage = CFX_ByteString();
  return 1;
}

void TestNavPanelMgr::ShowPanel(const char* name, int bShow) {
  const CFX_ByteString panel(name);
  // Removing before adding keeps a name in the list at most once, however often the panel is
  // shown.
  m_ShownPanels.erase(std::remove(m_ShownPanels.begin(), m_ShownPanels.end(), panel), m_ShownPanels.end());
  if (bShow) m_ShownPanels.push_back(panel);
}

int TestNavPanelMgr::IsPanelHidden(const char* name) {
  const CFX_ByteString panel(name);
  // Hidden means not in the shown list, so a panel that was never shown, or does not exist, counts
  // as hidden too.
  return std::find(m_ShownPanels.begin(), m_ShownPanels.end(), panel) == m_ShownPanels.end() ? 1 : 0;
}

int TestNavPanelMgr::ShowPanelTab(const char* name, int bShow) {
  const CFX_ByteString panel(name);
  return std::find(m_Panels.begin(), m_Panels.end(), panel) != m_Panels.end() ? 1 : 0;
}

void TestNavPanelMgr::RemoveHiddenTabName(CFX_ByteString name) {
  m_HiddenTabs.erase(std::remove(m_HiddenTabs.begin(), m_HiddenTabs.end(), name), m_HiddenTabs.end());
}

CTestFrameWnd::CTestFrameWnd(CPE_UIMgrImpl* pUIMgr, int nKind) : m_pUIMgr(pUIMgr), m_nKind(nKind) {
  resize(800, 600);
  auto* pClient = new QWidget(this);
  auto* pLayout = new QVBoxLayout(pClient);
  pLayout->setContentsMargins(0, 0, 0, 0);
  pLayout->setSpacing(0);
  m_pCaptionArea = new QWidget(pClient);
  auto* pCaptions = new QVBoxLayout(m_pCaptionArea);
  pCaptions->setContentsMargins(0, 0, 0, 0);
  pCaptions->setSpacing(0);
  pLayout->addWidget(m_pCaptionArea);
  auto* pTabs = new QWidget(pClient);
  pLayout->addWidget(pTabs, 1);
  setCentralWidget(pClient);
  // The companions hold plain pointers to their widgets; the Qt parents own those widgets.
  m_pTabArea = std::make_unique<TestTabArea>(pTabs);
  m_pNoticeStrip = std::make_unique<TestNoticeStrip>(new QWidget(pTabs));
  // Hidden explicitly, as otherwise the strip would appear together with the frame.
  m_pNoticeStrip->GetWidget()->hide();
  // Other frame kinds, or a frame without a manager, keep a null toolbar set, which
  // PlaceFloatingToolbar checks for.
  if (m_pUIMgr && (nKind == PDE_FRAME_MAIN || nKind == PDE_FRAME_INPLACE))
    m_pToolsUIMgr = m_pUIMgr->CreateToolsUIMgr(this);
}

CTestFrameWnd::~CTestFrameWnd() {
  // The menu model refers to the menu bar window, so it goes first, while that window and the
  // toolbar set still exist.
  m_pMenuBarModel.reset();
  // A test may destroy the manager before the frame. The stored pointer is compared with the
  // current instance before it is used, so a manager that is gone is not called.
  if (m_pUIMgr && m_pToolsUIMgr && CPE_UIMgrImpl::GetInstance() == m_pUIMgr)
    m_pUIMgr->DestroyToolsUIMgr(m_pToolsUIMgr);
}

void CTestFrameWnd::LoadMenuBar(const platform::MenuTemplate& menu,
                                const platform::MenuTemplate& names) {
  m_pMenuBarWnd = new CPE_MenuBar(this);
  setMenuBar(m_pMenuBarWnd);
  // Both template menus live on the stack, so their handles are valid during this call and no
  // longer.
  QMenu source;
  platform::FillMenu(&source, menu.items);
  m_pMenuBarWnd->LoadMenu(platform::HMenuFromQMenu(&source));
  QMenu namesMenu;
  platform::FillMenu(&namesMenu, names.items);
  m_pMenuBarModel = std::make_unique<CPE_MenuBarImpl>(m_pMenuBarWnd);
  m_pMenuBarModel->LoadFromMenuBar(m_pMenuBarWnd, platform::HMenuFromQMenu(&namesMenu));
}

CReader_MenuBar* CTestFrameWnd::GetMenuBar() { return m_pMenuBarModel.get(); }

QMenuBar* CTestFrameWnd::GetMenuBarWnd() { return m_pMenuBarWnd; }

int CTestFrameWnd::FindAccelerator(int nCmdId, PDE_Accel* pAccel) {
  for (const PDE_Accel& accel : m_Accelerators) {
    if (accel.cmd == nCmdId) {
      // pAccel may be null when the caller only asks whether the command has an accelerator.
      if (pAccel) *pAccel = accel;
      return 1;
    }
  }
  return 0;
}

int CTestFrameWnd::RemoveAccelerator(int nCmdId) {
  for (auto it = m_Accelerators.begin(); it != m_Accelerators.end(); ++it) {
    if (it->cmd == nCmdId) {
      // Erasing invalidates the iterator, so the loop must end here. Only the first match goes; a
      // second accelerator for the same command stays.
      m_Accelerators.erase(it);
      return 1;
    }
  }
  return 0;
}

int CTestFrameWnd::AddAccelerator(const PDE_Accel& accel) {
  m_Accelerators.push_back(accel);
  return 1;
}

int CTestFrameWnd::DockCaptionBar(QWidget* pBar) {
  if (!pBar) return 0;
  pBar->setParent(m_pCaptionArea);
  m_pCaptionArea->layout()->addWidget(pBar);
  // Qt hides a widget when its parent changes, so it has to be shown again.
  pBar->show();
  return 1;
}

void CTestFrameWnd::PlaceFloatingToolbar(CReader_Toolbar* pToolbar) {
  if (m_pToolsUIMgr) m_pToolsUIMgr->PlaceFloatingToolbar(this, dynamic_cast<CPE_ToolBarImpl*>(pToolbar));
}

int CTestFrameWnd::OnUpdateCommandUI(CCmdUI* pCmdUI) {
  return m_pUIMgr ? m_pUIMgr->OnFrameUpdateCommand(this, pCmdUI) : 0;
}

LRESULT CTestFrameWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    // The command id is the low word of wParam; the high word is ignored.
    const int nCmdId = LOWORD(wParam);
    m_Received.push_back(nCmdId);
    if (!m_pUIMgr || !m_pUIMgr->OnFrameCommand(this, nCmdId)) m_Unhandled.push_back(nCmdId);
    return 0;
  }
  // The hide-bar message is recorded here as well, before the manager gets it.
  m_OtherMessages.emplace_back(message, lParam);
  if (message == CPE_CaptionBarImpl::kHideBarMessage && m_pUIMgr)
    return m_pUIMgr->OnHideCaptionBarMessage(wParam, lParam);
  return 0;
}

}  // namespace fvtest
