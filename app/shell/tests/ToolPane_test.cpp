// Button strips: layout, mouse states and actions, the idle update; the
// document pane's slider, presets and page box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>

#include "app/shell/CPE_PreViewToolPane.h"
#include "app/shell/CPE_ToolPane.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/MessageWindow.h"

namespace {

struct Record {
  int executed = 0;
  int dropped = 0;
  int released = 0;
  int enabled = 1;
  int checked = 0;
  int dropLeft = 0;
  int dropRight = 0;
};

PDE_ToolPaneButtonInfo CallbackButton(Record* pRecord, bool dropDown, bool execute) {
  PDE_ToolPaneButtonInfo info;
  info.name = "Callback";
  info.title = u"Callback";
  info.userData = reinterpret_cast<PDE_Value>(pRecord);
  if (dropDown) {
    PDE_DropDownProc proc = [](PDE_Value data, int left, int, int right, int) {
      auto* r = reinterpret_cast<Record*>(data);
      ++r->dropped;
      r->dropLeft = left;
      r->dropRight = right;
    };
    info.pCallback1 = reinterpret_cast<void*>(proc);
  }
  if (execute)
    info.execute = [](PDE_Value data) { ++reinterpret_cast<Record*>(data)->executed; };
  info.enabled = [](PDE_Value data) { return reinterpret_cast<Record*>(data)->enabled; };
  info.checked = [](PDE_Value data) { return reinterpret_cast<Record*>(data)->checked; };
  info.release = [](PDE_Value data) { ++reinterpret_cast<Record*>(data)->released; };
  return info;
}

// Counts the commands a strip sends to its owner.
class OwnerWindow : public platform::MessageWindow {
 public:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_COMMAND)
      commands.push_back(static_cast<int>(LOWORD(wParam)));
    return 0;
  }
  std::vector<int> commands;
};

QPoint Centre(CPE_ToolPaneBtn* pButton) { return pButton->m_Rect.center(); }

TEST(ToolPane, LayoutOfRowsColumnsSeparatorsAndMirroredRows) {
  struct Case {
    const char* name;
    int vertical, rtl, width;
    std::vector<int> separators;  // 1 for a separator in that place
    std::vector<QRect> expected;
  };
  const std::vector<Case> cases = {
      {"row", 0, 0, 400, {0, 0}, {QRect(10, 20, 116, 60), QRect(128, 20, 116, 60)}},
      {"mirrored row", 0, 1, 400, {0, 0}, {QRect(274, 20, 116, 60), QRect(156, 20, 116, 60)}},
      {"row with separator", 0, 0, 400, {0, 1, 0},
       {QRect(10, 20, 116, 60), QRect(128, 20, 2, 60), QRect(132, 20, 116, 60)}},
      {"column with separator", 1, 0, 400, {0, 1, 0},
       {QRect(10, 5, 116, 60), QRect(10, 67, 2, 1), QRect(10, 70, 116, 60)}},
  };
  for (const Case& c : cases) {
    CPE_ToolPane strip;
    strip.resize(c.width, 100);
    strip.SetVertical(c.vertical);
    strip.SetRightToLeft(c.rtl);
    for (int separator : c.separators)
      strip.AddCommandButton(nullptr, nullptr, nullptr, 1, "B", u"A caption far too long for the button", 0,
                             separator);
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(strip.GetButton(static_cast<int>(i))->m_Rect, c.expected[i]) << c.name << " button " << i;
  }
}

TEST(ToolPane, AutoSizeMeasuresImageAndCaptionAndTheReadModeKindsCount) {
  CPE_ToolPane strip;
  strip.resize(600, 80);
  strip.SetAutoSize(1);
  EXPECT_EQ(strip.AddCommandButton(nullptr, nullptr, nullptr, 1, "A", u"", 0, 0), 0);
  EXPECT_EQ(strip.GetButton(0)->m_Rect.width(), 13);  // nothing but the margin
  EXPECT_EQ(strip.AddReadModeCommandButton(nullptr, nullptr, nullptr, 2, "B", u"Text", 0, 0), 2);
  EXPECT_GT(strip.GetButton(1)->m_Rect.width(), 13);
  EXPECT_NE(dynamic_cast<CPE_ReadModeBarBtn*>(strip.GetButton(1)), nullptr);
  EXPECT_EQ(strip.FindButtonByName("B"), strip.GetButton(1));
  EXPECT_EQ(strip.FindButtonByName("b"), nullptr);
}

