// Notes and text markup of other producers served by their handlers (made,
// selected, moved, redrawn), the XFDF of notes and markup, and a scene of
// the editor for a person to look at: with FOLIVANE_SCENE_SECONDS set the
// window stays up that many seconds after the checks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/notes/CPDE_TextAnnot.h"
#include "annot/notes/CPDE_TextAnnotAnnotHandler.h"
#include "annot/notes/CPDE_TextAnnotToolHandler.h"
#include "annot/tests/CommentToolsFixture.h"
#include "annot/tests/RenderCompare.h"
#include "annot/textmarkup/CPDE_CommentAnnot.h"
#include "annot/textmarkup/CPDE_CommentAnnotHandler.h"
#include "annot/textmarkup/CPDE_CommentAnnotToolHandler.h"
#include "api/IPDE_CommentsAnnot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

using annottest::CommentToolsFixture;
using annottest::Data;
using annottest::S;
using annottest::FakeTextSelectTool;

// The bytes come back unchanged because the stream is binary. A file that cannot be opened gives
// an empty string, not an error, so callers have to test for empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Adds corpus access and real mouse input to the tools fixture. The preview is looked up through
// the active view at each call, so a document has to be open before Preview() or Click() is used.
class CommentKindsInEditor : public CommentToolsFixture {
 protected:
  // A corpus file's bytes; empty without the corpus.
  static std::string Corpus(const char* name) {
    // A name that is missing from an existing corpus also reads as empty, so a misspelt file name
    // skips its test just as an absent corpus does.
    const std::string dir = fvtest::CorpusDir();
    return dir.empty() ? std::string() : ReadFile(dir + "/pdfjs/" + name);
  }
  CPE_Preview* Preview() { return Frame()->GetActiveView()->GetPreview(); }
  // Takes a point in page coordinates and sends a press and a release to the same device pixel, so
  // the preview sees a click and not a drag. The release waits 20 ms.
  void Click(float x, float y) {
    const PDE_Point p = DeviceAt(View(), x, y);
    QTest::mousePress(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
    QTest::mouseRelease(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y), 20);
  }
};

// One case of the suite below: the corpus file, the subtype looked for on its page, and the exact
// number of annotations of that subtype expected there.
struct CorpusFile {
  const char* name;
  const char* subtype;
  int count;
};

class CorpusComments : public CommentKindsInEditor, public ::testing::WithParamInterface<CorpusFile> {};

