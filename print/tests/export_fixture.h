/*
 * Builds a small PDF from page specs, writes it into a temporary directory and parses it back, so
 * the module under test works on a file that exists on disk. SetUp joins the parts: the host hands
 * out plain pointers to objects the fixture owns, and the module reaches document, settings and
 * dialogs through that host. A test calls Open before it needs pages; until then the document has
 * no parser and reports zero pages. The converter starts as null, so a test that needs one sets it
 * on the host. The fakes record their calls in public vectors, which the test reads after the job.
 */
#pragma once

// What the conversion module's tests share: a host with an active document
// of code-built pages, a UI manager that records its messages and progress
// texts and answers questions from a queue, the settings store, the module
// itself, a recording converter, and the scripted file dialogs.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_OCRConverter.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "app/core/CReader_RegistryManager.h"
#include "app/core/app_host.h"
#include "app/dialogs/controls/shell_functions.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/ScriptedModalService.h"
#include "print/export/CFXExport_Module.h"
#include "testing/pdf_bytes.h"

namespace exporttest {

inline CFX_WideString W(const std::string& text) { return CFX_WideString::FromUTF8(text.c_str()); }
inline std::string U8(const CFX_WideString& text) { return text.UTF8Encode().ToStdString(); }

// A page of the given size (points) with optional text lines and extra
// dictionary entries ("/UserUnit 2").
struct PageSpec {
  float width = 612;
  float height = 792;
  std::vector<std::string> lines;
  std::string extra;
  // Joined to the first text line without a separator, so it has to end in white space: "Q" would
  // run into the following "BT".
  std::string content;  // more content before the text
};

// Object numbers follow from the position in bodies: catalog 1, page tree 2, font 3, then two
// objects for each page. Page i is object 4 + 2i and its content 5 + 2i, so two pages give the
// kids "4 0 R 6 0 R " with contents 5 and 7. A new fixed object has to shift both formulas.
inline std::string MakePagesPdf(const std::vector<PageSpec>& pages) {
  // The second slot stays empty until the loop has gathered the kids; it holds the place of object
  // 2.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) {
    const PageSpec& p = pages[i];
    kids += std::to_string(4 + 2 * i) + " 0 R ";
    std::string content = p.content;
    // The first baseline lies 30 points below the top edge and each further one 20 lower: 762,
    // 742, 722 on a page 792 high. Lines go into the PDF string unescaped, so parentheses in them
    // must balance.
    float y = p.height - 30;
    for (const std::string& line : p.lines) {
      content += "BT /F1 12 Tf 20 " + std::to_string(static_cast<int>(y)) + " Td (" + line + ") Tj ET\n";
      y -= 20;
    }
    char box[64];
    std::snprintf(box, sizeof box, "[0 0 %g %g]", p.width, p.height);
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) +
                     " /Resources << /Font << /F1 3 0 R >> >> /Contents " + std::to_string(5 + 2 * i) + " 0 R " +
                     p.extra + " >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  return fvtest::MakePdfBytes(bodies);
}

class RecordingProgress : public IReader_UIProgress {
 public:
  void SetText(CFX_WideString text) override { texts.push_back(U8(text)); }
  int SetPos(int nPos) override {
    positions.push_back(nPos);
    return 1;
  }
  // Counts texts, not positions: with cancelAfter 0 the first SetText cancels, with 1 the second,
  // and a negative value never does.
  int IsCancelled() override { return cancelAfter >= 0 && static_cast<int>(texts.size()) > cancelAfter; }
  // Must not delete: the UI manager holds this object in a unique_ptr.
  void Release() override {}
  std::vector<std::string> texts;
  std::vector<int> positions;
  int cancelAfter = -1;  // cancelled once more texts than this were set
};

