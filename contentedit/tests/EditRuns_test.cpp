// Paragraph edit runs in the running editor as a whole: a run without
// changes writes and records nothing, a committed run is one undo step whose
// undo and redo restore the page, its text and its paragraphs, untouched
// pages keep their streams, other renderers draw the edited page as we do,
// and text of other scripts and fonts goes through.

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_Undo.h"
#include "app/core/CPE_AppImpl.h"
#include "app/shell/CPE_App.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/richedit/CPDE_CE_ParaRichEdit.h"
#include "contentedit/tests/content_editor_env.h"
#include "contentedit/tools/CPDE_CE_AddTextToolHandler.h"
#include "contentedit/tools/CPDE_CE_EditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "contentedit/undo/CFX_TCUndoItem.h"
#include "contentedit/undo/CPDE_CE_PathObjsUndoItem.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace cetest {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The decoded content of the page as the document holds it now.
std::string ContentOf(IPDE_PEDocument* pDoc, int page) {
  CPDF_Dictionary* pDict = pDoc->GetPDFDocument()->GetPage(page);
  CPDF_Stream* pStream = pDict ? pDict->GetStream("Contents") : nullptr;
  if (!pStream) return std::string();
  CPDF_StreamAcc acc;
  acc.LoadAllData(pStream, FALSE);
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

std::vector<int32_t> ParagraphIds(ContentEditorTest& t, int page = 0) {
  std::vector<int32_t> ids;
  IPDE_PEPage* pPage = t.Document()->GetPage(page);
  if (CE_ParaList* pList = t.Module()->GetParaBuilder()->GetPageParas(t.Document(), pPage))
    for (const CE_ParaInfo& p : *pList) ids.push_back(p.id);
  return ids;
}

// A page drawn at 72 dpi by mutool, pdftoppm or our engine (pdfprobe).
std::unique_ptr<CFX_DIBitmap> Draw(const std::string& tool, const std::string& pdf, const std::string& out) {
  fvtest::ToolResult r;
  if (tool == "mutool") {
    r = fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", out, pdf, "1"});
  } else if (tool == "pdftoppm") {
    r = fvtest::RunTool({"pdftoppm", "-r", "72", "-png", "-singlefile", pdf, out.substr(0, out.size() - 4)});
  } else {
    const std::string probe = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pdfprobe").string();
    r = fvtest::RunTool({probe, "render", pdf, "1", "72", out});
  }
  return r.status == 0 ? fvtest::LoadImageFile(out) : nullptr;
}

// The pixels of a band of rows (y from the top) of both images agree.
::testing::AssertionResult BandsAgree(const CFX_DIBitmap& a, const CFX_DIBitmap& b, int top, int bottom) {
  long differ = 0, pixels = 0;
  for (int y = top; y < bottom && y < a.GetHeight() && y < b.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth() && x < b.GetWidth(); ++x, ++pixels) {
      const FX_ARGB p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 64) {
          ++differ;
          break;
        }
    }
  if (pixels > 0 && differ <= pixels / 500) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differ << " of " << pixels << " pixels differ in rows " << top << "-"
                                       << bottom;
}

class EditRuns : public ContentEditorTest {};

TEST_F(EditRuns, ARunWithoutChangesWritesAndRecordsNothing) {
  ASSERT_NE(OpenPdf("still.pdf", MakeTextPdf({Paragraph({"Hello world", "second line"})})), nullptr);
  const std::string before = ContentOf(Document(), 0);
  ChooseEditTool();
  ClickAt(74, 704);
  ASSERT_TRUE(EditTool()->IsEditing());
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  ClickOutside();
  EXPECT_FALSE(EditTool()->IsEditing());
  EXPECT_FALSE(Document()->IsModified());
  EXPECT_FALSE(GetUndo(Host())->CanUndo(Document()));
  EXPECT_EQ(ContentOf(Document(), 0), before);
  // The hidden objects have their own render mode back.
  EXPECT_EQ(ContentOf(Document(), 0).find("3 Tr"), std::string::npos);
}

