#pragma once

// The Print dialog's tests share this: a document of `pages` pages ("Page
// N" each) opened from a file, a registry of their own, the two printers
// "Desk" and "Office" of the fake print system, scripted message boxes, and
// jobs run with steps that answer in the dialog.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/IReader_PrintProvider.h"
#include "app/core/CReader_RegistryManager.h"
#include "app/core/app_host.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/ScriptedModalService.h"
#include "print/CPDE_PrinterDlg.h"
#include "print/CPDE_PrinterMgrImpl.h"
#include "print/job/print_registry.h"
#include "print_core_fixtures.h"
#include "testing/pdf_bytes.h"

namespace printtest {

struct JobDeleter {
  void operator()(IReader_PrintMgr* p) const { p->Release(); }
};
using JobPtr = std::unique_ptr<CPDE_PrinterMgrImpl, JobDeleter>;

inline CFX_WideString W(const std::string& text) { return CFX_WideString::FromUTF8(text.c_str()); }
inline std::string U8(const CFX_WideString& text) { return text.UTF8Encode().ToStdString(); }

inline void Click(platform::CDialog& dialog, UINT id) {
  qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click();
}

inline void Choose(platform::CDialog& dialog, UINT id, const QString& text) {
  auto* pCombo = qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
  pCombo->setCurrentIndex(pCombo->findText(text));
  dialog.OnCommand(id, platform::CBN_SELCHANGE);
}

inline QString Text(platform::CDialog& dialog, UINT id) { return QString::fromStdString(U8(dialog.GetDlgItemText(id))); }

inline std::vector<int> Pages(const CPDE_PrinterSettings& s) {
  std::vector<int> pages;
  for (const PrintPageItem* pItem : s.pages)
    pages.push_back(pItem->pageIndex + 1);
  return pages;
}

// A document window with page labels i, ii, iii, ... and a current page.
class LabelWindow : public printtest::DocumentWindow {
 public:
  explicit LabelWindow(CPDF_Document* pDoc) : printtest::DocumentWindow(pDoc) {}
  int GetCurrentPageIndex() override { return 1; }
  int HasPageLabels() override { return 1; }
  CFX_WideString& GetPageLabel(CFX_WideString& label, int nPage) override {
    static const char16_t* kRoman[] = {u"i", u"ii", u"iii", u"iv", u"v"};
    label = nPage >= 0 && nPage < 5 ? kRoman[nPage] : u"";
    return label;
  }
  int GetPageIndexFromLabel(const CFX_WideString& label) override {
    for (int i = 0; i < 5; ++i) {
      CFX_WideString text;
      if (GetPageLabel(text, i) == label)
        return i;
    }
    return -1;
  }
};

class PrintDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    registry_ = std::make_unique<CReader_RegistryManager>();
    // Each test starts from no saved print settings: the dialog reads them
    // over the job's own at its opening.
    registry_->DeleteSection(u"printer");
    SetPrintRegistry(registry_.get());
    platform::SetModalService(&modal_);
    printers_ = std::make_unique<printtest::FakePrinters>(std::vector<CFX_WideString>{u"Desk", u"Office"});
    Open(5);
  }
  void TearDown() override {
    CPDE_PrinterDlg::SetRunner(nullptr);
    platform::SetModalService(nullptr);
    SetPrintRegistry(nullptr);
    printers_.reset();
  }

  // A document of `pages` pages, each saying "Page N".
  void Open(int pages) { OpenBytes(fvtest::MakeTreeLastPdfBytes(pages, 0), QString("doc%1.pdf").arg(pages)); }
  // The document of those bytes.
  void OpenBytes(const std::string& bytes, const QString& name) {
    const std::string path = QDir(dir_.path()).filePath(name).toStdString();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    parser_ = std::make_unique<CPDF_Parser>();
    ASSERT_EQ(parser_->StartParse(path.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
    path_ = path;
  }
  CPDF_Document* Doc() { return parser_->GetDocument(); }
  JobPtr NewJob() {
    JobPtr job(CPDE_PrinterMgrImpl::CreateForFile(W(path_), Doc(), 0));
    return job;
  }
  // Runs the job's Print with `steps` answering in the dialog.
  int Run(CPDE_PrinterMgrImpl* job, std::function<int(CPDE_PrinterDlg&)> steps) {
    CPDE_PrinterDlg::SetRunner(std::move(steps));
    const int result = job->Print();
    CPDE_PrinterDlg::SetRunner(nullptr);
    return result;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (size_t i = mark_; i < modal_.MessageBoxCalls().size(); ++i)
      texts.push_back(U8(modal_.MessageBoxCalls()[i].text));
    mark_ = modal_.MessageBoxCalls().size();
    return texts;
  }
  CFX_WideString Saved(const FX_WCHAR* name) {
    CFX_WideString value;
    registry_->GetString(value, u"printer", name, u"");
    return value;
  }
  // Prints the job into a PDF file through "Save as PDF file...".
  std::string PrintToFile(CPDE_PrinterMgrImpl* job, std::function<void(CPDE_PrinterDlg&)> steps) {
    const std::string out = QDir(dir_.path()).filePath("out.pdf").toStdString();
    QFile::remove(QString::fromStdString(out));
    job->SetOutputFile(W(out));
    EXPECT_EQ(Run(job,
                  [&](CPDE_PrinterDlg& dialog) {
                    if (steps)
                      steps(dialog);
                    dialog.OnOK();
                    return IDOK;
                  }),
              1);
    return out;
  }

  QTemporaryDir dir_;
  std::unique_ptr<CReader_RegistryManager> registry_;
  platform::ScriptedModalService modal_;
  std::unique_ptr<printtest::FakePrinters> printers_;
  std::unique_ptr<CPDF_Parser> parser_;
  std::string path_;
  size_t mark_ = 0;
};

}  // namespace printtest
