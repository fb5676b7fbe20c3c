// Every corpus PDF opens in a document window or fails with a message.

#include <gtest/gtest.h>

#include "app/core/IReader_ContentProviderEx.h"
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
  int prompts = 0;
  IReader_ContentProviderEx::SetPasswordPrompt([&](const CFX_WideString&, CFX_WideString*) {
    ++prompts;
    return FALSE;
  });
  Start();
  int opened = 0;
  for (const std::string& file : files) {
    const size_t messagesBefore = Messages().size();
    const int promptsBefore = prompts;
    CPE_Document* pDoc = app_->OpenDocumentFile(W(file));
    if (pDoc) {
      ++opened;
      EXPECT_GT(pDoc->GetPageCount(), 0) << file;
      pDoc->OnCloseDocument();
    } else {
      EXPECT_TRUE(Messages().size() == messagesBefore + 1 || prompts == promptsBefore + 1)
          << file << ": failed without telling the user";
    }
  }
  IReader_ContentProviderEx::SetPasswordPrompt(nullptr);
  EXPECT_TRUE(Template()->GetDocuments().empty());
  // Nearly every file opens; the exceptions are protected or broken files.
  EXPECT_GT(opened, static_cast<int>(files.size()) * 9 / 10);
}
