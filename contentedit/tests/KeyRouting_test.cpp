// Keys in the page view with the edit-text tool: while a paragraph edit is
// open, Space and the arrow keys go into it (no temporary Hand tool, no
// scrolling), and so does an input method's composed text; without one the
// view takes the keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include "api/IPDE_App.h"
#include "api/IPDE_Tool.h"
#include "app/core/CPE_AppImpl.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "contentedit/tests/content_editor_env.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "platform/win_window_types.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_EditCombiation.h"

namespace cetest {
namespace {

class KeyRouting : public ContentEditorTest {
 protected:
  // A page taller than the view, so that the view can scroll.
  void OpenTallPage() {
    TextPage page = Paragraph({"Hello world"}, 72, 1900);
    page.height = 2000;
    ASSERT_NE(OpenPdf("tall.pdf", MakeTextPdf({page})), nullptr);
    ChooseEditTool();
  }
  std::string CurrentTool() const {
    CFX_ByteString name;
    if (IPDE_Tool* pTool = Host()->GetCurrentTool()) pTool->GetName(name);
    return name.c_str();
  }
  int ScrollY() const { return preview_->GetScrollPos(SB_VERT); }
  int Caret() const {
    IFX_Edit* pEdit = EditTool()->GetRichEdit()->GetEdit(0);
    return pEdit ? pEdit->GetCaret() : -1;
  }
};

TEST_F(KeyRouting, AnOpenEditKeepsSpaceAndArrows) {
  OpenTallPage();
  ClickAt(74, 1904);
  ASSERT_TRUE(EditTool()->IsEditing());
  Key(Qt::Key_End, Qt::ControlModifier);
  const int scroll = ScrollY();
  const int caret = Caret();
  QTest::keyPress(preview_, Qt::Key_Space);
  EXPECT_EQ(CurrentTool(), "EditTextAndImages");
  QTest::keyRelease(preview_, Qt::Key_Space);
  EXPECT_EQ(Caret(), caret + 1);
  Key(Qt::Key_Left);
  EXPECT_EQ(Caret(), caret);
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  EXPECT_EQ(CurrentTool(), "EditTextAndImages");
  EXPECT_EQ(ScrollY(), scroll);
  Type(u"x");
  ClickOutside();
  EXPECT_EQ(PageText(), "Hello world x");
}

TEST_F(KeyRouting, WithoutAnEditTheViewTakesThem) {
  OpenTallPage();
  ASSERT_FALSE(EditTool()->IsEditing());
  const int scroll = ScrollY();
  Key(Qt::Key_Down);
  EXPECT_GT(ScrollY(), scroll);
  QTest::keyPress(preview_, Qt::Key_Space);
  EXPECT_EQ(CurrentTool(), "Hand");
  QTest::keyRelease(preview_, Qt::Key_Space);
  EXPECT_EQ(CurrentTool(), "EditTextAndImages");
}

// Composed text of an input method reaches the open edit as typed text;
// when the edit ends the input method lets go of it.
TEST_F(KeyRouting, ComposedTextGoesIntoTheOpenEdit) {
  OpenTallPage();
  ClickAt(74, 1904);
  ASSERT_TRUE(EditTool()->IsEditing());
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Right);  // no key held while the text comes
  QInputMethodEvent event;
  event.setCommitString(QString::fromUtf8(" äöü"));
  // Committed text reaches the widget that holds the focus: the viewer host.
  CPE_View* view = Frame()->GetActiveView();
  QWidget* focus = view->focusProxy() ? view->focusProxy() : view;
  QCoreApplication::sendEvent(focus, &event);
  fvtest::RunEvents(1);
  ClickOutside();
  EXPECT_EQ(PageText(), "Hello world äöü");
  QInputMethodEvent later;
  later.setCommitString(QString::fromUtf8("x"));
  QCoreApplication::sendEvent(focus, &later);
  EXPECT_EQ(PageText(), "Hello world äöü");
}

// Home and End move the caret of an open edit (they are also the first and
// last page keys of the frame); without an edit they still turn pages.
TEST_F(KeyRouting, HomeAndEndReachTheOpenEdit) {
  TextPage first = Paragraph({"Hello world"}, 72, 700);
  TextPage second = Paragraph({"Second page"}, 72, 700);
  ASSERT_NE(OpenPdf("two.pdf", MakeTextPdf({first, second})), nullptr);
  ChooseEditTool();
  ClickAt(74, 704);
  ASSERT_TRUE(EditTool()->IsEditing());
  Key(Qt::Key_End);
  EXPECT_EQ(Caret(), 11);
  Key(Qt::Key_Home);
  EXPECT_EQ(Caret(), 0);
  Type(u">");
  ClickOutside();
  EXPECT_EQ(PageText(), ">Hello world");
  preview_->GoToPage(1, 1);
  preview_->FinishRendering();
  Key(Qt::Key_Home);
  fvtest::RunEvents(1);
  EXPECT_EQ(preview_->GetCurrentPage(), 0);
  Key(Qt::Key_End);
  fvtest::RunEvents(1);
  EXPECT_EQ(preview_->GetCurrentPage(), 1);
}

}  // namespace
}  // namespace cetest
