// What the print core draws of a page: the annotations that print, the page
// content, bitmap bands, gray output and the print event handlers' hooks.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

#include "api/IReader_PrintEventHandler.h"
#include "api/IReader_PrintProvider.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Name.h"
#include "print_core_fixtures.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

using printtest::kLetter;
using printtest::Layout;
using printtest::PrintOn;
using printtest::RecordingDC;

// Prints small documents built in memory and compares what comes out with what the page, its
// annotations and the settings should give. Most tests set up a Layout, hand its settings and
// processor to the printer and print into a RecordingDC, whose call list, band heights and colour
// flag are then examined. Where the result has to be a real PDF, a PrinterDC with an output path
// takes its place and outside tools read the file. A fake event handler, reached through a
// provider, stands in for a host that adds text, draws over pages or takes over the whole job.
TEST(PrintRender, AnnotationsThatPrintByWhatPrintsFlagsAndLayers) {
  struct Case {
    const char* subtype;
    int flags;
    bool layerOff;
    int expected[4];  // printWhat 0 document, 1 and markups, 2 and stamps, 3 form fields
  } cases[] = {
      {"Text", 4, false, {0, 1, 0, 0}},
      {"Stamp", 4, false, {0, 1, 1, 0}},
      {"Square", 4, false, {0, 1, 0, 0}},
      {"Link", 4, false, {1, 1, 1, 0}},
      {"Watermark", 4, false, {1, 1, 1, 0}},
      {"Widget", 4, false, {1, 1, 1, 1}},
      {"Unknown", 4, false, {1, 0, 0, 0}},
      {"Stamp", 4 | 2, false, {0, 0, 0, 0}},  // hidden
      {"Stamp", 0, false, {0, 0, 0, 0}},      // no Print flag
      {"Widget", 4, true, {0, 0, 0, 0}},      // in a layer that does not print
  };
  for (const Case& c : cases) {
    Layout l({kLetter});
    // Every row gets a fresh document with a single annotation, so the number collected is either
    // 0 or 1 and needs no look at which one it was.
    CPDF_Dictionary* pAnnot = l.AddAnnot(0, c.subtype, c.flags);
    if (c.layerOff)
      pAnnot->SetAtReference("OC", &l.doc, l.AddLayer("Hidden layer", true));
    l.printer.Init(&l.settings, l.processor.get(), nullptr, nullptr);
    CPDF_Page* pPage = l.printer.GetPage(0);
    ASSERT_TRUE(pPage);
    for (int what = 0; what < 4; ++what) {
      // The setting changes after Init while the page stays the same, so the selection has to
      // follow the current value at each call. For the Stamp with flags 4 the four calls give 0,
      // 1, 1, 0.
      l.settings.printWhat = what;
      EXPECT_EQ(static_cast<int>(l.printer.CollectPrintedAnnots(pPage, 0).size()), c.expected[what])
          << c.subtype << " flags " << c.flags << " printWhat " << what;
    }
  }
}

TEST(PrintRender, FormFieldsOnlyLeaveOutThePageContentAndWidgetsComeLast) {
  Layout l({kLetter});
  l.SetContent(0, "0 0 1 rg 100 100 200 200 re f");
  // The widget is added before the link on purpose: finding it last below shows that the order
  // comes from the collecting and not from the page's own list.
  l.AddAnnot(0, "Widget", 4);
  l.AddAnnot(0, "Link", 4);
  l.AddAllPages();
  l.printer.Init(&l.settings, l.processor.get(), nullptr, nullptr);
  CPDF_Page* pPage = l.printer.GetPage(0);
  const std::vector<CPDF_Dictionary*> annots = l.printer.CollectPrintedAnnots(pPage, 0);
  ASSERT_EQ(annots.size(), 2u);
  EXPECT_EQ(annots.back()->GetString("Subtype"), "Widget");
  l.settings.printWhat = 3;
  RecordingDC dc;
  l.settings.paperSizeByPage = 0;
  ASSERT_EQ(PrintOn(l, dc), 1);
  ASSERT_EQ(dc.calls.size(), 5u);
  // A result of 0 from rfind with start 0 means "begins with". The page has a blue rectangle and
  // two annotations; with printWhat 3 the content is left out and only the widget is counted.
  EXPECT_EQ(dc.calls[2].rfind("Page 1 no-content annots 1", 0), 0u) << dc.calls[2];
}