// Checks the annotations of one subtype in the open document, redraws them, saves, and then
// compares the saved file with the untouched bytes in an outside renderer.
TEST_P(CorpusComments, GetTheirHandlersAndDrawAsBefore) {
  for (const char* tool : {"qpdf", "pdftoppm"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  const CorpusFile& f = GetParam();
  const std::string bytes = Corpus(f.name);
  if (bytes.empty())
    GTEST_SKIP() << "no corpus";
  ASSERT_NE(OpenTools(bytes), nullptr);
  // The copy makes the comparisons with "Text" and "Caret" below compare characters; on the bare
  // const char* they would compare addresses.
  const std::string subtype = f.subtype;
  int found = 0;
  for (int i = 0; i < Page()->CountAnnots(); ++i) {
    // Annotations that are not CPDE_Annot and those of other subtypes are passed over, so only the
    // subtype under test counts towards found.
    auto* pComment = dynamic_cast<CPDE_Annot*>(Page()->GetAnnot(i));
    if (!pComment || pComment->GetPDFAnnot()->GetSubType() != f.subtype)
      continue;
    ++found;
    IPDE_AnnotHandler* pHandler = pComment->GetAnnotHandler();
    if (subtype == "Text") {
      EXPECT_NE(dynamic_cast<CPDE_TextAnnot*>(pComment), nullptr);
      // Both sides are brought to the same base pointer type, so this tests that the note is
      // served by the module's one handler object and not merely by one of the same class.
      EXPECT_EQ(pHandler, static_cast<IPDE_AnnotHandler*>(Notes()->GetAnnotHandler()));
    } else {
      EXPECT_NE(dynamic_cast<CPDE_CommentAnnot*>(pComment), nullptr);
      EXPECT_EQ(pHandler, static_cast<IPDE_AnnotHandler*>(MarkupModule()->GetHandler(f.subtype)));
    }
    // Redrawn; a caret without "RD" keeps the appearance it came with.
    CPDF_Stream* pBefore = pComment->GetAnnotDict()->GetDict("AP")->GetStream("N");
    // The version is a number taken before the redraw and stays comparable afterwards, even if the
    // redraw puts another stream in the dictionary. The stream is looked up again for the same
    // reason.
    const DWORD version = pBefore ? pBefore->GetDataVersion() : 0;
    pComment->ResetAppearance();
    CPDF_Stream* pAfter = pComment->GetAnnotDict()->GetDict("AP")->GetStream("N");
    ASSERT_NE(pAfter, nullptr);
    if (subtype == "Caret") {
      EXPECT_EQ(pAfter->GetDataVersion(), version);
    }
  }
  // Keeps the loop from passing on nothing: had the carets of the second file not been recognised,
  // found would be 0 instead of 2.
  EXPECT_EQ(found, f.count);
  // Has to come before the checks that follow, which read path_ from disk and not the open
  // document.
  EXPECT_TRUE(Frame()->OnCommand(57603));
  const fvtest::ToolResult check = fvtest::QpdfCheck(path_);
  EXPECT_EQ(check.status, 0) << check.output;
  // Another reader draws the saved page as it drew the file: the
  // regenerated appearances look like the producer's.
  const std::string original = dir_.Child("original.pdf");
  {
    // The inner block ends the stream's life, which flushes and closes the file before the
    // renderer opens it.
    std::ofstream o(original, std::ios::binary);
    o << bytes;
  }
  // Both files go through the same renderer, so a difference between the images comes from the
  // files and not from two ways of drawing.
  std::unique_ptr<CFX_DIBitmap> before = annottest::PopplerRender(original, dir_.Child("before"));
  std::unique_ptr<CFX_DIBitmap> after = annottest::PopplerRender(path_, dir_.Child("after"));
  ASSERT_TRUE(before && after);
  EXPECT_TRUE(fvtest::ImagesAgree(*after, *before));
  EXPECT_TRUE(fvtest::InkAgrees(*after, *before));
}

INSTANTIATE_TEST_SUITE_P(Pdfjs, CorpusComments,
                         ::testing::Values(CorpusFile{"highlight_popup.pdf", "Highlight", 1},
                                           CorpusFile{"issue17215.pdf", "Caret", 2},
                                           CorpusFile{"annotation-text-without-popup.pdf", "Text", 1}),
                         [](const ::testing::TestParamInfo<CorpusFile>& info) {
                           // The subtype becomes the test's name suffix, which must be unique in
                           // the suite and made of letters, digits or underscores. A second file
                           // of the same subtype would need another suffix.
                           return std::string(info.param.subtype);
                         });

TEST_F(CommentKindsInEditor, AnotherProducersNoteIsSelectedMovedAndEdited) {
  const std::string bytes = Corpus("annotation-text-without-popup.pdf");
  if (bytes.empty())
    GTEST_SKIP() << "no corpus";
  ASSERT_NE(OpenTools(bytes), nullptr);
  CPE_AppImpl* pHost = Host();
  pHost->SetCurrentTool(pHost->GetToolByName("Annot"), 1, 0);
  auto* pNote = dynamic_cast<CPDE_TextAnnot*>(Page()->GetFirstAnnotOfType("Text"));
  ASSERT_NE(pNote, nullptr);
  const CFX_FloatRect R = pNote->GetAnnotRect();
  // A click on its icon selects it; the select tool gets it.
  Click(R.left + 5, R.top - 5);
  ASSERT_EQ(Doc()->CountSelectedAnnots(), 1);
  EXPECT_EQ(Doc()->GetSelectedAnnot(0), static_cast<CReader_Annot*>(pNote));
  // A keyboard nudge is a move of the note's own, undoable.
  CFX_FloatRect N = R;
  // Page coordinates grow upwards, so this lifts the note by 10 points; R keeps the place it came
  // from for the undo check at the end.
  N.Translate(0, 10);
  Notes()->GetAnnotHandler()->OnEndMoveToPage(View(), pNote, N, 14);
  EXPECT_FLOAT_EQ(pNote->GetAnnotRect().bottom, R.bottom + 10);
  EXPECT_EQ(TopUndoText(), "Move Tim van der Meij");
  // A double click opens its note (it had no popup: one is made).
  EXPECT_EQ(Notes()->GetAnnotHandler()->OnLButtonDblClk(View(), pNote, 0, PDE_Point()), 1);
  ASSERT_NE(pNote->GetPopup(false), nullptr);
  EXPECT_TRUE(pNote->GetPopup(false)->IsOpen(nullptr));
  // A single undo brings the note back to R, which also shows that opening the popup in between
  // left no step on top of the move.
  Undo()->Undo(Doc());
  EXPECT_FLOAT_EQ(pNote->GetAnnotRect().bottom, R.bottom);
}

TEST_F(CommentKindsInEditor, NotesAndMarkupGoToXfdfAndComeBack) {
  ASSERT_TRUE(fvtest::NeedTool("xmllint"));
  // The objects are numbered by their place in the list, so the annotations are 4, 5 and 6, as
  // /Annots names them. The highlight has two quads, eight numbers each: one from 10 to 200
  // across, a shorter one from 10 to 150.
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R 5 0 R 6 0 R] >>",
      "<< /Type /Annot /Subtype /Text /Rect [300 600 320 620] /Name /Key /C [1 1 0] /NM (n) /T (Ann) /State "
      "(Accepted) /StateModel (Review) >>",
      "<< /Type /Annot /Subtype /Highlight /Rect [10 400 200 440] /QuadPoints [10 440 200 440 10 428 200 428 10 412 "
      "150 412 10 400 150 400] /C [1 1 0] /NM (h) /T (Ann) >>",
      "<< /Type /Annot /Subtype /Caret /Rect [100 300 110 320] /RD [1 2 3 4] /Sy /P /C [0 0 1] /NM (c) /T (Ann) >>",
  });
  ASSERT_NE(OpenTools(bytes), nullptr);
  const std::string out = dir_.Child("comments.xfdf");
  IPDE_CommentsAnnot* pService = Host()->GetCommentsAnnot();
  ASSERT_EQ(pService->ExportXFDF(Doc(), fvtest::W(out)), 1);
  // With --noout the tool only parses the file and reports errors, so this shows that the XML is
  // well formed; the attributes are checked by text search below.
  const fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--noout", out});
  EXPECT_EQ(lint.status, 0) << lint.output;
  const std::string xfdf = ReadFile(out);
  for (const char* attr : {"icon=\"Key\"", "state=\"Accepted\"", "statemodel=\"Review\"",
                           "coords=\"10.000000,440.000000,200.000000,440.000000,10.000000,428.000000,200.000000,"
                           "428.000000,10.000000,412.000000,150.000000,412.000000,10.000000,400.000000,150.000000,"
                           "400.000000\"",
                           "fringe=\"1.000000,2.000000,3.000000,4.000000\"", "symbol=\"paragraph\""})
    EXPECT_NE(xfdf.find(attr), std::string::npos) << attr << "\n" << xfdf;

  // Into an empty copy of the page: the same entries come back.
  for (const char* name : {"n", "h", "c"}) {
    // The originals have to go first. Otherwise the lookups by name after the import would find
    // them and pass even if nothing had been read from the file.
    CPDE_MarkupAnnot* p = ByName(Page(), name);
    ASSERT_NE(p, nullptr);
    Page()->DeleteAnnot(p);
  }
  ASSERT_EQ(pService->ImportXFDF(Doc(), fvtest::W(out), 1), 1);
  // Looked up afresh, as the earlier annotations were deleted. The casts also check that the
  // imported entries have the classes of their kinds and are not plain annotations.
  auto* pNote = dynamic_cast<CPDE_TextAnnot*>(ByName(Page(), "n"));
  auto* pHighlight = dynamic_cast<CPDE_CommentAnnot*>(ByName(Page(), "h"));
  auto* pCaret = dynamic_cast<CPDE_CommentAnnot*>(ByName(Page(), "c"));
  ASSERT_TRUE(pNote && pHighlight && pCaret);
  EXPECT_EQ(S(pNote->GetAnnotDict()->GetString("Name")), "Key");
  EXPECT_EQ(S(pNote->GetState()), "Accepted");
  EXPECT_EQ(pHighlight->GetAnnotDict()->GetArray("QuadPoints")->GetCount(), 16u);
  // Index 10 is the second x of the second quad: eight numbers for the first quad, then 10, 412,
  // 150. It tells the two quads apart, since the first one has 200 there.
  EXPECT_FLOAT_EQ(pHighlight->GetAnnotDict()->GetArray("QuadPoints")->GetNumber(10), 150);
  const CFX_FloatRect rd = pCaret->GetRD();
  EXPECT_EQ((std::vector<float>{rd.left, rd.bottom, rd.right, rd.top}), (std::vector<float>{1, 2, 3, 4}));
  // The file spells the symbol "paragraph", so the import has to turn it back into the name P.
  EXPECT_EQ(S(pCaret->GetAnnotDict()->GetString("Sy")), "P");
}

