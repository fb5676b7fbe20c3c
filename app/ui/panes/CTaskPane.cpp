/*
 * Runs a dock pane that keeps one page window per task-pane tool and shows a single page at a
 * time. LoadPages gathers the pages from the UI manager's tools, at the latest when a page is
 * first asked for by name, and puts their widgets under one shared body. Activation, removal and
 * the page menu all work on the same page list and active index, where -1 means that no page is
 * active. Showing or hiding the pane is passed on to the tools, and a menu choice can travel as a
 * WM_COMMAND message to the pane, which sends it out as the pageCommand signal.
 */
#include "app/ui/panes/CTaskPane.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include "api/IReader_TaskPaneToolHandler.h"
#include "api/IReader_UIMgr.h"
#include "app/core/localisation.h"
#include "app/ui/skin/CPDE_SkinStyel.h"
#include "app/ui/uimgr/CPE_MenuImpl.h"
#include "app/ui/uimgr/CPE_MenuItemImpl.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/window_handles.h"
#include "platform/ui/qt_string.h"

CCaptionMenuButton::CCaptionMenuButton(QWidget* parent) : QToolButton(parent) {
  setObjectName(QStringLiteral("CaptionMenuButton"));
  setAutoRaise(true);
  setProperty(CPDE_SkinStyel::kPaneCaptionButtonProperty, true);
  setText(QStringLiteral("\u25BE"));
  setFixedSize(CPE_MiniFrame::kCaptionHeight - 4, CPE_MiniFrame::kCaptionHeight - 4);
  const CFX_WideString tip = LoadLangString("Quillon", 5221);
  // The built-in text is used when the string lookup gives nothing.
  setToolTip(tip.IsEmpty() ? QStringLiteral("Tasks List") : platform::ToQString(tip));
}

CPE_TaskMiniFramewnd::CPE_TaskMiniFramewnd(CTaskPane* pane) : CPE_MultiMiniFrame(pane), m_pPane(pane) {
  setObjectName(QStringLiteral("TaskMiniFrameCaption"));
  UpdateMenuButton();
}

void CPE_TaskMiniFramewnd::UpdateMenuButton() {
  const bool wanted = m_pPane->WantsMenuButton();
  // The button is made once and from then on only shown or hidden, since the number of tools can
  // differ from call to call.
  if (wanted && !m_pMenuButton) {
    // The menu button comes first among the caption buttons (rightmost).
    m_pMenuButton = new CCaptionMenuButton(this);
    AddButton(m_pMenuButton, true);
    connect(m_pMenuButton, &QToolButton::clicked, this, [this] {
      // TrackPopup returns the chosen item, so ShowPageMenu comes back only after the menu has
      // closed. Until then the button is held down by hand, because a click has already released
      // it.
      m_pMenuButton->setDown(true);
      m_pPane->ShowPageMenu(m_pMenuButton);
      m_pMenuButton->setDown(false);
    });
  }
  if (m_pMenuButton) m_pMenuButton->setVisible(wanted);
  LayoutButtons();
  update();
}

CTaskPane::CTaskPane(IReader_UIMgr* pUIMgr, QWidget* pParent) : CPE_DockControlBar(pParent), m_pUIMgr(pUIMgr) {
  setAccessibleName(QStringLiteral("TaskPane"));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
  // Docked, the task pane has no caption strip.
  m_pDockedCaption = new QWidget(this);
  m_pDockedCaption->setFixedHeight(0);
  // An empty layout makes its size hint 0 x 0: without one the hint's
  // height of -1 would enter the pane's minimum height.
  (new QHBoxLayout(m_pDockedCaption))->setContentsMargins(0, 0, 0, 0);
  // With no title bar widget set, Qt would draw its own title bar, so the docked state needs this
  // empty one.
  setTitleBarWidget(m_pDockedCaption);
  m_pBody = new QWidget(this);
  m_pBody->setObjectName(QStringLiteral("TaskPaneBody"));
  // An empty layout gives the body a valid minimum size; pages are placed by hand.
  (new QVBoxLayout(m_pBody))->setContentsMargins(0, 0, 0, 0);
  SetContentWindow(m_pBody);
  platform::AssociateWidget(GetSafeHwnd(), this);
  connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
    if (floating) {
      // The floating caption is made the first time the pane floats and then kept. Its button is
      // refreshed on each float, as tools may have been registered since the last one.
      if (!m_pMiniFrame) m_pMiniFrame = new CPE_TaskMiniFramewnd(this);
      m_pMiniFrame->UpdateMenuButton();
      setTitleBarWidget(m_pMiniFrame);
    } else {
      setTitleBarWidget(m_pDockedCaption);
    }
  });
}

