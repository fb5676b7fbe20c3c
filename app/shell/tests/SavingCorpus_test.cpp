// Every corpus file that opens is saved three ways after a change in memory
// (Save over itself, Save As a Copy, Save As): each written file passes
// qpdf --check when the original does, keeps its page count, and shows the
// change when read again. A secured file's copy keeps its bytes.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/CPE_DocumentImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

using fvtest::W;

namespace {

// A file that is missing or cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "Pages: N" of pdfinfo, -1 when it cannot tell.
int PdfInfoPages(const std::string& path) {
  const fvtest::ToolResult r = fvtest::PdfInfo(path);
  const size_t at = r.output.find("Pages:");
  // Skips the six characters of "Pages:"; atoi then passes over the padding, so "Pages:   12"
  // gives 12.
  return at == std::string::npos ? -1 : std::atoi(r.output.c_str() + at + 6);
}

std::string SubjectOf(const std::string& path) {
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != 0 || !parser.GetDocument() || !parser.GetDocument()->GetInfo())
    return "<none>";
  return parser.GetDocument()->GetInfo()->GetString("Subject").c_str();
}

class SavingCorpus : public fvtest::ShellTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SavingCorpus, SaveSaveAsAndCopyWriteSoundFilesWithTheChange) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  const std::string name = std::filesystem::path(GetParam()).filename().string();
  const std::string path = dir_.path() + "/" + name;
  std::filesystem::copy_file(GetParam(), path);
  // The corpus is read-only; the user's copy is not.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  // Taken before the save below overwrites this path: a file qpdf already complains about is not
  // held to a clean result later.
  const bool cleanOriginal = fvtest::QpdfCheck(path).status == 0;
  Start();
  CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
  if (!pDoc)
    GTEST_SKIP() << "does not open";
  CPDF_Document* pPDF = pDoc->GetEngineDocument();
  ASSERT_NE(pPDF, nullptr);
  const int pages = pPDF->GetPageCount();
  const bool secured = pDoc->IsSecured() != 0;
  const bool hasInfo = pPDF->GetInfo() != nullptr;
  // Without an Info dictionary no subject is set, and check() leaves the subject out.
  if (hasInfo)
    pPDF->GetInfo()->SetAtString("Subject", CFX_ByteString("saved by the editor"));
  pDoc->GetDocumentImpl()->SetModified();

  auto check = [&](const std::string& file, const char* how) {
    SCOPED_TRACE(how);
    if (cleanOriginal) {
      const fvtest::ToolResult r = fvtest::QpdfCheck(file);
      EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
    }
    // Compares page counts only where pdfinfo and the engine agree on the original; if pdfinfo
    // gives -1 or 3 and the engine 4, the count is not checked.
    if (PdfInfoPages(GetParam()) == pages) {
      EXPECT_EQ(PdfInfoPages(file), pages);
    }
    if (hasInfo && !secured) {
      EXPECT_EQ(SubjectOf(file), "saved by the editor");
    }
  };

  const std::string before = ReadAll(path);
  ASSERT_TRUE(Frame()->OnCommand(57603));
  const std::vector<std::string> shown = Messages();
  // A plain ASSERT_TRUE keeps gtest from printing both whole files on failure; the last message
  // shown is given instead.
  ASSERT_TRUE(ReadAll(path) != before) << "Save failed: " << (shown.empty() ? "" : shown.back());
  check(path, "Save");

  const std::string copy = dir_.path() + "/copy.pdf";
  // The answer must be queued before the command, which runs the file dialog before it returns.
  modal_.QueueSaveFile(W(copy));
  ASSERT_TRUE(Frame()->OnCommand(3271));
  ASSERT_TRUE(std::filesystem::exists(copy)) << "Save As a Copy wrote nothing";
  // Compared with the file as Save just left it, not with the corpus original.
  if (secured)
    EXPECT_EQ(ReadAll(copy), ReadAll(path));
  else
    check(copy, "Save As a Copy");

  // Comes last because Save As moves the document to the new file.
  const std::string moved = dir_.path() + "/moved.pdf";
  modal_.QueueSaveFile(W(moved));
  ASSERT_TRUE(Frame()->OnCommand(3160));
  ASSERT_TRUE(std::filesystem::exists(moved)) << "Save As wrote nothing";
  check(moved, "Save As");
}

INSTANTIATE_TEST_SUITE_P(Corpus, SavingCorpus, ::testing::ValuesIn(fvtest::ListCorpusPdfs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // gtest names allow only letters, digits and underscores. "a-b.pdf" at
                           // index 4 becomes "a_b_4"; the index keeps it apart from "a b.pdf".
                           std::string id;
                           for (char c : std::filesystem::path(info.param).stem().string())
                             id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return id + "_" + std::to_string(info.index);
                         });
// Without this, an empty corpus list would make gtest report a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SavingCorpus);

}  // namespace
