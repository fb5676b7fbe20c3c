// The page view's scroll bar repaints only the handle's old and new places
// when its position changes, and those places cover every pixel that changes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include "app/shell/CPE_ViewScrollBar.h"
#include "app/ui/ui_setup.h"

namespace {

class RecordingBar : public CPE_ViewScrollBar {
 public:
  using CPE_ViewScrollBar::CPE_ViewScrollBar;
  QRegion painted;

 protected:
  void paintEvent(QPaintEvent* event) override {
    painted += event->region();
    CPE_ViewScrollBar::paintEvent(event);
  }
};

// The pixels where two images of one size differ.
QRegion Differences(const QImage& a, const QImage& b) {
  QRegion out;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        out += QRect(x, y, 1, 1);
  return out;
}

// One bar of the orientation paged through and given a new range.
void CheckBar(Qt::Orientation orientation) {
  SCOPED_TRACE(orientation == Qt::Vertical ? "vertical" : "horizontal");
  RecordingBar bar(orientation);
  bar.resize(orientation == Qt::Vertical ? QSize(16, 400) : QSize(400, 16));
  bar.setRange(0, 100000);
  bar.setPageStep(800);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  QApplication::processEvents();
  // Moves of a fraction of a pixel, of some pixels and across the bar.
  for (const int value : {40, 5000, 5400, 90000, 0}) {
    SCOPED_TRACE(value);
    const QRect before = bar.HandleRect();
    const QImage shownBefore = bar.grab().toImage();
    bar.painted = QRegion();
    bar.setValue(value);
    QApplication::processEvents();
    const QRegion painted = bar.painted;  // before grab() paints it all
    const QRect after = bar.HandleRect();
    const QRegion changed = Differences(shownBefore, bar.grab().toImage());
    EXPECT_EQ(changed - painted, QRegion()) << "pixels changed where nothing was repainted";
    if (before != after) {
      EXPECT_TRUE(painted.contains(before.united(after)));
    }
    EXPECT_FALSE((QRegion(bar.rect()) - painted).isEmpty())
        << "the whole bar was repainted for a move of its handle";
  }
  // A new range changes the handle's size: the whole bar is drawn again.
  bar.painted = QRegion();
  bar.setRange(0, 2000);
  QApplication::processEvents();
  EXPECT_EQ(bar.painted.boundingRect(), bar.rect());
}

// Under the toolkit's style, then under the program's own (a proxy of it
// with the program's style sheet).
TEST(ViewScrollBar, APositionChangeRepaintsTheHandlesOldAndNewPlacesOnly) {
  for (const bool programStyle : {false, true}) {
    SCOPED_TRACE(programStyle ? "program style" : "toolkit style");
    if (programStyle)
      InstallProgramStyle(*qApp);
    CheckBar(Qt::Vertical);
    CheckBar(Qt::Horizontal);
  }
}

}  // namespace
