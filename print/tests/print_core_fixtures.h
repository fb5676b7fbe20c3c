#pragma once

// Shared pieces of the print core's tests: a document of pages of given
// sizes, the settings and printer over it with fixed printer metrics, and
// a printer device context that records the calls it gets.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/IReader_PrintProvider.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/print_system.h"
#include "platform/print/printer_api.h"
#include "print/job/CPDE_PrinterBasePrinter.h"
#include "print/job/CPDE_PrinterProcesser.h"
#include "print/job/CPDE_PrinterSettings.h"

namespace printtest {

// A document window: it prints its document, allowed unless the test says
// otherwise.
class DocumentWindow : public IReader_PrintProvider {
 public:
  explicit DocumentWindow(CPDF_Document* pDoc) : doc(pDoc) {}
  CPDF_Document* doc;
  int canPrint = 1;
  IReader_DocumentWrapper* CreateDocumentWrapper() override {
    struct Wrapper : IReader_DocumentWrapper {
      explicit Wrapper(CPDF_Document* d) : pDoc(d) {}
      CPDF_Document* GetPDFDocument() override { return pDoc; }
      CPDF_Document* pDoc;
    };
    return new Wrapper(doc);
  }
  int CanPrint() override { return canPrint; }
};

// The print system's printers for the life of the object (the first one is
// the default), in place of the CUPS queues.
class FakePrinters {
 public:
  explicit FakePrinters(const std::vector<CFX_WideString>& names) {
    for (const CFX_WideString& name : names) {
      platform::PrinterDescription printer;
      printer.name = name;
      printer.port = u"ipp://localhost/printers/" + name;
      printer.driver = u"Generic PDF Printer";
      printer.globalDefaults = platform::MakeBareDevMode(name);
      printers.push_back(printer);
    }
    Install();
  }
  ~FakePrinters() { platform::SetPrinterBackend(nullptr); }
  FakePrinters(const FakePrinters&) = delete;
  FakePrinters& operator=(const FakePrinters&) = delete;

  std::vector<platform::PrinterDescription> printers;
  CFX_WideString defaultName;  // empty: the first printer

 private:
  void Install() {
    backend_.list = [this] { return printers; };
    backend_.defaultPrinter = [this] {
      return !defaultName.IsEmpty() ? defaultName : (printers.empty() ? CFX_WideString() : printers.front().name);
    };
    platform::SetPrinterBackend(&backend_);
  }
  platform::PrinterBackend backend_;
};

constexpr std::pair<float, float> kLetter{612, 792};

// Pages of the given sizes (points); settings and printer over them with a
// Letter sheet at 300 dpi (2550 x 3300 pixels, no offsets).
struct Layout {
  CPDF_Document doc;
  std::unique_ptr<CPDE_PrinterProcesser> processor;
  CPDE_PrinterSettings settings;
  CPDE_PrinterBasePrinter printer;

  explicit Layout(const std::vector<std::pair<float, float>>& sizes, const std::string& path = "/tmp/doc.pdf") {
    doc.CreateNewDoc();
    for (size_t i = 0; i < sizes.size(); ++i) {
      CPDF_Dictionary* pPage = doc.CreateNewPage(static_cast<int>(i));
      pPage->SetAtRect("MediaBox", CFX_FloatRect(0, 0, sizes[i].first, sizes[i].second));
    }
    processor = std::make_unique<CPDE_PrinterProcesser>(&doc, CFX_WideString::FromUTF8(path.c_str()));
    printer.settings = &settings;
    printer.processor = processor.get();
    settings.dpiX = settings.dpiY = 300;
    settings.physicalWidth = 2550;
    settings.physicalHeight = 3300;
    settings.physicalOffsetX = settings.physicalOffsetY = 0;
  }
  // The page's content stream.
  void SetContent(int page, const std::string& ops) {
    auto* pStream = new CPDF_Stream(reinterpret_cast<const BYTE*>(ops.data()), static_cast<DWORD>(ops.size()),
                                    new CPDF_Dictionary);
    doc.GetPage(page)->SetAtReference("Contents", &doc, doc.AddIndirectObject(pStream));
  }
  // An annotation with a small appearance; returns its dictionary.
  CPDF_Dictionary* AddAnnot(int page, const char* subtype, int flags) {
    CPDF_Dictionary* pPage = doc.GetPage(page);
    CPDF_Array* pAnnots = pPage->GetArray("Annots");
    if (!pAnnots) {
      pAnnots = new CPDF_Array;
      pPage->SetAt("Annots", pAnnots);
    }
    auto* pAnnot = new CPDF_Dictionary;
    pAnnot->SetAtName("Type", "Annot");
    pAnnot->SetAtName("Subtype", subtype);
    pAnnot->SetAtInteger("F", flags);
    pAnnot->SetAtRect("Rect", CFX_FloatRect(10, 10, 60, 60));
    const std::string ap = "0 0 1 rg 0 0 50 50 re f";
    auto* pApDict = new CPDF_Dictionary;
    pApDict->SetAtName("Subtype", "Form");
    pApDict->SetAtRect("BBox", CFX_FloatRect(0, 0, 50, 50));
    auto* pAp = new CPDF_Stream(reinterpret_cast<const BYTE*>(ap.data()), static_cast<DWORD>(ap.size()), pApDict);
    auto* pApRoot = new CPDF_Dictionary;
    pApRoot->SetAtReference("N", &doc, doc.AddIndirectObject(pAp));
    pAnnot->SetAt("AP", pApRoot);
    const DWORD objnum = doc.AddIndirectObject(pAnnot);
    pAnnots->Add(new CPDF_Reference(&doc, objnum));
    return pAnnot;
  }
  // A layer listed in the document's OCProperties, off in its default
  // configuration when bOff; returns its object number.
  DWORD AddLayer(const char* name, bool bOff) {
    auto* pOCG = new CPDF_Dictionary;
    pOCG->SetAtName("Type", "OCG");
    pOCG->SetAtString("Name", CFX_ByteString(name));
    const DWORD ocg = doc.AddIndirectObject(pOCG);
    auto* pProps = new CPDF_Dictionary;
    auto* pOCGs = new CPDF_Array;
    pOCGs->Add(new CPDF_Reference(&doc, ocg));
    pProps->SetAt("OCGs", pOCGs);
    auto* pD = new CPDF_Dictionary;
    auto* pOff = new CPDF_Array;
    if (bOff)
      pOff->Add(new CPDF_Reference(&doc, ocg));
    pD->SetAt("OFF", pOff);
    pProps->SetAt("D", pD);
    doc.GetRoot()->SetAt("OCProperties", pProps);
    return ocg;
  }
  // One entry per page, in order.
  void AddAllPages() {
    for (int i = 0; i < processor->GetPageCount(); ++i)
      settings.NewEntry(i);
  }
  // The page numbers (one-based, 0 for a blank) of the list in order.
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (const PrintPageItem* pEntry : settings.pages)
      numbers.push_back(pEntry->pageIndex + 1);
    return numbers;
  }
};

