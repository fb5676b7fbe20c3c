// The annotation framework inside a running editor: the module installs
// the manager, the Comment menu reaches the select tool, the page view's
// input reaches a handler through the host's routing, and snapshots show
// annotation appearances.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "annot/clipboard/CPDE_AnnotClipboard.h"
#include "annot/clipboard/CPDE_ClipboardModule.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "annot/tests/RecordingAnnotHandler.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "platform/ui/ResourceModule.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

using fvtest::W;

namespace {

// A 600 x 800 page with a red square annotation (an appearance stream)
// over page space (100, 600)-(200, 700).
std::string SquarePdf() {
  const std::string ap = "1 0 0 rg 0 0 100 100 re f";
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R] >>",
      "<< /Type /Annot /Subtype /Square /F 4 /Rect [100 600 200 700] /AP << /N 5 0 R >> >>",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Length " + std::to_string(ap.size()) +
          " >>\nstream\n" + ap + "\nendstream",
  });
}

// Pastes records as new squares of the page, made through the page.
class PastingHandler : public annottest::RecordingHandler {
 public:
  using annottest::RecordingHandler::RecordingHandler;
  CReader_Annot* PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage, const CFX_FloatRect& rect) override {
    CReader_Annot* pAnnot = pPage->CreateAnnot("Square", rect);
    if (!pAnnot)
      return nullptr;
    CPDE_AnnotClipboard serializer(pAnnot->GetPDFAnnot()->GetDocument());
    ReadAnnotRecord(pRecord, &serializer, pAnnot);
    pAnnot->GetPDFAnnot()->GetAnnotDict()->SetAtRect("Rect", rect);
    return pAnnot;
  }
};

class AnnotInEditor : public fvtest::ShellTest {
 protected:
  CPE_Preview* Open() {
    SetModuleFactory("Clipboard", &CPDE_ClipboardModule::Create);
    SetModuleFactory("BaseAnnot", &CPDE_AnnotModule::Create);
    Start();
    if (IPDE_Annot* pBase = GetBaseAnnot(app_->GetHost()))
      pBase->RegisterAnnotHandler(&handler_);
    if (!app_->OpenDocumentFile(W(WriteFile("square.pdf", SquarePdf()))))
      return nullptr;
    CPE_Preview* p = Frame()->GetActiveView()->GetPreview();
    p->SetOwnerFrame(nullptr);  // keeps the size given here, outside the window's layout
    p->resize(800, 900);
    p->ChangeLayoutMode(1);
    p->ApplyZoom(1, 1.0);
    p->FinishRendering();
    return p;
  }
  CPE_DocViewImpl* DocView() { return Frame()->GetActiveView()->GetDocViewImpl(); }

  PastingHandler handler_{"Square"};
};

