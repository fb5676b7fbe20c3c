// Speed of the PDF layer on real files: opening, drawing the first page at
// 72 dpi, building its text page and saving the whole file. Files missing
// from the machine are left out.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "engine/text/IPDF_TextPage.h"
#include "testing/ScopedTempDir.h"
#include "testing/test_paths.h"

namespace {

// An opened file whose fonts are released before the parser closes it.
struct Opened {
  CPDF_Parser parser;
  CPDF_Document* doc = nullptr;
  // The destructor body runs before the members are destroyed, so the parser, and the document it
  // owns, still exist while the fonts go. A failed parse leaves doc null and nothing is released.
  ~Opened() {
    if (doc) CPDF_Font::ReleaseDocumentFonts(doc);
  }
};

// Null means that the parse failed or the document has no pages, so a caller holding a result may
// ask for page 0 without checking the count.
std::unique_ptr<Opened> Open(const std::string& path) {
  auto opened = std::make_unique<Opened>();
  if (opened->parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) return nullptr;
  opened->doc = opened->parser.GetDocument();
  if (!opened->doc || opened->doc->GetPageCount() < 1) return nullptr;
  return opened;
}

// The page refers to the document without owning it. Callers declare the opened file before the
// page, so the page is destroyed first.
std::unique_ptr<CPDF_Page> FirstPage(CPDF_Document* doc) {
  auto page = std::make_unique<CPDF_Page>();
  if (!page->Load(doc, doc->GetPage(0))) return nullptr;
  page->ParseContent();
  return page;
}

// The opened file is destroyed at the end of each pass, so the measured time covers releasing the
// fonts and closing as well as parsing.
void BM_Open(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    auto opened = Open(path);
    if (!opened) {
      state.SkipWithError("cannot open");
      return;
    }
    benchmark::DoNotOptimize(opened->doc->GetPageCount());
  }
}

// Opening, content parsing and the bitmap are set up before the loop, so they stay out of the
// measured time.
void BM_RenderFirstPage(benchmark::State& state, const std::string& path) {
  auto opened = Open(path);
  auto page = opened ? FirstPage(opened->doc) : nullptr;
  if (!page) {
    state.SkipWithError("cannot load the first page");
    return;
  }
  // Rounds a partial pixel up and keeps whole sizes: 595.28 + 0.99 gives 596, while 612 + 0.99
  // still gives 612.
  const int width = static_cast<int>(page->GetPageWidth() + 0.99f);
  const int height = static_cast<int>(page->GetPageHeight() + 0.99f);
  CFX_DIBitmap bitmap;
  if (!bitmap.Create(width, height, FXDIB_Argb)) {
    state.SkipWithError("no bitmap");
    return;
  }
  CFX_FxgeDevice device;
  device.Attach(&bitmap);
  CFX_Matrix matrix;
  page->GetDisplayMatrix(matrix, 0, 0, width, height, 0);
  CPDF_RenderOptions options;
  for (auto _ : state) {
    // Without this, each pass would draw over the pixels of the one before. The fill is part of
    // the measured time.
    bitmap.Clear(0xFFFFFFFF);
    // A fresh context per pass holds one object list; a reused one would be appended to again on
    // each pass.
    CPDF_RenderContext context(page.get());
    context.AppendObjectList(page.get(), &matrix);
    benchmark::DoNotOptimize(context.Render(&device, &options));
  }
}

void BM_TextPage(benchmark::State& state, const std::string& path) {
  auto opened = Open(path);
  auto page = opened ? FirstPage(opened->doc) : nullptr;
  if (!page) {
    state.SkipWithError("cannot load the first page");
    return;
  }
  for (auto _ : state) {
    // The text page is rebuilt from the same parsed page each time, so content parsing is not
    // measured.
    std::unique_ptr<IPDF_TextPage> textPage(IPDF_TextPage::CreateTextPage(page.get()));
    textPage->ParseTextPage();
    benchmark::DoNotOptimize(textPage->GetPageText().GetLength());
  }
}

void BM_SaveFull(benchmark::State& state, const std::string& path) {
  auto opened = Open(path);
  if (!opened) {
    state.SkipWithError("cannot open");
    return;
  }
  fvtest::ScopedTempDir dir;
  const std::string out = dir.Child("out.pdf");
  for (auto _ : state) {
    CPDF_Creator creator(opened->doc);
    // With flags 0 the incremental flag is not set. Each pass writes to the same path.
    if (!creator.Create(out.c_str(), 0)) {
      state.SkipWithError("cannot save");
      return;
    }
  }
  // Takes the last output's size for every pass: 10 passes of a 2,000,000-byte file count as
  // 20,000,000 bytes. The size must be read before the temporary directory goes out of scope.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(out)));
}

// Pairs of benchmark name suffix and path. The first entry is added without an existence check,
// which the registration loop makes up for.
std::vector<std::pair<std::string, std::string>> BenchFiles() {
  std::vector<std::pair<std::string, std::string>> files = {
      {"welcome", fvtest::SourceDir() + "/samples/welcome.pdf"}};
  const std::string corpus = fvtest::CorpusDir();
  if (!corpus.empty()) {
    for (const char* name : {"160F-2019", "prefilled_f1040", "firefox_logo", "tiling_patterns_variations",
                             "arial_unicode_ab_cidfont"}) {
      const std::string path = corpus + "/pdfjs/" + name + ".pdf";
      if (std::filesystem::exists(path)) files.emplace_back(name, path);
    }
  }
  return files;
}

// The lambda runs during static initialization, so the benchmarks are registered before main
// starts. Names are built at run time, such as "Open/welcome", because the list depends on which
// files exist.
const bool kRegistered = [] {
  for (const auto& [name, path] : BenchFiles()) {
    if (!std::filesystem::exists(path)) continue;
    benchmark::RegisterBenchmark(("Open/" + name).c_str(), BM_Open, path)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("RenderFirstPage/" + name).c_str(), BM_RenderFirstPage, path)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("TextPage/" + name).c_str(), BM_TextPage, path)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("SaveFull/" + name).c_str(), BM_SaveFull, path)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
