// Print jobs: which pages a job prints, what the printer is asked, and one
// real print of a corpus file to a PDF file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "print/CPDE_PrintDialog.h"
#include "print/CPDE_PrinterMgrImpl.h"
#include "platform/print/print_system.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

struct JobDeleter {
  void operator()(IReader_PrintMgr* p) const { p->Release(); }
};
using JobPtr = std::unique_ptr<CPDE_PrinterMgrImpl, JobDeleter>;

int PageCount(const std::string& pdf) {
  const fvtest::ToolResult info = fvtest::PdfInfo(pdf);
  const size_t at = info.output.find("Pages:");
  return info.status == 0 && at != std::string::npos ? std::atoi(info.output.c_str() + at + 6) : -1;
}

std::string CorpusFile(const char* name) {
  const std::string dir = fvtest::CorpusDir();
  return dir.empty() ? std::string() : dir + "/pdfjs/" + name;
}

}  // namespace

TEST(PrintJob, PagesFollowTheListTheRangeOrAll) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  struct Case {
    const char* what;
    std::vector<int> list;
    int type, first, last;
    std::vector<int> expected;
  } cases[] = {
      {"all pages", {}, 0, 0, 0, {0, 1, 2, 3, 4}},
      {"range 2 to 4 (one-based)", {}, 3, 2, 4, {1, 2, 3}},
      {"range reversed and past the end", {}, 3, 9, 4, {3, 4}},
      {"current page", {}, 1, 0, 0, {2}},
      {"list wins, pages outside dropped", {4, 0, 7, -1}, 3, 1, 1, {4, 0}},
  };
  for (const Case& c : cases) {
    JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", &doc));
    ASSERT_TRUE(job);
    job->SetPageRange(c.type, c.first, c.last);
    if (!c.list.empty()) {
      CFX_ArrayTemplate<int> pages;
      for (int p : c.list)
        pages.Add(p);
      job->SetPageList(pages);
    }
    EXPECT_EQ(job->ResolvePages(5, 2), c.expected) << c.what;
  }
  EXPECT_EQ(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", nullptr), nullptr);
}

TEST(PrintJob, QueueOptionsCarryTheSettings) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  auto join = [](const std::vector<std::pair<std::string, std::string>>& options) {
    std::string text;
    for (const auto& option : options)
      text += option.first + "=" + option.second + " ";
    return text;
  };
  struct Case {
    const char* what;
    std::function<void(CPDE_PrinterMgrImpl*)> set;
    const char* expected;
  } cases[] = {
      {"defaults: one collated colour copy on A4", [](CPDE_PrinterMgrImpl*) {},
       "media=A4 copies=1 collate=true sides=one-sided print-color-mode=color orientation-requested=3 "},
      {"gray, three uncollated copies",
       [](CPDE_PrinterMgrImpl* job) {
         job->SetGray(1);
         job->SetCollate(0);
         job->SetCopies(3);
       },
       "media=A4 copies=3 collate=false sides=one-sided print-color-mode=monochrome orientation-requested=3 "},
      {"booklet: landscape, both sides",
       [](CPDE_PrinterMgrImpl* job) { job->GetSettings().SetScaleMode(6); },
       "media=A4 copies=1 collate=true sides=two-sided-short-edge print-color-mode=color "
       "orientation-requested=4 "},
      {"copies beyond the limit", [](CPDE_PrinterMgrImpl* job) { job->SetCopies(5000); },
       "media=A4 copies=999 collate=true sides=one-sided print-color-mode=color orientation-requested=3 "},
  };
  for (const Case& c : cases) {
    JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", &doc));
    c.set(job.get());
    EXPECT_EQ(join(platform::BuildCupsOptions(job->MakeDevMode(u""))), c.expected) << c.what;
  }
}

TEST(PrintJob, PrintsCorpusPagesToAPdfFile) {
  const std::string source = CorpusFile("issue15367.pdf");
  if (source.empty() || !QFileInfo::exists(QString::fromStdString(source)))
    GTEST_SKIP() << "corpus not present";
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(source.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  QTemporaryDir dir;
  const std::string out = QDir(dir.path()).filePath("printed.pdf").toStdString();

  JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(CFX_WideString::FromUTF8(source.c_str()), parser.GetDocument()));
  CFX_ArrayTemplate<int> pages;
  pages.Add(2);
  pages.Add(0);
  job->SetPageList(pages);
  job->SetOutputFile(CFX_WideString::FromUTF8(out.c_str()));
  ASSERT_EQ(job->Print(), 1);

  EXPECT_EQ(PageCount(out), 2);
  const fvtest::ToolResult first = fvtest::RunTool({"pdftotext", "-f", "1", "-l", "1", out, "-"});
  EXPECT_NE(first.output.find("Page 3"), std::string::npos) << first.output;
  const fvtest::ToolResult second = fvtest::RunTool({"pdftotext", "-f", "2", "-l", "2", out, "-"});
  EXPECT_NE(second.output.find("Page 1"), std::string::npos) << second.output;
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out + ".part")));
}

TEST(PrintJob, DialogChoicesAndCancel) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  for (int i = 0; i < 4; ++i)
    doc.CreateNewPage(i);
  QTemporaryDir dir;
  const QString out = QDir(dir.path()).filePath("chosen.pdf");
  // Cancel prints nothing.
  SetPrintDialogRunner([](QWidget*, PDE_PrintChoice&) { return 0; });
  JobPtr cancelled(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", &doc));
  cancelled->SetDialogOption(1);
  EXPECT_EQ(cancelled->Print(), 0);
  // A range chosen in the dialog, printed to a PDF file.
  SetPrintDialogRunner([&](QWidget*, PDE_PrintChoice& choice) {
    EXPECT_EQ(choice.pageCount, 4);
    choice.outputFile = CFX_WideString::FromUTF8(out.toUtf8().constData());
    choice.rangeType = 3;
    choice.first = 2;
    choice.last = 3;
    return 1;
  });
  JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(u"x.pdf", &doc));
  job->SetDialogOption(1);
  EXPECT_EQ(job->Print(), 1);
  SetPrintDialogRunner(nullptr);
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  EXPECT_EQ(PageCount(out.toStdString()), 2);
}
