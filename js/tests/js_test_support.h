#pragma once

// The script tests' world: the real host (CPE_AppImpl with its UI manager)
// with the "JavaScript" module loaded, answers from a scripted modal
// service, a test stand-in for the "app" class, and a clock
// the tests drive.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/ScriptedModalService.h"
#include "testing/js/CTestJSDocument.h"
#include "testing/ui/CTestHost.h"

class CJS_Module;
class CJS_Runtime;

namespace jstest {

// Seconds on the watchdog's clock when a test drives it.
extern std::atomic<double> g_Clock;
// The context that the stand-in app.nested() runs its script in.
extern IJS_Context* g_pNestedContext;
// The token the last allowed app.gate() got.
extern CFX_ByteString g_LastToken;

// Fills the "app" row of the registration table with the stand-in:
//   app.id          the path of the runtime's document ("" without one)
//   app.readOnly    reads 1; an assignment is refused with no message
//   app.empty       reads without a value
//   app.fail()      refuses with the text "refused here"
//   app.throwIt()   throws a C++ exception
//   app.spin(s)     moves the test clock on by s seconds
//   app.modal(s)    the same while the runtime waits in a modal host call
//   app.nested(s)   runs s in g_pNestedContext; answers its result
//   app.gate(kind, target)  asks the security gate; answers true or false
void InstallStandIns();

// The real host, whose script restriction a test may switch on, whose log
// lines are kept and whose application-data folder a test may choose.
class CRestrictingHost : public fvtest::CTestHost {
 public:
  int GetCurrentPrintScale() override { return m_nScale; }
  CFX_WideString& GetAppDataFolder(CFX_WideString& folder) override {
    if (m_AppDataFolder.IsEmpty())
      return fvtest::CTestHost::GetAppDataFolder(folder);
    folder = m_AppDataFolder;
    return folder;
  }
  CFX_WideString m_AppDataFolder;
  void WriteLog(CFX_WideString text) override {
    m_Log.push_back(text);
    fvtest::CTestHost::WriteLog(text);
  }
  int m_nScale = 0;
  std::vector<CFX_WideString> m_Log;
};

// Settings reach the test's own registry folder while it lives.
class ScopedSettings {
 public:
  ScopedSettings();
  ~ScopedSettings();
};

class JSTest : public ::testing::Test {
 protected:
  JSTest();
  ~JSTest() override;

  CJS_Module* Module();
  // Runs `script` in a new context of `pRuntime` prepared for External
  // Exec; the info text of a failure goes into *pInfo.
  int Run(IJS_Runtime* pRuntime, const char* script, CFX_WideString* pInfo = nullptr);
  void UseTestClock();
  // The JSON text of `expr` evaluated by a script of `pRuntime` ("undefined"
  // for undefined); a raised error gives "error NAME: MESSAGE".
  std::string Eval(IJS_Runtime* pRuntime, const std::string& expr);
  // The same in a context whose event the caller prepared.
  static std::string EvalIn(IJS_Context* pContext, const std::string& expr);

  platform::ScriptedModalService modal_;
  std::unique_ptr<CRestrictingHost> host_;
};

}  // namespace jstest

std::ostream& operator<<(std::ostream& os, const CFX_WideString& text);
