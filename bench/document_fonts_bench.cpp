// The Fonts page of the Document Properties gathering the fonts of the
// largest corpus files (open, walk, load, describe, drop duplicates), next
// to pdffonts listing the same files in the same run. Compare the two
// times of a file: the page should take at most 1.5 times pdffonts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/shell/document_fonts.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

constexpr size_t kFiles = 8;

void BM_GatherFonts(benchmark::State& state, const std::string& path) {
  const DocumentFontTexts texts;
  for (auto _ : state) {
    CPDF_Parser parser;
    if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) {
      state.SkipWithError("cannot open");
      return;
    }
    std::atomic<bool> stop{false};
    int records = 0;
    GatherDocumentFonts(parser.GetDocument(), texts, stop, [&](DocumentFontRecord&&) { ++records; });
    benchmark::DoNotOptimize(records);
  }
}

void BM_Pdffonts(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    const fvtest::ToolResult result = fvtest::RunTool({"pdffonts", path});
    if (result.status < 0) {
      state.SkipWithError("pdffonts is missing (package poppler-utils)");
      return;
    }
    benchmark::DoNotOptimize(result.output.size());
  }
}

// The largest corpus files, biggest first.
std::vector<std::string> LargestFiles() {
  std::vector<std::string> files = fvtest::ListCorpusPdfs();
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return std::filesystem::file_size(a) > std::filesystem::file_size(b);
  });
  if (files.size() > kFiles) files.resize(kFiles);
  return files;
}

const bool kRegistered = [] {
  for (const std::string& path : LargestFiles()) {
    const std::string name = std::filesystem::path(path).filename().string();
    benchmark::RegisterBenchmark(("GatherFonts/" + name).c_str(), BM_GatherFonts, path)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Pdffonts/" + name).c_str(), BM_Pdffonts, path)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
