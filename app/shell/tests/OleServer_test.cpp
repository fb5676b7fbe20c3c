/*
 * Tests the rules behind embedding a PDF in another application's document: the stream format, the
 * accepted file kinds, container commands, the item picture, and the verb, key and read-mode
 * decisions of the in-place frame. Most tests walk a table of inputs and expected results through
 * plain functions, so no container application or window is needed. Small PDFs are built in memory
 * by PdfWithPage and parsed by Open.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/shell/ole_inplace_rules.h"
#include "app/shell/ole_server_logic.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/ScopedTempDir.h"
#include "testing/pdf_bytes.h"

namespace {

// The objects are numbered from 1 in list order, so references such as "3 0 R" depend on their
// places. The stream's Length comes from the content and stays right for any drawing commands.
std::string PdfWithPage(const std::string& mediaBox, const std::string& content = "") {
  return fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Contents 4 0 R >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"});
}

// Returns null when the parse fails. The parser is given a pointer to the bytes, which the calling
// test's table keeps alive for as long as the parser exists.
std::unique_ptr<CPDF_Parser> Open(const std::string& bytes) {
  auto parser = std::make_unique<CPDF_Parser>();
  if (parser->StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) != 0)
    return nullptr;
  return parser;
}

}  // namespace

TEST(OleServer, StreamRoundTripsAndBareFiles) {
  // Holds the marker text inside the PDF itself: the reader must stop at the second marker of the
  // header and not be misled by a later one.
  const std::string pdf = "%PDF-1.7\n...%DocumentOle: inside the file\n%%EOF\n";
  struct Case {
    CFX_WideString path;
    std::string stream;  // empty: written from path and pdf
    int bHeader;
    CFX_WideString expectedPath;
    // Counts UTF-8 bytes, not characters. Each marker takes 13; the path with umlauts and the euro
    // sign has 23 characters but 27 bytes, so its PDF starts at 13 + 27 + 13 = 53.
    size_t expectedOffset;
  } cases[] = {
      {u"/home/a/a.pdf", "", 1, u"/home/a/a.pdf", 13 + 13 + 13},
      {u"/home/ä/Übersicht €.pdf", "", 1, u"/home/ä/Übersicht €.pdf", 13 + 27 + 13},
      {u"", "", 0, u"", 0},                        // no path: the bare file
      {u"", pdf, 0, u"", 0},                       // a stream that is a PDF
      {u"", "%DocumentOle:/x.pdf%PDF-1.7", 0, u"", 0},  // second marker missing
      {u"", std::string("%DocumentOle:") + std::string(40000, 'p') + "%DocumentOle:" + pdf, 0, u"", 0},
  };
  for (const Case& c : cases) {
    const std::string stream = c.stream.empty() ? WriteOleStream(c.path, pdf) : c.stream;
    // A header that is not accepted turns the whole stream into a bare file at offset 0. That
    // holds for the 40000-byte path as well, though both of its markers are present.
    const OleStreamContent content = ReadOleStream(stream);
    EXPECT_EQ(content.bHeader, c.bHeader) << c.path.UTF8Encode().c_str();
    EXPECT_EQ(content.path, c.expectedPath);
    EXPECT_EQ(content.pdfOffset, c.expectedOffset);
    if (c.stream.empty()) {
      EXPECT_EQ(stream.substr(content.pdfOffset), pdf);
    }
  }
  // The header of a written stream, byte for byte.
  EXPECT_EQ(WriteOleStream(u"/a.pdf", "%PDF"), "%DocumentOle:/a.pdf%DocumentOle:%PDF");
  // A path beyond the limit is not written.
  EXPECT_EQ(WriteOleStream(CFX_WideString::FromUTF8(std::string(kOleStreamMaxPath + 1, 'x')), "%PDF"), "%PDF");
}

TEST(OleServer, NewEmbeddingTakesOnlyDocumentKinds) {
  fvtest::ScopedTempDir dir;
  struct Case {
    const char* name;
    std::string content;
    int expected;
  } cases[] = {
      {"a.pdf", "%PDF-1.4\n", 1},
      {"b.bin", "  %PDF-1.4 after blanks", 1},
      {"c.fdf", "%FDF-1.2\n", 1},
      {"d.ole", "%DocumentOle:/x.pdf%DocumentOle:%PDF", 1},
      {"e.xfdf", "<?xml version=\"1.0\"?>\n<xfdf xmlns=\"http://ns.adobe.com/xfdf/\"></xfdf>", 1},
      {"f.xdp", "<?xml version=\"1.0\"?><xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"/>", 1},
      {"g.txt", "plain text", 0},
      {"h.xml", "<?xml version=\"1.0\"?><html/>", 0},
  };
  // The content decides, not the extension: a .bin with blanks before its PDF header is taken,
  // while a well-formed .xml with another root element is not.
  for (const Case& c : cases) {
    const std::string path = dir.path() + "/" + c.name;
    std::ofstream(path, std::ios::binary) << c.content;
    EXPECT_EQ(IsEmbeddableFile(CFX_WideString::FromUTF8(path)), c.expected) << c.name;
  }
  EXPECT_EQ(IsEmbeddableFile(CFX_WideString::FromUTF8(dir.path() + "/missing.pdf")), 0);
  EXPECT_EQ(IsEmbeddableFile(CFX_WideString()), 0);
}

TEST(OleServer, ContainerCommandsAreAppliedAndAnsweredNotImplemented) {
  OleContainerState state;
  std::vector<int> shows;
  state.showInPlaceFrame = [&shows](int bShow) { shows.push_back(bShow); };
  // The answer is the same whether or not a command had an effect, so the state is what tells them
  // apart. 50 sets the name, 51 the owner window and 52 shows or hides the frame; 53 changes
  // nothing here, and the empty text sent with 51 does not clear the name.
  EXPECT_EQ(ExecOleContainerCommand(state, 50, u"Report.pdf", 0), kOleNotImplemented);
  EXPECT_EQ(ExecOleContainerCommand(state, 51, u"", 0x1234), kOleNotImplemented);
  EXPECT_EQ(ExecOleContainerCommand(state, 52, u"", 1), kOleNotImplemented);
  EXPECT_EQ(ExecOleContainerCommand(state, 52, u"", 0), kOleNotImplemented);
  EXPECT_EQ(ExecOleContainerCommand(state, 53, u"x", 9), kOleNotImplemented);
  EXPECT_EQ(state.displayName, CFX_WideString(u"Report.pdf"));
  EXPECT_EQ(state.ownerWindow, 0x1234);
  EXPECT_EQ(shows, (std::vector<int>{1, 0}));
  // Has no show callback, so command 52 must cope with an empty function.
  OleContainerState noDocument;
  EXPECT_EQ(ExecOleContainerCommand(noDocument, 52, u"", 1), kOleNotImplemented);
}

TEST(OleServer, ItemPictureSizesAndBrokenPages) {
  struct Case {
    std::string bytes;
    int width, height;
  } cases[] = {
      {PdfWithPage("[0 0 612 792]", "0 0 1 rg 10 10 50 50 re f"), 612, 792},
      {PdfWithPage("[0 0 595.3 841.9]"), 595, 841},
      {fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}), 0, 0},
      // The first page is missing.
      {fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [9 0 R] /Count 1 >>"}), 0, 0},
      // The first page is not a dictionary.
      {fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "42"}),
       0, 0},
  };
  for (const Case& c : cases) {
    auto parser = Open(c.bytes);
    // The broken documents must still parse; it is the picture that has to cope with a first page
    // that is absent or of the wrong type.
    ASSERT_TRUE(parser);
    const OlePicture picture = RenderOleItemPicture(parser->GetDocument());
    // The extents are the same even when there is no page, while the pixel size and the bitmap
    // depend on one. Fractions are cut, not rounded: 841.9 gives 841.
    EXPECT_EQ(picture.cx, -600);
    EXPECT_EQ(picture.cy, -600);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(picture.bitmap != nullptr, c.width > 0);
    if (c.width == 612) {
      // White page, the blue square drawn at the bottom left.
      EXPECT_EQ(picture.bitmap->GetPixel(300, 100) & 0xFFFFFF, 0xFFFFFFu);
      // PDF coordinates rise from the bottom and bitmap rows from the top. The square covers 10 to
      // 60 on both axes, so row 792 - 30 = 762 lies inside it. The mask leaves out the top byte.
      EXPECT_EQ(picture.bitmap->GetPixel(30, 792 - 30) & 0xFFFFFF, 0x0000FFu);
    }
  }
  EXPECT_EQ(RenderOleItemPicture(nullptr).bitmap, nullptr);
}

TEST(OleServer, VerbUpdateModeRule) {
  struct Case {
    int bActiveDocument, nVerb, bInUpdateMode, expected;
  } cases[] = {
      {1, -1, 0, 0}, {1, -5, 0, 0},  // an Active Document shown or activated in place
      {1, 0, 0, 1},  {0, -1, 0, 1},  {0, 0, 0, 1},
      {0, 0, 1, 0},                  // once only
  };
  // A switch happens unless the mode is already on or an Active Document gets verb -1 or -5; verb
  // 0 switches an Active Document too.
  for (const Case& c : cases)
    EXPECT_EQ(OleVerbSwitchesToUpdateMode(c.bActiveDocument, c.nVerb, c.bInUpdateMode), c.expected)
        << c.bActiveDocument << " " << c.nVerb << " " << c.bInUpdateMode;
}

TEST(InPlaceFrame, AcceleratorTranslation) {
  // A table with Ctrl+keypad minus (zoom out), Ctrl+C (copy), F4 (a manager command), Ctrl+O.
  auto find = [](WORD vk, BYTE flags) -> UINT {
    const bool ctrl = flags & kAccelControl;
    // Knows only the keypad key, 0x6D. The lookup of 189 with Ctrl therefore gives 0, and the
    // expected 3001 can come only from a second lookup.
    if (vk == 0x6D && ctrl) return 3001;
    // Gives the command wherever the focus is, so the 0 expected for Copy outside the page view
    // must come from TranslateInPlaceKey itself.
    if (vk == 'C' && ctrl) return 57634;
    if (vk == 'O' && ctrl && !(flags & kAccelShift)) return 57601;
    if (vk == 0x73) return 4000;
    return 0;
  };
  // Claims 4000 alone. The table finds that command for F4, yet the translation must give 0 and
  // leave it to the manager.
  auto manager = [](UINT command) { return command == 4000 ? 1 : 0; };
  struct Case {
    InPlaceKey key;
    UINT expected;
  } cases[] = {
      {{'O', 1, 0, 0, 0, 0}, 57601},
      {{'O', 1, 1, 0, 0, 0}, 0},      // Shift makes it another key
      {{189, 1, 0, 0, 0, 0}, 3001},   // Ctrl+minus retried as keypad minus
      {{189, 0, 0, 0, 0, 0}, 0},      // only with Ctrl
      {{'C', 1, 0, 0, 0, 0}, 0},      // Copy only for the page view
      {{'C', 1, 0, 0, 0, 1}, 57634},
      {{'O', 1, 0, 1, 1, 0}, 0},      // AltGr types a character
      {{0x73, 0, 0, 0, 0, 0}, 0},     // the manager's own command
  };
  for (const Case& c : cases)
    EXPECT_EQ(TranslateInPlaceKey(c.key, find, manager), c.expected) << c.key.vk << " ctrl " << c.key.bCtrl;
}

TEST(InPlaceFrame, PageModePanelsAndReadModeBar) {
  // The second mode counts only while the first is "UseInitialView"; any mode without a panel
  // gives null, not an empty name.
  EXPECT_STREQ(PanelForPageMode("UseInitialView", "UseOutlines"), "ShowHideBookmarks");
  EXPECT_STREQ(PanelForPageMode("UseInitialView", "UseThumbs"), "ShowHideThumbnails");
  EXPECT_STREQ(PanelForPageMode("UseInitialView", "UseOC"), "ShowHideOptCont");
  EXPECT_STREQ(PanelForPageMode("UseInitialView", "UseAttachments"), "ShowHideFileAttachment");
  EXPECT_EQ(PanelForPageMode("UseInitialView", ""), nullptr);
  EXPECT_EQ(PanelForPageMode("UseInitialView", "FullScreen"), nullptr);
  EXPECT_EQ(PanelForPageMode("UseNone", "UseOutlines"), nullptr);

  // For a height of 600 the band runs from 535 to 605, both included: 65 above the bottom edge and
  // 5 below it.
  EXPECT_EQ(IsInReadModeBand(534, 600), 0);
  EXPECT_EQ(IsInReadModeBand(535, 600), 1);
  EXPECT_EQ(IsInReadModeBand(605, 600), 1);
  EXPECT_EQ(IsInReadModeBand(606, 600), 0);
  int x = 0, y = 0;
  // Centred across and 70 above the bottom: (800 - 300) / 2 = 250 and 600 - 70 = 530. A window
  // narrower than the bar, or a last argument of 1, gives no place.
  EXPECT_TRUE(PlaceReadModeToolbar(800, 600, 300, 0, &x, &y));
  EXPECT_EQ(x, 250);
  EXPECT_EQ(y, 530);
  EXPECT_FALSE(PlaceReadModeToolbar(200, 600, 300, 0, &x, &y));
  EXPECT_FALSE(PlaceReadModeToolbar(800, 600, 300, 1, &x, &y));
}
