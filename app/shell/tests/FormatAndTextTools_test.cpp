// The main frame with the format-tool and text-selection modules installed:
// the "Format" toolbar is built hidden at start-up and never comes back
// visible after a restart, and a document view hands committed input-method
// text to the editor that edits in it.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>

#include "api/IPDE_InputMethod.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/module_table.h"
#include "app/dialogs/format/CPDE_FormatToolModule.h"
#include "app/dialogs/format/CPDE_TextSelModule.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"

using fvtest::W;

namespace {

class FormatAndTextTools : public fvtest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetModuleFactory("Toolbar", &CPDE_FormatToolModule::Create);
    SetModuleFactory("Select Text", &CPDE_TextSelModule::Create);
  }
  void TearDown() override {
    ShellTest::TearDown();
    SetModuleFactory("Toolbar", nullptr);
    SetModuleFactory("Select Text", nullptr);
  }
  CPE_ToolBarImpl* Format() { return Frame()->GetToolsUIMgr()->FindToolbarByName("Format"); }
  CPDE_FormatToolModule* Module() { return CPDE_FormatToolModule::Of(app_->GetHost()); }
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
  ASSERT_TRUE(Frame()->OnClose());
  app_.reset();
  fvtest::RunEvents(1);
  Start();
  ASSERT_NE(Format(), nullptr);
  EXPECT_FALSE(Format()->IsVisible());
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
