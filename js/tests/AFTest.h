#pragma once

// The world of the form-function tests: a document runtime, a context
// whose field event each case prepares, a pinned time zone and a pinned
// "now" (Wednesday 10 March 2021, 14:30:15 local), and the alerts counted.

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "js/binding/CJS_EngineRuntime.h"
#include "js/form/date_value.h"
#include "js/runtime/CJS_Module.h"
#include "js/tests/js_test_support.h"

namespace jstest {

// What a case left behind: the expression's JSON result, the event's
// value, change and rc, and how many alerts it showed.
struct EventOutcome {
  std::string result;
  std::string value;
  std::string change;
  int rc = 1;
  size_t alerts = 0;
};

class AFTest : public JSTest {
 protected:
  static constexpr const char* kZone = "America/New_York";

  void SetUp() override {
    const char* old = std::getenv("TZ");
    oldZone_ = old ? old : "";
    JS_SetDateClock([] { return JS_MakeDateValue(2021, 3, 10, 14, 30, 15, 0); });
    doc_ = std::make_unique<fvtest::CTestJSDocument>(host_.get(), u"/docs/form.pdf");
    runtime_ = doc_->GetJSContext();
    context_ = runtime_->NewContext();
    SetZone(kZone);
  }
  void TearDown() override {
    SetZone(oldZone_);
    runtime_->ReleaseContext(context_);
    doc_.reset();
    JS_SetDateClock(nullptr);
  }

  void SetZone(const std::string& zone) {
    if (zone.empty())
      unsetenv("TZ");
    else
      setenv("TZ", zone.c_str(), 1);
    tzset();
    Module()->GetEngineRuntime()->GetIsolate()->DateTimeConfigurationChangeNotification(
        v8::Isolate::TimeZoneDetection::kRedetect);
  }

  EventOutcome Finish(const std::string& expr, const CFX_WideString& value, const CFX_WideString& change,
                      const int& rc) {
    EventOutcome out;
    const size_t before = modal_.MessageBoxCalls().size();
    out.result = EvalIn(context_, expr);
    out.alerts = modal_.MessageBoxCalls().size() - before;
    out.value = value.UTF8Encode().c_str();
    out.change = change.UTF8Encode().c_str();
    out.rc = rc;
    return out;
  }

  // `expr` in a Keystroke event of the field "f".
  EventOutcome Keystroke(const std::string& expr, const char* value, const char* change = "", int selStart = -2,
                         int selEnd = -2, bool bWillCommit = false) {
    CFX_WideString v = CFX_WideString::FromUTF8(value), c = CFX_WideString::FromUTF8(change);
    const int length = v.GetLength();
    int s = selStart == -2 ? length : selStart, e = selEnd == -2 ? s : selEnd, rc = 1;
    context_->OnFieldKeystrokeByName(0, c, u"", 0, 0, e, s, 0, u"f", v, bWillCommit ? 1 : 0, 0, rc);
    EventOutcome out = Finish(expr, v, c, rc);
    return out;
  }
  EventOutcome Commit(const std::string& expr, const char* value) { return Keystroke(expr, value, "", 0, 0, true); }
  // `expr` in a Format event of "f".
  EventOutcome Format(const std::string& expr, const char* value) {
    CFX_WideString v = CFX_WideString::FromUTF8(value);
    context_->OnFieldFormatByName(0, u"f", v, 1);
    return Finish(expr, v, CFX_WideString(), 1);
  }
  // `expr` in a Validate event of "f".
  EventOutcome Validate(const std::string& expr, const char* value) {
    CFX_WideString v = CFX_WideString::FromUTF8(value), c;
    int rc = 1;
    context_->OnFieldValidateByName(&c, u"", 0, 0, 0, u"f", v, &rc);
    return Finish(expr, v, c, rc);
  }
  // `expr` in a Calculate event of "total".
  EventOutcome Calculate(const std::string& expr, const char* value = "") {
    CFX_WideString v = CFX_WideString::FromUTF8(value);
    int rc = 1;
    context_->OnFieldCalculateByName(u"a", u"total", v, rc);
    return Finish(expr, v, CFX_WideString(), rc);
  }

  std::string oldZone_;
  std::unique_ptr<fvtest::CTestJSDocument> doc_;
  IJS_Runtime* runtime_ = nullptr;
  IJS_Context* context_ = nullptr;
};

}  // namespace jstest
