// Editing page text in the running editor: the edit-text tool opens the
// paragraph under a press, typing changes it, a press outside writes it back
// as new text objects, and the saved file reads back the edited text.

#include <gtest/gtest.h>

#include "api/IPDE_PEDocument.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "app/shell/CPE_App.h"
#include "contentedit/tests/content_editor_env.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace cetest {
namespace {

class ParagraphEditing : public ContentEditorTest {};

TEST_F(ParagraphEditing, TypedTextIsWrittenBackAndReadByOtherTools) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_NE(OpenPdf("one.pdf", MakeTextPdf({Paragraph({"Hello world"})})), nullptr);
  ChooseEditTool();
  ClickAt(74, 704);
  ASSERT_TRUE(EditTool()->IsEditing());
  Key(Qt::Key_Home);
  Type(u"Big ");
  ClickOutside();
  EXPECT_FALSE(EditTool()->IsEditing());
  EXPECT_TRUE(Document()->IsModified());
  Save();
  EXPECT_EQ(TextOf(SavedPath()), "Big Hello world");
  EXPECT_EQ(fvtest::QpdfCheck(SavedPath()).status, 0);
}

}  // namespace
}  // namespace cetest
