// Speed of the page-design elements.
//
// BM_HeaderFooterVsQpdfOverlay: a code-built 1,000-page document is opened,
// given a fixed header and a footer "Page <<1 of n>>" by the header/footer
// element's Add pass (the bare-document pass the batch run uses, fonts
// laid out with the document's font map) and saved whole; against
// `qpdf --overlay` of a prepared one-page stamp (a header and a footer
// text) onto the same document, as a whole process, in the same loop. The
// counters give each side's mean time and their ratio (ours / qpdf).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_process.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/font_map_host.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/elements/CPDE_PDHeaderFooterElement.h"
#include "testing/ScopedTempDir.h"
#include "testing/pdf_bytes.h"
#include "text/engine/font_map_factory.h"


namespace {

constexpr int kPages = 1000;

std::string Stream(const std::string& data) {
  return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Letter pages with a paragraph of text each.
std::string ManyPages() {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string kids;
  for (int i = 0; i < kPages; ++i) {
    const int page = 4 + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                     "/Contents " + std::to_string(page + 1) + " 0 R >>");
    std::string text = "BT /F1 11 Tf 72 700 Td 14 TL";
    for (int line = 0; line < 40; ++line) text += " (Line " + std::to_string(line) + " of page " + std::to_string(i + 1) + ") '";
    bodies.push_back(Stream(text + " ET"));
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  return fvtest::MakePdfBytes(bodies);
}

// The one page qpdf lays over every page: a header and a footer text.
std::string Stamp() {
  return fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
       Stream("BT /F1 9 Tf 72 747 Td (Quarterly report) Tj ET BT /F1 9 Tf 280 27 Td (Page 1 of 1000) Tj ET"),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

// The host the element lays its texts out with.
struct Host {
  Host() : app(std::make_unique<IReader_UIMgr>()) {
    SetHostApp(&app);
    SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
    module = CreatePageDesignModule(nullptr, &app);
  }
  ~Host() {
    if (module) module->Release();
    SetFontMapFactory(nullptr, nullptr);
    SetHostApp(nullptr);
  }
  CPE_AppImpl app;
  IPDE_Module* module = nullptr;
};

// Opens, stamps and saves; the seconds it took, -1 on failure.
double StampWithTheElement(Host& host, const std::string& in, const std::string& out) {
  const auto start = std::chrono::steady_clock::now();
  CPDF_Parser parser;
  if (parser.StartParse(in.c_str()) != PDFPARSE_ERROR_SUCCESS) return -1;
  auto* pModule = static_cast<CPDE_PageDesignModule*>(host.module);
  {
    CPDE_PDHeaderFooterElement element(parser.GetDocument(), pModule->GetUIMgr());
    _tagPDE_PD_HAFSETTINGS& s = element.GetSettings();
    s.m_FontName = u"Helvetica";
    s.m_FontSize = 9;
    s.m_HeaderLeft = u"Quarterly report";
    s.m_FooterCenter = u"Page <<1 of n>>";
    s.m_PageRange.even = s.m_PageRange.odd = 1;
    if (element.Add(TRUE) != 1) return -1;
  }
  CPDF_Creator creator(parser.GetDocument());
  if (!creator.Create(out.c_str())) return -1;
  host.app.ReleaseFontMap(parser.GetDocument());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HeaderFooterVsQpdfOverlay(benchmark::State& state) {
  fvtest::ScopedTempDir dir;
  const std::string doc = dir.Child("doc.pdf"), stamp = dir.Child("stamp.pdf");
  std::ofstream(doc, std::ios::binary) << ManyPages();
  std::ofstream(stamp, std::ios::binary) << Stamp();
  Host host;
  double oursTotal = 0, theirsTotal = 0;
  int n = 0;
  for (auto _ : state) {
    const double a = StampWithTheElement(host, doc, dir.Child("ours.pdf"));
    const double b = fvbench::RunProcess({"qpdf", "--warning-exit-0", doc, "--overlay", stamp, "--repeat=1", "--",
                                 dir.Child("theirs.pdf")});
    if (a < 0 || b < 0) {
      state.SkipWithError(a < 0 ? "the element could not stamp the document" : "qpdf failed");
      return;
    }
    oursTotal += a;
    theirsTotal += b;
    ++n;
  }
  if (!n) return;
  state.counters["pages"] = kPages;
  state.counters["ours_ms"] = oursTotal / n * 1000;
  state.counters["qpdf_ms"] = theirsTotal / n * 1000;
  state.counters["ratio"] = oursTotal / theirsTotal;
}
BENCHMARK(BM_HeaderFooterVsQpdfOverlay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
