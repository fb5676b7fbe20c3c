// The line-style list: nine items of 20 pixels, solid and dashed samples
// in black, clouds in grey, and the colours swapped with a grey background
// when the list is disabled.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPainter>
#include <QStandardItemModel>

#include "annot/markup/CPDE_MarkupAnnotComboBox.h"

namespace {

QImage Draw(int item, bool enabled, bool selected = false) {
  QImage image(100, 30, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  CPDE_MarkupAnnotComboBox::DrawItem(&painter, QRect(0, 0, 100, 30), item, selected, enabled);
  return image;
}

// Pixels on the sample row that are drawn (not the background).
int Ink(const QImage& image, int row, QRgb background) {
  int n = 0;
  for (int x = 0; x < image.width(); ++x)
    n += image.pixel(x, row) != background;
  return n;
}

TEST(MarkupStyleList, NineSamplesAndTheirColours) {
  CPDE_MarkupAnnotComboBox box;
  ASSERT_EQ(box.count(), 9);
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 120, 10);
  EXPECT_EQ(box.itemDelegate()->sizeHint(option, box.model()->index(3, 0)).height(), 20);

  const QRgb white = qRgb(255, 255, 255);
  const QImage solid = Draw(0, true);
  EXPECT_EQ(solid.pixel(2, 2), white);
  EXPECT_EQ(Ink(solid, 10, white), 88);  // x 5 to 92
  EXPECT_EQ(solid.pixel(50, 10), qRgb(0, 0, 0));
  // Dashes draw fewer pixels than the solid line, each style its own.
  int previous = -1;
  for (int item = 1; item <= 6; ++item) {
    const int ink = Ink(Draw(item, true), 10, white);
    EXPECT_GT(ink, 20) << item;
    EXPECT_LT(ink, 88) << item;
    EXPECT_NE(ink, previous) << item;
    previous = ink;
  }
  // Clouds are grey while enabled, black when disabled; disabled samples
  // lie on 0xF0F0F0 and solid lines turn grey.
  const QImage cloud = Draw(7, true);
  bool grey = false;
  for (int y = 0; y < 30 && !grey; ++y)
    for (int x = 0; x < 100 && !grey; ++x)
      grey = qGray(cloud.pixel(x, y)) < 250 && qGray(cloud.pixel(x, y)) > 150;
  EXPECT_TRUE(grey);
  const QImage disabled = Draw(0, false);
  EXPECT_EQ(disabled.pixel(2, 2), qRgb(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(disabled.pixel(50, 10), qRgb(0xC0, 0xC0, 0xC0));
  // The selected item lies on the system's highlight colour.
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x12, 0x34, 0x56));
  QApplication::setPalette(palette);
  EXPECT_EQ(Draw(0, true, true).pixel(2, 2), qRgb(0x12, 0x34, 0x56));
}

// The cloud samples are one pen stroke: the light cloud starts with a line
// from (5, 15) up to its first arc, and the arcs are joined to each other.
TEST(MarkupStyleList, CloudSamplesAreOneStroke) {
  const QRgb white = qRgb(255, 255, 255);
  const QImage light = Draw(7, true);
  int lead = 0;
  for (int y = 11; y <= 14; ++y)
    for (int x = 4; x <= 7; ++x)
      lead += light.pixel(x, y) != white;
  EXPECT_GT(lead, 0);
  // The heavy cloud has no lead-in: nothing left of its first arc's start.
  const QImage heavy = Draw(8, true);
  int stray = 0;
  for (int y = 10; y <= 20; ++y)
    for (int x = 0; x <= 4; ++x)
      stray += heavy.pixel(x, y) != white;
  EXPECT_EQ(stray, 0);
}

}  // namespace
