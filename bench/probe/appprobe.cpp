// appprobe: the organizer and export code run as a whole process over a
// headless host: documents without windows, a UI manager whose progress
// never cancels and whose message boxes go to stderr.
//   appprobe combine OUT.pdf IN.pdf...   the files combined as Combine PDF
//                                        does, then a full save

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "api/PDFCombiner.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/combine/PDFCombinerImpl.h"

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
    return 0;
  }
};

int Usage() {
  std::fprintf(stderr, "usage: appprobe combine OUT.pdf IN.pdf...\n");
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

}  // namespace

int main(int argc, char** argv) {
  SetPDFCombinerFactory(&PDFCombinerImpl::Create);
  HeadlessUIMgr uiMgr;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "combine")
    return Combine(&uiMgr, args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  return Usage();
}
