// The image edit tool in the running editor, on a code-built page with two
// overlapping images (A behind B), a blue square path, a rotated and an
// upright text: selection by the mouse, the transforms of the context menu
// and the grips, each one undo step, placing an image from a file, and copy
// and paste of objects between documents through the private record files.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "api/IPDE_Clipboard.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/log_file.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_View.h"
#include "app/shell/CPE_Preview.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/tests/content_editor_env.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/tools/CPDE_CE_ImageEditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/tools/page_object_clipboard.h"
#include "contentedit/tools/image_edit_geometry.h"
#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

namespace cetest {
namespace {

using Tool = CPDE_CE_ImageEditToolHandler;

std::string ImageStream(int r, int g, int b) {
  std::string data;
  for (int i = 0; i < 4; ++i) data += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
  return "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length 12 "
         ">>\nstream\n" +
         data + "\nendstream";
}

// A 100 x 100 image A at (100, 500), B at (150, 550) over it, a square path
// at (300, 300), text turned a quarter at (400, 100), upright text at (72,
// 700).
std::string FixturePdf() {
  const std::string content =
      "q 100 0 0 100 100 500 cm /Im1 Do Q\n"
      "q 100 0 0 100 150 550 cm /Im2 Do Q\n"
      "0 0 1 rg 300 300 50 50 re f\n"
      "BT /F1 20 Tf 0 1 -1 0 400 100 Tm (Turned) Tj ET\n"
      "BT /F1 20 Tf 72 700 Td (Upright) Tj ET\n";
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /XObject << /Im1 5 0 R "
      "/Im2 6 0 R >> /Font << /F1 7 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      ImageStream(255, 0, 0),
      ImageStream(0, 255, 0),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
  });
}

class ImageEditTool : public ContentEditorTest {
 public:
  // The fixture in a new document window (the program starts with the
  // first).
  void OpenFixture() {
    const std::string name = "objects" + std::to_string(opened_++) + ".pdf";
    if (!app_) {
      ASSERT_NE(OpenPdf(name, FixturePdf()), nullptr);
    } else {
      OpenAnother(name, FixturePdf());
    }
    original_ = Objects();
  }
  void OpenAnother(const std::string& name, const std::string& bytes) {
    path_ = WriteFile(name, bytes);
    ASSERT_TRUE(app_->OpenDocumentFile(fvtest::W(path_)));
    preview_ = Frame()->GetActiveView()->GetPreview();
    preview_->resize(900, 1100);
    preview_->ChangeLayoutMode(0);
    preview_->ApplyZoom(1, 1.0);
    preview_->FinishRendering();
  }
  Tool* ImageTool() const { return Module()->GetImageTool(); }
  CPDF_Page* Page() const { return Document()->GetPage(0)->GetPDFPage(); }
  // Activates the tool; the file dialog is cancelled unless a file is queued.
  void ChooseImageTool() {
    Host()->SetCurrentToolByName("ContentEditImageObj", 1);
    fvtest::RunEvents(1);
  }
  CPDF_PageObject* Object(int index) const { return Page()->GetObjectByIndex(index); }
  // Each object as "kind:left,bottom,right,top" (whole points), in list order.
  std::vector<std::string> Objects() const {
    std::vector<std::string> out;
    for (int i = 0; i < Page()->CountObjects(); ++i) {
      CPDF_PageObject* pObj = Object(i);
      CFX_FloatRect r = pObj->GetRect();
      r.Normalize();
      const char* kinds = "?TPISF";
      std::ostringstream s;
      s << kinds[pObj->GetType()] << ":" << std::lround(r.left) << "," << std::lround(r.bottom) << ","
        << std::lround(r.right) << "," << std::lround(r.top);
      out.push_back(s.str());
    }
    return out;
  }
  // The indexes of the objects selected on the page view, in selection order.
  std::vector<int> Selected() const {
    std::vector<int> out;
    for (CPDF_PageObject* pObj : ImageTool()->GetSelectedObjects(PageView())) out.push_back(Page()->GetObjectIndex(pObj));
    return out;
  }
  QPoint Device(float x, float y) const {
    int dx = 0, dy = 0;
    PageView()->PagePointToDevice(x, y, dx, dy);
    return {dx, dy};
  }
  void MoveTo(QPoint p, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent event(QEvent::MouseMove, QPointF(p), preview_->mapToGlobal(QPointF(p)), Qt::NoButton, buttons, mods);
    QApplication::sendEvent(preview_, &event);
  }
  // A left drag between device points in four steps.
  void DragDevice(QPoint a, QPoint b, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    MoveTo(a);
    QTest::mousePress(preview_, Qt::LeftButton, mods, a);
    for (int step = 1; step <= 4; ++step)
      MoveTo(a + (b - a) * step / 4, Qt::LeftButton, mods);
    QTest::mouseRelease(preview_, Qt::LeftButton, mods, b);
    fvtest::RunEvents(1);
  }
  void RightClickAt(float x, float y) {
    QTest::mouseClick(preview_, Qt::RightButton, Qt::NoModifier, Device(x, y));
    fvtest::RunEvents(1);
  }
  // The texts of the last popup menu, separators as "-".
  std::vector<std::string> LastMenuTexts() const {
    std::vector<std::string> out;
    for (const platform::MenuItemTemplate& item : modal_.LastMenu().items)
      out.push_back(item.separator || item.id == 0 ? "-" : fvtest::U8(item.text));
    return out;
  }
  bool CanUndo() const { return GetUndo(Host())->CanUndo(Document()) != 0; }
  // Whether the object's box is the rectangle, give or take a point (the
  // pointer moves by whole pixels).
  ::testing::AssertionResult BoxNear(int index, float l, float b, float r, float t) const {
    CFX_FloatRect box = Object(index)->GetRect();
    box.Normalize();
    if (std::fabs(box.left - l) <= 1 && std::fabs(box.bottom - b) <= 1 && std::fabs(box.right - r) <= 1 &&
        std::fabs(box.top - t) <= 1)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Objects()[index];
  }
  // The image matrix of the object at the index.
  CFX_Matrix ImageMatrix(int index) const { return static_cast<CPDF_ImageObject*>(Object(index))->m_Matrix; }