TEST(PrintRender, ImagePrintingCutsTheAreaIntoBandsOf1024Rows) {
  // 600 points at 300 dpi are 2500 rows.
  Layout l({{600, 600}});
  l.SetContent(0, "1 0 0 rg 50 50 500 500 re f");
  l.AddAllPages();
  // Mode 0 keeps the page at its own size, which the band sum relies on: 600 / 72 * 300 = 2500
  // rows, cut into 1024 + 1024 and a last band of the remaining 452.
  l.settings.SetScaleMode(0);
  l.settings.printAsImage = 1;
  l.settings.paperSizeByPage = 0;
  RecordingDC dc;
  ASSERT_EQ(PrintOn(l, dc), 1);
  EXPECT_EQ(dc.bandRows, (std::vector<int>{1024, 1024, 452}));
  // The red square must show up as colour here; without this check the gray expectations below
  // could pass on bands that were simply empty.
  EXPECT_TRUE(dc.coloured);
  // Gray output has no coloured pixel.
  Layout gray({{600, 600}});
  gray.SetContent(0, "1 0 0 rg 50 50 500 500 re f");
  gray.AddAllPages();
  gray.settings.SetScaleMode(0);
  // Here printAsImage is not set, yet three bands are expected again: gray output goes through
  // bitmaps as well.
  gray.settings.gray = 1;
  gray.settings.paperSizeByPage = 0;
  RecordingDC grayDC;
  ASSERT_EQ(PrintOn(gray, grayDC), 1);
  EXPECT_EQ(grayDC.bandRows.size(), 3u);
  EXPECT_FALSE(grayDC.coloured);
  EXPECT_NE(grayDC.calls[2].find(" gray"), std::string::npos) << grayDC.calls[2];
  // The tiles of a poster print gray too.
  Layout poster({{1200, 1600}});
  poster.SetContent(0, "1 0 0 rg 50 50 1100 1500 re f");
  poster.AddAllPages();
  // At 300 dpi this page is 5000 x 6666 pixels and is printed in tiles. The flag covers the whole
  // job, so one band left in colour would fail the test.
  poster.settings.SetScaleMode(5);
  poster.settings.gray = 1;
  poster.settings.paperSizeByPage = 0;
  RecordingDC posterDC;
  ASSERT_EQ(PrintOn(poster, posterDC), 1);
  EXPECT_GT(posterDC.bandRows.size(), 1u);
  EXPECT_FALSE(posterDC.coloured);
}