// Writing a paragraph back whose list names an object the page does not
// hold: the paragraph before the change keeps a copy of it with index -1,
// and so does its change record; the removal step leaves it out.
TEST_F(EditRuns, AnOldObjectOffThePageIsRecordedAsACopyWithoutIndex) {
  ASSERT_NE(OpenPdf("off.pdf", MakeTextPdf({Paragraph({"Hello world"}), Paragraph({"Other page"})})), nullptr);
  ChooseEditTool();
  ClickAt(74, 704);
  ASSERT_TRUE(EditTool()->IsEditing());
  CPDE_CE_ParaRichEdit* pRich = EditTool()->GetRichEdit();
  ParaEditContext context = *pRich->GetContext(0);
  IPDE_PEPage* pOtherPage = Document()->GetPage(1);
  if (!pOtherPage->IsParsed()) pOtherPage->ParsePage();
  CPDF_Page* pOther = pOtherPage->GetPDFPage();
  ASSERT_NE(pOther, nullptr);
  const FX_POSITION foreign = pOther->GetObjectPosByIndex(0);
  CPDF_PageObject* pForeign = pOther->GetObjectAt(foreign);
  ASSERT_NE(pForeign, nullptr);
  context.paragraph.positions.push_back(foreign);
  context.paragraph.objects.push_back(pForeign);
  context.paragraph.indices.push_back(0);
  // Arrays of their own: the run's objects stay where they are.
  ParaRichEditArrs arrs;
  ParaCommitRecord record;
  pRich->CommitParagraph(context, &arrs, pRich->GetEdit(0), record);
  const CE_ParaInfo* pBefore = nullptr;
  for (const CE_ParaInfo& p : record.parasBefore)
    if (p.id == context.paragraph.id) pBefore = &p;
  ASSERT_NE(pBefore, nullptr);
  ASSERT_EQ(pBefore->objects.size(), 2u);
  EXPECT_NE(pBefore->indices[0], -1);
  EXPECT_EQ(pBefore->indices[1], -1);
  ASSERT_NE(pBefore->objects[1], nullptr);
  EXPECT_NE(pBefore->objects[1], pForeign);
  EXPECT_EQ(pBefore->objects[1]->GetType(), pForeign->GetType());
  EXPECT_EQ(pBefore->objects[1]->GetRect().left, pForeign->GetRect().left);
  ASSERT_EQ(record.undoChanges.size(), 1u);
  ASSERT_EQ(record.undoChanges[0].pairs.size(), 2u);
  EXPECT_EQ(record.undoChanges[0].pairs[1], std::make_pair(pBefore->objects[1], -1));
  ASSERT_EQ(record.unplacedCopies.size(), 1u);
  EXPECT_EQ(record.unplacedCopies[0].get(), pBefore->objects[1]);
}

TEST_F(EditRuns, UndoAndRedoRestoreTheTextAndTheParagraphs) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  const std::string original = WriteFile("original.pdf", MakeTextPdf({Paragraph({"Hello world"})}));
  ASSERT_NE(OpenPdf("undo.pdf", MakeTextPdf({Paragraph({"Hello world"})})), nullptr);
  const std::vector<int32_t> idsBefore = ParagraphIds(*this);
  ChooseEditTool();
  ClickAt(74, 704);
  Key(Qt::Key_End, Qt::ControlModifier);
  Type(u" again");
  ClickOutside();
  EXPECT_EQ(PageText(), "Hello world again");
  const std::string edited = ContentOf(Document(), 0);
  ASSERT_TRUE(GetUndo(Host())->CanUndo(Document()));

  Undo();
  EXPECT_EQ(PageText(), "Hello world");
  EXPECT_EQ(ParagraphIds(*this), idsBefore);
  Redo();
  EXPECT_EQ(PageText(), "Hello world again");
  EXPECT_EQ(ContentOf(Document(), 0), edited);
  Undo();
  Save();
  EXPECT_EQ(TextOf(SavedPath()), "Hello world");
  // And drawn as the original was.
  std::unique_ptr<CFX_DIBitmap> now = Draw("pdfprobe", SavedPath(), dir_.Child("undone.png"));
  std::unique_ptr<CFX_DIBitmap> before = Draw("pdfprobe", original, dir_.Child("original.png"));
  ASSERT_TRUE(now && before);
  EXPECT_TRUE(BandsAgree(*now, *before, 0, before->GetHeight()));
}

TEST_F(EditRuns, UntouchedPagesKeepTheirStreamsAndAnIncrementalSaveHoldsTheChange) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_NE(OpenPdf("two.pdf", MakeTextPdf({Paragraph({"First page"}), Paragraph({"Second page"})})), nullptr);
  const std::string secondBefore = ContentOf(Document(), 1);
  CPDF_Dictionary* pSecond = Document()->GetPDFDocument()->GetPage(1);
  const DWORD secondContents = pSecond->GetStream("Contents")->GetObjNum();
  ChooseEditTool();
  ClickAt(74, 704);
  Key(Qt::Key_End, Qt::ControlModifier);
  Type(u"!");
  ClickOutside();
  EXPECT_EQ(ContentOf(Document(), 1), secondBefore);
  EXPECT_EQ(Document()->GetPDFDocument()->GetPage(1)->GetStream("Contents")->GetObjNum(), secondContents);

  const std::string original = ReadFile(SavedPath());
  const std::string update = dir_.Child("update.pdf");
  CPDF_Creator creator(Document()->GetPDFDocument());
  ASSERT_TRUE(creator.Create(update.c_str(), FPDFCREATE_INCREMENTAL));
  const std::string bytes = ReadFile(update);
  ASSERT_GT(bytes.size(), original.size());
  EXPECT_EQ(bytes.compare(0, original.size(), original), 0);
  // The update holds the first page and its new objects, not the second
  // page nor its stream.
  std::set<int> written;
  const std::string tail = bytes.substr(original.size());
  const std::regex header("(\\d+) 0 obj");
  for (auto it = std::sregex_iterator(tail.begin(), tail.end(), header); it != std::sregex_iterator(); ++it)
    written.insert(std::stoi((*it)[1]));
  EXPECT_EQ(written.count(static_cast<int>(secondContents)), 0u);
  EXPECT_EQ(written.count(static_cast<int>(pSecond->GetObjNum())), 0u);
  EXPECT_EQ(written.count(static_cast<int>(Document()->GetPDFDocument()->GetPage(0)->GetStream("Contents")->GetObjNum())),
            1u);
  EXPECT_EQ(fvtest::QpdfCheck(update).status, 0);
  EXPECT_EQ(TextOf(update), "First page!");
}

