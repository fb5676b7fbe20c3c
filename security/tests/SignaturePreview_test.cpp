// The signature appearance preview on its own: the detail texts, the
// halves of the layout, the image's opacity, and the "Signature Preview"
// control that dialogs make from their templates.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/control_classes.h"
#include "security/sign/CSG_SignatureCtrl.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/CSG_SignaturePreview.h"

namespace {

// Converts to UTF-8 in a std::string, so that EXPECT_EQ compares contents and prints readable text
// when a check fails. The copy is made before the temporary encoded string goes away.
std::string Narrow(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }

// Stands in for the window that hosts a preview: it has no native window and counts repaint
// requests instead of drawing. Tests declare it before the preview, so it is destroyed after the
// preview that was given its address.
class CountingOwner : public ISG_PreviewOwner {
 public:
  HWND GetWindow() override { return nullptr; }
  void Invalidate(float, float, float, float) override { ++repaints; }
  int repaints = 0;
};

// Uses EXPECT_TRUE because gtest's ASSERT macros need a function returning void; a failed Init is
// reported, but the preview is still returned.
std::unique_ptr<CSG_SignaturePreview> MakePreview(CountingOwner* owner, const CFX_FloatRect& rect) {
  auto preview = std::make_unique<CSG_SignaturePreview>(owner, 0, nullptr, nullptr);
  EXPECT_TRUE(preview->Init(u"Arial", rect));
  return preview;
}

TEST(SignaturePreview, DetailTextsFollowTheFlags) {
  CountingOwner owner;
  auto preview = MakePreview(&owner, CFX_FloatRect(0, 0, 300, 100));
  // Every face becomes Helvetica.
  EXPECT_EQ(Narrow(preview->GetFontFace()), "Helvetica");
  // A null reasonText selects the placeholder wording. Reason and location each bring their own
  // leading line break, so the text starts with "\r\n" when no name precedes them.
  struct Row {
    int name, dn, reason, location, labels;
    const char* reasonText;
    const char* expected;
  } rows[] = {
      {1, 0, 0, 0, 1, nullptr, "Digitally signed by your common name here"},
      {1, 0, 0, 0, 0, nullptr, "your common name here"},
      {1, 1, 0, 0, 1, nullptr, "Digitally signed by your common name here\r\nDN: your distinguished name here"},
      {0, 0, 1, 1, 1, nullptr, "\r\nReason: your signing reason here\r\nLocation: your signing location here"},
      {0, 0, 1, 0, 0, "I agree", "\r\nI agree"},
  };
  // One preview serves all rows, so each row sets every flag it lists; otherwise a value from the
  // row before would leak in.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    const CFX_WideString reason = CFX_WideString::FromUTF8(row.reasonText ? row.reasonText : "");
    preview->SetReasonText(row.reasonText ? &reason : nullptr, 0);
    preview->SetShowName(row.name, 0);
    preview->SetShowDistinguishedName(row.dn, 0);
    preview->SetShowReason(row.reason, 0);
    preview->SetShowLocation(row.location, 0);
    // Only this last setter passes 1, which requests the repaint; the calls above pass 0 and
    // change the state silently.
    preview->SetShowLabels(row.labels, 1);
    EXPECT_EQ(Narrow(preview->GetDetailText()), row.expected);
    EXPECT_EQ(Narrow(preview->GetWindow()->GetTextLabel()->GetText()).size() > 0, true);
  }
  // Five rows with one requesting call each give 5, which also proves that Init and the setters
  // passing 0 request none.
  EXPECT_EQ(owner.repaints, 5);
  // The date line: a label and a date.
  preview->SetShowName(1, 0);
  preview->SetShowReason(0, 0);
  preview->SetShowLocation(0, 0);
  preview->SetShowLabels(1, 0);
  preview->SetShowDate(1, 0);
  const std::string text = Narrow(preview->GetDetailText());
  // Searching backwards from position 0 can only match at the start, so this is a prefix test; the
  // date after it changes from run to run.
  EXPECT_EQ(text.rfind("Digitally signed by your common name here\r\nDate: ", 0), 0u) << text;
}

TEST(SignaturePreview, GraphicAndTextShareTheRectangle) {
  // Rectangles are given as left, bottom, right, top. The split halves the longer side: 300 by 100
  // is cut at x = 150, 100 by 300 at y = 150.
  struct Row {
    float w, h;
    int mode, direction;
    CFX_FloatRect graphic, text;
  } rows[] = {
      {300, 100, 2, 1, {0, 0, 150, 100}, {150, 0, 300, 100}},   // wide: side by side
      {300, 100, 2, 2, {150, 0, 300, 100}, {0, 0, 150, 100}},   // direction 2 exchanges them
      {100, 300, 2, 1, {0, 0, 100, 150}, {0, 150, 100, 300}},   // tall: stacked
      {100, 300, 2, 2, {0, 150, 100, 300}, {0, 0, 100, 150}},
      {300, 100, 0, 1, {0, 0, 0, 0}, {0, 0, 300, 100}},          // no graphic: the text takes all
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " direction " + std::to_string(row.direction));
    CountingOwner owner;
    auto preview = MakePreview(&owner, CFX_FloatRect(0, 0, row.w, row.h));
    preview->SetShowName(1, 0);
    preview->SetGraphicMode(row.mode, 0);
    preview->SetTextDirection(row.direction, 0);
    CSG_SignatureWnd* wnd = preview->GetWindow();
    // The setters above passed 0, yet the rectangles must already be current: layout does not wait
    // for a repaint.
    const CFX_FloatRect g = wnd->GetGraphicRect(), t = wnd->GetTextRect();
    EXPECT_FLOAT_EQ(g.left, row.graphic.left);
    EXPECT_FLOAT_EQ(g.bottom, row.graphic.bottom);
    EXPECT_FLOAT_EQ(g.right, row.graphic.right);
    EXPECT_FLOAT_EQ(g.top, row.graphic.top);
    EXPECT_FLOAT_EQ(t.left, row.text.left);
    EXPECT_FLOAT_EQ(t.bottom, row.text.bottom);
    EXPECT_FLOAT_EQ(t.right, row.text.right);
    EXPECT_FLOAT_EQ(t.top, row.text.top);
    // The name label is shown only in graphic mode 2, but its text is filled in for mode 0 as
    // well.
    EXPECT_EQ(wnd->GetNameLabel()->IsVisible(), row.mode == 2);
    EXPECT_EQ(Narrow(wnd->GetNameLabel()->GetText()), "your common name here");
  }
}