// Records the job and drawing calls as text lines; draws nothing.
class RecordingDC : public platform::PrinterDC {
 public:
  RecordingDC() : platform::PrinterDC(u"Fake", nullptr, 300) {}
  std::vector<std::string> calls;
  int failStartPage = -1;  // the sheet (counted from 0) whose StartPage fails
  std::function<void()> onDrawPage;

  int StartDoc(const CFX_WideString& docName, const CFX_WideString& output) override {
    calls.push_back("StartDoc " + std::string(docName.UTF8Encode().c_str()) +
                    (output.IsEmpty() ? "" : " " + std::string(output.UTF8Encode().c_str())));
    sheets = 0;
    return 7;
  }
  int StartPage() override {
    const bool fail = sheets++ == failStartPage;
    calls.push_back(fail ? "StartPage failed" : "StartPage");
    return fail ? 0 : 1;
  }
  int EndPage() override {
    calls.push_back("EndPage");
    return 1;
  }
  int EndDoc() override {
    calls.push_back("EndDoc");
    return 1;
  }
  BOOL ResetDC(const DEVMODEW& mode) override {
    calls.push_back("ResetDC " + std::to_string(mode.dmPaperSize));
    return platform::PrinterDC::ResetDC(mode);
  }
  BOOL DrawPage(CPDF_Document* pSource, CPDF_Dictionary* pPage, const CFX_Matrix& m, BOOL bContent,
                const std::vector<CPDF_Dictionary*>& annots) override {
    if (onDrawPage)
      onDrawPage();
    CFX_FloatRect box = pPage->GetRect("MediaBox");
    m.TransformRect(box);
    calls.push_back("Page " + std::to_string(pSource->GetPageIndex(pPage) + 1) + (bContent ? "" : " no-content") +
                    " annots " + std::to_string(annots.size()) + " at " +
                    std::to_string(static_cast<int>(box.left + 0.5f)) + "," +
                    std::to_string(static_cast<int>(box.bottom + 0.5f)));
    return TRUE;
  }
  BOOL DrawBitmap(int x, int y, const CFX_DIBitmap& bitmap, BOOL bGray) override;
  void MoveTo(int, int) override {}
  void LineTo(int, int) override { ++lines; }
  BOOL DrawText(float, float, float, const CFX_WideString&, const CFX_WideString& text, DWORD) override {
    calls.push_back("Text " + std::string(text.UTF8Encode().c_str()));
    return TRUE;
  }
  BOOL TextOutW(int x, int y, const CFX_WideString& text) override {
    calls.push_back("Text " + std::to_string(x) + "," + std::to_string(y) + " " + text.UTF8Encode().c_str());
    return TRUE;
  }
  int sheets = 0;
  int lines = 0;
  std::vector<int> bandRows;
  bool coloured = false;
};

inline BOOL RecordingDC::DrawBitmap(int x, int y, const CFX_DIBitmap& bitmap, BOOL bGray) {
  bandRows.push_back(bitmap.GetHeight());
  for (int row = 0; row < bitmap.GetHeight(); row += 7) {
    for (int col = 0; col < bitmap.GetWidth(); col += 7) {
      const FX_ARGB p = bitmap.GetPixel(col, row);
      if (((p >> 16) & 0xFF) != ((p >> 8) & 0xFF) || ((p >> 8) & 0xFF) != (p & 0xFF))
        coloured = true;
    }
  }
  calls.push_back("Bitmap " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(bitmap.GetWidth()) +
                  "x" + std::to_string(bitmap.GetHeight()) + (bGray ? " gray" : ""));
  return TRUE;
}

// Lays the entries out for the device and prints them on it.
inline int PrintOn(Layout& l, RecordingDC& dc) {
  l.printer.ReadDeviceCaps(&dc, -1);
  l.printer.LayOut();
  return l.printer.PrintDocument(&dc, 1, 1);
}

}  // namespace printtest