TEST_F(EditRuns, OtherRenderersDrawTheEditedPageAsWeDo) {
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  ASSERT_TRUE(fvtest::NeedTool("pdftoppm"));
  TextPage page = Paragraph({"Hello world", "a second line of text"});
  TextLine other;
  other.y = 300;
  other.text = "Untouched text far below";
  page.lines.push_back(other);
  const std::string bytes = MakeTextPdf({page});
  const std::string before = WriteFile("before.pdf", bytes);
  ASSERT_NE(OpenPdf("draw.pdf", bytes), nullptr);
  ChooseEditTool();
  ClickAt(74, 704);
  Key(Qt::Key_End, Qt::ControlModifier);
  Type(u" and more words");
  ClickOutside();
  Save();
  const std::string path = SavedPath();
  std::vector<std::unique_ptr<CFX_DIBitmap>> drawn;
  for (const char* tool : {"mutool", "pdftoppm", "pdfprobe"}) {
    drawn.push_back(Draw(tool, path, dir_.Child(std::string(tool) + ".png")));
    ASSERT_NE(drawn.back(), nullptr) << tool;
  }
  EXPECT_TRUE(fvtest::ImagesAgree(*drawn[0], *drawn[1]));
  EXPECT_TRUE(fvtest::InkAgrees(*drawn[0], *drawn[1]));
  EXPECT_TRUE(fvtest::ImagesAgree(*drawn[0], *drawn[2]));
  EXPECT_TRUE(fvtest::InkAgrees(*drawn[0], *drawn[2]));
  // Away from the edited paragraph (page y 600 and below: rows from 192 on)
  // the page is drawn as it was.
  std::unique_ptr<CFX_DIBitmap> original = Draw("mutool", before, dir_.Child("before.png"));
  ASSERT_NE(original, nullptr);
  EXPECT_TRUE(BandsAgree(*original, *drawn[0], 192, original->GetHeight()));
  EXPECT_FALSE(BandsAgree(*original, *drawn[0], 80, 110));
}

// Text as a reader compares it: compatibility forms (Arabic presentation
// forms, which the written glyphs map to) folded, direction marks dropped.
std::string Folded(const std::string& text) {
  QString s = QString::fromStdString(text).normalized(QString::NormalizationForm_KC);
  s.remove(QChar(0x202B)).remove(QChar(0x202C)).remove(QChar(0x200F));
  return s.toStdString();
}

// Scripts typed with the add-text tool into a blank page, in the fonts the
// font map finds for them, read back by pdftotext.
TEST_F(EditRuns, TextOfOtherScriptsIsWrittenAndReadBack) {
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-dejavu-core"));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-wqy-microhei"));
  const struct {
    const char* name;
    std::u16string text;
    const char* expected;
  } cases[] = {
      {"Cyrillic", u"Привет мир", "Привет мир"},
      {"CJK", u"中文文字", "中文文字"},
      {"Latin with accents", u"Grüße à bientôt", "Grüße à bientôt"},
      {"Arabic", u"مرحبا بالعالم", "مرحبا بالعالم"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenPdf("blank.pdf", MakeTextPdf({TextPage()})), nullptr);
    ChooseAddTextTool();
    ClickAt(100, 600);
    ASSERT_TRUE(AddTextTool()->IsEditing());
    Type(c.text);
    ClickOutside();
    Save();
    EXPECT_EQ(Folded(TextOf(SavedPath())), c.expected);
    EXPECT_EQ(fvtest::QpdfCheck(SavedPath()).status, 0);
    // A font whose codes are glyph indices carries its program.
    const fvtest::ToolResult fonts = fvtest::RunTool({"pdffonts", SavedPath()});
    std::istringstream lines(fonts.output);
    for (std::string line; std::getline(lines, line);)
      if (line.find("Identity-") != std::string::npos) {
        EXPECT_TRUE(std::regex_search(line, std::regex("Identity-[HV] +yes"))) << line;
      }
    // Other readers find the glyphs we drew.
    std::vector<std::unique_ptr<CFX_DIBitmap>> drawn;
    for (const char* tool : {"pdfprobe", "mutool", "pdftoppm"}) {
      drawn.push_back(Draw(tool, SavedPath(), dir_.Child(std::string(tool) + ".png")));
      ASSERT_NE(drawn.back(), nullptr) << tool;
      if (drawn.size() > 1) {
        EXPECT_TRUE(fvtest::ImagesAgree(*drawn[0], *drawn.back())) << tool;
        EXPECT_TRUE(fvtest::InkAgrees(*drawn[0], *drawn.back())) << tool;
      }
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace cetest
