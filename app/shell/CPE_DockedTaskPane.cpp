/*
 * Manages a task pane docked at the right of the main window and passes page and group requests on
 * to it. The pane is made by CreatePaneWindow or by the first ActivatePageByName; until then the
 * other calls do nothing or return an empty result. Showing the pane is followed by a width
 * correction, and page commands travel back to the frame as WM_COMMAND messages.
 */
#include "app/shell/CPE_DockedTaskPane.h"

#include <QMainWindow>
#include <QTimer>

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"
#include "app/ui/panes/CTaskPane.h"
#include "platform/ui/MessageWindow.h"

// A page group of the task pane with the name of its page.
class CPE_DockedTaskPane::Group : public IPE_TaskPaneGroup {
 public:
  Group(CPDE_ToolPanePage* pPage, CPDE_ToolPaneGroup* pGroup, const CFX_ByteString& pageName)
      : m_pPage(pPage), m_pGroup(pGroup), m_PageName(pageName) {}
  CFX_ByteString GetName() override { return m_pGroup->GetName(); }
  CFX_ByteString GetPageName() override { return m_PageName; }
  int IsExpanded() override { return m_pGroup->IsExpanded() ? 1 : 0; }
  void ToggleExpanded() override { m_pGroup->ToggleExpanded(); }
  void AddButton(const PDE_ToolPaneButtonInfo& info) override {
    if (m_pPage)
      m_pPage->AddGroupButton(m_pGroup->GetName(), &info);
  }
  void RelayoutPage() override {
    if (m_pPage)
      m_pPage->RelayoutGroups();
  }

 private:
  // Becomes null when the page widget is deleted, after which AddButton and RelayoutPage do
  // nothing.
  QPointer<CPDE_ToolPanePage> m_pPage;
  CPDE_ToolPaneGroup* m_pGroup;
  CFX_ByteString m_PageName;
};

CPE_DockedTaskPane::CPE_DockedTaskPane(QMainWindow* pFrame) : m_pFrame(pFrame) {}

CPE_DockedTaskPane::~CPE_DockedTaskPane() = default;

int CPE_DockedTaskPane::CreatePaneWindow() {
  if (m_pPane)
    return 1;
  CPE_AppImpl* pHost = GetHostApp();
  m_pPane = new CTaskPane(pHost ? pHost->GetUIMgr() : nullptr, m_pFrame);
  m_pPane->setObjectName(QStringLiteral("TaskPane"));
  m_pPane->setWindowTitle(QStringLiteral("Task Pane"));
  // Docked at the right edge only; hidden until a mode shows it.
  m_pPane->setAllowedAreas(Qt::RightDockWidgetArea);
  // A fixed-size bar: as wide as its pages are laid out for.
  m_pPane->setMinimumWidth(kDefaultWidth);
  m_pPane->resize(kDefaultWidth, 500);
  m_pFrame->addDockWidget(Qt::RightDockWidgetArea, m_pPane);
  m_pPane->hide();
  // Pages chosen from the pane's page menu run as the frame's commands.
  if (auto* pWindow = dynamic_cast<platform::MessageWindow*>(m_pFrame)) {
    const HWND hFrame = pWindow->GetSafeHwnd();
    // The frame is the context object, so Qt drops the connection when the frame is destroyed and
    // the captured handle is not used after that.
    QObject::connect(m_pPane, &CTaskPane::pageCommand, m_pFrame, [hFrame](int nCmdId) {
      // WM_COMMAND carries the command in the low 16 bits of wParam and a notification code above
      // them; the mask keeps that code 0, so 0x12345 is sent as 0x2345.
      platform::SendMessage(hFrame, WM_COMMAND, static_cast<WPARAM>(nCmdId & 0xFFFF), 0);
    });
  }
  return 1;
}

HWND CPE_DockedTaskPane::GetHWnd() { return m_pPane ? m_pPane->GetHWnd() : nullptr; }

CFX_ByteString CPE_DockedTaskPane::GetActivePageName() {
  return m_pPane ? m_pPane->GetActivePageName() : CFX_ByteString();
}