namespace {

// A print event handler that counts what it is asked.
class FakeHandler : public IReader_PrintEventHandler {
 public:
  // Together with printResult this selects who prints: claim 1 with result 1 lets the core go on,
  // claim 1 with result 0 means the handler has done the job.
  int claim = 0;
  int printResult = 1;
  std::map<int, int> textCounts;  // page -> times asked
  int drawn = 0;
  int printed = 0;
  std::vector<int> pagesGiven;
  int ClaimDocument(IReader_DocumentWrapper*) override { return claim; }
  int PrintDocument(IReader_DocumentWrapper*, int copies, int allPages, const int* pPages, int count, int, int, int,
                    int, const CFX_ByteString&, const CFX_ByteString&, const CFX_ByteString&, int,
                    const CFX_ByteString&) override {
    ++printed;
    (void)copies;
    // The page list is read only when a selection is printed; for all pages pagesGiven stays
    // empty.
    if (!allPages)
      pagesGiven.assign(pPages, pPages + count);
    return printResult;
  }
  int CountTextItems(IReader_DocumentWrapper*, int pageIndex) override {
    // The first question about a page creates its entry at 0, so pages never asked about are
    // missing from the map, and comparing whole maps catches them too.
    ++textCounts[pageIndex];
    return 1;
  }
  int GetTextItem(IReader_DocumentWrapper*, int pageIndex, int, int, int, int, int, PDE_PrintOverlayItem* pItem) override {
    // Beyond Latin-1: the face comes through the font mapper, embedded.
    pItem->text = CFX_WideString(u"Approved \u0141\u00f3d\u017a ") + CFX_WideString::FormatInteger(pageIndex + 1);
    pItem->fontFace = u"Arial";
    pItem->fontSize = 20;
    pItem->color = 0x0000FF;
    pItem->x = 72;
    pItem->y = 700;
    return 1;
  }
  void DrawOverPage(IReader_DocumentWrapper*, const CFX_Matrix&, CPDF_Page*, int, void*) override { ++drawn; }
};

class HandlerProvider : public IReader_PrintProvider {
 public:
  explicit HandlerProvider(IReader_PrintEventHandler* pHandler) : m_pHandler(pHandler) {}
  int CountHostObjects() override { return 1; }
  // The pointer is kept as the interface type, so the void* holds the interface's address and can
  // be cast straight back to it. The provider does not own the handler, which must outlive it.
  void* GetHostObject(int) override { return m_pHandler; }
  IReader_DocumentWrapper* CreateDocumentWrapper() override { return new IReader_DocumentWrapper; }

 private:
  IReader_PrintEventHandler* m_pHandler;
};

}  // namespace

TEST(PrintRender, PrintEventHandlersAddOverlaysOncePerLoadedPageAndDrawOver) {
  FakeHandler handler;
  handler.claim = 1;  // claims, but lets the core print (its print answers 1)
  HandlerProvider provider(&handler);
  Layout l({kLetter, kLetter});
  // The processor is replaced before Init, which receives the raw pointer; replacing it later
  // would destroy the object behind that pointer.
  l.processor = std::make_unique<CPDE_PrinterProcesser>(&l.doc, u"/tmp/doc.pdf", &provider);
  l.printer.Init(&l.settings, l.processor.get(), nullptr, &provider);
  // Page 1 twice in a row stays loaded: its overlays are added once.
  l.settings.NewEntry(0);
  l.settings.NewEntry(0);
  l.settings.NewEntry(1);
  l.settings.paperSizeByPage = 0;
  RecordingDC dc;
  ASSERT_EQ(PrintOn(l, dc), 1);
  EXPECT_EQ(handler.printed, 1);
  EXPECT_EQ(handler.textCounts, (std::map<int, int>{{0, 1}, {1, 1}}));
  // Drawing over the page happens per printed entry (0, 0, 1 gives 3), while the text items are
  // asked for once per loaded page.
  EXPECT_EQ(handler.drawn, 3);
  EXPECT_EQ(dc.calls.front(), "StartDoc doc.pdf");
  // The literal is split after \xB3 because a hex escape takes every hex digit that follows and
  // would swallow the "d". The count is 2 since the overlay, added once, is printed with both
  // copies of page 1.
  EXPECT_EQ(std::count(dc.calls.begin(), dc.calls.end(), "Text Approved \xC5\x81\xC3\xB3" "d\xC5\xBA 1"), 2);

  // Into a file the overlay is text of the page.
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  QTemporaryDir dir;
  const std::string out = QDir(dir.path()).filePath("overlay.pdf").toStdString();
  Layout f({kLetter});
  f.processor = std::make_unique<CPDE_PrinterProcesser>(&f.doc, u"/tmp/doc.pdf", &provider);
  f.printer.Init(&f.settings, f.processor.get(), nullptr, &provider);
  f.AddAllPages();
  f.settings.paperSizeByPage = 0;
  f.settings.printToFile = 1;
  platform::PrinterDC file(u"", nullptr);
  file.SetOutputPath(CFX_WideString::FromUTF8(out.c_str()));
  // The device is read before LayOut because sheets and placements are computed from its metrics.
  f.printer.ReadDeviceCaps(&file, -1);
  f.printer.LayOut();
  ASSERT_EQ(f.printer.PrintDocument(&file, 1, 1), 1);
  EXPECT_NE(fvtest::PdfToText(out).output.find("Approved \xC5\x81\xC3\xB3" "d\xC5\xBA 1"), std::string::npos)
      << fvtest::PdfToText(out).output;
  EXPECT_EQ(fvtest::QpdfCheck(out).status, 0) << fvtest::QpdfCheck(out).output;
  EXPECT_NE(fvtest::RunTool({"pdffonts", out}).output.find(" yes "), std::string::npos)
      << fvtest::RunTool({"pdffonts", out}).output;

  // A handler that prints the document itself: nothing reaches the printer.
  FakeHandler claiming;
  claiming.claim = 1;
  claiming.printResult = 0;
  HandlerProvider claimingProvider(&claiming);
  Layout c({kLetter, kLetter, kLetter});
  c.processor = std::make_unique<CPDE_PrinterProcesser>(&c.doc, u"/tmp/doc.pdf", &claimingProvider);
  c.printer.Init(&c.settings, c.processor.get(), nullptr, &claimingProvider);
  c.settings.pageRangeType = 3;
  c.settings.NewEntry(2);
  c.settings.NewEntry(0);
  RecordingDC none;
  // The job still counts as successful when the handler printed it, although the recording device
  // saw no call at all.
  ASSERT_EQ(PrintOn(c, none), 1);
  EXPECT_TRUE(none.calls.empty());
  // Entries hold page indices from 0, the handler gets page numbers from 1, in the order of the
  // entries: 2, 0 becomes 3, 1.
  EXPECT_EQ(claiming.pagesGiven, (std::vector<int>{3, 1}));
}

