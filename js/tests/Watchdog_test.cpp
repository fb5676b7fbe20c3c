// Runaway scripts: an endless loop and an allocation loop are stopped with
// a console line, and the next script runs. Time assertions are avoided:
// the limit only has to be reached. Scripts that would eat memory inside the
// engine's own loops or through array buffers are stopped with the default
// limits while the process stays small.

#include <gtest/gtest.h>

#include <sys/resource.h>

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

// The default limits, as the editor runs with them.
class ScriptMemoryTest : public JSTest {
 protected:
  void SetUp() override { SetAppRegistryNames(u"Folivane Test", u"Folivane"); }
  void TearDown() override { SetAppRegistryNames(CFX_WideString(), CFX_WideString()); }
};

TEST_F(ScriptMemoryTest, ScriptsThatWouldEatMemoryAreStoppedAndTheProcessStaysSmall) {
  IJS_Runtime* pRuntime = host_->GetService();
  const char* const scripts[] = {
      // The engine's fill loop over a sparse array looks at no stop.
      "var a = new Array(1e9).fill(1);",
      "Array.prototype.fill.call({length: 1e9}, 1);",
      "Array.from({length: 1e9});",
      "var a = []; a[1e9] = 1; a.sort(); a.reverse();",
      "var s = 'x'.repeat(5e8); s.split('');",
      "var a = new Array(1e8); for (var i = 0; i < 1e8; i += 1e6) a[i] = i; Object.keys(a);",
      // Array buffers live outside the script heap.
      "var bs = []; for (var i = 0; i < 40; i++) bs.push(new Uint8Array(1e9).fill(7));",
      "var bs = []; for (var i = 0; i < 40; i++) bs.push(new Uint8Array(1e8).fill(7));",
      // A refused buffer stops the script: it does not go on once caught.
      "try { new ArrayBuffer(2e9); } catch (e) {} for (;;) {}",
  };
  for (const char* script : scripts) {
    Module()->ClearConsole();
    host_->m_Log.clear();
    CFX_WideString info;
    EXPECT_EQ(Run(pRuntime, script, &info), 0) << script;
    EXPECT_EQ(info, u"[ Line: 00000 { Error } ] : Script stopped: out of memory") << script;
    EXPECT_EQ(Module()->GetConsoleText(), u"Script stopped: out of memory") << script;
    ASSERT_FALSE(host_->m_Log.empty()) << script;
    EXPECT_EQ(host_->m_Log.back(), u"JavaScript: Script stopped: out of memory") << script;
    // The host goes on: the next script runs and may use buffers again.
    EXPECT_EQ(Run(pRuntime, "bs = null; var b = new Uint8Array(1e6); b[5] = 1; if (b[5] != 1) throw 1;"), 1)
        << script;
  }
  CJS_EngineRuntime* pEngine = Module()->GetEngineRuntime();
  EXPECT_LE(pEngine->GetBufferBytes(), pEngine->GetBufferBudget());
  struct rusage usage {};
  ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 1024L * 1024L) << "peak kilobytes";
}

TEST_F(ScriptMemoryTest, GuardedBuiltInsKeepTheirBehaviour) {
  IJS_Runtime* pRuntime = host_->GetService();
  const struct {
    const char* expr;
    const char* json;
  } cases[] = {
      {"[3, 1, 2].sort().join('-')", "\"1-2-3\""},
      {"new Array(3).fill(7)", "[7,7,7]"},
      {"Array.from('ab', function (c) { return c + c; })", "[\"aa\",\"bb\"]"},
      {"Object.keys([5, 6]).concat(Object.keys({a: 1}))", "[\"0\",\"1\",\"a\"]"},
      {"'a,b,,c'.split(',', 3)", "[\"a\",\"b\",\"\"]"},
      {"String([1, [2, 3]])", "\"1,2,3\""},
      {"[Array.prototype.fill.name, Array.prototype.fill.length, Object.assign.length]", "[\"fill\",1,2]"},
      {"Object.getOwnPropertyDescriptor(Array.prototype, 'map').enumerable", "false"},
      // The receiver reaches the built-in as given, also when it is none.
      {"(function () { try { Array.prototype.fill.call(undefined, 1); } catch (e) { return e.name; } })()",
       "\"TypeError\""},
      {"(function () { try { new Array.prototype.sort(); } catch (e) { return e.name; } })()", "\"TypeError\""},
      {"typeof WebAssembly", "\"undefined\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Eval(pRuntime, c.expr), c.json) << c.expr;
  // A built-in's own error names the script's line (the second, counted from 0).
  CFX_WideString info;
  EXPECT_EQ(Run(pRuntime, "var a = 1;\n[].reduce(function () {});", &info), 0);
  EXPECT_EQ(info, u"[ Line: 00001 { TypeError } ] : Reduce of empty array with no initial value");
}

}  // namespace
