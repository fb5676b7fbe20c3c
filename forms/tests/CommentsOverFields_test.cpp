// Comments the user adds over a form field with the comment tools: saved,
// they stand after the field's widget in "Annots", so other readers draw
// them above the field as the editor's window does.

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "annot/clipboard/CPDE_ClipboardModule.h"
#include "annot/drawing/CPDE_DrawingAnnotModule.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/markup/CPDE_MarkupAnnotModule.h"
#include "annot/notes/CPDE_TextAnnotModule.h"
#include "annot/textmarkup/CPDE_CommentAnnotModule.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/module_table.h"
#include "app/dialogs/format/CPDE_FormatToolModule.h"
#include "app/dialogs/shell/CRP_Module.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "forms/tests/forms_test_support.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace fvtest {
namespace {

// The field's box on the page and the opaque green its appearance fills it
// with.
constexpr float kLeft = 100, kBottom = 500, kRight = 400, kTop = 600;

// The stream's box is 300 by 100, the same size as the widget's rectangle, so the green fills the
// field without scaling. The appearance is named by object number: the single field is object 6
// and the extra stream 7, so a second field put before it would move the stream to 8.
std::string FieldPdf() {
  const std::string ap = "0 1 0 rg 0 0 300 100 re f";
  return FormPdf({"<< /FT /Tx /T (name) /F 4 /Rect [100 500 400 600] /MK << /BG [0 1 0] >> /AP << /N 7 0 R >> >>"},
                 "", {"<< /Type /XObject /Subtype /Form /BBox [0 0 300 100] /Length " + std::to_string(ap.size()) +
                          " >>\nstream\n" + ap + "\nendstream"});
}

class CommentsOverFields : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetModuleFactory("Clipboard", &CPDE_ClipboardModule::Create);
    SetModuleFactory("PropertyBox", &CRP_Module::Create);
    SetModuleFactory("MarkupAnnot", &CPDE_MarkupAnnotModule::Create);
    SetModuleFactory("TextAnnot", &CPDE_TextAnnotModule::Create);
    SetModuleFactory("CommentAnnot", &CPDE_CommentAnnotModule::Create);
    SetModuleFactory("qle_drawingannot", &CPDE_DrawingAnnotModule::Create);
    SetModuleFactory("FreeText", &CPDE_FreeTextAnnotModule::Create);
    SetModuleFactory("Toolbar", &CPDE_FormatToolModule::Create);
  }
  void TearDown() override {
    // The base tears down while the factories are still registered. Each name set in SetUp must
    // also stand in the list below, or its factory stays registered for later tests.
    FormsTest::TearDown();
    for (const char* name : {"Clipboard", "PropertyBox", "MarkupAnnot", "TextAnnot", "CommentAnnot",
                             "qle_drawingannot", "FreeText", "Toolbar"})
      SetModuleFactory(name, nullptr);
  }
  // Turns a point of page 0 (y upwards) into a pixel of its view. It needs an active view, so it
  // can be called only once the pages are shown.
  PDE_Point At(float x, float y) {
    PDE_Point p;
    IPDE_PageView* pView = Frame()->GetActiveView()->GetDocViewImpl()->GetPageView(0);
    pView->PagePointToDevice(x, y, p.x, p.y);
    return p;
  }
  void Drag(CPE_Preview* pPreview, float x0, float y0, float x1, float y1) {
    // Both ends are converted before the press, so nothing the press does to the view can move the
    // second one. Equal ends make the drag a plain click.
    const PDE_Point a = At(x0, y0), b = At(x1, y1);
    QTest::mousePress(pPreview, Qt::LeftButton, Qt::NoModifier, QPoint(a.x, a.y));
    // A move has no button of its own, but the left one must be in its held buttons, or it would
    // be a hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(b.x, b.y), pPreview->mapToGlobal(QPointF(b.x, b.y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pPreview, &move);
    QTest::mouseRelease(pPreview, Qt::LeftButton, Qt::NoModifier, QPoint(b.x, b.y), 20);
  }
};