CTaskPane::~CTaskPane() {
  // The tools stay with the UI manager; their pages go with the body.
  m_Pages.clear();
  ReleaseHandle();
}

CPE_UIMgrImpl* CTaskPane::UIMgr() const { return dynamic_cast<CPE_UIMgrImpl*>(m_pUIMgr); }

// Counts the registered tools, not the loaded pages, so the answer is right even before LoadPages
// has run.
bool CTaskPane::WantsMenuButton() const {
  CPE_UIMgrImpl* pUIMgr = UIMgr();
  return pUIMgr && pUIMgr->CountTaskPaneTools() >= 2;
}

CCaptionMenuButton* CTaskPane::GetMenuButton() const {
  CCaptionMenuButton* pButton = m_pMiniFrame ? m_pMiniFrame->GetMenuButton() : nullptr;
  // isVisibleTo asks whether the button would show if the caption did, so the answer does not
  // depend on the caption itself being on screen.
  return pButton && pButton->isVisibleTo(m_pMiniFrame) ? pButton : nullptr;
}

// Appends a page and returns its index. Names are not compared with those already there, and
// FindPage returns the first match. A handle without a widget is accepted: ActivatePage asks the
// tool for a window again.
int CTaskPane::AddPage(HWND hWnd, const CFX_ByteString& name, const CFX_WideString& shortTitle,
                       const CFX_WideString& title, const CFX_WideString& tooltip, int nCmdId,
                       IReader_TaskPaneToolHandler* pTool) {
  auto page = std::make_unique<TaskPanePage>();
  page->hWnd = hWnd;
  page->name = name;
  page->shortTitle = shortTitle;
  page->title = title;
  page->tooltip = tooltip;
  page->nCmdId = nCmdId;
  page->pTool = pTool;
  page->pOwner = this;
  if (QWidget* pWidget = WidgetFromHWnd(hWnd)) {
    pWidget->setParent(m_pBody);
    // Qt shows children along with their parent unless they were hidden explicitly, so without
    // this the page would appear as soon as the body does.
    pWidget->hide();
  }
  m_Pages.push_back(std::move(page));
  return static_cast<int>(m_Pages.size()) - 1;
}

int CTaskPane::AddPageFromTool(IReader_TaskPaneToolHandler* pTool, int nCmdId) {
  if (!pTool) return -1;
  const CFX_WideString tooltip = pTool->GetTooltip();
  const CFX_WideString title = pTool->GetTitle();
  const CFX_WideString shortTitle = pTool->GetShortTitle();
  const CFX_ByteString name = pTool->GetName();
  HWND hPage = pTool->CreatePage(GetSafeHwnd());
  return AddPage(hPage, name, shortTitle, title, tooltip, nCmdId, pTool);
}

// Appends without looking for pages already present, so a second call would list each tool twice.
// ActivatePageByName therefore calls it only while the list is empty.
int CTaskPane::LoadPages() {
  if (CPE_UIMgrImpl* pUIMgr = UIMgr()) {
    for (int i = 0; i < pUIMgr->CountTaskPaneTools(); ++i)
      AddPageFromTool(pUIMgr->GetTaskPaneTool(i), pUIMgr->GetTaskPaneToolId(i));
  }
  return m_Pages.empty() ? 0 : 1;
}

int CTaskPane::FindPage(const CFX_ByteString& name) const {
  for (size_t i = 0; i < m_Pages.size(); ++i)
    if (m_Pages[i]->name == name) return static_cast<int>(i);
  return -1;
}

// Turns every index outside the list into null, which lets callers pass m_nActivePage while it is
// -1.
const TaskPanePage* CTaskPane::GetPage(int index) const {
  return index >= 0 && index < CountPages() ? m_Pages[static_cast<size_t>(index)].get() : nullptr;
}

