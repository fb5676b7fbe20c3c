// The format panel of the content-editing task pane in the running editor:
// it shows the format of the open edit (a size it does not list is appended
// in its own form, a font name in any case selects the listed font), and it
// is disabled at idle under any other tool but for its colour and underline
// buttons.

#include <gtest/gtest.h>

#include <QComboBox>

#include "api/IPDE_App.h"
#include "api/IPDE_FormatTools.h"
#include "app/core/CPE_AppImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_EditModes.h"
#include "app/ui/toolbars/CPE_ToolbarUpdatePass.h"
#include "contentedit/tests/content_editor_env.h"
#include "contentedit/tools/CFormatDlg.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "platform/ui/qt_string.h"

namespace cetest {
namespace {

class FormatPanel : public ContentEditorTest {
 protected:
  CFormatDlg* Open() {
    if (!OpenPdf("panel.pdf", MakeTextPdf({Paragraph({"Hello world"})}))) return nullptr;
    // The Edit mode button: the task pane with its Content Editing group.
    Frame()->OnCommand(CPE_EditModes::ID_MODE_CONTENT);
    fvtest::RunEvents(1);
    ChooseEditTool();
    ClickAt(74, 704);
    return Module()->GetFormatPanel();
  }
  static std::string Current(CFormatDlg* pPanel, UINT id) {
    QComboBox* combo = pPanel->Combo(id);
    return combo ? combo->currentText().toStdString() : std::string();
  }
};

TEST_F(FormatPanel, ShowsTheEditsFormat) {
  CFormatDlg* pPanel = Open();
  ASSERT_NE(pPanel, nullptr);
  ASSERT_TRUE(EditTool()->IsEditing());
  EXPECT_TRUE(pPanel->AreControlsEnabled());
  const struct {
    const char* name;
    float size;
    const char16_t* font;
    const char* shownSize;
    const char* shownFont;
  } cases[] = {
      {"a size the list lacks", 13, u"Helvetica", "13.00", "Helvetica"},
      {"a listed size", 12, u"Helvetica", "12", "Helvetica"},
      {"a font name in lower case", 12, u"helvetica", "12", "Helvetica"},
  };
  IPDE_FormatTools* pTools = GetFormatTools(Host());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pTools->SetFontSize(c.size);
    pTools->SetFontName(c.font);
    pPanel->OnTextFormatChanged();
    EXPECT_EQ(Current(pPanel, CFormatDlg::kSize), c.shownSize);
    EXPECT_EQ(Current(pPanel, CFormatDlg::kFont), c.shownFont);
  }
}

TEST_F(FormatPanel, DisabledAtIdleUnderAnotherTool) {
  CFormatDlg* pPanel = Open();
  ASSERT_NE(pPanel, nullptr);
  // The frame's command-update pass is the panel's idle time.
  ASSERT_TRUE(pPanel->HasIdlePass());
  Frame()->GetToolbarUpdatePass()->RunNow();
  EXPECT_TRUE(pPanel->AreControlsEnabled());
  Host()->SetCurrentToolByName("Hand", 0);
  Frame()->GetToolbarUpdatePass()->RunNow();
  EXPECT_FALSE(pPanel->AreControlsEnabled());
  EXPECT_FALSE(pPanel->GetDlgItem(CFormatDlg::kBold)->isEnabled());
  EXPECT_FALSE(pPanel->GetDlgItem(CFormatDlg::kSize)->isEnabled());
  EXPECT_TRUE(pPanel->GetDlgItem(CFormatDlg::kColor)->isEnabled());
  EXPECT_TRUE(pPanel->GetDlgItem(CFormatDlg::kUnderline)->isEnabled());
}

}  // namespace
}  // namespace cetest
