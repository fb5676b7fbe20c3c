// Runaway scripts: an endless loop and an allocation loop are stopped with
// a console line, and the next script runs. Time assertions are avoided:
// the limit only has to be reached.

#include <gtest/gtest.h>

#include "api/IReader_RegistryManager.h"
#include "app/core/app_host.h"
#include "js/binding/CJS_EngineRuntime.h"
#include "js/runtime/CJS_Module.h"
#include "js/tests/js_test_support.h"

using jstest::JSTest;

namespace {

class WatchdogTest : public JSTest {
 protected:
  void SetUp() override {
    SetAppRegistryNames(u"Folivane Test", u"Folivane");
    IReader_RegistryManager* pRegistry = host_->GetRegistryManager();
    ASSERT_NE(pRegistry, nullptr);
    pRegistry->WriteInt(u"JavaScript", u"ScriptTimeLimit", 1);
    ASSERT_EQ(pRegistry->WriteInt(u"JavaScript", u"ScriptHeapLimit", 64), 1);
  }
  void TearDown() override { SetAppRegistryNames(CFX_WideString(), CFX_WideString()); }
};

TEST_F(WatchdogTest, EndlessAndMemoryEatingScriptsAreStopped) {
  IJS_Runtime* pRuntime = host_->GetService();
  EXPECT_EQ(Module()->GetEngineRuntime()->GetTimeLimit(), 1);
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"for (;;) {}", "Script stopped: it ran longer than 1 seconds"},
      {"var keep = []; for (;;) keep.push(new Array(100000).fill(1.5));", "Script stopped: out of memory"},
      // A script cannot catch its own stop.
      {"for (;;) { try { for (;;) {} } catch (e) {} }", "Script stopped: it ran longer than 1 seconds"},
  };
  for (const Case& c : cases) {
    Module()->ClearConsole();
    CFX_WideString info;
    EXPECT_EQ(Run(pRuntime, c.script, &info), 0) << c.script;
    CFX_WideString expected = u"[ Line: 00000 { Error } ] : ";
    expected += CFX_WideString::FromUTF8(c.message);
    EXPECT_EQ(info, expected);
    CFX_WideString line = CFX_WideString::FromUTF8(c.message);
    EXPECT_EQ(Module()->GetConsoleText(), line);
    CFX_WideString logLine = u"JavaScript: ";
    logLine += CFX_WideString::FromUTF8(c.message);
    ASSERT_FALSE(host_->m_Log.empty());
    EXPECT_EQ(host_->m_Log.back(), logLine);
    // The program goes on: the next script runs.
    EXPECT_EQ(Run(pRuntime, "var ok = 1 + 1; if (ok != 2) throw 1;"), 1) << c.script;
  }
}

TEST_F(WatchdogTest, ModalHostCallsDoNotCountAgainstTheLimit) {
  IJS_Runtime* pRuntime = host_->GetService();
  UseTestClock();
  // Five seconds pass while the script waits in a modal call: it goes on.
  EXPECT_EQ(Run(pRuntime, "app.modal(5); app.modal(5); var done = 1;"), 1);
  // The same five seconds outside a modal call stop it.
  CFX_WideString info;
  EXPECT_EQ(Run(pRuntime, "app.spin(5); for (;;) {}", &info), 0);
  EXPECT_EQ(info, u"[ Line: 00000 { Error } ] : Script stopped: it ran longer than 1 seconds");
}

TEST_F(WatchdogTest, ZeroMeansNoLimit) {
  host_->GetRegistryManager()->WriteInt(u"JavaScript", u"ScriptTimeLimit", 0);
  IJS_Runtime* pRuntime = host_->GetService();
  UseTestClock();
  EXPECT_EQ(Run(pRuntime, "app.spin(100000); var i = 0; while (i < 100000) ++i;"), 1);
}

}  // namespace