TEST(ToolPane, HotCheckedAndDisabledStatesUnderTheMouse) {
  Record normal, disabled, checked;  // outlive the strip, whose buttons report their release
  CPE_ToolPane strip;
  strip.resize(400, 100);
  disabled.enabled = 0;
  checked.checked = 1;
  strip.AddButton(CallbackButton(&normal, false, true));
  strip.AddButton(CallbackButton(&disabled, false, true));
  strip.AddButton(CallbackButton(&checked, false, true));
  strip.show();
  strip.OnIdleUpdateCmdUI();
  auto* b0 = strip.GetButton(0);
  auto* b1 = strip.GetButton(1);
  auto* b2 = strip.GetButton(2);
  EXPECT_EQ(b1->m_nState, CPE_ToolPaneBtn::kDisabled);
  EXPECT_EQ(b2->m_nState, CPE_ToolPaneBtn::kChecked);
  QTest::mouseMove(&strip, Centre(b0));
  EXPECT_EQ(b0->m_nState, CPE_ToolPaneBtn::kHot);
  // A disabled button never turns hot; the hot one goes back.
  QTest::mouseMove(&strip, Centre(b1));
  EXPECT_EQ(b0->m_nState, CPE_ToolPaneBtn::kNormal);
  EXPECT_EQ(b1->m_nState, CPE_ToolPaneBtn::kDisabled);
  // A checked button stays checked under the mouse.
  QTest::mouseMove(&strip, Centre(b2));
  EXPECT_EQ(b2->m_nState, CPE_ToolPaneBtn::kChecked);
  // Pressing a disabled button draws it hot and its action still runs.
  QTest::mouseClick(&strip, Qt::LeftButton, {}, Centre(b1));
  EXPECT_EQ(disabled.executed, 1);
  EXPECT_EQ(b1->m_nState, CPE_ToolPaneBtn::kHot);
  strip.OnIdleUpdateCmdUI();
  EXPECT_EQ(b1->m_nState, CPE_ToolPaneBtn::kDisabled);
  // Unchecking and enabling come back at the next idle update.
  checked.checked = 0;
  disabled.enabled = 1;
  EXPECT_EQ(strip.OnIdleUpdateCmdUI(), 1);
  EXPECT_EQ(b1->m_nState, CPE_ToolPaneBtn::kNormal);
  EXPECT_EQ(b2->m_nState, CPE_ToolPaneBtn::kNormal);
  EXPECT_EQ(strip.OnIdleUpdateCmdUI(), 0);  // nothing changed: no repaint
}

TEST(ToolPane, ClicksRunCallbacksOrSendTheCommandToTheOwner) {
  OwnerWindow owner;
  Record both, none;  // outlive the strip, whose buttons report their release
  CPE_ToolPane strip;
  strip.resize(400, 100);
  strip.SetRightToLeft(1);
  strip.AddButton(CallbackButton(&both, true, true));
  strip.AddCommandButton(nullptr, nullptr, nullptr, 4711, "Cmd", u"Cmd", 0, 0);
  strip.show();
  auto* pDrop = strip.GetButton(0);
  auto* pCmd = strip.GetButton(1);
  // Drop-down on press (left and right exchanged in a mirrored strip),
  // execute on release.
  QTest::mousePress(&strip, Qt::LeftButton, {}, Centre(pDrop));
  EXPECT_EQ(both.dropped, 1);
  EXPECT_EQ(both.executed, 0);
  EXPECT_GT(both.dropLeft, both.dropRight);
  QTest::mouseRelease(&strip, Qt::LeftButton, {}, Centre(pDrop));
  EXPECT_EQ(both.executed, 1);
  // Without an owner a command button does nothing; with one it sends.
  QTest::mouseClick(&strip, Qt::LeftButton, {}, Centre(pCmd));
  strip.SetOwnerWindow(owner.GetSafeHwnd());
  QTest::mouseClick(&strip, Qt::LeftButton, {}, Centre(pCmd));
  EXPECT_EQ(owner.commands, std::vector<int>{4711});
  // Pressing on one button and releasing on another runs nothing.
  QTest::mousePress(&strip, Qt::LeftButton, {}, Centre(pCmd));
  QTest::mouseRelease(&strip, Qt::LeftButton, {}, Centre(pDrop));
  EXPECT_EQ(owner.commands.size(), 1u);
  EXPECT_EQ(both.executed, 1);
  // Buttons release their user data when they go.
  strip.RemoveAllButtons();
  EXPECT_EQ(both.released, 1);
  EXPECT_EQ(strip.HitTest(QPoint(300, 50)), -1);
}

