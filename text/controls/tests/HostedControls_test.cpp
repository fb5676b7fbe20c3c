// Controls hosted in a widget: Qt events routed into a root control through
// the platform's key table and window handles, and a root with background,
// border, buttons and a scroll bar drawn on a device and written into a
// widget's appearance that other readers draw alike.

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "api/IPDE_PlatformHandler.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"
#include "platform/ui/window_handles.h"
#include "testing/ScopedTempDir.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "text/controls/CPWL_CheckBox.h"
#include "text/controls/CPWL_PushButton.h"
#include "text/controls/CPWL_RadioButton.h"
#include "text/controls/CPWL_ScrollBar.h"
#include "text/controls/tests/PWL_TestHost.h"
#include "text/engine/tests/text_test_support.h"

namespace {

// The page area the host shows, and the root's place on it.
const CFX_FloatRect kPage(0, 0, 200, 150);
// The appearance test uses this same rectangle as the form's BBox and the annotation's Rect, so
// the form lands on the page without scaling or shift. If the two differed, the PDF drawing would
// no longer line up with the host's own.
const CFX_FloatRect kRootRect(20, 20, 180, 130);

// A panel with a push button, a check box and a radio button.
class PanelWnd : public CPWL_Wnd {
 public:
  // Null until Create reaches CreateChildWnd. The panel itself never deletes the controls.
  CPWL_PushButton* push = nullptr;
  CPWL_CheckBox* check = nullptr;
  CPWL_RadioButton* radio = nullptr;

 protected:
  // The copied parameters carry over whatever the root was created with; parent, flags, border and
  // background are then replaced. Assigning the flags instead of adding to them keeps the root's
  // PWL_STYLE_VSCROLL away from the children. One copy serves all three, so a setting stays until
  // it is overwritten: the radio button keeps the check box's pale background. The three border
  // styles differ so that the drawing test covers bevelled, solid and inset edges.
  void CreateChildWnd(const CPWL_CreateParam& cp) override {
    CPWL_CreateParam bcp = cp;
    bcp.parent = this;
    bcp.flags = PWL_STYLE_VISIBLE | PWL_STYLE_BORDER | PWL_STYLE_BACKGROUND;
    bcp.borderWidth = 2;
    bcp.borderStyle = PBS_BEVELED;
    bcp.borderColor = PWL_Color(COLORTYPE_RGB, 0.1f, 0.2f, 0.6f);
    bcp.backgroundColor = PWL_Color(COLORTYPE_GRAY, 0.75f);
    push = new CPWL_PushButton();
    bcp.rect = CFX_FloatRect(30, 90, 110, 115);
    push->Create(bcp);
    bcp.borderStyle = PBS_SOLID;
    bcp.backgroundColor = PWL_Color(COLORTYPE_RGB, 1.0f, 1.0f, 0.8f);
    check = new CPWL_CheckBox();
    bcp.rect = CFX_FloatRect(30, 50, 50, 70);
    check->Create(bcp);
    bcp.borderStyle = PBS_INSET;
    radio = new CPWL_RadioButton();
    bcp.rect = CFX_FloatRect(70, 50, 90, 70);
    radio->Create(bcp);
  }
};

// Gives both tests the same window tree at two widget pixels per page unit. Members are destroyed
// in reverse order, so root_ comes last and goes before the host and the application it was set up
// with.
class HostedControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handler_ = GetPlatformHandler(&app_.app());
    ASSERT_NE(handler_, nullptr);
    host_ = std::make_unique<fvtest::PWLTestHost>(handler_, kPage, 2.0f);
    CPWL_CreateParam cp = host_->MakeCreateParam(
        kRootRect, PWL_STYLE_VISIBLE | PWL_STYLE_BACKGROUND | PWL_STYLE_BORDER | PWL_STYLE_VSCROLL);
    cp.borderWidth = 2;
    cp.borderStyle = PBS_SOLID;
    cp.borderColor = PWL_Color(COLORTYPE_RGB, 0.8f, 0.1f, 0.1f);
    cp.backgroundColor = PWL_Color(COLORTYPE_RGB, 0.85f, 0.9f, 1.0f);
    root_.Create(cp);
    host_->SetRoot(&root_);
    // The bar shows a tenth of its content, opaque as edits keep theirs.
    CPWL_ScrollBar* bar = root_.GetVScrollBar();
    ASSERT_NE(bar, nullptr);
    bar->RemoveFlag(PWL_STYLE_PRESSOPAQUE);
    bar->SetTransparency(255);
    bar->SetVisible(true);
    PWL_ScrollInfo info;
    // A plate of 100 over a content of 1000 gives the tenth. The small step of 10 is what one
    // click on an arrow later adds to the position.
    info.fContentMax = 1000;
    info.fPlateWidth = 100;
    info.fBigStep = 100;
    info.fSmallStep = 10;
    // The notification carries the structure's address as an integer. The structure is a local of
    // SetUp, so the pointer is good just for this call.
    bar->OnNotify(&root_, PWL_NOTIFY_SETSCROLLINFO, 0, reinterpret_cast<intptr_t>(&info));
  }
  // The windows were created with parameters made by the host, so the tree is taken down while the
  // host still exists.
  void TearDown() override {
    root_.Destroy();
    host_.reset();
  }

  // Goes from page space, where y points up, to widget pixels, where y points down. The check
  // box's centre (40, 60) becomes (80, 180): 40 * 2 and (150 - 60) * 2.
  QPoint At(CPWL_Wnd* wnd) const { return host_->PageToWidget(wnd->GetWindowRect().Center()); }

  fvtest::TextTestHost app_;
  IPDE_PlatformHandler* handler_ = nullptr;
  std::unique_ptr<fvtest::PWLTestHost> host_;
  PanelWnd root_;
};

