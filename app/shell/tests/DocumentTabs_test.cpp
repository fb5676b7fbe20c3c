// The document tabs of a maximised main window: whatever closes a tab, the
// documents left stay tabbed and fill the document area.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/skin/CPDE_SkinStyel.h"

using fvtest::RunEvents;
using fvtest::W;

namespace {

class DocumentTabs : public fvtest::ShellTest {
 protected:
  // A maximised window with three documents, the last one active.
  void OpenThree() {
    Start();
    Frame()->showMaximized();
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
      ASSERT_NE(app_->OpenDocumentFile(W(CopySample(name))), nullptr);
    RunEvents(20);
    ASSERT_EQ(TabTitles().size(), 3u);
  }
  // Every tab that is left fills the document area when it is clicked on
  // the tab bar; the one active before is active again at the end.
  void ExpectTabsFill(const char* what) {
    RunEvents(20);
    // Closed frames go at the next turn of the program's event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QMdiArea* pArea = Frame()->GetTabArea();
    QTabBar* pTabs = pArea->findChild<QTabBar*>();
    ASSERT_NE(pTabs, nullptr);
    EXPECT_EQ(pArea->viewMode(), QMdiArea::TabbedView) << what;
    ASSERT_EQ(pTabs->count(), static_cast<int>(Frame()->GetChildFrames().size())) << what;
    const int active = pTabs->currentIndex();
    auto check = [&](int tab) {
      QMdiSubWindow* pWindow = pArea->activeSubWindow();
      ASSERT_NE(pWindow, nullptr) << what;
      EXPECT_TRUE(pWindow->isMaximized()) << what << ": tab " << tab;
      EXPECT_EQ(pWindow->geometry(), pArea->viewport()->rect()) << what << ": tab " << tab;
    };
    check(active);
    for (int tab : {0, 1, 2, active}) {
      if (tab >= pTabs->count())
        continue;
      QTest::mouseClick(pTabs, Qt::LeftButton, {}, pTabs->tabRect(tab).center());
      RunEvents(10);
      EXPECT_EQ(pTabs->currentIndex(), tab) << what;
      check(tab);
    }
  }
};

}  // namespace

TEST_F(DocumentTabs, CtrlWAndFileCloseLeaveTheOtherTabsFillingTheArea) {
  OpenThree();
  // The tabs are as wide as the "TabWidth" preference says.
  QTabBar* pBar = Frame()->GetTabArea()->findChild<QTabBar*>();
  ASSERT_NE(pBar, nullptr);
  EXPECT_EQ(pBar->property(CPDE_SkinStyel::kTabWidthProperty).toInt(), CPE_Preferences::Get().m_nTabWidth);
  // Ctrl+W typed on the page.
  QTest::keyClick(Frame()->GetActiveView()->GetPreview(), Qt::Key_W, Qt::ControlModifier);
  ASSERT_TRUE(fvtest::WaitFor([this] { return TabTitles().size() == 2u; }));
  ExpectTabsFill("Ctrl+W");
  // File > Close.
  Frame()->OnCommand(CMainFrame::ID_FILE_CLOSE);
  ASSERT_TRUE(fvtest::WaitFor([this] { return TabTitles().size() == 1u; }));
  ExpectTabsFill("File > Close");
  // A document opened after the closes joins as a filling tab.
  ASSERT_NE(app_->OpenDocumentFile(W(CopySample("d.pdf"))), nullptr);
  ExpectTabsFill("opened after");
}

TEST_F(DocumentTabs, CloseAllWithItsPromptCancelledKeepsTheTabsFilling) {
  OpenThree();
  // The first tab has changes: Close All closes from the last tab and stops
  // at its save prompt, answered Cancel.
  CPE_ChildFrame* pFirst = Frame()->GetChildFrames().front();
  pFirst->GetActiveDocument()->GetDocumentImpl()->SetModified();
  modal_.QueueMessageBoxAnswer(IDCANCEL);
  Frame()->OnCommand(3288);  // the tab menu's Close All
  RunEvents(20);
  ASSERT_EQ(TabTitles().size(), 1u);
  ExpectTabsFill("Close All cancelled");
  // A tab chosen from the tab bar still fills the area.
  ASSERT_NE(app_->OpenDocumentFile(W(CopySample("e.pdf"))), nullptr);
  Frame()->ActivateFrame(pFirst);
  ExpectTabsFill("tab chosen");
}

TEST_F(DocumentTabs, HostActivationBringsTheDocumentsTabForward) {
  OpenThree();
  CPE_AppImpl* pHost = app_->GetHost();
  CPE_ChildFrame* pFirst = Frame()->GetChildFrames().front();
  IPDE_PEDocument* pDoc = pFirst->GetActiveDocument()->GetDocumentImpl();
  ASSERT_NE(Frame()->GetTabArea()->activeSubWindow(), pFirst);
  EXPECT_EQ(pHost->ActivateDocument(pDoc), 1);
  RunEvents(10);
  EXPECT_EQ(Frame()->GetTabArea()->activeSubWindow(), pFirst);
  EXPECT_EQ(pHost->GetActiveDocument(), pDoc);
  ExpectTabsFill("activated by the host");
  // A document that is not open has no window: 0, yet it is the active one.
  IPDE_PEDocument stray;
  EXPECT_EQ(pHost->ActivateDocument(&stray), 0);
  EXPECT_EQ(pHost->GetActiveDocument(), &stray);
  pHost->SetActiveDocument(pDoc);
}
