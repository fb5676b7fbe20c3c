// The sample document every new user opens first: it is what its generator
// writes, and it tells of nothing the editor lacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(WelcomeSample, IsTheGeneratorsOutputAndPromisesNoSearch) {
  for (const char* tool : {"python3", "pdftotext"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  fvtest::ScopedTempDir dir;
  const std::string sample = fvtest::SourceDir() + "/samples/welcome.pdf";
  const std::string made = dir.Child("welcome.pdf");
  ASSERT_EQ(fvtest::RunTool({"python3", fvtest::SourceDir() + "/tools/make_welcome_pdf.py", made}).status, 0);
  EXPECT_EQ(Bytes(made), Bytes(sample));
  // The editor has no Find and no stamp tool: the text names neither.
  std::string text = fvtest::RunTool({"pdftotext", sample, "-"}).output;
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* word : {"search", "find", "stamp"})
    EXPECT_EQ(text.find(word), std::string::npos) << word;
}

}  // namespace