TEST_F(HostedControlsTest, QtEventsReachTheControls) {
  host_->show();
  EXPECT_EQ(host_->size(), QSize(400, 300));
  EXPECT_NE(platform::GetHandleWidget(host_->GetHWnd()), nullptr);
  // The root's top left corner: 20 * 2 = 40 across, and (150 - 130) * 2 = 40 down.
  EXPECT_EQ(root_.GetWindowMatrix().Transform(CFX_PointF(20, 130)), CFX_PointF(40, 40));

  QTest::mouseClick(host_.get(), Qt::LeftButton, Qt::NoModifier, At(root_.check));
  EXPECT_TRUE(root_.check->IsChecked());
  // The release has to end the mouse capture, or the next click would still go to the check box.
  EXPECT_FALSE(root_.check->IsCapturing());
  QTest::mouseClick(host_.get(), Qt::LeftButton, Qt::NoModifier, At(root_.radio));
  EXPECT_TRUE(root_.radio->IsChecked());

  // A press that leaves the button still ends there.
  QTest::mousePress(host_.get(), Qt::LeftButton, Qt::NoModifier, At(root_.push));
  EXPECT_TRUE(root_.push->IsPressed());
  // Pixel (2, 2) is page point (1, 149), outside the root as well as the button. The release
  // therefore reaches the button through its capture, not through its position.
  QTest::mouseRelease(host_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_FALSE(root_.push->IsPressed());

  // Keys go to the focused control as virtual keys and characters.
  root_.check->SetFocus();
  // The click above left the box checked, so the space clears it and the X sets it again. Changing
  // the earlier clicks would reverse both expectations.
  QTest::keyClick(host_.get(), Qt::Key_Space);
  EXPECT_FALSE(root_.check->IsChecked());
  QTest::keyClick(host_.get(), Qt::Key_X);
  EXPECT_TRUE(root_.check->IsChecked());

  // The bar's arrow reports through the tree.
  CPWL_ScrollBar* bar = root_.GetVScrollBar();
  QTest::mouseClick(host_.get(), Qt::LeftButton, Qt::NoModifier, At(bar->GetMaxButton()));
  EXPECT_FLOAT_EQ(bar->GetScrollState().fScrollPos, 10);

  // Runs just when the variable is set; otherwise no image is written.
  if (const char* dir = std::getenv("FOLIVANE_SCREENSHOT_DIR")) {
    const std::string path = std::string(dir) + "/hosted_controls.png";
    EXPECT_TRUE(host_->grab().save(QString::fromStdString(path)));
  }
}

// One tree is drawn twice, by the host and by an outside renderer from a PDF holding its
// appearance stream, and the two bitmaps are compared.
TEST_F(HostedControlsTest, AppearanceStreamDrawsLikeTheDevice) {
  for (const char* tool : {"qpdf", "mutool"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  // Set before the stream is generated, so that the check mark is part of both drawings.
  root_.check->SetCheck(true);
  CFX_ByteTextBuf buf;
  root_.GetAppearanceStream(buf);
  const std::string stream(buf.AsStringView());
  ASSERT_FALSE(stream.empty());

  CPDF_Document* doc = app_.doc();
  CPDF_Dictionary* page = doc->CreateNewPage(0);
  page->SetAtRect("MediaBox", kPage);
  page->SetAt("Resources", new CPDF_Dictionary());
  // The page's own content stays empty, so whatever the renderer paints comes from the widget's
  // appearance.
  auto* content = new CPDF_Stream(new CPDF_Dictionary());
  page->SetAtReference("Contents", doc, doc->AddIndirectObject(content));
  auto* formDict = new CPDF_Dictionary();
  formDict->SetAtName("Type", "XObject");
  formDict->SetAtName("Subtype", "Form");
  formDict->SetAtRect("BBox", kRootRect);
  auto* form = new CPDF_Stream(formDict);
  form->SetData(reinterpret_cast<const BYTE*>(stream.data()), static_cast<DWORD>(stream.size()));
  auto* ap = new CPDF_Dictionary();
  ap->SetAtReference("N", doc, doc->AddIndirectObject(form));
  auto* widget = new CPDF_Dictionary();
  widget->SetAtName("Type", "Annot");
  widget->SetAtName("Subtype", "Widget");
  widget->SetAtName("FT", "Btn");
  widget->SetAtInteger("Ff", 65536);  // a push button field
  widget->SetAtString("T", "panel");
  widget->SetAtRect("Rect", kRootRect);
  widget->SetAtInteger("F", 4);
  widget->SetAt("AP", ap);
  widget->SetAtReference("P", doc, page->GetObjNum());
  // Annots and Fields both refer to this one object, which serves as field and widget at once.
  const DWORD widgetNum = doc->AddIndirectObject(widget);
  auto* annots = new CPDF_Array();
  annots->AddReference(doc, widgetNum);
  page->SetAt("Annots", annots);
  auto* acroForm = new CPDF_Dictionary();
  auto* fields = new CPDF_Array();
  fields->AddReference(doc, widgetNum);
  acroForm->SetAt("Fields", fields);
  doc->GetRoot()->SetAt("AcroForm", acroForm);

  fvtest::ScopedTempDir dir;
  const std::string pdf = dir.Child("panel.pdf");
  CPDF_Creator creator(doc);
  ASSERT_TRUE(creator.Create(pdf.c_str()));
  fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", pdf});
  EXPECT_EQ(r.status, 0) << r.output;

  const std::string png = dir.Child("panel.png");
  // 144 dots per inch is two pixels per point, so the 200 by 150 page comes out as 400 by 300, the
  // scale the host was given.
  r = fvtest::RunTool({"mutool", "draw", "-q", "-r", "144", "-o", png, pdf, "1"});
  ASSERT_EQ(r.status, 0) << r.output;
  std::unique_ptr<CFX_DIBitmap> theirs = fvtest::LoadImageFile(png);
  ASSERT_NE(theirs, nullptr);
  std::unique_ptr<CFX_DIBitmap> own = host_->DrawRoot();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(fvtest::ImagesAgree(*own, *theirs));
  EXPECT_TRUE(fvtest::InkAgrees(*own, *theirs, 0.1));
}

}  // namespace
