// Every corpus PDF opens in a document window or fails with a message.

#include <gtest/gtest.h>

#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/tests/shell_test_env.h"
#include "testing/test_paths.h"

using fvtest::W;

namespace {

class Corpus : public fvtest::ShellTest {};

}  // namespace

TEST_F(Corpus, EveryFileOpensOrFailsWithAMessage) {
  const std::vector<std::string> files = fvtest::ListCorpusPdfs();
  if (files.empty())
    GTEST_SKIP() << "no corpus";
  // The scripted modal service cancels every password prompt.
  Start();
  int opened = 0;
  for (const std::string& file : files) {
    const size_t messagesBefore = Messages().size();
    const size_t promptsBefore = modal_.PasswordCalls().size();
    CPE_Document* pDoc = app_->OpenDocumentFile(W(file));
    if (pDoc) {
      ++opened;
      EXPECT_GT(pDoc->GetPageCount(), 0) << file;
      pDoc->OnCloseDocument();
    } else {
      EXPECT_TRUE(Messages().size() == messagesBefore + 1 || modal_.PasswordCalls().size() == promptsBefore + 1)
          << file << ": failed without telling the user";
    }
  }
  EXPECT_TRUE(Template()->GetDocuments().empty());
  // Nearly every file opens; the exceptions are protected or broken files.
  EXPECT_GT(opened, static_cast<int>(files.size()) * 9 / 10);
}
