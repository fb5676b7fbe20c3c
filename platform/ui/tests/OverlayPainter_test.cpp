/*
 * Checks how an overlay of outlines is drawn over existing content and how it asks its widget to
 * repaint. The image tests paint onto a plain background and compare single pixels with values
 * worked out from the background colour. Two of the looks are reversible, so painting the same
 * shapes again has to give the background back. The last test uses a real widget and collects the
 * regions Qt asks it to paint.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "platform/ui/OverlayPainter.h"

namespace platform {
namespace {

// The channels differ from one another, so a swapped or skipped channel shows up in the expected
// colours. 40 by 40 leaves room around the shapes.
QImage Background() {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 60));
  return image;
}

TEST(OverlayPainterTest, InvertedLookInvertsWhatLiesBelowAndTwiceRestoresIt) {
  OverlayPainter overlay(nullptr, OverlayPainter::Look::kInverted);
  overlay.SetRect(QRectF(5, 5, 20, 10));
  QImage image = Background();
  {
    // The painter lives in its own block so that it has finished with the image before pixels are
    // read.
    QPainter painter(&image);
    overlay.Paint(painter);
  }
  // Inversion takes each channel from 255: 10, 200 and 60 become 245, 55 and 195.
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(245, 55, 195));     // on the outline
  EXPECT_EQ(QColor(image.pixel(15, 10)), QColor(10, 200, 60));   // inside, untouched
  EXPECT_EQ(QColor(image.pixel(30, 30)), QColor(10, 200, 60));   // outside
  {
    QPainter painter(&image);
    overlay.Paint(painter);
  }
  // Comparing the whole image also catches corners inverted twice within one pass, or pixels
  // touched outside the outline.
  EXPECT_EQ(image, Background());
}

TEST(OverlayPainterTest, DashedLookAlternatesBlackAndWhite) {
  OverlayPainter overlay(nullptr, OverlayPainter::Look::kDashed);
  overlay.SetLine(QPointF(0, 20), QPointF(39, 20));
  QImage image = Background();
  {
    QPainter painter(&image);
    overlay.Paint(painter);
  }
  int black = 0, white = 0;
  for (int x = 0; x < 40; ++x) {
    const QColor c(image.pixel(x, 20));
    if (c == QColor(Qt::black)) ++black;
    if (c == QColor(Qt::white)) ++white;
  }
  EXPECT_GT(black, 0);
  EXPECT_GT(white, 0);
  // Each pixel of the line is black or white, so the background does not show through between
  // dashes.
  EXPECT_EQ(black + white, 40);
  EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(10, 200, 60));
}

TEST(OverlayPainterTest, NotXorLookDrawsTheColourTwiceToErase) {
  OverlayPainter overlay(nullptr);
  OverlayPainter::Shape band;
  band.path = OverlayPainter::RectShape(QRectF(5, 5, 20, 10));
  band.look = OverlayPainter::Look::kNotXor;
  band.color = OverlayPainter::XorColor(QColor(255, 0, 0));  // (0x55, 0xAA, 0xAA)
  overlay.SetShapes(std::vector<OverlayPainter::Shape>{band});
  // Point (25, 10) is on the right edge, as 5 + 20 = 25. There red is ~(0x55 ^ 0x0A) = 0xA0, or
  // 160, and green and blue come to 157 and 105.
  QImage image = Background();
  {
    QPainter painter(&image);
    overlay.Paint(painter);
  }
  // ~(pen ^ below) per channel.
  EXPECT_EQ(QColor(image.pixel(25, 10)),
            QColor(~(0x55 ^ 10) & 0xFF, ~(0xAA ^ 200) & 0xFF, ~(0xAA ^ 60) & 0xFF));
  EXPECT_EQ(QColor(image.pixel(15, 10)), QColor(10, 200, 60));
  {
    QPainter painter(&image);
    overlay.Paint(painter);
  }
  // With p the pen and d the pixel, ~(p ^ ~(p ^ d)) is d again, so the second pass erases the
  // first.
  EXPECT_EQ(image, Background());
}

// Hosts an overlay the way a view would: it paints its own content first and the overlay on top.
class CountingWidget : public QWidget {
 public:
  CountingWidget() : overlay(this) { resize(200, 200); }
  void paintEvent(QPaintEvent* event) override {
    // Adds up over several paint events, since Qt may merge updates into one event or spread them
    // over more.
    painted_region += event->region();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    overlay.Paint(painter);
  }
  OverlayPainter overlay;
  QRegion painted_region;
};

TEST(OverlayPainterTest, ChangesRepaintTheOldAndNewAreas) {
  CountingWidget widget;
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  QTest::qWait(20);
  // Forgets the full paint made when the window appeared, which would otherwise contain both areas
  // already.
  widget.painted_region = QRegion();
  widget.overlay.SetRect(QRectF(10, 10, 20, 20));
  const QRect first = widget.overlay.GetDirtyRect();
  // No events run between the two SetRect calls. The first area must still be repainted, or an
  // outline already on screen would stay behind.
  widget.overlay.SetRect(QRectF(100, 100, 20, 20));
  const QRect second = widget.overlay.GetDirtyRect();
  ASSERT_TRUE(QTest::qWaitFor([&] { return widget.painted_region.contains(second); }, 2000));
  EXPECT_TRUE(widget.painted_region.contains(first));
  // The dirty area holds the outline with its pen.
  EXPECT_TRUE(second.contains(QRect(100, 100, 21, 21)));
  widget.painted_region = QRegion();
  // Clearing has to repaint the area of the last shape so that it disappears.
  widget.overlay.Clear();
  EXPECT_TRUE(widget.overlay.IsEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return widget.painted_region.contains(second); }, 2000));
}

}  // namespace
}  // namespace platform