  std::vector<std::string> original_;
  int opened_ = 0;
};

TEST_F(ImageEditTool, SelectionFollowsTheClicksAndTheHandOver) {
  OpenFixture();
  ChooseImageTool();
  ASSERT_EQ(Host()->GetCurrentTool(), ImageTool());
  EXPECT_EQ(modal_.FileDialogCalls().size(), 1u);
  EXPECT_EQ(fvtest::U8(modal_.FileDialogCalls()[0].defaultExt), "jpg");

  // Where A and B overlap the back one (A, painted first) is hit.
  ClickAt(175, 575);
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
  // Images only: the path and the texts are empty page area.
  ClickAt(320, 320);
  EXPECT_TRUE(Selected().empty());
  ClickAt(392, 130);
  EXPECT_TRUE(Selected().empty());
  // Ctrl+click adds; on a selected image it changes nothing.
  ClickAt(120, 520);
  ClickAt(240, 640, 0, Qt::ControlModifier);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
  ClickAt(120, 520, 0, Qt::ControlModifier);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
  // A Ctrl-drag empties the selection and moves nothing.
  DragDevice(Device(120, 520), Device(130, 530), Qt::ControlModifier);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Objects(), original_);
  // A release at the press point selects without moving or recording.
  ClickAt(120, 520);
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
  EXPECT_EQ(Objects(), original_);
  EXPECT_FALSE(CanUndo());

  // The menu over a selected image; Replace only for a single image,
  // Remove Crop only after a crop.
  modal_.QueueMenuCommand(0);
  RightClickAt(120, 520);
  EXPECT_EQ(LastMenuTexts(),
            (std::vector<std::string>{"Cu&t", "&Copy", "P&aste", "&Delete", "-", "De&select All", "-", "Cro&p",
                                      "&Replace Image", "-", "Flip &Horizontal", "Flip &Vertical",
                                      "Rotate Cloc&kwise", "Rotate Co&unterclockwise", "-", "&Bring to Front",
                                      "Se&nd Back"}));
  // A right click on an unselected image adds it.
  modal_.QueueMenuCommand(0);
  RightClickAt(240, 640);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
  const std::vector<std::string> texts = LastMenuTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "&Replace Image"), 0);
  // On empty page area it clears the selection and shows no menu.
  const int menus = modal_.MenuCalls();
  RightClickAt(500, 400);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(modal_.MenuCalls(), menus);

  // Delete, undo and redo free and make objects: the selection drops what
  // left the page, and hovering and clicking there again is safe.
  ClickAt(120, 520);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Page()->CountObjects(), 4);
  EXPECT_TRUE(Selected().empty());
  Undo();
  EXPECT_EQ(Objects(), original_);
  Redo();
  EXPECT_EQ(Page()->CountObjects(), 4);
  Undo();
  MoveTo(Device(120, 520));
  ClickAt(120, 520);
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
  EXPECT_EQ(Objects(), original_);

  // Handed over from Edit Text & Images: the path and the turned text are
  // taken, the upright text is the edit tool's.
  ChooseEditTool();
  // A right click alone hands the path over and opens its menu.
  const int menusBefore = modal_.MenuCalls();
  modal_.QueueMenuCommand(0);
  RightClickAt(320, 320);
  EXPECT_EQ(modal_.MenuCalls(), menusBefore + 1);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
  ClickAt(320, 320);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
  EXPECT_FALSE(ImageTool()->IsImagesOnly());
  ClickAt(392, 130);
  EXPECT_EQ(Selected(), (std::vector<int>{3}));
  ClickAt(80, 705);
  EXPECT_TRUE(EditTool()->IsEditing());
}

