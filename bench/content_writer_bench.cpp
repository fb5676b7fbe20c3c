// Speed of the content editor's page content writer.
//
// BM_RegenVsMutoolClean: the densest pages of the real-file corpus (most
// page objects among the pages with the largest content streams) written
// again and saved by `pdfprobe regen FILE OUT --pages P-P`, against
// `mutool clean -s FILE OUT P` rewriting the same page, both as whole
// processes in the same loop; the counters give each side's mean time and
// their ratio (ours / mutool).
//
// BM_WriteSyntheticPage/N: a page of N text objects (2,000 to 20,000, past
// the 4096 objects above which resource searches stop) written by
// WritePageObjects; the reported complexity should be linear.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_process.h"
#include "contentedit/writer/CPDE_ContentGenerator.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "testing/ScopedTempDir.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

namespace {

struct DensePage {
  std::string path;
  int page = 0;  // 0-based
  int objects = 0;
};

int CountObjects(CPDF_Document* doc, int index) {
  CPDF_Page page;
  if (!page.Load(doc, doc->GetPage(index))) return 0;
  page.ParseContent();
  return page.CountObjects();
}

// The pages with the most objects among those with the largest content.
std::vector<DensePage> FindDensePages(size_t count) {
  struct Candidate {
    std::string path;
    int page;
    DWORD size;
  };
  std::vector<Candidate> candidates;
  for (const std::string& path : fvtest::ListCorpusPdfs()) {
    CPDF_Parser parser;
    if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) continue;
    CPDF_Document* doc = parser.GetDocument();
    for (int i = 0; i < std::min(doc->GetPageCount(), 20); ++i) {
      CPDF_Dictionary* dict = doc->GetPage(i);
      CPDF_Object* c = dict ? dict->GetElementValue("Contents") : nullptr;
      DWORD size = 0;
      if (c && c->IsStream()) size = c->AsStream()->GetRawSize();
      if (c && c->IsArray())
        for (DWORD k = 0; k < c->AsArray()->GetCount(); ++k)
          if (CPDF_Stream* s = c->AsArray()->GetStream(k)) size += s->GetRawSize();
      if (size) candidates.push_back({path, i, size});
    }
    CPDF_Font::ReleaseDocumentFonts(doc);
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.size > b.size; });
  candidates.resize(std::min<size_t>(candidates.size(), count * 3));
  std::vector<DensePage> pages;
  for (const Candidate& c : candidates) {
    CPDF_Parser parser;
    if (parser.StartParse(c.path.c_str()) != PDFPARSE_ERROR_SUCCESS) continue;
    pages.push_back({c.path, c.page, CountObjects(parser.GetDocument(), c.page)});
    CPDF_Font::ReleaseDocumentFonts(parser.GetDocument());
  }
  std::sort(pages.begin(), pages.end(), [](const DensePage& a, const DensePage& b) { return a.objects > b.objects; });
  pages.resize(std::min(pages.size(), count));
  return pages;
}

std::string Probe() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pdfprobe").string();
}

void BM_RegenVsMutoolClean(benchmark::State& state, DensePage dense) {
  fvtest::ScopedTempDir dir;
  const std::string ours = dir.Child("ours.pdf"), theirs = dir.Child("mutool.pdf");
  const std::string page = std::to_string(dense.page + 1);
  double oursTotal = 0, theirsTotal = 0;
  for (auto _ : state) {
    const double a = fvbench::RunProcess({Probe(), "regen", dense.path, ours, "--pages", page + "-" + page});
    const double b = fvbench::RunProcess({"mutool", "clean", "-s", dense.path, theirs, page});
    if (a < 0 || b < 0) {
      state.SkipWithError(a < 0 ? "pdfprobe regen failed" : "mutool clean failed");
      return;
    }
    oursTotal += a;
    theirsTotal += b;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["objects"] = dense.objects;
  state.counters["ours_ms"] = oursTotal / n * 1000;
  state.counters["mutool_ms"] = theirsTotal / n * 1000;
  state.counters["ratio"] = theirsTotal > 0 ? oursTotal / theirsTotal : 0;
}

// The same pages in this process: parsing the page and writing it
// (GenerateContent) timed apart, so that the writer's own share shows.
void BM_ParseAndWriteDensePage(benchmark::State& state, DensePage dense) {
  CPDF_Parser parser;
  if (parser.StartParse(dense.path.c_str()) != PDFPARSE_ERROR_SUCCESS) {
    state.SkipWithError("cannot open");
    return;
  }
  CPDF_Document* doc = parser.GetDocument();
  double parseTotal = 0, writeTotal = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    CPDF_Page page;
    page.Load(doc, doc->GetPage(dense.page));
    page.ParseContent();
    const auto t1 = std::chrono::steady_clock::now();
    CPDE_ContentGenerator(&page).GenerateContent();
    const auto t2 = std::chrono::steady_clock::now();
    parseTotal += std::chrono::duration<double>(t1 - t0).count();
    writeTotal += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = parseTotal / n * 1000;
  state.counters["write_ms"] = writeTotal / n * 1000;
  CPDF_Font::ReleaseDocumentFonts(doc);
}

// One page whose content is n text objects in lines of 20.
std::string SyntheticPdf(int n) {
  std::string content = "BT /F1 6 Tf\n";
  for (int i = 0; i < n; ++i) {
    const int x = 20 + (i % 20) * 28, y = 800 - (i / 20) % 130 * 6;
    content += "1 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " Tm (w" + std::to_string(i % 100) + ") Tj\n";
  }
  content += "ET";
  return fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 842] /Contents 4 0 R "
                               "/Resources << /Font << /F1 5 0 R >> >> >>",
                               "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
                               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

void BM_WriteSyntheticPage(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string bytes = SyntheticPdf(n);
  CPDF_Parser parser;
  if (parser.StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) != PDFPARSE_ERROR_SUCCESS) {
    state.SkipWithError("cannot open");
    return;
  }
  CPDF_Page page;
  page.Load(parser.GetDocument(), parser.GetDocument()->GetPage(0));
  page.ParseContent();
  if (page.CountObjects() != n) {
    state.SkipWithError("object count");
    return;
  }
  for (auto _ : state) {
    CFX_ByteTextBuf buf;
    CPDE_ContentGenerator generator(&page);
    generator.WritePageObjects(buf);
    benchmark::DoNotOptimize(buf.GetSize());
  }
  state.SetComplexityN(n);
  CPDF_Font::ReleaseDocumentFonts(parser.GetDocument());
}
BENCHMARK(BM_WriteSyntheticPage)->DenseRange(2000, 20000, 6000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
  for (const DensePage& dense : FindDensePages(5)) {
    const std::string name = "BM_RegenVsMutoolClean/" + std::filesystem::path(dense.path).filename().string() +
                             ":" + std::to_string(dense.page + 1);
    benchmark::RegisterBenchmark(name.c_str(), BM_RegenVsMutoolClean, dense)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark(("BM_ParseAndWriteDensePage/" + name.substr(name.find('/') + 1)).c_str(),
                                 BM_ParseAndWriteDensePage, dense)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
