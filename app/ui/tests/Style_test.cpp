/*
 * Paints widgets and style elements into images and compares single pixels and sizes with the
 * scheme colours, image states and measurements expected. StyleTest cases install a fresh skin
 * style on the application, so real widgets use it when grabbed, while other checks call its draw
 * functions directly with hand-made options. The mirroring case builds two styles of its own, one
 * per reading direction, and does not install them. The ThemeTest cases cover the window themes,
 * which attach to a widget as a chain, and the scrolling of dialogs taller than a given limit.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>

#include "app/ui/panes/CPE_DockControlBar.h"
#include "app/ui/panes/CPE_MiniFrame.h"
#include "app/ui/skin/CFX_ControlRenderer.h"
#include "app/ui/skin/CPDE_SkinStyel.h"
#include "app/ui/skin/CPDE_SkinTemeImpl.h"
#include "app/ui/skin/CReader_DialogScrollBar.h"
#include "app/ui/skin/CReader_DialogTheme.h"
#include "app/ui/skin/CReader_SubDialogScrollBarEx.h"
#include "app/ui/skin/CReader_TabCtrlTheme.h"
#include "app/ui/skin/CReader_WndTheme.h"
#include "app/ui/tests/ui_test_support.h"
#include "app/ui/toolbars/CPE_ReadModeBtn.h"
#include "app/ui/ui_setup.h"

namespace fvtest {
namespace {

// Turns a scheme colour into an opaque QColor. QColor compares alpha as well, so a pixel left
// partly transparent does not equal it.
QColor Rgb(COLORREF c) { return QColor(FxGetR(c), FxGetG(c), FxGetB(c)); }

// The style installed on the application for the test.
class StyleTest : public ::testing::Test {
 protected:
  // The application takes ownership in setStyle and deletes the style it had before. So style_
  // must not be deleted here, and it is good until another style is installed.
  void SetUp() override {
    InstallResourceStrings();
    style_ = new CPDE_SkinStyel();
    QApplication::setStyle(style_);
  }
  CPDE_SkinStyel* style_ = nullptr;
};

TEST_F(StyleTest, TheImagesLoadWithTheirStates) {
  EXPECT_EQ(style_->IsLoadFailed(), 0);
  struct Case {
    UINT id;
    int states;
  };
  // The expected count is the number of looks stacked one above another in the image. The drawing
  // tests below pick a look by its index, starting at 0.
  for (const Case& c : {Case{550, 4}, Case{553, 5}, Case{577, 5}, Case{574, 1}, Case{578, 2}, Case{559, 4}}) {
    const CFX_ControlRenderer* renderer = style_->GetRenderer(c.id);
    ASSERT_NE(renderer, nullptr) << c.id;
    EXPECT_EQ(renderer->GetStateCount(), c.states) << c.id;
  }
  // 575 and 581 are not shipped: the renderer is empty and draws nothing.
  ASSERT_NE(style_->GetRenderer(575), nullptr);
  EXPECT_FALSE(style_->GetRenderer(575)->IsValid());
  // The pairs have a flipped copy: the bottom row of the stored first state is
  // the top row of the flipped one.
  const QImage stored = style_->GetRenderer(550)->GetImage();
  const QImage flipped = style_->GetRenderer(550, true)->GetImage();
  // Image 550 holds 4 states, so h is the height of one. With states 20 px high, row 19 of the
  // stored copy has to match row 0 of the flipped one.
  const int h = stored.height() / 4;
  EXPECT_EQ(stored.pixel(stored.width() / 2, h - 1), flipped.pixel(flipped.width() / 2, 0));
  // The magenta key colour became transparent.
  EXPECT_EQ(qAlpha(stored.pixel(0, 0)), 0);
}

using StyleLanguageTest = UITestBase;

TEST_F(StyleLanguageTest, ARightToLeftLanguageMirrorsTheTabsAndEveryUnkeyedImage) {
  const CPDE_SkinStyel leftToRight;
  // Both styles are queried after this switch and still differ, so a style settles its direction
  // when it is constructed. Setting the flag before the first declaration would mirror both and
  // leave nothing to compare.
  host_->m_bRightToLeft = 1;
  const CPDE_SkinStyel rightToLeft;
  int changed = 0;
  for (UINT id : {549u, 550u, 551u, 573u, 574u, 576u, 577u, 578u, 579u, 559u, 567u, 568u, 580u, 584u}) {
    const CFX_ControlRenderer* ltr = leftToRight.GetRenderer(id);
    const CFX_ControlRenderer* rtl = rightToLeft.GetRenderer(id);
    ASSERT_TRUE(ltr && rtl) << id;
    const QImage image = ltr->GetImage();
    // A key colour normally rules out mirroring, and so does a missing alpha channel. Id 550
    // passes by its number, whatever its key colour.
    const bool keyed = ltr->GetParams().transparent != kNoTransparentColor;
    // The tabs' stored copy is mirrored although it has a key colour.
    const bool mirrored = id == 550 || (!keyed && image.hasAlphaChannel());
    // mirrored(true, false) swaps left and right and keeps the rows, so the states stacked in the
    // image keep their order and their indexes.
    EXPECT_EQ(rtl->GetImage(), mirrored ? image.mirrored(true, false) : image) << id;
    // A symmetric image equals its own mirror image and proves nothing about mirroring, so it is
    // left out of the count.
    if (mirrored && image != image.mirrored(true, false)) ++changed;
  }
  EXPECT_GT(changed, 2);  // the images are not all symmetric
  // The flipped tab copy is not mirrored.
  EXPECT_EQ(rightToLeft.GetRenderer(550, true)->GetImage(), leftToRight.GetRenderer(550, true)->GetImage());
}

TEST_F(StyleTest, BarsAndMenusShowTheSchemeColours) {
  QMainWindow window;
  auto* toolbar = new QToolBar(&window);
  window.addToolBar(toolbar);
  toolbar->addAction(QStringLiteral("A"));
  window.resize(300, 200);
  window.show();
  const QImage bar = toolbar->grab().toImage();
  // The bar holds one short button and is far wider than that, so two pixels from its right end
  // lies on bare background.
  EXPECT_EQ(bar.pixelColor(bar.width() - 2, bar.height() / 2), Rgb(skin::kBarBackground));

  QMenu menu;
  menu.addAction(QStringLiteral("First"));
  QAction* second = menu.addAction(QStringLiteral("Second"));
  // Makes the second item the highlighted one without a pointer. The first item then gives the
  // contrast: the same spot in it has to show plain background.
  menu.setActiveAction(second);
  menu.show();
  const QImage popup = menu.grab().toImage();
  const QRect secondRect = menu.actionGeometry(second);
  // The highlight of image 574 behind the active item; the frame from 573.
  EXPECT_EQ(popup.pixelColor(secondRect.center().x(), secondRect.top() + 4), QColor(229, 239, 249));
  const QRect firstRect = menu.actionGeometry(menu.actions().at(0));
  EXPECT_EQ(popup.pixelColor(firstRect.center().x(), firstRect.top() + 4), Rgb(skin::kBarBackground));
}

TEST_F(StyleTest, ADropDownToolbarShadesFromTopToBottom) {
  QToolBar docked;
  QToolBar dropDown;
  // The popup window flag is the one difference between the two bars, and it is what selects the
  // shading.
  dropDown.setWindowFlags(Qt::Popup);
  for (QToolBar* bar : {&docked, &dropDown}) bar->resize(120, 60);
  const QImage plain = docked.grab().toImage();
  EXPECT_EQ(plain.pixelColor(60, 5), Rgb(skin::kBarBackground));
  EXPECT_EQ(plain.pixelColor(60, 54), Rgb(skin::kBarBackground));
  const QImage shaded = dropDown.grab().toImage();
  // Rows 5 and 54 lie equally far from the two ends of the 60 rows. They are a little way inside
  // the gradient, so the checks below allow 2 either way. Equal red and blue mean that the shade
  // has no tint along that axis.
  const QColor top = shaded.pixelColor(60, 5);
  const QColor bottom = shaded.pixelColor(60, 54);
  EXPECT_NEAR(top.red(), 238, 2);
  EXPECT_NEAR(bottom.red(), 224, 2);
  EXPECT_EQ(top.red(), top.blue());
}

TEST_F(StyleTest, ASplitToolbarButtonShowsItsDividingLineWhileHot) {
  QToolBar bar;
  auto* button = new QToolButton(&bar);
  button->setPopupMode(QToolButton::MenuButtonPopup);
  button->setMenu(new QMenu(button));
  button->setText(QStringLiteral("Hand"));
  bar.addWidget(button);
  bar.resize(120, 40);
  QStyleOptionToolButton option;
  option.initFrom(button);
  option.rect = QRect(0, 0, 40, 24);
  option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
  option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
  const QRect menuPart = style_->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button);
  ASSERT_FALSE(menuPart.isEmpty());
  // Paints the button in one state and returns a pixel from the left column of its menu part, 6 px
  // above the middle. The hot and pressed flags taken from the widget are cleared first, so the
  // result depends on the state passed in.
  auto lineAt = [&](QStyle::State state) {
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionToolButton copy(option);
    // Toolbar buttons raise themselves when hot.
    copy.state = (copy.state & ~(QStyle::State_MouseOver | QStyle::State_Sunken)) | QStyle::State_AutoRaise |
                 QStyle::State_Raised | QStyle::State_Enabled | state;
    style_->drawComplexControl(QStyle::CC_ToolButton, &copy, &painter, button);
    painter.end();
    return image.pixelColor(menuPart.left(), menuPart.center().y() - 6);
  };
  EXPECT_EQ(lineAt(QStyle::State_MouseOver), Rgb(skin::kSplitButtonLine));
  EXPECT_NE(lineAt(QStyle::State_None), Rgb(skin::kSplitButtonLine));
}

TEST_F(StyleTest, ReadModeButtonsShowTheParentUnlessPushed) {
  const CFX_ControlRenderer* renderer = style_->GetRenderer(577);
  ASSERT_TRUE(renderer && renderer->IsValid());
  QWidget parent;
  QPalette palette = parent.palette();
  // A colour set just for this test, so that a pixel of the button can be traced back to its
  // parent.
  palette.setColor(QPalette::Window, QColor(10, 200, 30));
  parent.setPalette(palette);
  CPE_ReadModeBtn button;
  ASSERT_EQ(button.Create(&parent, 4300, 1632, 0), 1);
  parent.show();
  // Under the pointer but not pushed, the button keeps the parent's
  // background (no hot look).
  button.setAttribute(Qt::WA_UnderMouse, true);
  const QImage plain = button.grab().toImage();
  EXPECT_EQ(plain.pixelColor(1, 1), QColor(10, 200, 30));
  // Checked: the pressed look of image 577 (state 3) fills it.
  button.SetCheck(1);
  // The pressed look is rendered separately at the button's size. Both pictures end up in one
  // pixel format, so that rounding of premultiplied alpha cannot make equal colours differ.
  QImage expected(button.size(), QImage::Format_ARGB32_Premultiplied);
  expected.fill(Qt::transparent);
  {
    QPainter painter(&expected);
    renderer->Draw(&painter, QRect(QPoint(), button.size()), 3);
  }
  const QImage pushed = button.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(pushed.pixelColor(1, 1), expected.pixelColor(1, 1));
  // Guards the comparison above: a pressed look that matched the parent's colour would let a
  // button that painted nothing pass.
  EXPECT_NE(pushed.pixelColor(1, 1), QColor(10, 200, 30));
}

TEST_F(StyleTest, ToolButtonInteriorsFollowTheStateRule) {
  const CFX_ControlRenderer* renderer = style_->GetRenderer(577);
  ASSERT_TRUE(renderer && renderer->IsValid());
  // Samples the middle of one state, counted from the top of the stack. With states 44 px high,
  // state 2 is read at row 88 + 22 = 110.
  auto centreOfState = [&](int state) {
    const QImage image = renderer->GetImage();
    const int stateHeight = image.height() / renderer->GetStateCount();
    return image.pixelColor(image.width() / 2, state * stateHeight + stateHeight / 2);
  };
  QToolBar toolbar;
  struct Case {
    QStyle::State state;
    int imageState;  // -1: nothing drawn
  };
  // Pressed picks state 2, or 3 when the button is checked; hot picks 1, or 4 when it is checked.
  // The order of the images is therefore not the same for the two pairs, and renumbering one pair
  // by analogy with the other would break it.
  const Case cases[] = {
      {QStyle::State_Enabled | QStyle::State_MouseOver, 1},
      {QStyle::State_Enabled | QStyle::State_Sunken, 2},
      {QStyle::State_Enabled | QStyle::State_On | QStyle::State_MouseOver, 4},
      {QStyle::State_Enabled | QStyle::State_On | QStyle::State_Sunken, 3},
      {QStyle::State_Enabled | QStyle::State_On, -1},  // checked, normal: no background
      {QStyle::State_MouseOver, -1},                   // disabled, not checked
  };
  // The plain child widget places the drawing in a toolbar. The look comes from the state flags,
  // which are set by hand in the option for each row.
  auto* button = new QWidget(&toolbar);
  for (const Case& c : cases) {
    QImage image(44, 44, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOption option;
    option.rect = QRect(0, 0, 44, 44);
    option.state = c.state;
    style_->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, button);
    painter.end();
    // The image starts fully transparent, so an alpha of 0 at the centre proves that no background
    // was drawn there.
    if (c.imageState < 0)
      EXPECT_EQ(image.pixelColor(22, 22).alpha(), 0) << int(c.state);
    else
      EXPECT_EQ(image.pixelColor(22, 22), centreOfState(c.imageState)) << int(c.state);
  }
}

// The colour at the middle of one state of a renderer's image.
QColor CentreOfState(const CFX_ControlRenderer* renderer, int state) {
  // The division needs a renderer with at least one state, so the test below asserts IsValid()
  // before it calls this. With 4 states in 248 rows, state 1 is read at row 62 + 31 = 93.
  const QImage image = renderer->GetImage();
  const int stateHeight = image.height() / renderer->GetStateCount();
  return image.pixelColor(image.width() / 2, state * stateHeight + stateHeight / 2);
}

// Message-bar buttons take state 1 pressed and hot, 0 pressed, 2 hot and
// 3 otherwise; a button its bar left pressed (checked) counts as pressed.
TEST_F(StyleTest, MessageBarButtonsFollowThePressedAndHotRule) {
  const CFX_ControlRenderer* renderer = style_->GetRenderer(584);
  ASSERT_TRUE(renderer && renderer->IsValid());
  QWidget button;
  // This property marks the plain widget as a message-bar button. The primitive is the same one
  // the toolbar buttons above are drawn with, so without the mark the other state rule would
  // apply.
  button.setProperty("fvMessageBarButton", true);
  struct Case {
    QStyle::State state;
    int imageState;
  };
  const Case cases[] = {
      {QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_MouseOver, 1},
      {QStyle::State_Enabled | QStyle::State_Sunken, 0},
      {QStyle::State_Enabled | QStyle::State_On, 0},
      {QStyle::State_Enabled | QStyle::State_MouseOver, 2},
      {QStyle::State_Enabled, 3},
  };
  for (const Case& c : cases) {
    QImage image(70, 62, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOption option;
    option.rect = image.rect();
    option.state = c.state;
    style_->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, &button);
    painter.end();
    EXPECT_EQ(image.pixelColor(35, 31), CentreOfState(renderer, c.imageState)) << int(c.state);
  }
  // If states 0 and 3 had the same centre colour, a pressed row could pass with the normal look
  // drawn.
  EXPECT_NE(CentreOfState(renderer, 0), CentreOfState(renderer, 3)) << "the states cannot be told apart";
}

// Floating frames: a pale blue caption framed light at the top-left and
// dark at the bottom-right, with dark caption text.
TEST_F(StyleTest, FloatingFrameCaptionsAndTheNavigationDividerUseTheSchemeColours) {
  QImage caption(60, 22, QImage::Format_ARGB32);
  caption.fill(Qt::transparent);
  QPainter painter(&caption);
  // The call paints the caption and also returns the colour for its text, so a caller takes the
  // text colour from the result.
  EXPECT_EQ(CPDE_SkinStyel::DrawFloatingCaption(&painter, caption.rect()), Rgb(skin::kFloatCaptionText));
  painter.end();
  EXPECT_EQ(caption.pixelColor(30, 10), Rgb(skin::kFloatCaptionFill));
  EXPECT_EQ(caption.pixelColor(30, 0), Rgb(skin::kFloatCaptionFrameLight));
  EXPECT_EQ(caption.pixelColor(0, 10), Rgb(skin::kFloatCaptionFrameLight));
  // Of the 22 rows the caption takes 0 to 19, so its dark bottom line lies at row 19 and not at
  // 21. Its right side does reach the last column, 59.
  EXPECT_EQ(caption.pixelColor(30, 19), Rgb(skin::kFloatCaptionFrameDark));
  EXPECT_EQ(caption.pixelColor(59, 10), Rgb(skin::kFloatCaptionFrameDark));
  EXPECT_EQ(caption.pixelColor(30, 21).alpha(), 0) << "the last two rows are the border's";
  // The caption of a floating bar is painted so.
  QWidget bar;
  CPE_MiniFrame frame(&bar);
  // The frame gets exactly the caption's height, so the caption fills the grabbed picture.
  frame.resize(120, CPE_MiniFrame::kCaptionHeight);
  const QImage shown = frame.grab().toImage();
  EXPECT_EQ(shown.pixelColor(10, 8), Rgb(skin::kFloatCaptionFill));

  // The divider: light strip, hairline on top, document background from
  // x + 4, grip dot pairs at x + 5 and x + 7 from 60 px above the middle.
  QImage divider(10, 200, QImage::Format_ARGB32);
  divider.fill(Qt::transparent);
  // A painter serves one device at a time, so end() has to come before begin() on the next image.
  // The tests that reuse one painter depend on that order.
  painter.begin(&divider);
  CPDE_SkinStyel::DrawNavSplitter(&painter, divider.rect());
  painter.end();
  EXPECT_EQ(divider.pixelColor(1, 150), Rgb(skin::kWindowBackground));
  EXPECT_EQ(divider.pixelColor(1, 0), Rgb(skin::kHairline));
  EXPECT_EQ(divider.pixelColor(4, 150), Rgb(skin::kDocumentBackground));
  // The middle of 200 rows is 100, so the first pair is at 100 - 60 = 40. Pairs follow every 3
  // rows: the fifteenth is at 40 + 3 * 14 = 82, and row 85 is background again. Column 6 lies
  // between the two dots of a pair, and row 41 between two pairs.
  EXPECT_EQ(divider.pixelColor(5, 40), Rgb(skin::kNavSplitterGrip));
  EXPECT_EQ(divider.pixelColor(7, 40 + 3 * 14), Rgb(skin::kNavSplitterGrip));
  EXPECT_EQ(divider.pixelColor(6, 40), Rgb(skin::kDocumentBackground));
  EXPECT_EQ(divider.pixelColor(5, 41), Rgb(skin::kDocumentBackground));
  EXPECT_EQ(divider.pixelColor(5, 40 + 3 * 15), Rgb(skin::kDocumentBackground)) << "15 pairs only";
}

// Docking-pane captions and their buttons: a vertical pane's caption has
// double hairlines at its top and bottom; a caption button is framed dark
// grey, and hot or pressed it is filled orange in a light frame.
TEST_F(StyleTest, PaneCaptionsAndTheirButtonsFollowTheScheme) {
  QImage caption(80, 25, QImage::Format_ARGB32);
  QPainter painter(&caption);
  CPDE_SkinStyel::DrawPaneCaption(&painter, caption.rect(), false);
  painter.end();
  // The caption is 25 rows high and ends at row 24, so its lower pair of hairlines is at 23 and
  // 24.
  for (int y : {0, 1, 23, 24}) EXPECT_EQ(caption.pixelColor(40, y), Rgb(skin::kHairline)) << y;
  EXPECT_EQ(caption.pixelColor(40, 12), Rgb(skin::kPaneCaptionVertFill));
  painter.begin(&caption);
  // true asks for the caption of a horizontal pane, which has another fill colour and a line at
  // column 36. It is painted over the first caption in the same image.
  CPDE_SkinStyel::DrawPaneCaption(&painter, caption.rect(), true);
  painter.end();
  EXPECT_EQ(caption.pixelColor(20, 12), Rgb(skin::kPaneCaptionHorzFill));
  EXPECT_EQ(caption.pixelColor(36, 5), Rgb(skin::kHairline)) << "the line beside the icon";

  // A navigation panel that is not docked along a top or bottom edge.
  CPE_DockControlBar pane;
  pane.resize(200, 300);
  QWidget* title = pane.titleBarWidget();
  ASSERT_NE(title, nullptr);
  const QImage shown = title->grab().toImage();
  EXPECT_EQ(shown.pixelColor(2, 0), Rgb(skin::kHairline));
  EXPECT_EQ(shown.pixelColor(2, shown.height() / 2), Rgb(skin::kPaneCaptionVertFill));

  // A pane whose title the style draws: the same caption, two hairlines at
  // its top and two at its bottom.
  QDockWidget plain;
  QImage plainTitle(80, 25, QImage::Format_ARGB32);
  plainTitle.fill(Qt::transparent);
  painter.begin(&plainTitle);
  QStyleOptionDockWidget dockOption;
  dockOption.initFrom(&plain);
  dockOption.rect = plainTitle.rect();
  // Calls the style for the title directly, with the image's rectangle in the option, so the dock
  // widget need not be shown or placed in a main window.
  style_->drawControl(QStyle::CE_DockWidgetTitle, &dockOption, &painter, &plain);
  painter.end();
  for (int y : {0, 1, 23, 24}) EXPECT_EQ(plainTitle.pixelColor(40, y), Rgb(skin::kHairline)) << y;
  EXPECT_EQ(plainTitle.pixelColor(40, 12), Rgb(skin::kPaneCaptionVertFill));

  QToolButton button;
  button.setAutoRaise(true);
  // The property tells the style that this is a button of a pane caption, which is drawn
  // differently from the toolbar buttons tested above.
  button.setProperty(CPDE_SkinStyel::kPaneCaptionButtonProperty, true);
  button.resize(21, 21);
  struct Case {
    QStyle::State state;
    // 0 is also the COLORREF of black, so a black fill could not be expected through this table.
    COLORREF centre;  // 0: not filled
    COLORREF topLeft;
    COLORREF bottomRight;
  };
  // Hot and pressed-while-hot share one look. A disabled button under the pointer gets the hot
  // frame on all sides but no fill, so the frame follows the pointer while the fill also needs the
  // enabled flag.
  const Case cases[] = {
      {QStyle::State_Enabled | QStyle::State_AutoRaise, 0, skin::kPaneButtonFrameLight, skin::kPaneButtonFrameDark},
      {QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_MouseOver, skin::kPaneButtonHotFill,
       skin::kPaneButtonHotFrame, skin::kPaneButtonHotFrame},
      {QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_Sunken | QStyle::State_MouseOver,
       skin::kPaneButtonHotFill, skin::kPaneButtonHotFrame, skin::kPaneButtonHotFrame},
      {QStyle::State_AutoRaise | QStyle::State_MouseOver, 0, skin::kPaneButtonHotFrame, skin::kPaneButtonHotFrame},
  };
  for (const Case& c : cases) {
    QImage image(21, 21, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    painter.begin(&image);
    QStyleOptionToolButton option;
    option.initFrom(&button);
    option.rect = image.rect();
    // Replaces the state that initFrom read from the widget, so that the row's flags alone decide
    // the look.
    option.state = c.state;
    option.subControls = QStyle::SC_ToolButton;
    style_->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, &button);
    painter.end();
    if (c.centre)
      EXPECT_EQ(image.pixelColor(10, 10), Rgb(c.centre)) << int(c.state);
    else
      EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0) << int(c.state);
    EXPECT_EQ(image.pixelColor(10, 0), Rgb(c.topLeft)) << int(c.state);
    EXPECT_EQ(image.pixelColor(10, 19), Rgb(c.bottomRight)) << int(c.state);
    EXPECT_EQ(image.pixelColor(10, 20).alpha(), 0) << "the last row stays clear";
  }
}

// Toolbar edit boxes are framed flat; toolbar button texts go light grey
// while disabled; long menus scroll with pale blue buttons.
TEST_F(StyleTest, ToolbarEditsTextsAndMenuScrollersFollowTheScheme) {
  QToolBar toolbar;
  auto* edit = new QLineEdit(&toolbar);
  toolbar.addWidget(edit);
  edit->resize(88, 22);
  struct Case {
    QStyle::State state;
    COLORREF topLeft;
    COLORREF bottomRight;
  };
  // Focus changes the colours of all four sides. In the 88 by 22 box the last column is 87 and the
  // last row 21, so this frame reaches the edge, unlike that of the caption buttons, which leaves
  // a row clear.
  for (const Case& c : {Case{QStyle::State_Enabled, skin::kEditTopLeft, skin::kEditBottomRight},
                        Case{QStyle::State_Enabled | QStyle::State_HasFocus, skin::kEditHotTopLeft,
                             skin::kEditHotBottomRight}}) {
    QImage image(88, 22, QImage::Format_ARGB32);
    QPainter painter(&image);
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = image.rect();
    option.state = c.state;
    // A QLineEdit reports a line width of 0 when its frame is switched off, so an option for a
    // framed box needs at least 1.
    option.lineWidth = 1;
    style_->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, edit);
    painter.end();
    EXPECT_EQ(image.pixelColor(40, 0), Rgb(c.topLeft)) << int(c.state);
    EXPECT_EQ(image.pixelColor(0, 10), Rgb(c.topLeft)) << int(c.state);
    EXPECT_EQ(image.pixelColor(40, 21), Rgb(c.bottomRight)) << int(c.state);
    EXPECT_EQ(image.pixelColor(87, 10), Rgb(c.bottomRight)) << int(c.state);
  }

  // The darkest pixel of a button's text is the text colour.
  auto darkestText = [&toolbar](bool enabled, bool checked) {
    QAction* action = toolbar.addAction(QStringLiteral("HH"));
    // An action has to be checkable before it can be checked, so the one argument sets both, in
    // this order.
    action->setCheckable(checked);
    action->setChecked(checked);
    action->setEnabled(enabled);
    QWidget* button = toolbar.widgetForAction(action);
    QFont font = button->font();
    // Smoothed edges blend the text with its background. Strokes this thick also have pixels that
    // are covered completely, and those carry the exact text colour.
    font.setPixelSize(30);
    font.setBold(true);
    button->setFont(font);
    button->resize(button->sizeHint());
    const QImage image = button->grab().toImage();
    // Starts at white so that any darker pixel replaces it. The search works because the text is
    // the darkest thing on the button; a darker frame or background would be returned instead.
    QColor darkest(Qt::white);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).lightness() < darkest.lightness()) darkest = image.pixelColor(x, y);
    // Takes the button off the bar again, so the font, size and state of one call do not carry
    // over to the next.
    toolbar.removeAction(action);
    return darkest;
  };
  EXPECT_EQ(darkestText(true, false), Rgb(skin::kMenuText));
  EXPECT_EQ(darkestText(false, false), Rgb(skin::kToolbarTextDisabled));
  // A checked button keeps the dark text while it is disabled.
  EXPECT_EQ(darkestText(false, true), Rgb(skin::kMenuText));

  QImage scroller(80, 14, QImage::Format_ARGB32);
  scroller.fill(Qt::transparent);
  QPainter painter(&scroller);
  QMenu menu;
  QStyleOptionMenuItem option;
  option.initFrom(&menu);
  option.rect = scroller.rect();
  // State_DownArrow asks for the scroller that leads further down a long menu. The fill is then
  // read near the left end of the strip, away from its middle.
  option.state = QStyle::State_Enabled | QStyle::State_DownArrow;
  style_->drawControl(QStyle::CE_MenuScroller, &option, &painter, &menu);
  painter.end();
  EXPECT_EQ(scroller.pixelColor(6, 7), Rgb(skin::kMenuScrollFill));
  EXPECT_EQ(scroller.pixelColor(40, 0), Rgb(skin::kMenuScrollFrame));
}

// A combo box's list drops below its box, whichever item is current (a
// list centred on the current item lay over the controls above the box).
TEST_F(StyleTest, ComboListsDropBelowTheirBox) {
  QDialog dialog;
  dialog.resize(300, 400);
  auto* pCombo = new QComboBox(&dialog);
  pCombo->addItems({"2", "4", "6", "9", "16", "Custom"});
  pCombo->setGeometry(20, 300, 150, 24);
  // Index 5 is the last item. A list placed so that this item covers the box would begin five rows
  // higher, over whatever lies above, and the position check below would fail.
  pCombo->setCurrentIndex(5);
  dialog.show();
  EXPECT_EQ(style_->styleHint(QStyle::SH_ComboBox_Popup, nullptr, pCombo), 0);
  pCombo->showPopup();
  QWidget* pList = pCombo->view()->window();
  ASSERT_TRUE(pList->isVisible());
  // Both sides are screen coordinates. The box spans 300 to 324 in the dialog, so the list may
  // start no higher than 323 there; the one pixel lets the two frames overlap.
  EXPECT_GE(pList->geometry().top(), pCombo->mapToGlobal(QPoint(0, pCombo->height())).y() - 1);
  pCombo->hidePopup();
}

// Tabs of ordinary tab windows are 8 px wider than the same tabs in a
// property sheet or in a dialog's tab control.
TEST_F(StyleTest, OrdinaryTabsAreWiderThanPropertySheetTabs) {
  QWidget sheet;
  // The style looks at what holds the tab bar: here a property on the parent, and below a dialog
  // as the parent. The third bar has neither and counts as an ordinary one.
  sheet.setProperty(CPDE_SkinStyel::kPropertySheetProperty, true);
  auto* sheetTabs = new QTabBar(&sheet);
  QDialog dialog;
  auto* dialogTabs = new QTabBar(&dialog);
  QTabBar plainTabs;
  // The three bars hold the same label, so the font and the text cancel out and the difference of
  // 8 px is the style's own.
  for (QTabBar* tabs : {sheetTabs, dialogTabs, &plainTabs}) tabs->addTab(QStringLiteral("Document.pdf"));
  EXPECT_EQ(plainTabs.sizeHint().width() - sheetTabs->sizeHint().width(), 8);
  EXPECT_EQ(dialogTabs->sizeHint().width(), sheetTabs->sizeHint().width());
}

// A tab that is not active keeps its label 4 px further from both of its
// sides than the active tab; the tabs of skinned tab controls are not
// narrowed. The text is wider than the tab, so the label's bounds show in
// where its ink is cut off.
TEST_F(StyleTest, LabelsOfTabsThatAreNotActiveStayClearOfTheSides) {
  QTabBar plain;
  QWidget skinnedHolder;
  skinnedHolder.setProperty(CPDE_SkinStyel::kSkinnedTabsProperty, true);
  auto* skinned = new QTabBar(&skinnedHolder);
  struct Ink {
    int left = -1;
    int right = -1;
  };
  // Draws a label alone and returns the first and the last column with a pixel darker than grey
  // 200. Forty Ms do not fit into 120 px, so the ink runs up to the label's bounds on both sides.
  // A result of -1 means that nothing dark was drawn.
  auto inkOf = [&](QTabBar* bar, QStyle::State state, QTabBar::Shape shape) {
    QStyleOptionTab option;
    option.initFrom(bar);
    option.shape = shape;
    option.text = QString(40, QLatin1Char('M'));
    option.state = QStyle::State_Enabled | state;
    option.rect = QRect(0, 0, 120, 24);
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    style_->drawControl(QStyle::CE_TabBarTabLabel, &option, &painter, bar);
    painter.end();
    Ink ink;
    for (int x = 0; x < image.width(); ++x) {
      for (int y = 0; y < image.height(); ++y) {
        if (qGray(image.pixel(x, y)) >= 200) continue;
        if (ink.left < 0) ink.left = x;
        // The columns are visited from left to right, so the last value written is the rightmost
        // inked column, while left keeps the first.
        ink.right = x;
      }
    }
    return ink;
  };
  const Ink active = inkOf(&plain, QStyle::State_Selected, QTabBar::RoundedNorth);
  // Without ink both ends would be -1, and the differences below would mean nothing.
  ASSERT_GE(active.left, 0);
  for (QTabBar::Shape shape : {QTabBar::RoundedNorth, QTabBar::RoundedSouth}) {
    const Ink other = inkOf(&plain, QStyle::State_None, shape);
    // The expected inset is 4 px. One pixel either way is allowed, because the strokes of the
    // letters need not fall exactly on the bounds.
    EXPECT_GE(other.left - active.left, 3) << int(shape);
    EXPECT_LE(other.left - active.left, 5) << int(shape);
    EXPECT_GE(active.right - other.right, 3) << int(shape);
    EXPECT_LE(active.right - other.right, 5) << int(shape);
  }
  // A label that is not active, but under a skinned holder, is compared with the active label of
  // the plain bar. Both should span the same columns to within a pixel.
  const Ink skinnedOther = inkOf(skinned, QStyle::State_None, QTabBar::RoundedNorth);
  EXPECT_LE(std::abs(skinnedOther.left - active.left), 1);
  EXPECT_LE(std::abs(skinnedOther.right - active.right), 1);

  // The tab bar shortens a label to the text rectangle the style gives: the
  // narrowed label's text then fits whole, its ellipsis included.
  QStyleOptionTab option;
  option.initFrom(&plain);
  option.shape = QTabBar::RoundedNorth;
  option.rect = QRect(0, 0, 120, 24);
  option.state = QStyle::State_Enabled | QStyle::State_Selected;
  const QRect activeText = style_->subElementRect(QStyle::SE_TabBarTabText, &option, &plain);
  option.state = QStyle::State_Enabled;
  const QRect otherText = style_->subElementRect(QStyle::SE_TabBarTabText, &option, &plain);
  // The inset of 4 px at each side makes 8 px of width, so the reported text rectangle has to
  // shrink by the same amount as the drawn label.
  EXPECT_EQ(activeText.width() - otherText.width(), 8);
  // The text is shortened to the width the style reports. If the label were drawn in a narrower
  // rectangle than that, the end of the ellipsis would be cut off.
  option.text = QFontMetrics(plain.font()).elidedText(QString(40, QLatin1Char('M')), Qt::ElideRight,
                                                      otherText.width(), Qt::TextShowMnemonic);
  QImage image(option.rect.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  style_->drawControl(QStyle::CE_TabBarTabLabel, &option, &painter, &plain);
  painter.end();
  // The ellipsis at the end: its dots are the rightmost ink, inside the rectangle.
  int right = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 200) right = x;
  // The ellipsis has to end close to the right bound, which shows that the space is used, and must
  // not pass it. QRect::right() is the last column inside, so ink on that column still counts as
  // fitting.
  EXPECT_GE(right, otherText.right() - 12);
  EXPECT_LE(right, otherText.right());
}

TEST_F(StyleTest, ATabBarWithATabWidthGivesEveryTabThatWidth) {
  QTabBar bar;
  // An expanding bar may stretch its tabs to fill its width, and the tab sizes would then not be
  // the ones the style asked for.
  bar.setExpanding(false);
  bar.addTab(QStringLiteral("a.pdf"));
  bar.addTab(QStringLiteral("a document with a long title.pdf"));
  EXPECT_NE(bar.tabRect(0).width(), bar.tabRect(1).width());
  bar.setProperty(CPDE_SkinStyel::kTabWidthProperty, 150);
  bar.addTab(QStringLiteral("b.pdf"));  // the sizes are laid out afresh
  for (int i = 0; i < bar.count(); ++i)
    EXPECT_EQ(bar.tabRect(i).width(), 150) << i;
  // On a west-side bar the tabs run from top to bottom, so the 150 is the length along the bar and
  // shows up as the height of the tab.
  bar.setShape(QTabBar::RoundedWest);
  EXPECT_EQ(bar.tabRect(0).height(), 150);
}

TEST_F(StyleTest, TheProgramSetsTheStyleAndItsStylesheet) {
  InstallProgramStyle(*qApp);
  EXPECT_NE(CPDE_SkinStyel::GetInstance(), nullptr);
  EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("QToolTip")));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), Rgb(skin::kBarBackground));
  // The application object is shared with the tests that run later, so the stylesheet must not
  // stay on it.
  qApp->setStyleSheet(QString());
}

TEST(ThemeTest, TheThemeOfAWindowFollowsItsKind) {
  CPDE_SkinTemeImpl theme;
  QDialog dialog;
  QWidget floating(nullptr, Qt::Tool);  // a captioned window that is no dialog
  QWidget frame;
  auto* plain = new QWidget(&frame);
  // Declared after frame, so it is destroyed first and takes itself out of the frame's children.
  // In the other order the frame would try to delete a widget that was not made with new.
  QTabWidget tabs(&frame);
  auto* strip = new QTabBar(&frame);
  QTabWidget topTabs;  // a tab control that is no child window
  topTabs.setWindowFlags(Qt::FramelessWindowHint);
  struct Case {
    QWidget* widget;
    COLORREF background;
  };
  EXPECT_EQ(theme.ApplyThemeToWidget(nullptr), 0);
  // The two tab controls inside the frame are themed, since the call returns 1, and still report a
  // background of 0. The tab widget that is a window of its own is treated as a plain window and
  // gets that colour.
  for (const Case& c : {Case{&dialog, skin::kDialogBackground}, Case{&floating, skin::kDialogBackground},
                        Case{plain, skin::kWindowBackground}, Case{&tabs, 0}, Case{strip, 0},
                        Case{&topTabs, skin::kWindowBackground}}) {
    EXPECT_EQ(theme.ApplyThemeToWidget(c.widget), 1);
    EXPECT_EQ(theme.GetWidgetBackground(c.widget), c.background);
  }
  // A background of 0 is also the answer for a widget with no theme, so the kind of theme attached
  // has to be checked as well.
  EXPECT_NE(dynamic_cast<CReader_TabCtrlTheme*>(CFX_SubClassWnd::GetFirst(&tabs)), nullptr);
  EXPECT_TRUE(tabs.tabBar()->property(CPDE_SkinStyel::kSkinnedTabsProperty).toBool());
  EXPECT_NE(dynamic_cast<CReader_WndTheme*>(CFX_SubClassWnd::GetFirst(&topTabs)), nullptr);
  // A themed tab control is erased in the tab-control background.
  frame.resize(300, 300);
  // The strip covers columns 150 to 209 and rows 150 to 179 of the frame, so (180, 165), read from
  // the frame's picture below, is its centre.
  strip->setGeometry(150, 150, 60, 30);
  EXPECT_EQ(frame.grab().toImage().pixelColor(180, 165), Rgb(skin::kTabControlBackground));
  EXPECT_EQ(theme.GetWidgetBackground(&frame), 0);  // no theme
  dialog.resize(100, 100);
  EXPECT_EQ(dialog.grab().toImage().pixelColor(50, 50), Rgb(skin::kDialogBackground));
}

TEST(ThemeTest, TheNewestThemeAnswersFirst) {
  QWidget window;
  auto* older = new CReader_WndTheme(false);
  older->Attach(&window);
  auto* newer = new CReader_DialogTheme();
  newer->Attach(&window);
  // The chain is listed with the newest theme first, and the background comes from the front of
  // it: the dialog colour, although the window theme was attached earlier.
  const auto chain = CFX_SubClassWnd::GetChain(&window);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0], newer);
  CPDE_SkinTemeImpl theme;
  EXPECT_EQ(theme.GetWidgetBackground(&window), skin::kDialogBackground);
  // Destroying a theme takes it out of the chain. The older one is then at the front again and its
  // colour comes back.
  delete newer;
  EXPECT_EQ(theme.GetWidgetBackground(&window), skin::kWindowBackground);
}

TEST(ThemeTest, ControlsOfAThemedDialogGetBlackTextOnTheDialogBrush) {
  QDialog dialog;
  auto* check = new QCheckBox(QStringLiteral("Check"), &dialog);
  auto* push = new QPushButton(QStringLiteral("Push"), &dialog);
  // The temporary is gone at the end of this statement, so the theme it attached has to go on
  // working without it, also for the label added afterwards.
  CPDE_SkinTemeImpl().ApplyThemeToWidget(&dialog);
  auto* label = new QLabel(QStringLiteral("Added later"), &dialog);
  // A widget added later is unknown to the theme at first. Polishing it and sending the queued
  // events gives the theme the chance to reach it before the palette is read.
  label->ensurePolished();
  QCoreApplication::sendPostedEvents();
  for (QWidget* control : {static_cast<QWidget*>(check), static_cast<QWidget*>(label)}) {
    EXPECT_EQ(control->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(control->autoFillBackground());
  }
  EXPECT_FALSE(push->autoFillBackground());
}

TEST(ThemeTest, ADialogTallerThanTheWorkAreaScrolls) {
  CReader_DialogScrollBar service;
  QWidget notADialog;
  EXPECT_EQ(service.AttachToWidget(&notADialog, 300), 0);
  QDialog shortDialog;
  shortDialog.resize(200, 250);
  // A dialog 250 px high fits the limit of 300, so the call succeeds and yet no scroll bar is
  // made. A widget that is no dialog is refused with 0 instead.
  EXPECT_EQ(service.AttachToWidget(&shortDialog, 300), 1);
  EXPECT_EQ(shortDialog.findChild<QScrollBar*>(), nullptr);

  QDialog tall;
  tall.resize(200, 500);
  auto* control = new QLabel(QStringLiteral("x"), &tall);
  control->move(10, 100);
  auto* scroll = new CReader_SubDialogScrollBarEx();
  scroll->Attach(&tall, 300);
  ASSERT_TRUE(scroll->HasScrollBar());
  EXPECT_EQ(scroll->GetScrollMax(), 500);
  // Windows scroll bars reach at most max - page + 1. Here that is 500 - 301 + 1 = 200, which is
  // the dialog's height of 500 less the limit of 300.
  EXPECT_EQ(scroll->GetScrollPage(), 301);
  struct Step {
    int code;
    int pos;
  };
  // The steps build on each other, so their order matters. A page down from 1 stops at 200, the
  // next line down stays there, and a page up from 200 stops at 0.
  const Step steps[] = {{SB_LINEDOWN, 1}, {SB_PAGEDOWN, 200}, {SB_LINEDOWN, 200}, {SB_LINEUP, 199},
                        {SB_TOP, 0},      {SB_BOTTOM, 200},   {SB_PAGEUP, 0}};
  for (const Step& s : steps) {
    scroll->OnVScroll(s.code);
    EXPECT_EQ(scroll->GetScrollPos(), s.pos) << s.code;
    // The contents move against the position: at 200 the label lies at 100 - 200 = -100, above the
    // visible part. Scrolling back to 0 has to restore 100 exactly.
    EXPECT_EQ(control->y(), 100 - s.pos) << s.code;
  }
  // Tracking the thumb takes the new position from the second argument and does not step from the
  // current one, which was 0.
  scroll->OnVScroll(SB_THUMBTRACK, 57);
  EXPECT_EQ(scroll->GetScrollPos(), 57);
}

}  // namespace
}  // namespace fvtest