// Once the edit-text tool has handed the input to the image tool, the
// hand-over lasts until a press on upright text: a press on empty page area
// still reaches the image tool (which lets go of its selection), and moving
// over an image hands the keys over without a press.
// The tool's trace lines: the name on entry (some names with a blank after
// them) and the name with " [Exit]" on leaving.
TEST_F(ImageEditTool, ItsOperationsWriteEntryAndExitLines) {
  OpenFixture();
  ChooseImageTool();
  ClickAt(175, 575);
  ASSERT_EQ(Selected(), (std::vector<int>{0}));
  ImageTool()->DoCopy(Document(), nullptr);
  std::ifstream in(GetLogFilePath());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t at = line.find("CPDE_CE_ImageEditToolHandler::");
    if (at != std::string::npos && line.find("Button", at) != std::string::npos) lines.push_back(line.substr(at));
    if (at != std::string::npos && line.find("DoCopy", at) != std::string::npos) lines.push_back(line.substr(at));
  }
  const std::vector<std::string> want = {
      "CPDE_CE_ImageEditToolHandler::OnLButtonDown ", "CPDE_CE_ImageEditToolHandler::OnLButtonDown [Exit]",
      "CPDE_CE_ImageEditToolHandler::OnLButtonUp", "CPDE_CE_ImageEditToolHandler::OnLButtonUp [Exit]",
      "CPDE_CE_ImageEditToolHandler::DoCopy ", "CPDE_CE_ImageEditToolHandler::DoCopy [Exit]"};
  ASSERT_GE(lines.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(want.size()), lines.end()), want);
}

TEST_F(ImageEditTool, TheHandOverLastsUntilAPressOnText) {
  OpenFixture();
  ChooseEditTool();
  ClickAt(120, 520);
  ASSERT_EQ(Selected(), (std::vector<int>{0}));
  ClickAt(500, 400);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Objects(), original_);

  // Select A again, then open the upright text: the keys are the edit's.
  ClickAt(120, 520);
  ASSERT_EQ(Selected(), (std::vector<int>{0}));
  ClickAt(80, 705);
  ASSERT_TRUE(EditTool()->IsEditing());
  ClickAt(500, 400);
  ASSERT_FALSE(EditTool()->IsEditing());
  Key(Qt::Key_Delete);
  EXPECT_EQ(Objects(), original_);
  // Moving over A hands the input over: Delete removes the selected image.
  MoveTo(Device(120, 520));
  ASSERT_EQ(Selected(), (std::vector<int>{0}));
  Key(Qt::Key_Delete);
  EXPECT_EQ(Page()->CountObjects(), 4);
}

// One operation on A (or A and B), then save, check, undo and redo.
struct Operation {
  const char* name;
  std::function<void(ImageEditTool&)> run;
  std::function<void(ImageEditTool&)> check;
};

