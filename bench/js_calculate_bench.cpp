// Field calculation in a running document: a chain of text fields, each the
// AFSimple_Calculate("SUM", ...) of the one before it and shown through
// AFNumber_Format. One change of the first field recomputes the whole
// chain; every field must run once per change (counted) and the cascade at
// 500 fields should take under six times as long as at 100 (no quadratic
// name lookups).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_PEDocument.h"
#include "app/core/module_table.h"
#include "app/shell/CPE_App.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "forms/CBF_InterForm.h"
#include "forms/tests/forms_test_support.h"
#include "js/runtime/CJS_Module.h"
#include "testing/ScopedTempDir.h"

namespace {

// The forms test environment as a plain object: the program started
// offscreen with the forms and script modules.
class CalculateEnv : public fvtest::FormsTest {
 public:
  CalculateEnv() {
    SetUp();
    SetModuleFactory("JavaScript", &CJS_Module::Create);
  }
  ~CalculateEnv() override {
    TearDown();
    SetModuleFactory("JavaScript", nullptr);
  }
  void TestBody() override {}
  using fvtest::FormsTest::Form;

  IPDE_PEDocument* Chain(int count) {
    std::vector<std::string> widgets;
    std::string order;
    for (int i = 0; i < count; ++i) {
      const std::string name = "f" + std::to_string(i);
      const int x = 20 + (i % 10) * 58, y = 760 - (i / 10) * 14;
      std::string body = "<< /FT /Tx /T (" + name + ") /V (" + (i == 0 ? "1" : "") + ") /Rect [" +
                         std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 56) + " " +
                         std::to_string(y + 12) + "] /DA (/Helv 8 Tf 0 g) /AA << /F << /S /JavaScript /JS "
                         "(AFNumber_Format\\(2, 0, 0, 0, \"\", true\\);) >>";
      if (i > 0) {
        body += " /C << /S /JavaScript /JS (global.calcRuns = \\(global.calcRuns || 0\\) + 1; "
                "AFSimple_Calculate\\(\"SUM\", [\"f" +
                std::to_string(i - 1) + "\"]\\);) >>";
        order += std::to_string(6 + i) + " 0 R ";
      }
      body += " >> >>";
      widgets.push_back(body);
    }
    return Open("chain" + std::to_string(count) + ".pdf", fvtest::FormPdf(widgets, "/CO [" + order + "]"));
  }

  // The number a script expression gives; -1 on failure.
  static double Number(IPDE_PEDocument* pDoc, const std::string& expr) {
    IJS_Runtime* pRuntime = pDoc->GetJSContext();
    if (!pRuntime)
      return -1;
    IJS_Context* pContext = pRuntime->NewContext();
    pContext->OnExternalExec();
    CFX_WideString info;
    const int ok = pContext->RunScriptAlt(fvtest::W("throw '=' + (" + expr + ");"), info);
    pRuntime->ReleaseContext(pContext);
    const std::string text = fvtest::U8(info);
    const size_t at = text.find("] : =");
    return ok || at == std::string::npos ? -1 : std::atof(text.c_str() + at + 5);
  }
};

CalculateEnv& Env() {
  static std::unique_ptr<QApplication> app;
  static fvtest::ScopedTempDir home;
  static std::unique_ptr<CalculateEnv> env;
  if (!env) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.Child("config").c_str(), 1);
    static int argc = 1;
    static char name[] = "js_calculate_bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    env = std::make_unique<CalculateEnv>();
  }
  return *env;
}

void BM_CalculateCascade(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CalculateEnv& env = Env();
  IPDE_PEDocument* pDoc = env.Chain(count);
  CBF_InterForm* pForm = pDoc ? CalculateEnv::Form(pDoc) : nullptr;
  CPDF_FormField* pFirst = pForm ? pForm->GetInterForm()->GetFieldByFullName(u"f0") : nullptr;
  if (!pFirst)
    return state.SkipWithError("the chain did not open");
  int value = 1;
  double runs = 0, changes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double before = CalculateEnv::Number(pDoc, "global.calcRuns || 0");
    state.ResumeTiming();
    pFirst->SetValue(fvtest::W(std::to_string(++value)), TRUE);
    state.PauseTiming();
    runs += CalculateEnv::Number(pDoc, "global.calcRuns || 0") - before;
    changes += 1;
    state.ResumeTiming();
  }
  CPDF_FormField* pLast = pForm->GetInterForm()->GetFieldByFullName(fvtest::W("f" + std::to_string(count - 1)));
  const std::string last = fvtest::U8(pLast->GetValue());
  if (last != std::to_string(value))
    state.SkipWithError(("the last field holds " + last).c_str());
  // Every field but the first runs its calculation once per change.
  state.counters["runs_per_field"] = changes > 0 ? runs / changes / (count - 1) : 0;
  state.counters["fields"] = count;
}
BENCHMARK(BM_CalculateCascade)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both sizes in one run: the growth from 100 to 500 fields (target < 6).
void BM_CalculateGrowth(benchmark::State& state) {
  CalculateEnv& env = Env();
  IPDE_PEDocument* pSmall = env.Chain(100);
  IPDE_PEDocument* pLarge = env.Chain(500);
  if (!pSmall || !pLarge)
    return state.SkipWithError("the chains did not open");
  CPDF_FormField* pSmallFirst = CalculateEnv::Form(pSmall)->GetInterForm()->GetFieldByFullName(u"f0");
  CPDF_FormField* pLargeFirst = CalculateEnv::Form(pLarge)->GetInterForm()->GetFieldByFullName(u"f0");
  int value = 1000;
  double ratio = 0;
  // The same growth in this thread's processor time, which other work on a
  // shared machine does not stretch.
  std::vector<double> cpuRatios;
  auto threadSeconds = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  };
  for (auto _ : state) {
    double cpu = 0;
    auto time = [&](CPDF_FormField* pField) {
      const double cpuStart = threadSeconds();
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 3; ++i)
        pField->SetValue(fvtest::W(std::to_string(++value)), TRUE);
      cpu = threadSeconds() - cpuStart;
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double small = time(pSmallFirst);
    const double smallCpu = cpu;
    const double large = time(pLargeFirst);
    ratio = small > 0 ? large / small : 0;
    if (smallCpu > 0)
      cpuRatios.push_back(cpu / smallCpu);
  }
  state.counters["growth_500_vs_100"] = ratio;
  std::sort(cpuRatios.begin(), cpuRatios.end());
  state.counters["cpu_growth_500_vs_100"] = cpuRatios.empty() ? 0 : cpuRatios[cpuRatios.size() / 2];
}
BENCHMARK(BM_CalculateGrowth)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
