// The main frame with the format-tool and text-selection modules installed:
// the "Format" toolbar is built hidden at start-up and never comes back
// visible after a restart, a document view hands committed input-method
// text to the editor that edits in it, and Tools > Select Text and the hand
// tool select page text across pages.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>

#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_InputMethod.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_TextSelectTool.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CReader_HandToolHandler.h"
#include "app/core/module_table.h"
#include "app/core/text_services_host.h"
#include "app/dialogs/format/CPDE_FormatToolModule.h"
#include "app/dialogs/format/CPDE_TextSelModule.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_AutoScroll.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/panes/CPE_MiniFrame.h"
#include "app/ui/toolbars/CPE_ToolBar.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "platform/ui/clipboard.h"
#include "print/tests/text_fixtures.h"
#include "print/text/CPDE_TextSelectTool.h"

using fvtest::W;

namespace {

class FormatAndTextTools : public fvtest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetModuleFactory("Toolbar", &CPDE_FormatToolModule::Create);
    SetModuleFactory("Select Text", &CPDE_TextSelModule::Create);
    SetTextServiceFactories(&CPDE_TextPageImpl::CreateTextPage, &CPDE_TextSelectTool::Create, nullptr, nullptr);
  }
  void TearDown() override {
    ShellTest::TearDown();
    SetTextServiceFactories(nullptr, nullptr, nullptr, nullptr);
    SetModuleFactory("Toolbar", nullptr);
    SetModuleFactory("Select Text", nullptr);
  }
  CPE_ToolBarImpl* Format() { return Frame()->GetToolsUIMgr()->FindToolbarByName("Format"); }
  CPDE_FormatToolModule* Module() { return CPDE_FormatToolModule::Of(app_->GetHost()); }
};

// A document that refuses to close.
class CloseGuard : public IReader_DocEventHandler {
 public:
  int OnDocQueryClose(IPDE_PEDocument*, int* pCancel) override {
    *pCancel = 1;
    return 1;
  }
};

class Editor : public IPDE_InputMethodHandler {
 public:
  std::u16string typed;
  void OnCompositionResult(const FX_WCHAR* text, int count) override { typed.append(text, count); }
};

TEST_F(FormatAndTextTools, FormatToolbarStartsHiddenAndIsNeverRestoredVisible) {
  Start();
  ASSERT_NE(Format(), nullptr);
  EXPECT_FALSE(Format()->IsVisible());
  EXPECT_EQ(Module()->GetFontNameCombo()->currentText().toStdString(), "Helvetica");
  EXPECT_EQ(fvtest::U8(CPDE_FormatToolModule::GetShownText(Module()->GetFontSizeCombo())), "9");
  EXPECT_NE(app_->GetHost()->GetToolByName("Select Text"), nullptr);
  Module()->OnStateChange(nullptr, 5);
  EXPECT_TRUE(Format()->IsVisible());
  // A close that a document refuses leaves the bar shown.
  app_->OpenDocumentFile(W(CopySample("a.pdf")));
  CloseGuard guard;
  app_->GetHost()->RegisterDocEventHandler(&guard);
  EXPECT_FALSE(Frame()->OnClose());
  EXPECT_TRUE(Format()->IsVisible());
  app_->GetHost()->UnregisterDocEventHandler(&guard);
  ASSERT_TRUE(Frame()->OnClose());
  app_.reset();
  fvtest::RunEvents(1);
  Start();
  ASSERT_NE(Format(), nullptr);
  EXPECT_FALSE(Format()->IsVisible());
}