TEST_F(ImageEditTool, EachOperationIsOneUndoStepAndSavesClean) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdfimages"));
  const std::vector<Operation> operations = {
      {"drag moves A",
       [](ImageEditTool& t) { t.DragDevice(t.Device(120, 520), t.Device(140, 530)); },
       [](ImageEditTool& t) { EXPECT_TRUE(t.BoxNear(0, 120, 510, 220, 610)); }},
      {"the bottom-right grip keeps the ratio; steps do not add up",
       [](ImageEditTool& t) {
         t.ClickAt(120, 520);
         t.DragDevice(t.Device(200, 500), t.Device(250, 480));
       },
       [](ImageEditTool& t) { EXPECT_TRUE(t.BoxNear(0, 100, 450, 250, 600)); }},
      {"the right grip moves one side",
       [](ImageEditTool& t) {
         t.ClickAt(120, 520);
         t.DragDevice(t.Device(200, 550), t.Device(260, 530));
       },
       [](ImageEditTool& t) { EXPECT_TRUE(t.BoxNear(0, 100, 500, 260, 600)); }},
      {"the right grip dragged past the left side mirrors A",
       [](ImageEditTool& t) {
         t.ClickAt(120, 520);
         t.DragDevice(t.Device(200, 550), t.Device(60, 550));
       },
       [](ImageEditTool& t) {
         EXPECT_TRUE(t.BoxNear(0, 60, 500, 100, 600));
         EXPECT_NEAR(t.ImageMatrix(0).a, -40, 0.5);
       }},
      {"rotate clockwise turns A about its centre",
       [](ImageEditTool& t) {
         t.ClickAt(120, 520);
         t.ImageTool()->RunMenuCommand(t.PageView(), Tool::kCmdRotateClockwise);
       },
       [](ImageEditTool& t) {
         EXPECT_EQ(t.Objects()[0], "I:100,500,200,600");
         EXPECT_NEAR(t.ImageMatrix(0).b, -100, 0.01);
       }},
      {"two images turn each about its own centre",
       [](ImageEditTool& t) {
         t.ClickAt(120, 520);
         t.ClickAt(240, 640, 0, Qt::ControlModifier);
         t.ImageTool()->RunMenuCommand(t.PageView(), Tool::kCmdRotateCounterclockwise);
       },
       [](ImageEditTool& t) {
         EXPECT_EQ(t.Objects()[0], "I:100,500,200,600");
         EXPECT_EQ(t.Objects()[1], "I:150,550,250,650");
         EXPECT_NEAR(t.ImageMatrix(1).b, 100, 0.01);
       }},
      {"flip horizontal mirrors A in its box",
       [](ImageEditTool& t) {
         t.ClickAt(120, 520);
         t.ImageTool()->RunMenuCommand(t.PageView(), Tool::kCmdFlipHorizontal);
       },
       [](ImageEditTool& t) {
         EXPECT_EQ(t.Objects()[0], "I:100,500,200,600");
         EXPECT_NEAR(t.ImageMatrix(0).a, -100, 0.01);
       }},
      {"bring to front puts A last",
       [](ImageEditTool& t) {
         t.ClickAt(120, 520);
         t.ImageTool()->RunMenuCommand(t.PageView(), Tool::kCmdBringToFront);
       },
       [](ImageEditTool& t) { EXPECT_EQ(t.Objects().back(), "I:100,500,200,600"); }},
      {"bring to front with A and B selected puts them last, in selection order",
       [](ImageEditTool& t) {
         t.ClickAt(120, 520);
         t.ClickAt(240, 640, 0, Qt::ControlModifier);
         t.ImageTool()->RunMenuCommand(t.PageView(), Tool::kCmdBringToFront);
       },
       [](ImageEditTool& t) {
         const std::vector<std::string> objects = t.Objects();
         ASSERT_GE(objects.size(), 2u);
         EXPECT_EQ(objects[objects.size() - 2], "I:100,500,200,600");
         EXPECT_EQ(objects.back(), "I:150,550,250,650");
       }},
      {"delete removes A",
       [](ImageEditTool& t) {
         t.ClickAt(120, 520);
         t.Key(Qt::Key_Delete);
       },
       [](ImageEditTool& t) { EXPECT_EQ(t.Objects()[0], "I:150,550,250,650"); }},
      {"a crop by the right bar clips A; remove crop is offered then",
       [](ImageEditTool& t) {
         t.ClickAt(120, 520);
         t.ImageTool()->RunMenuCommand(t.PageView(), Tool::kCmdCrop);
         const QPoint bar = t.Device(200, 550) + QPoint(3, 0);
         t.DragDevice(bar, t.Device(150, 550));
       },
       [](ImageEditTool& t) {
         const CFX_FloatRect clip = t.Object(0)->m_ClipPath.GetClipBox();
         EXPECT_NEAR(clip.left, 100, 1);
         EXPECT_NEAR(clip.right, 150, 1);
         EXPECT_TRUE(t.ImageTool()->GetSelectionEntries()[0].bCropped);
       }},
  };
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.name);
    OpenFixture();
    ChooseImageTool();
    op.run(*this);
    op.check(*this);
    const std::vector<std::string> after = Objects();
    ASSERT_TRUE(CanUndo());
    const std::string path = Save();
    const fvtest::ToolResult check = fvtest::QpdfCheck(path);
    EXPECT_EQ(check.status, 0) << check.output;
    const fvtest::ToolResult images = fvtest::RunTool({"pdfimages", "-list", path});
    EXPECT_EQ(images.status, 0);
    Undo();
    EXPECT_EQ(Objects(), original_);
    EXPECT_FALSE(CanUndo()) << "more than one step";
    Redo();
    EXPECT_EQ(Objects(), after);
  }
}