TEST(PrintRender, LayersThatDoNotPrintStayHiddenInTheFile) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  Layout l({kLetter});
  // A layer that is off: its text must not print.
  const DWORD ocg = l.AddLayer("Draft", true);
  auto* pFont = new CPDF_Dictionary;
  pFont->SetAtName("Type", "Font");
  pFont->SetAtName("Subtype", "Type1");
  pFont->SetAtName("BaseFont", "Helvetica");
  auto* pFonts = new CPDF_Dictionary;
  pFonts->SetAtReference("F1", &l.doc, l.doc.AddIndirectObject(pFont));
  auto* pProperties = new CPDF_Dictionary;
  // The content stream names its layer only as /L1; this entry ties that name to the layer object.
  // Without it the marked text would belong to no known layer.
  pProperties->SetAtReference("L1", &l.doc, ocg);
  auto* pResources = new CPDF_Dictionary;
  pResources->SetAt("Font", pFonts);
  pResources->SetAt("Properties", pProperties);
  l.doc.GetPage(0)->SetAt("Resources", pResources);
  // "Final" stands outside the marked section and "Draft" between BDC and EMC. Finding the first
  // proves that text can be extracted, so the absence of the second means it was hidden.
  l.SetContent(0, "BT /F1 24 Tf 72 700 Td (Final) Tj ET /OC /L1 BDC BT /F1 24 Tf 72 600 Td (Draft) Tj ET EMC");
  l.printer.Init(&l.settings, l.processor.get(), nullptr, nullptr);
  l.AddAllPages();
  l.settings.paperSizeByPage = 0;
  l.settings.printToFile = 1;
  QTemporaryDir dir;
  const std::string out = QDir(dir.path()).filePath("layers.pdf").toStdString();
  platform::PrinterDC file(u"", nullptr);
  file.SetOutputPath(CFX_WideString::FromUTF8(out.c_str()));
  l.printer.ReadDeviceCaps(&file, -1);
  l.printer.LayOut();
  ASSERT_EQ(l.printer.PrintDocument(&file, 1, 1), 1);
  const std::string text = fvtest::PdfToText(out).output;
  EXPECT_NE(text.find("Final"), std::string::npos) << text;
  EXPECT_EQ(text.find("Draft"), std::string::npos) << text;
  EXPECT_EQ(fvtest::QpdfCheck(out).status, 0);
}