TEST_F(AnnotInEditor, TheCommentMenuSelectsAnnotationsWithTheMouse) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPE_AppImpl* pHost = app_->GetHost();
  ASSERT_NE(pHost->GetAnnotHandlerMgr(), nullptr);

  // Every cursor kind is one of the program's cursor images.
  IPDE_Annot* pBase = GetBaseAnnot(pHost);
  platform::ResourceModule* pResources = platform::ResourceModule::Find("Quillon");
  ASSERT_NE(pResources, nullptr);
  for (int kind = 0; kind < 12; ++kind)
    EXPECT_TRUE(pResources->HasCursor(pBase->GetCursor(kind))) << kind;

  // "Comment" follows "Document" and starts with "Select Annotation".
  CReader_MenuBar* pBar = pHost->GetUIMgr()->GetMenuBar();
  ASSERT_NE(pBar, nullptr);
  CReader_MenuItem* pComment = pBar->FindItemByName("Comment", 0);
  ASSERT_NE(pComment, nullptr);
  std::vector<std::string> titles;
  for (int i = 0; i < pBar->GetItemCount(); ++i) {
    CFX_WideString title = pBar->GetItem(i)->GetTitle();
    title.Remove('&');
    titles.push_back(fvtest::U8(title));
  }
  auto document = std::find(titles.begin(), titles.end(), "Document");
  ASSERT_NE(document, titles.end());
  ASSERT_NE(document + 1, titles.end());
  EXPECT_EQ(*(document + 1), "Comment");
  CReader_MenuItem* pSelect = pComment->GetSubMenu()->GetItem(0);
  ASSERT_NE(pSelect, nullptr);
  EXPECT_EQ(pSelect->GetName(), "Select Annotation");
  // The Comment task pane's "Annotations" group offers the same command.
  auto* pUIMgr = dynamic_cast<CPE_UIMgrImpl*>(pHost->GetUIMgr());
  ASSERT_NE(pUIMgr, nullptr);
  int buttons = 0;
  for (const TaskPanelPageGroupButtonInfo* pRecord : pUIMgr->GetTaskPanelGroupButtons())
    buttons += pRecord->pageName == "Comment" && pRecord->groupName == "Annotations" &&
               pRecord->pButton->name == "Select Annotation";
  EXPECT_EQ(buttons, 1);
  pSelect->Execute();
  CFX_ByteString tool;
  ASSERT_NE(pHost->GetCurrentTool(), nullptr);
  EXPECT_EQ(pHost->GetCurrentTool()->GetName(tool), "Annot");

  // The page view paints the annotation through the handler.
  p->grab();
  EXPECT_NE(std::count(handler_.m_Log.begin(), handler_.m_Log.end(), "draw"), 0);

  // A click on the square reaches the handler and selects it.
  IPDE_PageView* pView = DocView()->GetPageView(0);
  ASSERT_NE(pView, nullptr);
  int x = 0;
  int y = 0;
  pView->PagePointToDevice(150, 650, x, y);
  handler_.m_Log.clear();
  QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  EXPECT_NE(std::count(handler_.m_Log.begin(), handler_.m_Log.end(), "ldown"), 0);
  IPDE_PEDocument* pDoc = pHost->GetActiveDocument();
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(pDoc->CountSelectedAnnots(), 1);

  // A drag moves it through the handler.
  QTest::mousePress(p, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  QTest::mouseMove(p, QPoint(x + 40, y + 30));
  QTest::mouseRelease(p, Qt::LeftButton, Qt::NoModifier, QPoint(x + 40, y + 30));
  ASSERT_EQ(handler_.m_Moves.size(), 1u);
  EXPECT_EQ(handler_.m_Moves[0].dx, 40);
  EXPECT_EQ(handler_.m_Moves[0].dy, 30);
}

TEST_F(AnnotInEditor, SnapshotsShowAnnotationAppearances) {
  ASSERT_NE(Open(), nullptr);
  auto* pDoc = dynamic_cast<CPE_DocumentImpl*>(app_->GetHost()->GetActiveDocument());
  ASSERT_NE(pDoc, nullptr);
  pDoc->SetSnapshotRegion(1, 100, 200, 600, 700, 0);
  std::unique_ptr<CFX_DIBitmap> pShot(static_cast<CFX_DIBitmap*>(DocView()->RenderSnapshot()));
  ASSERT_TRUE(pShot);
  EXPECT_EQ(handler_.m_Log.back(), "appearance");
  const FX_ARGB centre = pShot->GetPixel(pShot->GetWidth() / 2, pShot->GetHeight() / 2);
  EXPECT_EQ(centre & 0xFFFFFF, 0xFF0000u) << std::hex << centre;
}


TEST_F(AnnotInEditor, CopyPasteAndSaveWriteASoundFile) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPE_AppImpl* pHost = app_->GetHost();
  pHost->SetCurrentTool(pHost->GetToolByName("Annot"), 1, 0);
  IPDE_PageView* pView = DocView()->GetPageView(0);
  int x = 0;
  int y = 0;
  pView->PagePointToDevice(150, 650, x, y);
  QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  IPDE_PEDocument* pDoc = pHost->GetActiveDocument();
  ASSERT_EQ(pDoc->CountSelectedAnnots(), 1);

  // Edit > Copy, then Edit > Paste three times.
  constexpr UINT kCopy = 57634;
  constexpr UINT kPaste = 57637;
  EXPECT_TRUE(Frame()->OnCommand(kCopy));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Frame()->OnCommand(kPaste));
  IPDE_PEPage* pPage = pView->GetPage();
  ASSERT_EQ(pPage->CountAnnots(), 4);
  const CFX_FloatRect second = pPage->GetAnnot(2)->GetPDFAnnot()->GetRect();
  const CFX_FloatRect third = pPage->GetAnnot(3)->GetPDFAnnot()->GetRect();
  EXPECT_FLOAT_EQ(third.left - second.left, 10);
  EXPECT_FLOAT_EQ(third.top - second.top, -10);

  // Saved, the file is sound and holds four squares with their entries.
  EXPECT_TRUE(Frame()->OnCommand(57603));
  const std::string path = dir_.Child("square.pdf");
  const fvtest::ToolResult check = fvtest::QpdfCheck(path);
  EXPECT_EQ(check.status, 0) << check.output;
  const fvtest::ToolResult json = fvtest::RunTool({"qpdf", "--json", path});
  ASSERT_EQ(json.status, 0);
  size_t squares = 0;
  for (size_t at = json.output.find("\"/Subtype\": \"/Square\""); at != std::string::npos;
       at = json.output.find("\"/Subtype\": \"/Square\"", at + 1))
    ++squares;
  EXPECT_EQ(squares, 4u);
  EXPECT_NE(json.output.find("\"/F\": 4"), std::string::npos);
}