TEST_F(ImageEditTool, SendBackOnTheSecondAndCropWithoutMovementChangeNothing) {
  OpenFixture();
  ChooseImageTool();
  ClickAt(240, 640);
  ASSERT_EQ(Selected(), (std::vector<int>{1}));
  ImageTool()->RunMenuCommand(PageView(), Tool::kCmdSendBack);
  EXPECT_EQ(Objects(), original_);
  Undo();
  ImageTool()->RunMenuCommand(PageView(), Tool::kCmdCrop);
  ASSERT_TRUE(ImageTool()->IsCropMode());
  const QPoint bar = Device(250, 600) + QPoint(3, 0);
  QTest::mouseClick(preview_, Qt::LeftButton, Qt::NoModifier, bar);
  fvtest::RunEvents(1);
  EXPECT_EQ(Object(1)->m_ClipPath.GetPathCount(), 0);
  EXPECT_FALSE(CanUndo());
  // A press on a corner grip without movement still scales by nothing.
  ClickAt(320, 320);
  EXPECT_FALSE(ImageTool()->IsCropMode());
}

TEST_F(ImageEditTool, PlacesAFileAtItsNaturalSizeKeepingJpegBytes) {
  ASSERT_TRUE(fvtest::NeedTool("pdfimages"));
  for (const char* name : {"a.jpg", "b.JPG", "c.png", "d.bmp", "e.tiff", "f.gif"})
    EXPECT_TRUE(Tool::IsAcceptedImageFile(CFX_WideString::FromUTF8(name), nullptr)) << name;
  for (const char* name : {"a.jpeg", "a.tif", "noext", "a.pdf"})
    EXPECT_FALSE(Tool::IsAcceptedImageFile(CFX_WideString::FromUTF8(name), nullptr)) << name;
  bool jpeg = false;
  Tool::IsAcceptedImageFile(u"x.JPG", &jpeg);
  EXPECT_TRUE(jpeg);

  OpenFixture();
  QImage picture(400, 200, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 30));
  const std::string jpg = dir_.Child("wide.jpg");
  ASSERT_TRUE(picture.save(QString::fromStdString(jpg), "JPG"));
  const std::string png = dir_.Child("wide.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(png), "PNG"));

  // PNG: a 100 x 100 thumbnail follows the pointer; the click places 400 x
  // 200 units with the top-left corner there, selected alone.
  modal_.QueueOpenFiles({CFX_WideString::FromUTF8(png)});
  ChooseImageTool();
  ASSERT_NE(ImageTool()->GetPendingThumbnail(), nullptr);
  EXPECT_EQ(ImageTool()->GetPendingThumbnail()->GetWidth(), 100);
  EXPECT_EQ(ImageTool()->GetPendingThumbnail()->GetHeight(), 100);
  MoveTo(Device(50, 450));
  ClickAt(50, 450);
  EXPECT_EQ(ImageTool()->GetPendingThumbnail(), nullptr);
  EXPECT_EQ(Objects().back(), "I:50,250,450,450");
  EXPECT_EQ(Selected(), (std::vector<int>{5}));
  EXPECT_EQ(ImageTool()->CanSelectAll(Document(), nullptr), 1);
  // A second click is a selection click again.
  ClickAt(120, 520);
  EXPECT_EQ(Page()->CountObjects(), 6);

  // JPEG: the bytes stay as they are.
  modal_.QueueOpenFiles({CFX_WideString::FromUTF8(jpg)});
  ImageTool()->GetImageSource();
  ClickAt(50, 750);
  EXPECT_EQ(Objects().back(), "I:50,550,450,750");
  const std::string saved = Save();
  const fvtest::ToolResult list = fvtest::RunTool({"pdfimages", "-list", saved});
  EXPECT_TRUE(std::regex_search(list.output, std::regex("400 +200"))) << list.output;
  const std::string prefix = dir_.Child("out");
  ASSERT_EQ(fvtest::RunTool({"pdfimages", "-j", saved, prefix}).status, 0);
  std::ifstream placed(jpg, std::ios::binary), extracted(prefix + "-003.jpg", std::ios::binary);
  const std::string a((std::istreambuf_iterator<char>(placed)), {}), b((std::istreambuf_iterator<char>(extracted)), {});
  EXPECT_FALSE(b.empty());
  EXPECT_EQ(a, b);
  // One step each, no group: undo takes the JPEG away.
  Undo();
  EXPECT_EQ(Page()->CountObjects(), 6);
}