// A drop-down whose menu takes the release (as a menu does when the user
// picks an item) leaves nothing pressed: the next single click on the
// button opens it again.
TEST(ToolPane, ADropDownWhoseMenuTookTheReleaseOpensAgainOnTheNextClick) {
  CPE_ToolPane strip;
  strip.resize(400, 100);
  static QWidget* menu = nullptr;
  QWidget stand;
  menu = &stand;
  static int opened = 0;
  opened = 0;
  PDE_ToolPaneButtonInfo info;
  info.name = "Convert";
  info.title = u"Convert To";
  PDE_DropDownProc proc = [](PDE_Value, int, int, int, int) {
    ++opened;
    QTest::mouseRelease(menu, Qt::LeftButton, {}, QPoint(5, 5));
  };
  info.pCallback1 = reinterpret_cast<void*>(proc);
  strip.AddButton(info);
  strip.show();
  CPE_ToolPaneBtn* pButton = strip.GetButton(0);
  QTest::mousePress(&strip, Qt::LeftButton, {}, Centre(pButton));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(strip.GetPressedButton(), nullptr);
  QTest::mousePress(&strip, Qt::LeftButton, {}, Centre(pButton));
  EXPECT_EQ(opened, 2);
}

TEST(ToolPane, PaintingFillsBackgroundAndDrawsTheHotFill) {
  CPE_ToolPane strip;
  strip.resize(300, 80);
  strip.SetBackgroundColor(0x00FF00);  // green as 0x00BBGGRR
  EXPECT_EQ(strip.Render().pixelColor(5, 5), QColor(0, 255, 0));
  strip.AddCommandButton(nullptr, nullptr, nullptr, 1, "A", u"", 0, 0);
  strip.GetButton(0)->m_nState = CPE_ToolPaneBtn::kHot;
  EXPECT_EQ(strip.Render().pixelColor(strip.GetButton(0)->m_Rect.center()), QColor(0xFA, 0xDC, 0xBE));
  strip.RemoveAllButtons();
  strip.AddReadModeCommandButton(nullptr, nullptr, nullptr, 1, "A", u"", 0, 0);
  strip.GetButton(0)->m_nState = CPE_ToolPaneBtn::kHot;
  EXPECT_EQ(strip.Render().pixelColor(strip.GetButton(0)->m_Rect.center()), QColor(0x36, 0x36, 0x36));
}

// One button drawn alone on a white 200 x 40 image, background 0xC0C0C0.
struct ButtonCase {
  const char* what;
  int state;
  bool normal, hot, disabled;  // which images the button has
  bool caption;
  bool separator;
  QRgb atImage;       // pixel at (8, 20) when an image shows, else at (3, 20)
  QRgb fillAt190;     // pixel right of any caption
  int captionLeft;    // first column with caption ink; -1 for none
  QRgb captionColour; // darkest ink colour (0 when no caption)
};

std::unique_ptr<CFX_DIBitmap> Solid(FX_ARGB colour) {
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  bitmap->Create(16, 16, FXDIB_Argb);
  bitmap->Clear(colour);
  return bitmap;
}