TEST_F(AnnotInEditor, TabGivesTheFocusToTheNextAnnotation) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  IPDE_PEDocument* pDoc = app_->GetHost()->GetActiveDocument();
  ASSERT_EQ(pDoc->GetFocusAnnot(), nullptr);
  p->setFocus();
  QTest::keyClick(p, Qt::Key_Tab);
  IPDE_PEPage* pPage = DocView()->GetPageView(0)->GetPage();
  EXPECT_EQ(pDoc->GetFocusAnnot(), pPage->GetAnnot(0));
}

}  // namespace

TEST_F(AnnotInEditor, TheViewMenuShowsTheGridAndTurnsSnappingOn) {
  CPE_Preview* p = Open();
  ASSERT_NE(p, nullptr);
  CPE_AppImpl* pHost = app_->GetHost();
  CReader_MenuItem* pViewMenu = pHost->GetUIMgr()->GetMenuBar()->FindItemByName("View", 0);
  ASSERT_NE(pViewMenu, nullptr);
  CReader_Menu* pMenu = pViewMenu->GetSubMenu();
  const int nGrid = pMenu->GetItemIndexByName("ShowGrid");
  const int nSnap = pMenu->GetItemIndexByName("SnapToGrid");
  ASSERT_GE(nGrid, 0);
  ASSERT_GE(nSnap, 0);
  CReader_MenuItem* pGrid = pMenu->GetItem(nGrid);
  CReader_MenuItem* pSnap = pMenu->GetItem(nSnap);
  EXPECT_NE(pGrid->IsEnabled(), 0);
  // The settings outlive a test: start from a hidden grid without snapping.
  if (pGrid->IsChecked())
    pGrid->Execute();
  if (pSnap->IsChecked())
    pSnap->Execute();

  // A major line every 72 points from the page's left edge, in the line
  // colour 0xFF7F7F (blue high), over the white page below the square.
  IPDE_PageView* pView = DocView()->GetPageView(0);
  ASSERT_NE(pView, nullptr);
  int x = 0;
  int y = 0;
  pView->PagePointToDevice(72, 300, x, y);
  auto lineShown = [&] {
    p->FinishRendering();
    const QColor c = p->grab().toImage().pixelColor(x, y);
    return c.blue() > 200 && c.red() < 180 && c.green() < 180;
  };
  EXPECT_FALSE(lineShown());
  pGrid->Execute();
  EXPECT_NE(pGrid->IsChecked(), 0);
  EXPECT_TRUE(lineShown());
  IReader_RegistryManager* pRegistry = pHost->GetRegistryManager();
  EXPECT_EQ(pRegistry->GetInt(u"Grid", u"Enabled", 0), 1);

  // Shown lines are offered for snapping only once snapping is on.
  IPDE_Annot* pBase = GetBaseAnnot(pHost);
  CFX_ArrayTemplate<int> xs;
  CFX_ArrayTemplate<int> ys;
  EXPECT_EQ(pBase->GetMajorGridLines(pView, xs, ys), 0);
  pSnap->Execute();
  EXPECT_NE(pSnap->IsChecked(), 0);
  EXPECT_EQ(pRegistry->GetInt(u"Grid", u"SnapEnabled", 0), 1);
  ASSERT_NE(pBase->GetMajorGridLines(pView, xs, ys), 0);
  EXPECT_NE(std::find(xs.GetData(), xs.GetData() + xs.GetSize(), x), xs.GetData() + xs.GetSize());

  pGrid->Execute();
  pSnap->Execute();
  EXPECT_EQ(pGrid->IsChecked(), 0);
  EXPECT_EQ(pSnap->IsChecked(), 0);
  EXPECT_FALSE(lineShown());
  EXPECT_EQ(pRegistry->GetInt(u"Grid", u"Enabled", 1), 0);
  EXPECT_EQ(pRegistry->GetInt(u"Grid", u"SnapEnabled", 1), 0);
}
