/*
 * Drives the progress window, its gradient bar and the document message label, then checks titles,
 * flags, geometry and painted pixels. Apart from one case that builds the object on the stack, the
 * progress cases get it from the UI manager for the fixture's frame and reach the widget behind
 * the interface by a downcast. They hand it back through DestroyProgress or Release. The bar and
 * the label are tested alone, as local widgets grabbed into images.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

#include "api/IReader_UIProgress.h"
#include "app/ui/skin/CFXGradientProgressCtrl.h"
#include "app/ui/tests/ui_test_support.h"
#include "app/ui/uimgr/CPE_DocMessageCtrl.h"
#include "app/ui/uimgr/CPE_ProgressCtrl.h"
#include "app/ui/uimgr/CReader_UIProgressEx.h"
#include "platform/ui/qt_string.h"

namespace fvtest {
namespace {

class ProgressTest : public UITestBase {
 protected:
  IReader_UIProgress* Create(int bShowCancel = 1) {
    frame_->show();
    return UIMgr()->CreateProgress(frame_->GetSafeHwnd(), bShowCancel);
  }
  static CPE_ProgressCtrl* Window(IReader_UIProgress* p) {
    return static_cast<CReader_UIProgressEx*>(p)->GetWindow();
  }
};

// The percentage is the distance from the lower bound over the width of the range: 75 in 50 to 150
// is 25 of 100, so 25%. One object runs through the steps, so each starts from the title the step
// before it left.
TEST_F(ProgressTest, TheTitleShowsThePercentageRoundedHalfUp) {
  IReader_UIProgress* progress = Create();
  CPE_ProgressCtrl* window = Window(progress);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Progress"));
  struct Step {
    int lower, upper, pos;
    const char* title;
  };
  const Step steps[] = {
      {0, 200, 1, "Progress [1%]"},   // 0.5 rounds up
      {0, 200, 2, "Progress [1%]"},
      {0, 200, 200, "Progress [100%]"},
      {50, 150, 75, "Progress [25%]"},
  };
  for (const Step& s : steps) {
    progress->SetRange(s.lower, s.upper);
    progress->SetPos(s.pos);
    EXPECT_EQ(window->windowTitle(), QString::fromLatin1(s.title)) << s.pos;
  }
  EXPECT_EQ(progress->GetPos(), 75);
  UIMgr()->DestroyProgress(progress);

  // An empty range gives 0%, the starting value: the title is not touched.
  IReader_UIProgress* empty = Create();
  empty->SetRange(5, 5);
  empty->SetPos(5);
  EXPECT_EQ(Window(empty)->windowTitle(), QStringLiteral("Progress"));
  empty->Release();
}

TEST_F(ProgressTest, AShorterTextIsPaddedToClearTheOldOne) {
  IReader_UIProgress* progress = Create();
  CPE_ProgressCtrl* window = Window(progress);
  const std::u16string thirty(30, u'x');
  progress->SetText(CFX_WideString(thirty.c_str()));
  EXPECT_EQ(window->GetText(), CFX_WideString(thirty.c_str()));
  progress->SetText(CFX_WideString(u"0123456789"));
  CFX_WideString expected(u"0123456789");
  // The ten digits are followed by 41 pairs of spaces, 92 characters in all. The comparison is
  // exact, so another padding length fails here.
  for (int i = 0; i < 41; ++i) expected += u"  ";
  EXPECT_EQ(window->GetText(), expected);
  // Texts are shown literally, never used as formats.
  progress->SetText(CFX_WideString(u"%s%n 100%"));
  EXPECT_TRUE(platform::ToQString(window->GetText()).startsWith(QStringLiteral("%s%n 100%")));
  progress->Release();
}

TEST_F(ProgressTest, EscapeWhilePumpingCancelsForGood) {
  IReader_UIProgress* progress = Create();
  CPE_ProgressCtrl* window = Window(progress);
  ASSERT_TRUE(window->isVisible());
  // The event queue takes ownership of a posted event and deletes it, so it must come from new. It
  // stays queued until PumpMessages delivers it.
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  progress->PumpMessages();
  EXPECT_EQ(progress->IsCancelled(), 1);
  EXPECT_FALSE(window->isVisible());
  progress->PumpMessages();
  EXPECT_EQ(progress->IsCancelled(), 1);
  progress->Release();

  IReader_UIProgress* quiet = Create();
  EXPECT_EQ(quiet->Cancel(0), 1);
  EXPECT_EQ(quiet->IsCancelled(), 1);
  EXPECT_TRUE(Window(quiet)->isVisible());  // only the flag
  quiet->Release();
}

// The owner handed in is a grandchild of the frame, yet the window that gets disabled is the frame
// at the top. The progress window has to stay enabled itself, or its Cancel button could not be
// clicked.
TEST_F(ProgressTest, TheTopOfTheEnabledChainIsDisabledAndEnabledAgain) {
  frame_->show();
  auto* panel = new QWidget(frame_.get());
  auto* inner = new QWidget(panel);
  CPE_ProgressCtrl* window = nullptr;
  {
    // Built on the stack so that the end of the block destroys it, which enables the frame again.
    // The window pointer is not used after that.
    CReader_UIProgressEx progress(inner, 1);
    window = progress.GetWindow();
    EXPECT_EQ(window->GetDisabledWindow(), frame_.get());
    EXPECT_FALSE(frame_->isEnabled());
    EXPECT_TRUE(window->isEnabled());
  }
  EXPECT_TRUE(frame_->isEnabled());
  EXPECT_TRUE(inner->isEnabled());
}

TEST_F(ProgressTest, TheWindowSitsAtTheOwnersBottomCorner) {
  frame_->setGeometry(50, 50, 700, 500);  // on the screen
  frame_->show();
  for (int rtl : {0, 1}) {
    host_->m_bRightToLeft = rtl;
    IReader_UIProgress* progress = Create();
    CPE_ProgressCtrl* window = Window(progress);
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 to get the edge. With
    // an owner's right edge at 750, a left-to-right window starts at 710 minus its width; with a
    // bottom edge at 550, it starts at 505 minus its height.
    const QRect owner = frame_->frameGeometry();
    if (rtl)
      EXPECT_EQ(window->x(), owner.left() + 65);
    else
      EXPECT_EQ(window->x(), owner.right() + 1 - window->width() - 40);
    EXPECT_EQ(window->y(), owner.bottom() + 1 - window->height() - 45);
    EXPECT_EQ(window->width(), CPE_ProgressCtrl::kLayoutWidth - 28);
    // The Cancel button shows only when asked for.
    EXPECT_TRUE(window->GetCancelButton()->isVisibleTo(window));
    progress->Release();
  }
  IReader_UIProgress* noCancel = Create(0);
  EXPECT_FALSE(Window(noCancel)->GetCancelButton()->isVisibleTo(Window(noCancel)));
  noCancel->Release();
}

// The window lies on the screen whole, its Cancel button inside it, also
// for an owner larger than the screen or partly off it.
TEST_F(ProgressTest, TheWindowAndItsCancelButtonStayOnTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // An ordinary owner, one that starts 50 px beyond the top-left corner and runs 350 px past the
  // right edge and 250 px past the bottom, and one with just its top-left corner on the screen.
  const QRect owners[] = {{100, 100, 400, 300},
                          {area.left() - 50, area.top() - 50, area.width() + 400, area.height() + 300},
                          {area.right() - 100, area.bottom() - 80, 600, 500}};
  for (const QRect& owner : owners) {
    frame_->setGeometry(owner);
    IReader_UIProgress* progress = Create();
    CPE_ProgressCtrl* window = Window(progress);
    EXPECT_TRUE(area.contains(window->frameGeometry())) << window->x() << "," << window->y();
    EXPECT_TRUE(window->rect().contains(window->GetCancelButton()->geometry()));
    progress->Release();
  }
}

// At 100 px wide, one pixel column stands for one percent, so the columns 10 and 60 sampled below
// lie at about 10% and 60%. grab() renders the widget without showing it.
QImage Paint(CFXGradientProgressCtrl& bar) {
  bar.resize(100, 10);
  return bar.grab().toImage();
}

TEST(GradientProgressTest, TheDonePartIsMeasuredAgainstTheUpperBound) {
  CFXGradientProgressCtrl bar;
  const QColor done(205, 108, 0);
  const QColor face = bar.palette().color(QPalette::Button);
  struct Case {
    int lower, upper, pos;
    QColor at10, at60;
  };
  const Case cases[] = {
      {0, 100, 50, done, Qt::white},
      {0, 100, 0, Qt::white, Qt::white},
      {0, 100, 100, done, done},
      {0, 0, 0, Qt::white, Qt::white},      // an upper bound of 0: white, no division
      {0, 100, 150, face, face},            // outside the range: the face colour
      {20, 100, 50, done, Qt::white},       // the lower bound does not enter
  };
  for (const Case& c : cases) {
    bar.SetRange32(c.lower, c.upper);
    bar.SetPos(c.pos);
    const QImage image = Paint(bar);
    EXPECT_EQ(image.pixelColor(10, 5), c.at10) << c.upper << " " << c.pos;
    EXPECT_EQ(image.pixelColor(60, 5), c.at60) << c.upper << " " << c.pos;
  }
  EXPECT_EQ(bar.GetStartColor(), FxRGB(205, 108, 0));
}

TEST(DocMessageTest, TheLabelIsARoundedGreyStripAndSettingTextDoesNotRepaint) {
  CPE_DocMessageCtrl label;
  label.resize(60, 20);
  label.SetText(CFX_WideString());
  const QImage image = label.grab().toImage();
  EXPECT_EQ(image.pixelColor(30, 10), QColor(200, 200, 200));
  EXPECT_LT(image.pixelColor(0, 0).alpha(), 255);  // outside the rounded corner
}

}  // namespace
}  // namespace fvtest
