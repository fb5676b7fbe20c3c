#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "platform/ocrengine/com/message_pump.h"
#include "platform/ui/qt_message_pump.h"

namespace {

TEST(QtMessagePump, PumpRunsWaitingQtEventsOnTheApplicationThread) {
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  platform::PumpThreadMessages();  // no hook yet: nothing runs
  EXPECT_FALSE(ran);
  platform::InstallQtMessagePump();
  platform::PumpThreadMessages();
  EXPECT_TRUE(ran);
  platform::SetMessagePumpHook(nullptr);
}

}  // namespace
