#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/tests/PageContentCompare.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "testing/needs.h"

namespace {

// Steps of the page round trip a corpus file may be known to fail.
enum Step : unsigned {
  kSameObjects = 1,  // parse -> generate -> parse gives another object list
  kSamePixels = 2,   // the regenerated page draws differently
  kQpdfCheck = 4,    // qpdf --check complains about the saved file
};

struct KnownFailure {
  unsigned steps;
  const char* reason;
};

const std::map<std::string, KnownFailure>& KnownFailures() {
  static const std::map<std::string, KnownFailure> known = {
      {"bug1743245.pdf",
       {kSameObjects,
        "a stroked path of hundredth-unit segments: six-digit numbers move its points enough to change the "
        "miter reach of its joins, so the stroke box differs; it draws the same"}},
  };
  return known;
}

bool Tolerated(const std::string& name, Step step) {
  auto it = KnownFailures().find(name);
  return it != KnownFailures().end() && (it->second.steps & step);
}

// Pages of a file that take part (the first two), and the largest page
// drawn (in points on either side), so that a hostile page size stays cheap.
constexpr int kPagesPerFile = 2;
constexpr float kMaxSide = 2000;
// Share of pixels that may differ after regeneration (anti-aliasing of
// shapes written with rounded numbers).
constexpr double kMaxDiff = 0.02;

class PageContentCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(PageContentCorpus, RegeneratedPagesParseAndDrawLikeTheOriginal) {
  const std::string path = GetParam();
  const std::string name = std::filesystem::path(path).filename().string();
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) GTEST_SKIP() << "does not open";
  CPDF_Document* doc = parser.GetDocument();
  const int pages = std::min(doc->GetPageCount(), kPagesPerFile);
  int regenerated = 0;
  for (int i = 0; i < pages; ++i) {
    SCOPED_TRACE("page " + std::to_string(i));
    auto page = pagetest::LoadPage(doc, i);
    if (!page) continue;
    if (page->GetPageWidth() > kMaxSide || page->GetPageHeight() > kMaxSide) continue;
    auto before = pagetest::Render(page.get());
    CPDF_ContentGenerator(page.get()).GenerateContent();
    ++regenerated;
    auto again = pagetest::LoadPage(doc, i);
    ASSERT_TRUE(again);
    std::string diff = pagetest::CompareObjectLists(page.get(), again.get());
    if (!Tolerated(name, kSameObjects)) {
      EXPECT_EQ(diff, "");
    }
    auto after = pagetest::Render(again.get());
    if (before && !Tolerated(name, kSamePixels)) {
      ASSERT_TRUE(after);
      EXPECT_LE(pagetest::DiffRatio(*before, *after), kMaxDiff);
    }
  }
  if (!regenerated || Tolerated(name, kQpdfCheck) || !fvtest::HasTool("qpdf")) return;
  // The original's own complaints are not ours.
  if (fvtest::QpdfCheck(path).status != 0) return;
  fvtest::ScopedTempDir dir;
  std::string out = dir.Child("regenerated.pdf");
  CPDF_Creator creator(doc);
  if (!creator.Create(out.c_str())) return;  // refusals are the writer's own tests' concern
  fvtest::ToolResult check = fvtest::QpdfCheck(out);
  EXPECT_EQ(check.status, 0) << check.output;
}

std::string ParamName(const ::testing::TestParamInfo<std::string>& info) {
  return fvtest::CorpusTestName(info.param, info.index);
}

INSTANTIATE_TEST_SUITE_P(Corpus, PageContentCorpus, ::testing::ValuesIn(fvtest::ListCorpusPdfs()), ParamName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PageContentCorpus);

}  // namespace
