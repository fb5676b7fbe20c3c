// Values across the binding: single-precision numbers as scripts read them,
// wide texts with characters outside the BMP and U+0000.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <limits>

#include "js/binding/CJS_EngineContext.h"
#include "js/binding/CJS_EngineRuntime.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/tests/js_test_support.h"

using jstest::JSTest;

namespace {

// A file is taken to run scripts when its bytes name /JavaScript as a
// whole name; the engine then starts ahead on a thread of its own.
TEST(EngineStartAhead, FilesNamingScriptActionsStartTheEngine) {
  char dir[] = "/tmp/fv-js-ahead-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string base(dir);
  const struct {
    const char* bytes;
    bool scripts;
  } cases[] = {
      {"<< /OpenAction << /S /JavaScript /JS (app.alert(1)) >> >>", true},
      {"<< /Names << /JavaScript 4 0 R >> >>", true},
      {"<< /S/JavaScript/JS 5 0 R >>", true},
      {"trailer /JavaScript", true},
      {"<< /S /URI /URI (http://example.org/JavaScripts) >>", false},
      {"<< /JavaScriptX 1 >>", false},
      {"<< /JS (x) >>", false},
      {"", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = base + "/" + std::to_string(n++) + ".pdf";
    std::ofstream(path, std::ios::binary) << c.bytes;
    EXPECT_EQ(jsbinding::FileNamesScripts(path), c.scripts) << c.bytes;
    ::unlink(path.c_str());
  }
  EXPECT_FALSE(jsbinding::FileNamesScripts(base + "/missing.pdf"));
  // The name across or at the end of the file's first megabyte (it is read
  // piece by piece), whole or longer.
  for (const int before : {5, 11}) {
    for (const char* tail : {" >>", "X >>"}) {
      const std::string path = base + "/long.pdf";
      std::ofstream(path, std::ios::binary) << std::string((1 << 20) - before, ' ') << "/JavaScript" << tail;
      EXPECT_EQ(jsbinding::FileNamesScripts(path), tail[0] == ' ') << before << tail;
      ::unlink(path.c_str());
    }
  }

  const std::string none = base + "/none.pdf";
  std::ofstream(none, std::ios::binary) << "<< /Type /Catalog >>";
  jsbinding::StartEngineAheadFor(none.c_str());
  const std::string scripts = base + "/scripts.pdf";
  std::ofstream(scripts, std::ios::binary) << cases[0].bytes;
  // The look at the first file ends before the second one's.
  EXPECT_FALSE(jsbinding::StartedAhead());
  jsbinding::StartEngineAheadFor(scripts.c_str());
  for (int i = 0; i < 2000 && !jsbinding::StartedAhead(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(jsbinding::StartedAhead());
  // A runtime made meanwhile runs scripts.
  CJS_EngineRuntime runtime(64);
  EXPECT_NE(runtime.GetIsolate(), nullptr);
  ::unlink(none.c_str());
  ::unlink(scripts.c_str());
  ::rmdir(dir);
}

TEST(FloatToScriptNumber, ShortestDecimalInsideTheFloatsInterval) {
  const float subnormal = std::numeric_limits<float>::denorm_min() * 7;
  struct Case {
    float value;
    double expected;
  } cases[] = {
      {0.1f, 0.1},
      {-0.1f, -0.1},
      {1.5f, 1.5},
      {0.3f, 0.3},
      {123.456f, 123.456},
      {3.4e-5f, 3.4e-5},
      // 16777217 has no float; the float is 2^24, beyond the rounded range.
      {16777217.0f, 16777216.0},
      // 2^23 and above pass unchanged, as do subnormals and zero.
      {8388608.0f, 8388608.0},
      {8388607.5f, 8388607.5},
      {subnormal, static_cast<double>(subnormal)},
      {0.0f, 0.0},
      {std::ldexp(1.0f, -106), std::ldexp(1.0, -106)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(jsbinding::FloatToScriptNumber(c.value), c.expected) << c.value;
  // 2^-105 is the smallest magnitude that is rounded.
  EXPECT_NE(jsbinding::FloatToScriptNumber(std::ldexp(1.3f, -105)), static_cast<double>(std::ldexp(1.3f, -105)));
  EXPECT_TRUE(std::isnan(jsbinding::FloatToScriptNumber(std::numeric_limits<float>::quiet_NaN())));
}

TEST_F(JSTest, WideStrings_RoundTripThroughScriptValues) {
  // The application runtime's classes build the root context.
  host_->GetService()->GetCJSRuntime()->GetEngine();
  CJS_EngineContext* pContext = Module()->GetRootContext();
  v8::Isolate* isolate = pContext->GetIsolate();
  v8::HandleScope scope(isolate);
  v8::Context::Scope contextScope(pContext->Get());
  const CFX_WideString texts[] = {
      CFX_WideString(),
      CFX_WideString(u"plain"),
      CFX_WideString(u"astral \U0001F600 \U00020BB7 end"),
      CFX_WideString(u"nul\0inside", 10),
      CFX_WideString(u"\u00e9\u4e2d\u0000", 3),
  };
  for (const CFX_WideString& text : texts) {
    CJS_Value value(isolate);
    value.SetWideString(text);
    ASSERT_TRUE(value.IsString());
    EXPECT_EQ(value.ToWideString(), text);
    EXPECT_EQ(value.ToWideString().GetLength(), text.GetLength());
    // The script counts UTF-16 units too.
    EXPECT_EQ(value.ToV8().As<v8::String>()->Length(), text.GetLength());
  }
  CJS_Value number(isolate);
  number.SetFloat(0.1f);
  EXPECT_EQ(number.ToWideString(), u"0.1");
  number.SetDouble(static_cast<double>(0.1f));
  EXPECT_EQ(number.ToWideString(), u"0.10000000149011612");
}

TEST_F(JSTest, ThrowError_TypedErrorsAndNamedOnes) {
  // The application runtime's classes build the root context.
  host_->GetService()->GetCJSRuntime()->GetEngine();
  CJS_EngineContext* pContext = Module()->GetRootContext();
  v8::Isolate* isolate = pContext->GetIsolate();
  v8::HandleScope scope(isolate);
  v8::Context::Scope contextScope(pContext->Get());
  struct Case {
    const char16_t* name;
    const char* isA;
    const char16_t* seenName;
  } cases[] = {
      {u"RangeError", "RangeError", u"RangeError"},
      {u"ReferenceError", "ReferenceError", u"ReferenceError"},
      {u"SyntaxError", "SyntaxError", u"SyntaxError"},
      {u"TypeError", "TypeError", u"TypeError"},
      {u"Document.numPages", "Error", u"Document.numPages"},
      {u"", "Error", u"Error"},
      {u"Error", "Error", u"Error"},
  };
  for (const Case& c : cases) {
    v8::TryCatch tryCatch(isolate);
    jsbinding::ThrowError(isolate, c.name, u"text");
    ASSERT_TRUE(tryCatch.HasCaught());
    v8::Local<v8::Object> error = tryCatch.Exception().As<v8::Object>();
    v8::Local<v8::Context> context = pContext->Get();
    const CFX_WideString name =
        jsbinding::ToWideString(isolate, error->Get(context, jsbinding::NewString(isolate, "name")).ToLocalChecked());
    EXPECT_EQ(name, CFX_WideString(c.seenName));
    v8::Local<v8::Value> ctor =
        context->Global()->Get(context, jsbinding::NewString(isolate, c.isA)).ToLocalChecked();
    EXPECT_TRUE(error->InstanceOf(context, ctor.As<v8::Object>()).FromJust()) << CFX_WideString(c.name);
  }
}

}  // namespace