// The Format bar floats inside the main window, below its toolbars, where
// the frame places new floating bars; it shows each control whole under its
// caption and moves with the window. The frame places it at start-up, before
// the window is shown.
TEST_F(FormatAndTextTools, TheFormatBarFloatsInsideTheWindowBelowItsToolbars) {
  Start();
  ASSERT_NE(Format(), nullptr);
  Frame()->setGeometry(240, 160, 1200, 800);
  Frame()->show();
  fvtest::RunEvents(20);
  Module()->OnStateChange(nullptr, 5);
  fvtest::RunEvents(20);
  CPE_ToolBar* pBar = Format()->GetToolBarWnd();
  ASSERT_TRUE(pBar->IsFloatingBar());
  ASSERT_TRUE(pBar->isVisible());
  const QPoint place = Frame()->centralWidget()->mapToGlobal(QPoint(5, 35));
  EXPECT_EQ(pBar->pos(), place);
  EXPECT_TRUE(Frame()->geometry().contains(pBar->geometry()));
  for (CPE_ToolBar* pDocked : Frame()->findChildren<CPE_ToolBar*>()) {
    if (pDocked->IsFloatingBar() || !pDocked->isVisible())
      continue;
    EXPECT_GE(pBar->y(), pDocked->mapToGlobal(QPoint(0, pDocked->height())).y()) << pDocked->objectName().toStdString();
  }
  // Every control lies whole inside the bar and below its caption.
  const QRect controls(QPoint(0, CPE_MiniFrame::kCaptionHeight), pBar->rect().bottomRight());
  for (QWidget* pControl : {static_cast<QWidget*>(Module()->GetFontNameCombo()),
                            static_cast<QWidget*>(Module()->GetFontSizeCombo())}) {
    const QRect shown(pControl->mapTo(pBar, QPoint(0, 0)), pControl->size());
    EXPECT_TRUE(pControl->isVisible());
    EXPECT_TRUE(controls.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                          << shown.height() << " in " << pBar->width() << "x" << pBar->height();
  }
  for (QAction* pAction : pBar->ButtonActions()) {
    QWidget* pButton = pBar->widgetForAction(pAction);
    if (!pButton || !pAction->isVisible())
      continue;
    EXPECT_TRUE(pButton->isVisible()) << pAction->text().toStdString();
    EXPECT_TRUE(controls.contains(pButton->geometry())) << pAction->text().toStdString();
  }
  // The window moves and is resized from its left edge: the bar keeps its
  // place in it.
  Frame()->setGeometry(Frame()->geometry().adjusted(-100, 60, 0, 60));
  fvtest::RunEvents(20);
  EXPECT_EQ(pBar->pos(), Frame()->centralWidget()->mapToGlobal(QPoint(5, 35)));
  EXPECT_TRUE(Frame()->geometry().contains(pBar->geometry()));
  Module()->OnStateChange(nullptr, 0);
  EXPECT_FALSE(pBar->isVisible());
}

TEST_F(FormatAndTextTools, TheDocumentViewHandsCommittedTextToTheEditingEditor) {
  Start();
  app_->OpenDocumentFile(W(CopySample("a.pdf")));
  CPE_View* view = Frame()->GetActiveView();
  ASSERT_NE(view, nullptr);
  IPDE_InputMethod* ime = view->GetInputMethod();
  ASSERT_NE(ime, nullptr);
  Editor editor;
  ime->SetHandler(&editor);
  ime->Activate();
  QInputMethodEvent event;
  event.setCommitString(QString::fromUtf8("äöü"));
  // Typed text reaches the widget that holds the focus: the viewer host.
  QWidget* focus = view->focusProxy() ? view->focusProxy() : view;
  QCoreApplication::sendEvent(focus, &event);
  EXPECT_EQ(editor.typed, u"äöü");
  ime->Deactivate();
  ime->ClearHandler();
}

}  // namespace

