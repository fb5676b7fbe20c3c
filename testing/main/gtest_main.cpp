// GoogleTest main for tests without Qt: the C locale for numbers, UTC.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

// The engine's background threads end before static destruction takes away
// what they draw with. Weak: tests that do not load the engine have none.
void FX_StopBackgroundWork() __attribute__((weak));

int main(int argc, char** argv) {
  setenv("TZ", "UTC", 0);
  tzset();
  std::setlocale(LC_ALL, "C");
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  if (FX_StopBackgroundWork) FX_StopBackgroundWork();
  return result;
}
