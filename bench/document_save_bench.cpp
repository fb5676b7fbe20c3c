// Saving a 500-page document: the editor's sliced (progressive) write into a
// file beside the target next to a one-step write of the same document and
// qpdf rewriting the file. The slicing should cost little over one step.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/document_writer.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/ScopedTempDir.h"
#include "testing/test_paths.h"

namespace {

// A 500-page file made by qpdf from the sample (3 pages) repeated.
const std::string& LargeFile() {
  // Both statics are set up on the first call and kept until the program ends, so the benchmarks
  // share one source file and the folder outlives them all.
  static fvtest::ScopedTempDir dir;
  static std::string path;
  if (path.empty()) {
    const std::string sample = fvtest::SourceDir() + "/samples/welcome.pdf";
    std::string command = "qpdf --empty --pages";
    // 167 copies of the 3-page sample give 501 pages.
    for (int i = 0; i < 167; ++i)
      command += " '" + sample + "' 1-z";
    path = dir.path() + "/large.pdf";
    command += " -- '" + path + "' 2>/dev/null";
    // A nonzero status leaves the path empty. Callers take that as the sign to skip, and the next
    // call tries to build the file again.
    if (std::system(command.c_str()) != 0)
      path.clear();
  }
  return path;
}

void BM_SaveSliced(benchmark::State& state) {
  const std::string& source = LargeFile();
  if (source.empty()) return state.SkipWithError("qpdf could not make the file");
  // Parsing happens once, before the loop, so the timings cover writing and not reading the
  // source.
  CPDF_Parser parser;
  parser.StartParse(source.c_str());
  fvtest::ScopedTempDir out;
  for (auto _ : state) {
    CPDF_Creator creator(parser.GetDocument());
    std::unique_ptr<SiblingFileOutput> file = SiblingFileOutput::Create(out.path() + "/out.pdf");
    CPE_SavePause pause;
    pause.Start(50);
    int steps = 0;
    // The callback counts its own calls. The counter is assigned, not summed, so it reports the
    // last save alone.
    RunProgressiveWrite(&creator, file.get(), ComputeSaveCreatorFlags(0, &parser), &pause, [&](int) {
      ++steps;
      return true;
    });
    file->Commit();
    state.counters["steps"] = steps;
  }
}
BENCHMARK(BM_SaveSliced)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveOneStep(benchmark::State& state) {
  const std::string& source = LargeFile();
  if (source.empty()) return state.SkipWithError("qpdf could not make the file");
  CPDF_Parser parser;
  parser.StartParse(source.c_str());
  fvtest::ScopedTempDir out;
  for (auto _ : state) {
    CPDF_Creator creator(parser.GetDocument());
    std::unique_ptr<SiblingFileOutput> file = SiblingFileOutput::Create(out.path() + "/out.pdf");
    // Object streams are asked for here as in the qpdf command below, which keeps the two outputs
    // comparable.
    creator.Create(file.get(), FPDFCREATE_OBJECTSTREAM);
    file->Commit();
  }
}
BENCHMARK(BM_SaveOneStep)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QpdfRewrite(benchmark::State& state) {
  const std::string& source = LargeFile();
  if (source.empty()) return state.SkipWithError("qpdf could not make the file");
  fvtest::ScopedTempDir out;
  // Each iteration starts a shell and a new qpdf process that reads the source again, so this time
  // includes work the two editor benchmarks do outside their loops.
  const std::string command = "qpdf --object-streams=generate '" + source + "' '" + out.path() + "/q.pdf'";
  for (auto _ : state)
    benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_QpdfRewrite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