namespace {

// A device point of a page view at a page-space point.
PDE_Point DeviceAt(IPDE_PageView* pView, float x, float y) {
  PDE_Point point;
  pView->PagePointToDevice(x, y, point.x, point.y);
  return point;
}

TEST_F(FormatAndTextTools, ToolsSelectTextSelectsAcrossPagesAndTheHandSelectsOverText) {
  Start();
  // Tools > Select Text sits right after the hand tool.
  CReader_MenuBar* pBar = app_->GetHost()->GetUIMgr()->GetMenuBar();
  CReader_MenuItem* pTools = pBar ? pBar->FindItemByName("Tools", 0) : nullptr;
  ASSERT_NE(pTools, nullptr);
  CReader_Menu* pMenu = pTools->GetSubMenu();
  const int hand = pMenu->GetItemIndexByName("Hand");
  ASSERT_GE(hand, 0);
  CReader_MenuItem* pSelectText = pMenu->GetItem(hand + 1);
  ASSERT_NE(pSelectText, nullptr);
  EXPECT_EQ(pSelectText->GetName(), "Select Text");
  // The popups after Tools keep their own names, and the hand item of View
  // its own.
  ASSERT_NE(pBar->FindItemByName("Document", 0), nullptr);
  EXPECT_EQ(pBar->FindItemByName("Document", 0)->GetSubMenu()->GetItemIndexByName("Pages"), 1);
  EXPECT_GE(pBar->FindItemByName("View", 0)->GetSubMenu()->GetItemIndexByName("HandMenuItem"), 0);
  pSelectText->Execute();
  CFX_ByteString name;
  ASSERT_NE(app_->GetHost()->GetCurrentTool(), nullptr);
  EXPECT_EQ(app_->GetHost()->GetCurrentTool()->GetName(name), "Select Text");

  const std::string pdf = fvtest::MakeTextPdf({fvtest::TextLine("Upper page text", 72, 100),
                                               fvtest::TextLine("Lower page text", 72, 700)});
  ASSERT_TRUE(app_->OpenDocumentFile(W(WriteFile("two.pdf", pdf))));
  fvtest::RunEvents(20);
  CPE_Preview* pPreview = Frame()->GetActiveView()->GetPreview();
  ASSERT_NE(pPreview, nullptr);
  pPreview->FinishRendering();
  IPDE_PEDocument* pDoc = pPreview->GetDocument();
  IReader_TextSelectTool* pText = pDoc->GetTextSelectTool();
  ASSERT_NE(pText, nullptr);
  IPDE_Tool* pTool = app_->GetHost()->GetCurrentTool();
  IPDE_PageView* pFirst = pPreview->GetPageView(0);
  IPDE_PageView* pSecond = pPreview->GetPageView(1);
  ASSERT_TRUE(pFirst && pSecond);
  // From "page" of the first page to "text" of the second.
  const PDE_Point from = DeviceAt(pFirst, 109, 104);
  const PDE_Point to = DeviceAt(pSecond, 138.5f, 704);
  pTool->OnLButtonDown(pFirst, 0, from);
  EXPECT_EQ(pTool->IsCapturing(), 1);
  pTool->OnMouseMove(pSecond, 0, to);
  pTool->OnLButtonUp(pSecond, 0, to);
  CFX_WideString text;
  pText->GetSelectedText(text);
  EXPECT_EQ(fvtest::Utf8(text), "page textLower page ");
  EXPECT_EQ(pDoc->GetSelection(), static_cast<void*>(pText));
  // Edit > Copy copies it through the text selection.
  Frame()->OnCommand(57634);
  EXPECT_EQ(fvtest::Utf8(platform::GetClipboardText()), "page text\r\nLower page ");
  EXPECT_FALSE(platform::GetClipboardData(platform::kRichTextFormatName).IsEmpty());

  // The hand tool: resting over text turns to text selection, moving off it
  // turns back to panning.
  app_->GetHost()->SetCurrentToolByName("Hand", 1);
  auto* pHand = static_cast<CReader_HandToolHandler*>(app_->GetHost()->GetCurrentTool());
  const PDE_Point word = DeviceAt(pSecond, 75, 704);
  EXPECT_EQ(pHand->OnMouseHover(nullptr, word), 0);
  EXPECT_EQ(pHand->OnMouseHover(pSecond, word), 1);
  ASSERT_EQ(pHand->IsTextMode(), 1);
  pHand->OnLButtonDown(pSecond, 0, word);
  EXPECT_EQ(pHand->IsPanning(), 0);
  const PDE_Point end = DeviceAt(pSecond, 104, 704);
  pHand->OnMouseMove(pSecond, 0, end);
  pHand->OnLButtonUp(pSecond, 0, end);
  pText->GetSelectedText(text);
  EXPECT_EQ(fvtest::Utf8(text), "Lower");
  // A double click over text selects the word under it.
  const PDE_Point inWord = DeviceAt(pSecond, 118, 704);
  pHand->OnMouseHover(pSecond, inWord);
  ASSERT_EQ(pHand->IsTextMode(), 1);
  pHand->OnLButtonDown(pSecond, 0, inWord);
  pHand->OnLButtonUp(pSecond, 0, inWord);
  pHand->OnLButtonDblClk(pSecond, 0, inWord);
  pText->GetSelectedText(text);
  EXPECT_EQ(fvtest::Utf8(text), "page");
  const PDE_Point blank = DeviceAt(pSecond, 300, 300);
  pHand->OnMouseMove(pSecond, 0, blank);
  EXPECT_EQ(pHand->IsTextMode(), 0);
  pHand->OnLButtonDown(pSecond, 0, blank);
  EXPECT_EQ(pHand->IsPanning(), 1);
  pHand->OnLButtonUp(pSecond, 0, blank);
  // Resting over text changes nothing while the scroll-origin marker is
  // shown or while the host is busy; afterwards it does again.
  pPreview->OnMiddleButtonDown(5, 5);
  ASSERT_TRUE(pPreview->GetScrollMarker() && pPreview->GetScrollMarker()->IsShown());
  pHand->OnMouseHover(pSecond, word);
  EXPECT_EQ(pHand->IsTextMode(), 0);
  pPreview->HideScrollMarker();
  app_->GetHost()->BeginBusy();
  pHand->OnMouseHover(pSecond, word);
  EXPECT_EQ(pHand->IsTextMode(), 0);
  app_->GetHost()->EndBusy();
  pHand->OnMouseHover(pSecond, word);
  EXPECT_EQ(pHand->IsTextMode(), 1);
}

}  // namespace
