// Speed of editing page text in the running editor (off-screen).
//
// BM_TypeAndCommitVsMutoolClean: the corpus page with the most text objects
// (first 20 pages of each file), its largest paragraph opened with the
// edit-text tool, 100 characters typed (each one reflows the paragraph) and
// the run ended (the paragraph written back as text objects and the page's
// content stream regenerated); against `mutool clean -s FILE OUT PAGE`
// rewriting the same page as a whole process, in the same loop. Counters:
// each side's mean time and their ratio (ours / mutool), aimed at 3 or less.
//
// BM_KeystrokeInChain/N: a character typed at the start of the first of N
// linked boxes, each box with room for the words it pushes down; the reflow
// and repaint of a keystroke should not grow with the chain (10 against 100
// boxes within 2x). (Backspace at a box's start is not measured: the text
// engine's combination then tries to pull text back from every later box.)
//
// The program keeps its settings in a temporary folder of its own.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_process.h"
#include "api/IPDE_PEDocument.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "contentedit/paragraphs/CE_EnginePageView.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/tests/content_editor_env.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/ScopedTempDir.h"
#include "testing/test_paths.h"

namespace {

// The editor with the content-editing modules, driven as the tests drive it.
class Editor : public cetest::ContentEditorTest {
 public:
  void TestBody() override {}
  std::vector<std::string> Shown() const { return Messages(); }
};

struct TextPageChoice {
  std::string path;
  int page = -1;  // 0-based
  int textObjects = 0;
  CFX_FloatRect paragraph;  // the largest paragraph's rectangle
  size_t paragraphObjects = 0;
};

// The page with the most text objects, and its largest paragraph.
TextPageChoice FindDensestTextPage() {
  TextPageChoice best;
  for (const std::string& path : fvtest::ListCorpusPdfs()) {
    CPDF_Parser parser;
    if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) continue;
    CPDF_Document* doc = parser.GetDocument();
    for (int i = 0; i < std::min(doc->GetPageCount(), 20); ++i) {
      CPDF_Page page;
      if (!page.Load(doc, doc->GetPage(i))) continue;
      page.ParseContent();
      int text = 0;
      for (FX_POSITION pos = page.GetFirstObjectPosition(); pos;) {
        CPDF_PageObject* obj = page.GetNextObject(pos);
        text += obj && obj->GetType() == PDFPAGE_TEXT;
      }
      if (text > best.textObjects) best = {path, i, text, CFX_FloatRect(), 0};
    }
    CPDF_Font::ReleaseDocumentFonts(doc);
  }
  if (best.page < 0) return best;
  CPDF_Parser parser;
  if (parser.StartParse(best.path.c_str()) != PDFPARSE_ERROR_SUCCESS) return best;
  CE_EngineDocument doc(parser.GetDocument());
  CPDE_CE_ParaBuilder builder;
  if (CE_ParaList* list = builder.GetPageParas(&doc, doc.GetPage(best.page)))
    for (const CE_ParaInfo& p : *list)
      if (p.objects.size() > best.paragraphObjects) {
        best.paragraphObjects = p.objects.size();
        best.paragraph = p.rect;
      }
  builder.ForgetDocument(&doc);
  CPDF_Font::ReleaseDocumentFonts(parser.GetDocument());
  return best;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_TypeAndCommitVsMutoolClean(benchmark::State& state, TextPageChoice choice) {
  fvtest::ScopedTempDir dir;
  const std::string bytes = ReadFile(choice.path);
  const std::string theirs = dir.Child("mutool.pdf");
  const std::string page = std::to_string(choice.page + 1);
  std::u16string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char16_t>(i % 7 == 6 ? u' ' : u'a' + i % 26);
  double oursTotal = 0, theirsTotal = 0, typeTotal = 0, commitTotal = 0;
  for (auto _ : state) {
    Editor editor;
    editor.SetUp();
    if (!editor.OpenPdf("page.pdf", bytes)) {
      std::string shown;
      for (const std::string& m : editor.Shown()) shown += " " + m;
      state.SkipWithError(("the editor cannot open the file:" + shown).c_str());
      return;
    }
    editor.ChooseEditTool();
    editor.ClickAt(choice.paragraph.left + 1, (choice.paragraph.top + choice.paragraph.bottom) / 2, choice.page);
    if (!editor.EditTool()->IsEditing()) {
      state.SkipWithError("the paragraph did not open");
      editor.TearDown();
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    editor.Type(text);
    typeTotal += Seconds(start);
    const auto commit = std::chrono::steady_clock::now();
    editor.ClickOutside(choice.page);
    commitTotal += Seconds(commit);
    oursTotal += Seconds(start);
    editor.TearDown();
    const double b = fvbench::RunProcess({"mutool", "clean", "-s", choice.path, theirs, page});
    if (b < 0) {
      state.SkipWithError("mutool clean failed");
      return;
    }
    theirsTotal += b;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["text_objects"] = choice.textObjects;
  state.counters["paragraph_objects"] = static_cast<double>(choice.paragraphObjects);
  state.counters["ours_ms"] = oursTotal / n * 1000;
  state.counters["typing_ms"] = typeTotal / n * 1000;
  state.counters["end_of_run_ms"] = commitTotal / n * 1000;
  state.counters["mutool_ms"] = theirsTotal / n * 1000;
  state.counters["ratio"] = theirsTotal > 0 ? oursTotal / theirsTotal : 0;
}

// A page of n linked boxes of two lines, the second short: a character
// typed at the start of a box moves a word down into its own box's room.
constexpr float kBoxStep = 30;
std::string ChainPdf(int n) {
  cetest::TextPage page;
  page.height = 20 + kBoxStep * static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const float top = page.height - 20 - kBoxStep * static_cast<float>(i);
    for (const char* text : {"box has a few words in it", "end"}) {
      cetest::TextLine line;
      line.size = 10;
      line.y = top - (page.lines.size() % 2) * 12.0f;
      line.text = text;
      page.lines.push_back(line);
    }
    char rect[96];
    std::snprintf(rect, sizeof rect, "70,%g,300,%g;", top - 16, top + 10);
    page.paraInfo += rect;
  }
  page.paraLinks = page.paraInfo;
  return cetest::MakeTextPdf({page});
}

// Each iteration types a character at the start of the first box; twenty
// of them fit in the box's own room, so no text flows on to the next box.
void BM_KeystrokeInChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Editor editor;
  editor.SetUp();
  const std::string bytes = ChainPdf(n);
  if (!editor.OpenPdf("chain.pdf", bytes)) {
    state.SkipWithError("the editor cannot open the file");
    return;
  }
  editor.ChooseEditTool();
  const float height = 20 + kBoxStep * static_cast<float>(n);
  editor.ClickAt(72.5f, height - 16);
  if (!editor.EditTool()->IsEditing() || static_cast<int>(editor.EditTool()->GetTargets().size()) != n) {
    state.SkipWithError(("the chain did not open whole: " + std::to_string(editor.EditTool()->GetTargets().size())).c_str());
    editor.TearDown();
    return;
  }
  editor.Type(u"x");  // the first character ends the kept line breaks of every box
  for (auto _ : state) editor.Type(u"x");
  state.counters["boxes"] = n;
  editor.ClickOutside();
  editor.TearDown();
}
BENCHMARK(BM_KeystrokeInChain)->Arg(10)->Arg(100)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Off-screen, and settings and files of this run kept apart.
  fvtest::ScopedTempDir home;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "FOLIVANE_REGISTRY_DIR"}) {
    const std::string path = home.Child(name);
    std::filesystem::create_directories(path);
    setenv(name, path.c_str(), 1);
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_FONT_DPI", "96", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  const TextPageChoice choice = FindDensestTextPage();
  if (choice.page >= 0 && choice.paragraphObjects > 0) {
    const std::string name = "BM_TypeAndCommitVsMutoolClean/" + std::filesystem::path(choice.path).filename().string() +
                             ":" + std::to_string(choice.page + 1);
    benchmark::RegisterBenchmark(name.c_str(), BM_TypeAndCommitVsMutoolClean, choice)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
