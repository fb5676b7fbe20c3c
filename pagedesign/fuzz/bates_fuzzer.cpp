// Feeds files to a Bates run as its OK runs it, without the dialogs (what
// Add Bates Numbering calls once the files and settings are chosen): the
// input is listed after a sound file, the job numbers both into an output
// folder with a log (the input's numbers follow the sound file's), and a
// second job removes the numbers from the input's output. The sound file
// must come out numbered and whole, and every file either run wrote must
// parse again.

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
#include "api/PDE_ToolPaneButtonInfo.h"
#include "app/core/CPDE_UndoModule.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/font_map_host.h"
#include "app/core/module_table.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/batch/CPDE_PDBatchJobMgr.h"
#include "pagedesign/elements/CPDE_PDBatesNumberingElement.h"
#include "pagedesign/format/_tagPDE_PD_HAFSETTINGS.h"
#include "testing/fuzz/fuzz_support.h"
#include "testing/pdf_bytes.h"
#include "text/engine/font_map_factory.h"

namespace {

namespace fs = std::filesystem;

class QuietProgress : public IReader_UIProgress {};

// Progress that never cancels; questions answered yes, messages with OK;
// the module's task-pane buttons kept so that their data is released.
class QuietUIMgr : public IReader_UIMgr {
 public:
  IReader_UIProgress* CreateProgress(HWND, int) override { return new QuietProgress; }
  void DestroyProgress(IReader_UIProgress* pProgress) override { delete pProgress; }
  int ShowMessageBox(const FX_WCHAR*, UINT style, CFX_WideString, void*, PDE_Value, HWND) override {
    return (style & 0xF) == MB_YESNO ? IDYES : IDOK;
  }
  int AddTaskPanelPageGroupButton(CFX_ByteString, CFX_ByteString, const PDE_ToolPaneButtonInfo* pInfo) override {
    buttons.push_back(*pInfo);
    return 1;
  }
  ~QuietUIMgr() override {
    for (const PDE_ToolPaneButtonInfo& info : buttons)
      if (info.release) info.release(info.userData);
  }
  std::vector<PDE_ToolPaneButtonInfo> buttons;
};

CPE_AppImpl* g_pApp = nullptr;
CPDE_PD_UIMgr* g_pMgr = nullptr;

std::string Letters(int pages) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string kids;
  const std::string content = "BT /F1 24 Tf 72 300 Td (Page) Tj ET";
  for (int i = 0; i < pages; ++i) {
    kids += std::to_string(4 + 2 * i) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                     "/Contents " + std::to_string(5 + 2 * i) + " 0 R >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return fvtest::MakePdfBytes(bodies);
}

// The page count of a file; -1 when it does not parse.
int PagesOf(const fs::path& path) {
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS || !parser.GetDocument()) return -1;
  return parser.GetDocument()->GetPageCount();
}

using Job = CPF_BatchJobTemplate<CPDE_PDBatesNumberingElement>;

// One run over the files into `out`: numbering, or removal.
void Run(const std::vector<std::string>& files, const std::string& out, bool remove) {
  std::vector<std::unique_ptr<PDE_PD_FILE_ENTRY>> entries;
  std::vector<PDE_PD_FILE_ENTRY*> list;
  for (const std::string& file : files) {
    entries.push_back(std::make_unique<PDE_PD_FILE_ENTRY>());
    entries.back()->path = CFX_WideString::FromUTF8(file);
    list.push_back(entries.back().get());
  }
  fs::create_directories(out);
  PDE_PD_OUTPUT_OPTIONS options;
  options.targetFolder = CFX_WideString::FromUTF8(out);
  options.logFolder = CFX_WideString::FromUTF8(out);
  options.suffix = remove ? u"-clean" : u"-bates";
  std::vector<PDE_PD_BATCH_RESULT> errors;
  Job job(g_pMgr);
  job.BuildBatesElements(list, g_pMgr);
  if (remove) {
    job.RemoveFromAll(options, &errors);
  } else {
    _tagPDE_PD_HAFSETTINGS settings;
    settings.m_FontName = u"Helvetica";
    settings.m_FontSize = 9;
    settings.m_FooterRight = u"<<Bates Number#6#100#BN#>>";
    job.ApplyToAll(settings, options, &errors);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fvfuzz::UsePlainSchedule(argc, argv);
  fvfuzz::UsePrivateEnvironment();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(*argc, *argv);
  (void)app;
  g_pApp = new CPE_AppImpl(std::make_unique<QuietUIMgr>());
  SetHostApp(g_pApp);
  SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
  SetModuleFactory("Undo", &CPDE_UndoModule::Create);
  SetModuleFactory("PageDesign", &CreatePageDesignModule);
  g_pApp->LoadModules();
  auto* module = dynamic_cast<CPDE_PageDesignModule*>(g_pApp->GetModuleByName("PageDesign"));
  if (!module || !module->GetUIMgr()) std::abort();
  g_pMgr = module->GetUIMgr();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  const std::string work = fvfuzz::MemoryWorkFolder() + "/bates";
  // The sound file is the same for every input: written once.
  static const std::string first = [&work] {
    const std::string path = work + "-sound/first.pdf";
    fs::create_directories(work + "-sound");
    if (!fvfuzz::WriteFile(path, Letters(2))) std::abort();
    return path;
  }();
  fs::remove_all(work);
  fs::create_directories(work + "/in");
  const std::string input = work + "/in/input.pdf";
  if (!fvfuzz::WriteFile(input, std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  // A file of many pages takes long and shows nothing more.
  const int pages = PagesOf(input);
  if (pages > 32) return 0;
  Run({first, input}, work + "/numbered", false);
  // The sound file comes out numbered, whole; what was written parses.
  if (PagesOf(work + "/numbered/first-bates.pdf") != 2) std::abort();
  std::vector<std::string> numbered;
  for (const auto& entry : fs::directory_iterator(work + "/numbered")) {
    if (entry.path().extension() != ".pdf") continue;
    if (PagesOf(entry.path()) < 0) std::abort();
    if (entry.path().filename() != "first-bates.pdf") numbered.push_back(entry.path().string());
  }
  if (!numbered.empty()) {
    Run(numbered, work + "/clean", true);
    for (const auto& entry : fs::directory_iterator(work + "/clean"))
      if (entry.path().extension() == ".pdf" && PagesOf(entry.path()) < 0) std::abort();
  }
  return 0;
}

// Seeds: three pages of text; the same with its cross-reference offsets
// wrong, so that it opens only through repair.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  const std::string sound = Letters(3);
  std::string broken = sound;
  for (size_t at = broken.find(" 00000 n"); at != std::string::npos; at = broken.find(" 00000 n", at + 1))
    broken[at - 1] = '3';
  return {{"three-pages.pdf", sound}, {"wrong-offsets.pdf", broken}};
}
