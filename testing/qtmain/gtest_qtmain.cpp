// GoogleTest main for widget tests: a QApplication on the offscreen platform,
// 96 DPI, UTC and the C locale for numbers.
#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_FONT_DPI", "96", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  setenv("TZ", "UTC", 0);
  tzset();
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