QWidget* CTaskPane::GetPageWidget(int index) const {
  const TaskPanePage* page = GetPage(index);
  return page ? WidgetFromHWnd(page->hWnd) : nullptr;
}

int CTaskPane::ActivatePage(int index) {
  if (index < 0 || index >= CountPages()) return 0;
  TaskPanePage* page = m_Pages[static_cast<size_t>(index)].get();
  if (!page->pTool) {
    m_Pages.erase(m_Pages.begin() + index);
    if (m_nActivePage >= CountPages()) m_nActivePage = -1;
    return 0;
  }
  page->pTool->OnActivate(GetSafeHwnd());
  // The page may have no widget, for example because CreatePage gave none when the page was added;
  // the tool is then asked again.
  if (!WidgetFromHWnd(page->hWnd)) page->hWnd = page->pTool->CreatePage(GetSafeHwnd());
  QWidget* pWidget = WidgetFromHWnd(page->hWnd);
  if (pWidget) {
    pWidget->setParent(m_pBody);
    pWidget->show();
  }
  // The new page is already showing when the old one is hidden, so the body is not left empty in
  // between. Activating the current page again must not hide it, hence the first test.
  if (m_nActivePage != index && m_nActivePage >= 0 && m_nActivePage < CountPages()) {
    if (QWidget* pPrevious = GetPageWidget(m_nActivePage)) pPrevious->hide();
  }
  m_nActivePage = index;
  PanelBarInfo info;
  info.m_TabTitle = CFX_WideString();
  info.m_Title = page->shortTitle;
  info.m_Name = page->name;
  info.m_nStyle = 2;
  info.m_nBarFlag = 0;
  info.m_nReserved = 0;
  info.m_bTabVisible = 1;
  info.m_nIndex = -1;
  SetPanelInfo(info);
  // Reads m_nActivePage, so it has to come after the index is set. The same holds for
  // UpdateCaption.
  FitActivePage();
  update();
  UpdateCaption();
  // Showing the pane also leads through showEvent to NotifyPaneShow, so the tools hear of it. The
  // last 0 leaves out raising and activating the window.
  if (isHidden()) ShowPane(1, 0, 0);
  return 1;
}

void CTaskPane::UpdateCaption() {
  const TaskPanePage* page = GetPage(m_nActivePage);
  setWindowTitle(page ? platform::ToQString(page->shortTitle) : QString());
  if (m_pMiniFrame) m_pMiniFrame->update();
}

CFX_ByteString CTaskPane::GetActivePageName() {
  const TaskPanePage* page = GetPage(m_nActivePage);
  return page ? page->name : CFX_ByteString();
}

int CTaskPane::ActivatePageByName(CFX_ByteString name) {
  if (m_Pages.empty()) LoadPages();
  int index = FindPage(name);
  // The list may have been filled before this tool was registered, so the registered tools are
  // searched too and a match gets its page now. A name that neither search knows gives 0.
  if (index < 0) {
    CPE_UIMgrImpl* pUIMgr = UIMgr();
    for (int i = 0; pUIMgr && i < pUIMgr->CountTaskPaneTools(); ++i) {
      IReader_TaskPaneToolHandler* pTool = pUIMgr->GetTaskPaneTool(i);
      if (pTool && pTool->GetName() == name) {
        AddPageFromTool(pTool, pUIMgr->GetTaskPaneToolId(i));
        index = FindPage(name);
        break;
      }
    }
    if (index < 0) return 0;
  }
  return ActivatePage(index);
}

int CTaskPane::RemovePage(CFX_ByteString name) {
  const int removed = FindPage(name);
  if (removed < 0) return 0;
  if (QWidget* pWidget = GetPageWidget(removed)) pWidget->hide();
  // Taken before the erase: afterwards the active index may stand for another page.
  QWidget* pShown = GetPageWidget(m_nActivePage);
  m_Pages.erase(m_Pages.begin() + removed);
  const int remaining = CountPages();
  if (remaining > 0) {
    // Removing a page that lies after the active one leaves the active index correct, so nothing
    // more is needed.
    if (m_nActivePage >= removed) {
      const int next = remaining == 1 ? 0 : (m_nActivePage + remaining - 2) % (remaining - 1);
      // The stale index must not hide a page that moved into its place.
      m_nActivePage = -1;
      ActivatePage(next);
      if (pShown && pShown != GetPageWidget(m_nActivePage)) pShown->hide();
    }
  } else {
    m_nActivePage = -1;
    ShowPane(0, 0, 0);
  }
  return 1;
}

