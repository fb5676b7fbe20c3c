#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "testing/needs.h"

namespace {

// Steps of the round trip that a corpus file may be known to fail.
enum Step : unsigned {
  kFullSave = 1,         // the full save is refused
  kFullCheck = 2,        // qpdf --check complains about the full save
  kIncrementalSave = 4,  // the incremental save is refused
};

struct KnownFailure {
  unsigned steps;
  const char* reason;
};

// Files whose faults come from the file itself. Beyond these, two cases are
// accepted for every file: a repaired file refuses incremental saves (an
// update cannot mend the bytes it is appended to), and an update to a file
// that qpdf already complains about keeps those complaints.
const std::map<std::string, KnownFailure>& KnownFailures() {
  static const std::map<std::string, KnownFailure> known = {
      {"issue19484_1.pdf", {kFullCheck | kIncrementalSave, "qpdf refuses the file's password, here as in the original"}},
      {"issue18042.pdf", {kFullCheck, "image stream is not the JPEG its filter claims"}},
  };
  return known;
}

bool Tolerated(const std::string& name, Step step) {
  auto it = KnownFailures().find(name);
  return it != KnownFailures().end() && (it->second.steps & step);
}

std::string Name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

class PdfCorpus : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(PdfCorpus, OpensOrFailsWithCode_SavesFullPackedAndIncremental) {
  const std::string path = GetParam();
  const std::string name = Name(path);
  fvtest::ScopedTempDir dir;
  CPDF_Parser parser;
  DWORD code = parser.StartParse(path.c_str());
  ASSERT_LE(code, static_cast<DWORD>(PDFPARSE_ERROR_CERT));
  if (code != PDFPARSE_ERROR_SUCCESS) {
    EXPECT_NE(code, static_cast<DWORD>(PDFPARSE_ERROR_FILE)) << name << ": readable file reported as file error";
    EXPECT_EQ(parser.GetDocument(), nullptr);
    return;
  }
  CPDF_Document* doc = parser.GetDocument();
  const int pages = doc->GetPageCount();
  const bool qpdf = fvtest::HasTool("qpdf");

  const std::string full = dir.Child("full.pdf");
  CPDF_Creator creator(doc);
  if (!creator.Create(full.c_str())) {
    EXPECT_TRUE(Tolerated(name, kFullSave)) << name << ": full save failed: " << creator.GetLastError().c_str();
  } else {
    CPDF_Parser reread;
    ASSERT_EQ(reread.StartParse(full.c_str()), 0u) << name;
    EXPECT_EQ(reread.GetDocument()->GetPageCount(), pages) << name;
    if (qpdf && !Tolerated(name, kFullCheck)) {
      fvtest::ToolResult r = fvtest::QpdfCheck(full);
      EXPECT_EQ(r.status, 0) << name << " (full save): " << r.output;
    }
  }

  // The same with object streams and a cross-reference stream.
  const std::string packed = dir.Child("packed.pdf");
  CPDF_Creator packer(doc);
  if (!packer.Create(packed.c_str(), FPDFCREATE_OBJECTSTREAM)) {
    EXPECT_TRUE(Tolerated(name, kFullSave)) << name << ": object-stream save failed: " << packer.GetLastError().c_str();
  } else {
    CPDF_Parser reread;
    ASSERT_EQ(reread.StartParse(packed.c_str()), 0u) << name;
    EXPECT_EQ(reread.GetDocument()->GetPageCount(), pages) << name;
    EXPECT_TRUE(reread.IsXRefStream()) << name;
    if (qpdf && !Tolerated(name, kFullCheck)) {
      fvtest::ToolResult r = fvtest::QpdfCheck(packed);
      EXPECT_EQ(r.status, 0) << name << " (object streams): " << r.output;
    }
  }

  // A small change to the catalog, appended as an update.
  CPDF_Dictionary* root = doc->GetRoot();
  ASSERT_NE(root, nullptr);
  root->SetAtString("Lang", CFX_ByteString("x-round-trip"));  // a private-use tag no file has
  const std::string incremental = dir.Child("incremental.pdf");
  CPDF_Creator appender(doc);
  // As the editor saves: object streams only for files that have them.
  const DWORD flags = FPDFCREATE_INCREMENTAL | (parser.IsXRefStream() ? FPDFCREATE_OBJECTSTREAM : 0);
  if (!appender.Create(incremental.c_str(), flags)) {
    EXPECT_TRUE(parser.IsRepaired() || Tolerated(name, kIncrementalSave))
        << name << ": incremental save failed: " << appender.GetLastError().c_str();
    return;
  }
  const std::string original = pdftest::ReadFile(path);
  const std::string saved = pdftest::ReadFile(incremental);
  ASSERT_GE(saved.size(), original.size());
  EXPECT_EQ(saved.compare(0, original.size(), original), 0) << name << ": earlier bytes changed";
  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(incremental.c_str()), 0u) << name;
  EXPECT_EQ(reread.GetDocument()->GetPageCount(), pages) << name;
  EXPECT_EQ(reread.GetDocument()->GetRoot()->GetString("Lang"), "x-round-trip") << name;
  // An update keeps the kind of cross-reference section the file has.
  EXPECT_EQ(reread.IsXRefStream(), parser.IsXRefStream()) << name;
  EXPECT_EQ(reread.GetRevisions().size(), parser.GetRevisions().size() + 1) << name;
  if (qpdf) {
    fvtest::ToolResult r = fvtest::QpdfCheck(incremental);
    if (r.status != 0 && fvtest::QpdfCheck(path).status == 0)
      ADD_FAILURE() << name << " (incremental save of a clean file): " << r.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PdfCorpus, ::testing::ValuesIn(fvtest::ListCorpusPdfs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string id;
                           for (char c : Name(info.param)) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return id;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PdfCorpus);
