// GoogleTest main for widget tests: a QApplication on the offscreen platform,
// 96 DPI, UTC and the C locale for numbers.
#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <ctime>

// The engine's background threads end before static destruction takes away
// what they draw with. Weak: tests that do not load the engine have none.
void FX_StopBackgroundWork() __attribute__((weak));

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_FONT_DPI", "96", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  setenv("TZ", "UTC", 0);
  tzset();
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const int result = RUN_ALL_TESTS();
  if (FX_StopBackgroundWork) FX_StopBackgroundWork();
  return result;
}