TEST(SignaturePreview, ImageTakesTheOpacity) {
  CountingOwner owner;
  auto preview = MakePreview(&owner, CFX_FloatRect(0, 0, 300, 100));
  CFX_DIBitmap image;
  ASSERT_TRUE(image.CreateFilled(40, 20, FXDIB_Rgb, 0xFF204060));
  preview->SetShowName(1, 0);
  preview->SetGraphicMode(1, 0);
  preview->SetImage(&image, 50, 0);
  CSG_Image* ctrl = preview->GetWindow()->GetImageCtrl();
  // 50 percent of 255 is 127.5, cut down to 127; the 100 percent used below gives 255.
  EXPECT_EQ(ctrl->GetOpacity(), 127);
  ASSERT_NE(ctrl->GetPreparedImage(), nullptr);
  // The top byte of the pixel is its alpha, so the opacity has been worked into the prepared
  // bitmap and not just stored.
  EXPECT_EQ(ctrl->GetPreparedImage()->GetPixel(3, 3) >> 24, 127u);
  // Fitted into the first half less 4 points, centred, proportions kept.
  const CFX_FloatRect fit = ctrl->GetImageRect();
  // The half is 150 by 100, less 4 is 146 by 96. The scale is the smaller of 146 / 40 = 3.65 and
  // 96 / 20 = 4.8, so the height is 20 * 3.65 = 73.
  EXPECT_NEAR(fit.Width(), 146, 0.01);
  EXPECT_NEAR(fit.Height(), 73, 0.01);
  EXPECT_NEAR((fit.bottom + fit.top) / 2, 50, 0.01);
  // A null bitmap keeps the image.
  preview->SetImage(nullptr, 100, 0);
  // Compares addresses: the control refers to the caller's bitmap, not to a copy. The opacity
  // still changes when the bitmap passed is null.
  EXPECT_EQ(ctrl->GetImage(), &image);
  EXPECT_EQ(ctrl->GetOpacity(), 255);
  // Red lands in the low byte and blue in the high one: 10, 20, 30 become 0x0A, 0x14, 0x1E, read
  // from right to left.
  EXPECT_EQ(RGBComponentsToColor(2, 10 / 255.0f, 20 / 255.0f, 30 / 255.0f), 0x1E140Au);
}

// The control made from a dialog template's class name paints the preview
// in its paint event only: white, a black frame, the text in the colour.
TEST(SignaturePreviewControl, PaintsThePreviewInItsPaintEvent) {
  // The class must be registered before a control can be created by its name below.
  ASSERT_TRUE(CSG_SignatureCtrl::RegisterPreviewClass(nullptr));
  EXPECT_TRUE(CSG_SignatureCtrl::RegisterPreviewClass(nullptr));  // again: still fine
  QWidget parent;
  QWidget* made = platform::CreateRegisteredControl(CFX_WideString(kSignaturePreviewClass), &parent);
  auto* ctrl = dynamic_cast<CSG_SignatureCtrl*>(made);
  ASSERT_NE(ctrl, nullptr);
  ctrl->resize(360, 120);
  ASSERT_NE(ctrl->GetPreview(), nullptr);
  SigAppearanceStyle style;
  style.showName = style.showLabels = style.showReason = style.showLocation = 1;
  style.graphicMode = 2;
  style.textColor = 0x0000C0;  // red
  style.fontFace = u"Arial";
  ctrl->ApplyStyle(style);
  EXPECT_EQ(ctrl->GetPaintCount(), 0);  // setting the style paints nothing by itself
  // Grabbing renders the widget at once although it was never shown, which is what triggers the
  // paint event.
  const QImage shot = ctrl->grab().toImage();
  EXPECT_GE(ctrl->GetPaintCount(), 1);
  if (const char* dir = std::getenv("FV_SCREENSHOT_DIR")) shot.save(QString(dir) + "/signature_preview.png");
  EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black));
  // With a width of 360 the last column is 359, so this checks the right edge of the frame.
  EXPECT_EQ(shot.pixelColor(359, 60), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::white));
  int reddish = 0;
  for (int y = 2; y < shot.height() - 2; ++y)
    for (int x = 2; x < shot.width() - 2; ++x) {
      const QColor c = shot.pixelColor(x, y);
      // The text colour has red 192 and passes. Loose limits tolerate smoothed glyph edges, though
      // a pixel half blended with white has green near 127 and is not counted. The loops skip a 2
      // pixel border to leave out the frame.
      if (c.red() > 120 && c.green() < 100 && c.blue() < 100) ++reddish;
    }
  EXPECT_GT(reddish, 200);
  // One call is enough after two registrations, so registrations are not counted.
  EXPECT_TRUE(CSG_SignatureCtrl::UnregisterPreviewClass());
  EXPECT_FALSE(platform::IsControlClassRegistered(CFX_WideString(kSignaturePreviewClass)));
}

}  // namespace
