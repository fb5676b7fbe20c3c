/*
 * Calls the page and document event sinks directly, in the engine's place, and checks what they
 * answer. Both sinks are built on the address of one OCRContext and look up its callbacks when an
 * event arrives, so a test can set a callback after building them. Results come back through the
 * return code, the stop flag and a Recorder that the callbacks fill. The last test needs GLib and
 * is skipped where the library cannot be found.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

#include "ocr/OCRContext.h"
#include "ocr/OCREventSinks.h"
#include "ocr/tests/OcrTestSupport.h"

namespace {

TEST(OcrEventSinks, InterfacesAndTheSlotsThatOnlyAnswer) {
  OCRContext context;
  pageCallback page(&context);
  docCallback doc(&context);
  const IID other = {0x12345678, 0x0000, 0x1056, {0x97, 0x6E, 0x00, 0x80, 0x48, 0xD5, 0x3A, 0xE3}};
  struct Row {
    IUnknown* sink;
    const IID* iid;
    HRESULT result;
  } rows[] = {
      {&page, &IUnknown::kIid, S_OK},        {&page, &IFRPageEvents::kIid, S_OK}, {&page, &other, E_NOINTERFACE},
      {&doc, &IUnknown::kIid, S_OK},         {&doc, &IFRDocumentEvents::kIid, S_OK},
      {&doc, &other, E_NOINTERFACE},
  };
  for (const Row& r : rows) {
    void* out = &context;  // set to null before the answer
    EXPECT_EQ(r.sink->QueryInterface(*r.iid, &out), r.result);
    EXPECT_EQ(out != nullptr, r.result == S_OK);
    EXPECT_EQ(r.sink->QueryInterface(*r.iid, nullptr), E_POINTER);
  }
  // Each sink has already handed out two interfaces, yet AddRef still answers 1. The sinks are
  // stack objects, so Release must not delete them.
  EXPECT_EQ(page.AddRef(), 1u);
  EXPECT_EQ(doc.Release(), 1u);

  // The flag is set to VARIANT_TRUE before each call, so a sink that leaves it untouched fails the
  // check.
  VARIANT_BOOL flag = VARIANT_TRUE;
  EXPECT_EQ(page.OnWarning(nullptr, 3, &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  flag = VARIANT_TRUE;
  EXPECT_EQ(page.OnBlockProcessed(nullptr, 1, 2, &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  flag = VARIANT_TRUE;
  EXPECT_EQ(doc.OnPageProcessed(nullptr, 0, &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  EXPECT_EQ(doc.OnPageProcessed(nullptr, 0, nullptr), E_POINTER);
  EXPECT_EQ(doc.OnProcessingStarted(1, 2, 3), S_OK);

  // The stage event reaches the event callback only when one is set.
  EXPECT_EQ(page.OnStageChanged(nullptr, 5), S_OK);
  ocrtest::Recorder recorder;
  context.eventCbk = &ocrtest::Recorder::OnEvent;
  context.eventUserData = &recorder;
  EXPECT_EQ(page.OnStageChanged(nullptr, 7), S_OK);
  EXPECT_EQ(recorder.events, std::vector<int32_t>{7});
}

TEST(OcrEventSinks, ProgressReachesTheCallbackUnscaledAndItsAnswerStopsTheEngine) {
  OCRContext context;
  ocrtest::Recorder recorder;
  OCRProgressParam param{&recorder, &ocrtest::Recorder::OnProgress};
  context.progressParam = &param;
  pageCallback page(&context);
  docCallback doc(&context);
  // The callback's answer and the stop flag run opposite ways: 1 and 7 both let the engine go on,
  // and 0 raises the flag.
  struct Row {
    int32_t answer;
    VARIANT_BOOL stop;
  } rows[] = {{1, VARIANT_FALSE}, {7, VARIANT_FALSE}, {0, VARIANT_TRUE}};
  for (const Row& r : rows) {
    recorder.answer = r.answer;
    // 5 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so it shows that the sink writes the
    // flag for either answer.
    VARIANT_BOOL flag = 5;
    EXPECT_EQ(page.OnProgress(nullptr, 37, &flag), S_OK);
    EXPECT_EQ(flag, r.stop) << r.answer;
    flag = 5;
    EXPECT_EQ(doc.OnProgress(nullptr, 100, &flag), S_OK);
    EXPECT_EQ(flag, r.stop) << r.answer;
  }
  // Three rows give a page report and then a document report each; a value scaled to a fraction
  // would show as 0.37.
  EXPECT_EQ(recorder.progress, (std::vector<double>{37.0, 100.0, 37.0, 100.0, 37.0, 100.0}));
  context.progressParam = nullptr;
}

// GLib, looked up as the adapter looks it up (made visible to the process
// when the test binary does not bring it).
template <class F>
F GlibFunction(const char* name) {
  void* symbol = dlsym(RTLD_DEFAULT, name);
  // RTLD_GLOBAL puts the library where RTLD_DEFAULT searches, which the second dlsym depends on.
  if (!symbol && dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_GLOBAL)) symbol = dlsym(RTLD_DEFAULT, name);
  return reinterpret_cast<F>(symbol);
}

TEST(OcrEventSinks, AProgressReportRunsTheThreadsWaitingEvents) {
  using SourceFunc = int (*)(void*);
  using IdleAdd = unsigned (*)(SourceFunc, void*);
  using SourceRemove = int (*)(unsigned);
  const auto idleAdd = GlibFunction<IdleAdd>("g_idle_add");
  const auto sourceRemove = GlibFunction<SourceRemove>("g_source_remove");
  if (!idleAdd || !sourceRemove) GTEST_SKIP() << "no GLib in this process";

  OCRContext context;
  ocrtest::Recorder recorder;
  OCRProgressParam param{&recorder, &ocrtest::Recorder::OnProgress};
  context.progressParam = &param;
  pageCallback page(&context);
  VARIANT_BOOL flag = 0;

  // A waiting event runs once, inside the report.
  int once = 0;
  // The comma expression counts the call and returns 0, which tells GLib to remove the source.
  idleAdd([](void* count) -> int { return ++*static_cast<int*>(count), 0; }, &once);
  EXPECT_EQ(page.OnProgress(nullptr, 10, &flag), S_OK);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(page.OnProgress(nullptr, 20, &flag), S_OK);
  EXPECT_EQ(once, 1) << "a dispatched event is not run again";

  // An event that stays ready does not hold the engine for ever.
  int always = 0;
  // Returning 1 keeps the source ready, so a loop that ran until nothing was pending would never
  // return.
  const unsigned id = idleAdd([](void* count) -> int { return ++*static_cast<int*>(count), 1; }, &always);
  EXPECT_EQ(page.OnProgress(nullptr, 30, &flag), S_OK);
  EXPECT_GE(always, 1);
  EXPECT_LE(always, 10000);
  // The source holds the address of a local variable and has to go before the test ends.
  sourceRemove(id);
  context.progressParam = nullptr;
}

}  // namespace