class ExportUIMgr : public IReader_UIMgr {
 public:
  int ShowMessageBox(const FX_WCHAR* text, UINT nStyle, CFX_WideString, void*, PDE_Value, HWND) override {
    messages.push_back(U8(CFX_WideString(text)));
    styles.push_back(nStyle);
    // Each box takes one queued answer from the front; once the queue is empty, every further box
    // is answered with OK.
    if (answers.empty())
      return IDOK;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  IReader_UIProgress* CreateProgress(HWND, int) override {
    progress.push_back(std::make_unique<RecordingProgress>());
    // Copied at creation, so a later change to the manager's cancelAfter affects only progress
    // objects made after it.
    progress.back()->cancelAfter = cancelAfter;
    return progress.back().get();
  }
  // Only counts. The object stays alive so that a test can still read its texts and positions
  // after the job has ended.
  void DestroyProgress(IReader_UIProgress* pProgress) override { ++destroyed; (void)pProgress; }
  std::vector<std::string> messages;
  std::vector<UINT> styles;
  std::deque<int> answers;
  std::vector<std::unique_ptr<RecordingProgress>> progress;
  int cancelAfter = -1;
  int destroyed = 0;
};

class ExportPage : public IPDE_PEPage {
 public:
  int GetPageIndex() override { return index; }
  int index = 0;
};
class ExportPageView : public IPDE_PageView {
 public:
  IPDE_PEPage* GetPage() override { return &page; }
  ExportPage page;
};
class ExportDocView : public IPDE_DocView {
 public:
  IPDE_PageView* GetCurrentPageView() override { return &pageView; }
  ExportPageView pageView;
};

class ExportDocument : public IPDE_PEDocument {
 public:
  CPDF_Document* GetPDFDocument() override { return parser ? parser->GetDocument() : nullptr; }
  CPDF_Parser* GetParser() override { return parser.get(); }
  int GetPageCount() override { return GetPDFDocument() ? GetPDFDocument()->GetPageCount() : 0; }
  // Returns the permitted bits themselves, not 0 or 1. A mask of several bits gives nonzero as
  // soon as one of them is granted.
  DWORD IsAllowed(DWORD mask) override { return permissions & mask; }
  IPDE_DocView* GetActiveDocView() override { return &view; }
  CFX_WideString& GetFilePath(CFX_WideString& out, int, int) override {
    out = path;
    return out;
  }
  int IsModified() override { return modified; }
  void ClearModified() override { modified = 0; }
  // Neither writes a file, runs the callback nor clears the modified flag; the attempt is counted
  // even when saveResult makes it fail.
  int SaveWithCallback(PDE_SaveCallback, PDE_Value, void*, PDE_Value) override {
    ++saves;
    return saveResult;
  }
  std::unique_ptr<CPDF_Parser> parser;
  std::string bytes;
  CFX_WideString path;
  DWORD permissions = 0xFFFFFFFF;
  int modified = 0;
  int saves = 0;
  int saveResult = 1;
  ExportDocView view;
};

// Records what it is asked to convert; answers `result`.
class RecordingConverter : public IPDE_OCRConverter {
 public:
  // One line for each call: type 2, output "a.docx", pages 0 and 2 and languages "en" become "2
  // a.docx [0,2] en". The unnamed int argument is not recorded.
  int Convert(int type, const CFX_WideString& output, const CFX_ArrayTemplate<int>& pages, int,
              const CFX_WideString& languages) override {
    std::string call = std::to_string(type) + " " + U8(output) + " [";
    for (int i = 0; i < pages.GetSize(); ++i)
      call += (i ? "," : "") + std::to_string(pages[i]);
    calls.push_back(call + "] " + U8(languages));
    return result;
  }
  void SetLayoutMode(int mode) override { layoutModes.push_back(mode); }
  // The three lists run in parallel by index. Klingon is the one entry that IsLanguageInstalled
  // refuses.
  void GetLanguageList(std::vector<CFX_WideString>& names, std::vector<CFX_WideString>& keys,
                       std::vector<CFX_WideString>& codes) override {
    names = {u"German", u"English", u"French", u"Klingon"};
    keys = {u"German", u"English", u"French", u"Klingon"};
    codes = {u"de", u"en", u"fr", u"tlh"};
  }
  int IsLanguageInstalled(const CFX_WideString& key) override { return key != u"Klingon"; }
  CFX_WideString GetLanguagesForUILanguage(const CFX_ByteString& code) override {
    return code == "de" ? CFX_WideString(u"de,en,") : CFX_WideString(u"en,");
  }
  std::vector<std::string> calls;
  std::vector<int> layoutModes;
  int result = 1;
};

class ExportHost : public IPDE_App {
 public:
  IPDE_PEDocument* GetActiveDocument() override { return doc; }
  IReader_UIMgr* GetUIMgr() override { return &ui; }
  IReader_RegistryManager* GetRegistryManager() override { return registry; }
  IPDE_Module* GetModuleByName(CFX_ByteString name) override { return name == "ConvertPDF" ? module : nullptr; }
  IPDE_OCRConverter* GetOCRConverter() override { return converter; }
  void GetLanguageIdTo(int& id) override { id = languageId; }
  IPDE_PEDocument* doc = nullptr;
  ExportUIMgr ui;
  IReader_RegistryManager* registry = nullptr;
  IPDE_Module* module = nullptr;
  IPDE_OCRConverter* converter = nullptr;
  int languageId = 0;
};

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    registry_ = std::make_unique<CReader_RegistryManager>();
    registry_->DeleteSection(u"ExportPDF\\PDFPage2Image");
    // Set before Create, so the settings are within the module's reach from the start; the active
    // document follows only afterwards.
    host_.registry = registry_.get();
    module_.reset(static_cast<CFXExport_Module*>(CFXExport_Module::Create(nullptr, &host_)));
    host_.module = module_.get();
    host_.doc = &doc_;
    platform::SetModalService(&modal_);
    // The replacement captures this fixture, so the former opener is kept here and TearDown must
    // put it back before the fixture goes.
    opener_ = GetShellLauncher().openFile;
    GetShellLauncher().openFile = [this](const std::string& path) {
      opened_.push_back(path);
      return TRUE;
    };
  }
  void TearDown() override {
    GetShellLauncher().openFile = opener_;
    platform::SetModalService(nullptr);
    // Cleared first, so the host cannot hand out the module while it is being destroyed.
    host_.module = nullptr;
    module_.reset();
  }
  // The active document: these pages, saved under that name.
  void Open(const std::vector<PageSpec>& pages, const std::string& name = "report.pdf") {
    doc_.bytes = MakePagesPdf(pages);
    const std::string path = Path(name);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(doc_.bytes.data(), static_cast<qint64>(doc_.bytes.size()));
    file.close();
    doc_.parser = std::make_unique<CPDF_Parser>();
    ASSERT_EQ(doc_.parser->StartParse(path.c_str()), 0u);
    doc_.path = W(path);
  }
  std::string Path(const std::string& name) const { return QDir(dir_.path()).filePath(QString::fromStdString(name)).toStdString(); }
  std::string Read(const std::string& path) const {
    QFile file(QString::fromStdString(path));
    // A file that cannot be opened and an empty one both give an empty string; Files tells them
    // apart.
    if (!file.open(QIODevice::ReadOnly))
      return std::string();
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  // Sorted by name and without subdirectories. The source PDF that Open wrote is in the list too.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const QString& name : QDir(dir_.path()).entryList(QDir::Files, QDir::Name))
      names.push_back(name.toStdString());
    return names;
  }

  // Declared first and therefore destroyed last: the parser in doc_ is gone before the directory
  // and its files are removed.
  QTemporaryDir dir_;
  std::unique_ptr<CReader_RegistryManager> registry_;
  ExportHost host_;
  ExportDocument doc_;
  std::unique_ptr<CFXExport_Module> module_;
  platform::ScriptedModalService modal_;
  std::function<BOOL(const std::string&)> opener_;
  std::vector<std::string> opened_;
};

}  // namespace exporttest