TEST_F(ImageEditTool, CopiedImagesPasteIntoAnotherDocumentAtTheirPlaces) {
  OpenFixture();
  ChooseImageTool();
  ClickAt(120, 520);
  ClickAt(240, 640, 0, Qt::ControlModifier);
  ASSERT_EQ(ImageTool()->DoCopy(Document(), nullptr), 1);
  IPDE_Clipboard* pClipboard = GetClipboard(Host());
  ASSERT_TRUE(pClipboard && pClipboard->Open(0));
  ASSERT_EQ(pClipboard->GetItemCount(), 2);
  const std::string record = fvtest::U8(pClipboard->GetItem(0)->GetAttrValue("ImgObjData"));
  pClipboard->Close();
  EXPECT_NE(record.find("marlowenPDFEditor/"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(record).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  OpenAnother("blank.pdf", fvtest::MakeBlankPagesPdfBytes(1));
  ASSERT_EQ(Page()->CountObjects(), 0);
  ASSERT_EQ(ImageTool()->DoPaste(Document(), nullptr), 1);
  EXPECT_EQ(Objects(), (std::vector<std::string>{"I:100,500,200,600", "I:150,550,250,650"}));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
  const std::string saved = Save();
  EXPECT_EQ(fvtest::QpdfCheck(saved).status, 0) << fvtest::QpdfCheck(saved).output;
  Undo();
  EXPECT_EQ(Page()->CountObjects(), 0);

  // A record naming a file outside the private folder gives nothing, nor
  // does one whose file went.
  const std::string outside = WriteFile("planted.pdf", FixturePdf());
  for (const std::string& path : {outside, record}) {
    if (path == record) std::filesystem::remove(record);
    ASSERT_TRUE(pClipboard->Open(1));
    auto* pItem = new CXML_Element("TC_IMAGE");
    pItem->SetAttrValue("Type", 34944);
    pItem->SetAttrValue("StmSize", static_cast<int>(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 10));
    pItem->SetAttrValue("ImgObjData", fvtest::W(path));
    pClipboard->AddItem(pItem);
    pClipboard->Close();
    ImageTool()->DoPaste(Document(), nullptr);
    EXPECT_EQ(Page()->CountObjects(), 0) << path;
  }
}

TEST_F(ImageEditTool, TheParagraphOfAMovedOrDeletedTextFollowsAndUndoPutsItBack) {
  OpenFixture();
  IPDE_PEPage* pPage = Document()->GetPage(0);
  CPDE_CE_ParaBuilder* pStore = Module()->GetParaBuilder();
  CE_ParaList built;
  pStore->CopyPageParas(Document(), pPage, built, 1);
  // The stored paragraph that holds the turned text (the live object at
  // index 3), if any.
  auto stored = [&]() -> const CE_ParaInfo* {
    CE_ParaList* pList = pStore->GetPageParas(Document(), pPage);
    if (!pList) return nullptr;
    for (const CE_ParaInfo& para : *pList)
      if (std::find(para.objects.begin(), para.objects.end(), Object(3)) != para.objects.end()) return &para;
    return nullptr;
  };
  ASSERT_NE(stored(), nullptr);
  const CFX_FloatRect before = stored()->rect;

  // Handed over by the edit-text tool, the image tool takes the turned text
  // and drags it 50 points to the right: its paragraph goes along.
  ChooseImageTool();
  ImageTool()->SetImagesOnly(0);
  ClickAt(392, 130);
  ASSERT_EQ(Selected(), (std::vector<int>{3}));
  DragDevice(Device(392, 130), Device(442, 130));
  ASSERT_NE(stored(), nullptr);
  EXPECT_NEAR(stored()->rect.left, before.left + 50, 1.5f);
  EXPECT_NEAR(stored()->rect.right, before.right + 50, 1.5f);
  GetUndo(Host())->Undo(Document());
  ASSERT_NE(stored(), nullptr);
  EXPECT_NEAR(stored()->rect.left, before.left, 0.01f);

  // Deleting it removes its paragraph; undo brings both back.
  ClickAt(392, 130);
  ASSERT_EQ(Selected(), (std::vector<int>{3}));
  const size_t count = pStore->GetPageParas(Document(), pPage)->size();
  ImageTool()->RunMenuCommand(PageView(), Tool::kCmdDelete);
  ASSERT_NE(pStore->GetPageParas(Document(), pPage), nullptr);
  EXPECT_EQ(pStore->GetPageParas(Document(), pPage)->size(), count - 1);
  GetUndo(Host())->Undo(Document());
  EXPECT_EQ(pStore->GetPageParas(Document(), pPage)->size(), count);
  ASSERT_NE(stored(), nullptr);
  EXPECT_NEAR(stored()->rect.left, before.left, 0.01f);
  EXPECT_EQ(stored()->objects.size(), 1u);
  EXPECT_EQ(Objects(), original_);
}

}  // namespace

// A drag in a rotation zone turns the selection the way the pointer goes
// round its centre, by the angle between press and release seen from the
// centre; an edge zone turns also when pressed off the centre line, and a
// pointer brought back across the start line turns the other way.
TEST_F(ImageEditTool, ADragInARotationZoneTurnsTheWayThePointerGoes) {
  OpenFixture();
  ChooseImageTool();
  struct Case {
    const char* name;
    float gripX, gripY;          // the grip of A beside which the drag starts (page)
    QPoint offset;               // press point from the grip (device)
    std::vector<QPoint> moves;   // pointer positions from the press point; the last is the release
    int sense;                   // 1 counter-clockwise, -1 clockwise (on screen and page alike)
  };
  const std::vector<Case> cases = {
      {"top edge to the right", 150, 600, {0, -5}, {{20, 0}, {40, 0}}, -1},
      {"left edge upwards, pressed below the centre line", 100, 550, {-5, 1}, {{0, -20}, {0, -40}}, -1},
      {"right edge upwards", 200, 550, {5, -2}, {{0, -20}, {0, -40}}, 1},
      {"top-left corner to the right and down", 100, 600, {-5, -5}, {{20, 2}, {40, 4}}, -1},
      {"top-left corner down and to the left", 100, 600, {-5, -5}, {{-10, 15}, {-20, 30}}, 1},
      {"bottom-right corner up and to the right", 200, 500, {5, 5}, {{10, -15}, {20, -30}}, 1},
      {"back across the start line", 150, 600, {0, -5}, {{30, 0}, {10, 0}, {-10, 0}, {-25, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickAt(120, 520);
    const FX_RECT sel = ImageTool()->GetSelectionRect(PageView());
    const QPoint start = Device(c.gripX, c.gripY) + c.offset;
    ASSERT_GE(ce_image::HitRotationZone(sel, {start.x(), start.y()}), 0);
    MoveTo(start);
    QTest::mousePress(preview_, Qt::LeftButton, Qt::NoModifier, start);
    for (const QPoint& m : c.moves) MoveTo(start + m, Qt::LeftButton);
    const QPoint end = start + c.moves.back();
    QTest::mouseRelease(preview_, Qt::LeftButton, Qt::NoModifier, end);
    fvtest::RunEvents(1);
    const double cx = (sel.left + sel.right) / 2, cy = (sel.top + sel.bottom) / 2;
    const double ax = start.x() - cx, ay = start.y() - cy, bx = end.x() - cx, by = end.y() - cy;
    const double expected =
        std::acos((ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by))) * 180 / 3.14159265;
    const CFX_Matrix m = ImageMatrix(0);
    const double turned = std::atan2(m.b, m.a) * 180 / 3.14159265;
    EXPECT_NEAR(turned, c.sense * expected, 0.5);
    ASSERT_TRUE(CanUndo());
    Undo();
    EXPECT_EQ(Objects(), original_);
  }
}

}  // namespace cetest