int CPE_DockedTaskPane::ActivatePageByName(CFX_ByteString name) {
  if (!m_pPane && !CreatePaneWindow())
    return 0;
  // An unknown page name returns before the pane is shown, though the pane may just have been
  // created.
  if (!m_pPane->ActivatePageByName(name))
    return 0;
  m_pPane->ShowPane(1, 0, 0);
  KeepWidth();
  return 1;
}

void CPE_DockedTaskPane::ShowPane(int bShow, int bDelay, int bActivate) {
  if (!m_pPane)
    return;
  m_pPane->ShowPane(bShow, bDelay, bActivate);
  // Hiding needs no width correction, since KeepWidth acts only on a visible pane.
  if (bShow)
    KeepWidth();
}

int CPE_DockedTaskPane::RemovePage(CFX_ByteString name) { return m_pPane ? m_pPane->RemovePage(name) : 0; }

int CPE_DockedTaskPane::GetValue() { return m_pPane ? m_pPane->GetValue() : 0; }

int CPE_DockedTaskPane::IsPaneVisible() { return m_pPane && m_pPane->isVisible() ? 1 : 0; }

void CPE_DockedTaskPane::AddPage(IReader_TaskPaneToolHandler* pHandler) {
  if (m_pPane && pHandler)
    m_pPane->AddPageFromTool(pHandler, -1);
}

int CPE_DockedTaskPane::CountPages() { return m_pPane ? m_pPane->CountPages() : 0; }

IPE_TaskPaneGroup* CPE_DockedTaskPane::FindGroup(const CFX_ByteString& pageName, const CFX_ByteString& groupName) {
  if (!m_pPane)
    return nullptr;
  const int index = m_pPane->FindPage(pageName);
  // A negative index or a page of another widget type gives null here and so ends in a null
  // result.
  auto* pPage = dynamic_cast<CPDE_ToolPanePage*>(index >= 0 ? m_pPane->GetPageWidget(index) : nullptr);
  CPDE_ToolPaneGroup* pGroup = pPage ? pPage->FindGroup(groupName) : nullptr;
  if (!pGroup)
    return nullptr;
  // The wrapper is cached under its group's address, so repeated lookups return the same object.
  // m_Groups owns it and callers must not delete it.
  std::unique_ptr<Group>& pEntry = m_Groups[pGroup];
  if (!pEntry)
    pEntry = std::make_unique<Group>(pPage, pGroup, pageName);
  return pEntry.get();
}

void CPE_DockedTaskPane::AddRegisteredPages() {
  if (m_pPane)
    m_pPane->LoadPages();
}

// Unlike ActivatePageByName, this neither creates the pane nor shows it.
int CPE_DockedTaskPane::ActivatePage(int index) { return m_pPane ? m_pPane->ActivatePage(index) : 0; }

void CPE_DockedTaskPane::ShowBar(int bShow, int bDelay, int bActivate) {
  if (!m_pPane)
    return;
  m_pPane->ShowPane(bShow, bDelay, bActivate);
  if (bShow)
    KeepWidth();
}

void CPE_DockedTaskPane::KeepWidth() {
  // A pane that the frame's layout left narrow takes its default width, once
  // the layout has run.
  QPointer<CTaskPane> pPane = m_pPane;
  QMainWindow* pFrame = m_pFrame;
  auto widen = [pPane, pFrame] {
    // Only a docked pane below half the default width is widened, so a moderately narrowed one
    // keeps its size. Were the default 300, a width of 149 would be reset and 150 left alone.
    if (pPane && pPane->isVisible() && !pPane->isFloating() && pPane->width() < kDefaultWidth / 2)
      pFrame->resizeDocks({pPane.data()}, {kDefaultWidth}, Qt::Horizontal);
  };
  widen();
  // The second run waits for the event loop, when pending layout work may have changed the width
  // again. The pane can be deleted in between, hence the QPointer in the lambda; the frame as
  // context cancels the call if the frame goes first.
  QTimer::singleShot(0, m_pFrame, widen);
}