TEST(ToolPane, ButtonsDrawImageFillAndCaptionByState) {
  const auto red = Solid(0xFFFF0000), green = Solid(0xFF00FF00), blue = Solid(0xFF0000FF);
  const QRgb grey = qRgb(0xC0, 0xC0, 0xC0), hotFill = qRgb(0xFA, 0xDC, 0xBE);
  const QRgb redP = qRgb(255, 0, 0), greenP = qRgb(0, 255, 0), blueP = qRgb(0, 0, 255);
  using B = CPE_ToolPaneBtn;
  const ButtonCase cases[] = {
      {"normal", B::kNormal, true, true, true, true, false, redP, grey, 40, qRgb(0, 0, 0)},
      {"hot", B::kHot, true, true, true, true, false, greenP, hotFill, 40, qRgb(0, 0, 0)},
      {"hot without hot image", B::kHot, true, false, true, true, false, redP, hotFill, 40, qRgb(0, 0, 0)},
      {"checked", B::kChecked, true, true, true, false, false, greenP, hotFill, -1, 0},
      {"disabled", B::kDisabled, true, true, true, true, false, blueP, grey, 40, qRgb(0x7D, 0x7D, 0x7D)},
      {"disabled without image", B::kDisabled, true, true, false, true, false, grey, grey, 5,
       qRgb(0x7D, 0x7D, 0x7D)},
      {"no image", B::kNormal, false, false, false, true, false, grey, grey, 5, qRgb(0, 0, 0)},
      {"separator", B::kNormal, true, true, true, true, true, qRgb(0xFA, 0xFA, 0xFA), qRgb(0xFA, 0xFA, 0xFA), -1, 0},
  };
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(14);
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.what);
    B button;
    button.m_Rect = QRect(0, 0, 200, 40);
    button.m_nState = c.state;
    button.m_pNormalImage = c.normal ? red.get() : nullptr;
    button.m_pHotImage = c.hot ? green.get() : nullptr;
    button.m_pDisabledImage = c.disabled ? blue.get() : nullptr;
    button.m_bSeparator = c.separator ? 1 : 0;
    if (c.caption) button.m_Text = u"MMMM";
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      button.Draw(painter, font, 0xC0C0C0);
    }
    const bool drawsImage = c.atImage == redP || c.atImage == greenP || c.atImage == blueP;
    EXPECT_EQ(drawsImage ? image.pixel(8, 20) : image.pixel(3, 20), c.atImage);
    EXPECT_EQ(image.pixel(190, 20), c.fillAt190);
    // The image is centred vertically: rows 12..27.
    if (drawsImage) {
      EXPECT_EQ(image.pixel(5, 12), c.atImage);
      EXPECT_NE(image.pixel(5, 11), c.atImage);
      EXPECT_NE(image.pixel(4, 20), c.atImage);
    }
    int left = -1;
    QRgb darkest = qRgb(255, 255, 255);
    for (int x = 0; x < 150; ++x) {
      for (int y = 0; y < 40; ++y) {
        const QRgb p = image.pixel(x, y);
        if (p == c.atImage || p == c.fillAt190 || p == redP || p == greenP || p == blueP) continue;
        if (left < 0) left = x;
        if (qGray(p) < qGray(darkest)) darkest = p;
      }
    }
    // The caption starts at 5 (no image) or 40 (image) pixels, give or take the glyph's side bearing.
    if (c.captionLeft < 0) {
      EXPECT_EQ(left, -1);
    } else {
      EXPECT_GE(left, c.captionLeft);
      EXPECT_LE(left, c.captionLeft + 2);
      EXPECT_EQ(darkest, c.captionColour);
    }
  }
}

// ---------------------------------------------------------------------------
// Document pane

class RecordingPane : public CPE_PreViewToolPane {
 public:
  RecordingPane() : CPE_PreViewToolPane(nullptr, nullptr) {}
  std::vector<std::pair<int, double>> zooms;
  std::vector<int> pages;

 protected:
  void RequestZoom(int nMode, double factor) override { zooms.emplace_back(nMode, factor); }
  void RequestPage(int nPage) override { pages.push_back(nPage); }
};

TEST(PreviewPane, SliderPositionsAndZoomsMapBothWays) {
  const std::vector<std::pair<int, double>> positions = {
      {1, 8.33}, {2, 9.84}, {100, 100}, {130, 202}, {150, 800}, {170, 1600}, {200, 6400}, {201, 0}};
  for (auto [p, z] : positions)
    EXPECT_NEAR(SliderPositionToZoomPercent(p), z, 1e-9) << p;
  const std::vector<std::pair<double, int>> zooms = {
      {8.33, 1}, {100, 100}, {200, 129}, {300, 133}, {800, 150}, {1600, 170}, {6400, 200}, {6401, 0}};
  for (auto [z, p] : zooms)
    EXPECT_EQ(ZoomPercentToSliderPosition(z), p) << z;
  // Two decimals for every factor that is not whole, also for whole
  // percentages such as 50.
  const std::vector<std::pair<double, const char16_t*>> texts = {
      {0.0833, u"8.33%"}, {2.0, u"200%"}, {1.0, u"100%"}, {0.5, u"50.00%"}, {1.25, u"125.00%"}, {64.0, u"6400%"}};
  for (auto [f, text] : texts)
    EXPECT_EQ(FormatSliderZoomText(f), CFX_WideString(text)) << f;
}

