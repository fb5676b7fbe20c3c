// Page-object undo steps on a document no view shows: each step changes the
// objects and writes the page's content again, so a file saved after undo
// or redo reads back the state the step restored.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contentedit/paragraphs/CE_EnginePageView.h"
#include "contentedit/tests/content_editor_env.h"
#include "contentedit/undo/CFX_TCUndoItem.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"

namespace cetest {
namespace {

// The text objects in page order, each with its baseline.
std::string Order(const std::vector<TextRun>& runs) {
  std::string out;
  for (const TextRun& r : runs)
    out += (out.empty() ? "" : " ") + r.text + "@" + std::to_string(static_cast<int>(std::lround(r.y)));
  return out;
}

struct StepCase {
  const char* name;
  // Changes the page as an edit did and makes the step that records it.
  std::function<CFX_TCUndoItem*(CE_EngineDocument&, CPDF_Page*)> make;
  const char* undone;  // text objects of the saved page (Order)
  const char* redone;
};

CPDF_PageObject* At(CPDF_Page* pPage, int index) { return pPage->GetObjectAt(pPage->GetObjectPosByIndex(index)); }

TEST(ContentUndoItems, StepsWithoutAViewChangeTheObjectsAndTheStream) {
  const StepCase cases[] = {
      {"objects added",
       [](CE_EngineDocument& doc, CPDF_Page* pPage) {
         CPDF_PageObject* pNew = At(pPage, 2)->Clone();
         pNew->Transform(CFX_Matrix(1, 0, 0, 1, 0, -100));
         pPage->InsertObject(pPage->GetObjectPosByIndex(2), pNew);
         const std::vector<int> list = {3};
         const std::vector<CPDF_PageObject*> copies = {pNew->Clone()};
         return new CFX_TCUndoItem(nullptr, 1, nullptr, &list, nullptr, &copies, doc.GetPage(0), &doc);
       },
       "One@700 Two@680 Three@660", "One@700 Two@680 Three@660 Three@560"},
      {"objects deleted",
       [](CE_EngineDocument& doc, CPDF_Page* pPage) {
         const std::vector<CPDF_PageObject*> copies = {At(pPage, 1)->Clone()};
         pPage->RemoveObject(pPage->GetObjectPosByIndex(1));
         const std::vector<int> list = {1};
         return new CFX_TCUndoItem(nullptr, 3, &list, nullptr, &copies, nullptr, doc.GetPage(0), &doc);
       },
       "One@700 Two@680 Three@660", "One@700 Three@660"},
      {"objects changed in place",
       [](CE_EngineDocument& doc, CPDF_Page* pPage) {
         const std::vector<CPDF_PageObject*> before = {At(pPage, 0)->Clone()};
         At(pPage, 0)->Transform(CFX_Matrix(1, 0, 0, 1, 0, -300));
         const std::vector<CPDF_PageObject*> after = {At(pPage, 0)->Clone()};
         const std::vector<int> list = {0};
         return new CFX_TCUndoItem(nullptr, 4, &list, nullptr, &before, &after, doc.GetPage(0), &doc);
       },
       "One@700 Two@680 Three@660", "One@400 Two@680 Three@660"},
      {"objects restacked",
       [](CE_EngineDocument& doc, CPDF_Page* pPage) {
         pPage->MoveObjectAfter(pPage->GetObjectPosByIndex(2), nullptr);
         const std::vector<int> a = {2}, b = {0};
         return new CFX_TCUndoItem(nullptr, 7, &a, &b, nullptr, nullptr, doc.GetPage(0), &doc);
       },
       "One@700 Two@680 Three@660", "Three@660 One@700 Two@680"},
  };
  fvtest::ScopedTempDir dir;
  TextPage page;
  for (const char* text : {"One", "Two", "Three"}) {
    TextLine line;
    line.y = 700 - 20 * static_cast<float>(page.lines.size());
    line.text = text;
    page.lines.push_back(line);
  }
  const std::string bytes = MakeTextPdf({page});
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), 0u);
    CE_EngineDocument doc(parser.GetDocument());
    CPDF_Page* pPage = doc.GetPage(0)->GetPDFPage();
    ASSERT_NE(pPage, nullptr);
    std::unique_ptr<CFX_TCUndoItem> step(c.make(doc, pPage));
    // Saved and read back as another program would.
    auto saved = [&](const char* name) {
      const std::string path = dir.Child(name);
      CPDF_Creator creator(parser.GetDocument());
      EXPECT_TRUE(creator.Create(path.c_str()));
      if (fvtest::IsToolAvailable("qpdf")) {
        const fvtest::ToolResult check = fvtest::QpdfCheck(path);
        EXPECT_EQ(check.status, 0) << check.output;
      }
      return Order(ReadRuns(path));
    };
    step->Undo();
    EXPECT_EQ(saved("undone.pdf"), c.undone);
    step->Redo();
    EXPECT_EQ(saved("redone.pdf"), c.redone);
    step->Undo();
    EXPECT_EQ(saved("again.pdf"), c.undone);
  }
}

// A rotated or moved object is given its saved state back: the object in the
// list stays the same one (what a selection or a paragraph holds), with the
// box, matrix and text of each side.
TEST(ContentUndoItems, AnObjectChangedInPlaceStaysTheObjectOfItsPlace) {
  TextPage page;
  TextLine line;
  line.y = 700;
  line.text = "Moved";
  page.lines.push_back(line);
  const std::string bytes = MakeTextPdf({page});
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), 0u);
  CE_EngineDocument doc(parser.GetDocument());
  CPDF_Page* pPage = doc.GetPage(0)->GetPDFPage();
  ASSERT_NE(pPage, nullptr);
  CPDF_PageObject* pLive = At(pPage, 0);
  ASSERT_NE(pLive, nullptr);
  const std::vector<CPDF_PageObject*> before = {pLive->Clone()};
  const float top = pLive->m_Top;
  pLive->Transform(CFX_Matrix(1, 0, 0, 1, 0, -300));
  const std::vector<CPDF_PageObject*> after = {pLive->Clone()};
  const std::vector<int> list = {0};
  CFX_TCUndoItem step(nullptr, 10, &list, nullptr, &before, &after, doc.GetPage(0), &doc);
  for (int round = 0; round < 2; ++round) {
    step.Undo();
    EXPECT_EQ(At(pPage, 0), pLive);
    EXPECT_NEAR(pLive->m_Top, top, 0.01f);
    step.Redo();
    EXPECT_EQ(At(pPage, 0), pLive);
    EXPECT_NEAR(pLive->m_Top, top - 300, 0.01f);
  }
  EXPECT_EQ(pPage->CountObjects(), 1);
}

}  // namespace
}  // namespace cetest
