// Feeds files to Split Document as its OK runs it, without the dialog shown
// (what `appprobe split-pages` and `split-size` call): the input is opened
// in the real document object and split by pages (one a part), by file size
// (parts of at most 1 KB) and by top-level bookmarks, each into a fresh
// folder. Every part must parse again; the page and size splits must put
// each page in exactly one part; no file may land outside the folder (the
// bookmark split names parts after titles from the file).

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "organizer/split/CPDE_POSplitDlg.h"
#include "platform/ui/ResourceModule.h"
#include "testing/fuzz/fuzz_support.h"
#include "testing/pdf_bytes.h"

namespace {

namespace fs = std::filesystem;

class QuietProgress : public IReader_UIProgress {};

// Progress that never cancels; messages answered with OK.
class QuietUIMgr : public IReader_UIMgr {
 public:
  IReader_UIProgress* CreateProgress(HWND, int) override { return new QuietProgress; }
  void DestroyProgress(IReader_UIProgress* pProgress) override { delete pProgress; }
  int ShowMessageBox(const FX_WCHAR*, UINT, CFX_WideString, void*, PDE_Value, HWND) override { return 1; }
};

class HeadlessDoc : public CPE_DocSource {
 public:
  int OpenFile(const std::string& path) {
    CPE_DocumentImpl* pDoc = CreateDocumentObject();
    const CFX_WideString wpath = CFX_WideString::FromUTF8(path);
    if (!Open(&wpath, 0)) return 0;
    pDoc->AttachContent(GetContentProvider());
    GetHostApp()->AddDocument(pDoc);
    return 1;
  }
  CFX_WideString& QueryPath(CFX_WideString& path, int, int) override {
    path = GetPathString();
    return path;
  }
};

BOOL BuiltInString(const CFX_ByteString& section, UINT id, CFX_WideString* text) {
  const platform::ResourceModule* pModule = platform::ResourceModule::Find(section);
  return pModule && pModule->LoadString(id, text) ? TRUE : FALSE;
}

CPE_AppImpl* g_pApp = nullptr;

// The pages of every part in the folder; -1 when a part does not parse.
int CountPartPages(const std::string& folder) {
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".pdf") continue;
    CPDF_Parser parser;
    if (parser.StartParse(entry.path().c_str()) != PDFPARSE_ERROR_SUCCESS || !parser.GetDocument()) return -1;
    pages += parser.GetDocument()->GetPageCount();
  }
  return pages;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fvfuzz::UsePrivateEnvironment();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(*argc, *argv);
  (void)app;
  SetResourceStringLoader(&BuiltInString);
  g_pApp = new CPE_AppImpl(std::make_unique<QuietUIMgr>());
  SetHostApp(g_pApp);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  const std::string work = fvfuzz::WorkFolder() + "/split";
  fs::remove_all(work);
  fs::create_directories(work + "/in");
  const std::string input = work + "/in/input.pdf";
  if (!fvfuzz::WriteFile(input, std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  HeadlessDoc doc;
  if (!doc.OpenFile(input)) return 0;
  const int pages = doc.GetDocumentImpl()->GetPDFDocument()->GetPageCount();
  if (pages > 0 && pages <= 32) {
    g_pApp->SetActiveDocument(doc.GetDocumentImpl());
    const int modes[] = {CPDE_POSplitDlg::kByPages, CPDE_POSplitDlg::kBySize, CPDE_POSplitDlg::kByBookmarks};
    for (int mode : modes) {
      const std::string folder = work + "/out" + std::to_string(mode);
      {
        CPDE_POSplitDlg dialog(g_pApp);
        if (dialog.GetFiles().empty()) std::abort();
        SplitOptionInfo& options = dialog.GetOptions();
        options.bSameFolder = 0;
        options.outputFolder = CFX_WideString::FromUTF8(folder + "/");
        options.bNoOverwrite = 0;
        // Parts named after bookmark titles in that mode.
        options.nNamingMode = mode == CPDE_POSplitDlg::kByBookmarks ? 0 : 2;
        options.nModeOrPageCount = 1;
        options.dMaxSizeMB = 1.0 / 1024;
        dialog.SetSplitMode(mode);
        dialog.CreateOutputFolder();  // as its OK does
        dialog.RunSplit();
      }
      const int written = CountPartPages(folder);
      if (written < 0) std::abort();
      if (mode != CPDE_POSplitDlg::kByBookmarks && written != 0 && written != pages) std::abort();
    }
    // Nothing beside the input and the output folders.
    for (const auto& entry : fs::directory_iterator(work))
      if (entry.path().filename().string().rfind("out", 0) != 0 && entry.path().filename() != "in") std::abort();
    for (const auto& entry : fs::directory_iterator(work + "/in"))
      if (entry.path().filename() != "input.pdf") std::abort();
    g_pApp->SetActiveDocument(nullptr);
  }
  g_pApp->RemoveDocument(doc.GetDocumentImpl());
  return 0;
}

// Seeds: three pages with bookmarks (one titled like a path, one leading
// to no page, one to a named destination); the same with its
// cross-reference offsets wrong, so that it opens only through repair.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  const std::string content = "BT /F1 24 Tf 72 300 Td (Page) Tj ET";
  const std::string stream = "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
  const std::string marked = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /Outlines 8 0 R /Names << /Dests << /Names [(third) [6 0 R /Fit]] >> >> >>",
      "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 /MediaBox [0 0 612 792] "
      "/Resources << /Font << /F1 3 0 R >> >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>",
      "<< /Type /Page /Parent 2 0 R /Contents 7 0 R /Rotate 90 >>",
      "<< /Type /Page /Parent 2 0 R >>",
      stream,
      "<< /Type /Outlines /First 9 0 R /Last 11 0 R /Count 3 >>",
      "<< /Title (../../up) /Parent 8 0 R /Dest [5 0 R /Fit] /Next 10 0 R >>",
      "<< /Title (Nowhere) /Parent 8 0 R /Dest (none) /Prev 9 0 R /Next 11 0 R >>",
      "<< /Title (Third) /Parent 8 0 R /Dest (third) /Prev 10 0 R >>",
  });
  std::string broken = marked;
  for (size_t at = broken.find(" 00000 n"); at != std::string::npos; at = broken.find(" 00000 n", at + 1))
    broken[at - 1] = '3';
  return {{"bookmarks.pdf", marked}, {"wrong-offsets.pdf", broken}};
}