TEST_F(CommentKindsInEditor, SceneAnOpenNoteAndASelectedHighlight) {
  CPE_Preview* pPreview = OpenTools(annottest::TextPage());
  ASSERT_NE(pPreview, nullptr);
  Frame()->resize(1400, 900);
  Frame()->show();
  pPreview->ApplyZoom(1, 0.9f);
  pPreview->FinishRendering();
  QApplication::processEvents();
  // A highlight over the second line, selected with the focus (inverted
  // text, red outline) ...
  CPDE_CommentAnnotToolHandler* pHighlighter = MarkupModule()->GetTool("Highlight");
  Host()->SetCurrentTool(pHighlighter, 1, 0);
  // The fake stands in for selecting text with the mouse. It has to hold the run before
  // CreateFromSelection is called, which makes the highlight from the selection.
  fake_.Select(0, {FakeTextSelectTool::Run(72, 240, 677, 691)});
  ASSERT_EQ(pHighlighter->CreateFromSelection(nullptr), 1);
  CReader_Annot* pHighlight = Page()->GetFirstAnnotOfType("Highlight");
  ASSERT_NE(pHighlight, nullptr);
  // ... and a note placed beside the first line with its popup open.
  CPDE_TextAnnot* pNote = Notes()->GetTool()->PlaceNote(View(), 360, 715);
  ASSERT_NE(pNote, nullptr);
  // Unlike the corpus note above, a note placed by the tool has its popup at once, without a
  // double click.
  ASSERT_NE(pNote->GetPopup(false), nullptr);
  pNote->GetPopup(false)->SetNoteText(u"Check the second line.", nullptr);
  Host()->SetCurrentTool(Host()->GetToolByName("Annot"), 1, 0);
  Select({pHighlight});
  Doc()->SetFocusAnnot(pHighlight, 0);
  // Selecting and focusing the highlight must not close the note's popup, and the highlight must
  // be the only selected comment; the scene shows both states together.
  EXPECT_TRUE(pNote->GetPopup(false)->IsOpen(nullptr));
  EXPECT_EQ(Doc()->CountSelectedAnnots(), 1);
  // update() only schedules a repaint; processing the events carries it out, so the window shows
  // the final state before the wait.
  pPreview->update();
  QApplication::processEvents();
  Linger();
}

}  // namespace
