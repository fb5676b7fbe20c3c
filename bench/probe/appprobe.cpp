// appprobe: the organizer and export code run as a whole process over a
// headless host: documents without windows, a UI manager whose progress
// never cancels and whose message boxes go to stderr.
//   appprobe combine OUT.pdf IN.pdf...   the files combined as Combine PDF
//                                        does, then a full save
//   appprobe split-pages IN.pdf FOLDER N Split Document by number of pages:
//                                        parts of at most N pages in FOLDER
//   appprobe split-size IN.pdf FOLDER MB Split Document by file size: parts
//                                        of at most MB megabytes in FOLDER
//   appprobe export-images IN.pdf FORMAT DPI OUTBASE [FIRST LAST]
//                                        Convert To: pages as png, jpeg, tiff,
//                                        bmp or jpx files OUTBASE_PageN.ext
//   appprobe export-text IN.pdf OUT.txt  Convert To > To Text of every page

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "api/PDFCombiner.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/CPE_DocumentImpl.h"
#include "engine/pdf/fx_background_work.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/combine/PDFCombinerImpl.h"
#include "organizer/split/CPDE_POSplitDlg.h"
#include "platform/ui/ResourceModule.h"
#include "print/export/CExportImages.h"
#include "print/export/export_text.h"

namespace {

class HeadlessProgress : public IReader_UIProgress {};

// The UI manager of the probe: progress that never cancels, messages on
// stderr.
class HeadlessUIMgr : public IReader_UIMgr {
 public:
  IReader_UIProgress* CreateProgress(HWND, int) override { return new HeadlessProgress; }
  void DestroyProgress(IReader_UIProgress* pProgress) override { delete pProgress; }
  int ShowMessageBox(const FX_WCHAR* text, UINT, CFX_WideString, void*, PDE_Value, HWND) override {
    std::fprintf(stderr, "%s\n", CFX_WideString(text ? text : u"").UTF8Encode().c_str());
    return 1;
  }
};

// A document without windows.
class HeadlessDoc : public CPE_DocSource {
 public:
  int OpenFile(const std::string& path) {
    CPE_DocumentImpl* pDoc = CreateDocumentObject();
    const CFX_WideString wpath = CFX_WideString::FromUTF8(path);
    if (!Open(&wpath, 0))
      return 0;
    pDoc->AttachContent(GetContentProvider());
    if (CPE_AppImpl* pApp = GetHostApp())
      pApp->AddDocument(pDoc);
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

int Usage() {
  std::fprintf(stderr,
               "usage: appprobe combine OUT.pdf IN.pdf...\n"
               "       appprobe split-pages IN.pdf FOLDER PAGES\n"
               "       appprobe split-size IN.pdf FOLDER MEGABYTES\n"
               "       appprobe export-images IN.pdf png|jpeg|tiff|bmp|jpx DPI OUTBASE [FIRST LAST]\n"
               "       appprobe export-text IN.pdf OUT.txt\n");
  return 1;
}

int Combine(IReader_UIMgr* pUIMgr, const std::string& output, const std::vector<std::string>& inputs) {
  std::unique_ptr<PDFCombiner> combiner(CreatePDFCombiner());
  if (!combiner)
    return 1;
  IReader_UIProgress* pProgress = pUIMgr->CreateProgress(nullptr, 1);
  pProgress->SetRange(0, static_cast<int>(inputs.size()));
  std::vector<CFX_WideString> names;
  CFX_WideString leftOut;
  for (size_t i = 0; i < inputs.size() && !pProgress->IsCancelled(); ++i) {
    pProgress->SetPos(static_cast<int>(i));
    const CFX_WideString path = CFX_WideString::FromUTF8(inputs[i]);
    if (combiner->AppendFile(path, CFX_ByteString()))
      names.push_back(path);
    else
      leftOut += u"\n" + path;
  }
  pUIMgr->DestroyProgress(pProgress);
  CombineDocInfo info;
  info.title = info.subject = info.author = info.keywords = info.creator = info.producer = u"Folivane";
  combiner->Finish(CFX_WideString(), names, info, 0, 0);
  std::unique_ptr<CPDF_Document> pDoc(combiner->TakeDocument());
  if (!leftOut.IsEmpty()) {
    const CFX_WideString text = (pDoc ? u"These files could not be combined and were left out:\n"
                                      : u"None of the files could be combined:\n") + leftOut;
    pUIMgr->ShowMessageBox(text.c_str(), 0, CFX_WideString(), nullptr, 0, nullptr);
  }
  if (!pDoc)
    return 1;
  CPDF_Creator creator(pDoc.get());
  if (!creator.Create(output.c_str())) {
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("pages: %d\n", pDoc->GetPageCount());
  return 0;
}

// Splits the file as Split Document does on OK for the active document,
// into the folder (replacing parts already there).
int Split(CPE_AppImpl* pApp, int nMode, const std::string& input, const std::string& folder, double value) {
  HeadlessDoc doc;
  if (!doc.OpenFile(input)) {
    std::fprintf(stderr, "cannot open %s\n", input.c_str());
    return 1;
  }
  pApp->SetActiveDocument(doc.GetDocumentImpl());
  int result = 1;
  {
    CPDE_POSplitDlg dialog(pApp);
    if (dialog.GetFiles().empty())
      return 1;
    SplitOptionInfo& options = dialog.GetOptions();
    options.bSameFolder = 0;
    options.outputFolder = CFX_WideString::FromUTF8(folder + "/");
    options.bNoOverwrite = 0;
    options.nModeOrPageCount = static_cast<int>(value);
    options.dMaxSizeMB = value;
    dialog.SetSplitMode(nMode);
    result = dialog.RunSplit() ? 0 : 1;
  }
  pApp->SetActiveDocument(nullptr);
  pApp->RemoveDocument(doc.GetDocumentImpl());
  return result;
}

// The page export's loop (render, encode, write each page) over the
// pages of the file.
int ExportImages(CPE_AppImpl* pApp, const std::vector<std::string>& args) {
  HeadlessDoc doc;
  if (!doc.OpenFile(args[1])) {
    std::fprintf(stderr, "cannot open %s\n", args[1].c_str());
    return 1;
  }
  static const struct {
    const char* name;
    int format;
  } kFormats[] = {{"png", kExportPng}, {"jpeg", kExportJpeg}, {"tiff", kExportTiff}, {"bmp", kExportBmp},
                  {"jpx", kExportJpx}};
  int format = kExportNone;
  for (const auto& f : kFormats) {
    if (args[2] == f.name)
      format = f.format;
  }
  if (format == kExportNone)
    return Usage();
  CExportImages exporter(pApp);
  exporter.pdfDocument = doc.GetDocumentImpl()->GetPDFDocument();
  exporter.format = format;
  exporter.resolution = std::atoi(args[3].c_str());
  exporter.tiffDestType = 1;
  CExportImages::SplitOutputPath(CFX_WideString::FromUTF8(args[4]), &exporter.outputFolder, &exporter.baseName);
  exporter.firstPage = args.size() >= 7 ? std::atoi(args[5].c_str()) : 1;
  exporter.lastPage = args.size() >= 7 ? std::atoi(args[6].c_str()) : exporter.pdfDocument->GetPageCount();
  exporter.overwriteAll = 1;
  exporter.ExportPages();
  std::printf("files: %zu\n", exporter.writtenFiles.size());
  pApp->RemoveDocument(doc.GetDocumentImpl());
  return exporter.writtenFiles.empty() ? 1 : 0;
}

// The text export of every page into a text file.
int ExportText(CPE_AppImpl* pApp, const std::string& input, const std::string& output) {
  HeadlessDoc doc;
  if (!doc.OpenFile(input)) {
    std::fprintf(stderr, "cannot open %s\n", input.c_str());
    return 1;
  }
  CPDF_Document* pDoc = doc.GetDocumentImpl()->GetPDFDocument();
  CFX_WideString text;
  for (int page = 0; page < pDoc->GetPageCount(); ++page)
    text += GetExportPageText(pDoc, page);
  const bool written = !text.IsEmpty() && WriteExportFile(CFX_WideString::FromUTF8(output), MakeTextFileBytes(text));
  pApp->RemoveDocument(doc.GetDocumentImpl());
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // No window is ever shown.
  if (!std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qapp(argc, argv);
  SetPDFCombinerFactory(&PDFCombinerImpl::Create);
  SetResourceStringLoader(&BuiltInString);
  auto pApp = std::make_unique<CPE_AppImpl>(std::make_unique<HeadlessUIMgr>());
  SetHostApp(pApp.get());
  const std::vector<std::string> args(argv + 1, argv + argc);
  int result = 1;
  if (args.size() >= 3 && args[0] == "combine")
    result = Combine(pApp->GetUIMgr(), args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  else if ((args.size() == 5 || args.size() == 7) && args[0] == "export-images")
    result = ExportImages(pApp.get(), args);
  else if (args.size() == 3 && args[0] == "export-text")
    result = ExportText(pApp.get(), args[1], args[2]);
  else if (args.size() == 4 && (args[0] == "split-pages" || args[0] == "split-size"))
    result = Split(pApp.get(), args[0] == "split-pages" ? CPDE_POSplitDlg::kByPages : CPDE_POSplitDlg::kBySize, args[1],
                   args[2], std::atof(args[3].c_str()));
  else
    Usage();
  SetHostApp(nullptr);
  pApp.reset();
  FX_StopBackgroundWork();
  return result;
}