void CTaskPane::RemoveAllPages() {
  // The tools are told while the list still exists, because their pointers are read from it.
  // Dropping the menu makes the next ShowPageMenu build it again from the pages of that time.
  for (auto& page : m_Pages)
    if (page->pTool) page->pTool->OnPageRemoved(GetSafeHwnd());
  m_Pages.clear();
  m_nActivePage = -1;
  delete m_pMenu.release();
}

void CTaskPane::ShowPane(int bShow, int, int bActivate) {
  setVisible(bShow != 0);
  if (bShow && bActivate) {
    raise();
    activateWindow();
  }
}

void CTaskPane::NotifyPaneShow(int bShow) {
  CPE_UIMgrImpl* pUIMgr = UIMgr();
  // The pages hold plain pointers to tools they do not own, so after the tools are released these
  // must not be called. Hiding the pane during shutdown can still lead here.
  if (pUIMgr && pUIMgr->AreTaskPaneToolsReleased()) return;
  for (auto& page : m_Pages)
    if (page->pTool) page->pTool->OnPaneShow(GetSafeHwnd(), bShow);
}

void CTaskPane::showEvent(QShowEvent* event) {
  CPE_DockControlBar::showEvent(event);
  // Spontaneous events come from the window system, for instance when the window is minimised or
  // restored. The tools hear only of showing and hiding done by the program.
  if (!event->spontaneous()) NotifyPaneShow(1);
}

void CTaskPane::hideEvent(QHideEvent* event) {
  CPE_DockControlBar::hideEvent(event);
  if (!event->spontaneous()) NotifyPaneShow(0);
}

void CTaskPane::FitActivePage() {
  // The page is in no layout, so its size is set here, on activation and on each resize.
  if (QWidget* pWidget = GetPageWidget(m_nActivePage)) pWidget->setGeometry(m_pBody->rect());
}

void CTaskPane::resizeEvent(QResizeEvent* event) {
  CPE_DockControlBar::resizeEvent(event);
  FitActivePage();
}

void CTaskPane::SetFloatingPane(bool bFloat) { setFloating(bFloat); }

void CTaskPane::ShowPageMenu(QWidget* pButton) {
  if (!m_pMenu) {
    m_pMenu = std::make_unique<CPE_MenuImpl>();
    for (auto& page : m_Pages) {
      if (!page->pTool || !page->pTool->IsListedInMenu()) continue;
      auto* pItem = new CPE_MenuItemImpl(page->name, page->title, page->tooltip, page->nCmdId, nullptr);
      m_pMenu->InsertItem(pItem, 0, 1);
    }
  }
  QPoint at = pButton ? pButton->mapToGlobal(QPoint(0, pButton->height())) : mapToGlobal(QPoint(0, 0));
  if (isFloating()) at.ry() -= CPE_MiniFrame::kCaptionHeight + 2;
  CReader_MenuItem* pItem = m_pMenu->TrackPopup(GetSafeHwnd(), at.x(), at.y());
  // Null means that the menu was closed without a choice; a command id of 0 is treated the same
  // way.
  if (!pItem || !pItem->GetCommandId()) return;
  // An item with its own procedure runs it. Otherwise the id is sent to the pane itself, where
  // OnMessage turns it into pageCommand.
  if (pItem->GetExecuteProc())
    pItem->Execute();
  else
    SendMessage(WM_COMMAND, static_cast<WPARAM>(pItem->GetCommandId()), 0);
}

LRESULT CTaskPane::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    // LOWORD keeps the low 16 bits, so command ids must fit in them: 0x12345 would arrive as
    // 0x2345.
    emit pageCommand(static_cast<int>(LOWORD(wParam)));
    return 0;
  }
  return platform::MessageWindow::OnMessage(message, wParam, lParam);
}
