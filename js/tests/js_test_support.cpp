#include "js/tests/js_test_support.h"

#include <chrono>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "api/IPDE_ConsentService.h"
#include "app/core/app_host.h"
#include "app/core/module_table.h"
#include "js/binding/CJS_EngineRuntime.h"
#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/runtime/CJS_SecurityGate.h"
#include "js/runtime/js_define.h"

std::ostream& operator<<(std::ostream& os, const CFX_WideString& text) {
  return os << text.UTF8Encode().c_str();
}

namespace jstest {

std::atomic<double> g_Clock{1000.0};
IJS_Context* g_pNestedContext = nullptr;
CFX_ByteString g_LastToken;

namespace {

class CJS_TestApp : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
};

class TestApp : public CJS_EmbedObj {
 public:
  using CJS_EmbedObj::CJS_EmbedObj;

  bool id(CJS_Value& value, CFX_WideString& error, bool bPut) {
    if (bPut)
      return false;
    CFX_WideString path;
    if (IPDE_PEDocument* pDoc = GetRuntime()->GetReaderDocument())
      pDoc->GetFilePath(path, 1, 1);
    value.SetWideString(path);
    return true;
  }
  bool readOnly(CJS_Value& value, CFX_WideString& error, bool bPut) {
    if (bPut)
      return false;
    value.SetInt(1);
    return true;
  }
  bool empty(CJS_Value& value, CFX_WideString& error, bool bPut) { return true; }

  bool fail(JSCallArguments& args, CFX_WideString& error) {
    error = u"refused here";
    return false;
  }
  bool throwIt(JSCallArguments& args, CFX_WideString& error) { throw std::runtime_error("boom"); }
  bool spin(JSCallArguments& args, CFX_WideString& error) {
    g_Clock = g_Clock + args.Get(0).ToDouble();
    return true;
  }
  bool modal(JSCallArguments& args, CFX_WideString& error) {
    CJS_Runtime* pRuntime = CJS_Runtime::FromEnteredContext(args.GetIsolate());
    pRuntime->SetBlocked(1);
    g_Clock = g_Clock + args.Get(0).ToDouble();
    // Long enough for the watchdog to look while the clock is paused.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    pRuntime->SetBlocked(0);
    return true;
  }
  bool nested(JSCallArguments& args, CFX_WideString& error) {
    CFX_WideString info;
    args.Return().SetInt(g_pNestedContext ? g_pNestedContext->RunScript(args.Get(0).ToWideString(), info) : -1);
    return true;
  }
  bool gate(JSCallArguments& args, CFX_WideString& error) {
    CJS_Runtime* pRuntime = CJS_Runtime::FromEnteredContext(args.GetIsolate());
    CFX_ByteString token;
    const int allowed = CJS_SecurityGate::Allow(pRuntime, args.Get(0).ToInt(), args.Get(1).ToWideString(), &token);
    if (allowed)
      g_LastToken = token;
    args.Return().SetBool(allowed != 0);
    return true;
  }
};

const JSPropertyEntry kAppProperties[] = {
    {"id", &JSPropertyThunkOf<TestApp, &TestApp::id>, &JSPropertyThunkOf<TestApp, &TestApp::id>},
    {"readOnly", &JSPropertyThunkOf<TestApp, &TestApp::readOnly>, &JSPropertyThunkOf<TestApp, &TestApp::readOnly>},
    {"empty", &JSPropertyThunkOf<TestApp, &TestApp::empty>, &JSPropertyThunkOf<TestApp, &TestApp::empty>},
    {nullptr, nullptr, nullptr},
};
const JSMethodEntry kAppMethods[] = {
    {"fail", &JSMethodThunkOf<TestApp, &TestApp::fail>},
    {"throwIt", &JSMethodThunkOf<TestApp, &TestApp::throwIt>},
    {"spin", &JSMethodThunkOf<TestApp, &TestApp::spin>},
    {"modal", &JSMethodThunkOf<TestApp, &TestApp::modal>},
    {"nested", &JSMethodThunkOf<TestApp, &TestApp::nested>},
    {"gate", &JSMethodThunkOf<TestApp, &TestApp::gate>},
    {nullptr, nullptr},
};
const JSClassDefinition kAppClass = {"app", 0, kAppProperties, kAppMethods, 3, 6};

int InitTestApp(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_TestApp(pRuntime);
  return JSDefineSingleton(pRuntime, kAppClass, "app", pWrapper, new TestApp(pWrapper));
}

}  // namespace

void InstallStandIns() {
  CJS_Runtime::InstallClassInit("app", &InitTestApp);
}

ScopedSettings::ScopedSettings() { SetAppRegistryNames(u"Folivane Test", u"Folivane"); }

ScopedSettings::~ScopedSettings() { SetAppRegistryNames(CFX_WideString(), CFX_WideString()); }

JSTest::JSTest() {
  platform::SetModalService(&modal_);
  ClearModuleFactories();
  SetModuleFactory("JavaScript", &CJS_Module::Create);
  InstallStandIns();
  host_ = std::make_unique<CRestrictingHost>();
  host_->LoadModules();
}

JSTest::~JSTest() {
  host_->ReleaseAll();
  host_.reset();
  ClearModuleFactories();
  platform::SetModalService(nullptr);
}

CJS_Module* JSTest::Module() { return GetJSModule(host_.get()); }

int JSTest::Run(IJS_Runtime* pRuntime, const char* script, CFX_WideString* pInfo) {
  IJS_Context* pContext = pRuntime->NewContext();
  pContext->OnExternalExec();
  CFX_WideString info = pInfo ? *pInfo : CFX_WideString();
  const int result = pContext->RunScript(CFX_WideString::FromUTF8(script), info);
  pRuntime->ReleaseContext(pContext);
  if (pInfo)
    *pInfo = info;
  return result;
}

std::string JSTest::EvalIn(IJS_Context* pContext, const std::string& expr) {
  const std::string script = "var __r; try { __r = JSON.stringify((" + expr +
                             ")); if (__r === undefined) __r = 'undefined'; }"
                             " catch (e) { __r = 'error ' + e.name + ': ' + e.message; } throw __r;";
  CFX_WideString info;
  pContext->RunScript(CFX_WideString::FromUTF8(script.c_str()), info);
  const std::string text = info.UTF8Encode().c_str();
  const size_t at = text.find("] : ");
  return at == std::string::npos ? text : text.substr(at + 4);
}

std::string JSTest::Eval(IJS_Runtime* pRuntime, const std::string& expr) {
  IJS_Context* pContext = pRuntime->NewContext();
  pContext->OnExternalExec();
  const std::string result = EvalIn(pContext, expr);
  pRuntime->ReleaseContext(pContext);
  return result;
}

void JSTest::UseTestClock() {
  Module()->GetEngineRuntime()->SetClock([] { return g_Clock.load(); });
}

}  // namespace jstest