TEST(PreviewPane, SliderMovesZoomTheViewButReportedZoomsDoNot) {
  RecordingPane pane;
  pane.GetSlider()->setValue(1);
  ASSERT_EQ(pane.zooms.size(), 1u);
  EXPECT_EQ(pane.zooms[0].first, 1);
  EXPECT_NEAR(pane.zooms[0].second, 0.0833, 1e-9);
  EXPECT_EQ(pane.GetZoomBox()->currentText(), QStringLiteral("8.33%"));
  pane.GetSlider()->setValue(100);
  EXPECT_EQ(pane.GetZoomBox()->currentText(), QStringLiteral("100%"));
  // The view reports 300 %: the slider follows without zooming again.
  pane.zooms.clear();
  pane.SetZoomDisplay(3.0, 0);
  EXPECT_EQ(pane.GetSlider()->value(), 133);
  EXPECT_TRUE(pane.zooms.empty());
  EXPECT_EQ(pane.GetZoomBox()->currentText(), QStringLiteral("300%"));
  // The user's next move reaches the view.
  pane.GetSlider()->setValue(134);
  EXPECT_EQ(pane.zooms.size(), 1u);
}

TEST(PreviewPane, PresetsAndTheSeparatorItem) {
  RecordingPane pane;
  QComboBox* pBox = pane.GetZoomBox();
  ASSERT_EQ(pBox->count(), 18);
  EXPECT_EQ(pBox->itemText(13), QStringLiteral("-------------------"));
  const std::vector<std::tuple<QString, int, double>> cases = {
      {"50%", 1, 0.5}, {"125%", 1, 1.25}, {"Actual Size", 2, 0}, {"Zoom to Page Level", 3, 0},
      {"Fit Width", 4, 0}, {"Fit Visible", 7, 0}};
  for (const auto& [text, mode, factor] : cases) {
    pane.zooms.clear();
    pane.OnZoomItemChosen(pBox->findText(text));
    ASSERT_EQ(pane.zooms.size(), 1u) << text.toStdString();
    EXPECT_EQ(pane.zooms[0].first, mode) << text.toStdString();
    EXPECT_NEAR(pane.zooms[0].second, factor, 1e-9) << text.toStdString();
  }
  pane.zooms.clear();
  pane.OnZoomItemChosen(13);
  EXPECT_TRUE(pane.zooms.empty());
}

TEST(PreviewPane, EnterInThePageBoxGoesToTheTypedPage) {
  RecordingPane pane;
  for (const char* text : {"12", "0", "abc", ""}) {
    pane.GetPageBox()->setText(QString::fromUtf8(text));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(pane.GetPageBox(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << text;
  }
  EXPECT_EQ(pane.pages, std::vector<int>{11});
  pane.SetPageNumber(4);
  EXPECT_EQ(pane.GetPageBox()->text(), QStringLiteral("5"));
}

}  // namespace

// The page count after the slash stays whole inside its fixed-size label,
// also for documents of thousands of pages.
TEST(PreviewPane, ThePageCountStaysWholeInsideItsLabel) {
  for (int count : {7, 42, 999, 1000, 2004, 12345}) {
    CPE_PreviewToolPaneNumberLable label(nullptr);
    label.resize(35, 20);
    label.SetPageCount(count);
    QImage image(label.size(), QImage::Format_RGB32);
    label.render(&image);
    const QRgb fill = image.pixel(image.width() - 1, 0);
    // Columns with ink, right of the slash (its glyph is drawn at the left).
    int rightmost = -1;
    int inked = 0;
    for (int x = 6; x < image.width(); ++x) {
      bool ink = false;
      for (int y = 0; y < image.height(); ++y) ink = ink || image.pixel(x, y) != fill;
      if (ink) {
        rightmost = x;
        ++inked;
      }
    }
    SCOPED_TRACE(count);
    EXPECT_GT(inked, 3);
    // The last column stays background: no digit runs into the edge.
    EXPECT_LT(rightmost, image.width() - 1);
  }
}
