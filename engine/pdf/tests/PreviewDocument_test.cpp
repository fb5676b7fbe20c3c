#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/pdf/PreviewDocument.h"
#include "testing/ScopedTempDir.h"
#include "testing/test_paths.h"

namespace {

// Share of pixels that are not white.
double InkRatio(const engine::RenderedPage& page) {
  size_t ink = 0;
  for (int y = 0; y < page.height; ++y) {
    const uint8_t* row = page.pixels.data() + size_t(y) * page.stride;
    for (int x = 0; x < page.width; ++x) {
      if (row[x * 4] < 250 || row[x * 4 + 1] < 250 || row[x * 4 + 2] < 250) ++ink;
    }
  }
  return double(ink) / (double(page.width) * page.height);
}

std::string CorpusFile(const std::string& name) {
  const std::string dir = fvtest::CorpusDir();
  return dir.empty() ? std::string() : dir + "/pdfjs/" + name;
}

}  // namespace

TEST(PreviewDocument, RendersTextPageAtRequestedResolution) {
  const std::string path = CorpusFile("two_pages.pdf");
  if (path.empty()) GTEST_SKIP() << "no corpus";
  std::string error;
  auto doc = engine::PreviewDocument::Open(path, "", &error);
  ASSERT_TRUE(doc) << error;
  EXPECT_EQ(doc->CountPages(), 2);

  float w = 0, h = 0;
  ASSERT_TRUE(doc->GetPageSize(0, &w, &h, &error)) << error;
  engine::RenderedPage page;
  ASSERT_TRUE(doc->RenderPage(0, 144, &page, &error)) << error;
  EXPECT_NEAR(page.width, w * 2, 1.0);
  EXPECT_NEAR(page.height, h * 2, 1.0);
  EXPECT_EQ(page.stride, page.width * 4);
  EXPECT_GT(InkRatio(page), 0.0005);
  EXPECT_EQ(page.pixels[3], 0xFF) << "pixels are opaque";
}

TEST(PreviewDocument, BadPageIndexFailsWithoutCrash) {
  const std::string path = CorpusFile("two_pages.pdf");
  if (path.empty()) GTEST_SKIP() << "no corpus";
  std::string error;
  auto doc = engine::PreviewDocument::Open(path, "", &error);
  ASSERT_TRUE(doc) << error;
  engine::RenderedPage page;
  for (int index : {-1, 2, 1000}) {
    error.clear();
    EXPECT_FALSE(doc->RenderPage(index, 72, &page, &error)) << index;
    EXPECT_FALSE(error.empty());
  }
}

TEST(PreviewDocument, OpenFailuresGiveAReason) {
  fvtest::ScopedTempDir dir;
  std::ofstream(dir.Child("notes.pdf")) << "just some text, not a PDF at all\n";
  std::ofstream(dir.Child("empty.pdf"));
  for (const std::string& path :
       {dir.Child("missing.pdf"), dir.Child("notes.pdf"), dir.Child("empty.pdf"), dir.path()}) {
    std::string error;
    EXPECT_EQ(engine::PreviewDocument::Open(path, "", &error), nullptr) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
}

// Every corpus file either opens and renders its first page, or fails to open
// with a reason; none may crash. Files known not to render are listed with why.
class CorpusRender : public testing::TestWithParam<std::string> {};

TEST_P(CorpusRender, FirstPageRendersOrFailsCleanly) {
  static const std::set<std::string> kExpectedOpenFailures = {
      // A user password is needed.
      "issue21579.pdf", "issue6010_1.pdf", "pr6531_1.pdf", "saslprep-r6.pdf",
      // Encrypted with crypt filters the empty password does not unlock here
      // (other readers ignore the encryption of these files).
      "bug1782186.pdf", "encrypted-attachment.pdf", "issue15893_reduced.pdf",
      // Damaged beyond repair: no page tree can be recovered.
      "REDHAT-1531897-0.pdf", "issue19484_1.pdf", "poppler-91414-0-54.pdf",
  };
  static const std::set<std::string> kExpectedRenderFailures = {
      // Type 3 glyphs that draw each other: rendering stops with an error.
      "ContentStreamCycleType3insideType3.pdf",
      // An image of width zero.
      "issue4575.pdf",
  };
  const std::string name = std::filesystem::path(GetParam()).filename().string();
  std::string error;
  auto doc = engine::PreviewDocument::Open(GetParam(), "", &error);
  if (!doc) {
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(kExpectedOpenFailures.count(name)) << name << " does not open: " << error;
    return;
  }
  EXPECT_FALSE(kExpectedOpenFailures.count(name)) << name << " opens now: update the list";
  engine::RenderedPage page;
  const bool rendered = doc->RenderPage(0, 36, &page, &error);
  if (kExpectedRenderFailures.count(name)) {
    EXPECT_FALSE(rendered) << name << " renders now: update the list";
    EXPECT_FALSE(error.empty());
  } else {
    EXPECT_TRUE(rendered) << name << ": " << error;
  }
}

std::string CorpusTestName(const testing::TestParamInfo<std::string>& info) {
  std::string name = std::filesystem::path(info.param).stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRender, testing::ValuesIn(fvtest::ListCorpusPdfs()),
                         CorpusTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusRender);