// The subtypes in the saved page's "Annots".
std::vector<std::string> SavedSubtypes(const std::string& path) {
  std::vector<std::string> subtypes;
  // The file is parsed afresh from disk, so the list shows what was saved and not what the open
  // document holds.
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != 0u)
    return subtypes;
  CPDF_Array* pAnnots = parser.GetDocument()->GetPage(0)->GetArray("Annots");
  // A page without "Annots" gives an empty list. An entry that is no dictionary still adds "?", so
  // positions here equal those in the array.
  for (DWORD i = 0; pAnnots && i < pAnnots->GetCount(); ++i)
    subtypes.push_back(pAnnots->GetDict(i) ? pAnnots->GetDict(i)->GetString("Subtype").c_str() : "?");
  return subtypes;
}

// Pixels inside the field's box (a point in from its edge) that poppler
// draws in another colour than the field's green, at 72 dpi.
int PixelsOverTheField(const std::string& path, const std::string& base) {
  // At 72 dpi one pixel is one point. A failure gives -1, which fails both the test for 0 and the
  // test for more than 0.
  if (RunTool({"pdftoppm", "-r", "72", "-png", "-singlefile", path, base}).status != 0)
    return -1;
  std::unique_ptr<CFX_DIBitmap> page = LoadImageFile(base + ".png");
  if (!page)
    return -1;
  int count = 0;
  // Image rows run downwards on a page 792 high: top 600 is row 192 and bottom 500 row 292, so
  // rows 194 to 289 and columns 102 to 397 are read. The margin keeps blended edge pixels out of
  // the count.
  for (int y = static_cast<int>(792 - kTop) + 2; y < static_cast<int>(792 - kBottom) - 2; ++y) {
    for (int x = static_cast<int>(kLeft) + 2; x < static_cast<int>(kRight) - 2; ++x) {
      const FX_ARGB c = page->GetPixel(x, y);
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (!(r < 16 && g > 240 && b < 16))
        ++count;
    }
  }
  return count;
}

TEST_F(CommentsOverFields, ACommentMadeOverAFieldIsSavedAfterItAndDrawnAboveItByPoppler) {
  ASSERT_TRUE(NeedTool("pdftoppm"));
  struct Case {
    const char* tool;
    const char* subtype;
    bool drag;
    const char16_t* text;  // typed into the new comment, then Esc
  } cases[] = {
      {"Rectangle", "Square", true, nullptr},
      {"Note", "Text", false, nullptr},
      {"Typewriter", "FreeText", false, u"Over the field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    const std::string path = WriteFile(std::string(c.tool) + ".pdf", FieldPdf());
    IPDE_PEDocument* pDoc = OpenFile(path);
    ASSERT_NE(pDoc, nullptr);
    if (IReader_RegistryManager* pRegistry = app_->GetHost()->GetRegistryManager())
      pRegistry->DeleteSection(u"Keep Tool");
    CPE_Preview* pPreview = ShowPages();
    // The untouched file must show pure green, or a count above 0 after the save would prove
    // nothing.
    ASSERT_EQ(PixelsOverTheField(path, dir_.Child(std::string(c.tool) + "-before")), 0);

    app_->GetHost()->SetCurrentToolByName(c.tool, 1);
    if (c.drag)
      Drag(pPreview, 150, 520, 350, 580);
    else
      Drag(pPreview, 150, 570, 150, 570);
    // A null text ends the loop at once, so only the Typewriter case types.
    for (const char16_t* t = c.text; t && *t; ++t)
      pPreview->OnChar(*t, 1, 0);
    if (c.text)
      pPreview->OnChar(0x1b, 1, 0);
    pPreview->FinishRendering();
    ASSERT_TRUE(Frame()->OnCommand(57603));  // File > Save

    EXPECT_EQ(QpdfCheck(path).status, 0);
    const std::vector<std::string> subtypes = SavedSubtypes(path);
    auto comment = std::find(subtypes.begin(), subtypes.end(), c.subtype);
    auto widget = std::find(subtypes.begin(), subtypes.end(), "Widget");
    // A missing comment would give the end position, which is greater than the widget's, and the
    // order check below would pass wrongly.
    ASSERT_NE(comment, subtypes.end());
    ASSERT_NE(widget, subtypes.end());
    // Annotations are drawn in array order, so the later one lies on top: "Widget", "Square" gives
    // 1 > 0.
    EXPECT_GT(comment - subtypes.begin(), widget - subtypes.begin());
    EXPECT_GT(PixelsOverTheField(path, dir_.Child(c.tool)), 0);
    // Closing leaves the next case's document as the one whose view At() uses.
    Frame()->OnCommand(57602);  // File > Close
  }
}

}  // namespace
}  // namespace fvtest
